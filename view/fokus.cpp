// Focus and size of an edit view. The focus makes the view the active one of
// its area and the area the current one; the click that brings the focus only
// activates (m_cursor.fokusstatus: 4 no focus, 1 focus gained, 2 that click
// swallowed or a right click running, 3 the mouse moved).
#include "view/kalview.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/shelldienste.h"
#include "fileio/dateimenue.h"
#include "platform/format.h"
#include "view/maus.h"
#include "view/viewfenster.h"

void CKalView::OnSetFocus() {
    dblklickx = -255;
    dblklicky = -1;
    if (debugwrite) Trace_Text(u"setfocus", 9);
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    if (checkmodifytime != 0) Check_FilesChanged(0);
    m_cursor.fokusstatus = 1;
    m_maus.ziehbereit = 0;
    m_cursor.fokus = 1;
    m_umschalt = m_strg = m_alt = m_altkontext = 0;
    focusview = this;
    doc->m_letzteview = this;
    lastfocusdoc = doc;
    aktdoc = doc;
    focusdoknum = lastaktdoknum = doc->m_doknum;
    Show_StatusFile(doc);
    Posit_Caret(1, u"OnSetFocus");
    Show_StatusZeile();
    Dienst_TreeAktion(TREE_FOKUS, this);
}

void CKalView::OnKillFocus() {
    if (debugwrite) Trace_Text(u"killfocus", 9);
    m_cursor.fokus = 0;
    m_maus.ziehbereit = 0;
    m_cursor.fokusstatus = 4;
    m_umschalt = m_strg = m_alt = m_altkontext = 0;
    Kontext_Verwerfen();
    if (m_fenster) m_fenster->Caret(CaretForm{});
}

void CKalView::Do_SetFocus() {
    OnSetFocus();
}

void CKalView::View_OnSize(int breite, int hoehe, int typ) {
    if (debugwrite) Trace_Text(kalw::Str_Format(u"onsize %d %d %d", breite, hoehe, typ), 11);
    m_maus.breite = breite;
    m_maus.hoehe = hoehe;
    if (embeddingmodus && (breite == 0 || hoehe == 0)) return;
    if (breite >= 20 && hoehe >= 20) {
        auto& g = m_maus.groessen;
        if ((g[0][0] == breite && g[0][1] == hoehe) || (g[1][0] == breite && g[1][1] == hoehe)) {
            // A size met before: the grid the window gives is the same.
            if (m_maus.sethittest != 0) Set_Caretsperre();
            return;
        }
        if (typ == 0) {
            g[1][0] = g[0][0], g[1][1] = g[0][1];
            g[0][0] = breite, g[0][1] = hoehe;
        }
    }
    // The size a next frame takes (uwintyp, uhori, uvert) is left to the frames:
    // here a maximise the program makes for a new frame would count as the user's.
    (void)typ;
    m_langversatz = 0;
    Calc_WinSize(1);
    if (m_maus.sethittest != 0) Invalidate_View(false);
}
