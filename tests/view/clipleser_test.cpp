// The piece reader on plain text decodes a line at a time; its pieces must be
// those of the plain rule on the whole text: decoded at once, ended at the
// first NUL, a final CR dropped, lines ended by LF or CR LF and cut after
// maxlen units, a pair cut too. Inputs where the two could part: invalid and cut
// sequences next to CR, LF and NUL, pairs at the limit, random bytes.
#include <gtest/gtest.h>

#include "platform/ustring.h"
#include "view/clipleser.h"
#include "view/zwischenablage.h"

#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using TextStueck = std::tuple<std::u16string, int, int>; // text, record end, place

// The rule, on the whole text at once.
std::vector<TextStueck> Ganzer_Text(const std::string& daten, size_t max) {
    std::u16string t = kalw::Utf8ToU16(daten);
    if (const size_t nul = t.find(u'\0'); nul != std::u16string::npos) t.resize(nul);
    if (!t.empty() && t.back() == u'\r') t.pop_back();
    std::vector<TextStueck> aus;
    size_t i = 0;
    while (i < t.size()) {
        size_t e = i;
        while (e < t.size() && e - i < max && t[e] != u'\n' &&
               !(t[e] == u'\r' && e + 1 < t.size() && t[e + 1] == u'\n'))
            ++e;
        int ende = CLIPENDE_WEITER;
        const std::u16string text = t.substr(i, e - i);
        if (e < t.size() && t[e] == u'\n') {
            ende = CLIPENDE_STANDARD;
            ++e;
        } else if (e + 1 < t.size() && t[e] == u'\r' && t[e + 1] == u'\n') {
            ende = CLIPENDE_STANDARD;
            e += 2;
        }
        const bool erstes = aus.empty(), letztes = e >= t.size();
        aus.emplace_back(text, ende,
                         erstes ? (letztes ? STUECK_EINZIG : STUECK_ERSTES)
                                : (letztes ? STUECK_LETZTES : STUECK_MITTE));
        i = e;
    }
    return aus;
}

std::vector<TextStueck> Zeilen_Leser(const std::string& daten, int max) {
    ClipLeser leser(daten, false, max, 5, 0);
    std::vector<TextStueck> aus;
    ClipStueck s;
    while (leser.Naechstes(s) == 1)
        aus.emplace_back(s.text, s.satzende, s.lage);
    return aus;
}

TEST(ClipLeserTextTest, LineByLineGivesThePiecesOfTheWholeText) {
    const std::string faelle[] = {
        "",
        "\r",
        "\r\r",
        "\n",
        "ab\r\r\n",
        "abc\r\ndef\rg\r",
        std::string("a\xe2\x82\0b\n", 6),     // a sequence cut by NUL
        "a\xe2\x82\r\nb\xe2\n\xc3",           // cut by CR LF, LF and the end
        "\xf0\x9f\x98\x80\xf0\x9f\x98\x80\n", // pairs that a limit cuts
        "\xf0\x9f\x98\x80\r\n\xf0\x9f\x98\x80\r",
        "\xed\xa0\x80\xc0\x80\xf4\x90\x80\x80\xff\n", // surrogate, overlong, too high, no lead
        "\xc3\xa4\xc3\xa4\xc3\xa4\r\r\n\n",
        std::string("x\0\r", 3),
    };
    for (const std::string& f : faelle)
        for (int max = 1; max <= 5; ++max)
            EXPECT_EQ(Ganzer_Text(f, static_cast<size_t>(max)), Zeilen_Leser(f, max))
                << "data of " << f.size() << " bytes, maxlen " << max;
    // Random data of the bytes that matter.
    const char bytes[] = {'a',    '\r',   '\n',   '\0',   '\xc3', '\xa4', '\xe2', '\x82',
                          '\xac', '\xf0', '\x9f', '\x98', '\x80', '\xff', '\xed', '\xa0'};
    std::mt19937 zufall(4711);
    for (int lauf = 0; lauf < 3000; ++lauf) {
        std::string d(zufall() % 24, 'a');
        for (char& c : d)
            c = bytes[zufall() % sizeof bytes];
        const int max = 1 + static_cast<int>(zufall() % 6);
        ASSERT_EQ(Ganzer_Text(d, static_cast<size_t>(max)), Zeilen_Leser(d, max))
            << "run " << lauf << ", maxlen " << max;
    }
}

} // namespace
