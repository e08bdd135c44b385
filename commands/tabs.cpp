// HT and TABS: the tab character and width of a view, and tab positions that
// TABS R spreads the records' tab characters to.
// HT [c][,][w] | TABS [::|1] | TABS ON|OFF | TABS R[=]range | TABS [:c:]col[,col...]
//
// TABS R changes records like any editing command: one modify item per record in
// the command's undo entry and the area marked modified. A tab character with no
// position left before the maximum record length stays as it is, so no text is
// lost to a missing position.
#include "commands/fenster.h"
#include "commands/satztext_intern.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "core/speicher.h"
#include "core/undo.h"
#include "interp/bereich.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/variablen.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Pairs Mem_AllocTab with Mem_FreeTab, so the buffers of Tabs_Bereich are released on each of its
// early returns.
struct TabFrei {
    void operator()(char16_t* p) const { Mem_FreeTab(p); }
};
using TabPuffer = std::unique_ptr<char16_t, TabFrei>;

// Holds satzpuflen characters; the caller tests the result for null before using it.
TabPuffer Puffer() {
    return TabPuffer(static_cast<char16_t*>(Mem_AllocTab(sizeof(char16_t) * static_cast<size_t>(satzpuflen))));
}

// TABS R: the records (or string variables) of the range get their tab
// characters spread to the positions.
int Tabs_Bereich(CKalDoc* doc, KdoZiel* view, std::u16string_view bereich) {
    // Tested before the range is parsed: without positions in the view there is nothing to spread
    // to.
    if (view->m_schalter.tabanz <= 0) return Meld_Fehler(MELD_3248);
    const std::u16string b(bereich);
    const int brc = Ausw_Bereich(b.c_str(), 0, view, 1);
    if (brc == BEREICH_SYNTAX) return Meld_Fehler(MELD_3021);
    if (brc != BEREICH_OK) return 1; // the range parser has reported it
    TabPuffer ein = Puffer(), aus = Puffer();
    if (!ein || !aus) return 1;
    const char16_t blank = doc->m_format.fuellzeichen ? doc->m_format.fuellzeichen : u' ';
    // With svbereich set, the numbers in bereichtab are indexes of string variables, not line
    // numbers; no record changes, so this branch returns without marking the document.
    if (svbereich) {
        for (int i = 0; i < bereichanz; ++i)
            for (uint32_t n = bereichtab[i].zeilvon; n <= bereichtab[i].zeilbis && n < VARI_ANZ; ++n) {
                const int len = Get_VarS(static_cast<int>(n), ein.get(), false);
                const int neu = Set_TabsAusgleich(ein.get(), aus.get(), len, view, blank);
                Set_VarS(static_cast<int>(n), aus.get(), neu);
            }
        return 0;
    }
    bool geaendert = false;
    SatzKopf* k = nullptr;
    for (FarRef r = doc->m_liste.erstsatz; (k = Get_Satz(r, doc)) != nullptr;) {
        // The successor is read before the record is replaced, so the walk never relies on k
        // afterwards.
        const FarRef naechster = k->naechster;
        if (k->laenge >= 0 && Check_SatzImBereich(static_cast<uint32_t>(k->zeilnum), nullptr, view)) {
            const int len = k->laenge;
            if (Get_SatzText(r, doc, ein.get())) return 1;
            const int neu = Set_TabsAusgleich(ein.get(), aus.get(), len, view, blank);
            // Equal length does not prove equal text: with position 2, "a", tab, "b" becomes "a
            // b", still three characters. Unchanged records are not rewritten.
            if (neu != len || !std::equal(aus.get(), aus.get() + neu, ein.get())) {
                if (Satztext_Ersetzen(doc, r, aus.get(), neu, SCHREIB_MODIF)) return 1;
                geaendert = true;
            }
        }
        r = naechster;
    }
    if (geaendert) {
        doc->Set_Modif();
        doc->UpdateViews(nullptr, 0, nullptr);
    }
    return 0;
}

} // namespace

