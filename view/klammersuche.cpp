// The partner searches of the view: from the bracket, SDF structure statement
// or C/C++ directive under the keyboard cursor to its partner, which is then
// selected together with the start.
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/variablen.h"
#include "lang/klammer.h"
#include "lang/outline.h"
#include "lang/sdfstruktur.h"
#include "lang/syhilidaten.h"
#include "platform/format.h"
#include "view/kalview.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Tells whether a segment kind shows record content, as text or in hex. The range test relies on
// the constants from SEG_HEX12 to SEG_HEX0_NUE being contiguous: a new kind placed between them
// would count as data too.
bool Ist_DatenBereich(int art) {
    switch (art) {
    case SEG_DATEN:
    case SEG_DATEN_NUE:
    case SEG_HEXTEXT:
    case SEG_HEXTEXT_NUE:
        return true;
    default:
        return art >= SEG_HEX12 && art <= SEG_HEX0_NUE;
    }
}

// Runs ON with the keyword "OP" and text, with the automatic hit reset off.
void On_Markieren(CKalDoc* doc, CKalView* view, std::u16string text) {
    // The setting is saved and put back after the command, so nothing may return in between.
    const unsigned char alt = autofindreset;
    autofindreset = 0;
    // The terminator is appended for the callee but not counted: *F'(' has 5 characters, size() is
    // then 6 and the length passed is 5.
    text.push_back(0);
    Kdo_Aufruf(Kdo_On, doc, view, u"OP", text.data(), static_cast<int>(text.size()) - 1);
    autofindreset = alt;
}

} // namespace

// Common start of the three searches: gives the record under the cursor and its text in Unicode.
// It returns nullref, with text untouched, when there is no document, the cursor is outside the
// data or the record is missing or empty.
FarRef CKalView::Klammer_CursorSatz(std::u16string& text) {
    CKalDoc* doc = GetDocument();
    if (!doc || !Ist_DatenBereich(m_cursor.art)) return nullref;
    const FarRef satz = GetSatzFromBildzeile(m_cursor.zeile, 1);
    const SatzKopf* k = Get_Satz(satz, doc);
    if (!k || k->laenge <= 0) return nullref;
    // This is written in the mere query (modus 2) as well, so asking also moves the cursor's
    // record reference.
    m_cursor.satz = satz;
    Syhili_Anzeige puffer;
    if (!puffer.Bereit()) return nullref;
    const int anz = puffer.Lesen(doc, this, satz);
    text.assign(puffer.text.data(), static_cast<size_t>(anz));
    // The callers compare with Unicode brackets and keywords, so text in another code is converted
    // first.
    if (doc->m_format.code != codeunicode) Conv_Code(text.data(), anz, codeunicode, doc->m_format.code);
    return satz;
}

// Makes anf to end the view's selection. endspalte is exclusive, so callers pass the partner's
// last column plus one.
void CKalView::Paar_Auswaehlen(const FarRef& anf, int anfspalte, const FarRef& end, int endspalte,
                               bool mehrsatz) {
    // The old selection is reset before the new fields are set; done afterwards, it would take the
    // new one away.
    Reset_SeleDok(3, 1);
    char16_t leer[1] = {0};
    Kdo_Dma(*this, u"DMA", leer, 0);
    m_sele.anf = anf;
    m_sele.anfspalte = anfspalte;
    m_sele.end = end;
    m_sele.endspalte = endspalte;
    // Kind 1 is a selection within one record, 2 one across records. mehrsatz forces 2 even when
    // both ends are the same record.
    m_sele.art = anf == end && !mehrsatz ? 1 : 2;
}

