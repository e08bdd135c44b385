// Stand-in until the command-memory dialog is built: it ends as Cancel.
#include "dialogs/cmdmem.h"

int CCmdMem::DoModal() {
    return 2;
}
