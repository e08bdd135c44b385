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

#include <string>
#include <string_view>

class CKalDoc;

class CKalApp {
  public:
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

    // Creates an empty work area (the framework's File New with the new-area flag)
    // and re-arms the automatic window arrangement.
    void Open_NeueArb();

    // Opens a file into a work area (the preselected one, an empty one or the first
    // free number) through READ; returns the work area, or null after READ or the
    // work-area search reported the failure. "_stdin_" reads standard input.
    CKalDoc* OpenDocumentFile(const std::u16string& pfad);

  private:
    // Evaluates the value of an option with a value (code as for pending).
    int Ausw_OptWert(int option, std::u16string_view wert, std::u16string_view token, int phase, int index);
    // Opens a file of the command line (phase 0); result 2 or 1 as for a token.
    int Oeffne_CmdDatei(std::u16string_view name);

    bool m_batchabgelehnt = false; // the -i name of this walk was refused
};

// The one application object.
extern CKalApp theApp;

// Ends the program in an orderly way after -c, -i or HALT: the main window is asked
// to close, unless internal errors were reported (interrzaehler), so the user can
// read them.
void Post_ProgEnde();

// Application state of the command line (the scanner sets them).
constexpr size_t INSTANZNAME_MAX = 16;
extern std::u16string instanzname;  // instance name, default "STANDARD", at most 16 characters
extern unsigned char ohneuebergabe; // 1 until -m allows the hand-over to a running instance
extern unsigned char englisch;      // -L ENG: English user interface
extern short erstdoknum;            // work area of the first file opened from the command line, -1 none

// Splash window state: a file of the command line is being opened, and a close
// the splash timer asked for meanwhile; the opener carries the close out through
// the hook the splash window installs.
extern unsigned char oeffnetdatei;
extern unsigned char schliessenoffen;
extern void (*splashschliessen)();
