// Work areas and their windows as the interpreter makes them available: the
// first view of an area, creating and activating areas by number, and showing,
// hiding or minimising their frames (through UiHost).
#pragma once

class CKalDoc;
class CKalView;
class KdoZiel;
namespace kalw {
class CViewBase;
}

// The first view of the area's view list; null for a null area or an area without views.
CKalView* Get_ErsteView(CKalDoc* doc);
// The same as the command target it is, for code below the views.
KdoZiel* Get_ErstesZiel(CKalDoc* doc);

// Makes area n (0..70) available: an existing area gets its close flag cleared (0);
// otherwise a new document takes the number through File New (1). After creating
// the preparation area (33) or the first INPUT area (34) the area active last comes
// back to the top, maximised (and the messages drained once) when uwintyp is set.
// -1 when the number is out of range or the document could not be created (the
// document has reported why).
int Create_Arb(int n);

// Activates area n (0..32): an existing one is brought to the top (0), a missing one
// created (1). -1 for other numbers or when creating failed.
int Aktiv_Arb(int n);

// Brings the frame of the area's first view to the top, restoring it when
// minimised. Without windows (a host that is not interactive) the area becomes
// the current one there and then (aktdoc, lastfocusdoc, lastaktdoknum), as the
// focus would make it. 0, or 1 for a null area.
int Zeige_ArbFenster(CKalDoc* doc);

// Brings the frame that holds the window to the top.
void BringFrameToTop(kalw::CViewBase* fenster);

// Hides (verstecken 1) or minimises (0) the frame of the area's first view
// (procedure and input areas). 0, or 1 for a null area.
int Hide_ArbFenster(CKalDoc* doc, int verstecken);

// Number of unused slots among the user areas 0 to 31.
int Anz_FreieArb();
