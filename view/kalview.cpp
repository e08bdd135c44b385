// CKalView construction, document access and the work area's update hints.
#include "view/kalview.h"
#include "core/kaldoc.h"

CKalView::CKalView() = default;
CKalView::~CKalView() = default;

CKalDoc* CKalView::GetDocument() const { return static_cast<CKalDoc*>(m_docBase); }

void CKalView::OnUpdate(kalw::CViewBase*, intptr_t hint, void* obj) {
    if (Kern_Auftrag(hint, obj)) return;
    if (hint == HINT_VIEWNUMFREI && obj) {
        // Keeps the numbers in use 1..k after view number n went away.
        const int frei = *static_cast<const int*>(obj);
        if (m_viewnr > frei) --m_viewnr;
    }
}
