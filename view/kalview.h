// CKalView, the edit view of one work area. Qt-free: it paints through Canvas
// (view/canvas.h) and asks its window (view/viewfenster.h) for size, repaints,
// caret and scroll bars; view/qt/ hosts it in a widget.
//
// Every paint rebuilds two tables: the segment table (what each horizontal piece
// of a screen row shows) and the line table (the records on screen in screen
// order). Cursor, caret, mouse and selection code reads them instead of measuring
// text; they are valid from the end of one paint to the start of the next.
#pragma once

#include "platform/docview.h"
#include "core/satz.h"
#include "core/arbhilf.h"
#include "core/kalglobals.h"
#include "core/satzanker.h"
#include "interp/kdoausf.h"
#include "interp/kdoziel.h"
#include "view/canvas.h"
#include "view/druck.h"
#include "view/einfziel.h"
#include "view/viewgruppen.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CKalDoc;
class ClipObjekt;
struct UndoMarke;
struct KontextMenue;
struct TextBaustein;
class ViewFenster;
namespace kalw {
class ClipQuelle;
struct GeteilteBytes;
}
struct KdoTabEintrag;

constexpr unsigned TASTFLAG_ALT = 0x2000; // flags word of a key message: Alt was held
// The keys and buttons a mouse message says are held.
constexpr unsigned MAUS_LINKS = 0x01;
constexpr unsigned MAUS_RECHTS = 0x02;
constexpr unsigned MAUS_UMSCHALT = 0x04;
constexpr unsigned MAUS_STRG = 0x08;
constexpr unsigned MAUS_MITTE = 0x10;

// Kinds of a segment (what a piece of a screen row shows). Where two kinds form
// a pair, the first is a record that may be overwritten by typing, the second
// one that may not.
enum SegArt : uint8_t {
    SEG_MARKE = 1,     // mark column of a record that is not overwritable (every record in input modes 1, 2)
    SEG_ZEILNR = 2,    // line number
    SEG_DATEN = 3,     // record text, overwritable
    SEG_RECHTS = 4,    // cells right of the maximum record length or of a continuation row's text
    SEG_KDOFELD = 5,   // the command field
    SEG_POSITION = 6,  // the position display
    SEG_DATEN_NUE = 7, // record text, not overwritable
    SEG_MARKE_UE = 8,  // mark column of an overwritable record (every record in input mode 3)
    SEG_HEX12 = 9,     // hexadecimal row of bits 12..15 of a Unicode record
    SEG_HEX12_NUE = 10,
    SEG_HEX8 = 11, // bits 8..11 of a Unicode record
    SEG_HEX8_NUE = 12,
    SEG_HEX4 = 13, // bits 4..7
    SEG_HEX4_NUE = 14,
    SEG_HEX0 = 15, // bits 0..3
    SEG_HEX0_NUE = 16,
    SEG_SKALA = 17,   // ruler
    SEG_HEXTEXT = 18, // text row of a record shown in hexadecimal
    SEG_HEXTEXT_NUE = 19,
    SEG_FORTSETZUNG = 20, // label of a continuation row in long-record mode
};

// The codes of the scroll-bar actions (those of the Windows scroll messages).
enum ScrollCode : int {
    SB_ZEILEHOCH = 0,
    SB_ZEILERUNTER = 1,
    SB_SEITEHOCH = 2,
    SB_SEITERUNTER = 3,
    SB_POSITION = 4,
    SB_ZIEHEN = 5,
    SB_ANFANG = 6,
    SB_ENDE = 7,
    SB_FERTIG = 8,
};
// The fixed scale of both scroll bars.
constexpr int SCROLL_SKALA = 20000;

// One piece of a screen row, appended by the paint.
struct SegmentTab {
    int32_t zeile;       // screen row from 0; the command row is m_raster.datenzeilen
    int32_t spalte;      // first screen cell (the mark column is cell 0)
    int32_t breite;      // cells
    int32_t textspalte;  // data column of the record text at which the piece starts
    int32_t sichtspalte; // textspalte, or textspalte - m_erstespalte for pieces relative to the scroll offset
    int32_t zeilindex;   // index into the line table; -1 for the ruler and the command row
    uint8_t art;         // SegArt
};

