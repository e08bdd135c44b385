// Stand-in for the focus and key handling of the view until mouse, focus and
// keyboard are built: the focus makes the view the active one and shows its
// caret and status line; the keys scroll the window (page, line, column, start
// and end of the area) and nothing else.
#include "view/kalview.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "view/viewfenster.h"

namespace {

constexpr int TASTE_SHIFT = 0x4000, TASTE_STRG = 0x2000;
constexpr int VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;

} // namespace

void CKalView::OnSetFocus() {
    CKalDoc* doc = GetDocument();
    m_fokus = 1;
    m_fokusstatus = 0;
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
    m_fokus = 0;
    m_fokusstatus = 4;
    if (m_fenster) m_fenster->Caret(CaretForm{});
}

int CKalView::OnKeyDown(int taste) {
    switch (taste & ~TASTE_SHIFT) {
    case VK_PRIOR:
        OnVScroll(SB_SEITEHOCH, 0);
        return 1;
    case VK_NEXT:
        OnVScroll(SB_SEITERUNTER, 0);
        return 1;
    case VK_UP:
        OnVScroll(SB_ZEILEHOCH, 0);
        return 1;
    case VK_DOWN:
        OnVScroll(SB_ZEILERUNTER, 0);
        return 1;
    case VK_LEFT:
        OnHScroll(SB_ZEILEHOCH, 0);
        return 1;
    case VK_RIGHT:
        OnHScroll(SB_ZEILERUNTER, 0);
        return 1;
    case VK_HOME | TASTE_STRG:
        OnVScroll(SB_ANFANG, 0);
        return 1;
    case VK_END | TASTE_STRG:
        OnVScroll(SB_ENDE, 0);
        return 1;
    default:
        return 0;
    }
}
