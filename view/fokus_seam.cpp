// Stand-in for the focus handling of the view until mouse and focus are built:
// the focus makes the view the active one and shows its caret and status line.
#include "view/kalview.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "view/viewfenster.h"

void CKalView::OnSetFocus() {
    CKalDoc* doc = GetDocument();
    m_cursor.fokus = 1;
    m_cursor.fokusstatus = 0;
    focusview = this;
    if (doc) {
        doc->m_letzteview = this;
        lastfocusdoc = doc;
        focusdoknum = doc->m_doknum;
    }
    Posit_Caret(1, u"OnSetFocus");
    Show_StatusZeile();
}

void CKalView::OnKillFocus() {
    m_cursor.fokus = 0;
    m_cursor.fokusstatus = 4;
    if (m_fenster) m_fenster->Caret(CaretForm{});
}
