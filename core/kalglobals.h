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

// Limits derived from maxsatzlen and clamped by Check_Grenzwerte (settings store)
extern short zellmin;    // smallest capacity of a new text cell in bytes (record store)
extern int satzpuflen;   // characters of a record work buffer: maxsatzlen + 5
extern int zellslotlen;  // bytes of a page-file text-cache slot: 2 * maxsatzlen + 40

// State of other modules that the settings set at start (settings: core/optionen.h)
extern unsigned char einfmodus;    // insert mode in force, from InsertMode (view)
extern short undoanz_aktiv;        // undo capacity in force, from NumberOfUndos (undo)
extern unsigned char protseitenweise; // page-wise protocol output now, from Ack (protocol)
extern char16_t* multipatternakt;  // many-characters wildcard in force (SYMBOLS)
extern char16_t* singlepatternakt; // one-character wildcard in force (SYMBOLS)
extern char16_t* variablesign;     // variable sign, default # (command language)
extern unsigned char embeddingmodus; // plug-in host / embedded mode (shell)
extern int bildschirmbreite;       // screen width in pixels, taken at start (shell)
extern int bildschirmhoehe;        // screen height in pixels (shell)
