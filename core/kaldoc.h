// CKalDoc, the work area: one list of records and everything that belongs to
// it. All members are public data; each module adds the members it owns in its
// own group below.
//
// Work-area numbers index doktab (core/kalglobals.h): 0..31 belong to the user
// (the first free one is chosen), 32 is the output protocol, 33 prepares data,
// 34..49 hold nested INPUT levels, 50..70 are internal; DOKNUM_NONE (888) marks a
// document that has no number yet. Numbers above 31 are only taken when the
// creator preselects them in vorwahldoknum.
#pragma once

#include "core/kalglobals.h"
#include "core/satz.h"
#include "core/undo.h"
#include "fileio/datei.h"
#include "fileio/zipname.h"
#include "platform/docview.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class KdoZiel;
class SatzAnker;
struct GotoCache;
struct HostVerbindung;
// The file-send connection of an area: made by the file-send protocol, which
// gives its own deleter (openft/fsend.h).
using HostVerbPtr = std::unique_ptr<HostVerbindung, void (*)(HostVerbindung*)>;
struct ProzParamTab;

// Work-area numbers.
constexpr short ARB_USERANZ = 32;     // user areas 0..31
constexpr short ARB_PROTOKOLL = 32;   // the output protocol
constexpr short ARB_DATENVORB = 33;   // the area that prepares data
constexpr short ARB_INPUTERST = 34;   // first nested INPUT level
constexpr short ARB_INPUTLETZT = 49;  // last nested INPUT level
constexpr short ARB_INTERNERST = 50;  // first internal area
constexpr short ARB_INTERNLETZT = 70; // last internal area
constexpr short ARBART_PROTOKOLL = 9; // m_arbstand.arbart of the output protocol
constexpr int VIEWNUM_ANZ = 8;        // views per work area, numbered 1..8
constexpr size_t TITEL_MAX = 511;     // longest title: a buffer of 512 with its terminator

// Update hints a work area sends its views (the hint of UpdateAllViews); far
// from the small numbers the views use for their own hints.
constexpr intptr_t HINT_NEUMESSEN = 0x4B440001;   // recompute the scroll ranges and position
constexpr intptr_t HINT_VIEWNUMFREI = 0x4B440002; // obj: const int*, a view number n was freed;
                                                  // every view numbered above n takes its number - 1
// Requests of core code to the views: core holds no view type, so it asks through
// these hints, to every view (UpdateAllViews) or to one (its OnUpdate).
constexpr intptr_t HINT_ARBLEER = 0x4B440003;   // the area was reset: drop cursor record, cursor and
                                                // first column, top count and this view's selection
constexpr intptr_t HINT_TOPSATZ = 0x4B440004;   // obj: const ViewTop*: take that top record
constexpr intptr_t HINT_UNDOPOS = 0x4B440005;   // obj: const FarRef*: put the cursor on the record an
                                                // undo or redo changed
constexpr intptr_t HINT_WINSAETZE = 0x4B440006; // tidy the records shown (Check_WinSaetze mode 3)
constexpr intptr_t HINT_PROTVIEW = 0x4B440007;  // the view shows the output protocol: blank command
                                                // field, no line-number column
constexpr intptr_t HINT_LAGE = 0x4B440008;      // obj: ViewLage*: the view fills it in
struct ViewTop {
    FarRef satz;
    int nummer; // its 0-based position, 0 when not counted
};
struct ViewLage {
    bool kalview = false; // set by an edit view
    int datenzeilen = 0;  // data rows the window shows
    FarRef topsatz{};     // the top record
    int sele = 0;         // nonzero when the view has a selection in the data area
};

// The code of a new or emptied work area: the standard code stdcode; for "Auto"
// (the marker anzcodes) the ANSI code, which stands for that case until a
// setting names another.
unsigned char Get_NeuArbCode();

// ---- The area's state in groups ----
// Reset_Arb (core/satzliste.cpp) resets the groups marked "emptied" as a whole
// by assigning {}, so a field added to one starts afresh with every new file;
// the other groups outlive an emptying. The members keep the names of the
// fields they were, without the m_.