// One record on screen, in screen order.
struct BildSatz {
    FarRef satz;
    int16_t laenge;  // display length in characters
    int16_t versatz; // long-record mode: horizontal offset of the record
    int16_t zeilen;  // screen rows it takes (1 outside long-record mode)
};

// The view is the command target of the commands entered in it (interp/kdoziel.h):
// the state commands use is its KdoZiel part, and it answers their window requests.
class CKalView : public kalw::CViewBase, public KdoZiel {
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

    // The work area, as a command target.
    CKalDoc* Eigen_Dok() const override { return GetDocument(); }
    bool Ist_View() const override { return true; }
    // The requests of the command target that only the dialogs send.
    void Zeichen_Tippen(unsigned taste) override;
    int Zeilen_Kopieren(const std::vector<std::u16string>& zeilen) override;

    ViewCursor m_cursor; // cursor, caret and focus (the other groups are the KdoZiel's)
    // The plug-in host's current marker: the host line it last went to, 0 none
    // (written by view/pluginpos.cpp only).
    int32_t m_pluginmarker = 0;

    // After undo or redo: the cursor goes on satz (cursor kind 3); when satz is
    // not among the records on screen, the top record moves findposition records
    // above it. A record no longer in the area: no cursor record (kind 5).
    void Posit_NachUndo(const FarRef& satz);
    // ---- Selections (view/sele.cpp) ----
    // Removes selections of this view: mode 1 the data area's, 2 the command
    // field's, 3 both. 1 when something was removed.
    int Reset_Sele(int modus);
    // Reset_Sele for this view or, with alleviews, every view of the area; when
    // anything went, all views of the area are redrawn. 1 when anything went.
    int Reset_SeleDok(int modus, int alleviews);
    // Nonzero when the view has a selection in the data area.
    int Test_Sele() override;
    // 1 when the column lies in the column selection, the command-field column in
    // the command-field selection, the position in the character selection.
    int InSpaltenSele(int spalte);
    int InKdoSele(int spalte);
    int InZeichenSele(const FarRef& satz, int spalte);
    // The first TABS position after spalte and its index in tabpos; 0 when there
    // is none (index = tabanz) or the TABS positions do not apply.
    short Get_NextTabPos(int spalte, int& index);
    // Tidies the records shown (mode 3 after undo and redo): removes empty placeholders.
    int Check_WinSaetze(int modus) override;
    // The line-command pass (view/zeilenkdo.h): checks the mark column and runs
    // its line commands; *lief = 1 when any ran. Results of ZeilenKdo::Pruefen.
    int Mark_Pruefen(short* lief);
    // Opens the marked records for input: flags 1 X, 2 S, 4 H.
    int Mark_SatzModus(int flags);
    // Erase (view/loeschen.cpp): the selection becomes blanks; a beep when nothing was erased.
    void OnRadieren();
    // Copy, Cut, Delete, Deselect and Erase are enabled while this is true.
    bool OnUpdateSel();
    // Saves every modified work area (File Save, or Save As for an area without a name).
    void Save_AllArb() override;

    // Mark column of the records on screen
    // Blanks the mark-column characters of the m_raster.datenzeilen records from the top
    // record on (nothing with the setting MarkColumnAll); when any changed, the
    // area's views get HINT_MARKSPALTE. Returns the number changed.
    int Reset_MarkSpalte();
    // Computes the grid anew; with messen the font is measured first. 1 when it
    // measured the font, 0 when it used the cached cell size.
    unsigned char Calc_WinSize(unsigned char messen) override;

