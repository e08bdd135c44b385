// Child processes of the commands. The platform layer starts them from an
// argument vector, so a file name or text from a procedure never reaches a shell
// unless the caller asked for one; waiting pumps the window system's messages
// between polls, and commands started meanwhile run nested inside the wait.
#include "interp/prozstart.h"

#include "core/kalglobals.h"
#include "core/protokoll.h"
#include "interp/msgpump.h"
#include "platform/prozess.h"

namespace {
constexpr int TRACE_PROZESS = 2; // trace category of started processes
}

short Shell_Start(const std::vector<std::u16string>& argumente, bool ohneWarten, char16_t, int* fehler) {
    std::u16string zeile;
    for (const std::u16string& a : argumente)
        zeile += (zeile.empty() ? u"" : u" ") + a;
    Trace_Schreib(u"Shell:", zeile, TRACE_PROZESS);
    kalw::ProzessStart start;
    start.argumente = argumente;
    start.ohneWarten = ohneWarten;
    kalw::Prozess prozess;
    const int rc = prozess.Start(start);
    if (fehler) *fehler = rc;
    if (rc != 0) return 1;
    if (!ohneWarten) {
        int exitcode = 0;
        prozess.Wait(
            [] {
                Msg_Pump(0);
                return prozabbruch == 0; // the cancel entry ends the child
            },
            exitcode);
    }
    return 0;
}
