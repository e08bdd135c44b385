// The list-like settings: colours, command memory, selection filters, language and
// version, last-used files and program keys. The numbered lists end at the first
// gap or where the file changes, because a list merged from two files would mix
// two users' histories; the writers therefore delete the whole section first.
// Several instances save into the same file: the command memory and the
// last-used files take over what another instance added to the file since this
// one read it, and the filters and program keys are rewritten only when this
// instance changed them, so no instance's save undoes another's.
#include "core/einstlisten.h"
#include "core/anfangswert.h"
#include "core/inisektionen.h"
#include "core/inispeicher.h"
#include "core/modulreset.h"
#include "core/optionen.h"
#include "core/optionen_intern.h"
#include "core/progobjekte.h"
#include "core/protokoll.h"
#include "core/puffertab.h"
#include "fileio/letztedateien.h"
#include "interp/kdomem.h"
#include "platform/profile.h"
#include "platform/ustring.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <vector>

uint32_t farben[FARB_ANZ];
int filterindex = 0;
unsigned char sprache = 0;
std::u16string iniversion = u"0.00.00";

namespace {
// Start values of this file's globals, taken right after their definitions above.
const auto anfangswerte_einstlisten = std::make_tuple(Anfangswert(farben), Anfangswert(filterindex),
                                                      Anfangswert(sprache), Anfangswert(iniversion));
} // namespace

void Reset_EinstListen() {
    Anfangswerte_Zurueck(anfangswerte_einstlisten);
}
KALW_MODULRESET(RESET_EINSTLISTEN, Reset_EinstListen)

