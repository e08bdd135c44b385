// SET and its helpers: dates and times as texts and seconds, and integers
// formatted into fixed fields.
#pragma once

#include <cstdint>
#include <string>

class CKalDoc;
class KdoZiel;

// Set while SET runs the + or - command, so that they know where they come from.
extern unsigned char setaufruf;

// Day of the year (1..366) of a date; 0 for an impossible date. Every year
// divisible by 4 counts as a leap year.
int Get_JahresTag(int tag, int monat, int jahr);

// Reads a time ("hh:mm:ss", "hhmmss") or a date ("dd.mm.yyyy", "dd.mm.yy",
// "mm/dd/yyyy", "mm/dd/yy", "yyyy-mm-dd", "yy-mm-dd") of laenge characters into
// seconds: a time as seconds of the day, a date as its local midnight in
// seconds since 1970. Returns 0, or 1 when the text is none of these.
int Ausw_DatumZeit(const char16_t* text, int laenge, int64_t* sekunden);

// The date (datum) or time of the seconds as SET writes it. Letters: vier
// (four-digit year), iso, deutsch, englisch as in the operand.
std::u16string Format_DatumZeit(bool datum, int64_t sekunden, bool vier, bool iso, bool deutsch,
                                bool englisch);

// Flags of Format_ZahlFeld.
constexpr int ZAHLFELD_LANG = 4;
constexpr int ZAHLFELD_K = 8;
constexpr int ZAHLFELD_VARIABEL = 16;
// The value in a field: C 11 characters, CL 21, CK 14, CLK 27, V and VK as long as needed.
std::u16string Format_ZahlFeld(int64_t wert, int flags);
