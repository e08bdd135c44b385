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

// ---- The openFT run behind FernCall ----
// The openFT client stands above this folder: it installs its run here, and an
// openFT profile reaches it through this one hook.

// What FernCall hands the openFT run for one operation, and what comes back.
// The run writes the received attributes (transfer mode, record format and
// length, block size, CCS, dates) into the area itself.
struct FtNeuLaufDaten {
    CKalDoc* doc = nullptr;
    KdoZiel* view = nullptr;
    char16_t laufbst = u'F';     // F, X read, T write, D listing, S status
    std::u16string profil;       // may begin with the settings level digit 1 to 3
    std::u16string lokal;        // the local file
    std::u16string lokalgemerkt; // the local file named with L=, else empty
    std::u16string fern, param;
    // Logon values of the operand (empty: the profile's; '?' asks). Wiped when
    // the block goes.
    std::u16string lp, fp, lu, la, lh, ta;
    int ccsindex = -1;        // the area's CCS index, -1 none
    bool unixpartner = false; // an openFT_UNIX profile
    char16_t uebmodus = u' '; // T, B or blank (the profile's)
    unsigned char isamkz = 0;
    char16_t satzformat = u' '; // F, V, U or blank
    int lrecl = 0, blksize = 0, laenge3 = 0, keylen = 0, keypos = 0;
    char16_t schreibmodus = u'O'; // U extend, O overwrite, N new
    char16_t listform = u'F';     // F, L, M or S
    int maxlrecl = 0;             // the maximum record length setting
    bool leerersatz = false;
    char16_t leerzeichen = u' '; // replacement of empty records, international code
    std::u16string modustext;
    std::u16string operand; // as the command gave it (it may hold passwords: wiped too)
    // Out: the local success follow-up, as a command line of the editor or as
    // a process to start without waiting.
    std::u16string erfolgkdo, erfolgprozess;

    FtNeuLaufDaten() = default;
    FtNeuLaufDaten(const FtNeuLaufDaten&) = delete;
    FtNeuLaufDaten& operator=(const FtNeuLaufDaten&) = delete;
    ~FtNeuLaufDaten();
};

// The run: 0 success, 3 logon dialog cancelled, 6 wrong direction, 7 wrong
// execute password, 8 key or name error, 3344 the host refused the file
// password, any other value the client's failure.
using FtNeuLaufFn = int (*)(FtNeuLaufDaten& daten);
// Installs the run; returns the one before (null at first).
FtNeuLaufFn Set_FtNeuLauf(FtNeuLaufFn fn);
