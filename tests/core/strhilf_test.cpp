// Text and number helpers.
// Plan:
// - narrowing keeps the low byte and counts losses in each of its three count modes;
//   widening by zero extension; line input and output of C streams;
// - hex writers and parsers (through the case map) round-trip;
// - number texts: saturation, no digit from a foreign letter's low byte, '.' whatever the locale;
// - compare, find, fill and set search at their boundaries; Kuerz_Pfad at even and odd lengths;
// - number operands with variable references, signs, end positions and float notation;
// - the wildcard match with its literal-star and end-of-text rules, also on long texts;
// - the "*n" repetition up to maxsatzlen.
#include "hilfs_fixture.h"

#include "core/strhilf.h"
#include "interp/variablen.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <source_location>

using kalw::U16ToUtf8;

using StrHilf = HilfsTest;

TEST_F(StrHilf, NarrowingKeepsTheLowByteAndCountsLosses) {
    char b[8] = "xxxxxxx";
    EXPECT_EQ(2, String_UniToByte(b, u"\u20ACa", 2));
    EXPECT_EQ('\xAC', b[0]);
    EXPECT_EQ('a', b[1]);
    EXPECT_EQ('x', b[2]); // exact mode writes no terminator
    EXPECT_EQ(1, verlorenezeichen);

    EXPECT_EQ(3, String_UniToByte(b, u"ab", 0)); // through the terminator, counted
    EXPECT_STREQ("ab", b);

    std::fill(b, b + 7, 'x');
    EXPECT_EQ(-5, String_UniToByte(b, u"\u0101c", -5)); // stops after the terminator
    EXPECT_EQ(std::string("\x01"
                          "c\0xx",
                          5),
              std::string(b, 5));
    EXPECT_EQ(2, verlorenezeichen);

    char16_t w[8] = {};
    EXPECT_EQ(3, String_ByteToUni(w,
                                  "\xFC"
                                  "a",
                                  0));
    EXPECT_EQ(std::u16string(u"\u00FCa\0", 3), std::u16string(w, 3));
    EXPECT_EQ(1, String_ByteToUni(w, "\x80", 1));
    EXPECT_EQ(u'\u0080', w[0]);
}

TEST_F(StrHilf, HexFormsRoundTrip) {
    const unsigned char bytes[] = {0x00, 0xAB, 0xFF};
    char16_t t[16] = {};
    String_BytesToHex(t, bytes, 3);
    EXPECT_EQ(u"00ABFF", std::u16string(t, 6));
    String_BytesToHex(t, bytes, 0);
    EXPECT_EQ(u"00ABFF", std::u16string(t, 6)); // n <= 0 writes nothing

    unsigned char back[4] = {};
    String_HexToBytes(back, u"00abFF", 3); // small letters go through the case map
    EXPECT_EQ(0, std::memcmp(bytes, back, 3));

    String_UniToHex4(t, u"\u20ACA", 2);
    EXPECT_EQ(u"20AC0041", std::u16string(t, 8));
    char16_t u[4] = {};
    String_Hex4ToUni(u, u"20ac0041", 2);
    EXPECT_EQ(u"\u20ACA", std::u16string(u, 2));

    String_Hex4ToBytes(back, u"AB00CD00", 2); // the first two digits of each group
    EXPECT_EQ(0xAB, back[0]);
    EXPECT_EQ(0xCD, back[1]);

    String_UniToHex2(t, u"\u20ACA", 2);
    EXPECT_EQ(u"AC41", std::u16string(t, 4));
    String_Hex2ToUni(u, u"ac41", 2);
    EXPECT_EQ(u"\u00ACA", std::u16string(u, 2));
}

TEST_F(StrHilf, NumberTexts) {
    EXPECT_EQ(-42, String_ToInt64(u"  -42abc"));
    EXPECT_EQ(INT64_MAX, String_ToInt64(u"99999999999999999999"));
    EXPECT_EQ(1, String_ToInt64(u"1\u0132")); // U+0132's low byte is '2'; it must not count
    EXPECT_EQ(1500.0, String_ToDouble(u"1.5e3"));
    const char* alt = std::setlocale(LC_NUMERIC, nullptr);
    const std::string vorher = alt ? alt : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE")) {
        EXPECT_EQ(2.5, String_ToDouble(u"2.5"));
        std::setlocale(LC_NUMERIC, vorher.c_str());
    }
    EXPECT_FALSE(std::u16string(String_ErrnoText(ENOENT)).empty());
}

