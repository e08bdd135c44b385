// The selections of an edit view: the tests other code asks, marking a range of
// records, removing selections, and turning a stream that covers whole records
// into a selection of those records.
#include "view/kalview.h"

#include "core/kaldoc.h"
#include "interp/kdotext.h"
#include "view/zwischenablage.h"

#include <algorithm>

namespace {

// Keeps what is selected in a view: whole records by the bit m_viewbit in their selebits, the rest
// in m_sele. m_sele.zeilen counts the marked records, so code that sets or clears a bit has to
// move the count with it. A character selection is held by its two ends in the order they were
// set, so the tests first sort them by record number and column. Ende_Sele turns a stream into
// marked records, and Reset_Sele takes everything back.
uint32_t Nummer(const SatzKopf* k) {
    return static_cast<uint32_t>(k->zeilnum);
}

} // namespace

void CKalView::Sele_Satz(SatzKopf* k, bool ein) {
    // The old state is asked first, so marking a record twice does not count it twice.
    const bool war = (k->selebits & m_viewbit) != 0;
    if (ein && !war) {
        k->selebits = static_cast<uint8_t>(k->selebits | m_viewbit);
        ++m_sele.zeilen;
    } else if (!ein && war) {
        k->selebits = static_cast<uint8_t>(k->selebits & ~m_viewbit);
        m_sele.zeilen = std::max(m_sele.zeilen - 1, 0);
    }
}

int CKalView::Test_Sele() {
    return m_sele.Daten() ? 1 : 0;
}

int CKalView::Test_SeleAlle() {
    return Test_Sele() || m_sele.kdosel ? 1 : 0;
}

// The ends may lie either way round and the right one is exclusive: from 12 to 5 selects columns 5
// to 11.
int CKalView::InSpaltenSele(int spalte) {
    if (m_sele.spalten != 1) return 0;
    return spalte >= std::min(m_sele.anfspalte, m_sele.endspalte) &&
           spalte < std::max(m_sele.anfspalte, m_sele.endspalte);
}

int CKalView::InKdoSele(int spalte) {
    if (m_sele.kdosel != 1) return 0;
    return spalte >= std::min(m_sele.kdoanf, m_sele.kdoend) &&
           spalte < std::max(m_sele.kdoanf, m_sele.kdoend);
}

// Tells whether one character cell lies in the block (art 1) or the stream. An end that no longer
// resolves to a record counts as no selection.
int CKalView::InZeichenSele(const FarRef& satz, int spalte) {
    CKalDoc* doc = GetDocument();
    if (m_sele.art == 0 || Ref_Null(m_sele.anf) || Ref_Null(m_sele.end) || !doc) return 0;
    const SatzKopf* k = Get_Satz(satz, doc);
    const SatzKopf* a = Get_Satz(m_sele.anf, doc);
    if (!k || !a) return 0;
    const uint32_t nk = Nummer(k), na = Nummer(a);
    const SatzKopf* b = Get_Satz(m_sele.end, doc);
    if (!b) return 0;
    const uint32_t nb = Nummer(b);
    const bool aoben = na <= nb;
    const FarRef erster = aoben ? FarRef(m_sele.anf) : FarRef(m_sele.end);
    const FarRef letzter = aoben ? FarRef(m_sele.end) : FarRef(m_sele.anf);
    const uint32_t nerster = aoben ? na : nb, nletzter = aoben ? nb : na;
    int d, e;
    // Within a single record a stream and a block cover the same cells, so both use the sorted
    // columns.
    const bool gleich = erster == letzter;
    if (m_sele.art == 1 || gleich) {
        d = std::min(m_sele.anfspalte, m_sele.endspalte);
        e = std::max(m_sele.anfspalte, m_sele.endspalte);
    } else {
        // In a stream each column belongs to its own record and must not be sorted by size.
        // Dragged from record 8, column 3, up to record 5, column 10, it gives d = 10 and e = 3:
        // record 5 from column 10 on, records 6 and 7 whole, record 8 up to column 2.
        d = aoben ? m_sele.anfspalte : m_sele.endspalte;
        e = aoben ? m_sele.endspalte : m_sele.anfspalte;
    }
    if (nk < nerster || nk > nletzter) return 0;
    if (gleich || m_sele.art == 1) return spalte >= d && spalte < e;
    if (satz == erster) return spalte >= d;
    if (satz == letzter) return spalte < e;
    return 1;
}

