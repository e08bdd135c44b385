// The layered settings store over the INI profile functions of the platform layer.
// Reads walk the levels private, standard, system and second system file; writes
// go to one file chosen by the level and only count their failures, because the
// callers write dozens of keys in a row and the user should get one report at the
// end (Ini_MeldFehler), not one box per key.
// There is no Windows directory to take a first standard file from: a missing
// standard file is created by the first write into it.
#include "core/inispeicher.h"
#include "core/dateiablehnung.h"
#include "core/hilfen.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "interp/msgpump.h"
#include "platform/format.h"
#include "platform/profile.h"
#include "platform/ustring.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace kalw;

std::u16string prvinifile;
std::u16string standardinifile;
std::u16string systeminifile;
std::u16string systeminifile_zub;
int inifehler[5] = {};
int inifehlercode[5] = {};

namespace {

constexpr size_t MELDTEXT_MAX = 350; // characters of one file's report text, with its end
constexpr size_t MELDUNG_MAX = 2560; // characters of the whole report, with its end

// The value of each key as this process last read it at level 0 or wrote it: the
// base against which a save tells its own changes from those of other instances.
std::map<std::u16string, std::u16string> basis;
int sicherungtiefe = 0;
int sicherungebene = 0; // level of the file the open save batches

std::u16string BasisSchluessel(std::u16string_view sektion, std::u16string_view schluessel) {
    std::u16string k;
    for (std::u16string_view teil : {sektion, std::u16string_view(u"\n"), schluessel})
        for (char16_t c : teil)
            k += c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    return k;
}

const std::u16string& PfadDerEbene(int ebene) {
    static const std::u16string keiner;
    switch (ebene) {
    case INI_PRIVAT:
        return prvinifile;
    case INI_STANDARD:
        return standardinifile;
    case INI_SYSTEM:
        return systeminifile;
    case INI_SYSTEM_ZUB:
        return systeminifile_zub;
    default:
        return keiner;
    }
}

// Visits the files of a read (one level, or all by precedence) until lese finds
// the key. Returns the level found, 0 when none; files not in use are skipped.
template <class F> int LeseEbenen(int ebene, F lese) {
    if (ebene < INI_ALLE || ebene > INI_SYSTEM_ZUB) return 0;
    const int erste = ebene == INI_ALLE ? INI_PRIVAT : ebene;
    const int letzte = ebene == INI_ALLE ? INI_SYSTEM_ZUB : ebene;
    for (int e = erste; e <= letzte; ++e) {
        const std::u16string& pfad = PfadDerEbene(e);
        if (!pfad.empty() && lese(pfad)) return e;
    }
    return 0;
}

// The second system file is reported as the system level.
int GemeldeteEbene(int e) {
    return e == INI_SYSTEM_ZUB ? INI_SYSTEM : e;
}

// The file a write of the level goes to; 0 for none.
int ZielEbene(int ebene) {
    if ((ebene == INI_ALLE || ebene == INI_PRIVAT) && !prvinifile.empty()) return INI_PRIVAT;
    if (ebene == INI_ALLE || ebene == INI_STANDARD) return INI_STANDARD;
    if (ebene == INI_SYSTEM) return INI_SYSTEM;
    return 0;
}

void ZaehleFehler(int e, int rc) {
    ++inifehler[e];
    inifehlercode[e] = rc;
}

// Runs one write on the file the level chooses and counts its failure.
template <class F> int Schreib(int ebene, F schreib) {
    const int e = ZielEbene(ebene);
    if (e == 0) {
        ZaehleFehler(0, errno);
        return 0;
    }
    const int rc = schreib(PfadDerEbene(e));
    if (rc == 0) return 1;
    ZaehleFehler(e, rc);
    return 0;
}

// Writes a value through schreib unless the save may skip it (see Ini_SicherungBeginn).
template <class F>
int SchreibWert(const char16_t* sektion, const char16_t* schluessel, std::u16string_view wert, int ebene,
                F schreib) {
    const std::u16string k = BasisSchluessel(sektion, schluessel);
    if (sicherungtiefe > 0 && ebene == INI_ALLE && ZielEbene(ebene) == sicherungebene) {
        const auto alt = basis.find(k);
        std::u16string gespeichert;
        if (alt != basis.end() && alt->second == wert &&
            Profile_GetString(PfadDerEbene(sicherungebene), sektion, schluessel, gespeichert))
            return 1;
    }
    const int r = Schreib(ebene, schreib);
    if (r) basis[k] = wert;
    return r;
}

std::u16string Absolut(const std::u16string& pfad) {
    if (pfad.empty() || pfad.front() == u'/') return pfad;
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) return pfad;
    std::u16string voll = NameFromNative(cwd);
    free(cwd);
    if (voll.empty() || voll.back() != u'/') voll += u'/';
    return voll + pfad;
}

void Kuerzen(std::u16string& text, size_t max) {
    if (text.size() >= max) text.resize(max - 1);
}

