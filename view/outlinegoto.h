// From an item of a work area's outline to its records: the tree window shows
// an entry's record in the area's first view, selects it or puts the cursor on
// it, and marks the SDF structure an entry stands for.
#pragma once

class CDriveData;
class CKalDoc;
class CKalView;

// Modes of OutlineGoto.
constexpr int OUTLINEGOTO_ZEIGEN = 0;  // only bring the record into the view
constexpr int OUTLINEGOTO_WAEHLEN = 1; // and select it
constexpr int OUTLINEGOTO_CURSOR = 2;  // and put the cursor on it

// The open work area an outline head or entry belongs to; null for any other
// node or an area that is gone.
CKalDoc* Outline_Dok(const CDriveData* knoten);
// The first edit view of the area; null when it has none.
CKalView* Outline_View(CKalDoc* doc);

// Shows the entry's record in the first view of its area: the view's top moves
// back from the record by up to half the rows it shows, so the record comes to
// the middle; then mode 1 selects the record, mode 2 opens it for input and
// puts the cursor on its first column. A group (line 0) or the head only
// repaints the view and brings its frame up. 0, or 1 when the record is not
// there (a record with a higher line number comes first: warning beep).
int OutlineGoto(CDriveData* eintrag, int modus);

// After the double click on an entry (OutlineGoto has run): the keyboard goes
// to the view of the area that last had it (else its first view); with
// waehlen the first view drops its selection, else its cursor goes to the
// start of its command field.
void Outline_NachDoppelklick(CDriveData* eintrag, bool waehlen);

// "Markieren" on an SDF structure entry: runs the SDF partner query from the
// entry's record and column, selects from the opening to the closing statement,
// shows the entry and marks both statements' words as hits. False (nothing
// changed) when the area, its view or the record is missing or the structure
// is not complete.
bool Outline_SDFMarkieren(CDriveData* eintrag);
