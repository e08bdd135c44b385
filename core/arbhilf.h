// Helpers around work areas: the slots of the document table and the keyboard
// focus in plug-in mode.
#pragma once

#include <cstddef>

class CKalDoc;
class CKalView;
namespace kalw {
class CDocBase;
class CViewBase;
} // namespace kalw

// The slot of doc among slots 0..31 of doktab; for null or a doc not found the first empty
// slot; -1 when all 32 are taken by other areas.
int Get_ArbNr(CKalDoc* doc);
// Clears slot n of doktab for 0 <= n <= 70; returns n.
int Free_ArbNr(int n);

// Only in plug-in mode (embeddingmodus), else 0: an edit view gets the focus (1); a CKalDoc's
// first view gets it (2); any other view or document: 15. Null: the remembered focusview
// gets it (12); none remembered: 13.
int Set_FocusView(kalw::CViewBase* target);
int Set_FocusView(kalw::CDocBase* target);
int Set_FocusView(std::nullptr_t);

// The first view of the area's view list as the edit view (view/kalview.cpp);
// null for a null area or an area without views. Engine code takes the command
// target instead (Get_ErstesZiel, interp/arbfenster.h).
CKalView* Get_ErsteView(CKalDoc* doc);
class KdoZiel;
// Kdo_Aufruf (interp/kdohandler.h) for callers that still hold the view as the
// edit view (view/kalview.cpp).
int Kdo_AufrufView(int (*f)(KdoZiel&, const char16_t*, char16_t*, int), CKalDoc* doc, CKalView* view,
                   const char16_t* kdowort, char16_t* text, int laenge);