// Creates the folder and its parents; failures are left to the writes to report.
void Erstelle_Verzeichnis(const std::u16string& verz) {
    const std::string native = NameToNative(verz);
    for (size_t pos = native.find('/', 1);; pos = native.find('/', pos + 1)) {
        mkdir(native.substr(0, pos).c_str(), 0700);
        if (pos == std::string::npos) break;
    }
}

} // namespace

void Ini_SetzePfade(const std::u16string& privat, const std::u16string& standard,
                    const std::u16string& system, const std::u16string& systemZub) {
    prvinifile = Absolut(privat);
    standardinifile = Absolut(standard);
    systeminifile = Absolut(system);
    systeminifile_zub = Absolut(systemZub);
}

std::u16string Ini_StandardPfad() {
    std::u16string basis;
    const char* appdata = std::getenv("APPDATA");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (appdata && *appdata) {
        basis = NameFromNative(appdata);
    } else if (xdg && *xdg == '/') { // a relative XDG path is invalid by its own rules
        basis = NameFromNative(xdg);
    } else {
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || !*home) return {};
        basis = NameFromNative(home) + u"/.config";
    }
    while (basis.size() > 1 && basis.back() == u'/')
        basis.pop_back();
    return basis + u"/ZUB/" + INI_PROFILNAME;
}

void Ini_InitPfade(const std::u16string& programmverz) {
    std::u16string verz = programmverz;
    while (verz.size() > 1 && verz.back() == u'/')
        verz.pop_back();
    if (verz != u"/") verz += u'/';
    const std::u16string standard = Ini_StandardPfad();
    if (!standard.empty()) Erstelle_Verzeichnis(standard.substr(0, standard.rfind(u'/')));
    Ini_SetzePfade(prvinifile, standard, verz + INI_PROFILNAME, verz + INI_PROFILNAME_ZUB);
}

