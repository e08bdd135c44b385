// Stand-in storage of globals whose owners are not built yet: the true/false
// state, the start-up values the record store does not define yet, the values
// the toolbar and tree record.
#include "core/kalglobals.h"

int aktzeile = 0;
int aktspalte = 0;
std::u16string treeftininum;
std::u16string treeftinifile;
std::u16string treeftprofile;
std::u16string treeftname;
unsigned char truefalsewert = 0;