    // Scrolls: direction 1 left, 2 right (n columns), 3 up, 4 down (n records),
    // 7/8 up/down in long-record steps, 5 to column n, 6 to record position n.
    void Scroll_Win(int richtung, int n, int voll) override;
    void Scroll_SeiteHoch() override;
    void Scroll_SeiteRunter() override;
    // Keeps the cursor inside the visible part (and places the caret when asked).
    void Check_CursPos(int zeigen) override;

    // ---- Life of the view (view) ----
    // The window that hosts the view; null for a view without one. Not owned.
    ViewFenster* m_fenster = nullptr;
    // Creation: the view number (the first free one; 1 while the area has no number
    // yet) and a view bit no other view of the area holds. No free number: message
    // 3052 and -1 (the view is not to be shown); else 0.
    int OnCreate();
    // First update: clears the view's state, takes the display defaults of the
    // settings (and from the area's view that last had the focus), the first
    // repaint. Called once after OnCreate.
    void OnInitialUpdate();
    // The end of the window: the view number goes back to the area.
    void OnDestroy();

    // ---- Geometry, caret, status line (view) ----
    // The record at position n in screen order (0 = m_topsatz). Mode 2 appends
    // placeholder records when the area ends first. Null when there is none.
    FarRef GetSatzFromBildzeile(int n, int modus);
    // The kind of the segment at a cell: 'X' when no segment covers it (seg null),
    // 'Y' without a segment table. The first cell of a line number answers with the
    // mark column, the cell after it with the data (zeile/spalte follow).
    int GetSegFromPos(int& zeile, int& spalte, const SegmentTab** seg, int* index);
    // Screen row and cell of the cursor: 0 found, 1 not found.
    int Get_CursSegment(int& zeile, int& zelle);
    // Places the caret (created and shown with zeigen); 1 when the cursor had to
    // go into the command field.
    int Posit_Caret(unsigned char zeigen, const char16_t* label);
    // Puts the cursor on a record and column, moving the window when needed; 1
    // when the window moved.
    unsigned char Posit_WinCursor(const FarRef& satz, int spalte);
    // Moves the cursor to a record position and column (cursor keys); scrolls
    // sideways with scroll 1. umbruchhalten keeps the long-record offset.
    void Check_WinPos(int index, int spalte, int scroll, unsigned char umbruchhalten);
    // Writes the panes 1 to 6 of the status line.
    void Show_StatusZeile();
    // The command field: drawn into the paint in progress, else its row repainted;
    // the caret placed when it is in the field and the view has the focus.
    void Show_FilePos(const char16_t* label);
    // The position display behind the command field.
    void Show_Position();
    // Repaints the whole client area (erasing the uncovered strips with loeschen).
    void Invalidate_View(bool loeschen);
    // Repaints everything without erasing and holds the caret until the paint is done.
    void Set_Caretsperre();
    // The position display's text: "%9s:%.5d" of the top line number and column.
    std::u16string Position_Text() const;
    // The pixel rectangle of screen row zeile (all cells of data and mark columns).
    Rechteck Zeilen_Rechteck(int zeile, int zeilen) const;

    // ---- Painting (view) ----
    // Paints the whole view onto the canvas and rebuilds both tables. The window's
    // paint comes here through OnDraw.
    void On_DrawAlt(Canvas& canvas);
    // The framework's paint: nothing while the area is being read (the area's
    // update is then due), else On_DrawAlt and the scroll boxes.
    void OnDraw(Canvas& canvas);
    // The background: computes the grid (measuring the font) and fills the strips
    // right of the last column and below the last row with BCNUsed.
    void OnEraseBkgnd(Canvas& canvas);

