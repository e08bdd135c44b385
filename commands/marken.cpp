// DMR and DMA: the hit marks of a view. DMR deletes the marked records, DMA
// removes the marks (and the markers of MARK), or switches AutoFindReset.
// DMR | DMA [ON|OFF|ALL]
//
// Marks live in two places: the hit-mark byte of the record (one bit per view)
// and the per-character companion words of its second text. DMR deletes through
// the command's undo entry, so it can be undone like any deletion.
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/satz.h"
#include "core/speicher.h"
#include "core/textschreiber.h"
#include "interp/kdohandler.h"
#include "interp/kdoziel.h"

#include <string_view>
#include <vector>

namespace {

void Loesche_Marker(CKalDoc* doc, SatzKopf* k, bool melden) {
    if (!k->markerbits && !Satz_Zusatz(*k).notiz) return;
    const int art = k->markerbits == u'N' ? 0 : k->markerbits == u'W' ? 1 : 2;
    k->markerbits = 0;
    Satz_NotizFrei(k);
    if (melden && embeddingmodus)
        doc->Plugin_Marker(2, Satz_Zusatz(*k).markerpos, art, u"DMA delete all markers");
}

// Clears the view's bit in the record's companion words and stores them anew
// when any had it.
void Loesche_ZeichenMarken(CKalDoc* doc, const FarRef& r, uint8_t bit) {
    SatzKopf* k = Get_Satz(r, doc);
    if (!k) return;
    if (Ref_Null(Satz_Zusatz(*k).text2) || k->laenge <= 0) {
        Free_SatzText2(r, doc);
        return;
    }
    std::vector<char16_t> worte(static_cast<size_t>(k->laenge));
    if (Get_SatzText2(r, doc, worte.data())) return;
    bool gesetzt = false;
    for (char16_t& w : worte) {
        if (w & bit) gesetzt = true;
        w = static_cast<char16_t>(w & ~bit);
    }
    if (!gesetzt) return;
    const FarRef neu = Mem_StoreText2(worte.data(), static_cast<int32_t>(worte.size()), doc);
    if (Ref_Null(neu)) return;
    Free_SatzText2(r, doc);
    Text2_Setzen(r, doc, neu, static_cast<int32_t>(worte.size()));
}

} // namespace

int Kdo_Dmr(KdoZiel& ziel, const char16_t*, char16_t*, int) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!doc || !view) return 1;
    const uint8_t bit = view->m_viewbit;
    bool geloescht = false;
    for (SatzGang g(doc, doc->m_liste.erstsatz); g.Weiter();)
        if ((g.Kopf().markbits & bit) && Satz_Loeschen(doc, g.Satz(), SCHREIB_MODIF).rc == 0)
            geloescht = true;
    if (geloescht) doc->UpdateViews(nullptr, 0, nullptr);
    return 0;
}

int Kdo_Dma(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    const std::u16string_view op(text ? text : u"", text && laenge > 0 ? static_cast<size_t>(laenge) : 0);
    auto gross = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    const bool alle = op.size() == 3 && gross(op[0]) == u'A' && gross(op[1]) == u'L' && gross(op[2]) == u'L';
    if (!op.empty() && !alle) {
        if (gross(op[0]) != u'O') {
            Meld_ERRNr(MELD_3021);
            return 1;
        }
        autofindreset = op.size() == 2 && gross(op[1]) == u'N' ? 1 : 0;
        return 0;
    }
    if (!doc) return 1;
    const uint8_t bit = view ? view->m_viewbit : 1;
    SatzKopf* k = nullptr;
    for (FarRef r = doc->m_liste.erstsatz; (k = Get_Satz(r, doc)) != nullptr;
         r = Get_NextSatz(r, doc, nullptr)) {
        if (alle) {
            k->markbits = 0;
            Loesche_Marker(doc, k, false);
            Free_SatzText2(r, doc);
        } else {
            k->markbits = static_cast<uint8_t>(k->markbits & ~bit);
            Loesche_Marker(doc, k, true);
            Loesche_ZeichenMarken(doc, r, bit);
        }
    }
    doc->UpdateViews(nullptr, 0, nullptr);
    return 0;
}
