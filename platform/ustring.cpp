// UTF-8/UTF-16 conversions, the lossless file-name mapping and Latin-1 helpers.
// Decoding (platform/utf8.h) takes each byte that begins no valid sequence on its
// own, so each invalid byte of a name maps to exactly one U+DCxx and the mapping
// reverses byte for byte.
#include "platform/ustring.h"

#include "platform/utf8.h"

#include <cstring>

namespace kalw {

namespace {

// Decodes one UTF-8 sequence at s[i]. Returns the code point and advances i,
// or returns -1 and advances i by one when the byte does not start a valid
// sequence (a cut one included), so that each such byte stands for itself.
int32_t DecodeOne(std::string_view s, size_t& i) {
    size_t laenge = 1;
    const int32_t cp = Utf8_Decode(s.data() + i, s.size() - i, &laenge);
    i += laenge;
    return cp < 0 ? -1 : cp;
}

void AppendCp(std::u16string& out, uint32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Walks UTF-16 text; calls f(cp) for each code point, f(-1 - unit) for an unpaired surrogate.
template <class F> void WalkU16(std::u16string_view s, F f) {
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            f(0x10000 + ((static_cast<int32_t>(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            f(-1 - static_cast<int32_t>(c));
        } else {
            f(static_cast<int32_t>(c));
        }
    }
}

} // namespace

std::u16string Utf8ToU16(std::string_view s, bool* ok) {
    std::u16string out;
    out.reserve(s.size());
    bool good = true;
    size_t i = 0;
    while (i < s.size()) {
        const int32_t cp = DecodeOne(s, i);
        if (cp < 0) {
            good = false;
            out.push_back(u'\uFFFD');
        } else {
            AppendCp(out, static_cast<uint32_t>(cp));
        }
    }
    if (ok) *ok = good;
    return out;
}

std::string U16ToUtf8(std::u16string_view s) {
    // Written into room for the longest result (3 bytes a unit; a pair takes 4
    // for its 2): protocols and outputs of millions of lines pass through here.
    std::string out(s.size() * 3, '\0');
    out.resize(static_cast<size_t>(U16ToUtf8_Nach(out.data(), s) - out.data()));
    return out;
}

char* U16ToUtf8_Nach(char* o, std::u16string_view s) {
    // ASCII runs a unit at a time.
    const char16_t* p = s.data();
    const char16_t* const ende = p + s.size();
    while (p < ende) {
        const char16_t c = *p++;
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
            continue;
        }
        uint32_t cp = c;
        if (c >= 0xD800 && c <= 0xDBFF && p < ende && *p >= 0xDC00 && *p <= 0xDFFF)
            cp = 0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (*p++ - 0xDC00u);
        else if (c >= 0xD800 && c <= 0xDFFF)
            cp = 0xFFFD; // an unpaired surrogate
        if (cp < 0x800) {
            *o++ = static_cast<char>(0xC0 | (cp >> 6));
        } else if (cp < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (cp >> 12));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        } else {
            *o++ = static_cast<char>(0xF0 | (cp >> 18));
            *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return o;
}

char* Latin1ToUtf8_Nach(char* o, std::string_view bytes) {
    // Eight ASCII bytes at a time: listings of millions of lines pass through here.
    const char* p = bytes.data();
    const char* const ende = p + bytes.size();
    while (p < ende) {
        if (ende - p >= 8) {
            uint64_t acht;
            std::memcpy(&acht, p, 8);
            if ((acht & 0x8080808080808080u) == 0) {
                std::memcpy(o, p, 8);
                p += 8;
                o += 8;
                continue;
            }
        }
        const auto b = static_cast<unsigned char>(*p++);
        if (b < 0x80) {
            *o++ = static_cast<char>(b);
        } else {
            *o++ = static_cast<char>(0xC0 | (b >> 6));
            *o++ = static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return o;
}

std::u16string NameFromNative(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t start = i;
        const int32_t cp = DecodeOne(bytes, i);
        if (cp < 0) {
            out.push_back(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[start])));
        } else {
            AppendCp(out, static_cast<uint32_t>(cp));
        }
    }
    return out;
}

std::string NameToNative(std::u16string_view name) {
    std::string out;
    out.reserve(name.size());
    WalkU16(name, [&](int32_t cp) {
        if (cp < 0) {
            const int32_t unit = -1 - cp;
            if (unit >= 0xDC80 && unit <= 0xDCFF) {
                out.push_back(static_cast<char>(unit - 0xDC00));
            } else {
                AppendUtf8(out, 0xFFFD);
            }
        } else {
            AppendUtf8(out, static_cast<uint32_t>(cp));
        }
    });
    return out;
}

std::u16string Latin1ToU16(std::string_view s) {
    std::u16string out(s.size(), u'\0');
    for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<unsigned char>(s[i]);
    return out;
}

std::string U16ToLatin1(std::u16string_view s) {
    std::string out(s.size(), '\0');
    for (size_t i = 0; i < s.size(); ++i) out[i] = s[i] <= 0xFF ? static_cast<char>(s[i]) : '?';
    return out;
}

std::u16string AsciiToU16(std::string_view s) { return Latin1ToU16(s); }

size_t U16Len(const char16_t* s) {
    size_t n = 0;
    if (s)
        while (s[n]) ++n;
    return n;
}

} // namespace kalw
