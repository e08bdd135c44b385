/*
 * Holds one remote modification time in a global 8-byte field, set either from an epoch value or
 * from the digits of an MDTM reply. Both setters clear the field first, so refused input leaves
 * zeros, not the time of an earlier run.
 */
#include "transfer/fernzeit.h"

#include <algorithm>

unsigned char ftfernzeit[8] = {};

void Ft_FernZeitLoeschen() {
    std::fill(std::begin(ftfernzeit), std::end(ftfernzeit), 0);
}

namespace {

// The year takes two bytes, high one first: 2024 is 0x07E8, stored as 7 and 232.
void FernZeit_Felder(int jahr, int monat, int tag, int stunde, int minute, int sekunde) {
    ftfernzeit[0] = static_cast<unsigned char>(jahr >> 8);
    ftfernzeit[1] = static_cast<unsigned char>(jahr & 0xFF);
    ftfernzeit[2] = static_cast<unsigned char>(monat);
    ftfernzeit[3] = static_cast<unsigned char>(tag);
    ftfernzeit[4] = static_cast<unsigned char>(stunde);
    ftfernzeit[5] = static_cast<unsigned char>(minute);
    ftfernzeit[6] = static_cast<unsigned char>(sekunde);
    ftfernzeit[7] = 0;
}

} // namespace

void Ft_FernZeitSetzen(std::time_t utc) {
    Ft_FernZeitLoeschen();
    std::tm tm{};
    if (utc <= 0 || gmtime_r(&utc, &tm) == nullptr) return;
    FernZeit_Felder(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

bool Ft_FernZeitMdtm(std::u16string_view text) {
    Ft_FernZeitLoeschen();
    // The 14 digits (4 + 5 * 2) are ensured here because the loop below indexes text without a
    // bounds check.
    if (text.size() < 14) return false;
    int w[6] = {};
    const int breite[6] = {4, 2, 2, 2, 2, 2};
    size_t pos = 0;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < breite[i]; ++j, ++pos) {
            const char16_t c = text[pos];
            if (c < u'0' || c > u'9') return false;
            w[i] = w[i] * 10 + (c - u'0');
        }
    }
    // A fifteenth digit is refused; ".123" after the seconds passes and is dropped.
    if (pos < text.size() && text[pos] != u'.' && text[pos] != u' ' && text[pos] != u'\r') return false;
    // Second 60 is let through for a leap second.
    if (w[0] < 1970 || w[1] < 1 || w[1] > 12 || w[2] < 1 || w[2] > 31 || w[3] > 23 || w[4] > 59 || w[5] > 60)
        return false;
    FernZeit_Felder(w[0], w[1], w[2], w[3], w[4], w[5]);
    return true;
}
