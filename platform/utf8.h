// The one UTF-8 decoding step of the program: file names, settings and text
// files (platform/ustring.h), records that hold UTF-8 bytes (core/codeconv.h)
// and encoding detection (fileio/kodierung.h) all decode through it and differ
// only in what they do with an invalid or cut sequence. Inline because record
// conversion runs it over whole work areas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kalw {

// Results of Utf8_Decode besides a code point.
inline constexpr int32_t UTF8_UNGUELTIG = -1;     // s[0] begins no valid sequence
inline constexpr int32_t UTF8_ABGESCHNITTEN = -2; // a valid beginning that the end of s cuts

// Decodes the sequence at s[0] of the n >= 1 units s[0..n), each unit one byte
// (char, unsigned char, or char16_t holding a byte: a unit above 0xFF is never
// valid). Returns the code point and sets *laenge to its length (1 to 4); a
// sequence is valid only in its shortest form, never a surrogate and never
// above U+10FFFF. Otherwise returns UTF8_UNGUELTIG, or UTF8_ABGESCHNITTEN when
// all units up to the end of s fit, with *laenge 1 in both cases. Reads nothing
// beyond s[n - 1].
template <class T> constexpr int32_t Utf8_Decode(const T* s, size_t n, size_t* laenge) {
    using Einheit = std::make_unsigned_t<T>;
    *laenge = 1;
    const uint32_t b = static_cast<Einheit>(s[0]);
    if (b < 0x80) return static_cast<int32_t>(b);
    size_t len;
    uint32_t cp;
    // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
    uint32_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0F;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return UTF8_UNGUELTIG;
    }
    for (size_t k = 1; k < len; ++k) {
        if (k >= n) return UTF8_ABGESCHNITTEN;
        const uint32_t c = static_cast<Einheit>(s[k]);
        if (c < lo || c > hi) return UTF8_UNGUELTIG;
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (c & 0x3F);
    }
    *laenge = len;
    return static_cast<int32_t>(cp);
}

} // namespace kalw
