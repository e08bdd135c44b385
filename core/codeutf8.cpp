// UTF-8 of record texts: records that hold UTF-8 bytes (one byte per 16-bit
// unit) decoded into UTF-16 and back. Decoding (platform/utf8.h) is strict, so a
// record that is not UTF-8 (a unit above 0xFF or a cut sequence included) stops
// the conversion instead of being altered; encoding loses no unit, lone
// surrogates included. Both run over whole work areas, so they are plain loops
// without allocation.
#include "core/codeconv.h"

#include "platform/utf8.h"

#include <cstdint>

int Utf8_ToUni(const char16_t* src, int n, char16_t* dst, int max) {
    int aus = 0;
    int i = 0;
    while (i < n) {
        if (aus >= max) return 0;
        size_t laenge = 1;
        const int32_t cp = kalw::Utf8_Decode(src + i, static_cast<size_t>(n - i), &laenge);
        if (cp < 0) return 0; // invalid or cut: the record is not UTF-8
        i += static_cast<int>(laenge);
        uint32_t wert = static_cast<uint32_t>(cp);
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
