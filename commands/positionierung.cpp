// Placing a view on hits and records: FindPosition, the question's hit, and the
// commands ++ and --.
#include "commands/positionierung.h"

#include "core/codetab.h"
#include "core/dateidienst.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/speicher.h"
#include "core/satz.h"
#include "core/undo.h"
#include "interp/kdomem.h"
#include "fileio/leser.h"
#include "interp/bereich.h"
#include "fileio/dateimenue.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/satzhilf.h"
#include "interp/zeilenhilfen.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A record with a negative length is a placeholder and does not count as marked, whatever its bits
// say. The hit bit is tested for this view only, while any marker bit counts in every view.
bool Ist_Markiert(const SatzKopf* k, const KdoZiel* view) {
    return k->laenge >= 0 && ((k->markbits & view->m_viewbit) || k->markerbits);
}

// The display length of the record with its tabs expanded for the view.
int Anzeige_Laenge(const FarRef& satz, KdoZiel* view, CKalDoc* area, const SatzKopf* k,
                   std::vector<char>* arten) {
    // The buffers are static, so their capacity is reused from call to call and each call
    // overwrites the contents. A caller that needs the position kinds beyond this call gets its
    // own copy through arten.
    static std::vector<char16_t> text, anzeige, arbeit;
    static std::vector<char> art;
    const size_t n = static_cast<size_t>(std::max(satzpuflen, static_cast<int>(k->laenge) + 5));
    // Worst case is a record made of tabs only, each widening to tabweite columns, hence the
    // product. The max keeps a tab width of 0 from shrinking the buffer to almost nothing.
    const size_t m = n * static_cast<size_t>(std::max<int>(view->m_schalter.tabweite, 1)) + 5;
    text.resize(n);
    arbeit.resize(n);
    anzeige.resize(m);
    art.resize(m + 1);
    // If the text cannot be read, the stored length stands in for the display length and arten
    // stays as the caller passed it.
    if (Get_SatzText(satz, area, text.data()) != 0) return k->laenge;
    const int l = Expand_Tabs(anzeige.data(), text.data(), art.data(), arbeit.data(), k->laenge,
                              static_cast<int>(m) - 1, view->m_schalter.tabweite, area->m_format.fuellzeichen,
                              view, area);
    if (arten)
        arten->assign(art.begin(), art.begin() + std::min<size_t>(static_cast<size_t>(l) + 1, art.size()));
    return l;
}

// Each record passed is offered to the open-header lookup of a multi-file area.
void Folge_Datei(CKalDoc* area, const FarRef& r, bool multi) {
    if (multi) Get_OpenHeaderName(area, r, nullptr);
}

// The flag is set before the views are updated, so it is already in place when they react.
void Neu_Zeichnen(CKalDoc* area) {
    area->m_neumessen = 1;
    area->UpdateViews(nullptr, 0, nullptr);
}

} // namespace

int Get_SatzZeilen(const FarRef& satz, KdoZiel* view, CKalDoc* area) {
    if (!view || !area) return 1;
    // Hex display has a fixed height that does not depend on the record's length, so it is decided
    // before the record is even fetched.
    if (view->m_schalter.hexa) return area->m_format.code == codeunicode ? 6 : 4;
    if (!view->m_schalter.lang) return 1;
    const SatzKopf* k = Get_Satz(satz, area);
    if (!k || k->laenge <= 0 || view->m_raster.datenspalten <= 0) return 1;
    const int l = Anzeige_Laenge(satz, view, area, k, nullptr);
    // Two positions are added to the visible length and the division rounds up. With 80 data
    // columns and first column 0, a length of 78 gives 80 and one row, while 79 gives 81 and two
    // rows.
    const int zaehler = l - view->m_erstespalte + 2;
    const int zeilen = (zaehler + view->m_raster.datenspalten - 1) / view->m_raster.datenspalten;
    return std::max(zeilen, 1);
}

