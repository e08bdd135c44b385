// HALT ends the program. While a procedure, a command file or the start
// command runs it only asks for the end: every procedure level stops after its
// current line, and the program ends once the run is over (endeanford for DO,
// haltoffen for the command-line runner). Its operands are not read.
#include "core/kalglobals.h"
#include "interp/kdohandler.h"
#include "shell/kalapp.h"

int Kdo_Halt(CKalDoc*, CKalView*, const char16_t*, char16_t*, int) {
    if (prozstufe || batchmodus || startkdomodus) {
        if (prozstufe) prozabbruch = 1;
        endeanford = 1;
        haltoffen = 1;
        return 0;
    }
    Post_ProgEnde();
    return 0;
}
