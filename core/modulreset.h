// The resets of the modules' state that Reset_ProgKontext (core/progobjekte.h)
// runs, in the one list there. Each puts the globals of its own source back to
// their start values (core/anfangswert.h) and is defined in that source.
// Resets that a module offers for its own use too are declared in its header:
// Reset_KalGlobals, CmdMem_Leeren, Reset_CodeFehler, Packer_Reset,
// FtpTls_CacheLeeren.
#pragma once

void Reset_Optionen();    // core/optionentab.cpp: the main options
void Reset_EinstListen(); // core/einstlisten.cpp: colours, filter, language, settings version
void Reset_FensterLage(); // core/fensterlage.cpp: bars and window positions
void Reset_Oeffnen();     // core/kaldoc_oeffnen.cpp: file opening, the remote password
void Reset_Undo();        // core/undo.cpp
void Reset_SatzZaehler(); // core/satz.cpp: page-cache slots, internal record numbers
void Reset_Variablen();   // interp/variablen.cpp: the variables and the stored sets
void Reset_KdoAusf();     // interp/kdoausf.cpp: command word, follow-up, handler choice
void Reset_Bereich();     // interp/bereich.cpp: ranges and columns
void Reset_KdoText();     // interp/kdotext.cpp: tabs, update and protocol requests
void Reset_Leser();       // fileio/leser.cpp
void Reset_KdoRead();     // fileio/kdoread.cpp: READ's counters and variables
void Reset_FtMeldung();   // transfer/ftmeldung.cpp: dump name, collected messages
void Reset_Sftp();        // transfer/sftp.cpp: the known-hosts file
void Reset_KdoZeile();    // shell/kalapp_cmdzeile.cpp: what the command line set
void Reset_KdoDatei();    // shell/kdodatei.cpp: the DO runner of command files
void Reset_Schrift();     // view/schrift.cpp: the measured window font (not who measures it)
void Reset_Leerlauf();    // shell/leerlauf.cpp: deferred tree changes, the second tick, the status pane
void Reset_Hilfe();       // shell/hilfe.cpp: the help flags

// view/zeilenkdo.cpp: the copy buffer of the line commands, process-wide
void Reset_Kopierpuffer();
void Reset_TreeAktion();  // shell/treeaktion.cpp: tab order, view counts, tree modes (not the receiver)
