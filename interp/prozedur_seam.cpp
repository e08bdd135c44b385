// Stand-in storage of the procedure location until the procedure runtime is built.
#include "core/kalglobals.h"

int prozzeilnum = 0;
const char16_t* prozzeile = nullptr;
CKalDoc* prozarbtab[100] = {};
