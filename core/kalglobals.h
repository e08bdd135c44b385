// Program-wide state shared by several modules. Each variable belongs to the
// module named in its comment; it is declared here so that modules built in
// any order can reach it.
#pragma once

#include <cstdint>
#include <string>

class CKalDoc;
class CKalView;

constexpr int DOKTAB_SLOTS = 74;
constexpr int DOKNUM_NONE = 888;

extern CKalDoc* doktab[DOKTAB_SLOTS]; // work areas by number (document)
extern CKalDoc* aktdoc;               // current work area (interpreter)
extern CKalDoc* lastfocusdoc;         // area whose view last had the focus (view)

extern short prozstufe;       // procedure nesting level, 0 = none (procedures)
extern short batchmodus;      // nonzero while an input file runs (command files)
extern short datastufe;       // data level (procedures)
extern unsigned char fehlerflag; // set by every ERR in a procedure/batch (messages)
extern unsigned char dmsflag;    // set by failing file operations (file commands)
extern int maxsatzlen;        // maximum record length (settings)

// Working directories and text helpers (settings; helpers)
extern std::u16string bdir;        // backup directory (Backup/BDir)
extern std::u16string bext;        // backup extension (Backup/Ext)
extern int bmode;                  // backup mode: 0 none, 1 beside the file, 2 in bdir (Backup/BMode)
extern std::u16string adir;        // autosave directory, empty = no autosave (Backup/ADir)
extern std::u16string tdir;        // configured temporary directory, empty = fall-back chain (Backup/TDir)
extern char16_t variablesign;      // introduces #I, #F ... variable references (SingleChars/VariableSign)
extern int verlorenezeichen;       // units >= 256 cut to their low byte by narrowing (writer resets it)
extern CKalView* focusview;        // view that last had the keyboard focus (view)
extern unsigned char embeddingmodus; // nonzero while the program runs for a plug-in host (shell)
