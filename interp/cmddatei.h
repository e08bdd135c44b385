// Command files: text files of command lines, run line by line in the current
// work area. The start-command file of -c and the start-up and shut-down files
// KALINITCMD and KALSHUTCMD are such files; KALINIT and KALSHUT are procedure
// files, run by the application's procedure-file runner (interp/kdodatei.h).
#pragma once

// Longest line of a command file in bytes; a longer one continues as the next line.
constexpr int CMDDATEI_ZEILEMAX = 1024;

// Runs the command file name (null: the start-command file of -c, startkdo) line
// by line through the execution entry in the current work area (work area 0 when
// there is none). The name is looked for along the search path (SuchDateiPfad).
// Lines are bytes widened to UTF-16, cut at a doubled comment character outside
// quotes. A failing line does not end the file; dateiabbruch does, and it is
// cleared before and after the file. After the -c file the area that had the
// focus is activated again and startkdomodus is 0, also when it was missing.
// Returns 0, or 1 when the file could not be found or opened (message 3050 with
// the name as given, dmsflag set).
short Ausf_CmdDatei(const char16_t* name);

// Start-up and shut-down files. Mode 0: KALINITCMD in the installation directory
// (loadpath), then in the user base directory (benutzerverz), each as a command
// file; then KALINIT in the same order as procedure files. Mode 1: KALSHUT in the
// user base directory, then in the installation directory (procedure files); then
// KALSHUTCMD in the same order (command files). Mode 2 only counts the four
// shut-down files that exist. Only existing plain files run; batchmodus is kept.
// Modes 0 and 1 return the results of the runs combined with a bitwise or.
short Ausf_InitShutDateien(int modus);

class CKalDoc;
// Runs one command line of a command file in the work area: through its first
// view's execution entry in mode 1. Returns the entry's result (0 or 1).
short Ausf_CmdDateiZeile(CKalDoc* doc, const char16_t* zeile);
