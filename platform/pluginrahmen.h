// The frames an IDE host and the editor exchange over the plug-in socket. Standard
// library only: the host library (hostlib/) compiles this source too.
//
// Request: u32 LE N, then N bytes: u32 LE version (1), u32 LE command id, then the
// argument in UTF-16LE (N - 8 bytes). 8 <= N <= PLUGIN_ANFRAGE_MAX and N even.
// Reply: u32 LE N, then N bytes: u32 LE version (1), i32 LE status, u8 null flag
// (1: the empty result, no text follows), then the text in UTF-16LE (N - 9 bytes,
// even). 9 <= N <= PLUGIN_ANTWORT_MAX.
// Anything else is an error that ends the connection: the readers never guess
// where the next frame starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kalw {

constexpr uint32_t PLUGIN_RAHMENVERSION = 1;
// Largest request body: an argument of up to (1 MiB - 8) / 2 units.
constexpr uint32_t PLUGIN_ANFRAGE_MAX = 1048576;
// Largest reply body: a fetched event queue can be long, but a host must still be
// able to bound what it holds.
constexpr uint32_t PLUGIN_ANTWORT_MAX = 256u * 1048576u;
constexpr uint32_t PLUGIN_ANFRAGE_KOPF = 8;
constexpr uint32_t PLUGIN_ANTWORT_KOPF = 9;

struct PluginAnfrage {
    uint32_t id = 0;
    std::u16string argument;
};

struct PluginErgebnis {
    int32_t status = 0;
    bool null = true; // the empty result: no text at all
    std::u16string text;
};

// Collects the frames of one direction as their bytes arrive.
class PluginRahmenLeser {
  public:
    enum Zustand { WARTET, FERTIG, FEHLER };

    // Takes bytes up to the end of the current frame and returns how many it took;
    // the rest belongs to the next frame. Takes nothing while a finished frame has
    // not been taken (FERTIG) or after an error (FEHLER).
    size_t Daten(std::string_view bytes);
    Zustand Stand() const { return m_zustand; }
    // Bytes still missing of the current frame (its length word first): a reader
    // of a stream reads no more than this, so the frames behind stay where they are.
    size_t Fehlend() const;
    // Why the last frame was refused (a short English text); empty without error.
    const char* Fehlertext() const { return m_fehler; }

  protected:
    // kopf: the smallest body; max: the largest; rest: the body length modulo 2.
    PluginRahmenLeser(uint32_t kopf, uint32_t max, uint32_t rest);
    const std::string& Koerper() const { return m_koerper; }
    // After the finished frame was taken: the reader waits for the next one.
    void Weiter();
    void Fehler(const char* grund);

  private:
    uint32_t m_kopf, m_max;
    uint32_t m_rest;
    unsigned char m_laengenbytes[4] = {};
    size_t m_laengenanz = 0;
    uint32_t m_laenge = 0;
    std::string m_koerper;
    Zustand m_zustand = WARTET;
    const char* m_fehler = "";
};

// The editor's side: requests. A finished frame of another version is an error.
class PluginAnfrageLeser : public PluginRahmenLeser {
  public:
    PluginAnfrageLeser();
    size_t Daten(std::string_view bytes);
    // The finished request (only in FERTIG); the reader waits for the next one.
    PluginAnfrage Nehmen();

  private:
    PluginAnfrage m_anfrage;
};

// The host's side: replies. A finished frame of another version, a null flag other
// than 0 and 1, or a null reply that carries text is an error.
class PluginAntwortLeser : public PluginRahmenLeser {
  public:
    PluginAntwortLeser();
    size_t Daten(std::string_view bytes);
    // The finished reply (only in FERTIG); the reader waits for the next one.
    PluginErgebnis Nehmen();

  private:
    PluginErgebnis m_ergebnis;
};

// The whole frame of a request (length word included); false when the argument
// does not fit into PLUGIN_ANFRAGE_MAX.
bool PluginRahmen_Anfrage(uint32_t id, std::u16string_view argument, std::string& rahmen);
// The whole frame of a reply. A text longer than PLUGIN_ANTWORT_MAX allows is cut
// there (never inside a surrogate pair).
std::string PluginRahmen_Antwort(int32_t status, bool null, std::u16string_view text);

// True for a host name the socket may carry: 1 to 64 characters of A-Z a-z 0-9
// . _ -, not starting with ".".
bool PluginRahmen_NameGueltig(std::string_view name);
bool PluginRahmen_NameGueltig(std::u16string_view name);
// The socket's file name in the runtime folder: "plugin-" NAME ".sock".
std::string PluginRahmen_SocketName(std::string_view name);

} // namespace kalw
