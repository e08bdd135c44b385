// CKalView, the edit view of one work area. Qt-free; view/qt/ hosts it.
#pragma once

#include "platform/docview.h"

class CKalDoc;

class CKalView : public kalw::CViewBase {
public:
    CKalView();
    ~CKalView() override;
    CKalDoc* GetDocument() const;

    // The work area's update hints (HINT_... of core/kaldoc.h) reach the view here.
    void OnUpdate(kalw::CViewBase* sender, intptr_t hint, void* obj) override;

    // Number of the view within its work area (document)
    unsigned char m_viewnr = 0; // 1..8, 0 = none yet

    // Interpreter buffers (dispatcher)
    char16_t m_kdoparam[1025] = {}; // argument text handed to the handler, NUL-terminated
};
