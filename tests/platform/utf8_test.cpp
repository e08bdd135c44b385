// The one UTF-8 decoding step and what the platform's conversions make of it.
// - One table of tricky sequences (overlongs, surrogates, values past U+10FFFF,
//   bad leads and continuations, cut sequences, units above 0xFF): the decoder's
//   result and length, the text conversion's U+FFFD per invalid byte, and the
//   file-name mapping's U+DCxx per invalid byte that maps back byte for byte.
// - The decoder never reads past the end it was given.
#include "platform/utf8.h"
#include "platform/ustring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <source_location>
#include <string>

using namespace kalw;

namespace {

struct Fall {
    const char* bild; // the bytes as a reader sees them
    std::string bytes;
    int32_t cp;          // Utf8_Decode at the first byte
    size_t laenge;       // its length
    std::u16string text; // Utf8ToU16
    std::u16string name; // NameFromNative
};

void Pruefe(const Fall& f, std::source_location ort = std::source_location::current()) {
    SCOPED_TRACE(::testing::Message() << "row at line " << ort.line() << ": " << f.bild);
    size_t laenge = 99;
    EXPECT_EQ(f.cp, Utf8_Decode(f.bytes.data(), f.bytes.size(), &laenge));
    EXPECT_EQ(f.laenge, laenge);
    // The same bytes as units of a record give the same result.
    std::u16string breit;
    for (unsigned char b : f.bytes)
        breit.push_back(b);
    EXPECT_EQ(f.cp, Utf8_Decode(breit.data(), breit.size(), &laenge));
    bool ok = false;
    EXPECT_EQ(f.text, Utf8ToU16(f.bytes, &ok));
    EXPECT_EQ(f.cp >= 0 && f.laenge == f.bytes.size(), ok);
    EXPECT_EQ(f.name, NameFromNative(f.bytes));
    EXPECT_EQ(f.bytes, NameToNative(NameFromNative(f.bytes)));
}

constexpr int32_t UNG = UTF8_UNGUELTIG;
constexpr int32_t CUT = UTF8_ABGESCHNITTEN;

} // namespace

