// What the framework gave documents and views: title, path, modified flag, the
// list of views and update hints, the document's life (new, contents deleted,
// closed) and the application's list of documents with its File New. CKalDoc
// and CKalView derive from these and stay Qt-free; the Qt layer observes them to
// create frames and repaint.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kalw {

class CViewBase;
class CDocManager;

class CDocBase {
  public:
    virtual ~CDocBase();
    const std::u16string& GetTitle() const { return m_title; }
    virtual void SetTitle(const std::u16string& title);
    const std::u16string& GetPathName() const { return m_pathName; }
    // Stores the path and makes its last component the title; only with addToRecent
    // does the name go to the application's recent-file list (CDocManager::onAddToRecent).
    virtual void SetPathName(const std::u16string& path, bool addToRecent = false);
    virtual bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    // A new, empty document: DeleteContents, no path, not modified. False refuses
    // the document; its creator then destroys it.
    virtual bool OnNewDocument();
    // Empties the document; called before it is filled anew and when it closes.
    virtual void DeleteContents() {}
    // Closes every view (through the manager's onCloseView, else they are only
    // detached), deletes the contents and, for a document of a manager, destroys
    // it. The object must not be used afterwards when it belonged to a manager.
    virtual void OnCloseDocument();

    void AddView(CViewBase* v);
    void RemoveView(CViewBase* v);
    const std::vector<CViewBase*>& Views() const { return m_views; }
    // Tells every view except sender that the document changed (hint and object as the view expects them).
    void UpdateAllViews(CViewBase* sender, intptr_t hint = 0, void* obj = nullptr);

    // The manager that created the document and will destroy it; null for one made directly.
    CDocManager* GetDocManager() const { return m_docManager; }

    // Observer for the Qt layer (title changes); optional.
    void (*onTitleChanged)(CDocBase*) = nullptr;

  protected:
    std::u16string m_title;
    std::u16string m_pathName;
    bool m_modified = false;
    std::vector<CViewBase*> m_views;

  private:
    friend class CDocManager;
    CDocManager* m_docManager = nullptr;
};

class CViewBase {
  public:
    virtual ~CViewBase();
    CDocBase* GetDocumentBase() const { return m_docBase; }
    void AttachDocument(CDocBase* doc);
    void DetachDocument();
    // Called after AttachDocument or DetachDocument changed the document; not while
    // the view itself is destroyed.
    virtual void OnDocumentChanged() {}
    virtual void OnUpdate(CViewBase* sender, intptr_t hint, void* obj) {
        (void)sender, (void)hint, (void)obj;
    }
    // Asks the hosting widget to repaint (set by the Qt layer); nothing when headless.
    void (*onInvalidate)(CViewBase*) = nullptr;
    void Invalidate() {
        if (onInvalidate) onInvalidate(this);
    }

  protected:
    CDocBase* m_docBase = nullptr;
};

// The application's documents of one kind: it creates them from its factory,
// keeps them in creation order and destroys them when they close.
class CDocManager {
  public:
    using Fabrik = std::function<CDocBase*()>;
    explicit CDocManager(Fabrik fabrik);
    // Closes the documents that are still open, newest first.
    ~CDocManager();
    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;

    // File New: a document from the factory, its frame (onNewFrame), then its
    // OnNewDocument. Returns the document, or null when the factory, the frame
    // or OnNewDocument failed; a refused document is destroyed again.
    CDocBase* OpenNewDocument();
    // OnCloseDocument of every document, newest first.
    void CloseAllDocuments();
    const std::vector<CDocBase*>& GetDocuments() const { return m_docs; }

    // Set by the shell: creates the frame and view of a new document (false: failed).
    std::function<bool(CDocBase*)> onNewFrame;
    // Set by the shell: closes the frame of a view of a closing document; the view
    // detaches itself as it is destroyed. Without it the views are only detached.
    std::function<void(CViewBase*)> onCloseView;
    // Set by the application: takes a name for its recent-file list.
    std::function<void(std::u16string_view)> onAddToRecent;

  private:
    friend class CDocBase;
    void SchliesseViews(CDocBase* doc); // closes (onCloseView) or detaches every view of doc
    void Vernichte(CDocBase* doc);      // takes the document out of the list and deletes it

    Fabrik m_fabrik;
    std::vector<CDocBase*> m_docs;
};

} // namespace kalw
