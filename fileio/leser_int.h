// Private to the reader core (leser*.cpp): the state of one Read_FileData call
// and the passes that cut a file into records.
#pragma once

#include "core/kaldoc.h"
#include "fileio/leser.h"
#include "core/satz.h"
#include "interp/bereich.h"
#include "interp/satzhilf.h"

#include <cstdint>
#include <string>

// Refills the area's buffer from handle, keeping the unread rest (at most one
// byte of a UTF-16 unit) in front. Returns the bytes now held beyond that rest:
// > 0, or 0 at the end of the file or on a failure (m_dateiende or m_lesefehler
// set, errno kept).
int Leser_PufferFuellen(CKalDoc* doc, int handle, bool stdinflag);

class LeseLauf {
  public:
    LeseLauf(const ReadFileParams& p) : par(p), doc(p.doc) {}

    // Configuration of the whole read.
    const ReadFileParams& par;
    CKalDoc* doc;
    std::u16string name;    // as given
    bool stdinflag = false; // standard input, not a file
    bool openmodus = false; // texts stay in the file
    bool multi = false;
    bool key = false;
    bool binaer = false;     // binary chunks (mode 'B', or after the restart)
    char16_t modus = u'M';   // 'M' with ranges is 'R'
    bool leervorher = false; // the area held no records when the read began
    int64_t groesse = 0;     // file size, 0 when unknown
    int32_t schritt = 10000;
    int chunklen = 64;
    char16_t* roh = nullptr;   // units of the record being read (satzpuflen + 8)
    char16_t* text = nullptr;  // the record as stored (satzpuflen + 8)
    char16_t* spalt = nullptr; // column selection (satzpuflen + 8)

    // The pass: one reading of the file from its start.
    int handle = -1;
    unsigned char enc = 1;               // encoding the file is read in, 1..4
    int unitbytes = 1;                   // bytes of a unit: 2 for UCB and UCL in text reading
    int lenfeld = 0;                     // length-field kind 0, 2, 4
    uint16_t skip = 0;                   // bytes before the data
    int64_t basis = 0;                   // file bytes dropped from the buffer, counted from skip
    const BereichEintrag* akt = nullptr; // range of this pass, null for all
    int64_t bytevon = 0, bytebis = 0;    // byte range of a binary pass, 1-based; bytebis < 0: none

    // Running state.
    int64_t zeilnum = 0;    // line number of the next record
    bool ueberlauf = false; // a line number passed 9999.9999
    // Numbered ahead for the renumbering that follows (DokLeser::neunumerfolgt):
    // the records get zeilnum from schritt on, and zeilnum + versatz is the number
    // they would have had; gespeichert records from erstref on were stored.
    bool vorausnumeriert = false;
    int64_t versatz = 0;
    int64_t gespeichert = 0;
    FarRef erstref{};
    int64_t zaehler = 0;    // records of the pass counted so far (line ranges)
    int zukurz = 0, falschnr = 0, nichtaufst = 0;
    int64_t letzterkey = -1;
    int ersteende = 0; // 1 CR LF, 2 LF: the first line end of this read
    bool gemischt = false;
    bool gesplittet = false;
    bool neustart = false;  // restart the whole read in binary mode
    bool protokoll = false; // the file was a line protocol of a remote read
    bool geoeffnet = false; // the file was opened at least once
    short ergebnis = 0;
    int fehlerno = 0;       // errno to leave for the caller
    int64_t restbytes = -1; // >= 0: the file ended inside a record of that many bytes
    bool imsatz = false;    // the last data read ended inside its record
    bool restbyte = false;  // a UTF-16 file ended with a single byte
    int autozaehl = 0;      // bytes given to the code detection
    bool vorlauf = false;   // the rest of the file goes into the area's arena (Mem_Vorlauf)

    // File offset of the next unread byte.
    int64_t Offset() const { return skip + basis + doc->m_leser.lesepufpos; }
    int Byte();    // next byte, -1 at the end
    int Einheit(); // next unit (unitbytes), -1 at the end

    // Reads one pass; false when the read must stop (error or restart).
    bool Pass_Text();
    bool Pass_Binaer();
    bool Pass_Lenfeld();
    bool Pass_Fest(int64_t laenge);

    // Steps 9 and 10 for one record of n units beginning at file offset
    // offset. dateitext: in OPEN mode the text may stay in the file (the units
    // are exactly the file's from offset on); zeilenrest: bytes from offset to
    // the line end (UTF-8 lines), -1 for a piece of a line. Returns false when
    // the pass ends (a range end or an error in ergebnis).
    bool Satz(char16_t* u, int n, int satzende, int64_t offset, bool dateitext, int64_t zeilenrest);
    // Stores the begin (ende false) or end record of an open header; texts
    // always in memory.
    bool Kopfsatz(const std::u16string& t, bool ende);

  private:
    int Nachladen(int bytes);
    bool Speichern(const char16_t* t, int n, int satzende, FarRef text);
    // Appends a unit to a text line; at the length limit splits the line or asks
    // for the restart. False when the pass must end.
    bool Anfuegen(int& n, int u, int& pending, int64_t& start);
    bool Stuecke(int n, int64_t start);
    // Data of one length-field or fixed record: laenge bytes from start (the
    // record with its field begins at recstart).
    bool Daten(int64_t laenge, int satzende, int64_t start, int64_t recstart);
    bool Rest_Satz(int n, int satzende, int64_t offset, bool dateitext, int64_t recstart);
};
