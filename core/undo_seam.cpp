// Least forms of the services undo and redo call (declared in core/undo_seam.h
// and view/kalview.h): the settings at their defaults, the view and dialog
// parts doing nothing. The owners' code replaces them.
#include "core/undo_seam.h"

#include "view/kalview.h"


int CKalView::Check_WinSaetze(int) {
    return 0;
}

int Dlg_Undomem(const std::vector<UndoEintrag>&, int, int, std::vector<int>*, int*) {
    return 0;
}
