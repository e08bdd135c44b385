// Program-wide state shared by several modules. Each variable belongs to the
// module named in its comment; it is declared here so that modules built in
// any order can reach it.
#pragma once

#include <cstdint>
#include <string>

class CKalDoc;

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

// Code tables
extern std::u16string codepagefile; // path of "codepage.txt", set at start-up (shell)
extern unsigned char stdcode;       // standard code of new work areas; anzcodes = "Auto" (main options)
