// Byte counts with unit letters and the file-name helpers.
#include "commands/dateiname.h"

#include "core/dateihilf.h"
#include "core/kalglobals.h"
#include "platform/ustring.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

// The unit step stufe (0 for bytes, 5 for P) sets both the divisor and the letter. For 1536 with
// AUTO, DEZIMAL and EINHEIT, stufe is 1, ganz 1 and rest 512, so bruch is 50 and the text is
// "1,50K"; without DEZIMAL the rest rounds it up to "2K".
void Format_ByteCount(char16_t* puffer, int64_t wert, int flags) {
    // Negating in unsigned arithmetic keeps the smallest int64_t defined: its magnitude 2^63 does
    // not fit the signed type.
    const uint64_t betrag = wert < 0 ? 0 - static_cast<uint64_t>(wert) : static_cast<uint64_t>(wert);
    static constexpr char16_t einheiten[] = u"BKMGTP";
    int stufe = 0;
    if (flags & BYTES_AUTO) {
        // Going from the largest unit down, the first hit is the largest that fits; below 1024
        // stufe stays 0.
        for (int s = 5; s >= 1 && !stufe; --s)
            if (betrag >= (uint64_t{1} << (10 * s))) stufe = s;
    } else {
        // Relies on BYTES_K to BYTES_P being consecutive bits; with several set, the smallest unit
        // wins.
        for (int s = 1; s <= 5 && !stufe; ++s)
            if (flags & (BYTES_K << (s - 1))) stufe = s;
    }
    const uint64_t teiler = uint64_t{1} << (10 * stufe);
    const bool dezimal = (flags & BYTES_DEZIMAL) && stufe >= 1 && betrag >= 1024;
    uint64_t ganz = betrag / teiler;
    const uint64_t rest = betrag % teiler;
    unsigned bruch = 0;
    if (dezimal) {
        bruch = static_cast<unsigned>(rest * 100 / teiler); // rest < 2^50: no overflow
        if (rest && !bruch) bruch = 1;                      // a rest never shows as ,00
    } else if (rest) {
        ++ganz;
    }
    std::u16string ziffern = kalw::AsciiToU16(std::to_string(ganz));
    // Works from the right so that earlier inserts do not shift later positions: 1234567 gets dots
    // at 4 and then at 1, giving 1.234.567.
    if (flags & BYTES_TAUSEND)
        for (int i = static_cast<int>(ziffern.size()) - 3; i > 0; i -= 3)
            ziffern.insert(static_cast<size_t>(i), 1, u'.');
    std::u16string s;
    if (wert < 0 && !(flags & BYTES_OHNEMINUS)) s += u'-';
    if (wert >= 0 && (flags & BYTES_PLUS)) s += u'+';
    s += ziffern;
    if (dezimal) {
        s += u',';
        s += static_cast<char16_t>(u'0' + bruch / 10);
        s += static_cast<char16_t>(u'0' + bruch % 10);
    }
    if (flags & BYTES_EINHEIT) s += einheiten[stufe];
    std::copy(s.begin(), s.end(), puffer);
    puffer[s.size()] = 0;
}

std::u16string Format_ByteCount(int64_t wert, int flags) {
    char16_t puffer[BYTES_PUFLEN];
    Format_ByteCount(puffer, wert, flags);
    return puffer;
}

int Change_Dir(const char16_t* pfad) {
    if (!pfad || !*pfad) return -1;
    return ::chdir(kalw::NameToNative(pfad).c_str()) == 0 ? 0 : -1;
}

namespace {

void Kopiere(char16_t* puffer, const std::u16string& t) {
    const size_t n = std::min(t.size(), static_cast<size_t>(DATEINAME_LEN - 1));
    std::copy_n(t.data(), n, puffer);
    puffer[n] = 0;
}

} // namespace

void Copy_FileName(char16_t* puffer, const char16_t* name) {
    // Copied before puffer is written, so name may point into puffer itself.
    const std::u16string n = name ? name : u"";
    const std::u16string voll = Get_VollPfad(n);
    if (!voll.empty() && voll.size() < static_cast<size_t>(DATEINAME_LEN))
        Kopiere(puffer, voll);
    else
        Kopiere(puffer, n);
}

void Copy_FileNameUnquoted(char16_t* puffer, const char16_t* name) {
    if (!name) name = u"";
    const char16_t q = quotezeichen[0];
    if (*name != q) return Copy_FileName(puffer, name);
    const char16_t* a = name + 1;
    const char16_t* e = a;
    while (*e && *e != q)
        ++e;
    const std::u16string ohne(a, static_cast<size_t>(e - a));
    Copy_FileName(puffer, ohne.c_str());
}

int Count_Char(const char16_t* text, char16_t c) {
    int n = 0;
    // A null text counts as empty and gives 0.
    for (; text && *text; ++text)
        n += *text == c;
    return n;
}
