// The signals that ask the program to end (SIGTERM, SIGHUP, SIGINT): the handler
// only records the signal and writes a byte into a pipe, the main loop (through the
// pipe's read end) or the message pump (through Signal_Empfangen) does the work.
// The first such signal is caught once; a second one ends the program at once, as
// if nothing were caught.
#pragma once

namespace kalw {

// Installs the handler for the three signals, leaving a signal alone that was
// ignored when the program started (nohup, a background job). Returns the pipe's
// read end, which becomes readable when a signal came; -1 when no pipe could be
// made (the signals then keep their default).
int Signal_Einrichten();
// The signal that came (0 while none did).
int Signal_Empfangen();
// Reads the pipe empty.
void Signal_Leeren();
// Ends the process by the signal sig with its default action, so the parent sees
// the conventional status (a shell reports 128 + sig); never returns.
[[noreturn]] void Signal_Beenden(int sig);

} // namespace kalw