void Set_FindPos(CKalDoc* area, KdoZiel* view, FarRef* satz) {
    if (!area || !view || !satz) return;
    // A count left from an earlier placing must not move a later Reset_FindPos.
    view->Set_FindPosAnz(0);
    int n = findposition;
    if (n <= 0) return;
    const bool multi = Check_MultiFile(area) == 1;
    FarRef r = *satz;
    int schritte = 0;
    // With a fixed height per record the offset is simply a number of records, capped at
    // bildsaetze - 2. With findposition 5 and bildsaetze 5, at most 3 steps are taken. Early
    // returns leave *satz unchanged and the count at 0.
    if (!view->m_schalter.lang || view->m_schalter.hexa) {
        const int grenze = view->m_raster.bildsaetze - 2;
        if (grenze < 0) return;
        n = std::min(n, grenze);
        while (schritte < n) {
            const SatzKopf* k = Get_Satz(r, area);
            if (!k || Ref_Null(k->vorher)) break;
            r = k->vorher;
            Folge_Datei(area, r, multi);
            ++schritte;
        }
    } else {
        const int grenze = view->m_raster.datenzeilen + 1 - 3;
        if (grenze < 0) return;
        n = std::min(n, grenze);
        if (n < 1) return;
        // In long-line display the limit is also a budget of rows. Each predecessor costs its rows
        // plus one and must leave something over. With datenzeilen 12 the budget is 10, so two-row
        // records cost 3 each: 10, 7, 4, 1, and the fourth no longer fits.
        int rest = grenze;
        while (schritte < n) {
            const SatzKopf* k = Get_Satz(r, area);
            if (!k || Ref_Null(k->vorher)) break;
            const int z = Get_SatzZeilen(k->vorher, view, area) + 1;
            if (z >= rest) break;
            r = k->vorher;
            Folge_Datei(area, r, multi);
            rest -= z;
            ++schritte;
        }
    }
    // The steps really taken are stored, not the number wanted, because Reset_FindPos walks
    // forward by exactly this count.
    view->Set_FindPosAnz(schritte);
    *satz = r;
}

void Reset_FindPos(CKalDoc* area, KdoZiel* view, FarRef* satz) {
    if (!area || !view || !satz || view->m_findposanz == 0) return;
    const bool multi = Check_MultiFile(area) == 1;
    FarRef r = *satz;
    for (int i = 0; i < view->m_findposanz; ++i) {
        const SatzKopf* k = Get_Satz(r, area);
        // At the end of the list the walk stops early and keeps the last record reached. The count
        // is cleared all the same, so a second call does nothing.
        if (!k || Ref_Null(k->naechster)) break;
        r = k->naechster;
        Folge_Datei(area, r, multi);
    }
    *satz = r;
    view->Set_FindPosAnz(0);
}

void Set_TrefferPos(CKalDoc* area, KdoZiel* view, const FarRef& satz, int modus, int spalte, int laenge) {
    if (!area || !view) return;
    const SatzKopf* k = Get_Satz(satz, area);
    if (!k) return;
    int anzspalte = -1;
    if (modus != 0) {
        std::vector<char> arten;
        if (k->laenge > 0) Anzeige_Laenge(satz, view, area, k, &arten);
        // The lookup below gets no length, so the kinds are closed with a 0. For an empty or
        // unreadable record this 0 is the whole array.
        arten.push_back(0);
        anzspalte = Get_AnzPosAusTextPos(spalte, arten.data());
    }
    view->Set_AnzTreffer(modus ? anzspalte : -1, modus ? laenge : -1);

    // A hit already among the bildsaetze records from the top leaves the top record alone.
    // Otherwise the hit itself becomes the top, without the FindPosition offset.
    if (!view->m_schalter.lang || view->m_schalter.hexa) {
        bool sichtbar = false;
        FarRef r = view->m_topsatz;
        for (int i = 0; i < view->m_raster.bildsaetze && !Ref_Null(r); ++i) {
            if (r == satz) {
                sichtbar = true;
                break;
            }
            r = Get_NextSatz(r, area, nullptr);
        }
        if (!sichtbar) {
            view->Set_TopSatz(satz, 0);
            area->m_neumessen = 1;
        }
        if (modus != 0 && view->m_raster.datenspalten > 0) {
            if (anzspalte < view->m_erstespalte) view->Set_ErsteSpalte(anzspalte);
            // Scrolls right just far enough to show the end of the hit. With 80 columns from 0, a
            // hit at 100 of length 5 ends at 105, so the first column becomes 25.
            if (anzspalte + laenge > view->m_erstespalte + view->m_raster.datenspalten)
                view->Set_ErsteSpalte(anzspalte + laenge - view->m_raster.datenspalten);
        }
        return;
    }

    if (modus == 0) {
        view->Set_LangVersatz(0);
        FarRef top = satz;
        Set_FindPos(area, view, &top);
        view->Set_TopSatz(top, 0);
        area->m_neumessen = 1;
        return;
    }
    const int spalten = std::max(view->m_raster.datenspalten, 1);
    const int zeilen = std::max(view->m_raster.datenzeilen - (view->m_schalter.skala ? 1 : 0), 1);
    // Row of the hit's middle within its own record, at least 1. Column 400, length 10 and 80
    // columns give 405 / 80 = 5.
    const int h = std::max((anzspalte + laenge / 2) / spalten, 1);
    const int haelfte = zeilen / 2;
    FarRef top = satz;
    int versatz = 0;
    // The hit lies above the middle of the window when its record starts at the top, so earlier
    // records fill the remaining rows. Placeholders are passed over and use none.
    if (h < haelfte) {
        int rest = haelfte - h;
        FarRef r = k->vorher;
        while (rest > 0 && !Ref_Null(r)) {
            const SatzKopf* v = Get_Satz(r, area);
            if (!v) break;
            if (v->laenge >= 0) {
                const int z = Get_SatzZeilen(r, view, area);
                top = r;
                if (z > rest) {
                    // This record is taller than the space left, so its first rows are scrolled
                    // off. With 3 rows, rest 1 and 80 columns the offset is (3 - 1 - 1) * 80 = 80.
                    versatz = std::max(z - rest - 1, 0) * spalten;
                    break;
                }
                rest -= z;
            }
            r = v->vorher;
        }
    } else {
        // The hit's record alone reaches past the middle, so it stays on top and is scrolled
        // within itself. Row 20 with a half height of 12 and 80 columns gives an offset of 640.
        versatz = (h - haelfte) * spalten;
    }
    view->Set_TopSatz(top, 0);
    view->Set_LangVersatz(versatz);
    area->m_neumessen = 1;
}

