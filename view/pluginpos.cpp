// The view side of the plug-in host's positioning commands (see pluginpos.h).
#include "view/pluginpos.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/umrechpos.h"
#include "interp/arbfenster.h"
#include "view/ansicht_intern.h"
#include "view/kalview.h"

#include <algorithm>

namespace {

// Moves an area's first view to a line or marker the host names, and converts between the host's
// counting and the records. Two counts run side by side in the walks: the position, which includes
// every record and is what the view needs, and the host's ordinal, which includes only records
// with a length of 0 or more. The searches deliver record and position together, and one shared
// routine then scrolls, sets the cursor and repaints. The current marker is kept in the first view
// alone.
struct PlugFund {
    FarRef satz{};
    int32_t nummer = 0; // its 0-based position in the list
};

// The first view shows fund: the top record half the rows above it, the
// cursor and the selection anchor on it, repainted, its frame on top.
void Plug_Zeige(CKalView* view, CKalDoc* doc, const PlugFund& fund, bool kdofeld) {
    const int zurueck = View_SatzInDieMitte(view, doc, fund.satz, fund.nummer);
    view->m_cursor.satz = fund.satz;
    // The number of records above the found one is also its screen row.
    view->m_cursor.zeile = zurueck;
    view->m_sele.anker = fund.satz;
    if (kdofeld) {
        view->m_cursor.imkdofeld = 1;
        view->m_cursor.inmarkspalte = 0;
        view->m_cursor.kdospalte = view->m_cursor.kdoerstespalte = 0;
    }
    view->Set_ScrollPos(0);
    view->Invalidate_View(false);
    if (kdofeld) view->Posit_Caret(1, u"Plugin_GeheMarker");
    BringFrameToTop(view);
}

// The record with text on host line n (its ordinal from 1), with its position.
bool Plug_SucheOrdinal(CKalDoc* doc, int32_t n, PlugFund& fund, int32_t& zeilnum) {
    if (n <= 0) return false;
    int32_t ordinal = 0, nummer = 0;
    for (SatzGang g(doc, doc->m_liste.erstsatz); g.Weiter(); ++nummer) {
        if (g.Kopf().laenge < 0 || ++ordinal != n) continue;
        fund = {g.Satz(), nummer};
        zeilnum = g.Kopf().zeilnum;
        return true;
    }
    return false;
}

int32_t Plug_Markerpos(CKalDoc* doc, const FarRef& satz) {
    const SatzKopf* k = Get_Satz(satz, doc);
    // A record that does not resolve reads as position 0, which cannot match, since the callers
    // search only for n above 0.
    return k ? Satz_Zusatz(*k).markerpos : 0;
}

} // namespace

bool Plugin_GeheZeile(CKalDoc* doc, int32_t zeilnum) {
    CKalView* view = Get_ErsteView(doc);
    if (!view) return false;
    const auto ziel = static_cast<uint32_t>(zeilnum);
    int32_t nummer = 0;
    for (SatzGang g(doc, doc->m_liste.erstsatz); g.Weiter(); ++nummer) {
        // Skipped before the comparison, so the line number of a record without text can neither
        // match nor end the search; the position still advances.
        if (g.Kopf().laenge < 0) continue;
        const auto z = static_cast<uint32_t>(g.Kopf().zeilnum);
        if (z == ziel) {
            Plug_Zeige(view, doc, {g.Satz(), nummer}, false);
            return true;
        }
        if (z > ziel) {
            Beep_Warn();
            return false;
        }
    }
    return false;
}

bool Plugin_GeheMarker(CKalDoc* doc, int32_t n) {
    CKalView* view = Get_ErsteView(doc);
    if (!view) return false;
    PlugFund fund;
    bool gefunden = false;
    int32_t zeilnum = 0;
    // The record on that line keeps the marker unless lines moved since the
    // host was told; then the marker is looked for by its position.
    if (Plug_SucheOrdinal(doc, n, fund, zeilnum) && Plug_Markerpos(doc, fund.satz) == n) gefunden = true;
    if (!gefunden && n > 0) {
        int32_t nummer = 0;
        for (SatzGang g(doc, doc->m_liste.erstsatz); g.Weiter(); ++nummer) {
            // The marker bits are tested first, so a position left in a record that carries no
            // marker does not count here.
            if (g.Kopf().laenge < 0 || !g.Kopf().markerbits || Plug_Markerpos(doc, g.Satz()) != n) continue;
            fund = {g.Satz(), nummer};
            gefunden = true;
            break;
        }
    }
    // An n of 0 or less also ends here: the marker is cleared and the view stays where it is.
    if (!gefunden) {
        view->m_pluginmarker = 0;
        return false;
    }
    Plug_Zeige(view, doc, fund, true);
    view->m_pluginmarker = n;
    return true;
}

void Plugin_GeheBereich(std::u16string_view f) {
    if (f.size() < 13 || f[9] != u'(' || f[12] != u')') return;
    const int32_t zeilnum = Text_Zeilnum(f.data(), 9);
    const int32_t arb = Text_Zeilnum(f.data() + 10, 2);
    // Both numbers come in 1/10000: "0012.0500(03)" gives 120500 and 30000, so area 3. A remainder
    // means the area was not a whole number.
    if (zeilnum <= 0 || arb < 0 || arb % 10000) return;
    const int nr = arb / 10000;
    if (nr >= DOKTAB_SLOTS || !doktab[nr]) return;
    Plugin_GeheZeile(doktab[nr], zeilnum);
}

int32_t Plugin_OffsetZeile(CKalDoc* doc, int64_t offset) {
    // The conversion takes 32-bit values, so a larger offset is refused before the cast could cut
    // it.
    if (!doc || offset < 0 || offset > INT32_MAX) return 0;
    int32_t a = static_cast<int32_t>(offset), b = 0;
    FarRef satz{};
    if (Umrech_PosSatz(UMRECH_OFFSET, doc, &a, &b, &satz) != 0 || Ref_Null(satz)) return 0;
    int32_t ordinal = 0;
    for (SatzGang g(doc, doc->m_liste.erstsatz); g.Weiter();) {
        // Counted before the comparison, so the record itself is included. For a record without
        // text the result is the host line before it, or 0 if there is none.
        if (g.Kopf().laenge >= 0) ++ordinal;
        if (g.Satz() == satz) return ordinal;
    }
    return 0;
}

void Plugin_SetMarker(CKalDoc* doc, int32_t n) {
    if (CKalView* view = Get_ErsteView(doc)) view->m_pluginmarker = n;
}

int64_t Plugin_SatzOffset(CKalDoc* doc, const FarRef& satz) {
    int64_t offset = 0;
    for (SatzGang g(doc, doc->m_liste.erstsatz); g.Weiter();) {
        // Compared before adding, so the record's own length stays out. After records of 10 and 5
        // characters with two-character ends, the third starts at 19. A record not in the list
        // yields the length of the whole text.
        if (g.Satz() == satz) return offset;
        if (g.Kopf().laenge >= 0) offset += g.Kopf().laenge + Umrech_EndeLaenge(doc, g.Kopf().satzende);
    }
    return offset;
}