    // ---- Scrolling (view) ----
    // The scroll-bar actions with the codes of the scroll messages (SB_*).
    void Scroll_HKdo(int code, int pos, int invalidieren);
    void Scroll_VKdo(int code, int pos, int invalidieren);
    void OnHScroll(int code, int pos);
    void OnVScroll(int code, int pos);
    // Mouse wheel: delta in eighths of a degree (120 a notch); umschalt scrolls
    // sideways, strg by pages. Parts of a notch are kept for the next turn, so a
    // touchpad's small deltas add up.
    void Scroll_Rad(bool umschalt, bool strg, int delta);
    // Sets the scroll boxes (recount: count the top record's position anew).
    void Set_ScrollPos(int neuzaehlen);
    // Shows or hides the scroll bars as ScrollbarHori and ScrollbarVert say.
    void Show_ScrollBars(int neuberechnen);

    // ---- Focus and keys of the window (mouse and keyboard handling) ----
    // The view gets the keyboard focus: it becomes the active view of its area,
    // places and shows the caret and fills the status line.
    void OnSetFocus();
    // The focus goes elsewhere: the caret is hidden.
    void OnKillFocus();

    // ---- Keyboard (view/tastatur*.cpp, view/zeileneditor.cpp) ----
    // The key messages of the window: a virtual key (down, up) or a character,
    // the repeat count and the flags word, whose bit 13 (TASTFLAG_ALT) says Alt
    // was held. Keys with Alt (and F10) come as the system messages. Key-down
    // composes the key code from the held modifiers (Shift 0x4000, Ctrl 0x2000,
    // Alt 0x1000); Shift, Ctrl and Alt themselves arrive as keys 16, 17, 18.
    void OnChar(unsigned taste, unsigned anzahl, unsigned flags);
    void OnKeyDown(unsigned taste, unsigned anzahl, unsigned flags);
    void OnKeyUp(unsigned taste, unsigned anzahl, unsigned flags);
    void OnSysChar(unsigned taste, unsigned anzahl, unsigned flags);
    void OnSysKeyDown(unsigned taste, unsigned anzahl, unsigned flags);
    void OnSysKeyUp(unsigned taste, unsigned anzahl, unsigned flags);
    // One character (or the delete code 254) where the cursor stands.
    void On_Char(unsigned taste, unsigned flags);
    // One key going down or up (the modifiers as held).
    void On_KeyDown(unsigned taste, unsigned flags);
    void On_KeyUp(unsigned taste, unsigned flags);
    // Cursor to the next (1) or previous (2) mark, data or hex character field;
    // past the last the command field. 0 moved, 1 no field (after a beep).
    int Next_Feld(int richtung);
    // Cursor to data row zeile (line-table index) for a record of mode modus.
    void Set_CursDaten(int zeile, int modus);
    // Cursor to the first record on screen opened for input by a line command.
    void Posit_ModusSatz();
    // Every view of the area puts its cursor into the command field at column 0.
    void Alle_InKdoFeld();
    // Keyboard selection around a cursor step: bereich 1 data, 2 command field.
    void Sele_TastBeginn(int bereich);
    void Sele_TastErweitern(int bereich);
    // As Test_Sele, or the command field has a selection.
    int Test_SeleAlle();
    // A mouse or keyboard gesture ended: a stream that covers whole records
    // becomes a selection of those records. 1 when it did.
    int Ende_Sele();
    // Marks the records from von to bis in this view; mode 1 first clears the
    // marks within 100 records around the range, other modes only add.
    void Sele_SatzBereich(const FarRef& von, const FarRef& bis, int modus);
    // Marks (ein) or unmarks one record of the area as selected in this view, keeping the count.
    void Sele_Satz(SatzKopf* k, bool ein) override;

    // ---- Clipboard: copy (view/kopieren.cpp) ----
    // Fills the internal clipboard list and puts a new data source on the
    // clipboard (and into *quelle when asked): art 0 this view's selection, 1 the
    // lines given (a list's selected items), 2 the text (*zeilen)[0] split at
    // CR LF. 0 when there was nothing to copy.
    int Get_DataSource(CKalDoc* doc, std::shared_ptr<const kalw::ClipQuelle>* quelle, int art,
                       const std::vector<std::u16string>* zeilen = nullptr);
    // Edit > Kopieren (Ctrl+C, Ctrl+Insert): copies the selection; a warning
    // beep when there is nothing to copy.
    void OnKopieren();