bool Suche_MarkSatz(CKalDoc* area, KdoZiel* view, FarRef start, bool vorwaerts) {
    const bool multi = Check_MultiFile(area) == 1;
    // The walk offers each record to the header lookup, so the current-file name is kept here and
    // put back if no marked record turns up.
    const std::u16string gemerkt = area->m_aktdateiname;
    for (FarRef r = start; !Ref_Null(r);) {
        SatzKopf* k = Get_Satz(r, area);
        if (!k) break;
        Folge_Datei(area, r, multi);
        // The record is resolved again after the lookup instead of carrying the earlier pointer
        // across that call.
        if (!(k = Get_Satz(r, area))) break;
        if (Ist_Markiert(k, view)) {
            if (const uint32_t h = Satz_Zusatz(*k).notiz) {
                const auto* notiz = static_cast<const char16_t*>(Mem_HandleZeiger(h));
                if (notiz) Show_StatusText(Conv_NotizText(notiz));
            }
            // Set_FindPos works on a copy and leaves in m_findposanz how far the top lies before
            // the marked record.
            FarRef top = r;
            Set_FindPos(area, view, &top);
            view->Set_TopSatz(top, 0);
            Neu_Zeichnen(area);
            return true;
        }
        r = vorwaerts ? k->naechster : k->vorher;
    }
    if (!gemerkt.empty())
        Set_AktDateiName(area, gemerkt.c_str());
    else
        area->m_aktdateiname.clear();
    return false;
}

int Kdo_PlusPlus(KdoZiel& ziel, const char16_t*, char16_t*, int) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!doc || !view) return 1;
    view->Set_LangVersatz(0);
    const FarRef letzt = Get_LetzterSatz(doc);
    if (Ref_Null(letzt)) return 0;
    // Searching backwards from the last record finds the last marked one. The command returns 0
    // even if there is none.
    if (letztetaste == TASTE_SHIFTF3) {
        Suche_MarkSatz(doc, view, letzt, false);
        return 0;
    }
    // The last record at the bottom: records are taken backwards while they fit.
    const bool multi = Check_MultiFile(doc) == 1;
    const int platz = view->m_raster.bildsaetze - 1;
    FarRef top = letzt;
    Folge_Datei(doc, top, multi);
    int belegt = Get_SatzZeilen(letzt, view, doc);
    for (;;) {
        const SatzKopf* k = Get_Satz(top, doc);
        if (!k || Ref_Null(k->vorher)) break;
        const int z = Get_SatzZeilen(k->vorher, view, doc);
        // With bildsaetze 25 there is room for 24 rows. A last record of 3 rows and predecessors
        // of 2 reach 23 after ten of them, and the next would make 25. The last record itself is
        // taken even if it is taller than the window.
        if (belegt + z > platz) break;
        belegt += z;
        top = k->vorher;
        Folge_Datei(doc, top, multi);
    }
    view->Set_TopSatz(top, 0);
    Neu_Zeichnen(doc);
    return 0;
}

int Kdo_MinusMinus(KdoZiel& ziel, const char16_t*, char16_t*, int) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!doc || !view) return 1;
    view->Set_LangVersatz(0);
    const FarRef erst = Get_ErsterSatz(doc);
    if (Ref_Null(erst)) return 0;
    // The mirror of the search in Kdo_PlusPlus: forwards from the first record, so the first
    // marked one is found.
    if (letztetaste == TASTE_SHIFTF4) {
        Suche_MarkSatz(doc, view, erst, true);
        return 0;
    }
    view->Set_TopSatz(erst, 0);
    if (Check_MultiFile(doc) == 1) Get_OpenHeaderName(doc, erst, nullptr);
    Neu_Zeichnen(doc);
    return 0;
}