TEST(Utf8, TrickySequences) {
    // clang-format off
    Pruefe({"41", "A", 0x41, 1, u"A", u"A"});
    Pruefe({"C3 A4", "\xC3\xA4", 0xE4, 2, u"ä", u"ä"});
    Pruefe({"C2 80 (lowest 2-byte)", "\xC2\x80", 0x80, 2, u"\u0080", u"\u0080"});
    Pruefe({"DF BF (highest 2-byte)", "\xDF\xBF", 0x7FF, 2, u"\u07FF", u"\u07FF"});
    Pruefe({"E0 A0 80 (lowest 3-byte)", "\xE0\xA0\x80", 0x800, 3, u"\u0800", u"\u0800"});
    Pruefe({"ED 9F BF (below the surrogates)", "\xED\x9F\xBF", 0xD7FF, 3, u"\uD7FF", u"\uD7FF"});
    Pruefe({"EE 80 80 (above the surrogates)", "\xEE\x80\x80", 0xE000, 3, u"\uE000", u"\uE000"});
    Pruefe({"F0 90 80 80 (lowest 4-byte)", "\xF0\x90\x80\x80", 0x10000, 4, u"\U00010000", u"\U00010000"});
    Pruefe({"F4 8F BF BF (U+10FFFF)", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, u"\U0010FFFF", u"\U0010FFFF"});
    // Overlong forms.
    Pruefe({"C0 80 (overlong NUL)", "\xC0\x80", UNG, 1, u"\uFFFD\uFFFD", u"\xDCC0\xDC80"});
    Pruefe({"C1 BF", "\xC1\xBF", UNG, 1, u"\uFFFD\uFFFD", u"\xDCC1\xDCBF"});
    Pruefe({"E0 9F BF", "\xE0\x9F\xBF", UNG, 1, u"\uFFFD\uFFFD\uFFFD", u"\xDCE0\xDC9F\xDCBF"});
    Pruefe({"F0 8F BF BF", "\xF0\x8F\xBF\xBF", UNG, 1, u"\uFFFD\uFFFD\uFFFD\uFFFD",
            u"\xDCF0\xDC8F\xDCBF\xDCBF"});
    // Surrogates and values past U+10FFFF.
    Pruefe({"ED A0 80 (U+D800)", "\xED\xA0\x80", UNG, 1, u"\uFFFD\uFFFD\uFFFD", u"\xDCED\xDCA0\xDC80"});
    Pruefe({"ED BF BF (U+DFFF)", "\xED\xBF\xBF", UNG, 1, u"\uFFFD\uFFFD\uFFFD", u"\xDCED\xDCBF\xDCBF"});
    Pruefe({"F4 90 80 80", "\xF4\x90\x80\x80", UNG, 1, u"\uFFFD\uFFFD\uFFFD\uFFFD",
            u"\xDCF4\xDC90\xDC80\xDC80"});
    Pruefe({"F5 80 80 80", "\xF5\x80\x80\x80", UNG, 1, u"\uFFFD\uFFFD\uFFFD\uFFFD",
            u"\xDCF5\xDC80\xDC80\xDC80"});
    // Bad leads and continuations: each byte stands for itself, the next one is read anew.
    Pruefe({"80 (stray continuation)", "\x80", UNG, 1, u"\uFFFD", u"\xDC80"});
    Pruefe({"FF", "\xFF", UNG, 1, u"\uFFFD", u"\xDCFF"});
    Pruefe({"C3 41", "\xC3" "A", UNG, 1, u"\uFFFDA", u"\xDCC3" u"A"});
    Pruefe({"E2 82 41", "\xE2\x82" "A", UNG, 1, u"\uFFFD\uFFFDA", u"\xDCE2\xDC82" u"A"});
    Pruefe({"E2 82 C3 A4", "\xE2\x82\xC3\xA4", UNG, 1, u"\uFFFD\uFFFDä", u"\xDCE2\xDC82ä"});
    // Cut by the end: a valid beginning, unlike one whose bytes so far are wrong.
    Pruefe({"C3 |", "\xC3", CUT, 1, u"\uFFFD", u"\xDCC3"});
    Pruefe({"E2 82 |", "\xE2\x82", CUT, 1, u"\uFFFD\uFFFD", u"\xDCE2\xDC82"});
    Pruefe({"F0 9F 98 |", "\xF0\x9F\x98", CUT, 1, u"\uFFFD\uFFFD\uFFFD", u"\xDCF0\xDC9F\xDC98"});
    Pruefe({"E0 80 | (overlong before the cut)", "\xE0\x80", UNG, 1, u"\uFFFD\uFFFD", u"\xDCE0\xDC80"});
    Pruefe({"F4 90 | (too high before the cut)", "\xF4\x90", UNG, 1, u"\uFFFD\uFFFD", u"\xDCF4\xDC90"});
    // clang-format on
}

TEST(Utf8, UnitsAboveAByteAreNeverValid) {
    size_t laenge = 99;
    const char16_t hoch[] = {0x1C3, 0xA4};
    EXPECT_EQ(UTF8_UNGUELTIG, Utf8_Decode(hoch, 2, &laenge)) << "lead 0x1C3";
    EXPECT_EQ(1u, laenge);
    const char16_t folge[] = {0xC3, 0x1A4};
    EXPECT_EQ(UTF8_UNGUELTIG, Utf8_Decode(folge, 2, &laenge)) << "continuation 0x1A4";
    const char16_t gut[] = {0xC3, 0xA4};
    EXPECT_EQ(0xE4, Utf8_Decode(gut, 2, &laenge));
    EXPECT_EQ(2u, laenge);
}

TEST(Utf8, NeverReadsPastTheGivenEnd) {
    // The bytes sit at the very end of their own allocation, so the sanitizer
    // build sees any read beyond them: in the decoder called here, and in the
    // library's conversion (compiled with the sanitizer even where this test's
    // own code is not).
    for (const std::string s : {"\xF0\x9F\x98", "\xE2\x82", "\xC3", "\xF4\x8F\xBF"}) {
        auto puffer = std::make_unique<unsigned char[]>(s.size());
        std::copy(s.begin(), s.end(), puffer.get());
        size_t laenge = 99;
        EXPECT_EQ(UTF8_ABGESCHNITTEN, Utf8_Decode(puffer.get(), s.size(), &laenge));
        bool ok = true;
        const std::u16string text = Utf8ToU16({reinterpret_cast<const char*>(puffer.get()), s.size()}, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(std::u16string(s.size(), u'\uFFFD'), text);
    }
}
