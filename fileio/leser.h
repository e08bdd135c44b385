// The reader core: one file, or standard input, into a work area as records.
// Text lines (record ends LF or CR LF; a CR elsewhere is data), records with
// two- or four-byte length fields, fixed-length records and binary chunks, in
// the four encodings; optionally only some line, column or byte ranges, keyed
// by 8-digit ISAM keys, or with the record texts left in the file (OPEN mode).
// In a multi-file area each file's records are framed by open-header records.
//
// Every length taken from a file is bounded before use: a length field that is
// shorter than itself stops the read with MELD_LENFELD; a record longer than
// the maximum record length becomes pieces continued by SATZEND_CONT; a file
// that ends inside a record keeps those bytes as a last record and says so.
#pragma once

#include "core/meldnr.h"
#include "core/satz.h"

#include <cstdint>
#include <string>
#include <string_view>

class CKalDoc;

// Results of Read_FileData (message numbers; the caller shows them with the
// file name and the system error text of errno as it is left).
constexpr short MELD_SPEICHER = MELD_3014;   // no memory; records read so far stay
constexpr short MELD_ZULANG = MELD_3060;     // lines were split into pieces (a warning: the read is complete)
constexpr short MELD_OEFFNEN = MELD_3061;    // the file cannot be opened; nothing read
constexpr short MELD_LESEN = MELD_3062;      // a read failed; records read so far stay
constexpr short MELD_OPENBELEGT = MELD_3369; // OPEN mode into an area that holds another open file
constexpr short MELD_UTF8 = MELD_3416;       // invalid UTF-8; the records before it stay
constexpr short MELD_LENFELD = MELD_3491;    // a length field smaller than itself; the records before it stay

// Messages the reader reports itself.
constexpr int MELD_RESTSATZ = MELD_3492;  // the file ends inside a record: its bytes became the last record
constexpr int MELD_RESTBYTE = MELD_3493;  // a UTF-16 file ends with a single byte: it became a character
constexpr int MELD_KEYFEHLER = MELD_3320; // counts of bad records in KEY mode
constexpr int MELD_GEMISCHT = MELD_3317;  // DOS and UNIX record ends in one file (protocol)
constexpr int MELD_DATEINAME = MELD_3080; // "DATEI", the name of a nameless area

// Bytes that come as a stream in place of the file (a transfer running beside
// the read): read as the file of the name would be, encoding detection
// included, but once from its start to its end, never positioned.
class LeserQuelle {
  public:
    virtual ~LeserQuelle() = default;
    // Up to n bytes into ziel: their count, 0 at the end, -1 on a failure (errno
    // tells why; the records read so far stay, as after a failed read of a file).
    virtual int Lies(unsigned char* ziel, int n) = 0;
    int64_t groesse = 0; // the bytes to come when known (the line-number step), else 0
};

// Read_FileData from a stream: a single-file text read that needs its restart in
// binary mode (a line too long for a record) cannot read the stream again. The
// read stops, and the caller reads the bytes once more from a file.
constexpr short LESER_WIEDERHOLEN = -1;

// The arguments of Read_FileData, in their traditional order.
struct ReadFileParams {
    std::u16string_view name;      // the file; ending in "_stdin_" (any case): standard input
    CKalDoc* doc = nullptr;        // the work area
    unsigned char encoding = 0;    // requested encoding 0..4, stored into m_dateiatt
    char16_t modus = u'M';         // 'M' normal, 'R' record mode, 'S' strip, 'B' binary
    unsigned char multi = 0;       // 1: multi-file read with open headers; name and code stay
    unsigned char bereich = 0;     // 1: only the ranges of the current range list
    unsigned char lenkind = 0;     // length-field kind 0, 2, 4 when detection found none
    short fixlen = 0;              // record length of fixed-length reading
    char16_t inputkind = u' ';     // 'F': fixed-length records of fixlen bytes
    unsigned char key = 0;         // 1: KEY mode, an 8-digit key in front of every record
    unsigned char keycharflag = 0; // 1: a record that is just keychar becomes empty
    unsigned char keychar = 0;
    unsigned char location = 1;        // 1 m_datenort decides, 2 OPEN mode, 3 never OPEN mode
    const char16_t* display = nullptr; // name for the open headers, in quotes ('...'), or null
    // Re-read of one file of a multi-file area: the records go in before neuend,
    // and the headers neubeg and neuend get the file's status in place.
    unsigned char neulesen = 0;
    FarRef neubeg{}, neuend{};
    // Not null: the bytes come from this stream; name is still the file's name.
    LeserQuelle* quelle = nullptr;
};

