// CKalDoc, the work area: one list of records and everything that belongs to
// it. All members are public data; each module adds the members it owns in its
// own group below.
#pragma once

#include "platform/docview.h"
#include "core/kalglobals.h"
#include "core/satz.h"
#include "fileio/datei.h"

#include <cstdint>
#include <string>
#include <vector>

struct HostVerb;

// The record store's arena, free lists, page file and caches are the
// SatzSpeicher base (the global store has the same set).
class CKalDoc : public kalw::CDocBase, public SatzSpeicher {
public:
    CKalDoc();
    ~CKalDoc() override;

    void Reset_Modif(); // clears the modified mark

    // Identity and number
    short m_doknum = 888;
    short m_arbart = 0;
    int m_sichtbar = 1;
    unsigned char m_viewnum[8] = {};

    // Records
    int m_satzanz = 0;

    // Record format state (messages, file commands)
    unsigned char m_satzueberlauf = 0;
    unsigned char m_formatkdo = 0;
    unsigned char m_rangedaten = 0;

    // Procedure state of the area (procedures)
    int m_loopbeg = 0, m_loopend = 0, m_loopstep = 0, m_loopakt = 0;

    // File object and reader/writer state (file reading and writing)
    CDatei m_datei;             // the file open for the area and the shared byte buffer
    CDateiAtt m_dateiatt;       // encoding and header mode the area asked for and remembers
    int m_lesepufanz = 0;       // bytes held in m_datei.m_puffer
    int m_lesepufpos = 0;       // reader: next byte in the buffer
    int m_dateiende = 0;        // 1 when the reader reached the end of the file
    int m_lesefehler = 0;       // 1 when a read failed
    unsigned char m_exklusiv = 0; // 1 while m_datei.m_exklhandle is open

    // Record store (store): the record list and what finds records in it
    FarRef m_erstsatz{}, m_letztsatz{}; // first and last record, null when empty
    FarRef m_aktsatz{};                  // current position of the area
    int32_t m_einfanz = 0;               // records linked since the insertion numbering began
    int32_t m_zeilschritt[2] = {10000, 10000};
    unsigned char m_datenort = stdopenmode; // DATENORT_M, _P or _D
    FarRef m_posring[POSRING_MAX] = {};  // last positions found by line number, most recent first
    short m_posanz = 0;
    // Checkpoints of the list (every few records: line number and reference),
    // used only as start points of a search and verified at each use.
    struct ZeilHinweis {
        uint32_t zeilnum;
        FarRef ref;
    };
    std::vector<ZeilHinweis> m_zeilhinweise;
    int32_t m_zeilhinwaend = 4;      // links and unlinks since they were taken (4: take them at the next search)
    unsigned char m_zeilhinwok = 0;  // 1 = taken from a list in line-number order
    void DeleteContents();
    void Set_Modif();
    void Set_CodeBlank();
    void Plugin_DelMarkerZeile(int32_t markerpos);

    // File of the area as the store and the area reset use it (file layer, reader)
    unsigned char m_liest = 0;      // 1 while the reader fills the area
    unsigned char m_schliessen = 0; // the area is to be closed (set after a failed source-file read)
    unsigned char m_nurlesen = 0;
    unsigned char m_namebehalten = 0;
    std::u16string m_dateiname, m_fernname, m_fernprofil, m_fernparam;
    std::u16string m_aktdateiname;  // current file of a multi-file area
    int64_t m_dateizeit = 0;
    unsigned char m_satzformat = 1; // SATZFORM_SEP
    char16_t m_satztrenner[40] = {u'\r', u'\n'};
    short m_satztrennerlen = 2;
    unsigned char m_satzende = 0;
    unsigned char m_code = 0, m_subcode = 0;
    char16_t m_fuellzeichen = u' ';
    unsigned char m_binaer = 0, m_keinconv = 0;
    unsigned char m_updatefaellig = 0;
    unsigned char m_aendpruefung = 1;
    HostVerb* m_hostverb = nullptr;
    void* m_treeitem = nullptr;     // node in the work-area tree
    void* m_treedaten = nullptr;    // its item data
    void* m_sortbloecke = nullptr;  // head of the SORT block chain
    int m_prozkdoanz = 0;           // procedure commands counted for the tree
    unsigned char m_ftlesen = 0;    // READ through a file transfer
    unsigned char m_tippen = 0;     // the view is typing into the area
    unsigned char m_undoverloren = 0; // the undo store dropped its oldest entry
    char16_t m_ftdatentyp = u' ';
    char16_t m_ftsatzformat = u'V';
    int m_ftsatzlaenge = 0;
    // further transfer attributes (remote file access) and their defaults
    int m_ftzusatz1 = 5, m_ftzusatz2 = 8;
    char16_t m_ftzusatz3 = u'S';
    int m_ftzusatz4 = -1;

    // Reader state (reader core)
    unsigned char m_gesplittet = 0;     // 1 when lines longer than maxsatzlen were split
    unsigned char m_nummerstatus = 0;   // 1 line numbers passed 9999.9999; 2 also appended or too many records
    unsigned char m_einfuegenr = 0;     // 1: records go in at m_zeilschritt[0] instead of after the last
    unsigned char m_zipkopf = 0;        // 1: open headers carry m_zipkopfname
    std::u16string m_zipkopfname;       // element name for the open headers
    short m_maxsatzlen = -1;            // longest-record cache: its length
    unsigned char m_maxsatzgueltig = 0; // 0 invalid, 1 computed, 2 raised while reading
    FarRef m_maxsatzref{};              // the longest record
    int m_maxsatzidx = 0;               // its position, from 0
};
