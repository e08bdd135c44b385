// CKalView's life: construction, creation (view number and bit), the first
// update with the display defaults, the end, and the area's update hints turned
// into the rectangles that are painted again.
//
// Hints for one record repaint that record's rows only, so typing repaints one
// row; a change above the top record or below the last record shown repaints
// nothing.
#include "view/kalview.h"

#include "core/codetab.h"
#include "core/fensterlage.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/satz.h"
#include "core/undo.h"
#include "dialogs/zeichentabelle.h"
#include "interp/kdomem.h"
#include "interp/kdotext.h"
#include "lang/syhili_farbe.h"
#include "shell/treeaktion.h"
#include "view/viewfenster.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int MELD_KEINEVIEWNUMMER = 3052;

// The bit for a new view of the area: its number's bit when no other view holds
// it, else the first bit free among the area's views, so bits stay unique.
unsigned char Freies_ViewBit(const CKalDoc* doc, const CKalView* selbst, int nummer) {
    unsigned belegt = 0;
    for (kalw::CViewBase* vb : doc->Views()) {
        const auto* v = dynamic_cast<const CKalView*>(vb);
        if (v && v != selbst && v->m_viewnr) belegt |= v->m_viewbit;
    }
    const unsigned wunsch = 1u << (nummer - 1);
    if (!(belegt & wunsch)) return static_cast<unsigned char>(wunsch);
    for (unsigned bit = 1; bit < 0x100; bit <<= 1)
        if (!(belegt & bit)) return static_cast<unsigned char>(bit);
    return static_cast<unsigned char>(wunsch);
}

} // namespace

Canvas::~Canvas() = default;
ViewFenster::~ViewFenster() = default;

CKalView::CKalView() {
    const size_t plaetze = static_cast<size_t>(std::max(bildschirmhoehe, 64) / 2);
    m_segtab.reserve(plaetze);
    m_zeiltab.reserve(plaetze);
}

CKalView::~CKalView() {
    Zeich_ViewWeg(this);
    if (m_viewnr && GetDocument()) OnDestroy();
}

CKalDoc* CKalView::GetDocument() const {
    return static_cast<CKalDoc*>(m_docBase);
}

int CKalView::OnCreate() {
    CKalDoc* doc = GetDocument();
    if (!doc) return -1;
    const unsigned char nummer = doc->m_doknum == DOKNUM_NONE ? 1 : doc->Get_FreeViewNum();
    if (!nummer) {
        Meld_ERRNr(MELD_KEINEVIEWNUMMER);
        return -1;
    }
    doc->m_viewnum[nummer - 1] = 1;
    m_viewnr = nummer;
    m_viewbit = Freies_ViewBit(doc, this, nummer);
    MainFrame_TreeAktion(TREE_VIEWNEU, this);
    m_mauscursor = 1184;
    m_cursor.fokusstatus = 4;
    return 0;
}

void CKalView::OnInitialUpdate() {
    CKalDoc* doc = GetDocument();
    m_sele.anf = m_sele.end = nullref;
    m_cursor.imkdofeld = 1;
    m_cursor.kdospalte = m_cursor.kdoerstespalte = 0;
    m_erstespalte = m_langversatz = m_cursor.zeile = m_cursor.spalte = m_sele.zeilen = 0;
    const FarRef top = m_topsatz;
    Set_TopSatz(top, 0);
    m_segtab.clear();
    m_zeiltab.clear();
    m_sele.art = m_sele.spalten = m_sele.kdosel = m_sele.ziehart = m_sele.ziehrichtung = 0;
    m_sele.weiter = m_cursor.caretsperre = m_cursor.fokus = m_sele.rechteck = m_schalter.hexa =
        m_cursor.inmarkspalte = 0;
    m_kompaktspalte = -1;
    m_cursor.fokusstatus = 4;
    m_schalter.syhili = 1;

    m_schalter.zeilnrmodus = doc && doc->m_arbstand.arbart == ARBART_PROTOKOLL ? 0 : linenumbermode;
    // An area numbered in steps finer than 0.01 (more than 99999 records) shows
    // equal six-digit numbers row after row: such a view takes the long column,
    // as the renumbering gave the area's first view.
    if (m_schalter.zeilnrmodus == 1 && doc && doc->m_format.zeilschritt[1] > 0 &&
        doc->m_format.zeilschritt[1] % 100 != 0)
        m_schalter.zeilnrmodus = 2;
    m_schalter.lang = longmode;
    m_schalter.satzendeanz = recordendmode;
    m_schalter.skala = scalemode;
    m_schalter.klein = lowmode;
    m_schalter.kleinanz = showlowmode;
    m_schalter.einrueck = indentmode;
    m_schalter.curstype = cursortype;
    m_schalter.curstypu = cursortypu;
    m_schalter.tabweite = tabexpand;
    m_schalter.htzeichen = fensterschrift.tabeingabe[0] ? fensterschrift.tabeingabe[0] : u' ';
    m_schalter.tabanz = tabanzahl;
    m_schalter.tabzeichen = tabzeichen;
    std::copy(std::begin(tabpositionen), std::end(tabpositionen), std::begin(m_schalter.tabpos));
    m_schalter.eingabemodus = inputmode;
    m_schalter.eingabeanz = inputmode;

    std::fill(std::begin(m_kdofeld), std::end(m_kdofeld), u' ');
    std::fill(std::begin(m_kdo.letzt), std::end(m_kdo.letzt), u' ');
    if (doc) doc->Doknum_Filename(false);

    // A further view shows the area as the view that last had the focus does,
    // except for the line-number mode and the highlighting, which start afresh.
    const CKalView* vorbild = doc ? static_cast<const CKalView*>(doc->m_letzteview) : nullptr;
    if (m_viewnr != 1 && vorbild && vorbild != this) {
        const int zeilnrmodus = m_schalter.zeilnrmodus;
        m_schalter = vorbild->m_schalter;
        m_schalter.zeilnrmodus = zeilnrmodus;
        m_schalter.syhili = 1;
    }
    Show_ScrollBars(0);
    if (!m_erstupdate) {
        m_erstupdate = 1;
        OnUpdate(nullptr, 0, nullptr);
    }
    if (uwintyp && !embeddingmodus && vorwahldoknum <= ARB_PROTOKOLL && m_fenster) m_fenster->Maximieren();
}

