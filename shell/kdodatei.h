// The command-file runner: a file of command lines run as a procedure in work area
// 34 on a data work area: the -i file of the command line (also of a handed-over
// one) and the procedure files of the start-up and the shutdown.
#pragma once

#include "interp/kdohandler.h"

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
