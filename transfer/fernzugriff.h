// The remote file operation: READ, WRITE, FSTAT, ERASE and the saves reach a
// file on another host through a transfer profile (or, without one, a batch
// file of that name) and a temporary local file.
#pragma once

#include <string>
#include <string_view>

class CKalDoc;
class KdoZiel;

// Runs one remote operation. operation: its first letter selects it (R read, W
// write, T listing, S status, E erase, N rename, M make and D remove a
// directory, F detach); text/laenge: the operand "profile R=name options",
// quoted as a text operand or already evaluated; laenge 0 takes the names the
// area keeps. modus: the write-mode letter (O, N, U) of a write, the read mode
// of a read; prefixgeaendert: the caller applied the name prefix already;
// bereich and key go to the reader or writer. Returns 0, 1 after a reported
// failure, 3061 for an unreadable listing, or the reader's error. A failed
// transfer counts as a reported error (fehlergemeldet), whatever the output
// kind of the transfer messages.
int FernCall(CKalDoc* doc, KdoZiel* view, const char16_t* operation, const char16_t* text, int laenge,
             char16_t modus, int prefixgeaendert, int bereich, int key);
// Set by every listing (operation T): 1 when its lines name the entries by
// their full path (the long and full-name forms of UNIX-like hosts), else 0.
extern unsigned char fernlistpfad;

// Tidies a remote listing just read into area ziel: its records sorted, each
// "*old" version of a library element (a name holding "/*old)") right behind
// its element. Undo and redo are emptied; the area is left modified.
void Fern_AltHinten(CKalDoc* ziel);

// Ends the first token of text at the first blank outside double quotes (in
// place) and returns the text behind it (blanks skipped), or null at the end.
char16_t* Ft_NextToken(char16_t* text);

// A write closes the OPEN-mode handle of the area's local file before the
// transfer and opens it again afterwards; a failed reopening drops the lock
// and reports it. Nothing for other modes.
void Ft_SchliesseSperre(const char16_t* operation, CKalDoc* doc);
void Ft_OeffneSperre(const char16_t* operation, CKalDoc* doc);

// The area's code from its CCS name while the openFT mode is on and the name
// is a known alias; otherwise the default code.
void Ft_SetzeCode(CKalDoc* doc, int standardcode);

// The remote file's time now (zeit) and when the area read it (gelesen), each
// in the 8-byte remote form (big-endian year, month, day, hour, minute,
// second, 0, 0); zeros when the transfer cannot tell, also when the query failed
// (the write that follows reports that itself). Always 0.
int Get_RemoteStatus(CKalDoc* doc, KdoZiel* view, std::u16string_view name, unsigned char zeit[8],
                     unsigned char gelesen[8]);

// The follow-up command of the MY profile an area came from, after it was
// written: its variables replaced, run through the command interpreter.
void Run_ProfileAfterWrite(CKalDoc* doc);
// Runs a follow-up command text for the area through the configured shell and
// waits for it: its special and transfer variables go in as shell data (see
// String_SondErsetzShell). 0 started and ended, 1 not started.
int Run_FolgeKommando(CKalDoc* doc, std::u16string text);

// Overwrites a secret's characters before the string lets go of them.
void Ft_Wische(std::u16string& geheim);
void Ft_Wische(std::string& geheim);
