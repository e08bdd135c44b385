// CKalView, the edit view of one work area. Qt-free; view/qt/ hosts it.
#pragma once

#include "platform/docview.h"

class CKalDoc;

class CKalView : public kalw::CViewBase {
public:
    CKalView();
    ~CKalView() override;
    CKalDoc* GetDocument() const;

    // Interpreter buffers (dispatcher)
    char16_t m_kdoparam[1025] = {}; // argument text handed to the handler, NUL-terminated

    // Display (CODE switches the hexadecimal display off for byte codes)
    unsigned char m_hexa = 0; // 1 = hexadecimal display on
};
