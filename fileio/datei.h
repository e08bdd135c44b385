// The file object of a work area: the handles of the file being read or
// written for it and the byte buffer its reader and buffered writer share, plus
// opening a file for reading (with encoding detection and, when the file
// contradicts the request, the encoding question) or for writing.
//
// Handles are POSIX file descriptors. The exclusive read handle keeps the file
// for an OPEN-mode read, whose record texts stay in the file: it holds an
// exclusive flock, so no other area or KALW process can open the file for
// writing (which would truncate it) or read it exclusively while the texts are
// in use. Shared readers and writers hold shared flocks. Locks are advisory:
// they bind our own openings, not other programs. A file system that cannot
// lock is opened without the lock.
#pragma once

#include "core/meldnr.h"
#include "fileio/dateiatt.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// m_puffer: 65,536 bytes of data, a terminating zero byte and four spare bytes.
inline constexpr int DATEI_PUFDATEN = 65536;
inline constexpr int DATEI_PUFLEN = DATEI_PUFDATEN + 5;

inline constexpr int DATEI_KEINHANDLE = -1;

class CDatei {
  public:
    CDatei();
    // Closes handles still open (never the standard streams 0 to 2).
    ~CDatei();
    CDatei(const CDatei&) = delete;
    CDatei& operator=(const CDatei&) = delete;

    CDateiAtt m_att;                     // attributes of the file open through this object
    int m_handle = DATEI_KEINHANDLE;     // writing, shared reading, standard input/output
    int m_exklhandle = DATEI_KEINHANDLE; // exclusive reading (OPEN mode)
    unsigned char* m_puffer = nullptr;   // DATEI_PUFLEN bytes, owned, zeroed at creation
    // Bytes read ahead through m_exklhandle for the record texts that stay in
    // the file (core/satztext.cpp): a walk reads the file in pieces, not a text
    // at a time. Valid while m_vorlesefd is that handle; opening forgets them.
    std::vector<unsigned char> m_vorlese;
    uint64_t m_vorleseab = 0; // file offset of m_vorlese[0]
    int m_vorlesefd = DATEI_KEINHANDLE;
};

// Kinds of Open_File.
enum {
    DATEI_LESEN_EXKL = 1, // read, no sharing, existing file -> m_exklhandle
    DATEI_LESEN = 2,      // read, shared, existing file -> m_handle
    DATEI_SCHREIBEN = 3,  // write, created when missing, truncated, byte-order mark -> m_handle
    DATEI_ANHAENGEN = 4,  // write, created when missing, positioned at the end -> m_handle
};

// Answers of the encoding question (button ids of its dialog).
enum {
    UNIFRAGE_CHAR = 1498,   // read as CHAR from the start
    UNIFRAGE_USER = 1499,   // keep the requested encoding
    UNIFRAGE_HEADER = 1500, // take the encoding found in the file
};

// Message "file has header or record ends of format %s, %s was requested".
inline constexpr int MELD_UNICODEFRAGE = MELD_3406;

// Detects encoding and header of the open file handle into detected (encoding,
// header mode, m_lenfeld, m_skip), given the requested attributes and the
// setting utfheadles. Leaves the file at its first data byte (after a
// byte-order mark, else at 0). A failing first read gives encoding 0, header
// mode 0 and m_skip 0.
void Get_UnicodeHeader(int handle, CDateiAtt& detected, const CDateiAtt& requested);

// Opens name as kind for file. For reading, file.m_att holds the request
// (encoding and header mode, m_teilweise) and afterwards what the file is read
// as; a conflict between two Unicode encodings is settled by detection inside a
// procedure or batch run, else by asking (message 3406, answer kept in
// unicodeantwort for the rest of the READ). For writing (kinds 3 and 4) the
// file is locked before it is truncated; kind 3 writes the byte-order mark of
// file.m_att's encoding unless header mode is HEADER_OFF or noMark is set.
// Returns 0 with the handle set, or 0 with the handle -1 when the file cannot be
// opened (errno tells why; EBUSY when another opening holds it, EISDIR for a
// directory). After a failed first read the handle is open and the request
// unchanged. Returns 1 for an unknown kind, or when the question was cancelled:
// the file this call opened is closed again and its handle is -1.
// A named pipe is waited for until its other end is there (Warte_FifoPartner);
// a cancelled wait leaves the handle -1 with errno ECANCELED.
int Open_File(int kind, std::u16string_view name, CDatei& file, int noMark);

// The reading side of Open_File for bytes that come as a stream: detection on
// the first anz bytes of the stream (kopf, up to KOPF_INHALTLEN), and the request
// in file.m_att settled against it as Open_File settles it; afterwards
// file.m_att.m_skip says where the data begin in those bytes. Returns 0, or 1
// when the encoding question was cancelled.
int Open_StromKopf(std::u16string_view name, CDatei& file, const unsigned char* kopf, size_t anz);

// Waits for the other end of a named pipe, which an open would otherwise wait for
// inside the system, the window frozen: versuch is tried every 50 ms for as long
// as it returns EAGAIN, the message pump running between tries. The cancel entry
// ends the wait (it clears dateilauf, which is set meanwhile, or raises prozabbruch
// or dateiabbruch). Returns what versuch returned last, or ECANCELED.
int Warte_FifoPartner(const std::function<int()>& versuch);
