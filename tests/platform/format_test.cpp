// The printf-style formatter.
// Plan:
// - numeric conversions (d i u x X o, f F e E g G a) with every flag, width and
//   precision agree with the C library, for each length modifier's bit width;
// - texts of the message table format as the program expects (%ld 32-bit, %I64d,
//   %.10d, %*s, %.*ld, %c, %%);
// - %s takes UTF-16 and UTF-8 text, precision never splits a surrogate pair and
//   never reads past itself, width counts characters;
// - missing arguments, negative '*' values, unknown conversions, %n and huge
//   widths neither crash nor run away.
#include <gtest/gtest.h>

#include "platform/format.h"
#include "platform/ustring.h"

#include <cstdio>
#include <source_location>
#include <string>

using namespace kalw;

namespace {

// Checks Str_Format against two kinds of expectation. The broad tests combine flags, widths,
// precisions and conversions with edge values and let snprintf supply the expected text,
// translating kalw's length modifiers into C's where they differ. The remaining tests use
// hand-written rows for what C cannot judge: UTF-16 text, arguments of another type than the
// conversion, missing arguments and limits. The small helpers convert between encodings, and texts
// are turned into UTF-8 for failure messages so that they can be read.
std::u16string U(std::string_view s) {
    return AsciiToU16(s);
}

// The first snprintf only measures, returning the length without the terminator. The second writes
// one byte more, which lands on the string's own closing NUL. As v passes through a C argument
// list unconverted, its type must be the one that spec reads, hence the casts at the integer call.
std::string C(const char* spec, auto v) {
    std::string buf(static_cast<size_t>(std::snprintf(nullptr, 0, spec, v)), '\0');
    std::snprintf(buf.data(), buf.size() + 1, spec, v);
    return buf;
}

// Some sets hold flags that override each other: '-' beats '0', and '+' beats the blank.
const char* const FLAGS[] = {"", "-", "+", " ", "#", "0", "-0", "+0", " 0", "#0", "-+", "+ #0"};
const char* const WIDTHS[] = {"", "1", "6", "14"};
// A lone "." means precision 0, the same as ".0", while an empty entry means no precision. The
// difference shows with the value 0, which %.0d prints as nothing and %d as 0.
const char* const PRECS[] = {"", ".", ".0", ".1", ".3", ".10"};

} // namespace

TEST(Format, IntegersAgreeWithTheCLibrary) {
    // These values sit at the edges of the integer widths or exceed them: 0x100000001 must print
    // as 1 under %d because only the low 32 bits count.
    const int64_t values[] = {0,
                              1,
                              -1,
                              42,
                              -42,
                              255,
                              65535,
                              70000,
                              2147483647,
                              -2147483648LL,
                              0x100000001LL,
                              0x123456789ABCLL,
                              INT64_MIN,
                              INT64_MAX};
    // Our length modifier, C's modifier for the same bit width, and how a value is cut to it.
    struct Len {
        const char* ours;
        const char* c;
        int bits;
    };
    // Here "l" means 32 bits, while C's long has 64 on Linux, so it is paired with C's empty
    // modifier.
    const Len lens[] = {{"", "", 32},    {"l", "", 32},    {"I32", "", 32},  {"h", "h", 16},
                        {"hh", "hh", 8}, {"ll", "ll", 64}, {"I64", "ll", 64}};
    int fehler = 0;
    for (auto f : FLAGS)
        for (auto w : WIDTHS)
            for (auto p : PRECS)
                for (const Len& l : lens)
                    for (char conv : std::string("diuxXo"))
                        for (int64_t v : values) {
                            const std::string tail = std::string(f) + w + p;
                            const std::string ours = "%" + tail + l.ours + conv;
                            const std::string cspec = "%" + tail + l.c + conv;
                            std::string expect;
                            // C reads 64 bits only for ll. For h and hh it also takes an int and
                            // narrows it itself.
                            if (l.bits == 64)
                                expect = C(cspec.c_str(), static_cast<long long>(v));
                            else
                                expect = C(cspec.c_str(), static_cast<int>(static_cast<int32_t>(v)));
                            // The value goes in with all 64 bits, so cutting it to the modifier's
                            // width is left to the formatter.
                            const std::u16string got = Str_Format(U(ours), v);
                            // Each mismatch is counted, but only the first 19 are printed, so a
                            // broad breakage does not flood the log. The check after the loops
                            // still fails with the full count.
                            if (got != U(expect) && ++fehler < 20)
                                ADD_FAILURE() << ours << " of " << v << ": expected '" << expect << "', got '"
                                              << U16ToUtf8(got) << "'";
                        }
    EXPECT_EQ(0, fehler);
}