// The record list (record store). Emptied.
struct DokListe {
    int satzanz = 0;
    FarRef erstsatz{}, letztsatz{}; // first and last record, null when empty
    int32_t einfanz = 0;            // records linked since the insertion numbering began
    bool operator==(const DokListe&) const = default;
};

// What the last file and the commands left of the record format (messages,
// file commands, record text commands). Emptied.
struct DokFormStand {
    unsigned char satzende = 0; // record-end mode
    unsigned char satzueberlauf = 0;
    unsigned char formatkdo = 0;
    unsigned char rangedaten = 0;
    unsigned char tabexpandiert = 0; // 1 while records hold tabs READ expanded; STT and TTS clear it
    bool operator==(const DokFormStand&) const = default;
};

// A file whose read into the area stopped part-way (fileio/unvollstaendig.h).
struct DokUnvollQuelle {
    std::u16string name;            // the path, or "archive(element)", as read
    std::u16string element;         // the element; empty for a plain file
    uint64_t geraet = 0, inode = 0; // identity of the file (of the archive); 0 when unknown
    bool operator==(const DokUnvollQuelle&) const = default;
};

// What the area's file is and how it was read (file layer, reader). Emptied.
struct DokDateiStand {
    unsigned char nurlesen = 0; // 1 = opened read-only (title "<%d-R> ")
    unsigned char binaer = 0, keinconv = 0;
    unsigned char aendpruefung = 1;
    int64_t dateizeit = 0;
    unsigned char ftlesen = 0;                  // READ through a file transfer
    std::vector<DokUnvollQuelle> unvollquellen; // reads that stopped part-way
    bool operator==(const DokDateiStand&) const = default;
};

// Work on the area in progress. Emptied.
struct DokArbStand {
    short arbart = 0;
    unsigned char updatefaellig = 0; // views are due for the next global update
    void* sortbloecke = nullptr;     // head of the SORT block chain
    int prozkdoanz = 0;              // procedure commands counted for the tree
    unsigned char tippen = 0;        // the view is typing into the area
    unsigned char undoverloren = 0;  // the undo store dropped its oldest entry
    bool operator==(const DokArbStand&) const = default;
};

// The keyboard's change log (view/zeileneditor.cpp): the text a run of
// keystrokes into one record started from, booked as one undo entry. The other
// members are read only while aendstatus is not 0. Emptied.
struct DokAendLog {
    unsigned char aendstatus = 0; // 0 empty, 1 text kept, 2 booked
    int32_t aendzeile = 0;        // line number of the kept record
    int16_t aendlaenge = 0;       // kept length; negative for a placeholder
    FarRef aendsatz{};            // the record
    unsigned char aendende = 0;   // its record-end type
    std::u16string aendpuf;       // the kept text
    bool operator==(const DokAendLog&) const = default;
};

// Record format, code and line-number step a new file starts with. Emptied
// when the format is reset; then code takes Get_NeuArbCode() and fuellzeichen
// its blank, which are settings, not constants.
struct DokFormat {
    unsigned char satzformat = 1;              // SATZFORM_SEP
    char16_t satztrenner[40] = {u'\r', u'\n'}; // record-separator text
    short satztrennerlen = 2;                  // its length in characters
    int32_t zeilschritt[2] = {10000, 10000};
    unsigned char code = 0; // the area's code (index into the code tables)
    unsigned char subcode = 0;
    char16_t fuellzeichen = u' '; // the blank of code (Set_CodeBlank)
    bool operator==(const DokFormat&) const = default;
};

// Transfer attributes of the area's remote file (remote file access) and their
// defaults. Emptied unless the reader is filling the area.
struct DokFernAtt {
    char16_t ftdatentyp = u' ';
    char16_t ftsatzformat = u'V';
    int ftsatzlaenge = 0;
    int ftzusatz1 = 5, ftzusatz2 = 8;
    char16_t ftzusatz3 = u'S';
    int ftzusatz4 = -1;
    std::u16string fernparam; // further part of the remote name, for the transfer
    bool operator==(const DokFernAtt&) const = default;
};

