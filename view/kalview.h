// CKalView, the edit view of one work area. Qt-free; view/qt/ hosts it.
#pragma once

#include "platform/docview.h"
#include "core/satz.h"

class CKalDoc;

constexpr int KDOFELD_LEN = 1024; // characters of the command field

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

    // Display (CODE switches the hexadecimal display off for byte codes)
    unsigned char m_hexa = 0; // 1 = hexadecimal display on

    // Positions the record store keeps consistent (store)
    FarRef m_topsatz{};   // record on the first data row
    FarRef m_curssatz{};  // record under the cursor row
    FarRef m_selanker{};  // anchor record of a selection of whole records
    int m_topnummer = 0;  // 0-based position of m_topsatz
    int m_erstespalte = 0;
    int m_cursspalte = 0;
    unsigned char m_viewbit = 1; // this view's bit in the records' selection and mark bytes
    short m_tabweite = 8;
    // Geometry as the output protocol uses it (view)
    int m_datenzeilen = 0; // data rows the window shows (0 until measured)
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

    // Display switches and the command field that operands and the command memory
    // read (operands; the view takes them over when its members land)
    unsigned char m_klein = 0;     // LOWER ON: lower case kept in text operands
    char16_t m_htzeichen = u' ';   // tab character typed for HT
    int m_zeilnrmodus = 1;         // line-number column: 0 none, 1 six digits, 2 eight digits
    char16_t m_kdofeld[KDOFELD_LEN] = {}; // the command field, blank-filled (NUL counts as blank)

    // Mark column of the records on screen (interpreter helpers)
    // Blanks the mark-column characters of the m_datenzeilen records from the top
    // record on (nothing with the setting MarkColumnAll); when any changed, the
    // area's views get HINT_MARKSPALTE. Returns the number changed.
    int Reset_MarkSpalte();
};

// The view's hint to repaint the records on screen (sent through UpdateAllViews).
constexpr intptr_t HINT_MARKSPALTE = 1;
