// Program-wide state shared by several modules. Each variable belongs to the
// module named in its comment; it is declared here so that modules built in
// any order can reach it.
#pragma once

#include <cstdint>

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

// Record store and memory (store)
extern unsigned char openmode;       // data location of the global store's new objects: 1 M, 2 P, 3 D
extern unsigned char stdopenmode;    // data location of new and emptied work areas: 1 M, 2 P, 3 D
extern unsigned char removepagefile; // 1 = page files are deleted at closing without writing the caches back
extern short zellmin;                // smallest capacity in bytes of a new text cell (40..2048)
extern unsigned char leseaktiv;      // 1 while the reader core fills an area
extern unsigned char speichermangel; // 1 after the user was told that memory ran short
extern int satzpuflen;               // characters of a record work buffer: maxsatzlen + 5