// With modus 2 it only asks whether a bracket is at the cursor, without a beep; with modus 1 it
// searches, selects and beeps on failure. Outside the command field 0 means yes or found, 1 no.
int CKalView::SucheKlammerPartner(int modus) {
    CKalDoc* doc = GetDocument();
    if (!doc) return 1;
    // In the command field the search stands for the check of the whole area.
    if (m_cursor.imkdofeld) return modus == 1 ? Klammer_Pruefen(doc, this, nullref, 0) : 0;
    std::u16string text;
    const FarRef satz = m_cursor.inmarkspalte ? nullref : Klammer_CursorSatz(text);
    if (Ref_Null(satz)) {
        if (modus == 1) Beep_Warn();
        return 1;
    }
    const int spalte = m_cursor.spalte;
    const int n = static_cast<int>(text.size());
    // The character at the cursor goes before the one to its left. In a(b) a cursor at column 2 is
    // on b, so the bracket at 1 is taken; at column 4, behind the end, it is the one at 3.
    if (spalte >= 0 && spalte < n && Klammer_Art(text[static_cast<size_t>(spalte)])) {
        m_klammerspalte = spalte;
    } else if (spalte > 0 && spalte - 1 < n && Klammer_Art(text[static_cast<size_t>(spalte - 1)])) {
        m_klammerspalte = spalte - 1;
    } else {
        if (modus == 1) Beep_Warn();
        return 1;
    }
    if (modus == 2) return 0;
    // Only result 4 counts as a pair found, with its places in klammerfund.
    if (Klammer_Pruefen(doc, this, satz, static_cast<int16_t>(m_klammerspalte)) != 4) {
        Beep_Warn();
        return 1;
    }
    // Copied, because klammerfund is global and the commands run below could change it.
    const Klammer_Fund f = klammerfund;
    const char16_t zeichen = text[static_cast<size_t>(m_klammerspalte)];
    Paar_Auswaehlen(f.auf, f.aufspalte, f.zu, f.zuspalte + 1);
    const char16_t symbol = markarea && markarea[0] ? markarea[0] : u'*';
    // Both brackets of the pair are marked by ON, for example *F'(' and then *F')' when the symbol
    // is the default.
    On_Markieren(doc, this, kalw::Str_Format(u"%cF'%c'", symbol, zeichen));
    On_Markieren(doc, this, kalw::Str_Format(u"%cF'%c'", symbol, Klammer_Partner(zeichen)));
    const SatzKopf* ka = Get_Satz(f.auf, doc);
    const SatzKopf* kz = Get_Satz(f.zu, doc);
    // The pair is also left in variables: line numbers in L 0 and 1, columns in I 0 and 1, the
    // closing column without the added one. A record that cannot be read gives line number 0.
    Set_VarL(0, ka ? ka->zeilnum : 0);
    Set_VarL(1, kz ? kz->zeilnum : 0);
    Set_VarI(0, f.aufspalte);
    Set_VarI(1, f.zuspalte);
    doc->UpdateViews();
    return 0;
}

int CKalView::SucheSDFPartner(int modus) {
    CKalDoc* doc = GetDocument();
    std::u16string text;
    FarRef satz = nullref;
    // The range test on m_sprache must stay ahead of the table access, which uses m_sprache - 1 as
    // index.
    if (doc && shlok && doc->m_sprache >= 1 && doc->m_sprache <= SHL_SPRACHEN &&
        Syhili_SprachTab[doc->m_sprache - 1].kind == SHLART_SDF && m_schalter.syhili && !batchmodus &&
        !m_cursor.imkdofeld && !m_cursor.inmarkspalte)
        satz = Klammer_CursorSatz(text);
    if (Ref_Null(satz)) {
        if (modus == 1) Beep_Warn();
        return 1;
    }
    if (modus == 2)
        return SDF_PruefeWort(doc, text.data(), static_cast<int>(text.size()), m_cursor.spalte) == 0 ? 0 : 1;
    // The word is not tested again here: sdfwortspalte is taken as it stands, and OnKlammersuche
    // runs the query first.
    if (Check_SDFNeu(doc, this, satz, static_cast<int16_t>(sdfwortspalte), 0, 1, 0) != 4) {
        Beep_Warn();
        return 1;
    }
    const SDF_Partner p = sdfpartner;
    Paar_Auswaehlen(p.anf, p.anfspalte, p.end, p.endspalte + 1);
    // The two keywords as written: the start at its column, the end ending at its.
    const SatzKopf* ka = Get_Satz(p.anf, doc);
    const SatzKopf* ke = Get_Satz(p.end, doc);
    On_Markieren(doc, this,
                 kalw::Str_Format(u"%s F F '%s'", Format_Zeilennummer(ka ? ka->zeilnum : 0, 6), p.anfwort));
    On_Markieren(doc, this,
                 kalw::Str_Format(u"%s F F R'%s'", Format_Zeilennummer(ke ? ke->zeilnum : 0, 6), p.endwort));
    doc->UpdateViews();
    return 0;
}

