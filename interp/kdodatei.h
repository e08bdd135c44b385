// The command-file runner: a file of command lines run as a procedure in work area
// 34 on a data work area: the -i file of the command line (also of a handed-over
// one) and the procedure files of the start-up and the shutdown.
#pragma once

#include "interp/kdohandler.h"

#include <string>

// The files of the command line that the runner and the start-up run (the
// scanner of the command line sets them).
extern std::u16string startkdo;     // -c: the start-command file (one command a line, work area 0)
extern std::u16string batchdatei;   // -i: the command file
extern std::u16string inputparams;  // -i: parameter list "(" ... ")", empty when none
extern unsigned char ohneuebergabe; // 1 until -m allows the hand-over to a running instance
extern short erstdoknum;            // work area of the first file opened from the command line, -1 none

// The work area the runner loads a command file into.
constexpr int ARB_KDODATEI = 34;

// Mode 0 loads and runs the file pfad, or the -i file (batchdatei) with the
// parameter list inputparams when pfad is null; mode 1 resumes the procedure of
// the -i file after a DIALOG suspended it. Returns 0, or 1 when the file could not
// be run (not found, not readable, a line too long, no free work area; reported
// through the message service).
int Run_KdoDatei(int modus, const char16_t* pfad);
// The body of Run_KdoDatei.
int Run_KdoDateiProz(int modus, const char16_t* pfad);

// The DO handler the runner calls: Kdo_Do. Tests put a recorder in its place.
extern KdoFunktion kdodateido;