// Undo and redo (undo store; counts around one command: dispatcher). A stack
// holds its closed entries at 0 .. count-1 (0 the oldest); the entry being
// recorded is the slot at count. The arrays grow on demand, so the capacity in
// force may change while the program runs. Cleared by Clear_Undo and Clear_Redo.
struct DokUndo {
    std::vector<UndoEintrag> undotab, redotab;
    short undoanz = 0, redoanz = 0; // closed entries on each stack
    unsigned char undoein = 0;      // 1 while an entry is open for a command of this area
    unsigned char undoposten = 0;   // the open undo entry received an item
    unsigned char redoein = 0;      // 1 while undo builds a redo entry
    unsigned char redoposten = 0;   // that redo entry received an item
    unsigned char undoausf = 0;     // an entry of this area is being applied: its stacks stay
    MemFreiListe undofrei;          // free memory items (paged ones: m_pagundofrei)
    UndoBuchung undomem, undopag;   // item counts in memory and in the page file
    short undovorher = 0;           // undoanz before the command
    short undonachher = 0;          // after it
    short undonachrueck = 0;        // after the automatic undo of an overflowing command
};

// Reader state (reader core) and its buffer in the area's file object.
struct DokLeser {
    unsigned char gesplittet = 0;   // 1 when lines longer than maxsatzlen were split
    unsigned char nummerstatus = 0; // 1 line numbers passed 9999.9999; 2 also appended or too many records
    unsigned char einfuegenr = 0;   // 1: records go in at zeilschritt[0] instead of after the last
    std::u16string zipkopfname;     // element name for the open headers
    FarRef maxsatzref{};            // the longest record (cache of m_maxsatzlen)
    int maxsatzidx = 0;             // its position, from 0
    int lesepufanz = 0;             // bytes held in m_datei.m_puffer
    int lesepufpos = 0;             // reader: next byte in the buffer
    int dateiende = 0;              // 1 when the reader reached the end of the file
    int lesefehler = 0;             // 1 when a read failed
};

// Procedure state of the area (procedure runtime, DO, PROC).
struct DokProz {
    int loopbeg = 0, loopend = 0, loopstep = 0, loopakt = 0;
    unsigned char alsproz = 0;              // in use as the procedure area of a running level
    unsigned char alsdaten = 0;             // in use as the data area of a running level
    char16_t loopzeichen = u' ';            // loop symbol of the procedure, blank when none
    unsigned char loopsaetze = 0;           // 1 = the loop walks records of the data area (step in records)
    unsigned char datengeschrieben = 0;     // a data line was written here since the last positioning
    unsigned char prozdruck = 0;            // the procedure in this area writes its lines to the protocol
    std::shared_ptr<ProzParamTab> hilfspuf; // declared and actual parameters, made on first use
    std::shared_ptr<GotoCache> gotocache;   // GOTO targets of the running procedure, null when empty
};

// ON command: the stored command, its pending question and its first hit (ON).
struct DokOn {
    std::u16string ontext;        // argument text of the last ON command, re-read on resume
    short onart = 0;              // its kind 1..21
    unsigned char oneintritt = 0; // keyword it came with: 0 ON, 1 OS, 2 OP, 3 OI
    unsigned char onfrage = 0;    // 1 while a question of this area waits for its answer
    short onantwort = 0;          // answer handed in: 0 no, 1 yes, 3 all, 4 end
    unsigned char onalle = 0, onende = 0, onja = 0, onnein = 0; // derived from the answer
    FarRef ontreffer{};                                         // record of the hit asked about
    int32_t ontrefferzeile = 0; // its line number, for when the record went away meanwhile
    int ontrefferspalte = 0;    // text column (0-based) of that hit
    int ontrefferlaenge = 0;    // and its length
    short onbereich = 0;        // range of the command the pending hit lies in
    short onsofort = -1;        // answer a host without windows gave at once, -1 none
    FarRef onkopieletzt{};      // last copy the command made in its target (resumed copies follow it)
    short trefferspalte = 0;    // first hit of the last ON: 1-based first display column
    short trefferende = 0;      // and the display column of its last character
};

