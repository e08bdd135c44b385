// The shared coded-file source, in process:
// - Kodier_Zeichen: code then decode restores, '0' restarts the key, the key repeats, a unit
//   above 255 is taken modulo 256, unknown modes change nothing;
// - headers: what Kod_LeseKopf finds in whole, plain and cut-short starts;
// - key tables from a setting text: valid texts install, invalid ones are refused with a
//   reason and leave the tables in use as they were, an empty text restores the built-in ones.
#include <gtest/gtest.h>

#include "kalcode/kodedatei.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Restores the built-in tables whatever a test installed.
class KodSchluesselTest : public ::testing::Test {
  protected:
    void TearDown() override {
        std::string fehler;
        Kod_SetzeSchluessel(u"", fehler);
    }
};

std::u16string KodiereText(std::u16string text, char16_t modus) {
    Kodier_Zeichen(text[0], u'0');
    for (char16_t& c : text)
        Kodier_Zeichen(c, modus);
    return text;
}

int TabellenLaenge(const KodTabelle& tab) {
    int n = 0;
    while (n <= KOD_MAXWERTE && tab.werte[n] != 0)
        ++n;
    return n;
}

} // namespace

TEST(KodierZeichen, CodingThenDecodingRestoresEveryByte) {
    std::u16string alle;
    for (char16_t c = 0; c < 256; ++c)
        alle.push_back(c);
    for (auto [kod, dekod] : {std::pair{u'v', u'e'}, std::pair{u'a', u'b'}}) {
        const std::u16string kodiert = KodiereText(alle, kod);
        EXPECT_NE(alle, kodiert);
        EXPECT_EQ(alle, KodiereText(kodiert, dekod)) << char(kod);
    }
    // The two tables give two different streams.
    EXPECT_NE(KodiereText(alle, u'v'), KodiereText(alle, u'a'));
}

TEST(KodierZeichen, KeyRepeatsAndRestartsAtZero) {
    const int n = TabellenLaenge(Kod_Schluessel().standard);
    ASSERT_EQ(KOD_MAXWERTE, n);
    const std::u16string nullen(3 * n, u'\0');
    const std::u16string kodiert = KodiereText(nullen, u'v');
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(Kod_Schluessel().standard.werte[i], kodiert[i]);
        EXPECT_EQ(kodiert[i], kodiert[i + n]);
        EXPECT_EQ(kodiert[i], kodiert[i + 2 * n]);
    }
    // '0' in the middle restarts the stream and leaves its character alone.
    char16_t c = 0;
    Kodier_Zeichen(c, u'0');
    Kodier_Zeichen(c, u'v');
    Kodier_Zeichen(c = 0, u'v');
    char16_t x = u'x';
    Kodier_Zeichen(x, u'0');
    EXPECT_EQ(u'x', x);
    Kodier_Zeichen(c = 0, u'v');
    EXPECT_EQ(kodiert[0], c);
}

TEST(KodierZeichen, WideUnitsAndUnknownModes) {
    char16_t c = 0x141; // taken as 0x41
    Kodier_Zeichen(c, u'0');
    Kodier_Zeichen(c, u'v');
    char16_t d = 0x41;
    Kodier_Zeichen(d, u'0');
    Kodier_Zeichen(d, u'v');
    EXPECT_EQ(d, c);
    EXPECT_LT(c, 256);
    char16_t u = 0x1234;
    Kodier_Zeichen(u, u'x');
    EXPECT_EQ(0x1234, u);
}

