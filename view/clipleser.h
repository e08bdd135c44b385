// Reads pasted data piece by piece: plain text (UTF-8, lines ended by CR LF,
// LF or a final CR) or the private stream of "KALW-Zeilen"/"KALW-Spalten".
// The stream comes from another process, so every length and code number is
// checked before it is used and nothing past the data is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Where a piece stands among the pieces of the data.
enum : uint8_t {
    STUECK_EINZIG = 0, // the only piece
    STUECK_ERSTES = 1, // the first of several
    STUECK_MITTE = 2,
    STUECK_LETZTES = 3,
};

struct ClipStueck {
    std::u16string text;
    uint8_t satzende = 0; // CLIPENDE_* (text: 0, or CLIPENDE_WEITER without a line end)
    uint8_t code = 0;     // code number of the text
    uint8_t lage = STUECK_EINZIG;
};

class ClipLeser {
  public:
    // daten: the bytes as the clipboard gave them (kept by the caller); privat:
    // the private stream, else UTF-8 text. maxlen: the longest piece (text) or
    // entry (stream); codes: the number of loaded codes, textcode the code of
    // plain text.
    ClipLeser(std::string_view daten, bool privat, int maxlen, int codes, uint8_t textcode);
    // The next piece: 1 read, 0 the data has ended, -1 the data is faulty (short,
    // a length or code out of range); nothing is read after -1.
    int Naechstes(ClipStueck& s);
    // Whether the rest of the data can be read to its end without a fault, so a
    // paste can refuse faulty data before it changes anything. Text is never
    // faulty; the stream's entries are walked by their headers. The reader
    // stays where it is.
    bool Gueltig() const;

  private:
    // Text: one line (at most maxlen units) from m_pos; false at the end.
    bool Text_Zeile(std::u16string& text, uint8_t& satzende);
    bool Text_Ende() const;
    // Text: decodes the bytes [von, bis) into text after what it holds, at most
    // max units in all; the first byte not decoded (a pair cut by the limit
    // leaves its second unit in m_halb).
    size_t Text_Dekodieren(size_t von, size_t bis, std::u16string& text, size_t max);
    // Stream: the entry header at m_bpos; -1 faulty, 0 end entry, 1 an entry.
    int Kopf_Lesen(int& laenge, uint8_t& satzende, uint8_t& code);
    // Stream: past the text of the entry whose header was read ahead, then the
    // next header read ahead; false when the text is cut short or that header
    // is faulty.
    bool Eintrag_Weiter();

    std::string_view m_daten;
    bool m_privat;
    int m_maxlen;
    int m_codes;
    uint8_t m_textcode;
    bool m_erstes = true;
    bool m_fehler = false;
    bool m_fertig = false;
    // Text: decoded line by line from m_pos up to m_ende, the first NUL (a
    // final CR left out); a piece cut inside a pair leaves its second unit.
    size_t m_pos = 0;
    size_t m_ende = 0;
    char16_t m_halb = 0;
    // Stream: the header read ahead
    size_t m_bpos = 0;
    int m_vorlaenge = 0;
    uint8_t m_vorende = 0, m_vorcode = 0;
    int m_vorart = 0; // result of Kopf_Lesen for the header read ahead
};