// Marks the records from von to bis, both included, walking down or up the chain as their numbers
// demand. Marks already set stay and are not counted again; with modus 1 the surroundings are
// cleared first.
void CKalView::Sele_SatzBereich(const FarRef& von, const FarRef& bis, int modus) {
    CKalDoc* doc = GetDocument();
    if (!doc || Ref_Null(doc->m_liste.erstsatz)) return;
    const SatzKopf* kv = Get_Satz(von, doc);
    if (!kv) return;
    // The number is copied out before the next Get_Satz, so nothing rests on the older pointer.
    const uint32_t nvon = Nummer(kv);
    const SatzKopf* kb = Get_Satz(bis, doc);
    if (!kb) return;
    const uint32_t nbis = Nummer(kb);
    const bool vor = nvon <= nbis;
    if (modus == 1) {
        // Clears the marks within 100 records outward of each end, the ends included.
        const FarRef oben = vor ? von : bis, unten = vor ? bis : von;
        // This lets a range shrink while it is drawn: with 10 to 30 marked and a call for 10 to
        // 20, the marks on 20 to 30 go here and the loop below sets 20 again. Marks further than
        // 100 records out stay.
        for (int richtung = 0; richtung < 2; ++richtung) {
            FarRef x = richtung == 0 ? oben : unten;
            for (int n = 0; n <= 100 && !Ref_Null(x); ++n) {
                SatzKopf* k = Get_Satz(x, doc);
                if (!k) break;
                if (k->selebits & m_viewbit) {
                    k->selebits = static_cast<uint8_t>(k->selebits & ~m_viewbit);
                    --m_sele.zeilen;
                }
                x = richtung == 0 ? k->vorher : k->naechster;
            }
        }
        m_sele.zeilen = std::max(m_sele.zeilen, 0);
    }
    for (FarRef x = von; !Ref_Null(x);) {
        SatzKopf* k = Get_Satz(x, doc);
        if (!k) break;
        // Records with a negative length are passed over but do not end the walk.
        if (k->laenge >= 0 && !(k->selebits & m_viewbit)) {
            k->selebits = static_cast<uint8_t>(k->selebits | m_viewbit);
            ++m_sele.zeilen;
        }
        // Tested after marking, so bis itself is included and von equal to bis marks one record.
        if (Nummer(k) == nbis) break;
        x = vor ? k->naechster : k->vorher;
    }
}

// modus 1 leaves the command field selection alone, 2 removes only that one, and other values such
// as 3 remove both. Returns 1 if there was something to remove, which Reset_SeleDok uses to decide
// on a redraw.
int CKalView::Reset_Sele(int modus) {
    int weg = 0;
    CKalDoc* doc = GetDocument();
    if (modus != 2) {
        // The whole chain is walked only when the count says there are marks; a count of 0 with
        // bits still set would leave those bits standing.
        if (doc && !Ref_Null(doc->m_liste.erstsatz) && m_sele.zeilen > 0) {
            for (FarRef x = doc->m_liste.erstsatz; !Ref_Null(x);) {
                SatzKopf* k = Get_Satz(x, doc);
                if (!k) break;
                if (k->selebits & m_viewbit) k->selebits = static_cast<uint8_t>(k->selebits & ~m_viewbit);
                x = k->naechster;
            }
            weg = 1;
        }
        m_sele.zeilen = 0;
        m_sele.anf = nullref;
        m_sele.end = nullref;
        m_sele.anfspalte = m_sele.endspalte = 0;
        if (m_sele.art != 0) {
            m_sele.art = 0;
            weg = 1;
        }
        if (m_sele.spalten == 1) {
            m_sele.spalten = 0;
            weg = 1;
        }
    }
    if (modus != 1) {
        m_sele.kdoanf = m_sele.kdoend = 0;
        if (m_sele.kdosel == 1) {
            m_sele.kdosel = 0;
            kdoselziehen = 0;
            weg = 1;
        }
    }
    return weg;
}