TEST_F(StrHilf, CompareFindFill) {
    EXPECT_EQ(0, String_Compare(u"abX", u"abY", 2));
    EXPECT_EQ(-1, String_Compare(u"abX", u"abY", 3));
    EXPECT_EQ(1, String_Compare(u"\uFFFF", u"a", 1)); // unsigned
    EXPECT_EQ(0, String_CompareNoCase(u"Hallo", u"hALLO", 5));
    EXPECT_EQ(-1, String_CompareNoCase(u"a", u"B", 1));
    EXPECT_EQ(0, String_CompareNoCase(u"a", u"B", 0));

    const char16_t* t = u"abcabc";
    EXPECT_EQ(t + 2, String_FindChar(t, u'c', 6));
    EXPECT_EQ(nullptr, String_FindChar(t, u'c', 2));

    char16_t f[5] = u"xxxx";
    EXPECT_EQ(f, String_Fill(f, u'-', 3));
    EXPECT_EQ(u"---x", std::u16string(f));

    EXPECT_EQ(t + 1, Such_ZeichAusListe(t, u"cb", 6));
    EXPECT_EQ(nullptr, Such_ZeichAusListe(t, u"xyz", 6));
    const char16_t mitEnde[] = u"ab"; // the terminator counts as a member of every set
    EXPECT_EQ(mitEnde + 2, Such_ZeichAusListe(mitEnde, u"xyz", 3));
}

TEST_F(StrHilf, LinesOfCStreams) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(0, File_PutLineUni(u"Grüße \u20AC\n", f));
    EXPECT_EQ(1, verlorenezeichen);
    EXPECT_EQ(0, File_PutLineUni(u"zweite", f));
    std::rewind(f);
    char16_t z[64];
    ASSERT_NE(nullptr, File_GetLineUni(z, 64, f));
    EXPECT_EQ(u"Grüße \u00AC\n", std::u16string(z));
    ASSERT_NE(nullptr, File_GetLineUni(z, 4, f)); // at most n - 1 bytes
    EXPECT_EQ(u"zwe", std::u16string(z));
    ASSERT_NE(nullptr, File_GetLineUni(z, 64, f));
    EXPECT_EQ(u"ite", std::u16string(z));
    EXPECT_EQ(nullptr, File_GetLineUni(z, 64, f));
    std::fclose(f);
}

TEST_F(StrHilf, KuerzPfad) {
    std::u16string p;
    for (int i = 0; i < 100; ++i)
        p.push_back(static_cast<char16_t>(u'A' + i % 26));
    const std::u16string k = Kuerz_Pfad(p, 70);
    EXPECT_EQ(p.substr(0, 33) + u"...." + p.substr(67), k);
    EXPECT_EQ(70u, k.size());
    EXPECT_EQ(p.substr(0, 33) + u"...." + p.substr(66), Kuerz_Pfad(p, 71));
    EXPECT_EQ(p.substr(0, 70), Kuerz_Pfad(p.substr(0, 70), 70));
    // A pair at a cut is left out whole.
    std::u16string s = p.substr(0, 32) + u"\U0001F600" + p.substr(0, 66);
    EXPECT_EQ(p.substr(0, 32) + u"....", Kuerz_Pfad(s, 70).substr(0, 36));
}

TEST_F(StrHilf, FontHeight) {
    EXPECT_EQ(-13, Calc_FontHoehe(100, 96));
    EXPECT_EQ(-13, Calc_FontHoehe(-100, -96));
    EXPECT_EQ(0, Calc_FontHoehe(0, 96));
}

namespace {
struct ZahlFall {
    const char16_t* text;
    double wert;
    int endeAb; // -1: end is null
    int fehler;
    int art;
    std::source_location wo = std::source_location::current();
};
} // namespace

TEST_F(StrHilf, IntegerOperands) {
    Set_VarI(5, 77);
    Set_VarF(3, -2.9);
    const ZahlFall faelle[] = {
        {u"#I05", 77, 4, 0, 0}, {u"#i5.x", 77, 4, 0, 0}, {u"-#I5", -77, 4, 0, 0}, {u"#I100", 0, -1, 1, -9},
        {u"#I", 0, -1, 1, -9},  {u"#F3", -2, 3, 0, 1},   {u"+12x", 12, 3, 0, 0},  {u"-12.5", -12, 3, 0, 1},
        {u"7e", 7, 1, 0, 1},    {u"0", 0, 1, 0, 0},      {u"-", 0, 1, 1, 0},      {u"abc", 0, 0, 1, 0},
        {u"#X5", 0, 0, 1, 0},
    };
    for (const ZahlFall& f : faelle) {
        const char16_t* ende = u"";
        int fehler = -1, art = -9;
        const int64_t v = Ausw_ZahlInt(f.text, &ende, &fehler, &art);
        SCOPED_TRACE(::testing::Message() << "row at line " << f.wo.line());
        EXPECT_EQ(static_cast<int64_t>(f.wert), v);
        EXPECT_EQ(f.endeAb < 0 ? nullptr : f.text + f.endeAb, ende);
        EXPECT_EQ(f.fehler, fehler);
        EXPECT_EQ(f.art, art);
    }
    *variablesign = u'$';
    const char16_t* ende = nullptr;
    int fehler = 0;
    EXPECT_EQ(77, Ausw_ZahlInt(u"$I5", &ende, &fehler, nullptr));
}

