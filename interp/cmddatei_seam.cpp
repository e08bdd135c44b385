// Stand-ins for the command files of the interpreter until they are built: each
// call is recorded in shellseamaufrufe, where tests read it; no start-up or
// shutdown file is found.
#include "interp/cmddatei.h"

#include "core/kalglobals.h"
#include "platform/ustring.h"
#include "shell/cmdzeile.h"

#include <string>
#include <vector>

std::vector<std::u16string> shellseamaufrufe;

short Ausf_CmdDatei(const char16_t* name) {
    shellseamaufrufe.push_back(u"Ausf_CmdDatei " + (name ? std::u16string(name) : startkdo));
    if (!name) startkdomodus = 0;
    return 0;
}

short Ausf_InitShutDateien(int modus) {
    shellseamaufrufe.push_back(u"Ausf_InitShutDateien " + kalw::AsciiToU16(std::to_string(modus)));
    return 0;
}
