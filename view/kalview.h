// CKalView, the edit view of one work area. Qt-free; view/qt/ hosts it.
#pragma once

#include "platform/docview.h"
#include "core/satz.h"

class CKalDoc;

class CKalView : public kalw::CViewBase {
public:
    CKalView();
    ~CKalView() override;
    CKalDoc* GetDocument() const;

    // Interpreter buffers (dispatcher)
    char16_t m_kdoparam[1025] = {}; // argument text handed to the handler, NUL-terminated
    // Positions the record store keeps consistent (store)
    FarRef m_topsatz{};   // record on the first data row
    FarRef m_curssatz{};  // record under the cursor row
    FarRef m_selanker{};  // anchor record of a selection of whole records
    int m_topnummer = 0;  // 0-based position of m_topsatz
    int m_erstespalte = 0;
    int m_cursspalte = 0;
    unsigned char m_viewbit = 1; // this view's bit in the records' selection and mark bytes
    short m_tabweite = 8;
    // Drops the selection (mode 3: of this view only) and redraws when anything changed.
    void Reset_SeleDok(int modus, int alleviews);
    // Nonzero when the view has a selection in the data area.
    int Test_Sele();
    // Positioning after undo and redo (undo)
    unsigned char m_cursart = 0;   // cursor kind: 3 on a record, 5 no cursor record
    int m_bildsaetze = 0;          // records the last paint put on the screen
    unsigned char m_kdoimbild = 0; // 1 = the command line takes one of those lines
    // Tidies the records shown (mode 3 after undo and redo): removes empty placeholders.
    int Check_WinSaetze(int modus);
};
