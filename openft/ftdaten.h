// The data phase of an openFT request, inside the client: reading the local
// file into records and transfer units, cutting units into data PDUs, and
// collecting received units into records of the local file. The areas it
// works in belong to the session (openft/ftsitzung.h).
#pragma once

#include "core/meldung.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "transfer/ftmeldung.h"

#include <cstdint>
#include <cstdio>

struct FtNeuElementBereich;

// Session PDU codes the data phase sends or meets.
inline constexpr unsigned char FTPDU_DISCONNECT = 0x04;
inline constexpr unsigned char FTPDU_ALIVE = 0x06;
inline constexpr unsigned char FTPDU_DATA = 0x30;
inline constexpr unsigned char FTPDU_DATA_FRAGMENT = 0x31;
inline constexpr unsigned char FTPDU_CLOSE_DEMAND = 0x52;
inline constexpr unsigned char FTPDU_ABORT_DEMAND = 0x72;

// Byte 1 of a data PDU: another PDU of the same unit follows; an integrity
// value follows the header (encrypted data).
inline constexpr unsigned char FTDATEN_WEITER = 0x04;
inline constexpr unsigned char FTDATEN_HASH = 0x20;
inline constexpr unsigned char FTDATEN_VERSCHL = 0x30;
inline constexpr int FTDATEN_KOPF = 4;
inline constexpr int FTDATEN_HASHLAENGE = 20;

// The smallest maximum element length the data phase works with.
inline constexpr int FTDATEN_MIN_ELEMENT = 64;

// A 4-byte big-endian length.
inline uint32_t FtNeu_Laenge32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

namespace ftdaten {
// A message of the data phase with printf arguments (Latin-1 text), at level stufe.
template <class... A> void Meld(int stufe, const char* format, A... a) {
    if constexpr (sizeof...(A) == 0) {
        Ft_MeldungA(format, stufe);
    } else {
        char z[2400];
        std::snprintf(z, sizeof z, format, a...);
        Ft_MeldungA(z, stufe);
    }
}
// A text of the message table, formatted, as a transfer message.
template <class... A> void MeldTab(int stufe, int nr, const A&... a) {
    Ft_MeldungA(kalw::U16ToLatin1(kalw::Str_Format(Get_ResString(nr), a...)).c_str(), stufe);
}
} // namespace ftdaten

// ---- send side ----

// Refills the read area (the collect area of the session, 4 x MaxWert): moves
// the rest not yet taken to the start once more than MaxWert bytes are used,
// then reads when at least MaxWert bytes are free. 1 at the end of the file.
int FuellLeseBereich(std::FILE* datei, int* lesepos, int* endpos, bool* fehler);
// The line from start on, scanning at most MaxWert bytes and not beyond ende:
// its length without the line end (LF or CR LF) into laenge; returns the
// position after the line end.
const unsigned char* SuchCrNl(const unsigned char* start, const unsigned char* ende, int* laenge);
// The next record of the read area in its transfer form, built at ziel (room
// bytes there): 0 built, its length in satzlaenge and the read position moved
// on; 1 the record reaches MaxWert (too long; satzlaenge its length); 2 it
// does not fit into room (nothing taken; satzlaenge its length); 3 the local
// data is broken (a length field that cannot be read whole).
int HoleSatz(int* lesepos, int endpos, bool dateiende, int* satzlaenge, unsigned char* ziel, int room);
// Sends laenge bytes of the transfer-unit area as one unit: 0 or 1.
int FtNeu_SendeTU(int laenge);
// Sends the data PDU of laenge bytes in the maximum-element area (enciphered
// first in an encrypted session): 0 or 1.
int FtNeu_SendeMaxEle(int laenge);
// Records of satzform 5 and 6 (a 4-byte length counting itself, then the
// data), one unit each: 1 at the end of the file, -1 read error, -2 send error.
int FtNeu_SendeLaengenSaetze(std::FILE* datei);

// ---- receive side ----

// What the receive side collects: the plain data of the units, whose complete
// records FtNeu_AusgTutot writes out.
struct FtNeuSammel {
    unsigned char* bereich = nullptr;
    int raum = 0;        // bytes of the area
    int fuellung = 0;    // bytes collected
    bool bom = true;     // the UTF-8 byte-order mark is still to be written
    bool fehler = false; // writing failed, or the collected data is broken
    bool ende = false;   // the last data of the file: a fixed-record tail is written too
    long saetze = 0;
};

// Writes every complete record of the collected data to datei (by satzform
// of the job, or as listing entries when liste is given) and keeps the
// incomplete rest at the start of the area. 0; a broken record length or a
// failed write sets s.fehler (reported) and leaves the rest collected.
int FtNeu_AusgTutot(std::FILE* datei, FtNeuSammel& s, FtNeuElementBereich* liste,
                    const FtNeuElementBereich* anfrage);
