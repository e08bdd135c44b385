// File services of the reader, the writer and the file-system commands, and the
// current file of multi-file areas.
#include "core/dateidienst.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "core/satzintern.h"
#include "core/speicher.h"
#include "fileio/dateimenue.h"
#include "fileio/leser.h" // openheaderbeg, openheaderend
#include "interp/msgpump.h"
#include "platform/fehler.h"
#include "platform/format.h"
#include "platform/sicherspeichern.h"
#include "platform/uihost.h"
#include "platform/umgebung.h"

#include <algorithm>
#include <chrono>
#include <climits>

// ---- %NAME% in paths ---------------------------------------------------------------

std::u16string Expand_EnvVars(std::u16string_view text) {
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'%') {
            const size_t zu = text.find(u'%', i + 1);
            std::u16string wert;
            if (zu != std::u16string_view::npos && zu > i + 1 && zu - i - 1 <= UMGNAME_MAX &&
                kalw::Umg_Get(text.substr(i + 1, zu - i - 1), wert) == 0) {
                if (out.size() + wert.size() > UMGTEXT_MAX) break;
                out += wert;
                i = zu + 1;
                continue;
            }
        }
        if (out.size() >= UMGTEXT_MAX) break;
        out.push_back(text[i++]);
    }
    // The root alone keeps its separator: an empty path would mean the current directory.
    if (out.size() > 1 && out.back() == u'/') out.pop_back();
    return out;
}

const char16_t* Expand_EnvVars(const char16_t* text) {
    static std::u16string puffer;
    puffer = Expand_EnvVars(std::u16string_view(text ? text : u""));
    return puffer.c_str();
}

// ---- Progress in the status line ---------------------------------------------------

// Half a second: the first step paints the whole window, which the start of a
// window has not painted yet (50-66 ms, measured with 3,000,000 records), and a
// read that ends a moment later shows its records anyway. Qt's own progress
// dialog waits 4 s by default.
int fortschrittverzug = 500;

namespace {
int letzterprozent = 0; // last percentage met, 0 = none
std::chrono::steady_clock::time_point fortschrittbeginn; // the last modus 2
// The done values of the total `bereichgesamt` (mode `bereichmodus`) that give the
// percentage met last, or below 1 %: a reader asks for every record, and these
// need no division. bereichgesamt 0: none known.
int64_t bereichgesamt = 0, bereichvon = 0, bereichbis = 0;
int bereichmodus = -1;

void Bereich_Merken(int modus, int64_t gesamt, int64_t hundertstel, int prozent) {
    bereichmodus = modus;
    bereichgesamt = gesamt;
    bereichvon = prozent == 0 ? INT64_MIN : prozent * hundertstel;
    bereichbis = prozent >= 100 ? INT64_MAX : (prozent + 1) * hundertstel;
}
} // namespace

void Show_Progress(int modus, int64_t fertig, int64_t gesamt) {
    if (modus == 2) {
        letzterprozent = 0;
        bereichgesamt = 0;
        if (fortschrittverzug > 0) fortschrittbeginn = std::chrono::steady_clock::now();
        return;
    }
    if (gesamt == bereichgesamt && modus == bereichmodus && fertig >= bereichvon && fertig < bereichbis)
        return;
    if (gesamt <= 0 || gesamt < (modus == 0 ? 100000 : 2000) || batchmodus || startkdomodus) return;
    const int64_t hundertstel = gesamt / 100;
    const int prozent = hundertstel ? static_cast<int>(std::clamp<int64_t>(fertig / hundertstel, 0, 100)) : 0;
    if (prozent == letzterprozent || prozent == 0 ||
        (fortschrittverzug > 0 && std::chrono::steady_clock::now() - fortschrittbeginn <
                                      std::chrono::milliseconds(fortschrittverzug))) {
        if (hundertstel) Bereich_Merken(modus, gesamt, hundertstel, prozent);
        return;
    }
    letzterprozent = prozent;
    Bereich_Merken(modus, gesamt, hundertstel, prozent);
    kalw::Ui().SetStatusText(kalw::Str_Format(modus == 0 ? u"RD: %2d%%" : u"WR: %2d%%", prozent));
    Msg_Pump(0);
}

// ---- Multi-file areas --------------------------------------------------------------

namespace {

constexpr char16_t BEG_ZU[] = u"---<<<---<<<###BEG$$$";
constexpr char16_t END_ZU[] = u"---<<<---<<<###END$$$";
constexpr int MARKE_LEN = 21;

// True when the record's text is held in memory and begins with marke.
bool Beginnt_Mit(CKalDoc* area, const FarRef& r, const char16_t* marke) {
    const SatzKopf* k = Get_Satz(r, area);
    const size_t n = std::char_traits<char16_t>::length(marke);
    if (!k || k->laenge < static_cast<int>(n) || Ref_Art(k->text) == TEXT_DATEI) return false;
    std::u16string t(static_cast<size_t>(k->laenge), u' ');
    return Get_SatzText(r, area, t.data()) == 0 && t.compare(0, n, marke) == 0;
}

} // namespace