TEST(Format, FloatsAgreeWithTheCLibrary) {
    // Beyond ordinary values, -0.0 must keep its sign, 99.95 at precision 0 must carry into a new
    // digit and give 100, and the infinities must be padded with blanks even under the '0' flag.
    const double values[] = {0.0,   -0.0,  1.5,     -2.25, 0.125,     123456789.125,
                             1e-10, 1e300, 3.14159, 99.95, 1.0 / 0.0, -1.0 / 0.0};
    int fehler = 0;
    for (auto f : FLAGS)
        for (auto w : WIDTHS)
            for (auto p : PRECS)
                for (char conv : std::string("fFeEgGaA"))
                    for (double v : values) {
                        const std::string spec = std::string("%") + f + w + p + conv;
                        const std::string expect = C(spec.c_str(), v);
                        const std::u16string got = Str_Format(U(spec), v);
                        if (got != U(expect) && ++fehler < 20)
                            ADD_FAILURE() << spec << " of " << v << ": expected '" << expect << "', got '"
                                          << U16ToUtf8(got) << "'";
                    }
    EXPECT_EQ(0, fehler);
    // Precisions beyond the 767 significant digits a double can have.
    for (const char* spec : {"%.767f", "%.1100f", "%.800e", "%#.900g", "%.1080f"})
        for (double v : {1.0, 0.1, 1e-300, 1e300, 4.9e-324})
            EXPECT_EQ(C(spec, v), U16ToUtf8(Str_Format(U(spec), v))) << spec << " of " << v;
}

namespace {
struct Fall {
    std::u16string got;
    std::u16string expect;
    // A row supplies only the first two members. This default is evaluated where the row is
    // written, so a failure names the row's line instead of the one in Pruefe.
    std::source_location where = std::source_location::current();
};
// All rows are formatted while the list is built, before the first comparison. A crash in one row
// therefore hides the results of the whole list.
void Pruefe(std::initializer_list<Fall> faelle) {
    for (const Fall& f : faelle)
        EXPECT_EQ(U16ToUtf8(f.expect), U16ToUtf8(f.got)) << "row at line " << f.where.line();
}
} // namespace

