// Starting a child process for the commands, and waiting for it while the window
// stays alive.
#pragma once

#include <string>
#include <vector>

// Starts the program argumente[0] (a path, or a name looked up in PATH) with the
// other elements as its arguments, unchanged: no shell sees them. A caller whose
// job is to run a command text builds the vector with kalw::Proz_ShellArgumente.
// The child inherits no descriptor but the standard streams. The window mode
// letter ('I' minimised, 'A' maximised, others normal) names how the child's
// window is shown; programs on this system place their own windows, so it is
// kept for the callers only. Without ohneWarten the messages of the window are
// pumped every 50 ms until the child has ended; its exit code is not looked at.
// Returns 0 started (and ended, when waiting), 1 not started: fehler (may be
// null) then receives the errno value (ENOENT program not found, EACCES ...).
short Shell_Start(const std::vector<std::u16string>& argumente, bool ohneWarten, char16_t fenstermodus,
                  int* fehler);
