// UTF-8/UTF-16 conversions and the lossless file-name mapping.
#include <gtest/gtest.h>

#include "platform/ustring.h"

using namespace kalw;

TEST(UString, Utf8RoundTrip) {
    const std::u16string s = u"Ärger über 𝄞 und €";
    EXPECT_EQ(Utf8ToU16(U16ToUtf8(s)), s);
    bool ok = true;
    EXPECT_EQ(Utf8ToU16("a\xFF" "b", &ok), u"a\uFFFDb");
    EXPECT_FALSE(ok);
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
