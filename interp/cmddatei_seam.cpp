// Stand-in for the command-file runner of the interpreter until it is built; the
// call is recorded where the shell's stand-ins record theirs.
#include "interp/cmddatei.h"

#include "core/kalglobals.h"
#include "shell/cmdzeile.h"

#include <string>
#include <vector>

extern std::vector<std::u16string> shellseamaufrufe;

short Ausf_CmdDatei(const char16_t* name) {
    shellseamaufrufe.push_back(u"Ausf_CmdDatei " + (name ? std::u16string(name) : startkdo));
    if (!name) startkdomodus = 0;
    return 0;
}
