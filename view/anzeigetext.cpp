/*
 * Converts records between their stored form and the columns shown on screen, so that edits can
 * work by column. Laden fills text and arten, the caller changes text, and Speichern compresses it
 * and writes it back. arten is not carried along by such edits and still describes the columns as
 * loaded, which both Speichern and Gespeichert_Ab rely on. The free functions do the same
 * conversion for loose pieces, order the ends of a selection and remove columns by tab fields. In
 * hexadecimal display, or without a tab in the text, both forms are the same and the conversions
 * are skipped.
 */
#include "view/anzeigetext.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/textschreiber.h"
#include "interp/kdotext.h"
#include "view/kalview.h"

#include <algorithm>
#include <utility>

bool AnzeigeText::Laden(CKalView* view, CKalDoc* doc, const FarRef& satz) {
    const SatzKopf* k = Get_Satz(satz, doc);
    if (!k) return false;
    laenge = k->laenge;
    satzende = k->satzende;
    // Placeholders have a negative length and load as empty text, with laenge keeping the sign.
    const int n = std::max<int>(laenge, 0);
    const size_t gross = static_cast<size_t>(std::max(satzpuflen, n)) + 2;
    std::u16string roh(static_cast<size_t>(n) + 1, u'\0');
    // A nonzero answer means the text could not be read; laenge and satzende are already set by
    // then, so they say nothing about success.
    if (n > 0 && Get_SatzText(satz, doc, roh.data())) return false;
    roh.resize(static_cast<size_t>(n));
    if (view->m_schalter.hexa || roh.find(u'\t') == std::u16string::npos) {
        text = std::move(roh);
        arten.assign(text.size(), TABART_NORMAL);
        return true;
    }
    text.assign(gross, u'\0');
    arten.assign(gross + 1, '\0');
    const int anzlen = Expand_Tabs(text.data(), roh.data(), arten.data(), nullptr, n, satzpuflen,
                                   view->m_schalter.tabweite, doc->m_format.fuellzeichen, view, doc);
    text.resize(static_cast<size_t>(anzlen));
    arten.resize(static_cast<size_t>(anzlen));
    return true;
}

void AnzeigeText::Auffuellen(int spalte, char16_t leer) {
    if (Laenge() < spalte) text.resize(static_cast<size_t>(spalte), leer);
}

int AnzeigeText::Speichern(CKalView* view, CKalDoc* doc, const FarRef& satz, int startspalte, int ende,
                           bool suchmarke) {
    const char16_t leer = doc->m_format.fuellzeichen;
    if (!view->m_schalter.hexa) {
        // Text placed on the fill of a tab: the tab becomes a blank, so the columns
        // before the start keep their places.
        if (startspalte > 0 && startspalte < static_cast<int>(arten.size()) &&
            arten[static_cast<size_t>(startspalte)] == TABART_FUELL)
            for (int p = startspalte - 1; p >= 0 && p >= startspalte - view->m_schalter.tabweite; --p)
                if (arten[static_cast<size_t>(p)] == TABART_TAB) {
                    text[static_cast<size_t>(p)] = leer;
                    break;
                }
        text = Anzeige_Gespeichert(view, doc, std::move(text));
    }
    // anhang is in stored form already, so it is added only after the compression. It is cleared
    // so that a second call does not add it again, and the cut below takes its end off first.
    text += anhang;
    anhang.clear();
    if (Laenge() > maxsatzlen) text.resize(static_cast<size_t>(maxsatzlen));
    SatzKopf* k = Get_Satz(satz, doc);
    unsigned art = SCHREIB_MODIF;
    if (suchmarke && k && (k->markbits & view->m_viewbit)) {
        // The search hit no longer fits the new text.
        k->markbits = static_cast<uint8_t>(k->markbits & ~view->m_viewbit);
        art |= SCHREIB_MARKENWEG;
    }
    if (Satztext_Ersetzen(doc, satz, text.data(), Laenge(), art, ende)) {
        Meld_ERRNr(MELD_3014);
        return 1;
    }
    return 0;
}

std::u16string Anzeige_Ab(CKalView* view, CKalDoc* doc, const std::u16string& text, int spalte) {
    if (view->m_schalter.hexa || text.find(u'\t') == std::u16string::npos) return text;
    spalte = std::max(spalte, 0);
    // Columns before the piece stand in as ordinary characters, so its tabs reach the stops they will have.
    std::u16string quelle(static_cast<size_t>(spalte), u'x');
    quelle += text;
    const int max = satzpuflen + spalte;
    std::u16string anz(static_cast<size_t>(max) + 2, u'\0');
    std::string arten(static_cast<size_t>(max) + 2, '\0');
    const int n =
        Expand_Tabs(anz.data(), quelle.data(), arten.data(), nullptr, static_cast<int>(quelle.size()), max,
                    view->m_schalter.tabweite, doc->m_format.fuellzeichen, view, doc);
    return anz.substr(static_cast<size_t>(spalte), static_cast<size_t>(std::max(n - spalte, 0)));
}

