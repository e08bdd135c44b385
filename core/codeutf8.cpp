// UTF-8 of record texts: records that hold UTF-8 bytes (one byte per 16-bit
// unit) decoded into UTF-16 and back. Decoding is strict, so a record that is
// not UTF-8 stops the conversion instead of being altered; encoding loses no
// unit, lone surrogates included. Both run over whole work areas, so they are
// plain loops without allocation.
#include "core/codeconv.h"

#include <cstdint>

namespace {

constexpr bool IstFolgebyte(char16_t b) {
    return (b & 0xC0) == 0x80 && b <= 0xFF;
}

} // namespace

int Utf8_ToUni(const char16_t* src, int n, char16_t* dst, int max) {
    int aus = 0;
    int i = 0;
    while (i < n) {
        const char16_t b = src[i];
        if (b > 0xFF) return 0;
        if (aus >= max) return 0;
        if (b < 0x80) {
            dst[aus++] = b;
            ++i;
            continue;
        }
        // Length of the sequence and the range its second byte must lie in;
        // the narrowed ranges exclude overlong forms, surrogates and values
        // above U+10FFFF.
        int laenge;
        char16_t min2 = 0x80, max2 = 0xBF;
        uint32_t wert;
        if (b >= 0xC2 && b <= 0xDF) {
            laenge = 2;
            wert = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            laenge = 3;
            wert = b & 0x0F;
            if (b == 0xE0) min2 = 0xA0;
            if (b == 0xED) max2 = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            laenge = 4;
            wert = b & 0x07;
            if (b == 0xF0) min2 = 0x90;
            if (b == 0xF4) max2 = 0x8F;
        } else {
            return 0;
        }
        if (n - i < laenge) return 0;
        if (src[i + 1] < min2 || src[i + 1] > max2) return 0;
        for (int k = 1; k < laenge; ++k) {
            if (!IstFolgebyte(src[i + k])) return 0;
            wert = (wert << 6) | (src[i + k] & 0x3F);
        }
        i += laenge;
        if (wert < 0x10000) {
            dst[aus++] = static_cast<char16_t>(wert);
        } else {
            if (aus + 2 > max) return 0;
            wert -= 0x10000;
            dst[aus++] = static_cast<char16_t>(0xD800 + (wert >> 10));
            dst[aus++] = static_cast<char16_t>(0xDC00 + (wert & 0x3FF));
        }
    }
    return aus;
}

int Uni_ToUtf8(const char16_t* src, int n, char16_t* dst, int max) {
    int aus = 0;
    for (int i = 0; i < n; ++i) {
        uint32_t c = src[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (src[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            if (aus + 1 > max) return 0;
            dst[aus++] = static_cast<char16_t>(c);
        } else if (c < 0x800) {
            if (aus + 2 > max) return 0;
            dst[aus++] = static_cast<char16_t>(0xC0 | (c >> 6));
            dst[aus++] = static_cast<char16_t>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            if (aus + 3 > max) return 0;
            dst[aus++] = static_cast<char16_t>(0xE0 | (c >> 12));
            dst[aus++] = static_cast<char16_t>(0x80 | ((c >> 6) & 0x3F));
            dst[aus++] = static_cast<char16_t>(0x80 | (c & 0x3F));
        } else {
            if (aus + 4 > max) return 0;
            dst[aus++] = static_cast<char16_t>(0xF0 | (c >> 18));
            dst[aus++] = static_cast<char16_t>(0x80 | ((c >> 12) & 0x3F));
            dst[aus++] = static_cast<char16_t>(0x80 | ((c >> 6) & 0x3F));
            dst[aus++] = static_cast<char16_t>(0x80 | (c & 0x3F));
        }
    }
    return aus;
}