// Remote files (fern, profil): what the remote file operation keeps for a later
// WRITE, save or status query. The logon values live in memory only and are
// wiped when replaced and when the area goes.
struct DokFern {
    std::u16string fernprofilalt, fernnamealt, fernparamalt; // identity before a WRITE
    std::u16string fernlokalletzt;                           // local file of the last transfer
    unsigned char fernlokalgegeben = 0;                      // the local file was named with L=
    unsigned char fernlosgeloest = 0;                        // detached from its remote file
    std::u16string fernlp, fernfp, fernlu, fernla, fernlh, fernta;
    std::u16string fernblksize, fernlrecl, fernrecfm, fernccs;
    unsigned char ferndatumgelesen[8] = {}; // remote time when read (remote form)
    unsigned char ferndatumstatus[8] = {};  // remote time of the last status query
    // Remote directory of the area (CD ...,n); wins over the global one while switched on
    std::u16string ferndir;       // a path, " R=" and a transfer-profile name; empty when none
    unsigned char ferndirein = 0; // ferndir is in effect
    // The area's own prefix of quoted remote names (Prefix_Dateiname), used
    // while switched on and not empty
    std::u16string fernpraefix;
    unsigned char fernpraefixan = 0;
};

// A block comment of a C/C++ area: it spans records, so one scan of the whole
// area (Syhili_CppKommentare) finds them, never a painted line; each painted
// line looks its up by line number.
struct DokKommentar {
    int32_t erste, letzte;   // line numbers; an open end is 0x7FFFFFFF
    int16_t anfang, schluss; // text columns of "/*" and of "*/" (open: 0x7FFF)
};

// Language support (lang/): the listing an area holds (set by the automatic
// choice's markers, read by the colouring), the statement list of "//" lines
// and the colouring's block comments (lang/syhili_farbe.h).
struct DokSprachStand {
    unsigned char listart = 0;           // 0 none, 1 assembler listing, 2 and 3 COBOL listings
    int32_t listbeg = 0;                 // line number of the listing's start marker, 0 none
    int32_t listend = 0;                 // and of its end marker
    unsigned char stmtaktiv = 0;         // the current statement list applies to this area's "//" lines
    unsigned char stmtgesucht = 0;       // the search for the program found nothing; cleared when modified
    std::vector<DokKommentar> kommliste; // in line order, never overlapping
    unsigned char sdfzeile = 0;          // the SDF line flag of the line classified last
};

// A name the tree command "Referenzen" asked for: the outline lists the lines
// that use it below its label.
struct Ref_Eintrag {
    std::u16string name;         // at most 129 units
    unsigned char einmalauf = 1; // the label's node opens once after the next build
};

// The area's outline as the tree window shows it. The tree's node numbers,
// 0 none: the items belong to the tree window.
struct DokOutline {
    uint64_t m_outlineitem = 0;          // the "Outline" node below the area's node
    uint64_t m_outlinesel = 0;           // the outline entry selected last
    unsigned char m_outlinegemeldet = 0; // the plug-in event "refresh outline data" was queued
    unsigned char m_refoffen = 0;        // references pending: rebuilt with them at idle time
    unsigned char m_sdfsammeln = 0;      // the SDF outline asks the structure check for a collection
    unsigned char m_sdflauf = 0;         // a structure collection runs or ended with an error
    unsigned char m_sdfoutline = 0;      // the SDF outline is being built: comment lines are collected
    // Reference names, created on first use; emptied (not removed) with the contents.
    std::unique_ptr<std::vector<Ref_Eintrag>> m_refliste;
};

// Event queues of the plug-in host: output, outline, marker, double-click.
// Each holds at most PLUGIN_QUEUE_MAX events; later ones are dropped and
// counted until the host next fetches that queue.
constexpr size_t PLUGIN_QUEUE_MAX = 100000;
struct DokEreignisse {
    std::vector<std::u16string> ereignis2000, ereignis2001, ereignis2002, ereignis2003;
    uint64_t verworfen[4] = {}; // dropped events of 2000 .. 2003 since the last fetch
};

// The record store's arena, free lists, page file and caches are the
// SatzSpeicher base (the global store has the same set).
class CKalDoc : public kalw::CDocBase, public SatzSpeicher {
public:
    CKalDoc();
    ~CKalDoc() override;

    void Reset_Modif(); // clears the modified mark