namespace {

constexpr int KDOMEM_SCHLUESSEL_MAX = 499;
constexpr int FILTER_SCHLUESSEL_MAX = 100; // Sel0 to Sel99

// The lists as this instance last read or wrote them (oldest first), the base
// against which a save finds what other instances changed.
std::vector<std::u16string> kdomembasis;
std::vector<std::u16string> dateienbasis;
std::u16string filterbasis;
std::vector<std::u16string> tastenbasis;

struct FarbVorgabe {
    const char16_t* schluessel;
    const char16_t* vorgabe; // red green blue
};
// In FarbNr order, the order in which the keys are read and written.
constexpr FarbVorgabe farbtab[FARB_ANZ] = {
    {u"FCOver", u"000 000 000"},        {u"BCOver", u"255 255 255"},        {u"FCNOver", u"000 000 000"},
    {u"BCNOver", u"192 192 192"},       {u"FCDatSel", u"255 255 255"},      {u"BCDatSel", u"063 063 063"},
    {u"FCRecNum", u"255 255 255"},      {u"BCRecNum", u"096 096 096"},      {u"FCRecSel", u"000 000 000"},
    {u"BCRecSel", u"159 159 159"},      {u"FCRecMark", u"000 000 000"},     {u"BCRecMark", u"000 255 000"},
    {u"FCRecMarkSele", u"000 000 159"}, {u"BCRecMarkSeke", u"159 255 000"}, {u"FCStatus", u"255 255 255"},
    {u"BCStatus", u"096 096 096"},      {u"FCCmdLine", u"000 000 000"},     {u"BCCmdLine", u"216 216 216"},
    {u"FCCmdLSel", u"216 216 216"},     {u"BCCmdLSel", u"000 000 000"},     {u"FCMarkOv", u"000 000 000"},
    {u"BCMarkOv", u"255 255 255"},      {u"FCMarkNOv", u"000 000 000"},     {u"BCMarkNOv", u"192 192 192"},
    {u"FCFind", u"255 255 255"},        {u"BCFind", u"255 000 000"},        {u"FCFindAsk", u"255 255 255"},
    {u"BCFindAsk", u"000 000 000"},     {u"FCFindSel", u"000 000 000"},     {u"BCFindSel", u"000 255 255"},
    {u"FCFindAskSel", u"000 000 000"},  {u"BCFindAskSel", u"255 255 255"},  {u"BCNUsed", u"255 255 255"},
    {u"FCScale", u"255 255 255"},       {u"BCScale", u"128 128 128"},       {u"FCScaleSel", u"255 000 255"},
    {u"BCScaleSel", u"032 032 032"},    {u"FCMarkInfo", u"000 000 000"},    {u"BCMarkInfo", u"255 255 000"},
    {u"FCMarkWarn", u"000 000 000"},    {u"BCMarkWarn", u"255 128 000"},    {u"FCMarkSErr", u"000 000 000"},
    {u"BCMarkSErr", u"190 000 000"},    {u"FCMarkErr", u"000 000 000"},     {u"BCMarkErr", u"255 000 000"},
};

// Each component keeps its low byte, as a colour value holds one byte per component.
uint32_t Farbe(const int rgb[3]) {
    return (rgb[0] & 0xFF) | (rgb[1] & 0xFF) << 8 | (rgb[2] & 0xFF) << 16;
}

// One key of a numbered list, or nothing when it is missing or comes from another
// file than the key before it (ebene: the previous key's level, -1 for the first).
bool Lese_ListenSchluessel(const char16_t* sektion, const std::u16string& schluessel, int& ebene,
                           std::u16string& wert) {
    int gefunden = 0;
    const char16_t* text =
        Ini_LeseString(sektion, schluessel.c_str(), EINST_LISTENMARKE, INI_ALLE, &gefunden);
    if (std::u16string_view(text) == EINST_LISTENMARKE) return false;
    if (ebene >= 0 && gefunden != ebene) return false;
    ebene = gefunden;
    wert = text;
    return true;
}

// A numbered list as the write file holds it now: name<erste>, name<erste + 1> ...
// up to the first gap.
std::vector<std::u16string> Lese_DateiListe(const char16_t* sektion, const char16_t* name, int erste,
                                            int max) {
    std::vector<std::u16string> liste;
    const int ebene = Ini_SchreibEbene();
    for (int n = erste; ebene && n < erste + max; ++n) {
        const char16_t* text =
            Ini_LeseString(sektion, Einst_Schluessel(name, n).c_str(), EINST_LISTENMARKE, ebene);
        if (std::u16string_view(text) == EINST_LISTENMARKE) break;
        liste.emplace_back(text);
    }
    return liste;
}

bool Enthaelt(const std::vector<std::u16string>& liste, const std::u16string& text) {
    return std::find(liste.begin(), liste.end(), text) != liste.end();
}

// Replaces the section by name<erste>, name<erste + 1> ... holding the list.
void Schreib_Liste(const char16_t* sektion, const char16_t* name, int erste,
                   const std::vector<std::u16string>& liste) {
    Ini_SchreibString(sektion, nullptr, nullptr, INI_ALLE);
    int n = erste;
    for (const std::u16string& text : liste)
        Ini_SchreibString(sektion, Einst_Schluessel(name, n++).c_str(), text.c_str(), INI_ALLE);
}

// Whether a save may leave a section alone: this instance did not change its
// content since reading it, and the write file holds the section (the content
// there is then the same or another instance's newer one).
bool Abschnitt_Unveraendert(const char16_t* sektion, bool gleich) {
    return gleich && Ini_InSicherung() && Ini_SchreibEbene() &&
           !kalw::Profile_GetKeys(Ini_SchreibEbene() == INI_PRIVAT ? prvinifile : standardinifile, sektion)
                .empty();
}

} // namespace

std::vector<std::u16string> Filter_Eintraege(const std::u16string& liste) {
    std::vector<std::u16string> eintraege;
    size_t pos = 0;
    while (pos < liste.size() && liste[pos] != u'|') {
        const size_t mitte = liste.find(u'|', pos);
        if (mitte == std::u16string::npos) break;
        const size_t ende = liste.find(u'|', mitte + 1);
        if (ende == std::u16string::npos) break;
        eintraege.push_back(liste.substr(pos, ende - pos));
        pos = ende + 1;
    }
    return eintraege;
}

bool Filter_Setzen(std::u16string_view liste) {
    assert(dateifilter);
    if (!dateifilter || liste.size() > EINST_FILTER_SETZMAX) return false;
    dateifilter[liste.copy(dateifilter, liste.size())] = 0;
    Einst_PufferGefuellt(dateifilter);
    // The file dialogs start on entry filterindex: it must still exist.
    const int anzahl = static_cast<int>(Filter_Eintraege(dateifilter).size());
    if (filterindex > anzahl) filterindex = anzahl;
    return true;
}

const char16_t* Farb_Schluessel(int nr) {
    assert(nr >= 0 && nr < FARB_ANZ);
    return farbtab[nr].schluessel;
}

