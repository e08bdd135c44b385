// Services of other modules that undo and redo call, in the least form they
// need until their owners' code is in the tree (undo_seam.cpp).
#pragma once

#include <vector>

struct UndoEintrag;

#include "core/optionen.h" // numberofundos, findposition

// The list dialog of an undo or redo stack: lists the texts of the first anz
// entries of tab, newest first. Returns 0 cancelled, 1 OK with the chosen list
// indices (ascending) in *auswahl, 2 "up to" with the one chosen index in *bis.
int Dlg_Undomem(const std::vector<UndoEintrag>& tab, int anz, int redo, std::vector<int>* auswahl, int* bis);