// Copies text to aus and replaces each tab character by fill characters up to the next position;
// returns the new length, at most maxsatzlen. Positions are compared with the zero-based output
// index n, so earlier tabs shift later ones. With positions 8 and 16, "ab", tab, "c" gives "ab",
// six blanks and "c" at index 8, length 9.
int Set_TabsAusgleich(const char16_t* text, char16_t* aus, int laenge, const KdoZiel* view, char16_t blank) {
    int n = 0;
    for (int i = 0; i < laenge && n < maxsatzlen; ++i) {
        if (text[i] != view->m_schalter.tabzeichen) {
            aus[n++] = text[i];
            continue;
        }
        int ziel = -1;
        // Takes the first entry in table order that is not below n, which is the nearest one only
        // if the table ascends.
        for (int t = 0; t < view->m_schalter.tabanz; ++t)
            if (view->m_schalter.tabpos[t] >= n) {
                ziel = view->m_schalter.tabpos[t];
                break;
            }
        if (ziel < 0 || ziel >= maxsatzlen) {
            aus[n++] = text[i];
            continue;
        }
        // If n already stands on the position, nothing is written and the tab character simply
        // disappears.
        while (n < ziel)
            aus[n++] = blank;
    }
    return n;
}

int Kdo_Ht(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    KdoZiel* view = ziel.Sicht();
    if (!view) return 1;
    std::u16string_view op(text ? text : u"", text && laenge > 0 ? static_cast<size_t>(laenge) : 0);
    // Changes go into a copy that reaches the view only after the whole operand has passed, so a
    // faulty width leaves the character unchanged too.
    ViewSchalter s = view->m_schalter;
    if (op.empty()) {
        s.htzeichen = u' ';
        view->Set_Schalter(s);
        return 0;
    }
    char16_t zeichen = 0;
    // A doubled comma means the comma itself: ",,5" sets comma and width 5, while ",5" sets the
    // width alone.
    if (op.starts_with(u",,")) {
        zeichen = u',';
        op.remove_prefix(2);
    } else if (op[0] == u',') {
        op.remove_prefix(1);
    } else {
        // The first character is taken even if it is a digit: "8" sets the character 8, not a
        // width. "x5" and "x,5" mean the same.
        zeichen = op[0];
        op.remove_prefix(1);
        if (op.starts_with(u',')) op.remove_prefix(1);
    }
    long breite = -1;
    if (!op.empty()) {
        breite = 0;
        for (char16_t c : op) {
            if (c < u'0' || c > u'9') return Meld_Fehler(MELD_3021);
            // Further digits are checked but no longer added, which keeps the number from
            // overflowing.
            if (breite < 1000000) breite = breite * 10 + (c - u'0');
        }
        if (breite < 1 || breite > maxsatzlen - 1) return Meld_Fehler(MELD_3021);
    }
    if (zeichen) s.htzeichen = zeichen;
    if (breite > 0) s.tabweite = static_cast<short>(std::min(breite, 32767L));
    view->Set_Schalter(s);
    return 0;
}

int Kdo_Tabs(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!view || !doc) return 1;
    const std::u16string_view op(text ? text : u"", text && laenge > 0 ? static_cast<size_t>(laenge) : 0);
    auto gross = [&](size_t i) { return i < op.size() && op[i] >= u'a' && op[i] <= u'z' ? op[i] - 32 : op[i]; };
    if (op.empty() || op == u"::" || op == u"1") {
        // The global count and the view's own count are cleared together; Tabs_Bereich looks only
        // at the view's.
        tabanzahl = 0;
        ViewSchalter s = view->m_schalter;
        s.tabanz = 0;
        view->Set_Schalter(s);
        return 0;
    }
    if (gross(0) == u'O') {
        // Only exactly "ON" switches on; any other operand starting with O switches off. The
        // positions are kept.
        tabsein = op.size() == 2 && gross(1) == u'N' ? 1 : 0;
        return 0;
    }
    if (gross(0) == u'R') {
        std::u16string_view bereich = op.substr(1);
        if (bereich.starts_with(u'=')) bereich.remove_prefix(1);
        return Tabs_Bereich(doc, view, bereich);
    }
    const std::u16string def(op);
    // Set_TabPositionen leaves its result in the globals tabzeichen, tabanzahl and tabpositionen,
    // which are copied into the view below; a definition that yields no position is refused.
    if (Set_TabPositionen(def.c_str(), view) != 0 || tabanzahl <= 0) return Meld_Fehler(MELD_3122);
    tabsein = 1;
    ViewSchalter s = view->m_schalter;
    s.tabzeichen = tabzeichen;
    s.tabanz = tabanzahl;
    std::copy(std::begin(tabpositionen), std::end(tabpositionen), s.tabpos);
    view->Set_Schalter(s);
    return 0;
}
