// The outline of a work area in the tree window, which the executor refreshes
// after renumbering, until the language support is built (outline_seam.cpp).
#pragma once

class CKalDoc;

// Builds or rebuilds the area's outline node; 333 when the build was aborted.
int Outline_Aufbau(CKalDoc* doc, int modus);
