// The undo store and its execution: per work area an undo stack and a redo
// stack of entries, one entry per undoable command, each with a chain of
// change items that say record by record how to bring the area back.
//
// Calling order for one command: Open_UndoText (or Open_UndoKdo for a further
// area the command changes) -> the writers Undo_EintrModif / Undo_EintrEinf /
// Undo_EintrLoesch, called by the editing code for every record it changes ->
// Close_Undo. Exec_Undo and Exec_Redo apply the newest entry (or the a-th
// newest) and build the mirror entry on the other stack.
//
// Items are 68-byte images (UNDOPOSTEN_LEN) taken from the area's arena, or,
// for areas whose data live in the page file, from the page file through its
// undo-item cache; both kinds are recycled through first-in-first-out free lists.
#pragma once

#include "core/satz.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CKalDoc;
namespace kalw {
class CViewBase;
} // namespace kalw

// ---------------------------------------------------------------------------
// Fixed image of one change item: the same 68 bytes in memory and in the page file.

// Change kinds. The undo stack holds M, I, D; the redo stack their mirrors N, J, E.
constexpr uint8_t UNDO_MODIF = 'M';  // record text modified
constexpr uint8_t UNDO_EINF = 'I';   // record inserted
constexpr uint8_t UNDO_LOESCH = 'D'; // record deleted
constexpr uint8_t REDO_MODIF = 'N';
constexpr uint8_t REDO_EINF = 'J';
constexpr uint8_t REDO_LOESCH = 'E';

// States of a record header's free flag (two bits of its byte 1) as undo sees them.
constexpr uint8_t SATZ_INARB = 0;    // in use
constexpr uint8_t SATZ_FREI = 1;     // on a free list
constexpr uint8_t SATZ_BEHALTEN = 2; // deleted, kept by an undo or redo item
static_assert(SATZ_BEHALTEN < 4, "SatzKopf::frei holds two bits");

struct UndoPosten {
    uint8_t kennung; // 'U'
    uint8_t frei;    // 1 on the free list
    uint8_t res1[2];
    FarRef vorher;    // previous item of the entry; on the free list the previous free item
    FarRef naechster; // next item of the entry; on the free list the next free item
    uint8_t status;   // 0 = to be applied; anything else is counted as not applicable
    uint8_t art;      // UNDO_* / REDO_*
    uint8_t satzende; // record-end type of the old text (M, N, D, J)
    uint8_t res2;
    int16_t laenge; // length of the old text in characters
    uint8_t res3[2];
    int32_t zeilnum; // line number of the record when the item was written (kept numbers on re-insertion)
    FarRef satz;     // the record
    FarRef satzvor;  // its previous record when the item was written
    FarRef satznach; // its next record then
    FarRef alttext;  // old text (M, N), text of the removed record (D, J); null for I and E
    int32_t arbnr;   // number of the work area of the record (a number, not an address)
};
static_assert(sizeof(UndoPosten) == UNDOPOSTEN_LEN);
static_assert(offsetof(UndoPosten, vorher) == 4 && offsetof(UndoPosten, naechster) == 12);
static_assert(offsetof(UndoPosten, status) == 20 && offsetof(UndoPosten, laenge) == 24);
static_assert(offsetof(UndoPosten, zeilnum) == 28 && offsetof(UndoPosten, satz) == 32);
static_assert(offsetof(UndoPosten, satzvor) == 40 && offsetof(UndoPosten, satznach) == 48);
static_assert(offsetof(UndoPosten, alttext) == 56 && offsetof(UndoPosten, arbnr) == 64);

// ---------------------------------------------------------------------------
// One undoable command on a stack (memory only)

struct UndoTextFrei {
    void operator()(char16_t* p) const;
};
using UndoText = std::unique_ptr<char16_t[], UndoTextFrei>;

struct UndoEintrag {
    UndoText text;          // copy of the command line, NUL-terminated; null = slot free
    FarRef erst{}, letzt{}; // first and last item; kind 0 = no item
    uint8_t status = 0;     // 255 when opened for a command
};

// Items created, in use and free of one kind (memory or page file) of an area.
struct UndoBuchung {
    int32_t erzeugt = 0, belegt = 0, frei = 0;
};

// ---------------------------------------------------------------------------
// Globals

// The capacity in force (the active NumberOfUndos): set from numberofundos at
// start-up, 0 after UNDO OFF, numberofundos again after UNDO ON.
extern short undoanz_aktiv;
// Nonzero around whole operations whose changes are not undoable (reading a file,
// REWRITE, COMPARE ...): the writers then record nothing.
extern unsigned char undoaus;
// The text of the last command opened with Open_UndoText; Open_UndoKdo reuses it.
extern std::u16string letztkdo;

// ---------------------------------------------------------------------------
// The store

