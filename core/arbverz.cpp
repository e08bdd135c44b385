// The working-directory checks and the temporary-directory lookup (see arbverz.h).
// The fall-back chain ends in a private folder of the user (mode 0700), because
// the shared /tmp lets others plant names where the program's files will go.
#include "core/arbverz.h"

#include "core/autosave.h"
#include "core/dateidienst.h"
#include "core/dateihilf.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/optionen.h"
#include "core/shelldienste.h"
#include "core/meldung.h"
#include "platform/fehler.h"
#include "platform/format.h"
#include "platform/tempverz.h"
#include "platform/uihost.h"

#include <algorithm>
#include <cstdlib>
#include <set>

using namespace kalw;

namespace {

std::u16string Text(int id) {
    return Get_ResString(id);
}

void MeldeLeer(int titel) {
    Meld_MSG(Str_Format(u"%s\n%s", Text(titel), Text(MELD_3358)));
}

std::vector<std::u16string> tempprivatliste; // every private folder handed out
std::set<std::u16string> tempverweigert;     // refused private folders already reported

// The private folder below basis; a refusal leaves its reason in grund (the first one only).
std::optional<std::u16string> Privat_Unter(const std::u16string& basis, std::u16string& grund) {
    std::u16string privat;
    if (basis.empty()) return std::nullopt;
    if (Temp_PrivatVerz(basis, privat) == 0) return privat;
    if (grund.empty() && Fehler_GetLetzter() == EPERM) grund = Fehler_GetLetzterText();
    return std::nullopt;
}

// The fall-back chain: a candidate whose variable is unset is passed over rather than taken
// literally as a relative directory named "%TMP%".
std::optional<std::u16string> TempAusKette(int flags, std::u16string& grund) {
    const std::u16string titel = Text(MELD_3357);
    for (const char* variable : {"TMP", "TEMP", "TMPDIR", ""}) {
        std::u16string kandidat = u"/tmp";
        if (*variable) {
            const char* wert = std::getenv(variable);
            if (!wert || !*wert) continue;
            kandidat = Str_Format(u"%%%s%%", variable);
        }
        if (Check_VerzeichnisText(kandidat, titel, false, flags) != 0) continue;
        if (auto privat = Privat_Unter(Get_EchtFilename(Expand_EnvVars(kandidat)), grund)) return privat;
    }
    return std::nullopt;
}

// The directory question; it stays open until an existing or newly created
// directory is given. The dialog the shell installs asks; without one (a test,
// a tool without dialogs) a text question does.
std::optional<std::u16string> FrageTempVerz() {
    const std::u16string titel = Text(MELD_3357);
    std::u16string verz;
    if (const int rc = Dienst_VerzFrage(titel, verz); rc >= 0) {
        if (rc == 0) return std::nullopt;
        return verz;
    }
    while (true) {
        std::optional<std::u16string> antwort = Ui().AskText(titel, u"Einrichten eines Verzeichnisses", u"");
        if (!antwort) return std::nullopt;
        if (!antwort->empty() &&
            Check_VerzeichnisText(*antwort, titel, false, VERZ_FRAGEN | VERZ_MELDEN) == 0)
            return antwort;
    }
}

// The program's own default folder (under the user's state folder) is made
// without a question and private to the user; a folder the user configured is
// asked about before it is created.
int PruefeVerz(const std::u16string& verz, int titel, const char16_t* vorgabe) {
    const bool eigen = !verz.empty() && verz == Opt_StatusVerz(vorgabe);
    return Check_VerzeichnisText(verz, Text(titel), false,
                                 eigen ? VERZ_MELDEN | VERZ_PRIVAT : VERZ_FRAGEN | VERZ_MELDEN);
}

} // namespace

std::optional<std::u16string> Check_BackupVerz(std::optional<std::u16string_view> dir,
                                               std::optional<std::u16string_view> ext, int mode) {
    const std::u16string verz(dir ? *dir : bdir);
    const bool ok = PruefeVerz(verz, MELD_3352, OPT_BACKUPVERZ) == 0;
    if (ok && mode == 2) {
        if (verz.empty()) {
            MeldeLeer(MELD_3352);
            return std::nullopt;
        }
        return verz;
    }
    if (mode == 1 && ext && ext->empty()) {
        Meld_MSG(Str_Format(u"Backup-Extension %s", Text(MELD_3358)));
        return std::nullopt;
    }
    if (!ok) return std::nullopt;
    return verz;
}

std::optional<std::u16string> Check_AutosaveVerz(std::optional<std::u16string_view> dir, unsigned char flag,
                                                 int check) {
    const std::u16string verz(dir ? *dir : adir);
    if (PruefeVerz(verz, MELD_3356, OPT_AUTOSAVEVERZ) != 0) return std::nullopt;
    if (Autosave_VerzPruefen(verz) != 0) return std::nullopt;
    if (flag == 1 && check != 0 && verz.empty()) {
        MeldeLeer(MELD_3356);
        return std::nullopt;
    }
    return verz;
}

std::optional<std::u16string> Get_TempVerz(std::optional<std::u16string_view> dir, int mode) {
    const std::u16string verz(dir ? *dir : tdir);
    const bool mitFrage = mode == TEMP_NORMAL || mode == TEMP_OPTION;
    const int flags = mitFrage ? VERZ_FRAGEN | VERZ_MELDEN : VERZ_FRAGEN | VERZ_MELDEN | VERZ_NURTEST;
    if (Check_VerzeichnisText(verz, Text(MELD_3357), false, flags) == 0 && !verz.empty()) return verz;
    if (!mitFrage) return std::nullopt;
    if (dir) {
        if (dir->empty()) MeldeLeer(MELD_3357);
        return std::nullopt;
    }
    std::u16string grund;
    if (std::optional<std::u16string> t = TempAusKette(VERZ_FRAGEN | VERZ_MELDEN, grund)) return t;
    std::optional<std::u16string> antwort = FrageTempVerz();
    if (antwort) tdir = *antwort;
    return antwort;
}

std::optional<std::u16string> Get_TempPrivat(int mode) {
    const bool mitFrage = mode == TEMP_NORMAL || mode == TEMP_OPTION;
    const int flags = mitFrage ? VERZ_FRAGEN | VERZ_MELDEN : VERZ_NURTEST;
    const std::u16string titel = Text(MELD_3357);
    std::u16string grund; // why a private folder was refused
    std::optional<std::u16string> privat;
    if (!tdir.empty() && Check_VerzeichnisText(tdir, titel, false, flags) == 0)
        privat = Privat_Unter(Get_EchtFilename(Expand_EnvVars(tdir)), grund);
    if (!privat) privat = TempAusKette(flags, grund);
    while (!privat && mitFrage) {
        // Nothing served: the user names a directory, which becomes the setting.
        const std::optional<std::u16string> antwort = FrageTempVerz();
        if (!antwort) break;
        tdir = *antwort;
        privat = Privat_Unter(Get_EchtFilename(Expand_EnvVars(tdir)), grund);
    }
    // Said once per refused folder: files that silently went elsewhere would be missed.
    if (!grund.empty() && tempverweigert.insert(grund).second) {
        if (privat)
            Meld_MSG(Str_Format(Get_ResString(MELD_3582), grund, *privat));
        else
            Meld_ERR(grund);
    }
    if (privat && std::find(tempprivatliste.begin(), tempprivatliste.end(), *privat) == tempprivatliste.end())
        tempprivatliste.push_back(*privat);
    return privat;
}

const std::vector<std::u16string>& Get_TempPrivatListe() {
    return tempprivatliste;
}