    // ---- Clipboard: delete and paste (view/einfuegen.cpp, view/loeschsele.cpp) ----
    // Deletes this view's selection; without undooffen in an undo entry of its
    // own. ziel: the target of the paste that follows, which the deletion keeps
    // valid (off deleted records, to where deleted characters began; it ignores
    // the TABS positions when the deletion did). 0 when there was none.
    int Loesch_Sele(CKalDoc* doc, int undooffen, EinfZiel* ziel = nullptr);
    // Pastes the object's data of format (CLIPF_*) at ziel; without undooffen
    // in an undo entry of its own. 1 on success, 0 for a target of art 0.
    // Faulty data changes nothing (Clip_Holen); a failure part-way takes the
    // paste's changes back where the undo entry records them (message 3190 in
    // the status line).
    int Einf_ClipDaten(const ClipObjekt& daten, short format, const EinfZiel& ziel, int undooffen);
    // The same with the data fetched and checked by Clip_Holen. anfang: the
    // place in the caller's open entry a failure takes the records back to (a
    // deletion of the selection before the paste); null: the paste's start.
    int Einf_ClipBytes(const kalw::GeteilteBytes& inhalt, short format, const EinfZiel& ziel, int undooffen,
                       const UndoMarke* anfang);
    // The Edit commands: Cut (the copy first, then the deletion), Delete, and
    // paste (einfuegen 1) or overwrite (0) from the keyboard's cursor or at the
    // target the context menu prepared (m_kontextziel; with selloesch the
    // selection goes first). A beep when nothing was done.
    void OnEditAusschneiden();
    void OnEditLoeschen();
    void OnEditEinfuegen(int einfuegen);
    void OnKontextEinfuegen(int einfuegen);
    // The pastes themselves: 1 pasted, 0 not (beeped or reported).
    int OnEditInsOvrTast(int einfuegen);
    int OnEditInsOvrMouse(int einfuegen);
    // Ctrl+D: deletes the cursor record (a beep in the command field).
    void OnSatzLoeschen();
    // Ctrl+T: the TABS positions on or off; every area is redrawn.
    void OnTabsSchalter();
    // Pastes at ziel, closes the undo entry the caller opened (undooffen; a
    // failure takes the records back to anfang in it), beeps on failure and
    // redraws the command field or tidies and updates the views.
    int Einf_Ausfuehren(const kalw::GeteilteBytes& inhalt, short format, const EinfZiel& ziel, int undooffen,
                        const UndoMarke* anfang);
    // The target the last context menu prepared for its paste entries (its
    // einfuegen is the entry's); art 0 before the first.
    EinfZiel m_kontextziel;