// Reads the file into p.doc. Returns 0 or one of the MELD_ results above; the
// system error of a failed open or read is left in errno (0 for a bad file).
short Read_FileData(const ReadFileParams& p);

// The unit reader over the area's shared buffer. For UCB and UCL a unit is two
// bytes (big or little endian), else one byte; *unitlen gets 1 or 2. Reads from
// m_exklhandle when openmode, else from m_handle (standard input when stdinflag).
// At the end of the file, or on a failure, sets m_dateiende or m_lesefehler and
// returns -1 with *unitlen 0. A UTF-16 file that ends with a single byte yields
// that byte as a unit of length 1.
int Get_DateiZeichen(CKalDoc* doc, int stdinflag, int* unitlen, int openmode);
void Init_LesePuffer(CKalDoc* doc);
int Is_DateiEnde(CKalDoc* doc);
int Is_LeseFehler(CKalDoc* doc);

// The longest-record cache: raises m_maxsatzlen to len (state 2) and returns 1,
// or returns 0 when len is not longer.
int Upd_LaengsterSatz(CKalDoc* doc, int len);
// Walks all records, stores the first of the greatest length (state 1) and
// returns that length; an empty area gives 0 and leaves the cache alone.
short Get_LaengsterSatz(CKalDoc* doc);

// The markers that open (beg, end) and close (begzu, endzu) the begin and end
// records of a file in a multi-file area; each is openheaderendlen characters.
inline constexpr char16_t openheaderbeg[] = u"$$$BEG###>>>--->>>---";
inline constexpr char16_t openheaderend[] = u"$$$END###>>>--->>>---";
inline constexpr char16_t openheaderbegzu[] = u"---<<<---<<<###BEG$$$";
inline constexpr char16_t openheaderendzu[] = u"---<<<---<<<###END$$$";
inline constexpr int openheaderendlen = 21;

// The two records that frame one file of a multi-file area.
struct OpenHeader {
    std::u16string name; // shown file name
    std::u16string info; // "size=... date=... time=... crea=... modus=n", or the file's directory
    // The begin (ende false) or end record: "%s %s %s %s" of marker, name, info, closing marker.
    std::u16string Text(bool ende) const;
};
// Fills kopf for the file datei (its status, as read in encoding 1..4).
void Get_OpenHeader(std::u16string_view datei, std::u16string_view name, int encoding, OpenHeader& kopf);

// Set by the SDF test: records of kind '2' of a line protocol are dropped.
extern unsigned char pipezeile2aus;
// Set while the remote file access or the autosave works with an area.
extern unsigned char fernzugriff;

// A caller that renumbers an area by its record count right after reading a file
// into it names the area in `folgt` for that read: the read into the empty area
// then numbers its records as that renumbering will, and names the area in
// `gerade` when its numbers are schritt, 2 * schritt, ... up to anzahl * schritt,
// so that the renumbering (RENUMBER) need not walk them again. Both are cleared
// by the next read, the renumbering and the caller; the areas are only compared.
struct NeuNumerVoraus {
    const CKalDoc* folgt = nullptr;
    const CKalDoc* gerade = nullptr;
    int32_t schritt = 0;
    int anzahl = 0;
};
extern NeuNumerVoraus neunumervoraus;