TEST_F(StrHilf, FloatOperands) {
    Set_VarI(5, 77);
    Set_VarF(3, 2.5);
    const ZahlFall faelle[] = {
        {u"1,5", 1.5, 3, 0, 2},   {u"1.5e3x", 1500, 5, 0, 1}, {u"-2e+5", -2e5, 5, 0, 0}, {u"2E", 2, 1, 0, -1},
        {u"2.5Dx", 2.5, 3, 0, 0}, {u"1D2", 100, 3, 0, 0},     {u".5", 0.5, 2, 0, 2},     {u"7", 7, 1, 0, 1},
        {u"#F3", 2.5, 3, 0, 1},   {u"-#I5", -77, 4, 0, 0},    {u"#f123", 0, -1, 1, -9},  {u",", 0, 1, 1, 2},
        {u"0x10", 0, 1, 0, 1},
    };
    for (const ZahlFall& f : faelle) {
        const char16_t* ende = u"";
        int fehler = -1, art = -9;
        const double v = Ausw_ZahlFloat(f.text, &ende, &fehler, &art);
        SCOPED_TRACE(::testing::Message() << "row at line " << f.wo.line());
        EXPECT_DOUBLE_EQ(f.wert, v);
        EXPECT_EQ(f.endeAb < 0 ? nullptr : f.text + f.endeAb, ende);
        EXPECT_EQ(f.fehler, fehler);
        EXPECT_EQ(f.art, art);
    }
}

TEST_F(StrHilf, WildcardMatch) {
    struct Fall {
        const char16_t* muster;
        const char16_t* text;
        int treffer;
    };
    const Fall faelle[] = {
        {u"*", u"", 1},        {u"*", u"abc", 1},      {u"a*", u"a", 1},         {u"*a", u"", 0},
        {u"?", u"", 0},        {u"**", u"", 0},        {u"*.txt", u"*a.txt", 0}, {u"*.txt", u"a.txt", 1},
        {u"A*", u"abc", 0},    {u"a?c", u"abc", 1},    {u"a?c", u"ac", 0},       {u"*b*", u"abc", 1},
        {u"a*c", u"abxbc", 1}, {u"", u"", 1},          {u"", u"a", 0},           {u"?*", u"*", 1},
        {u"a**", u"a", 0},     {u"*.*", u"readme", 0}, {u"*.*", u"x.y", 1},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.treffer, Match_Wildcard(f.muster, f.text))
            << U16ToUtf8(f.muster) << " vs " << U16ToUtf8(f.text);
    // A long text with many stars neither overflows the stack nor backtracks for ages.
    const std::u16string lang(200000, u'a');
    EXPECT_EQ(0, Match_Wildcard(u"*a*a*a*a*a*b", lang));
    EXPECT_EQ(1, Match_Wildcard(u"*a*a*a*a*a", lang));
}

TEST_F(StrHilf, TextRepetition) {
    Set_VarI(2, 3);
    struct Fall {
        const char16_t* text;
        const char16_t* rest;
        int rc;
        const char16_t* ergebnis;
        int restAb;
    };
    const Fall faelle[] = {
        {u"ab", u"*3,x", 0, u"ababab", 2}, {u"ab", u"*0", 0, u"_", 2},      {u"ab", u"*1", 0, u"ab", 2},
        {u"ab", u",x", 0, u"ab", 0},       {u"ab", u"*-1", 1, u"ab", 0},    {u"ab", u"*x", 1, u"ab", 0},
        {u"ab", u"*#I2", 0, u"ababab", 4}, {u"ab", u"*65535", 1, u"ab", 0}, // 16-bit count: -1
    };
    for (const Fall& f : faelle) {
        std::u16string t = f.text;
        const char16_t* neu = nullptr;
        EXPECT_EQ(f.rc, Ausw_StringWiederhol(t, f.rest, u'_', &neu)) << U16ToUtf8(f.rest);
        EXPECT_EQ(std::u16string(f.ergebnis), t) << U16ToUtf8(f.rest);
        EXPECT_EQ(f.rest + f.restAb, neu) << U16ToUtf8(f.rest);
    }
    maxsatzlen = 7;
    std::u16string t = u"ab";
    const char16_t* neu = nullptr;
    EXPECT_EQ(0, Ausw_StringWiederhol(t, u"*10", u'_', &neu));
    EXPECT_EQ(u"ababab", t); // the copy that would pass 7 is dropped
}