    // Identity and number
    short m_doknum = 888;
    int m_sichtbar = 1;
    unsigned char m_viewnum[8] = {};

    // The groups Reset_Arb empties (see above)
    DokListe m_liste;
    DokFormStand m_formstand;
    DokDateiStand m_dateistand;
    DokArbStand m_arbstand;
    DokAendLog m_aendlog;
    DokFormat m_format;   // only when the format is reset
    DokFernAtt m_fernatt; // not while the reader fills the area
    // The groups that outlive an emptying
    DokUndo m_undo;
    DokLeser m_leser;
    DokProz m_proz;
    DokOn m_on;
    DokFern m_fern;
    DokSprachStand m_sprachstand;
    DokOutline m_outline;
    DokEreignisse m_ereignisse;
    using UnvollQuelle = DokUnvollQuelle;
    using KommentarBereich = DokKommentar;

    // Operands, special variables and line numbering (operands)
    unsigned char m_tabaus = 0;   // 1 = tab characters are shown as stored, never expanded
    unsigned char m_wahr = 0;     // true/false flag of the area's last search
    unsigned char m_neunumer = 0; // renumbering request: 0 none, 1 quietly, 2 with notice
    unsigned char m_sprache = 0;  // highlighting language 1..32, 0 none
    FarRef m_einfbasis{};         // record after which records are being inserted, null: at the start
    FarRef m_einffolge{};         // record that follows the inserted block

    // Record store (store): what finds records in the list (m_liste)
    FarRef m_aktsatz{};                     // current position of the area
    unsigned char m_datenort = stdopenmode; // DATENORT_M, _P or _D
    FarRef m_posring[POSRING_MAX] = {};     // last positions found by line number, most recent first
    short m_posanz = 0;
    // Checkpoints of the list (every few records: line number and reference),
    // used only as start points of a search and verified at each use.
    struct ZeilHinweis {
        uint32_t zeilnum;
        FarRef ref;
    };
    std::vector<ZeilHinweis> m_zeilhinweise;
    // Registered record anchors (core/satzanker.h): [0] plain, [1] counted. The
    // store moves them; the area releases them when it goes.
    SatzAnker* m_anker[2] = {};
    int32_t m_zeilhinwaend = 4; // links and unlinks since they were taken (4: take them at the next search)
    unsigned char m_zeilhinwok = 0; // 1 = taken from a list in line-number order
    // Queues "2", markerpos, "0", "delete all markers of a line": a record that
    // carries markers goes.
    void Plugin_DelMarkerZeile(int32_t markerpos);

    // File of the area as the store and the area reset use it (file layer, reader)
    unsigned char m_liest = 0;      // 1 while the reader fills the area
    unsigned char m_schliessen = 0; // the area is to be closed (set after a failed source-file read)
    unsigned char m_namebehalten = 0;
    std::u16string m_aktdateiname;            // current file of a multi-file area
    HostVerbPtr m_hostverb{nullptr, nullptr}; // file-send connection; null until a header was read

    // ---- Life, number, title and modified mark (document) ----

    // A new, empty area: takes vorwahldoknum, or when that is -1 the first free user
    // number (in plug-in mode this area's own slot if it has one). Refused with
    // message 3008 when no number is free, when the number lies outside 0..70 or
    // belongs to another area, and for 32 unless protarbanlegen is set. On success
    // the area is entered in doktab and named DATEI.nnn.
    bool OnNewDocument() override;
    // Empties the area for a new file (nothing while beendenlaeuft or m_anhaengen).
    void DeleteContents() override;
    // The framework's path name, then the title rebuilt with the full path.
    void SetPathName(const std::u16string& path, bool addToRecent = false) override;
    // True is stored as false while beendenlaeuft; false also clears formatkdo and rangedaten of m_formstand.
    void SetModifiedFlag(bool modified = true) override;
    // Rebuilds the title from the number and the file name: the full path name with
    // vollpfad, else its last component; at most TITEL_MAX characters.
    void Doknum_Filename(bool vollpfad);
    // Marks the area modified and appends " *" to the title. Nothing for the
    // protocol kind, numbers 50 and above and empty areas.
    void Set_Modif();
    // Refreshes the views of a visible area: a pending re-measure first (HINT_NEUMESSEN
    // to every view), then UpdateAllViews (sender, hint, obj).
    void UpdateViews(kalw::CViewBase* sender = nullptr, intptr_t hint = 0, void* obj = nullptr);
    // The first free view number 1..8, 0 when all are taken. Does not take it.
    unsigned char Get_FreeViewNum() const;
    // Frees view number n (1..8): the slots above move down, and the views numbered
    // above n are told (HINT_VIEWNUMFREI) to take their number - 1.
    void Free_ViewNum(int n);
    // m_format.fuellzeichen := the blank of m_format.code.
    void Set_CodeBlank();
    // Clears the per-area state flags once a number has been assigned.
    void Init_ArbFlags();