int Ini_PruefeOrdner() {
    if (standardinifile.empty()) return 0;
    const std::u16string verz = standardinifile.substr(0, standardinifile.rfind(u'/'));
    struct stat st;
    if (stat(NameToNative(verz).c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & 077) == 0)
        return 0;
    char rechte[8];
    std::snprintf(rechte, sizeof rechte, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    Meld_MSG(Str_Format(Get_ResString(MELD_3590), verz, AsciiToU16(rechte)));
    return 1;
}

int Ini_PruefeDateien() {
    int gemeldet = 0;
    for (int e = INI_PRIVAT; e <= INI_SYSTEM_ZUB; ++e) {
        const std::u16string& pfad = PfadDerEbene(e);
        if (pfad.empty()) continue;
        const std::u16string text = Text_DateiAbgelehnt(pfad, Profile_LeseFehler(pfad), PROFILE_MAXGROESSE);
        if (text.empty()) continue;
        Meld_ERR(text);
        ++gemeldet;
    }
    return gemeldet;
}

int Ini_LeseInt(const char16_t* sektion, const char16_t* schluessel, int vorgabe, int ebene, int* ebeneaus) {
    assert(sektion && schluessel);
    int wert = vorgabe;
    const int e = LeseEbenen(ebene, [&](const std::u16string& pfad) {
        const int v = Profile_GetInt(pfad, sektion, schluessel, INI_FEHLT_INT);
        if (v == INI_FEHLT_INT) return false;
        wert = v;
        return true;
    });
    if (ebeneaus) *ebeneaus = GemeldeteEbene(e);
    if (!e) wert = vorgabe;
    if (ebene == INI_ALLE) basis[BasisSchluessel(sektion, schluessel)] = AsciiToU16(std::to_string(wert));
    return wert;
}

const char16_t* Ini_LeseString(const char16_t* sektion, const char16_t* schluessel, const char16_t* vorgabe,
                               int ebene, int* ebeneaus) {
    assert(sektion && schluessel);
    static std::u16string puffer;
    std::u16string wert;
    const int e = LeseEbenen(ebene, [&](const std::u16string& pfad) {
        if (!Profile_GetString(pfad, sektion, schluessel, wert)) return false;
        Kuerzen(wert, INI_PUFLEN);
        return wert != INI_FEHLT_STRING;
    });
    if (ebeneaus) *ebeneaus = GemeldeteEbene(e);
    if (ebene == INI_ALLE && (e || vorgabe))
        basis[BasisSchluessel(sektion, schluessel)] =
            e ? std::u16string_view(wert) : std::u16string_view(vorgabe);
    if (!e) return vorgabe;
    puffer = std::move(wert);
    return puffer.c_str();
}

int Ini_SchreibInt(const char16_t* sektion, const char16_t* schluessel, int wert, int ebene) {
    assert(sektion && schluessel);
    const std::u16string text = AsciiToU16(std::to_string(wert));
    return SchreibWert(sektion, schluessel, text, ebene, [&](const std::u16string& pfad) {
        return Profile_WriteString(pfad, sektion, schluessel, text);
    });
}

int Ini_SchreibString(const char16_t* sektion, const char16_t* schluessel, const char16_t* wert, int ebene) {
    assert(sektion);
    if (!schluessel) {
        const bool pumpen = !wert;
        if (pumpen) Msg_Pump(0);
        const int r =
            Schreib(ebene, [&](const std::u16string& pfad) { return Profile_DeleteSection(pfad, sektion); });
        if (pumpen) Msg_Pump(0);
        return r;
    }
    if (!wert) {
        return Schreib(
            ebene, [&](const std::u16string& pfad) { return Profile_DeleteKey(pfad, sektion, schluessel); });
    }
    // Reading strips one pair of enclosing quotes; enclosing such a value once more
    // brings it back as written. Double quotes are stripped as well as apostrophes.
    std::u16string text = wert;
    if (!text.empty() && (text.front() == u'\'' || text.front() == u'"')) text = u"'" + text + u"'";
    return SchreibWert(sektion, schluessel, wert, ebene, [&](const std::u16string& pfad) {
        return Profile_WriteString(pfad, sektion, schluessel, text);
    });
}

int Ini_SchreibEbene() {
    return ZielEbene(INI_ALLE);
}

void Ini_SicherungBeginn() {
    if (sicherungtiefe++ > 0) return;
    sicherungebene = ZielEbene(INI_ALLE);
    if (sicherungebene == 0) return;
    const int rc = Profile_BeginBatch(PfadDerEbene(sicherungebene));
    if (rc) ZaehleFehler(sicherungebene, rc);
}

void Ini_SicherungEnde() {
    assert(sicherungtiefe > 0);
    if (sicherungtiefe <= 0 || --sicherungtiefe > 0) return;
    const int rc = Profile_EndBatch(PfadDerEbene(sicherungebene));
    if (rc) ZaehleFehler(sicherungebene, rc);
    sicherungebene = 0;
}

int Ini_EbeneBeginn(int ebene) {
    const int e = ZielEbene(ebene);
    if (e == 0) return 0;
    const int rc = Profile_BeginBatch(PfadDerEbene(e));
    if (rc) ZaehleFehler(e, rc);
    return rc;
}

int Ini_EbeneEnde(int ebene) {
    const int e = ZielEbene(ebene);
    if (e == 0) return 0;
    const int rc = Profile_EndBatch(PfadDerEbene(e));
    if (rc) ZaehleFehler(e, rc);
    return rc;
}

namespace {
std::u16string umleitprivat; // the run's own private file while writes go elsewhere
std::map<std::u16string, std::u16string> umleitbasis;
} // namespace

void Ini_UmleitenBeginn(const std::u16string& pfad) {
    umleitprivat = std::exchange(prvinifile, pfad);
    umleitbasis = basis;
}

void Ini_UmleitenEnde() {
    prvinifile = std::move(umleitprivat);
    umleitprivat.clear();
    basis = std::move(umleitbasis);
    umleitbasis.clear();
}

bool Ini_InSicherung() {
    return sicherungtiefe > 0;
}

int Ini_MeldFehler(int frage) {
    std::u16string bericht;
    int letzteanz = 0;
    for (int e = INI_PRIVAT; e <= INI_SYSTEM; ++e) {
        if (inifehler[e] == 0) continue;
        std::u16string systext;
        Get_SysFehlerText(inifehlercode[e], systext);
        std::u16string text = Str_Format(Get_ResString(3418), PfadDerEbene(e), systext);
        Kuerzen(text, MELDTEXT_MAX);
        bericht += text;
        letzteanz = inifehler[e];
    }
    Kuerzen(bericht, MELDUNG_MAX);
    int ergebnis = 0;
    if (!bericht.empty()) {
        if (frage && inifehler[INI_STANDARD] == 0) {
            bericht += Str_Format(Get_ResString(3470), standardinifile);
            Kuerzen(bericht, MELDUNG_MAX);
            BoxRequest box;
            box.text = bericht;
            box.buttons = BOX_YESNO;
            box.icon = BoxIcon::Question;
            box.defaultButton = 1; // No
            ergebnis = Frage_Box(box) == ID_YES ? 1 : 0;
        } else {
            Meld_ERR(bericht);
            ergebnis = letzteanz;
        }
    }
    inifehler[INI_PRIVAT] = inifehler[INI_STANDARD] = inifehler[INI_SYSTEM] = 0;
    return ergebnis;
}

void Check_Grenzwerte() {
    if (maxsatzlen < 1024) maxsatzlen = 1024;
    if (maxsatzlen > 32767) maxsatzlen = 32767; // the record length fields hold 16 bits
    int zelle = zellmin;
    if (zelle < 32) zelle = 32;
    if (zelle > 2048) zelle = 2048;
    if (zelle > maxsatzlen) zelle = maxsatzlen;
    satzpuflen = maxsatzlen + 5;
    zellslotlen = 2 * maxsatzlen + 40;
    if (zelle <= 36) zelle = 36;
    if (zelle % 8) zelle += 8 - zelle % 8;
    zellmin = static_cast<short>(zelle);
}
