// Document/view base: view list bookkeeping and update hints.
#include "platform/docview.h"

#include <algorithm>

namespace kalw {

CDocBase::~CDocBase() {
    for (CViewBase* v : std::vector<CViewBase*>(m_views)) v->DetachDocument();
}

void CDocBase::SetTitle(const std::u16string& title) {
    m_title = title;
    if (onTitleChanged) onTitleChanged(this);
}

void CDocBase::AddView(CViewBase* v) {
    if (std::find(m_views.begin(), m_views.end(), v) == m_views.end()) m_views.push_back(v);
}

void CDocBase::RemoveView(CViewBase* v) { std::erase(m_views, v); }

void CDocBase::UpdateAllViews(CViewBase* sender, intptr_t hint, void* obj) {
    for (CViewBase* v : std::vector<CViewBase*>(m_views))
        if (v != sender) v->OnUpdate(sender, hint, obj);
}

CViewBase::~CViewBase() { DetachDocument(); }

void CViewBase::AttachDocument(CDocBase* doc) {
    DetachDocument();
    m_docBase = doc;
    if (doc) doc->AddView(this);
}

void CViewBase::DetachDocument() {
    if (m_docBase) m_docBase->RemoveView(this);
    m_docBase = nullptr;
}

} // namespace kalw