    // Work area: tree, file names and origin (document)
    uint64_t m_treeknoten = 0;                 // number of its node in the work-area tree; 0 none
    std::u16string m_dateiname;                // full name of the area's file; empty for a new area
    std::u16string m_dateiname2;               // name last written by a save (Save As proposal)
    const char16_t* m_opendateiname = nullptr; // while OnOpenDocument runs: the name being read
    std::u16string m_fernname;                 // remote file name, without the profile suffix
    std::u16string m_fernprofil;               // transfer profile of that remote file
    unsigned char m_zipkopf = 0;               // 1 = open headers carry the ZIP element's name
    std::unique_ptr<ZipName> m_ferninfo;       // archive and element of a ZIP element area; never null
    unsigned char m_anhaengen = 0;             // 1 while File > Append reads into this area
    int m_herkunft = 1;                        // 1 ordinary, 2 opened from a MY profile
    // What an area opened from a MY file profile keeps of it (copies: the tree's
    // nodes go when the tree is built anew).
    struct MyProfil {
        bool lokalzuerst = false; // the profile's type is local or both: the title shows L= first
        std::u16string folgekdo;  // the command after a remote write (its RemSucc)
    } m_myprofil;
    std::vector<char16_t> m_satzpuf;           // record buffer, satzpuflen characters

    // Record format (document) beside m_format, kept when the area is emptied
    short m_festlen = 0;                          // fixed record length (format 5)
    unsigned char m_rdwfueller[2] = {0x40, 0x40}; // filler bytes of the record descriptor

    // Modified state (document)
    unsigned char m_geaendert = 0;      // set by Set_Modif, cleared by Reset_Modif (autosave)
    unsigned char m_neumessen = 0;      // views re-measure at the next UpdateViews
    unsigned char m_syhilineu = 0;      // highlighting state is recomputed at idle time
    unsigned char m_outlinealt = 0;     // outline is stale: rebuilt at idle time
    short m_maxsatzlen = -1;            // cached length of the longest record
    unsigned char m_maxsatzgueltig = 0; // 1 while m_maxsatzlen is valid
    short m_autosavezaehler = 0;        // autosave countdown in seconds
    int m_sicherergebnis = 0;           // last menu save: 0 ok, 2 Save As failed, 3 failed, -1 awaited

    // Output events for the plug-in host (plug-in host interface; called by the protocol writer)
    // An event is its fields joined by 0x1A, each field escaped (Plugin_Maskiere).
    // One entry of ereignis2000: the four values.
    void Plugin_AusgZeile(std::u16string_view text1, int zahl1, int zahl2, std::u16string_view text2);
    // The entry "-1" 0x1A "-1": the host clears its copy of the protocol.
    void Plugin_AusgLoeschen();
    // A field as the host reads it: 0x1A becomes 0x1B 0x1C, 0x1B becomes 0x1B 0x1D.
    static std::u16string Plugin_Maskiere(std::u16string_view feld);
    // Takes queue 2000 + nr (nr 0..3) for the host: every event followed by two
    // 0x1A, the queue emptied. False (text empty) when it held nothing. Events
    // dropped since the last fetch are reported first as one protocol line.
    bool Plugin_Holen(int nr, std::u16string& text);
    // Only for a plug-in host: every record that carries a marker and whose
    // reported position differs from its ordinal (records with text counted
    // from 1) gets "3", old, new, "correct linenumber" and the new position.
    void Plugin_KorrZeilennr();
    // A double click into the mark column: "offset, zustand, "unused", "unused"".
    void Plugin_DoppelKlick(int32_t offset, int zustand);