void CKalView::OnDestroy() {
    CKalDoc* doc = GetDocument();
    if (!doc || !m_viewnr) return;
    const int nummer = m_viewnr;
    m_viewnr = 0;
    doc->Free_ViewNum(nummer);
    if (doc->m_letzteview == this) doc->m_letzteview = nullptr;
    if (focusview == this) focusview = nullptr;
    Zeich_ViewWeg(this);
    if (doc->m_sichtbar) MainFrame_TreeAktion(TREE_VIEWWEG, this);
}

void CKalView::OnUpdate(kalw::CViewBase*, intptr_t hint, void* obj) {
    if (Kern_Auftrag(hint, obj)) return;
    if (hint == HINT_VIEWNUMFREI && obj) {
        // Keeps the numbers in use 1..k after view number n went away.
        const int frei = obj ? *static_cast<const int*>(obj) : 0;
        if (m_viewnr > frei) --m_viewnr;
        return;
    }
    if (hint == HINT_NEUMESSEN) {
        Set_ScrollPos(1);
        return;
    }
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    if (doc->m_liest) {
        doc->m_arbstand.updatefaellig = 1;
        return;
    }
    if (!m_fenster) return;
    switch (hint) {
    case HINT_OHNELOESCHEN:
        Invalidate_View(false);
        return;
    case HINT_MARKSPALTE: {
        const Rechteck r{0, 0, m_raster.zellbreite, m_raster.datenzeilen * m_raster.zellhoehe};
        m_fenster->Ungueltig(&r, false);
        return;
    }
    case HINT_SATZ:
    case HINT_SATZ2:
        break;
    default:
        Invalidate_View(true);
        return;
    }
    const FarRef* geaendert = static_cast<const FarRef*>(obj);
    const SatzKopf* gk = geaendert ? Get_Satz(*geaendert, doc) : nullptr;
    const SatzKopf* tk = Get_Satz(m_topsatz, doc);
    if (!gk || !tk) {
        Invalidate_View(false);
        return;
    }
    const uint32_t zeilnum = static_cast<uint32_t>(gk->zeilnum);
    if (zeilnum < static_cast<uint32_t>(tk->zeilnum)) return;
    if (m_schalter.lang && !m_schalter.hexa) {
        Invalidate_View(false);
        return;
    }
    const bool uni = doc->m_format.code == codeunicode;
    const int schritt = m_schalter.hexa ? (uni ? 6 : 4) : 1;
    const int hoehe = m_schalter.hexa ? (uni ? 5 : 3) : 1;
    int zeile = m_schalter.hexa || m_schalter.skala ? 1 : 0;
    FarRef r = m_topsatz;
    for (int i = 0; i < m_raster.bildsaetze && !Ref_Null(r); ++i, zeile += schritt) {
        SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        // A block comment or an SDF statement carries its colours to other rows.
        if (!m_schalter.hexa && m_schalter.syhili && Syhili_UeberZeilen(doc)) {
            Invalidate_View(false);
            return;
        }
        if (!m_schalter.hexa &&
            k->anzeige == 4) { // a record shown with hexadecimal rows moves the rows below it
            Invalidate_View(false);
            return;
        }
        if (r == *geaendert) {
            const Rechteck z = Zeilen_Rechteck(zeile, hoehe);
            m_fenster->Ungueltig(&z, false);
            return;
        }
        r = k->naechster;
    }
}

void CKalView::Zeichen_Tippen(unsigned taste) {
    // Typed as a key is: the view's own character handler, then the paint the
    // next key reads.
    OnChar(taste, 1, 0);
    if (Fokus_View() == this && m_fenster) m_fenster->Jetzt_Malen();
}

int CKalView::Zeilen_Kopieren(const std::vector<std::u16string>& zeilen) {
    return Get_DataSource(nullptr, nullptr, 1, &zeilen);
}

CKalView* Get_ErsteView(CKalDoc* doc) {
    if (!doc || doc->Views().empty()) return nullptr;
    return dynamic_cast<CKalView*>(doc->Views().front());
}
