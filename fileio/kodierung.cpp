// Encoding and header detection on the first bytes of a file. Every rule is a
// fixed pattern at a fixed or scanned offset; no length read from the file is
// ever used, and every comparison is bounded by the bytes actually read, so a
// short or crafted file can only fail to match.
#include "fileio/kodierung.h"

#include "platform/utf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

struct MarkenProbe {
    const unsigned char* text;
    size_t len;
    size_t offset;     // 2 or 4: the length field in front of the first record
    unsigned char utf; // code byte after the text that means UTF-8
};

const unsigned char* Bytes(const char* s) {
    return reinterpret_cast<const unsigned char*>(s);
}

// The order of the tests decides which one wins.
const MarkenProbe MARKEN_PROBEN[] = {
    {Bytes(LENFELD_MARKE), LENFELD_MARKELEN, 2, LENFELD_UTF_ASCII},
    {Bytes(LENFELD_MARKE), LENFELD_MARKELEN, 4, LENFELD_UTF_ASCII},
    {LENFELD_MARKE_EBCDIC, LENFELD_MARKELEN, 2, LENFELD_UTF_EBCDIC},
    {LENFELD_MARKE_EBCDIC, LENFELD_MARKELEN, 4, LENFELD_UTF_EBCDIC},
    {Bytes(SENDEKOPF_MARKE), SENDEKOPF_MARKELEN, 2, LENFELD_UTF_ASCII},
    {Bytes(SENDEKOPF_MARKE), SENDEKOPF_MARKELEN, 4, LENFELD_UTF_ASCII},
};

// Tested in this order; each encoding's mark is written by the writer too.
const unsigned char BOM_ENCODINGS[] = {ENCODING_UTF, ENCODING_UCB, ENCODING_UCL};

// Whether s[0..n) is valid UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF). With endeOffen a sequence cut by the end of s counts as valid: the
// file goes on, and a character cut by the read must not decide the result.
bool Ist_Utf8(const unsigned char* s, size_t n, bool endeOffen) {
    size_t i = 0;
    while (i < n) {
        size_t laenge = 1;
        const int32_t cp = kalw::Utf8_Decode(s + i, n - i, &laenge);
        if (cp == kalw::UTF8_ABGESCHNITTEN) return endeOffen;
        if (cp < 0) return false;
        i += laenge;
    }
    return true;
}

// A UTF-8 letter of U+00A0..U+00FF: C2 A0..BF or C3 80..BF.
bool Hat_Latin1Utf8(const unsigned char* s, size_t n) {
    for (size_t i = 0; i + 1 < n; ++i)
        if ((s[i] == 0xC2 && s[i + 1] >= 0xA0 && s[i + 1] <= 0xBF) ||
            (s[i] == 0xC3 && s[i + 1] >= 0x80 && s[i + 1] <= 0xBF))
            return true;
    return false;
}

// Steps on the lower-cased first bytes: UTF-16 line ends, XML declaration,
// UTF-8 content. n is at least 4.
void Erm_Inhalt(const unsigned char* bytes, size_t n, bool endeOffen, int utfmodus, CDateiAtt& g) {
    unsigned char klein[KOPF_INHALTLEN];
    char ohneBlank[KOPF_INHALTLEN];
    size_t ohneLen = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char b = bytes[i];
        klein[i] = (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + ('a' - 'A')) : b;
        if (klein[i] != ' ') ohneBlank[ohneLen++] = static_cast<char>(klein[i]);
    }

    // Only even offsets: a line end at an odd offset is not UTF-16 of this file.
    for (size_t i = 0; i + 1 < n / 2; ++i) {
        const unsigned char* p = klein + 2 * i;
        if (p[0] == 0x0D && p[1] == 0 && p[2] == 0x0A && p[3] == 0) {
            g.m_encoding = ENCODING_UCL;
            g.m_header = HEADER_OFF;
            return;
        }
        if (p[0] == 0 && p[1] == 0x0D && p[2] == 0 && p[3] == 0x0A) {
            g.m_encoding = ENCODING_UCB;
            g.m_header = HEADER_OFF;
            return;
        }
    }

    const std::string_view text(reinterpret_cast<const char*>(klein), n);
    if (text.find("<?xml ") != std::string_view::npos) {
        g.m_encoding = ENCODING_CHAR;
        g.m_header = HEADER_OFF;
        const std::string_view ohne(ohneBlank, ohneLen);
        const size_t pos = ohne.find("encoding=");
        if (pos == std::string_view::npos) return;
        size_t wert = pos + std::strlen("encoding=");
        if (wert < ohne.size() && (ohne[wert] == '"' || ohne[wert] == '\'')) ++wert;
        if (ohne.substr(wert, 3) == "utf") g.m_encoding = ENCODING_UTF;
        return;
    }

    // Plain ASCII stays CHAR: only a Latin letter coded in UTF-8 shows the encoding.
    if (utfmodus == 2 && Ist_Utf8(klein, n, endeOffen) && Hat_Latin1Utf8(klein, n)) {
        g.m_encoding = ENCODING_UTF;
        g.m_header = HEADER_OFF;
    }
}

} // namespace

std::string_view Get_ByteOrderMark(unsigned char encoding) {
    switch (encoding) {
    case ENCODING_UTF:
        return {"\xEF\xBB\xBF", 3};
    case ENCODING_UCB:
        return {"\xFE\xFF", 2};
    case ENCODING_UCL:
        return {"\xFF\xFE", 2};
    default:
        return {};
    }
}

bool Check_LenFieldMarker(const unsigned char* bytes, size_t anz, CDateiAtt& att) {
    att.m_lenfeld = 0;
    att.m_encoding = ENCODING_CHAR;
    att.m_header = HEADER_DEFAULT;
    for (const MarkenProbe& p : MARKEN_PROBEN) {
        if (p.offset + p.len > anz || std::memcmp(bytes + p.offset, p.text, p.len) != 0) continue;
        att.m_lenfeld = static_cast<unsigned char>(p.offset);
        const size_t code = p.offset + p.len;
        if (code < anz && bytes[code] == p.utf) {
            att.m_encoding = ENCODING_UTF;
            att.m_header = HEADER_OFF;
        }
        return true;
    }
    return false;
}

void Erm_UnicodeHeader(const unsigned char* bytes, size_t anz, unsigned char verlangt, int utfmodus,
                       CDateiAtt& gefunden) {
    gefunden.m_skip = 0;
    if (Check_LenFieldMarker(bytes, std::min(anz, KOPF_PRUEFLEN), gefunden)) return;
    for (const unsigned char enc : BOM_ENCODINGS) {
        const std::string_view bom = Get_ByteOrderMark(enc);
        if (anz >= bom.size() && std::memcmp(bytes, bom.data(), bom.size()) == 0) {
            gefunden.m_encoding = enc;
            gefunden.m_header = HEADER_ON;
            gefunden.m_skip = static_cast<unsigned short>(bom.size());
            return;
        }
    }
    if (verlangt == ENCODING_CHAR) return;
    const size_t n = std::min(anz, KOPF_INHALTLEN);
    if (n < 4) return;
    // A full window may end inside a character: the file goes on behind it.
    Erm_Inhalt(bytes, n, n == KOPF_INHALTLEN, utfmodus, gefunden);
}
