// Stand-ins for the shared helpers until they are built: shortening, the
// self-answering question and decimal number operands without variables.
#include "core/strhilf.h"
#include "core/kalglobals.h"
#include "core/protokoll.h"

#include <cstdlib>
#include <string>

// Cuts only from n = 8 up; a smaller n returns the text whole, since n / 2 - 2 is negative below 4
// and would wrap as size_t.
std::u16string Kuerz_Pfad(std::u16string_view text, int n) {
    if (n < 8 || text.size() <= static_cast<size_t>(n)) return std::u16string(text);
    const size_t vorn = static_cast<size_t>(n / 2 - 2);
    // An odd n gives its extra unit to the tail: 70 splits into 33 + 4 + 33, 71 into 33 + 4 + 34.
    const size_t hinten = static_cast<size_t>(n % 2 ? n / 2 - 1 : n / 2 - 2);
    return std::u16string(text.substr(0, vorn)) + u"...." + std::u16string(text.substr(text.size() - hinten));
}

int Frage_Box(std::u16string_view text, int buttons, kalw::BoxIcon icon, int defaultButton) {
    if (prozstufe || batchmodus) {
        const std::u16string t(text);
        Prot_ZeitText(t.c_str());
        return kalw::ID_YES;
    }
    kalw::BoxRequest r;
    r.text.assign(text);
    r.buttons = buttons;
    r.icon = icon;
    r.defaultButton = defaultButton;
    return kalw::Ui().MessageBox(r);
}

// Yields one byte a unit, so an offset in the result is also an offset in t, which both number
// readers rely on; a unit from 0x80 up becomes '?' and ends the number.
static std::string Schmal(const char16_t* t) {
    std::string s;
    for (; *t && s.size() < 256; ++t)
        s.push_back(*t < 0x80 ? static_cast<char>(*t) : '?');
    return s;
}

int64_t Ausw_ZahlInt(const char16_t* text, const char16_t** ende, int* fehler, int* floatform) {
    const std::string s = Schmal(text);
    char* e = nullptr;
    const long long v = std::strtoll(s.c_str(), &e, 10);
    const size_t n = static_cast<size_t>(e - s.c_str());
    // Without digits strtoll leaves e at the start, so *ende is text itself and *fehler becomes 1.
    if (ende) *ende = text + n;
    if (fehler) *fehler = (n == 0);
    if (floatform) *floatform = (n < s.size() && (s[n] == '.' || s[n] == ','));
    return v;
}

double Ausw_ZahlFloat(const char16_t* text, const char16_t** ende, int* fehler, int* art) {
    std::string s = Schmal(text);
    const size_t komma = s.find(',');
    // Replaced in place, so offsets still hold: "12,5" reads as 12.5 with n = 4.
    if (komma != std::string::npos && komma < 30) s[komma] = '.';
    char* e = nullptr;
    const double v = std::strtod(s.c_str(), &e);
    const size_t n = static_cast<size_t>(e - s.c_str());
    if (ende) *ende = text + n;
    if (fehler) *fehler = (n == 0);
    if (art) *art = 1;
    return v;
}
