// Stand-in storage of globals whose owners are not built yet: INPUT paths, the
// data-area stack, the loop and true/false state, the start-up values the record store does not define yet,
// the values the toolbar and tree record.
#include "core/kalglobals.h"

std::u16string inputpfadtab[16];
CKalDoc* dataarbtab[100] = {};
std::u16string programmdatei;
std::u16string benutzername;
int aktzeile = 0;
int aktspalte = 0;
std::u16string treeftininum;
std::u16string treeftinifile;
std::u16string treeftprofile;
std::u16string treeftname;
char16_t loopzeichen = u' ';
int loopwert = 0;
unsigned char truefalsewert = 0;