    // ---- Mouse, focus, drag and drop (view/maus.cpp, view/kontext.cpp, view/fokus.cpp, view/ziehen.cpp)
    // ----
    ViewMaus m_maus; // buttons, the left button's gesture, the autoscroll timer, sizes
    // The mouse messages: tasten the MAUS_* bits held, x and y client pixels.
    void OnLButtonDown(unsigned tasten, int x, int y);
    void OnLButtonUp(unsigned tasten, int x, int y);
    void OnLButtonDblClk(unsigned tasten, int x, int y);
    void OnMouseMove(unsigned tasten, int x, int y);
    // The right button opens the context menu (built by Kontext_Bauen, shown by the
    // window). On a record row, where a right double click acts, the menu waits
    // until the press can no longer become one and opens at the release; the
    // double click opens none.
    void OnRButtonDown(unsigned tasten, int x, int y);
    void OnRButtonUp(unsigned tasten, int x, int y);
    void OnRButtonDblClk(unsigned tasten, int x, int y);
    void OnMButtonDown(unsigned tasten, int x, int y);
    void OnMButtonUp(unsigned tasten, int x, int y);
    // The cursor shape for hit-test code treffer (1 the client area): false when
    // the window's default is to show it.
    bool OnSetCursor(int treffer);
    // A window timer: 1-4 autoscroll down, up, right, left; 6, 7 the command field
    // right, left; 8 the double-click time of a right press is over.
    void OnTimer(int id);
    // Stops the autoscroll timers but the one given.
    void Zieh_TimerStop(int ausser);
    // Sets up the paste target and the context menu for a right click at x, y;
    // false (after a beep) where no menu opens.
    bool Kontext_Bauen(unsigned tasten, int x, int y, KontextMenue& menue);
    // Drops a context menu that waits for the double-click time.
    void Kontext_Verwerfen();
    // Select all (Ctrl+A): every record of the area.
    void OnSelectAll();
    // Überschreibbar: the record of the last right click (kontext) or the selected
    // records become overwritable. Enabled while Ueberschreibbar_Frei says so.
    void OnUeberschreibbar(bool kontext);
    bool Ueberschreibbar_Frei(bool kontext);
    // Runs the focus handler from outside the window's events (the trees).
    void Do_SetFocus();
    // The window's size changed: typ 0 restored, 1 minimised, 2 maximised.
    void View_OnSize(int breite, int hoehe, int typ);
    // Where a client pixel lies: the segment kind (or 'X' none, 'Y' no table),
    // the segment, screen row and cell, and the record of a record row. With
    // runden the cell is the next one past half a cell (moves and drops).
    struct MausOrt {
        int art = 'X';
        const SegmentTab* seg = nullptr;
        int zeile = 0, zelle = 0;
        FarRef satz{};
        // The data column at the cell (record text, ruler) or the command-field column.
        int spalte = 0;
    };
    MausOrt Maus_Ort(int x, int y, int runden);
    // Drag and drop. Start_Drag drags the selection (the view is the source);
    // the others answer a drag over the view with ZIEH_* (the view is the target).
    int Start_Drag();
    int OnDragEnter(const ClipObjekt& daten, unsigned tasten, int x, int y);
    int OnDragOver(const ClipObjekt& daten, unsigned tasten, int x, int y);
    bool OnDrop(const ClipObjekt& daten, int wirkung, int x, int y);
    void OnDragLeave() {}

    // ---- Multi-file areas (view/multidatei.cpp) ----
    // The commands of the context menu's "Multi-Arb" popup (32860..32869, the ids
    // of view/multidatei.h) on the file the right click was on: its begin and end
    // records multianf and multiend, the records from the clicked one to each
    // multianfnr and multiendnr, and its name multiname (view/maus.h).
    void OnMultiArb(int id);
    // Selects the file's records with both open headers (32860).
    void OnMultiSelektieren();
    // Selects the file and copies, cuts or deletes it (32861, 32862, 32863).
    void OnMultiKopieren();
    void OnMultiAusschneiden();
    void OnMultiLoeschen();
    // The file's begin (end) record becomes the top record (32864, 32865).
    void OnMultiAnfang();
    void OnMultiEnde();
    // Saves the file to its own name or under a new one (32866, 32867).
    void OnMultiSpeichern();
    void OnMultiSpeichernUnter();
    // Reads the file again from disk between its open headers (32868). 0 read,
    // else the failure (reported).
    int OnMultiNeuLesen();
    // Copies the file's records, without the headers, into the first free work
    // area, named after the file (32869). The area's number, or -1 (reported).
    int OnMultiFreiKopieren();
    // File > Speichern mehrfach (32797): the REWRITE question, run until its
    // command succeeds or the user cancels.
    void OnRewriteDialog();
    // Extras > Dateienliste für Schreiben mehrfach (32822): the chosen file's
    // begin record becomes the top record.
    void OnRewriteListe();

