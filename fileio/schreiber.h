// The writer core: a work area, or the ranges of it that the current range list
// names, into a file, as text lines with record ends, as records with two- or
// four-byte length fields, or as fixed-length records; in one of the four
// encodings with or without byte-order mark; optionally with an 8-digit ISAM
// key in front of each record.
//
// A regular file is never written in place: the new content goes into a
// temporary file beside it (name, a unique part and ".kalw.tmp"), is forced to
// the disk and renamed over the target, which keeps its permissions (and stays
// a symlink when it was one). So a failed write leaves the old file whole. An
// append is undone by cutting the file back to its old length. Devices, pipes
// and the standard streams are written directly.
#pragma once

#include "core/meldnr.h"
#include "core/satz.h"
#include "fileio/dateiatt.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class CKalDoc;
class OpenPositionen;
namespace kalw {
class Datei;
}

// Results of Write_FileData (message numbers; the caller shows them with the
// file name and the system error text of the last error, kalw::Fehler_GetLetzterText).
constexpr short MELD_SCHR_SPEICHER = MELD_3014; // no memory; nothing written
constexpr short MELD_SCHR_OEFFNEN = MELD_3069;  // the file cannot be opened (or created); target unchanged
// a write, the sync or the replacement failed; target unchanged
constexpr short MELD_SCHR_SCHREIBEN = MELD_3070;
constexpr short MELD_SCHR_SCHLIESSEN = MELD_3071; // closing a device or pipe failed
// no backup copy and the user would not go on; nothing written
constexpr short MELD_SCHR_SICHERUNG = MELD_3072;
// OPEN mode: written, but not opened again; the area reads the old file
constexpr short MELD_SCHR_WIEDEROEFF = MELD_3061;
constexpr short MELD_SCHR_UEBERLAUF = MELD_3489; // an earlier command overflowed the record length; refused
// a record too long for its two-byte length field; nothing written
constexpr short MELD_SCHR_LENFELD = MELD_3498;
// the target is a file the area was read from only in part, and question 3580 was
// not answered Yes (or nobody could answer it)
constexpr short MELD_SCHR_UNVOLL = MELD_3581;

// Messages the writer reports itself.
constexpr int MELD_SATZLAENGE = MELD_3488;  // the refusal of an area with a record-length overflow
constexpr int MELD_VERLOREN = MELD_3402;    // characters above 255 lost in CHAR
constexpr int MELD_FESTLAENGE = MELD_3334;  // fixed records padded or cut
constexpr int MELD_SICHERFRAGE = MELD_3073; // the backup copy failed: write without one?

// Record formats of Write_FileData.
enum : unsigned char {
    SCHREIB_TEXT = 0,    // record ends
    SCHREIB_LENFELD = 1, // two- or four-byte length fields
    SCHREIB_FEST = 2,    // fixed-length records
};

// Where a write's bytes go instead of a file: a stream that a transfer sends
// while the records are written. Schreib takes all n bytes or answers the
// errno value that stops the write.
class SchreibSenke {
  public:
    virtual int Schreib(const void* daten, size_t n) = 0;

  protected:
    ~SchreibSenke() = default;
};

// The arguments of Write_FileData, in their traditional order.
struct WriteFileParams {
    std::u16string_view name; // target; ending in "_stdout_" or "_stderr_" (any case): a standard stream
    CKalDoc* doc = nullptr;   // the work area
    unsigned char intern = 0; // 1: internal write (no backup, no lost-character message, marks stay)
    unsigned char nomark = 0; // 1: no byte-order mark and no backup; 2: also CR LF record ends
    unsigned char append = 0; // 1: append to the target
    unsigned char range = 0;  // 1: only the ranges of the current range list
    unsigned char recmode = SCHREIB_TEXT;
    unsigned char key = 0;         // 1: an ISAM key in front of each record
    int64_t* outrecords = nullptr; // receives the records written (may be null)
    int64_t* outbytes = nullptr;   // receives the bytes written (may be null)
    short fixlen = 0;              // record length of SCHREIB_FEST
    unsigned char reopen = 0;      // OPEN mode: the area switches to the written file
    unsigned char merkeverz = 0;   // 1: the target becomes the area's Save As name, its folder the dialogs'
    unsigned char mehrdatei = 0;   // 1: one file of a multi-file area: the records between
    FarRef mehrbeg{}, mehrend{};   // its begin and end records
    // With intern: the bytes go here and name is not opened (no backup, no
    // sync); the sink's owner ends what it stands for.
    SchreibSenke* senke = nullptr;
};