std::u16string Anzeige_Gespeichert(CKalView* view, CKalDoc* doc, std::u16string text) {
    if (view->m_schalter.hexa || text.find(u'\t') == std::u16string::npos) return text;
    // Source and target are the same buffer.
    const int n = Compress_Tabs(text.data(), text.data(), static_cast<int>(text.size()),
                                view->m_schalter.tabweite, doc->m_format.fuellzeichen, view, doc);
    text.resize(static_cast<size_t>(n));
    return text;
}

SeleEnden Sele_Enden(CKalView* view, CKalDoc* doc) {
    SeleEnden e;
    e.erst = view->m_sele.anf;
    e.letzt = view->m_sele.end;
    int sa = view->m_sele.anfspalte, se = view->m_sele.endspalte;
    const SatzKopf* a = Get_Satz(e.erst, doc);
    const uint32_t na = a ? static_cast<uint32_t>(a->zeilnum) : 0;
    const SatzKopf* b = Get_Satz(e.letzt, doc);
    const uint32_t nb = b ? static_cast<uint32_t>(b->zeilnum) : 0;
    if (na > nb) {
        std::swap(e.erst, e.letzt);
        std::swap(sa, se);
    }
    e.strom = view->m_sele.art == 2 && e.erst != e.letzt;
    e.c1 = e.strom ? sa : std::min(sa, se);
    e.c2 = e.strom ? se : std::max(sa, se);
    return e;
}

std::u16string AnzeigeText::Gespeichert_Ab(int spalte) const {
    std::u16string rest;
    const int n = Laenge();
    int p = std::max(spalte, 0);
    auto art = [&](int i) {
        return i < static_cast<int>(arten.size()) ? arten[static_cast<size_t>(i)] : TABART_NORMAL;
    };
    // Starting inside a tab, its remaining columns become blanks: with fill at 9 to 15 and A at
    // 16, column 12 gives four blanks and the A.
    for (; p < n && art(p) == TABART_FUELL; ++p)
        rest.push_back(u' ');
    for (; p < n; ++p)
        if (art(p) != TABART_FUELL) rest.push_back(text[static_cast<size_t>(p)]);
    return rest;
}

bool Tabs_Gelten(const CKalView* view) {
    return tabsein && view->m_schalter.tabanz > 0 && view->m_schalter.tabzeichen == u'\t';
}

int Loesch_TabSpalten(std::u16string& text, int c1, int c2, CKalView* view, int auspaste, char16_t leer,
                      EinfZiel* paste) {
    const int n = static_cast<int>(text.size());
    c2 = std::min(c2, n);
    if (c1 >= c2) return n;
    int index = 0;
    // g is the end of the field holding the last removed column, h its start. Without a further
    // tab position g becomes n + 1, past the text, so the length is not kept below.
    int g = view->Get_NextTabPos(c2 - 1, index);
    int h = 0;
    if (g == 0) {
        g = n + 1;
        h = view->m_schalter.tabanz > 0 ? view->m_schalter.tabpos[view->m_schalter.tabanz - 1] : 0;
    } else if (index > 0) {
        h = view->m_schalter.tabpos[index - 1];
    }
    int idx1 = 0;
    const int g1 = view->Get_NextTabPos(c1, idx1);
    const bool einfeld = g1 == (g == n + 1 ? 0 : g);
    int ziel = c1; // where the text from c2 moves to
    if (!einfeld) {
        if (auspaste) {
            if (paste) paste->tabsfrei = 1;
            text.erase(static_cast<size_t>(c1), static_cast<size_t>(c2 - c1));
            return static_cast<int>(text.size());
        }
        ziel = std::max(h, c1);
        std::fill(text.begin() + c1, text.begin() + ziel, leer);
    }
    // With fields ending at 10 and 20 and 25 characters, removing [3, 5) joins 3 + 5 characters,
    // pads to 10 and adds the other 15. Removing [3, 12) blanks 3 to 9, moves 12 to 19 to column
    // 10 and pads to 20. Both stay at 25.
    const int ende = std::min(g, n); // the field's end inside the text
    std::u16string neu = text.substr(0, static_cast<size_t>(ziel));
    neu.append(text, static_cast<size_t>(c2), static_cast<size_t>(ende - c2));
    if (n >= g) {
        // The text reaches the field's end: the record keeps its length.
        neu.resize(static_cast<size_t>(g), leer);
        neu.append(text, static_cast<size_t>(g), std::u16string::npos);
    }
    text = std::move(neu);
    return static_cast<int>(text.size());
}
