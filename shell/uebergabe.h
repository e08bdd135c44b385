// The transport of the instance hand-over: a local (Unix) socket per running
// instance beside its lock file in the per-user runtime folder (mode 0700). The
// sender writes one frame, a 32-bit little-endian byte count and the bytes of
// Bilde_Uebergabe (shell/cmdzeile.h), and waits for the receiver's 32-bit answer,
// which comes only after the receiver has evaluated the command line and run its
// -c and -i files, as the synchronous hand-over always did. Only a peer of the
// same user is served; a frame larger than the limit or not ending in a zero unit
// is answered with an error and not evaluated.
// A sender that adds the request word as a third text to the frame gets a receipt
// (UEBERGABE_ERHALTEN) before the receiver begins to work the frame off: from then
// on the line is the receiver's, and a sender whose receiver dies afterwards does
// not run it a second time. Receivers that know no receipt ignore the third text
// and answer once, as before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

// The largest hand-over in UTF-16 units, the terminating zeros included.
constexpr uint32_t UEBERGABE_MAX_EINHEITEN = 32000;
constexpr uint32_t UEBERGABE_MAX_BYTES = 2 * UEBERGABE_MAX_EINHEITEN;

// Answers of the receiver.
constexpr int32_t UEBERGABE_OK = 0;           // evaluated
constexpr int32_t UEBERGABE_ZUGROSS = 1;      // the frame exceeds the limit
constexpr int32_t UEBERGABE_UNTERMINIERT = 2; // the frame does not end in a zero unit
constexpr int32_t UEBERGABE_ERHALTEN = 3;     // receipt: taken over, the answer follows

// Appends the request for a receipt to the bytes of Bilde_Uebergabe, when the
// frame stays within the limit.
void Uebergabe_QuittungAnfordern(std::string& daten);
// True when the frame's bytes ask for a receipt.
bool Uebergabe_QuittungVerlangt(std::string_view daten);

// The socket of the instance whose lock file is ziel + ".lock" (Count_Instanzen's
// uebergabeziel, or this instance's Instanz_Ziel()).
std::u16string Uebergabe_Endpunkt(std::u16string_view ziel);

// Sends the bytes to the instance ziel, with the request for a receipt, and waits
// for its answer. 0 when the receiver evaluated them, or acknowledged them and
// then went away; else an errno value (E2BIG for more than the limit, EPROTO when
// the receiver refused the frame), and the caller keeps the command line for itself.
int Uebergabe_Senden(std::u16string_view ziel, std::string_view daten);

// True for a peer the receiver serves: the same user as this process.
bool Uebergabe_UidErlaubt(uid_t peer);
// The peer of a connected local socket passes Uebergabe_UidErlaubt (SO_PEERCRED).
bool Uebergabe_PeerErlaubt(int fd);

// Collects the bytes of one frame as they arrive.
class UebergabeLeser {
  public:
    enum Zustand { WARTET, FERTIG, FEHLER };
    // Adds received bytes. FERTIG once the frame is whole (Inhalt), FEHLER when
    // it is refused (Antwort says why); bytes after the frame are ignored.
    Zustand Daten(std::string_view bytes);
    Zustand Stand() const { return m_zustand; }
    const std::string& Inhalt() const { return m_inhalt; }
    int32_t Antwort() const { return m_antwort; }

  private:
    std::string m_kopf;
    std::string m_inhalt;
    uint32_t m_laenge = 0;
    Zustand m_zustand = WARTET;
    int32_t m_antwort = UEBERGABE_OK;
};

// The 4-byte little-endian form of an answer.
std::string Uebergabe_AntwortBytes(int32_t antwort);
