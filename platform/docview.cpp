// Document/view base: view list bookkeeping, update hints, the document's life
// and the application's list of documents. A document made by a manager is
// owned by it and destroyed when it closes; one made directly (tests, internal
// helpers) belongs to its maker and is only emptied by OnCloseDocument.
#include "platform/docview.h"

#include <algorithm>

namespace kalw {

CDocBase::~CDocBase() {
    for (CViewBase* v : std::vector<CViewBase*>(m_views))
        v->DetachDocument();
}

void CDocBase::SetTitle(const std::u16string& title) {
    m_title = title;
    if (onTitleChanged) onTitleChanged(this);
}

void CDocBase::SetPathName(const std::u16string& path, bool addToRecent) {
    m_pathName = path;
    const size_t schnitt = path.find_last_of(u'/');
    SetTitle(schnitt == std::u16string::npos ? path : path.substr(schnitt + 1));
    if (addToRecent && m_docManager && m_docManager->onAddToRecent) m_docManager->onAddToRecent(path);
}

bool CDocBase::OnNewDocument() {
    DeleteContents();
    m_pathName.clear();
    SetModifiedFlag(false);
    return true;
}

void CDocBase::OnCloseDocument() {
    CDocManager* manager = m_docManager;
    if (manager)
        manager->SchliesseViews(this);
    else
        for (CViewBase* v : std::vector<CViewBase*>(m_views))
            v->DetachDocument();
    DeleteContents();
    if (manager) manager->Vernichte(this);
}

void CDocBase::AddView(CViewBase* v) {
    if (std::find(m_views.begin(), m_views.end(), v) == m_views.end()) m_views.push_back(v);
}

void CDocBase::RemoveView(CViewBase* v) {
    std::erase(m_views, v);
}

void CDocBase::UpdateAllViews(CViewBase* sender, intptr_t hint, void* obj) {
    for (CViewBase* v : std::vector<CViewBase*>(m_views))
        if (v != sender) v->OnUpdate(sender, hint, obj);
}

CViewBase::~CViewBase() {
    DetachDocument();
}

void CViewBase::AttachDocument(CDocBase* doc) {
    if (m_docBase) m_docBase->RemoveView(this);
    m_docBase = doc;
    if (doc) doc->AddView(this);
    OnDocumentChanged();
}

void CViewBase::DetachDocument() {
    if (!m_docBase) return;
    m_docBase->RemoveView(this);
    m_docBase = nullptr;
    OnDocumentChanged();
}

CDocManager::CDocManager(Fabrik fabrik) : m_fabrik(std::move(fabrik)) {}

CDocManager::~CDocManager() {
    CloseAllDocuments();
}

CDocBase* CDocManager::OpenNewDocument() {
    CDocBase* doc = m_fabrik ? m_fabrik() : nullptr;
    if (!doc) return nullptr;
    doc->m_docManager = this;
    m_docs.push_back(doc);
    if (onNewFrame && !onNewFrame(doc)) {
        Vernichte(doc);
        return nullptr;
    }
    if (!doc->OnNewDocument()) {
        SchliesseViews(doc); // a refused document takes its frame with it
        Vernichte(doc);
        return nullptr;
    }
    return doc;
}

void CDocManager::CloseAllDocuments() {
    // A closing document may close others, so take the newest each time; one
    // whose close override never reached the base is destroyed here, so the loop ends.
    while (!m_docs.empty()) {
        CDocBase* doc = m_docs.back();
        doc->OnCloseDocument();
        if (!m_docs.empty() && m_docs.back() == doc) Vernichte(doc);
    }
}

void CDocManager::SchliesseViews(CDocBase* doc) {
    for (CViewBase* v : std::vector<CViewBase*>(doc->Views())) {
        if (onCloseView)
            onCloseView(v);
        else
            v->DetachDocument();
    }
}

void CDocManager::Vernichte(CDocBase* doc) {
    std::erase(m_docs, doc);
    doc->m_docManager = nullptr;
    delete doc;
}

} // namespace kalw
