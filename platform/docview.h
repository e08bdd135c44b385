// What the framework gave documents and views: title, path, modified flag, the
// list of views and update hints. CKalDoc and CKalView derive from these and stay
// Qt-free; the Qt layer observes them to repaint.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kalw {

class CViewBase;

class CDocBase {
public:
    virtual ~CDocBase();
    const std::u16string& GetTitle() const { return m_title; }
    virtual void SetTitle(const std::u16string& title);
    const std::u16string& GetPathName() const { return m_pathName; }
    virtual void SetPathName(const std::u16string& path) { m_pathName = path; }
    virtual bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    void AddView(CViewBase* v);
    void RemoveView(CViewBase* v);
    const std::vector<CViewBase*>& Views() const { return m_views; }
    // Tells every view except sender that the document changed (hint and object as the view expects them).
    void UpdateAllViews(CViewBase* sender, intptr_t hint = 0, void* obj = nullptr);

    // Observer for the Qt layer (title changes); optional.
    void (*onTitleChanged)(CDocBase*) = nullptr;

protected:
    std::u16string m_title;
    std::u16string m_pathName;
    bool m_modified = false;
    std::vector<CViewBase*> m_views;
};

class CViewBase {
public:
    virtual ~CViewBase();
    CDocBase* GetDocumentBase() const { return m_docBase; }
    void AttachDocument(CDocBase* doc);
    void DetachDocument();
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

} // namespace kalw
