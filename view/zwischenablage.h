// The clipboard of the edit view: the internal clipboard list that a copy
// fills, the formats it is offered in, and the data object a paste reads (the
// clipboard, or the data of a drop). Where a paste goes is its EinfZiel
// (view/einfziel.h).
//
// The private formats "KALW-Zeilen" and "KALW-Spalten" travel between two
// running editors as the MIME types below; their stream is a sequence of
// entries, each a 16-byte little-endian header (8 bytes not read, line number
// in 1/10000 as int32, length n as int16, record-end type, code number) and n
// 16-bit code units of the text, ended by an entry of line number 0 and length
// 0. Plain text travels as text/plain in UTF-8.
#pragma once

#include "core/satz.h"
#include "platform/uihost.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Clipboard formats by the numbers the program uses for them.
constexpr short CLIPF_KEINS = 0;
constexpr short CLIPF_TEXT = 1;         // 8-bit text
constexpr short CLIPF_UNICODE = 13;     // UTF-16 text (text/plain on this system)
constexpr short CLIPF_ZEILEN = -16222;  // "KALW-Zeilen": whole records and streams (0xC0A2)
constexpr short CLIPF_SPALTEN = -16221; // "KALW-Spalten": rectangles and column selections (0xC0A3)

inline constexpr const char* MIME_ZEILEN = "application/x-kalw-zeilen";
inline constexpr const char* MIME_SPALTEN = "application/x-kalw-spalten";
inline constexpr const char* MIME_TEXT = "text/plain";

// Record-end types of a clipboard entry.
enum : uint8_t {
    CLIPENDE_STANDARD = 0, // the area's default
    CLIPENDE_WEITER = 1,   // continued: no line end follows this piece
    CLIPENDE_CRLF = 2,
    CLIPENDE_LF = 3,
    CLIPENDE_CR = 4,
};

// The text of an entry: a view into the list's text store, where it stays until
// the list is emptied; converts to a string where one is wanted.
struct ClipText : std::u16string_view {
    using std::u16string_view::basic_string_view;
    operator std::u16string() const { return std::u16string(data(), size()); }
};

// One entry of the internal clipboard list.
struct CKalSatzOle {
    ClipText m_text;        // 16-bit code units in the entry's code
    int32_t m_zeilennr = 0; // line number in 1/10000 (text copies: 1, 2, 3 ...); 0 = end entry
    int16_t m_laenge = 0;   // characters
    uint8_t m_satzende = 0; // CLIPENDE_*
    uint8_t m_code = 0;     // number of the text's code in the code table
};

// The internal clipboard list of the process: the entries of the last copy,
// ending with an end entry.
extern std::vector<CKalSatzOle> clipliste;
extern int clipzeichen;  // sum of the entries' lengths
extern short clipformat; // CLIPF_ZEILEN, CLIPF_SPALTEN or CLIPF_UNICODE
extern short clipbreite; // width of the rectangle or column selection copied last

// 1 when the command-field selection was last extended by the mouse: a drag of it only copies.
extern unsigned char kdoselziehen;

// Appends an entry: the prototype's line number, record-end type and code, a
// copy of laenge characters of text in the list's text store (the entries' texts
// share a few large blocks: a string each costs a million records twice the
// memory and its page faults). 0, 1 no memory for the text, 2 none for the
// entry.
int Clip_Add(const CKalSatzOle& muster, const char16_t* text, int laenge);
// Removes every entry and frees the text store; clipzeichen becomes 0.
void Clip_Leeren();

// What a paste reads: the data of the clipboard or of a drop, by MIME type.
class ClipObjekt {
  public:
    virtual ~ClipObjekt() = default;
    virtual bool Hat(const std::string& mime) const = 0;
    virtual std::optional<std::string> Daten(const std::string& mime) const = 0;
    // The same bytes without a copy where the object holds them (a paste reads
    // these); by default Daten's, taken over.
    virtual std::optional<kalw::GeteilteBytes> Daten_Geteilt(const std::string& mime) const;
};
// The system clipboard (through the UiHost).
class ClipAblage : public ClipObjekt {
  public:
    bool Hat(const std::string& mime) const override;
    std::optional<std::string> Daten(const std::string& mime) const override;
    std::optional<kalw::GeteilteBytes> Daten_Geteilt(const std::string& mime) const override;
};

// The object's data of format, fetched once and checked whole before a paste
// changes anything: nullopt without data, and for a faulty private stream,
// which message 3189 in the status line names (view/einfuegen.cpp).
std::optional<kalw::GeteilteBytes> Clip_Holen(const ClipObjekt& daten, short format);

// The first format the object offers of "KALW-Zeilen", "KALW-Spalten",
// UNICODE text, 8-bit text; CLIPF_KEINS when none.
short Get_ClipFormat(const ClipObjekt& daten);
// 1 when the clipboard holds one of these formats.
int Check_ClipDaten();
// The MIME type of a format number; empty for CLIPF_KEINS.
std::string Clip_Mime(short format);