// Opens an entry for a command in doc: 0 done or nothing to do (recording off,
// procedure or batch running, an entry already open), 1 no memory for the text
// (the command then runs without an entry). laenge 0 takes the text's own length.
// A full stack first drops its oldest entry with its data.
int Open_Undo(int laenge, const char16_t* text, CKalDoc* doc, int textbehalten);
// Open_Undo with textbehalten 0: the text also becomes letztkdo.
int Open_UndoText(int laenge, const char16_t* text, CKalDoc* doc);
// Opens an entry with letztkdo in a further area the running command changes.
int Open_UndoKdo(CKalDoc* doc);
// Closes the open entry: counted when it received an item, else dropped.
void Close_Undo(CKalDoc* doc, int flag);

// A place in the entry open for a command in doc, so that an operation failing
// part-way can take back what it changed after it.
struct UndoMarke {
    bool gilt = false; // the open entry records the changes of doc
    FarRef letzt{};    // its last item when the mark was set; null: none yet
};
// The mark at the end of doc's open entry; not valid while nothing records
// (no entry open, recording off, a procedure or batch run).
UndoMarke Undo_Marke(CKalDoc* doc);
// Takes back the changes booked in doc's open entry after the mark, newest
// first, and removes their items, so the records are as they were at the
// mark. 0 done; 1 when the mark or the entry is not valid, or some change
// could not be taken back (reported with 3153). A change that was made but
// could not be booked (no item to be had) stays.
int Undo_ZurueckZu(CKalDoc* doc, const UndoMarke& marke);

// The writers; each returns 0 when recorded, 1 when not. All take over the old
// text: recorded, it belongs to the item; not recorded, it has been freed.
// When a record's text is replaced (the record-text writer, core/textschreiber.h):
// the old text, length and record end are given; the header's links and line
// number are read, its text fields may already be the new ones.
int Undo_EintrModif(const FarRef& alttext, int16_t altlaenge, int32_t wert, const FarRef& satz, CKalDoc* doc,
                    uint8_t altsatzende);
// After a record was inserted.
int Undo_EintrEinf(int16_t laenge, int32_t wert, const FarRef& satz, CKalDoc* doc);
// Before a deleted record is unlinked. On 0 the caller only unlinks it (its
// header stays with state SATZ_BEHALTEN); on 1 it frees the record as usual.
int Undo_EintrLoesch(const FarRef& alttext, int16_t laenge, int32_t wert, const FarRef& satz, CKalDoc* doc,
                     uint8_t satzende);

// Empty a stack: mode 1 frees items with their data, 0 items only, 2 entry texts
// only (for when the area's record store is deleted next: the items vanish with
// it). An entry open for a command stays open. Nothing while an entry of doc is
// being applied.
void Clear_Undo(CKalDoc* doc, int modus);
void Clear_Redo(CKalDoc* doc, int modus);
// Frees one entry: mode 2 its text, 1 also its items and their data, 0 its
// items but not their data. The slot becomes free.
void Free_UndoEintrag(UndoEintrag* eintrag, int modus, CKalDoc* doc);

// Entries that undo and redo build on the other stack: 0, or 1 when none could be opened.
int Open_UndoFuerRedo(const char16_t* text, CKalDoc* doc);
int Open_RedoFuerUndo(const char16_t* text, CKalDoc* doc);
void Close_UndoFuerRedo(CKalDoc* doc);
void Close_RedoFuerUndo(CKalDoc* doc);

// Item allocation: a cleared item of doc's kind (page file for data location D),
// its pointer in *posten (valid until the next undo-cache resolution); null on failure.
FarRef Undo_AllocPosten(CKalDoc* doc, UndoPosten** posten);
// Puts an item on its free list (3031 when it is free already).
void Free_Posten(const FarRef& ref, CKalDoc* doc);

// ---------------------------------------------------------------------------
// Execution

// Applies the a-th newest undo entry (0 = the last command) and builds its redo
// entry: 0 all items applied, 1 some could not be (reported with 3153) or no
// such entry.
// A view of doc (may be null) is asked to put its cursor on the first record
// the entry changes (HINT_UNDOPOS).
int Exec_Undo(CKalDoc* doc, kalw::CViewBase* view, int a);
// The same on the redo stack (3239).
int Exec_Redo(CKalDoc* doc, kalw::CViewBase* view, int a);
// After UNDO or REDO from a command or menu: the view tidies its records, after an
// undo the line numbers are made ascending, and every view is updated next.
void Refresh_NachUndo(CKalDoc* doc, kalw::CViewBase* view, int redo);
// The list dialog of the undo (redo) stack, then what the user chose.
void List_UndoRedo(CKalDoc* doc, kalw::CViewBase* view, int redo);
// Applies a choice of the list (list index 0 = the newest entry): with bis >= 0
// every entry up to and including that index; else the indices of auswahl
// (ascending), newest first.
void Ausf_UndoListe(CKalDoc* doc, kalw::CViewBase* view, int redo, const std::vector<int>& auswahl, int bis);
