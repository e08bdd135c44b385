// Stand-in for the undo store's switch until the undo store is in the tree.
#include "fileio/reformat_seam.h"

unsigned char undoaus = 0;
