// CKalView, the edit view of one work area. Qt-free; view/qt/ hosts it.
#pragma once

#include "platform/docview.h"
#include "core/satz.h"
#include "core/kalglobals.h"
#include "core/satzanker.h"

class CKalDoc;
struct KdoTabEintrag;

constexpr int KDOFELD_LEN = 1024; // characters of the command field

class CKalView : public kalw::CViewBase {
private:
    // The top record and its position; written only through Set_TopSatz (the
    // store moves it with the records). Declared first: m_topsatz and
    // m_topnummer below refer to it.
    SatzAnker m_topanker{SatzAnker::FOLGT, true};

public:
    CKalView();
    ~CKalView() override;
    CKalView(const CKalView&) = delete;
    CKalView& operator=(const CKalView&) = delete;
    CKalDoc* GetDocument() const;
    // Binds the record anchors of the view to its new work area.
    void OnDocumentChanged() override;

    // The work area's update hints (HINT_... of core/kaldoc.h) reach the view here.
    void OnUpdate(kalw::CViewBase* sender, intptr_t hint, void* obj) override;
    // Carries out the requests core code sends as hints (view/kalview_anker.cpp);
    // false for any other hint.
    bool Kern_Auftrag(intptr_t hint, void* obj);

    // Number of the view within its work area (document)
    unsigned char m_viewnr = 0; // 1..8, 0 = none yet

    // Interpreter buffers (dispatcher)
    char16_t m_kdoparam[1025] = {}; // argument text handed to the handler, NUL-terminated

    // Command execution (dispatcher; interp/kdoausf.cpp). The buffers belong to the
    // command running in this view; kdowort and kdokontext are shared (interp/kdoausf.h).
    //
    // The one execution entry for command lines from every source. Mode 0: the
    // command field (m_kdofeld; any other text is first copied there); mode 1:
    // internal (procedures, command files, dialogs ...); mode 2: internal and entered
    // into the command memory. Internal texts are NUL-terminated, at most 1024
    // characters are read. Runs a follow-up line a handler left in folgekdo once
    // afterwards (in mode 1). anzahl (may be null) receives the number of commands
    // dispatched. Returns 0, or 1 when a command failed (it has been reported).
    short Ausf_KdoZeile(const char16_t* text, int modus, short* anzahl);
    // The executor: the entry without the follow-up line.
    short Ausf_KdoIntern(const char16_t* text, int modus, short* anzahl);
    // The dispatcher: runs the single command of laenge characters in m_kdotext. 0 or 1.
    short Ausf_Kdo(int laenge, int modus);
    char16_t m_letztkdo[KDOFELD_LEN] = {}; // previous command-field text, after a successful keyboard line
    char16_t m_kdotext[1025] = {};         // the single command being dispatched, NUL-terminated
    char16_t m_kdonorm[1025] = {};         // the argument text without blanks, before option words are cut
    short m_kdopos[1025] = {};             // for each unit of m_kdoparam its index from m_kdoroh (not for raw rows)
    char16_t* m_kdoroh = nullptr;          // the raw argument text inside m_kdotext
    const KdoTabEintrag* m_kdozeile = nullptr; // row of the command last dispatched here
    unsigned char m_kdoprefix = 0;         // 1 = the command began with a command prefix character

    // Selection in the data area as the range operands read it (view; the range
    // operands write the bounds back). Columns count from 0 and are inclusive.
    unsigned char m_satzmark = 0;  // 1 = whole records are marked in the mark column (selebits & m_viewbit)
    unsigned char m_seleart = 0;   // 0 none or column marking, 1 rectangle, 2 stream
    unsigned char m_spaltmark = 0; // column marking: columns m_selevonspalte..m_selebisspalte of every line
    SatzAnker m_selevon, m_selebis;               // start and end record of a rectangle or stream
    int m_selevonspalte = 0, m_selebisspalte = 0; // their columns
    int32_t m_selezeilvon = 0, m_selezeilbis = 0; // bounds: first and last line number
    int m_selespaltvon = 0, m_selespaltbis = 0;   // bounds: first and last column
    // Display (CODE switches the hexadecimal display off for byte codes)
    unsigned char m_hexa = 0; // 1 = hexadecimal display on