    // ---- Text elements (view/textbaustein.cpp) ----
    // Command 33015 (Ctrl+E): lists the text elements of the folders
    // "TextElements" beside the standard and the system settings file and inserts
    // the one chosen. The cursor must be in the data area; a character selection
    // may be overwritten, other selections refuse the command.
    void OnTextElement();
    // Inserts the element's two texts at the cursor through the paste engine,
    // from memory (the clipboard is left alone): the text before the cursor, the
    // cursor behind it, then the text after it, the cursor staying in front.
    // With its overwrite flag the selection is deleted first, else every
    // selection of the view is removed. 0 inserted, 1 the engine refused.
    int Einf_TextElement(const TextBaustein& element);

    // ---- Partner searches (view/klammersuche.cpp) ----
    // Each takes a mode: 2 only tests whether the search can run at the
    // keyboard cursor (0 yes, 1 no), 1 runs it and marks the pair found.
    // The bracket under the cursor (or left of it) and its partner; in the
    // command field mode 1 checks the brackets of the whole area.
    int SucheKlammerPartner(int modus);
    // The SDF structure statement under the cursor and its partner.
    int SucheSDFPartner(int modus);
    // The C/C++ directive (#if ... #endif) under the cursor and its partner.
    int SucheStrukturPartner(int modus);
    // Command 33029 (Ctrl+5, context menu "Klammersuche"): the first of the three
    // searches, in that order, that can run.
    void OnKlammersuche();
    // Whether one of the three searches can run (the entry's state).
    bool Klammersuche_Frei();

    // ---- Program keys (view/progtaste.cpp) ----
    // Replays program key progtastnr (the menu command after F8).
    void On_ProgTaste();
    // Replays program key 0 (F7).
    void On_ProgTaste0();
    // Replays a program key's text into this view as typed keys (see
    // view/progtaste.cpp for the notation). 0 done or empty, else the error
    // 1..4 at which the replay stopped (after a beep).
    int ProgTaste_Senden(std::u16string_view text);
    unsigned char m_strg = 0;       // Ctrl is held
    unsigned char m_alt = 0;        // Alt is held
    unsigned char m_altkontext = 0; // the key being handled came with Alt held

    // The segment table and the line table of the last paint.
    std::vector<SegmentTab> m_segtab;
    std::vector<BildSatz> m_zeiltab;

    int m_mauscursor = 1184;    // id of the mouse cursor shown
    int m_tooltipanz = 1;       // id of the next tooltip of the paint

    // Mouse wheel: the part of a notch not yet scrolled (touchpads send small deltas)
    int m_radrest = 0;
    int m_radrestquer = 0;

    // ---- Command memory, program keys (view/kdomemzeigen.cpp) ----
    // Extras > Kommandogedächtnis: the line chosen goes into the command field,
    // or runs at once after a double click (not while a command runs); a line
    // that fails stays in the field.
    void OnCmdMemShow();

    // ---- Search dialogs (view/kdosuchen.cpp) ----
    // Edit > Suchen (32805, Ctrl+F), Ersetzen (32806, Ctrl+R), Suchen und
    // kopieren (32832, Ctrl+K), Suchen und löschen (32831, Ctrl+L): the dialog
    // composes an ON command and comes back while the command fails.
    void OnKdoSuchen();
    void OnKdoErsetzen();
    void OnKdoSuchenKopieren();
    void OnKdoSuchenLoeschen();
    // The toolbar's next and previous hit (32783, 32785): the search keys F3 and F4.
    void OnKdoNaechsterTreffer();
    void OnKdoVorherigerTreffer();
    // The Search dialog's proposal: the selected characters when a character
    // selection lies within one record (display columns: tabs expanded unless
    // the view shows hexadecimal). False without such a selection.
    bool Such_Vorschlag(std::u16string& begriff);