// A precision on integers counts digits, not the sign: -42 with %.10d has ten digits after the
// minus. A '*' takes its number from the arguments ahead of the value, so width 6 puts two blanks
// before the four characters of "ab c".
TEST(Format, MessageTexts) {
    Pruefe({
        {Str_Format(u"Arbeitsbereich %d enthält %ld Sätze\nund ist nicht gespeichert!", 3, 123456L),
         u"Arbeitsbereich 3 enthält 123456 Sätze\nund ist nicht gespeichert!"},
        {Str_Format(u"\nPar=%*s ", 6, u"ab c"), u"\nPar=  ab c "},
        {Str_Format(u"%s(%d) %s", u"Kdo", 17, u"Rest"), u"Kdo(17) Rest"},
        {Str_Format(u"Message not found for errorcode = %ld", 0x1'0000'0005LL),
         u"Message not found for errorcode = 5"},
        {Str_Format(u"geschrieben mit %I64d Sätzen und %I64d Bytes", 5'000'000'000LL, -1LL),
         u"geschrieben mit 5000000000 Sätzen und -1 Bytes"},
        {Str_Format(u"KALW_%.10d_%.2d_%s.PAG", 4711, 5, u"rechner"), u"KALW_0000004711_05_rechner.PAG"},
        {Str_Format(u"%.10d|%.10d", 42, -42), u"0000000042|-0000000042"},
        {Str_Format(u"%.*ld", 8, 42), u"00000042"},
        {Str_Format(u"%12ld   %ls%s", 1234, u"Datei", u"."), u"        1234   Datei."},
        {Str_Format(u"RD: %2d%%", 7), u"RD:  7%"},
        {Str_Format(u"%3.1f", 3.14159), u"3.1"},
        {Str_Format(u"%s R=%s M=%c%c%d", u"x.txt", u"PROF", u'T', u'V', 80), u"x.txt R=PROF M=TV80"},
        {Str_Format(u"länge = %d/%x, satz = %ld", -1, -1, 7), u"länge = -1/ffffffff, satz = 7"},
        {Str_Format(u"%X %X %d", 0xC4, 0x20AC, 2), u"C4 20AC 2"},
        {Str_Format(u"(%2d) loop: act=%s, beg=%s", 3, u"1", u"0"), u"( 3) loop: act=1, beg=0"},
        {Str_Format(u"size=%I64d date=%.2d.%.2d.%.4d crea=%.10ld", 10LL, 1, 2, 2024, 1700000000L),
         u"size=10 date=01.02.2024 crea=1700000000"},
        {Str_Format(u"%-6s|%6s|", u"ab", u"cd"), u"ab    |    cd|"},
    });
}

// The conversion decides how an argument is read, not the argument's own type: 3 under %f prints
// as a fraction and 2.9 under %d loses its fraction. Values too wide keep their low bits, so 70000
// under %hd gives 70000 - 65536 = 4464.
TEST(Format, IntegerWidthFollowsTheLengthModifier) {
    Pruefe({
        {Str_Format(u"%ld", 0x1'0000'0001LL), u"1"},
        {Str_Format(u"%ld", 0xFFFF'FFFFLL), u"-1"},
        {Str_Format(u"%lu", -1), u"4294967295"},
        {Str_Format(u"%u", -2LL), u"4294967294"},
        {Str_Format(u"%hd", 70000), u"4464"},
        {Str_Format(u"%I64d %lld", INT64_MIN, INT64_MAX), u"-9223372036854775808 9223372036854775807"},
        {Str_Format(u"%I64u", uint64_t{18446744073709551615ULL}), u"18446744073709551615"},
        {Str_Format(u"%d", 2.9), u"2"},
        {Str_Format(u"%d", 1e30), u"-1"}, // clamped to INT64_MAX, then cut to 32 bits
        {Str_Format(u"%f", 3), u"3.000000"},
        {Str_Format(u"%d", u'A'), u"65"},
    });
}

TEST(Format, TextArguments) {
    // Has no terminator. The casts to a pointer below also hide its length, so the precision alone
    // tells the formatter where to stop, and with 3 it must not look at a fourth element.
    const char16_t unterminiert[3] = {u'a', u'b', u'c'};
    // Four UTF-16 units, since the emoji is a surrogate pair: precision 2 would end in the middle
    // of it, precision 3 just behind it.
    const std::u16string smiley = u"a\U0001F600b";
    Pruefe({
        {Str_Format(u"%s|%S", "Grüße", u"Grüße"), u"Grüße|Grüße"},
        {Str_Format(u"%s", smiley), smiley},
        {Str_Format(u"[%.2s]", smiley), u"[a]"}, // the pair is not split
        {Str_Format(u"[%.3s]", smiley), u"[a\U0001F600]"},
        {Str_Format(u"[%4s]", u"\U0001F600"), u"[   \U0001F600]"}, // width counts the pair once
        {Str_Format(u"[%-3s]", u"\U0001F600"), u"[\U0001F600  ]"},
        {Str_Format(u"[%.*s]", 2, static_cast<const char16_t*>(unterminiert)), u"[ab]"},
        {Str_Format(u"[%.*s]", 3, static_cast<const char16_t*>(unterminiert)), u"[abc]"},
        {Str_Format(u"[%.*s]", 0, u"abc"), u"[]"},
        {Str_Format(u"[%.3s]", "Grüße"), u"[Gr]"}, // 3 bytes end inside ü: ü dropped whole
        {Str_Format(u"[%.4s]", "Grüße"), u"[Grü]"},
        {Str_Format(u"[%05s]", u"ab"), u"[   ab]"},
        {Str_Format(u"[%s]", static_cast<const char16_t*>(nullptr)), u"[]"},
        {Str_Format(u"[%s]", 42), u"[42]"},
        {Str_Format(u"[%c%c%3c]", u'€', 0x1F600, u'x'), u"[€\U0001F600  x]"},
        {Str_Format(u"[%c]", 0), u"[]"},
    });
}

// A missing argument counts as 0 or as empty text. A negative '*' width means left-aligned, a
// negative '*' precision means none. An unknown conversion is copied and uses no argument, so %y%d
// with 5 gives %y5, whereas %n prints nothing but does use one, so the following %d gets the 2.
TEST(Format, OddFormatsNeverCrash) {
    Pruefe({
        {Str_Format(u"%s|%d|%c|%f|%*d|%.*s|%I64d"), u"|0||0.000000|0||0"},
        {Str_Format(u"[%*d]", -5, 42), u"[42   ]"},
        {Str_Format(u"[%.*d]", -1, 42), u"[42]"},
        {Str_Format(u"[%-*.*f]", 8, 2, 1.5), u"[1.50    ]"},
        {Str_Format(u"100%"), u"100%"},
        {Str_Format(u"100%l"), u"100%l"},
        {Str_Format(u"%y%d", 5), u"%y5"},
        {Str_Format(u"a%nb%d", 1, 2), u"ab2"},
        {Str_Format(u"%5%|"), u"%|"},
        {Str_Format(u"%p", reinterpret_cast<const void*>(uintptr_t{0x12FF7C})), u"000000000012FF7C"},
        {Str_Format(u"%d %d", 1, 2, 3), u"1 2"},
    });
    // Widths are capped at FMT_MAX_BREITE, whether written in the format or passed through '*', so
    // the result's size is exactly the cap.
    EXPECT_EQ(static_cast<size_t>(FMT_MAX_BREITE), Str_Format(u"%999999999999d", 1).size());
    EXPECT_EQ(static_cast<size_t>(FMT_MAX_BREITE), Str_Format(u"%*s", 2147483647, u"x").size());
    // The cap applies to the digits after the point, and "1." adds the two extra characters.
    EXPECT_EQ(static_cast<size_t>(FMT_MAX_BREITE + 2), Str_Format(u"%.999999999f", 1.0).size());
}
