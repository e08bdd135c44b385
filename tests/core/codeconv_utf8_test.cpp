// UTF-8 of record texts (one byte per 16-bit unit) to UTF-16 and back.
// - Every code point outside the surrogates survives encode + decode, and the
//   bytes equal those of the platform's independent UTF-8 encoder.
// - The boundaries of each sequence length encode to the exact bytes.
// - Lone surrogates encode to their 3-byte form, which the strict decoder rejects.
// - Malformed input (overlong, encoded surrogate, above U+10FFFF, stray or
//   missing continuation, a unit that holds no byte) fails with 0.
// - Results that do not fit the destination fail with 0; exact fits succeed.
#include <gtest/gtest.h>

#include "core/codeconv.h"
#include "platform/ustring.h"

#include <source_location>
#include <string>
#include <vector>

namespace {

std::u16string Bytes(const std::vector<int>& b) {
    std::u16string s;
    for (int x : b)
        s.push_back(static_cast<char16_t>(x));
    return s;
}

std::u16string Encode(const std::u16string& text, int max = 100000) {
    std::u16string aus(static_cast<size_t>(max), u'\0');
    const int n = Uni_ToUtf8(text.data(), static_cast<int>(text.size()), aus.data(), max);
    aus.resize(static_cast<size_t>(n));
    return aus;
}

// Decoded text, or "<0>" for a failure so a table row shows it plainly.
std::u16string Decode(const std::u16string& bytes, int max = 100000) {
    std::u16string aus(static_cast<size_t>(max), u'\0');
    const int n = Utf8_ToUni(bytes.data(), static_cast<int>(bytes.size()), aus.data(), max);
    if (n == 0) return u"<0>";
    aus.resize(static_cast<size_t>(n));
    return aus;
}

std::u16string CodePoint(char32_t c) {
    if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
    c -= 0x10000;
    return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

TEST(CodeconvUtf8, EveryCodePointRoundTripsWithTheReferenceBytes) {
    // Blocks of code points keep the run short while every one is checked.
    std::u16string block;
    auto pruefe = [&] {
        const std::u16string bytes = Encode(block);
        const std::string ref = kalw::U16ToUtf8(block);
        ASSERT_EQ(ref.size(), bytes.size());
        for (size_t i = 0; i < ref.size(); ++i)
            ASSERT_EQ(static_cast<unsigned char>(ref[i]), bytes[i]) << "byte " << i;
        ASSERT_EQ(block, Decode(bytes));
        block.clear();
    };
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        block += CodePoint(c);
        if (block.size() >= 8000) pruefe();
    }
    pruefe();
}

struct Grenze {
    char32_t zeichen;
    std::vector<int> bytes;
};

TEST(CodeconvUtf8, SequenceLengthBoundariesGiveExactBytes) {
    const std::vector<Grenze> faelle = {
        {0x0000, {0x00}},
        {0x007F, {0x7F}},
        {0x0080, {0xC2, 0x80}},
        {0x00E4, {0xC3, 0xA4}},
        {0x07FF, {0xDF, 0xBF}},
        {0x0800, {0xE0, 0xA0, 0x80}},
        {0xD7FF, {0xED, 0x9F, 0xBF}},
        {0xE000, {0xEE, 0x80, 0x80}},
        {0xFEFF, {0xEF, 0xBB, 0xBF}},
        {0xFFFF, {0xEF, 0xBF, 0xBF}},
        {0x10000, {0xF0, 0x90, 0x80, 0x80}},
        {0x10FFFF, {0xF4, 0x8F, 0xBF, 0xBF}},
    };
    for (const Grenze& f : faelle) {
        SCOPED_TRACE(static_cast<unsigned>(f.zeichen));
        EXPECT_EQ(Bytes(f.bytes), Encode(CodePoint(f.zeichen)));
        EXPECT_EQ(CodePoint(f.zeichen), Decode(Bytes(f.bytes)));
    }
}

TEST(CodeconvUtf8, LoneSurrogatesKeepTheirValueAndAreRejectedBack) {
    EXPECT_EQ(Bytes({0xED, 0xA0, 0x80}), Encode(u"\xD800"));
    EXPECT_EQ(Bytes({0xED, 0xBF, 0xBF}), Encode(u"\xDFFF"));
    // A high surrogate at the end, and one followed by a non-surrogate.
    EXPECT_EQ(Bytes({'a', 0xED, 0xAF, 0xBF}), Encode(u"a\xDBFF"));
    EXPECT_EQ(Bytes({0xED, 0xA0, 0x80, 'b'}), Encode(u"\xD800"
                                                     u"b"));
    // Reversed pair: two lone surrogates.
    EXPECT_EQ(Bytes({0xED, 0xB0, 0x80, 0xED, 0xA0, 0x80}), Encode(u"\xDC00\xD800"));
    EXPECT_EQ(u"<0>", Decode(Encode(u"x\xDC80y")));
}

struct Ungueltig {
    const char* bild;
    std::u16string bytes;
    std::source_location wo = std::source_location::current();
};

TEST(CodeconvUtf8, MalformedInputFails) {
    const std::vector<Ungueltig> faelle = {
        {"overlong 2-byte NUL C0 80", Bytes({0xC0, 0x80})},
        {"overlong 2-byte C1 BF", Bytes({0xC1, 0xBF})},
        {"overlong 3-byte E0 9F BF", Bytes({0xE0, 0x9F, 0xBF})},
        {"overlong 4-byte F0 8F BF BF", Bytes({0xF0, 0x8F, 0xBF, 0xBF})},
        {"surrogate ED A0 80", Bytes({0xED, 0xA0, 0x80})},
        {"above U+10FFFF F4 90 80 80", Bytes({0xF4, 0x90, 0x80, 0x80})},
        {"lead F5", Bytes({0xF5, 0x80, 0x80, 0x80})},
        {"lead FF", Bytes({0xFF})},
        {"stray continuation 80", Bytes({'a', 0x80})},
        {"continuation replaced C3 'A'", Bytes({0xC3, 'A'})},
        {"third byte missing E2 82 'x'", Bytes({0xE2, 0x82, 'x'})},
        {"cut at the end E2 82", Bytes({'a', 0xE2, 0x82})},
        {"cut 4-byte F0 9F 98", Bytes({0xF0, 0x9F, 0x98})},
        {"unit 0x100 holds no byte", std::u16string(u"a\x0100")},
        {"unit 0x1C3 0xA4 (high bits over a valid pair)", std::u16string(u"\x01C3\x00A4")},
        {"continuation unit 0x180", Bytes({0xC3, 0x180})},
    };
    for (const Ungueltig& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.wo.file_name() << ":" << f.wo.line() << " " << f.bild);
        EXPECT_EQ(u"<0>", Decode(f.bytes));
    }
}

TEST(CodeconvUtf8, DestinationLimitIsExact) {
    const std::u16string text = u"a\u00E4\u20AC"; // 1 + 2 + 3 bytes
    EXPECT_EQ(6u, Encode(text, 6).size());
    EXPECT_EQ(0u, Encode(text, 5).size());
    EXPECT_EQ(0u, Encode(CodePoint(0x1F600), 3).size()); // 4 bytes
    EXPECT_EQ(0u, Encode(u"abc", 2).size());

    const std::u16string bytes = Bytes({'a', 0xF0, 0x9F, 0x98, 0x80}); // a + one pair
    EXPECT_EQ(3u, Decode(bytes, 3).size());
    EXPECT_EQ(u"<0>", Decode(bytes, 2));
    EXPECT_EQ(u"<0>", Decode(u"ab", 1));
}

TEST(CodeconvUtf8, EmptyInputGivesNothing) {
    char16_t puf[4] = {};
    EXPECT_EQ(0, Utf8_ToUni(puf, 0, puf, 4));
    EXPECT_EQ(0, Uni_ToUtf8(puf, 0, puf, 4));
    EXPECT_EQ(0, Uni_ToUtf8(puf, -1, puf, 4));
}

} // namespace
