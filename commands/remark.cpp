// CONTINUE, NOTE and REMARK: comment commands that do nothing to the work area.
// Operands: any text, which is not read. NOTE and REMARK also pass over the
// rest of their command line (a comment runs to the line's end); CONTINUE does
// not, so a command may follow it behind the separator.
#include "interp/kdoausf.h"
#include "interp/kdohandler.h"

int Kdo_Remark(KdoZiel&, const char16_t* kdowort, char16_t*, int) {
    if (kdowort && (kdowort[0] == u'R' || kdowort[0] == u'N')) kdorestaus = 1;
    return 0;
}