    // Positions in the work area: record anchors the store moves with the
    // records (core/satzanker.h), bound to the view's area
    const SatzAnker& m_topsatz = m_topanker;          // record on the first data row
    const int32_t& m_topnummer = m_topanker.Nummer(); // its 0-based position; 0 also: not counted
    SatzAnker m_curssatz;                             // record under the cursor row
    SatzAnker m_selanker;                             // anchor record of a selection of whole records
    // The one writer of the top record: satz and its 0-based position in the
    // area, 0 when the caller has not counted it. Debug builds check the pair.
    void Set_TopSatz(const FarRef& satz, int nummer);
    // True when m_topnummer is 0 or the exact position of m_topsatz (the
    // painter trusts the pair; tests and debug checks ask here).
    bool TopPaar_Stimmt() const;
    // After undo or redo: the cursor goes on satz (cursor kind 3); when satz is
    // not among the records on screen, the top record moves findposition records
    // above it. A record no longer in the area: no cursor record (kind 5).
    void Posit_NachUndo(const FarRef& satz);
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
    // Saves every modified work area (File Save, or Save As for an area without a name).
    void Save_AllArb();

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
    // Display and input switches (switch commands); painting, the caret and
    // character input read them
    unsigned char m_lang = 0;     // 1 = long-record mode: a record wraps over as many rows as it needs
    unsigned char m_skala = 0;    // 1 = column ruler row shown
    int m_eingabemodus = 0;       // input mode: 0 off, 1 full-screen (EDIT FULL), 2 word mode (EDIT WORD)
    unsigned char m_einrueck = 0; // indent mode
    unsigned char m_kleinanz = 0; // lower-case display (SHOWLOW, LOWER DISP)
    int m_datenspalten = 0;       // data columns the window shows (0 until measured)
    // Directory listings (FSTAT): the column at which the listing shown was
    // compacted; -1 or 0 when it is not compacted
    int m_kompaktspalte = -1;
    // Computes the grid anew; with messen the font is measured first. 1 when it
    // measured the font, 0 when it used the cached cell size.
    unsigned char Calc_WinSize(unsigned char messen);

    // Procedure line (procedures): the record of the procedure line running in this
    // view, anchored in the procedure's area (Setze with that area); null between procedures
    SatzAnker m_prozzeilref;

    // Hit positioning and the + - ++ -- commands (the view acts on these at its
    // next update; the scroll operations are the view's own)
    int m_langversatz = 0;         // long-record display: columns of the top record above the window
    int m_anztrefferspalte = -1;   // display column of the hit a question shows, -1 none
    int m_anztrefferlaenge = -1;   // its length, -1 none
    int m_findposanz = 0;          // records Set_FindPos last moved the top back by
    // Scrolls: direction 1 left, 2 right (n columns), 3 up, 4 down (n records),
    // 7/8 up/down in long-record steps, 5 to column n, 6 to record position n.
    void Scroll_Win(int richtung, int n, int voll);
    void Scroll_SeiteHoch();
    void Scroll_SeiteRunter();
    // Keeps the cursor inside the visible part (and places the caret when asked).
    void Check_CursPos(int zeigen);

    // Tabs and window commands (HT, TABS, the Window menu)
    char16_t m_tabzeichen = u' ';   // tab character of the TABS positions
    short m_tabanz = 0;             // TABS positions in use
    short m_tabpos[33] = {};        // TABS columns, stored minus one, ascending
    unsigned char m_umschalt = 0;   // Shift is held (toolbar next/previous buttons)
};

// focusview as the edit view it is; null when no view has had the focus.
inline CKalView* Fokus_View() {
    return dynamic_cast<CKalView*>(focusview);
}

// The view's hint to repaint the records on screen (sent through UpdateAllViews).
constexpr intptr_t HINT_MARKSPALTE = 1;
