// CKalApp, the application object: start-up and shutdown, the command line and
// the work-area opening of the application. Qt-free; the Qt side of the
// application lives in shell/qt.
//
// The command line is evaluated in seven phases (0..6), each at its own point of
// the start-up, because an option only takes effect once the state it changes
// exists: 6 the private settings file (-p), 5 the language (-L), 2 the instance
// name (-m), 4 the limits (-r, -s, -d), 1 -e, 3 the command files (-c, -i) and
// last 0, the files, once work areas can be opened.
#pragma once

#include "interp/kdodatei.h"

#include <cstdint>
#include <string>
#include <string_view>

class CKalDoc;

class CKalApp {
  public:
    virtual ~CKalApp() = default;

    // The command line as the program received it, without the program's name
    // (Bilde_CmdZeile); set before InitInstance.
    std::u16string m_cmdzeile;
    // Set by the program (not by tests that start the application in their own
    // process): the start-up catches SIGTERM, SIGHUP and SIGINT once it has decided
    // to run itself, so they write autosave copies before the end (interp/signalende.h).
    bool m_signalefangen = false;

    // The start-up: settings, command line, instance count and hand-over, the main
    // window (hauptfenster, made by the caller, created here), the global buffers,
    // the files of the command line and, last, the start-up command files and the
    // -c and -i files. True: run the message loop (initfertig is set). False: the
    // process ends at once, after a failure (reported) or after the command line
    // went to a running instance; initfertig stays 0.
    bool InitInstance();
    // The end: trace block, settings saved as configured, this instance's
    // temporary files removed, the global page file closed. Returns exitcode;
    // does nothing and returns 0 unless InitInstance completed.
    int ExitInstance();
    // The close of the main window before the program ends: the shutdown command
    // files when there are any, the window layout when the settings are saved at the
    // end. False when closing is refused (a procedure, command file or command runs;
    // message 3336 shown).
    bool Schliesse_Hauptfenster();
    // Refuses (false, message 3336, beendenlaeuft cleared) while a -i command
    // file, a procedure or a command runs; otherwise, with a display, asks about
    // every modified area (false, beendenlaeuft cleared, when one is kept open).
    bool SaveAllModified();

    // A run without a display: the start-up with a HauptFensterStumm, the close,
    // the end. Questions answer Yes by themselves (unbeaufsichtigt). Protocol
    // lines the run left in work area 32 go to standard error at the end. Returns
    // the exit code: the one HALT gave; else 1 when an error was reported or the
    // -c or -i file could not be run, else exitcode; 1 when the start failed, 0
    // when the command line went to a running instance.
    int Lauf_OhneAnzeige();
    // True when the last InitInstance ended by handing the command line over.
    bool Uebergeben() const { return m_uebergeben; }

    // Walks the command line once and evaluates every token for the phase (0..6);
    // start is 1 in the start-up phases 1 to 6 and 0 in phase 0. Returns the OR of
    // the token results 1 and 3: 0 when no option of this phase was evaluated, 3
    // when one was; bit 0 is also set by errors (messages already shown). Phase 0
    // with start 0 creates an empty work area when nothing was opened and no
    // command file was given, or when a start-command file was given.
    int Ausw_CmdZeile(std::u16string_view text, int start, int phase);

    // Evaluates one token; index counts tokens from 1; pending holds the option
    // whose value the next token brings (0 none, c 1, i 2, r 3, s 4, L 5, p 6, d 7).
    // Returns 0 (nothing for this phase), 1 (error, or a file not opened),
    // 2 (something was started: a file opened, -stdin, -e, -Embedding, /dde),
    // 3 (an option of this phase was evaluated).
    int Ausw_CmdEintrag(std::u16string_view token, int start, int phase, int index, int& pending);

    // Creates an empty work area (the framework's File New); it takes the number
    // in vorwahldoknum, or the first free one.
    virtual void Open_NeueArb();
    // File New of the menu: a new area, and the automatic arrangement is re-armed.
    virtual void File_Neu();
    // The end of the desktop session: while a procedure or command runs, question
    // 3207 (Cancel keeps the session); then the modified areas are offered for
    // saving. False when the session is not to end.
    bool Sitzungsende_Erlaubt();

