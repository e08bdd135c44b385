// Stand-in until the CHECK command lands: CHECK mode is never on.
#include "commands/check.h"

void Check_ProtSatz(const char16_t*, int, int32_t, CKalDoc*, const FarRef&) {}
int Check_SatzLimit(int, int32_t) {
    return 0;
}
