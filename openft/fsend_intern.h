// Inside the file-send protocol: the connection's socket steps and its trace.
#pragma once

#include "core/meldnr.h"
#include "openft/fsend.h"

#include <string>
#include <string_view>

// The protocol's own texts.
inline constexpr int MELD_FSEND_INTERN = MELD_3775;      // no end line before the records ran out
inline constexpr int MELD_FSEND_KEINEVERB = MELD_3776;   // saving an area without connection
inline constexpr int MELD_FSEND_BELEGT = MELD_3777;      // another area is sending
inline constexpr int MELD_FSEND_TEMPOEFFNEN = MELD_3778; // the temporary file
inline constexpr int MELD_FSEND_TEMPLESEN = MELD_3779;
inline constexpr int MELD_FSEND_SOCKET = MELD_3780; // step word, error number, system text
inline constexpr int MELD_FSEND_ZULANG = MELD_3781; // line number, bytes, limit of a record

// Kinds of Fsend_Block.
enum FsendArt {
    FSENDART_DATEN = 0, // a data block of the given length
    FSENDART_TEXT = 1,  // a text message, failures reported
    FSENDART_STILL = 2, // a text message, failures not reported
    FSENDART_BINAER = 3 // a message of the given length from the text buffer
};

// Socket results.
inline constexpr int FSEND_LESEFEHLER = 3;
inline constexpr int FSEND_SCHREIBFEHLER = 4;
inline constexpr int FSEND_ZEITABLAUF = 7;

// Sends the text message (cut to the text buffer) and reads the answer.
int Fsend_Befehl(HostVerbindung& hv, std::string_view text, int art);
// Sends daten (art FSENDART_DATEN or FSENDART_BINAER) and reads the answer.
int Fsend_Block(HostVerbindung& hv, const unsigned char* daten, size_t n, int art);
// Connects to the header's partner and has the connection confirmed; with a
// header error tells the partner and closes. 0 connected; 1 no socket; 2 no
// address answered; 5, 6 own name or addresses unknown; else the closing's result.
int Fsend_Verbinden(CKalDoc* doc, const std::u16string& fehler);
// Closes the socket (the flags stay).
void Fsend_Schliessen(HostVerbindung& hv);
// Appends a line to the trace file.
void Fsend_Trace(std::string_view zeile);