    // Opens a file into a work area (the preselected one when it is free or empty,
    // else an empty one or the first free number) through the READ handler; returns
    // the work area, or null after READ or the work-area search (3008) reported the
    // failure. A name ending in "_stdin_" reads standard input into an area without
    // a file name, marked modified.
    virtual CKalDoc* OpenDocumentFile(const std::u16string& pfad);

    // The receiving instance's evaluation of hand-over bytes (Bilde_Uebergabe):
    // phase 6 (-p) and 3 (-c, -i) with the start-up flag, then phase 0 (files),
    // then the -c and -i files run as at the end of the start-up. Relative file
    // names are taken against the sender's directory. Text after a zero unit is
    // ignored; an odd last byte too. Returns 0.
    int Empf_Uebergabe(std::string_view daten);

    // The work of a quiet moment (shell/leerlauf.cpp); true when more idle time is wanted.
    bool OnIdle(long zaehler);
    // Puts the path at the head of the last-used-files list, unless a command
    // file (-c, -i) or a procedure runs (shell/zuletzt.cpp).
    void AddToRecentFileList(const std::u16string& pfad);
    // Opens entry index of the last-used-files list into the first empty area or a
    // new one; 0 when nothing was opened (also for open 0 or an index past the end).
    int Open_WeitFile(int oeffnen, int index);
    // Shows the help of a context (shell/hilfe.cpp): befehl 1 its page, 3 the
    // contents, 4 help on help, 8 its popup text where there is one.
    virtual void Help_Kontext(uint32_t id, int befehl);

  private:
    // Evaluates the value of an option with a value (code as for pending).
    int Ausw_OptWert(int option, std::u16string_view wert, std::u16string_view token, int phase, int index);
    // Opens a file of the command line (phase 0); result 2 or 1 as for a token.
    int Oeffne_CmdDatei(std::u16string_view name);

    bool m_batchabgelehnt = false; // the -i name of this walk was refused
    int m_startdateifehler = 0;    // the -c or -i file of the start could not be run
    bool m_uebergeben = false;     // the start ended by handing the command line over
};

// The one application object.
extern CKalApp theApp;

// Ends the program in an orderly way after -c, -i or HALT: the main window is asked
// to close, unless internal errors were reported (interrzaehler), so the user can
// read them.
void Post_ProgEnde();

// Asks about every modified work area 0..31 in turn (save, discard, keep open);
// false as soon as one is kept open.
bool Alle_Speichern_Fragen();

// Number of the first existing work area 0..31 that holds no records and has no
// file name; -1 when there is none.
int Get_LeereArb();

// The directory checks of the start-up: the settings folder's permissions, backup
// directory with the backup mode, autosave directory, temporary directory. Always 0: the start goes on.
int Check_Verzeichnisse();

// Application state of the start-up (exitcode and haltoffen are in core/kalglobals.h).
extern unsigned char initfertig;    // 1 once InitInstance completed; ExitInstance works only then
extern std::u16string stationsname; // computer name, or the user name when it is empty (47 characters)
extern std::u16string startverz;    // the current directory at start-up
extern char16_t plattform;          // 'N' (the only platform family here)

// Application state of the command line (the scanner sets them).
constexpr size_t INSTANZNAME_MAX = 16;
extern std::u16string instanzname;  // instance name, default "STANDARD", at most 16 characters
extern unsigned char englisch;      // -L ENG: English user interface
extern std::u16string pluginname;   // -Embedding=NAME: the name of the host socket, empty for none
// ohneuebergabe and erstdoknum, which the command-file runner reads: interp/kdodatei.h

// Splash window state: a file of the command line is being opened, and a close
// the splash timer asked for meanwhile; the opener carries the close out through
// the hook the splash window installs.
extern unsigned char oeffnetdatei;
extern unsigned char schliessenoffen;
extern void (*splashschliessen)();
