// Work-area and window helpers of the interpreter: making work areas available,
// bringing their windows to the top or hiding them, and the view a work area's
// commands run in.
#pragma once

class CKalDoc;
class CKalView;

// The first view of the area's view list; null when it has none.
CKalView* Get_ErsteView(CKalDoc* doc);

// Makes area n available: 0 it existed (its m_schliessen is cleared), 1 it was
// created through File New with n preselected. A refused creation leaves
// doktab[n] null (the document has reported why).
int Create_Arb(int n);

// -1 for numbers above 32; 0 an existing area was brought to the top; 1 it was created.
int Aktiv_Arb(int n);

// Hides (verstecken 1) or minimises (0) the frame of an area; 0, or 1 for a null area.
int Hide_ArbFenster(CKalDoc* doc, int verstecken);