void Ini_Farben(int modus) {
    for (int i = 0; i < FARB_ANZ; ++i) {
        const FarbVorgabe& f = farbtab[i];
        if (modus == EINST_LESEN) {
            int rgb[3];
            if (Einst_LeseZahlen(Ini_LeseString(SEK_COLORS, f.schluessel, f.vorgabe, INI_ALLE), rgb, 3) < 3)
                Einst_LeseZahlen(f.vorgabe, rgb, 3);
            farben[i] = Farbe(rgb);
        } else if (modus == EINST_SCHREIBEN) {
            char text[16];
            std::snprintf(text, sizeof text, "%.3u %.3u %.3u", farben[i] & 0xFF, farben[i] >> 8 & 0xFF,
                          farben[i] >> 16 & 0xFF);
            Ini_SchreibString(SEK_COLORS, f.schluessel, kalw::AsciiToU16(text).c_str(), INI_ALLE);
        }
    }
}

std::vector<std::u16string> Einst_ListeVereinen(const std::vector<std::u16string>& basis,
                                                const std::vector<std::u16string>& datei,
                                                const std::vector<std::u16string>& eigene, size_t max) {
    std::vector<std::u16string> liste;
    for (const std::u16string& text : datei)
        if (!Enthaelt(basis, text) && !Enthaelt(eigene, text) && !Enthaelt(liste, text))
            liste.push_back(text);
    for (const std::u16string& text : eigene)
        if (!Enthaelt(liste, text)) liste.push_back(text);
    if (liste.size() > max) liste.erase(liste.begin(), liste.end() - static_cast<std::ptrdiff_t>(max));
    return liste;
}

void Ini_KdoMem(int modus) {
    if (modus == EINST_LESEN) {
        int ebene = -1;
        std::u16string text;
        kdomembasis.clear();
        for (int n = 1; n <= KDOMEM_SCHLUESSEL_MAX; ++n) {
            if (!Lese_ListenSchluessel(SEK_COMMANDS, Einst_Schluessel(u"Cmd", n), ebene, text)) break;
            CmdMem_Eintragen(static_cast<int>(text.size()), text.c_str());
            kdomembasis.push_back(text);
        }
    } else if (modus == EINST_SCHREIBEN) {
        // Passwords in command lines never reach the file in the clear.
        std::vector<std::u16string> eigene;
        if (kdomemanz > 0 && kdomempuf) {
            KdoMemPos pos{0, 0}; // the oldest entry
            KdoMemEintrag eintrag = CmdMem_EintragBei(pos);
            do {
                std::u16string text(eintrag.text, static_cast<size_t>(eintrag.laenge));
                Prot_MaskGeheim(text);
                eigene.push_back(std::move(text));
            } while (CmdMem_Blaettern(false, pos, &eintrag) == 0);
        }
        kdomembasis =
            Einst_ListeVereinen(kdomembasis, Lese_DateiListe(SEK_COMMANDS, u"Cmd", 1, KDOMEM_SCHLUESSEL_MAX),
                                eigene, KDOMEM_SCHLUESSEL_MAX);
        Schreib_Liste(SEK_COMMANDS, u"Cmd", 1, kdomembasis);
    }
}

void Mach_Filter(int modus) {
    // The list lives in a buffer of the buffer table; there is nothing to fill before it exists.
    assert(dateifilter);
    if (!dateifilter) return;
    if (modus == EINST_LESEN) {
        std::u16string liste;
        int ebene = -1;
        std::u16string eintrag;
        for (int n = 0; n < FILTER_SCHLUESSEL_MAX; ++n) {
            if (!Lese_ListenSchluessel(SEK_FILTER, Einst_Schluessel(u"Sel", n), ebene, eintrag)) break;
            if (liste.size() + eintrag.size() + 1 > EINST_FILTER_MAX) break;
            if (liste.find(eintrag) != std::u16string::npos) continue;
            liste += eintrag + u"|";
        }
        // The old form kept the whole list in one key; it is taken over once and removed.
        const std::u16string alt = Ini_LeseString(SEK_FILTER, u"Selection", EINST_LISTENMARKE, INI_ALLE);
        if (alt != EINST_LISTENMARKE) {
            for (int e : {INI_PRIVAT, INI_STANDARD, INI_SYSTEM})
                if (e != INI_PRIVAT || !prvinifile.empty())
                    Ini_SchreibString(SEK_FILTER, u"Selection", nullptr, e);
        }
        // A list that cannot take the old text is still closed, so that it stays a list.
        if (alt != EINST_LISTENMARKE && liste.size() + alt.size() <= EINST_FILTER_ALT_MAX)
            liste += alt;
        else
            liste += u"|";
        dateifilter[liste.copy(dateifilter, EINST_FILTER_MAX + 1)] = 0;
        filterbasis = dateifilter;
        Einst_PufferGefuellt(dateifilter);
        const int anzahl = static_cast<int>(Filter_Eintraege(liste).size());
        filterindex = Ini_LeseInt(SEK_FILTER, u"LastSel", 1, INI_ALLE);
        if (filterindex > anzahl) filterindex = anzahl;
    } else if (modus == EINST_SCHREIBEN && Einst_IstGefuellt(dateifilter)) {
        if (!Abschnitt_Unveraendert(SEK_FILTER, filterbasis == dateifilter)) {
            Schreib_Liste(SEK_FILTER, u"Sel", 0, Filter_Eintraege(dateifilter));
            filterbasis = dateifilter;
        }
        Ini_SchreibInt(SEK_FILTER, u"LastSel", filterindex, INI_ALLE);
    }
}