    // File object and reader/writer state (file reading and writing)
    CDatei m_datei;               // the file open for the area and the shared byte buffer
    CDateiAtt m_dateiatt;         // encoding and header mode the area asked for and remembers
    unsigned char m_exklusiv = 0; // 1 while m_datei.m_exklhandle is open

    // ---- Open, save and close (document files) ----
    // Reads name into the area and gives it its number (vorwahldoknum, else the
    // first free one; 3008 when none). False when the read failed (reported).
    bool OnOpenDocument(const char16_t* name);
    // Reads a file into the area: a remote name and a ZIP element through READ,
    // any other through the reader core. False when nothing usable was read (reported).
    bool Read_Datei(const char16_t* name);
    // Closes a file-send connection of the area, then the area itself. Saving
    // and the File menu's bodies are fileio/sichern.h and fileio/arbmenue.h.
    void OnCloseDocument() override;

    // Writer state (writer core)
    unsigned char m_schreibt = 0; // 1 while the writer works on the area

    // Record-format conversion (ERS, REFORMAT, UNFORMAT)
    unsigned char m_ldwert = 0; // format 6: the byte that stands for an empty record

    // Procedure files and markers (INPUT, MARK; the in-use flags belong to the procedures)
    unsigned char m_kodiert = 0;     // 1 while the records come from a coded file: never printed
    int64_t m_dateizeitgefragt = 0;  // file time (file-time ticks) the changed-on-disk check last asked about
    // Queues a marker event for the plug-in host: art 1 set (with text), 2 delete;
    // markerart 0 note (N), 1 warning (W), 2 other.
    void Plugin_Marker(int art, int32_t zeile, int markerart, std::u16string_view text);
    // Procedures (procedure runtime, DO, PROC; the rest is m_proz)
    std::shared_ptr<KdoZiel> m_laufview; // target made for procedure lines when the area has no view
    // Line-number commands (area digits with a prefix or a step)
    unsigned char m_zeilegesetzt = 0; // 1 after a line-number command set line and step (RENUMBER clears it)

    // Compare listing (COMPARE): the two areas compared into this one
    short m_verglarb1 = -1, m_verglarb2 = -1;

    // Queues an outline event for the plug-in host: four numbers and a text. Its
    // index in the queue, -1 when it was dropped.
    int Plugin_AddOutline(int zahl1, int zahl2, int zahl3, int zahl4, std::u16string_view text);
    // Replaces the outline event at index (counted from 0) by the four numbers
    // and the text; false when the queue holds no such entry.
    bool Plugin_SetOutline(int index, int zahl1, int zahl2, int zahl3, int zahl4, std::u16string_view text);

    // DEBUG (debugging marks)
    FarRef m_debugsatz{}; // record that carries the current-line mark; null when none (checked before use)

    // SORT's index: the chain hangs at m_arbstand.sortbloecke (interp/kdosort.cpp)
    int m_sortblockanz = 0; // blocks in the chain
    // Directory listing (FSTAT): how a listing area was made
    char16_t m_fstatart = u'F';     // kind letter: F full, M medium, L long, S short
    unsigned char m_fstatvoll = 1;  // 1 keep the full width, 0 the listing may be compacted

    // Edit view: the view of this area that last had the keyboard focus (a new
    // view copies its display switches); null when none. Cleared by that view's end.
    kalw::CViewBase* m_letzteview = nullptr;
};

// Update hints of the edit view (the hint of UpdateViews). 2 and 4 take the
// changed record as a const FarRef*; any other value repaints everything,
// erasing first.
constexpr intptr_t HINT_MARKSPALTE = 1;   // the mark column of the rows on screen
constexpr intptr_t HINT_SATZ = 2;         // one record changed
constexpr intptr_t HINT_OHNELOESCHEN = 3; // everything, without erasing
constexpr intptr_t HINT_SATZ2 = 4;        // one record changed (keyboard)
constexpr intptr_t HINT_ALLESNEU = 0;     // everything, erasing first
