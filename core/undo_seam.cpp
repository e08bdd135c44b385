// Least forms of the services undo and redo call (declared in core/undo_seam.h):
// the dialog part doing nothing. The owners' code replaces them.
#include "core/undo_seam.h"

int Dlg_Undomem(const std::vector<UndoEintrag>&, int, int, std::vector<int>*, int*) {
    return 0;
}