// Writes p.doc. Returns 0, or a MELD_SCHR_ result: nothing has then replaced a
// good file, the last error (kalw::Fehler_GetLetzter) says why, and dmsflag is
// set. The messages 3488, 3402 and 3334 the writer shows itself; the questions
// 3073 and 3580 too (fileio/unvollstaendig.h). Clears the area's modified mark
// after writing the whole area (not for intern, a range or a standard stream).
short Write_FileData(const WriteFileParams& p);

// Greatest record length of the current write: characters, or UTF-8 bytes for UTF.
extern short schreibmaxlen;

// Where the encoded bytes go, and the attributes they are encoded with.
struct SchreibZiel {
    CDateiAtt att;                // encoding and header; length field and key of the next record
    kalw::Datei* datei = nullptr; // the file written, or null for
    int fd = -1;                  // a standard stream
    SchreibSenke* senke = nullptr; // set: the bytes go there instead
    int fehler = 0;               // errno of the first failed write, 0 while all went well
    // A new file written from its start that is synced at the end: its disk
    // write is started every few MiB, so the sync finds little left to do.
    bool vorschreiben = false;
    int64_t geschrieben = 0, angestossen = 0;

    // Writes all n bytes; 0, or an errno value (also kept in fehler).
    int Schreib(const void* daten, size_t n);

  private:
    void Anstossen(size_t n);
};

// Modes of Write_Satz.
enum { SATZ_AUSGABE = 0, SATZ_PUFFERNEU = 1, SATZ_PUFFERRAUS = 2 };
// *written after a failure.
constexpr int SATZ_SCHREIBFEHLER = 99998; // the file refused the bytes
constexpr int SATZ_LENFELDFEHLER = 99997; // the record does not fit its two-byte length field

// Encodes and writes one record part:
// - SATZ_PUFFERNEU: empties doc's output buffer; result 1.
// - SATZ_PUFFERRAUS: writes doc's buffered bytes and empties the buffer; 1, or 0
//   with *written SATZ_SCHREIBFEHLER.
// - SATZ_AUSGABE without withprefix: count raw bytes of data (one per unit, the low byte).
// - SATZ_AUSGABE with withprefix: count characters of data encoded in
//   ziel.att's encoding. With convert the length field (ziel.att.m_lenfeldschreib,
//   value from m_satzlaenge) and the key (m_isamkey) go in front, and for UTF,
//   UCB and UCL the text is first converted from doc's code to UNICODE, in place;
//   without convert neither prefix nor conversion, and the key is dropped.
// With doc the bytes collect in doc's 64 KB buffer (m_datei.m_puffer), which is
// written out first when they would fill it; a part larger than the buffer is
// written directly. Without doc (or doc not converting) the text counts as UNICODE
// and is written at once. *written receives the encoded size. The length field and
// key are cleared after each record. Returns 1, or 0 with *written
// SATZ_SCHREIBFEHLER or SATZ_LENFELDFEHLER.
int Write_Satz(SchreibZiel& ziel, char16_t* data, int count, int* written, int mode, CKalDoc* doc,
               int withprefix, int convert);

// Appends n bytes as they are to doc's output buffer, which is written out
// first when they would fill it. 1, or 0 with *written SATZ_SCHREIBFEHLER;
// *written otherwise receives n.
int Write_Roh(SchreibZiel& ziel, const void* daten, size_t n, int* written, CKalDoc* doc);

// The ISAM key of line number zeilnum: its 8 digits nnnnnnnn (of nnnn.nnnn) in
// doc's code. With now they are written at once as a record part (result 1 when
// that fails), else they become the key of the next record (*written 8); result 0.
int Write_IsamKey(int32_t zeilnum, SchreibZiel& ziel, CKalDoc* doc, int* written, int now);

// After a rewrite of an area held in OPEN mode: every record whose text is still
// in the file takes the position the writer noted for it in the new file
// (neupos: one offset for each record of the area that carries text, in chain
// order). False when the area's records and neupos do not pair up; the records
// paired until then have their new positions.
bool Update_OpenPositions(CKalDoc* doc, const OpenPositionen& neupos);

// Before WRITE of a remote file: 0 nothing to ask (procedures, batch runs, the
// start command, a zero time, equal times), else question 3237 with the two
// 8-byte remote times (big-endian year, month, day, hour, minute, second, one
// byte unused): 1 Yes, 2 No.
int Check_RemoteNewer(CKalDoc* doc, std::u16string_view name, const unsigned char gelesen[8],
                      const unsigned char aktuell[8]);
