// The resets of the modules' state that Reset_ProgKontext (core/progobjekte.h)
// runs. Each puts the globals of its own source back to their start values
// (core/anfangswert.h); its source registers it with KALW_MODULRESET at static
// initialisation, so a module that is not part of the program has nothing to
// reset, and core names no function of the modules above it.
#pragma once

// The order of the resets, lowest first: the program-wide variables before the
// modules that read them, the code tables before the interpreter, the shell's
// bookkeeping last. A module that keeps state of its own adds its rank here.
enum ResetRang {
    RESET_KALGLOBALS = 10,  // core/kalglobals.cpp: the program-wide variables, the protocol's state with them
    RESET_OPTIONEN = 20,    // core/optionentab.cpp: the main options
    RESET_EINSTLISTEN = 30, // core/einstlisten.cpp: colours, filter, language, settings version
    RESET_FENSTERLAGE = 40, // core/fensterlage.cpp: bars and window positions
    RESET_OEFFNEN = 50,     // core/kaldoc_oeffnen.cpp: file opening, the remote password
    RESET_UNDO = 60,        // core/undo.cpp: the undo switch and the last command
    RESET_SATZZAEHLER = 70, // core/satz.cpp: page-cache slots, internal record numbers
    RESET_CODEFEHLER = 80,  // core/codetab.cpp: the code tables' error state
    RESET_KDOMEM = 90,      // interp/kdomem.cpp: the command memory
    RESET_VARIABLEN = 100,  // interp/variablen.cpp: the variables and the stored sets
    RESET_KDOAUSF = 110,    // interp/kdoausf.cpp: command word, follow-up, handler choice
    RESET_BEREICH = 120,    // interp/bereich.cpp: ranges and columns
    RESET_KDOTEXT = 130,    // interp/kdotext.cpp: tabs, update and protocol requests
    RESET_LESER = 140,      // fileio/leser.cpp: the reader's multi-file and remote switches
    RESET_KDOREAD = 150,    // fileio/kdoread.cpp: READ's counters and variables
    RESET_PACKER = 160,     // openft/packer.cpp: the packed stream, its wait and its report
    RESET_FTPTLS = 170,     // transfer/ftptls.cpp: the TLS sessions kept per transfer profile
    RESET_FTMELDUNG = 180,  // transfer/ftmeldung.cpp: dump name, collected messages
    RESET_SFTP = 190,       // transfer/sftp.cpp: the known-hosts file
    RESET_KDOZEILE = 200,   // shell/kalapp_cmdzeile.cpp: what the command line set
    RESET_KDODATEI = 210,   // interp/kdodatei.cpp: the DO runner of command files
    RESET_SCHRIFT = 220,    // core/schriftmass.cpp: the measured window font (not who measures it)
    RESET_LEERLAUF = 230,   // shell/leerlauf.cpp: deferred tree changes, the second tick, the status pane
    RESET_HILFE = 240,      // shell/hilfe.cpp: the help flags
    RESET_KOPIERPUFFER = 250, // view/zeilenkdo.cpp: the copy buffer of the line commands
    RESET_TREEAKTION = 260,   // shell/treeaktion.cpp: tab order, view counts, tree modes (not the receiver)
    RESET_SUCHBEGRIFF = 270,  // dialogs/suchbegriff.cpp: search kinds and what the search dialogs remember
    RESET_KDODIALOGE = 280,   // dialogs/kdodialoge.cpp: what the command dialogs remember
    RESET_WINGEN = 290,       // interp/wingen.cpp: the run-time dialog definitions, font and colour slots
    RESET_WINDEF = 300,       // interp/kdowindef.cpp: the two sets of the question form
    RESET_DRUCK = 310,        // view/druck.cpp: the print job and the LIST flag
    RESET_SYHILI = 320,       // lang/syhili_datei.cpp: languages, switches, parameter records, lists
    RESET_FTPROFIL = 330,     // transfer/ftprofil.cpp: the key table of the transfer profiles
    RESET_FERN = 340,         // transfer/ftpsshlauf.cpp: logon values and execute passwords of the run
    RESET_FTNEU = 350,        // openft/ftneu.cpp: the openFT connection, its areas and the clock of the waits
    RESET_FSEND = 360,        // openft/fsendkopf.cpp: the sending area, the trace file, the wait
};

// Registers a reset; resets of equal rank run in the order registered.
void Modul_ResetMelden(int rang, void (*reset)());
// Runs every registered reset by rank (Reset_ProgKontext, after the areas are gone).
void Modul_ResetsAusfuehren();

// At namespace scope in the module's source, after the reset's declaration.
#define KALW_MODULRESET(rang, reset)                                                                         \
    namespace {                                                                                              \
    [[maybe_unused]] const bool modulreset_##reset = (Modul_ResetMelden(rang, reset), true);                 \
    }
