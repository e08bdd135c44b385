// CKalView, the edit view of one work area. Qt-free; view/qt/ hosts it.
#pragma once

#include "platform/docview.h"

class CKalDoc;

constexpr int KDOFELD_LEN = 1024; // characters of the command field

class CKalView : public kalw::CViewBase {
public:
    CKalView();
    ~CKalView() override;
    CKalDoc* GetDocument() const;

    // Interpreter buffers (dispatcher)
    char16_t m_kdoparam[1025] = {}; // argument text handed to the handler, NUL-terminated

    // Display switches and the command field that operands and the command memory
    // read (operands; the view takes them over when its members land)
    unsigned char m_hexa = 0;      // 1 = hexadecimal display
    unsigned char m_klein = 0;     // LOWER ON: lower case kept in text operands
    short m_htbreite = 8;          // tab width of HT and of tab expansion
    char16_t m_htzeichen = u' ';   // tab character typed for HT
    int m_zeilnrmodus = 1;         // line-number column: 0 none, 1 six digits, 2 eight digits
    char16_t m_kdofeld[KDOFELD_LEN] = {}; // the command field, blank-filled (NUL counts as blank)
};