TEST(KodKopf, HeadersOfWholePlainAndCutShortFiles) {
    struct Fall {
        const char* bild;
        std::vector<uint8_t> bytes;
        int rc;
        uint8_t art;
        size_t datenab;
    };
    const Fall faelle[] = {
        {"empty", {}, 1, 0, 0},
        {"'A'...", {'A', 'B'}, 1, 0, 0},
        {"03 ...", {3, 0}, 1, 0, 0},
        {"00", {0}, 0, 0, 1},
        {"00 41 42", {0, 0x41, 0x42}, 0, 0, 1},
        {"01 00", {1, 0}, 0, 1, 2},
        {"01 02 p p d", {1, 2, 9, 9, 0x41}, 0, 1, 4},
        {"02 01 p", {2, 1, 9}, 0, 2, 3},
        {"01", {1}, 2, 0, 0},
        {"02 03 p p", {2, 3, 9, 9}, 2, 0, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        KodKopf kopf;
        ASSERT_EQ(f.rc, Kod_LeseKopf(f.bytes.data(), f.bytes.size(), kopf));
        if (f.rc != 0) continue;
        EXPECT_EQ(f.art, kopf.art);
        EXPECT_EQ(f.datenab, kopf.datenab);
    }
}

TEST(KodKopf, PasswordIsCodedWithTheHeadersTable) {
    const std::string kopf1 = Kod_BaueKopf(KODKOPF_STANDARD, "geheimnis");
    const std::string kopf2 = Kod_BaueKopf(KODKOPF_ZWEIT, "geheimnis");
    ASSERT_EQ(11u, kopf1.size());
    EXPECT_EQ(1, kopf1[0]);
    EXPECT_EQ(9, kopf1[1]);
    EXPECT_EQ(uint8_t('g' + Kod_Schluessel().standard.werte[0]), uint8_t(kopf1[2]));
    EXPECT_EQ(uint8_t('g' + Kod_Schluessel().zweit.werte[0]), uint8_t(kopf2[2]));
    EXPECT_EQ(std::string(1, '\0'), Kod_BaueKopf(KODKOPF_OHNEPASSWORT, ""));
}

TEST_F(KodSchluesselTest, SettingTextInstallsTables) {
    std::string fehler;
    ASSERT_EQ(0, Kod_SetzeSchluessel(u" 1, 2 ,3;200,255 ", fehler)) << fehler;
    EXPECT_EQ(3, TabellenLaenge(Kod_Schluessel().standard));
    EXPECT_EQ(2, TabellenLaenge(Kod_Schluessel().zweit));
    EXPECT_EQ(255, Kod_Schluessel().zweit.werte[1]);
    // A short table repeats sooner: the fourth byte takes the first value again.
    std::u16string nullen(4, u'\0');
    EXPECT_EQ(std::u16string({1, 2, 3, 1}), KodiereText(nullen, u'v'));
    // A position left by the longer table never reads beyond the shorter one.
    char16_t c = 0;
    Kodier_Zeichen(c, u'0');
    for (int i = 0; i < 2; ++i)
        Kodier_Zeichen(c = 0, u'v');
    Kodier_Zeichen(c = 0, u'a');
    EXPECT_EQ(0, c);
    ASSERT_EQ(0, Kod_SetzeSchluessel(u"  ", fehler));
    EXPECT_EQ(0, std::memcmp(&Kod_EingebauterSchluessel(), &Kod_Schluessel(), sizeof(KodSchluessel)));
}

TEST_F(KodSchluesselTest, InvalidSettingTextsAreRefused) {
    const char16_t* faelle[] = {
        u"1,2,3",                                    // one table
        u"1;2;3",                                    // three tables
        u"0,1;2",                                    // a zero would end the table early
        u"256;1",                                    // beyond a byte
        u"1,,2;3",                                   // empty value
        u"1;",                                       // empty second table
        u"a;b",                                      // not numbers
        u"-1;2",                                     // sign
        u"1 2;3",                                    // missing comma
        u"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16;1", // 16 values
    };
    std::string fehler;
    ASSERT_EQ(0, Kod_SetzeSchluessel(u"7;9", fehler));
    for (const char16_t* text : faelle) {
        fehler.clear();
        EXPECT_EQ(1, Kod_SetzeSchluessel(text, fehler))
            << std::string(text, text + std::char_traits<char16_t>::length(text));
        EXPECT_FALSE(fehler.empty());
        EXPECT_EQ(7, Kod_Schluessel().standard.werte[0]);
        EXPECT_EQ(0, Kod_Schluessel().standard.werte[1]);
    }
    // Fifteen values is the most a table holds.
    EXPECT_EQ(0, Kod_SetzeSchluessel(u"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15;1", fehler));
}
