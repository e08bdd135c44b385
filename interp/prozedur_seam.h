// State of the procedure runtime and the command execution that the application
// shell reads and sets, declared in the least form until their owners build them
// (storage in prozedur_seam.cpp).
#pragma once

// Set by DIALOG when it suspends the procedure of a command file; cleared by RETURN.
extern unsigned char dialogmodus;
// Set by the command-file runner when it calls DO again to continue a suspended procedure.
extern unsigned char dialogfortsetz;
// 1 while a command is being executed (2 while UPDATE saves every area).
extern unsigned char kdoaktiv;

// Clears the procedure and data marks of all work areas after a procedure run and
// refreshes their views.
void Reset_ProzDatenArb();
