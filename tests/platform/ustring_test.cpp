// UTF-8/UTF-16 conversions and the lossless file-name mapping.
#include <gtest/gtest.h>

#include "platform/ustring.h"

#include <vector>

using namespace kalw;

TEST(UString, Utf8RoundTrip) {
    const std::u16string s = u"Ärger über 𝄞 und €";
    EXPECT_EQ(Utf8ToU16(U16ToUtf8(s)), s);
    bool ok = true;
    EXPECT_EQ(Utf8ToU16("a\xFF" "b", &ok), u"a\uFFFDb");
    EXPECT_FALSE(ok);
}

TEST(UString, Utf8EncodingOfEachUnitKind) {
    struct Fall {
        std::u16string ein;
        std::string aus;
    };
    const Fall faelle[] = {
        {u"", ""},
        {u"plain ASCII", "plain ASCII"},
        {u"\u007F\u0080\u07FF\u0800", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80"},
        {u"\uFFFF", "\xEF\xBF\xBF"},
        {u"a\U0001D11Eb", "a\xF0\x9D\x84\x9E"
                          "b"}, // a pair becomes one 4-byte character
        {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {std::u16string(1, char16_t(0xD834)) + u"x", "\xEF\xBF\xBDx"}, // a high surrogate alone
        {u"x" + std::u16string(1, char16_t(0xDD1E)), "x\xEF\xBF\xBD"}, // a low surrogate alone
        {std::u16string(1, char16_t(0xD834)), "\xEF\xBF\xBD"},         // a high surrogate at the end
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.aus, U16ToUtf8(f.ein)) << U16ToUtf8(f.ein);
    // A long text keeps every character.
    std::u16string lang;
    for (int i = 0; i < 5000; ++i)
        lang += i % 7 ? u"abc" : u"\u00E4\u20AC";
    EXPECT_EQ(lang, Utf8ToU16(U16ToUtf8(lang)));
}

TEST(UString, Latin1BytesBecomeTheUtf8OfTheirCodePoints) {
    // High bytes at each place of the eight-byte steps, runs of ASCII longer and
    // shorter than a step, and every byte value once.
    std::vector<std::string> faelle = {"", "a", "1234567", "12345678", "123456789", "\xE4", "\x80\xFF"};
    for (size_t stelle = 0; stelle < 17; ++stelle) {
        std::string s(17, 'x');
        s[stelle] = '\xD6';
        faelle.push_back(s);
    }
    std::string alle;
    for (int b = 0; b < 256; ++b)
        alle += static_cast<char>(b);
    faelle.push_back(alle);
    for (const std::string& f : faelle) {
        std::string aus(2 * f.size() + 1, '#');
        const char* ende = Latin1ToUtf8_Nach(aus.data(), f);
        aus.resize(static_cast<size_t>(ende - aus.data()));
        EXPECT_EQ(U16ToUtf8(Latin1ToU16(f)), aus) << f;
    }
}

TEST(UString, EveryByteOfANameSurvives) {
    for (int b = 1; b < 256; ++b) {
        std::string name = "x";
        name.push_back(static_cast<char>(b));
        name += "y";
        EXPECT_EQ(NameToNative(NameFromNative(name)), name) << b;
    }
    // Truncated and overlong sequences, encoded surrogates.
    for (std::string name : {std::string("\xC3"), std::string("\xE2\x82"), std::string("\xC0\xAF"),
                             std::string("\xED\xA0\x80"), std::string("\xF4\x90\x80\x80")}) {
        EXPECT_EQ(NameToNative(NameFromNative(name)), name);
    }
    EXPECT_EQ(NameFromNative("\xC3\xA4"), u"ä");
}