void Ini_LeseVersion() {
    sprache = static_cast<unsigned char>(Ini_LeseInt(SEK_SETTINGS, u"Language", 0, INI_ALLE));
    iniversion = Ini_LeseString(SEK_SETTINGS, u"Version", u"0.00.00", INI_ALLE);
}

void Ini_LetzteDateien(int modus) {
    if (modus == EINST_LESEN) {
        int ebene = -1;
        std::u16string name;
        dateienbasis.clear();
        for (int n = 1; n <= lastrecentfiles; ++n) {
            if (!Lese_ListenSchluessel(SEK_LASTUSEDFILES, Einst_Schluessel(u"File", n), ebene, name)) break;
            Update_LastUsedFiles(name.c_str(), 1);
            dateienbasis.push_back(name);
        }
    } else if (modus == EINST_SCHREIBEN) {
        const std::list<std::u16string>& liste = Prog_Objekte().letztedateien;
        const std::vector<std::u16string> eigene(liste.rbegin(), liste.rend());
        const size_t max = lastrecentfiles > 0 ? static_cast<size_t>(lastrecentfiles) : 0;
        dateienbasis = Einst_ListeVereinen(
            dateienbasis, Lese_DateiListe(SEK_LASTUSEDFILES, u"File", 1, static_cast<int>(max)), eigene, max);
        Schreib_Liste(SEK_LASTUSEDFILES, u"File", 1, dateienbasis);
    }
}

void Ini_ProgTasten(int modus) {
    std::u16string* tasten = Prog_Objekte().progtasttexte;
    if (modus == EINST_LESEN) {
        for (int n = 0; n < PROGTAST_ANZ; ++n) {
            const char16_t* text = Ini_LeseString(SEK_PROGRAMKEYS, Einst_Schluessel(u"Key", n).c_str(),
                                                  EINST_LISTENMARKE, INI_ALLE);
            if (std::u16string_view(text) != EINST_LISTENMARKE) tasten[n] = text;
        }
        tastenbasis.assign(tasten, tasten + PROGTAST_ANZ);
    } else if (modus == EINST_SCHREIBEN) {
        if (Abschnitt_Unveraendert(SEK_PROGRAMKEYS,
                                   tastenbasis == std::vector<std::u16string>(tasten, tasten + PROGTAST_ANZ)))
            return;
        tastenbasis.assign(tasten, tasten + PROGTAST_ANZ);
        Ini_SchreibString(SEK_PROGRAMKEYS, nullptr, nullptr, INI_ALLE);
        for (int n = 0; n < PROGTAST_ANZ; ++n)
            if (!tasten[n].empty())
                Ini_SchreibString(SEK_PROGRAMKEYS, Einst_Schluessel(u"Key", n).c_str(), tasten[n].c_str(),
                                  INI_ALLE);
    }
}

namespace {
struct ListenBasen {
    std::vector<std::u16string> kdomem, dateien, tasten;
    std::u16string filter;
};
ListenBasen umleitbasen; // the lists' bases while writes go to another file
} // namespace

void Einst_UmleitenBeginn(const std::u16string& pfad) {
    Ini_UmleitenBeginn(pfad);
    umleitbasen = {kdomembasis, dateienbasis, tastenbasis, filterbasis};
}

void Einst_UmleitenEnde() {
    kdomembasis = std::move(umleitbasen.kdomem);
    dateienbasis = std::move(umleitbasen.dateien);
    tastenbasis = std::move(umleitbasen.tasten);
    filterbasis = std::move(umleitbasen.filter);
    umleitbasen = {};
    Ini_UmleitenEnde();
}