int Check_MultiFile(CKalDoc* area) {
    if (!area) return 0;
    int ok = 0;
    if (area->m_liste.satzanz > 0) {
        // Placeholders of the view are passed over at both ends.
        ok = Beginnt_Mit(area, Get_ErsterSatz(area), openheaderbeg) &&
             Beginnt_Mit(area, Get_LetzterSatz(area), openheaderend);
    }
    if (!ok) area->m_aktdateiname.clear();
    return ok;
}

int Get_OpenHeaderName(CKalDoc* area, const FarRef& satz, char16_t* ziel) {
    const SatzKopf* k = area ? Get_Satz(satz, area) : nullptr;
    if (!k) return 11;
    if (k->laenge < 2 * MARKE_LEN || Ref_Art(k->text) == TEXT_DATEI) return k->laenge < 0 ? 12 : 13;
    char16_t* puf = static_cast<char16_t*>(Mem_AllocTab(sizeof(char16_t) * static_cast<size_t>(satzpuflen)));
    if (!puf) return 15;
    const int laenge = k->laenge;
    int erg = 0;
    if (Get_SatzText(satz, area, puf) != 0) {
        erg = 12;
    } else {
        const bool beg = std::char_traits<char16_t>::compare(puf, openheaderbeg, MARKE_LEN) == 0;
        const bool end = !beg && std::char_traits<char16_t>::compare(puf, openheaderend, MARKE_LEN) == 0;
        const char16_t* zu = beg ? BEG_ZU : END_ZU;
        if (!beg && !end)
            erg = 13;
        else if (std::char_traits<char16_t>::compare(puf + laenge - MARKE_LEN, zu, MARKE_LEN) != 0)
            erg = 16;
        else if (Check_MultiFile(area) != 1)
            erg = 14;
        if (erg == 0) {
            // "<marker> <path> size=... <closing marker>"
            std::u16string name(puf + MARKE_LEN, static_cast<size_t>(laenge - 2 * MARKE_LEN));
            if (!name.empty() && name[0] == u' ') name.erase(0, 1);
            const size_t groesse = name.find(u" size=");
            if (groesse != std::u16string::npos) name.resize(groesse);
            if (name.size() > static_cast<size_t>(AKTDATEI_LEN - 1)) name.resize(AKTDATEI_LEN - 1);
            if (ziel) {
                std::copy(name.begin(), name.end(), ziel);
                ziel[name.size()] = 0;
                erg = beg ? 1 : 2;
            } else {
                area->m_aktdateiname = name;
                Show_StatusFile(area);
            }
        }
    }
    Mem_FreeTab(puf);
    return erg;
}

void Get_AktDateiName(CKalDoc* area, char16_t* puffer) {
    if (!puffer) return;
    puffer[0] = 0;
    if (!area || Check_MultiFile(area) != 1) return;
    const size_t n = std::min(area->m_aktdateiname.size(), static_cast<size_t>(AKTDATEI_LEN - 1));
    std::copy_n(area->m_aktdateiname.data(), n, puffer);
    puffer[n] = 0;
}

void Set_AktDateiName(CKalDoc* area, const char16_t* name) {
    if (!area || !name || !*name || Check_MultiFile(area) != 1) return;
    area->m_aktdateiname = name;
    if (area->m_aktdateiname.size() > static_cast<size_t>(AKTDATEI_LEN - 1))
        area->m_aktdateiname.resize(AKTDATEI_LEN - 1);
    Show_StatusFile(area);
}

// ---- Indexed files ---------------------------------------------------------------

int32_t Get_IsamKey(const char16_t* text, int* fehler) {
    int32_t wert = 0;
    for (int i = 0; i < 8; ++i) {
        if (!text || text[i] < u'0' || text[i] > u'9') {
            ++*fehler;
            return 0;
        }
        wert = wert * 10 + (text[i] - u'0');
    }
    if (!wert) ++*fehler;
    return wert;
}

// ---- Replacing files -----------------------------------------------------------

void Show_WriteTempError(CKalDoc* doc, std::u16string_view dateiname, int art) {
    if (doc) doc->m_schliessen = 1;
    Meld_ERR(kalw::Str_Format(Get_ResString(art == 1 ? MELD_3376 : MELD_3377), dateiname));
}

int Replace_FileByTemp(std::u16string_view temp, std::u16string_view ziel) {
    // One rename replaces the target: it is never deleted first, so a failure
    // leaves the old file where it was and the new data in temp.
    const int rc = kalw::Datei_ReplaceByTemp(temp, ziel);
    if (rc == 0) return 0;
    dmsflag = 1;
    Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3371), temp, ziel, kalw::Fehler_GetText(rc)));
    return MELD_3070;
}
