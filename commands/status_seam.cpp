// Stand-in for STATUS until the command is built: only the closing line.
#include "commands/status.h"
#include "core/protokoll.h"

int Kdo_Status(CKalDoc*, CKalView*, const char16_t*, char16_t*, int) {
    return Prot_PrefixText(u"", 0, u"End of status-listing", 0, 1);
}
