// The working-directory checks and the temporary-directory lookup (see arbverz.h).
// The fall-back chain ends in a private folder of the user (mode 0700), because
// the shared /tmp lets others plant names where the program's files will go.
#include "core/arbverz.h"

#include "commands/dateidienst.h"
#include "core/dateihilf.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "platform/format.h"
#include "platform/tempverz.h"
#include "platform/uihost.h"

#include <cstdlib>

using namespace kalw;

namespace {

std::u16string Text(int id) {
    return Get_ResString(id);
}

void MeldeLeer(int titel) {
    Meld_MSG(Str_Format(u"%s\n%s", Text(titel), Text(MELD_3358)));
}

// The fall-back chain: a candidate whose variable is unset is passed over rather than taken
// literally as a relative directory named "%TMP%".
std::optional<std::u16string> TempAusKette() {
    const std::u16string titel = Text(MELD_3357);
    for (const char* variable : {"TMP", "TEMP", "TMPDIR", ""}) {
        std::u16string kandidat = u"/tmp";
        if (*variable) {
            const char* wert = std::getenv(variable);
            if (!wert || !*wert) continue;
            kandidat = Str_Format(u"%%%s%%", variable);
        }
        if (Check_VerzeichnisText(kandidat, titel, false, VERZ_FRAGEN | VERZ_MELDEN) != 0) continue;
        const std::u16string basis = Get_EchtFilename(Expand_EnvVars(kandidat));
        std::u16string privat;
        if (!basis.empty() && Temp_PrivatVerz(basis, privat) == 0) return privat;
    }
    return std::nullopt;
}

// The directory question; it stays open until an existing or newly created directory is given.
std::optional<std::u16string> FrageTempVerz() {
    const std::u16string titel = Text(MELD_3357);
    while (true) {
        std::optional<std::u16string> antwort = Ui().AskText(titel, u"Einrichten eines Verzeichnisses", u"");
        if (!antwort) return std::nullopt;
        if (!antwort->empty() &&
            Check_VerzeichnisText(*antwort, titel, false, VERZ_FRAGEN | VERZ_MELDEN) == 0)
            return antwort;
    }
}

} // namespace

std::optional<std::u16string> Check_BackupVerz(std::optional<std::u16string_view> dir,
                                               std::optional<std::u16string_view> ext, int mode) {
    const std::u16string verz(dir ? *dir : bdir);
    const bool ok = Check_VerzeichnisText(verz, Text(MELD_3352), false, VERZ_FRAGEN | VERZ_MELDEN) == 0;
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
    if (Check_VerzeichnisText(verz, Text(MELD_3356), false, VERZ_FRAGEN | VERZ_MELDEN) != 0)
        return std::nullopt;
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
    if (std::optional<std::u16string> t = TempAusKette()) return t;
    std::optional<std::u16string> antwort = FrageTempVerz();
    if (antwort) tdir = *antwort;
    return antwort;
}