  private:
    // The context menu of a right press at x, y, built and shown at once;
    // gehalten while the right button is still down.
    void Kontext_Zeigen(unsigned tasten, int x, int y, bool gehalten);
    // The held-back menu opens (the double-click time is over, the button up).
    void Kontext_Faellig();
    // Counts the top record's position anew (a multi-file area walks from its start).
    void Top_Zaehlen(bool multi);
    // Keyboard parts of On_Char and On_KeyDown.
    void Enter_Lauf();
    void Tab_Taste();
    void Escape_Taste();
    void Kdo_Eingabe(unsigned taste);
    void Daten_Eingabe(unsigned taste);
    void Hex_Eingabe(unsigned taste, char16_t* puffer, int laenge, int textpos);
    void Mark_Eingabe(unsigned taste);
    void Taste_Pos1(int taste);
    void Taste_Ende();
    void Taste_LinksRechts(int taste);
    void Taste_HochRunter(int taste);
    void Such_Taste(int taste);
    // Word mode: splits satz (text, laenge characters) at textpos, the new record
    // indented by the blanks before display column anzspalte with indent mode;
    // joins it with the next record (vor 0) or appends it to the previous one.
    int Satz_Teilen(const FarRef& satz, const char16_t* text, int laenge, int textpos, int anzspalte);
    int Satz_Verbinden(const FarRef& satz, int vor);
    // The cursor's record with text (it becomes the cursor record) and its
    // display text, when the cursor stands in the data area; else null.
    FarRef Klammer_CursorSatz(std::u16string& text);
    // Removes every selection of the area's views and all markers, then selects
    // the characters from anf to end (end column exclusive) as a one-record
    // selection, or a multi-record one when they differ or mehrsatz asks.
    void Paar_Auswaehlen(const FarRef& anf, int anfspalte, const FarRef& end, int endspalte,
                         bool mehrsatz = false);
    int m_klammerspalte = 0;            // the bracket column the last bracket test found
    Canvas* m_malen = nullptr;          // the canvas while a paint runs, else null
    unsigned char m_erstupdate = 0;     // the first update has run
    unsigned char m_erstgezeichnet = 0; // the first paint of the area has run
    friend class ViewMaler;

  public:
    // ---- The command dialogs of the Functions and Edit menus (view/kdomenue.cpp)
    // The entry id's dialog, or DMA for "Treffer deselektieren".
    void OnKdoMenue(int id);
    void OnKdoCodeums();
    void OnKdoKleinGross();
    void OnKdoSortieren();
    void OnKdoVergleich();
    void OnKdoFormat();
    void OnKdoPrefSuffix();
    void OnKdoNumer();
    void OnKdoSpalten();
    void OnKdoCopyMove();
    void OnKdoLoeschenGleich();
    void OnKdoGeheZu();

    // ---- Printing (view/druck.cpp) ----
    // The framework's preparation: offers the selection when the view has one,
    // makes a LIST job or a direct one go without the dialog, runs vorbereitung
    // (the dialog; false: cancelled) and takes the selection choice from it.
    bool Prepare_Druck(DruckInfo& info, const std::function<bool(DruckInfo&)>& vorbereitung);
    // The job begins: the page table, the fonts measured on the device, the
    // margins and the options in force. 1 when nothing can be printed.
    int OnBeginPrinting(DruckZiel& ziel, DruckInfo& info);
    // Page control: info.weiter while page seite is to be printed.
    void OnPrepareDC(DruckZiel& ziel, DruckInfo& info, int seite);
    // Lays out the pages before seite that are not known yet without output,
    // then draws page seite. 1 when it does not exist or the device failed.
    int OnPrint(DruckZiel& ziel, DruckInfo& info, int seite);
    void OnEndPrinting();
};

// The first view of the area's view list as the edit view; null for a null area
// or an area without views. Engine code takes the command target instead
// (Get_ErstesZiel, interp/arbfenster.h).
CKalView* Get_ErsteView(CKalDoc* doc);

// The edit view a command target is; null for a target without a view.
inline CKalView* Ziel_View(KdoZiel& ziel) {
    return ziel.Ist_View() ? static_cast<CKalView*>(&ziel) : nullptr;
}

// focusview as the edit view it is; null when no view has had the focus.
inline CKalView* Fokus_View() {
    return dynamic_cast<CKalView*>(focusview);
}
