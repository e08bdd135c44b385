// Command files: files of command lines run line by line in the current work area.
#pragma once

// Runs the command file name (null: the start-command file of -c, startkdo) line
// by line through the execution entry in the current work area (work area 0 when
// there is none). Returns 0, or 1 when the file could not be opened (message 3050
// shown, dmsflag set). After the -c file startkdomodus is 0 again.
short Ausf_CmdDatei(const char16_t* name);

// The start-up and shutdown command files. Mode 0 runs the start-up files, mode 1
// the shutdown files (KALSHUTCMD, one command a line, then KALSHUT, a procedure
// file); mode 2 only counts the shutdown files present.
short Ausf_InitShutDateien(int modus);
