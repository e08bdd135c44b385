// Stand-in until the command table is in place: there are no rows to change yet.
#include "interp/kdotab.h"

void KdoTab_SetzeSonderzeichen(char16_t, char16_t, char16_t, char16_t) {}
