// What an openFT host says when it refuses or breaks off a request, turned
// into messages for the user: reason bytes, submission failures, 16-bit
// diagnostic codes with their parameter references, and the free text of the
// DDD group. Nothing is shown while the job is a status query (art 5), which
// reports its result itself; the results stay the same.
#pragma once

#include <cstdint>

struct FtNeuElementBereich;

// The text of a reason byte (S_REJECT, S_DISCONNECT) at level stufe.
void FtNeu_GrundText(int grund, int stufe);
// The submission failure text of the code's low 12 bits [1].
void FtNeu_SubmFehler(uint16_t code);
// Reports a diagnostic code: 1 a failure, 0 none (group 14).
int FtNeu_Diagnose(uint16_t code);
// One message about parameter number n of parameter group p [1].
void FtNeu_ParamFehler(int p, int n);
// A text with line feeds as one message a line.
void FtNeu_MeldZeilen(const char* text, int stufe);
// The DDD group of an area: the code (unless ueberspringen) and the further
// details. 1 when details were shown, else the result of FtNeu_Diagnose (0
// when the code was skipped).
int FtNeu_DruckDDD(const FtNeuElementBereich* bereich, bool ueberspringen);
// Evaluates a received S_ABORT_DEMAND; laenge is the length of its packet (the
// PDU and the 7 bytes in front of it). 0.
int FtNeu_AuswertSAD(const unsigned char* pdu, int laenge);
