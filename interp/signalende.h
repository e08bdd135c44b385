// The end of the program asked for by SIGTERM, SIGHUP or SIGINT (the terminal
// that started it closed, the session ends, Ctrl+C): the modified work areas get
// their autosave copies first, so the next start offers them, and the program then
// ends by that signal. The handler only records the signal (platform/signalende.h);
// this runs on the main loop, from the pipe's notifier and the idle work, and from
// the message pump of a run without a display.
#pragma once

// Does nothing while no signal came. In a run with windows, while work runs that
// a copy must not cut into (a command, a procedure, a read or a write, an autosave
// copy, any nested message pump) it stops what the cancel entry would stop (a
// procedure, WAIT) and returns: the idle work calls it again once the work ended.
// Otherwise it writes the copies of the modified areas (messages go to standard
// error: nobody may be left to answer a box), deletes the instance's temporary
// files and ends the process by the signal; it does not return then.
void Signal_Pruefen();
