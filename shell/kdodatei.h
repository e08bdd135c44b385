// The command-file runner: a file of command lines run as a procedure in work area 34.
#pragma once

// Mode 0 loads and runs the file pfad, or the -i file (batchdatei) with the
// parameter list inputparams when pfad is null; mode 1 resumes the loaded
// procedure. Always returns 0; failures are reported through the message service.
int Run_KdoDatei(int modus, const char16_t* pfad);