// Removes the selection in this view or, with alleviews, in the edit views of the document.
// Returns 0 without a redraw when nothing was selected.
int CKalView::Reset_SeleDok(int modus, int alleviews) {
    CKalDoc* doc = GetDocument();
    if (!doc || !alleviews) {
        if (!Reset_Sele(modus)) return 0;
    } else {
        int weg = 0;
        for (kalw::CViewBase* b : doc->Views())
            if (auto* v = dynamic_cast<CKalView*>(b)) weg |= v->Reset_Sele(modus);
        if (!weg) return 0;
    }
    if (doc) doc->UpdateViews(nullptr, HINT_OHNELOESCHEN);
    return 1;
}

// Turns a stream into marked records if it covers whole records only. On 0 the stream is left as
// it was, since nothing is changed before the last check has passed.
int CKalView::Ende_Sele() {
    CKalDoc* doc = GetDocument();
    if (m_sele.art != 2 || Ref_Null(m_sele.anf) || Ref_Null(m_sele.end) || !doc) return 0;
    const SatzKopf* a = Get_Satz(m_sele.anf, doc);
    if (!a) return 0;
    const uint32_t na = Nummer(a);
    const int16_t la = a->laenge;
    const SatzKopf* b = Get_Satz(m_sele.end, doc);
    if (!b) return 0;
    const uint32_t nb = Nummer(b);
    const int16_t lb = b->laenge;
    FarRef erster, letzter;
    int s, e;
    int16_t lerster, lletzter;
    if (FarRef(m_sele.anf) == FarRef(m_sele.end)) {
        erster = letzter = m_sele.anf;
        s = std::min(m_sele.anfspalte, m_sele.endspalte);
        e = std::max(m_sele.anfspalte, m_sele.endspalte);
        lerster = lletzter = la;
    } else if (na <= nb) {
        erster = m_sele.anf, letzter = m_sele.end;
        s = m_sele.anfspalte, e = m_sele.endspalte;
        lerster = la, lletzter = lb;
    } else {
        erster = m_sele.end, letzter = m_sele.anf;
        s = m_sele.endspalte, e = m_sele.anfspalte;
        lerster = lb, lletzter = la;
    }
    // The stream has to begin at the start of a record, and both end records need a length that is
    // not negative.
    if (lerster < 0 || lletzter < 0 || s > 0) return 0;
    FarRef bis = letzter;
    if (e <= 0) {
        // The stream ends at the start of its last record: the last whole record
        // is the one before it, which must not lie above the first.
        if (erster == letzter) return 0;
        // From column 0 of record 3 to column 0 of record 6, the marks go on records 3 to 5.
        const SatzKopf* l = Get_Satz(letzter, doc);
        if (!l || Ref_Null(l->vorher)) return 0;
        bis = l->vorher;
        const SatzKopf* v = Get_Satz(bis, doc);
        if (!v || Nummer(v) < std::min(na, nb)) return 0;
    } else if (lletzter >= e) {
        // The end column must lie beyond the length: for a record of 40 characters, e = 40 is
        // still refused and 41 is enough.
        return 0;
    }
    m_sele.art = 0;
    for (FarRef x = erster; !Ref_Null(x);) {
        SatzKopf* k = Get_Satz(x, doc);
        if (!k) break;
        if (k->laenge >= 0 && !(k->selebits & m_viewbit)) {
            k->selebits = static_cast<uint8_t>(k->selebits | m_viewbit);
            ++m_sele.zeilen;
        }
        if (x == bis) break;
        x = k->naechster;
    }
    doc->UpdateViews();
    return 1;
}

// Returns the first entry in table order beyond spalte, so the table has to ascend. With tabs 8,
// 16, 24 and column 8 it gives 16 and index 1; with none left it gives 0 and index tabanz.
short CKalView::Get_NextTabPos(int spalte, int& index) {
    index = m_schalter.tabanz;
    if (!tabsein || m_schalter.tabanz == 0 || m_schalter.tabzeichen != u'\t') return 0;
    for (int i = 0; i < m_schalter.tabanz; ++i)
        if (m_schalter.tabpos[i] > spalte) {
            index = i;
            return m_schalter.tabpos[i];
        }
    return 0;
}