// Only the answer for modus 2 carries information, 0 meaning a directive at the cursor. With modus
// 1 the result is 1 even after a pair was selected.
int CKalView::SucheStrukturPartner(int modus) {
    CKalDoc* doc = GetDocument();
    std::u16string text;
    const FarRef satz =
        doc && !m_cursor.inmarkspalte && !m_cursor.imkdofeld ? Klammer_CursorSatz(text) : nullref;
    if (Ref_Null(satz)) return 1;
    if (modus == 2) {
        const int n = static_cast<int>(text.size());
        // A position behind the end counts as class 2, so a cursor there moves left to the last
        // word.
        auto klasse = [&](int i) { return i < n ? Cpp_ZeichenKlasse(text[static_cast<size_t>(i)]) : 2; };
        int i = std::clamp(m_cursor.spalte, 0, n);
        while (i > 0 && klasse(i) == 2)
            --i;
        // From here the word is walked back to its start; class 0 at the cursor or directly before
        // the word means no directive.
        if (klasse(i) == 0) return 1;
        while (i > 0 && klasse(i - 1) == 1)
            --i;
        if (i > 0 && klasse(i - 1) == 0) return 1;
        // Without a blank, find gives npos and the limit of 11 characters applies; substr stops at
        // the end of the text, so #endif alone yields its 6 characters.
        const size_t ende = std::min(text.find(u' ', static_cast<size_t>(i)), static_cast<size_t>(i) + 11);
        const std::u16string_view w = std::u16string_view(text).substr(static_cast<size_t>(i), ende - i);
        for (const std::u16string_view d : {u"#if", u"#else", u"#endif", u"#ifdef", u"#ifndef", u"#elif"})
            if (w == d) return 0;
        return 1;
    }
    Outline_Aufbau(doc, 0);
    const SatzKopf* k = Get_Satz(satz, doc);
    const int32_t zeilnum = k ? k->zeilnum : -1;
    for (const Outline_Eintrag& e : outlineliste) {
        const SatzKopf* ek = Get_Satz(e.satz, doc);
        // Entries are matched by line number, and the first match decides. The loop is left by
        // break, not return, so that the global list is released below.
        if (!ek || ek->zeilnum != zeilnum) continue;
        if (e.partner < 0) break;
        const FarRef partner = outlineliste[static_cast<size_t>(e.partner)].satz;
        const SatzKopf* pk = Get_Satz(partner, doc);
        if (!pk) break;
        // The selection runs from the upper record to the lower one, whichever the cursor was on,
        // from column 0 to 999.
        const bool vorne = ek->zeilnum <= pk->zeilnum;
        Paar_Auswaehlen(vorne ? e.satz : partner, 0, vorne ? partner : e.satz, 999, true);
        doc->UpdateViews();
        break;
    }
    outlineliste.clear();
    outlineliste.shrink_to_fit();
    return 1;
}

void CKalView::OnKlammersuche() {
    // All three queries run before any search; 0 means yes, hence the negations. Bracket goes
    // before SDF statement, and that before directive.
    const std::array<int, 3> tests = {SucheKlammerPartner(2), SucheSDFPartner(2), SucheStrukturPartner(2)};
    if (!tests[0])
        SucheKlammerPartner(1);
    else if (!tests[1])
        SucheSDFPartner(1);
    else if (!tests[2])
        SucheStrukturPartner(1);
}

// Tells whether OnKlammersuche has anything to start from. The queries are not free of effects:
// they may set m_cursor.satz and m_klammerspalte.
bool CKalView::Klammersuche_Frei() {
    return !SucheKlammerPartner(2) || !SucheSDFPartner(2) || !SucheStrukturPartner(2);
}
