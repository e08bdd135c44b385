// CKalView construction and document access.
#include "view/kalview.h"
#include "core/kaldoc.h"

CKalView::CKalView() = default;
CKalView::~CKalView() = default;

CKalDoc* CKalView::GetDocument() const { return static_cast<CKalDoc*>(m_docBase); }
