// COMPARE through the real execution entry: the listing of the differences,
// the hit marks, the listing area's kind and name, equal areas, the refusals,
// codes and translation, continued records, cut listing lines, file names in
// the header, the focus option, the overwrite question and a hash collision.
#include "interp/proc_fixture.h"

#include "commands/compare.h"
#include "core/codetab.h"
#include "core/meldung.h"
#include "core/satztext8.h"
#include "platform/arbeiter.h"

#include <algorithm>
#include <fstream>
#include <random>

namespace {

using proctest::ProzTest;
using proctest::U8;

const std::string KOPF1 = "LINE#( 1)            FILENAME: ";
const std::string KOPF3 = "           LINE#( 3) FILENAME: ";
const std::string STRICHE(72, '-');

class Compare : public ProzTest {
  protected:
    void TearDown() override {
        kalw::Arbeiter_Vorgabe(0, 0);
        ProzTest::TearDown();
    }
    // Line numbers of the records of area n that carry view 1's hit mark.
    std::string Marken(int n) {
        std::string s;
        CKalDoc* d = doktab[n];
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
            const SatzKopf* k = Get_Satz(r, d);
            if (k && (k->markbits & 1)) s += std::to_string(k->zeilnum / 10000) + " ";
        }
        return s;
    }
    SatzKopf* Satz(int n, int32_t zeilnum) {
        return Get_Satz(Find_SatzZeilnum(doktab[n], zeilnum, 0, 0), doktab[n]);
    }
};

TEST_F(Compare, DifferencesAreListedAndMarked) {
    Fuelle(1, {u"a", u"b", u"c", u"d", u"e"});
    Fuelle(3, {u"a", u"x", u"c", u"d", u"e", u"f"});
    Satz(1, 10000)->markbits = 1; // an old mark on an equal line goes
    fehlerflag = 0;
    ASSERT_EQ(0, Kdo(1, u"COMPARE 3")) << Boxen();
    EXPECT_EQ(KOPF1 + "\n" + KOPF3 + "\n" + STRICHE +
                  "\n0002.0000            b\n           0002.0000 x\n           0006.0000 f",
              Bild(9));
    EXPECT_EQ("2 ", Marken(1));
    EXPECT_EQ("2 6 ", Marken(3));
    CKalDoc* l = doktab[9];
    EXPECT_EQ(ARBART_VERGLEICH, l->m_arbstand.arbart);
    EXPECT_EQ(1, l->m_verglarb1);
    EXPECT_EQ(3, l->m_verglarb2);
    EXPECT_EQ("DATEI.009", U8(l->GetPathName()));
    EXPECT_TRUE(l->m_dateiname.empty());
    EXPECT_EQ(0, l->m_geaendert);
    EXPECT_EQ(1, fehlerflag);
    EXPECT_EQ(9, focusdoknum);
    // Numbered in ascending order (1, 2, 3 ... once the renumbering has run).
    int32_t vorher = 0;
    for (FarRef r = l->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, l, nullptr)) {
        EXPECT_LT(vorher, Get_Satz(r, l)->zeilnum);
        vorher = Get_Satz(r, l)->zeilnum;
    }

    // Against the other direction, explicitly named, into another listing area.
    ASSERT_EQ(0, Kdo(0, u"COMPARE 3 WITH 1 LIST 7")) << Boxen();
    EXPECT_EQ("           LINE#( 1) FILENAME: ", Bild(7).substr(KOPF1.size() + 1, KOPF3.size()));
    EXPECT_EQ("0002.0000            x\n           0002.0000 b\n0006.0000            f",
              Bild(7).substr(Bild(7).find(STRICHE) + 73));
}

TEST_F(Compare, InsertionsDeletionsAndMovesInTheMiddle) {
    std::vector<std::u16string> a, b;
    for (int i = 0; i < 300; ++i)
        a.push_back(u"line " + kalw::AsciiToU16(std::to_string(i)));
    b = a;
    b.erase(b.begin() + 100);          // 101 deleted
    b.insert(b.begin() + 200, u"new"); // after old 201
    b[250] = u"changed";               // old 251
    std::swap(b[10], b[11]);           // old 11 and 12 change places
    Fuelle(1, a);
    Fuelle(2, b);
    ASSERT_EQ(0, Kdo(1, u"COMPARE 2")) << Boxen();
    const std::string bild = Bild(9);
    EXPECT_EQ("0011.0000            line 10\n"
              "           0012.0000 line 10\n"
              "0101.0000            line 100\n"
              "           0201.0000 new\n"
              "0251.0000            line 250\n"
              "           0251.0000 changed",
              bild.substr(bild.find(STRICHE) + 73));
    EXPECT_EQ("11 101 251 ", Marken(1));
    EXPECT_EQ("12 201 251 ", Marken(2));
}

TEST_F(Compare, EqualAreasLeaveTheListingAlone) {
    Fuelle(1, {u"a", u"b"});
    Fuelle(3, {u"a", u"b"});
    Fuelle(9, {u"old listing"});
    Satz(1, 20000)->markbits = 1;
    Satz(3, 10000)->markbits = 1;
    fehlerflag = 0;
    ASSERT_EQ(0, Kdo(1, u"COMPARE 3"));
    EXPECT_EQ("old listing", Bild(9));
    EXPECT_EQ("", Marken(1) + Marken(3));
    EXPECT_EQ(0, fehlerflag);
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ("Die Arbeitsbereiche 1 und 3 sind gleich\nEs wurden keine Unterschiede festgestellt",
              U8(host.boxesShown[0].text));
}

// Areas of many records, where the line tables are mapped on their own and
// grow in place: the listing holds exactly the differing lines, first area
// before second within a change, and the marks name them.
TEST_F(Compare, ManyRecordsIdenticalAllDifferentAndScattered) {
    constexpr int N = 40000;
    struct Fall {
        const char* name;
        std::u16string (*zweite)(int); // the second area's line i
        int gelistet1, gelistet2;      // records listed of each area
    };
    const Fall faelle[] = {
        {"identical", [](int i) { return u"line " + kalw::AsciiToU16(std::to_string(i)); }, 0, 0},
        {"all differing", [](int i) { return u"other " + kalw::AsciiToU16(std::to_string(i)); }, N, N},
        {"every 100th changed",
         [](int i) { return (i % 100 == 7 ? u"changed " : u"line ") + kalw::AsciiToU16(std::to_string(i)); },
         N / 100, N / 100},
    };
    for (const Fall& f : faelle) {
        Neustart();
        std::vector<std::u16string> a, b;
        for (int i = 0; i < N; ++i) {
            a.push_back(u"line " + kalw::AsciiToU16(std::to_string(i)));
            b.push_back(f.zweite(i));
        }
        Fuelle(1, a);
        Fuelle(2, b);
        ASSERT_EQ(0, Kdo(1, u"COMPARE 2")) << f.name << Boxen();
        const std::string m1 = Marken(1), m2 = Marken(2);
        EXPECT_EQ(f.gelistet1, std::count(m1.begin(), m1.end(), ' ')) << f.name;
        EXPECT_EQ(f.gelistet2, std::count(m2.begin(), m2.end(), ' ')) << f.name;
        if (f.gelistet1 + f.gelistet2 == 0) {
            ASSERT_FALSE(host.boxesShown.empty()) << f.name;
            EXPECT_EQ("Die Arbeitsbereiche 1 und 2 sind gleich\nEs wurden keine Unterschiede festgestellt",
                      U8(host.boxesShown.back().text));
            continue;
        }
        const std::string bild = Bild(9);
        std::string soll;
        for (int i = 0; i < N && f.gelistet1 < N; ++i) {
            if (i % 100 == 7) {
                const std::string z = std::to_string(i + 1);
                const std::string nr = std::string(z.size() < 4 ? 4 - z.size() : 0, '0') + z + ".0000";
                soll += nr + "            line " + std::to_string(i) + "\n";
                soll += "           " + nr + " changed " + std::to_string(i) + "\n";
            }
        }
        if (f.gelistet1 < N) {
            EXPECT_EQ(soll, bild.substr(bild.find(STRICHE) + 73) + "\n") << f.name;
        }
        // every line listed once: the first area's block, then the second's
        if (f.gelistet1 == N) {
            const std::string liste = bild.substr(bild.find(STRICHE) + 73);
            EXPECT_EQ(0u, liste.find("0001.0000            line 0\n")) << f.name;
            EXPECT_NE(std::string::npos, liste.find("           0001.0000 other 0\n")) << f.name;
            EXPECT_EQ(static_cast<long>(2 * N - 1), std::count(liste.begin(), liste.end(), '\n')) << f.name;
            EXPECT_LT(liste.find("line " + std::to_string(N - 1)), liste.find("other 0")) << f.name;
        }
    }
}

// Records READ from a file are held one byte a character and hashed and checked
// as those bytes: the same listing, marks and verdict as for the same lines
// inserted one at a time, both areas read or only one. Lines of three kinds in
// random order give many equal lines and many longest common subsequences;
// the lines not listed are the same in both. A continued
// record, and the two lines of equal CRC (alone and among equal lines), read
// from files as well. All of it hashed and checked on one thread and on four:
// the same listing, marks and verdict.
TEST_F(Compare, AreasReadFromFilesCompareAsInsertedOnes) {
    struct Fall {
        const char* name;
        std::vector<std::u16string> a, b;
        int fortsetzung; // a record of the second area continued (line number), 0 none
    };
    std::vector<Fall> faelle;
    std::mt19937 zufall(5);
    for (int n : {7, 60, 400}) {
        Fall f{"three kinds", {}, {}, 0};
        for (int i = 0; i < n; ++i) {
            f.a.push_back(std::u16string(1, static_cast<char16_t>(u'x' + zufall() % 3)));
            f.b.push_back(std::u16string(1, static_cast<char16_t>(u'x' + zufall() % 3)));
        }
        faelle.push_back(f);
    }
    Fall verstreut{"scattered", {}, {}, 0};
    for (int i = 0; i < 3000; ++i) {
        verstreut.a.push_back(u"record " + kalw::AsciiToU16(std::to_string(i)));
        if (i % 97 != 5) verstreut.b.push_back(i % 89 == 3 ? u"changed" : verstreut.a.back());
    }
    faelle.push_back(verstreut);
    faelle.push_back({"continued", {u"a", u"b", u"c"}, {u"a", u"b", u"c"}, 2});
    faelle.push_back({"same CRC", {u"plumless"}, {u"buckeroo"}, 0});
    Fall kollision{"same CRC among others", {}, {}, 0};
    for (int i = 0; i < 40; ++i) {
        kollision.a.push_back(u"line " + kalw::AsciiToU16(std::to_string(i)));
        kollision.b.push_back(kollision.a.back());
    }
    kollision.a[20] = u"plumless";
    kollision.b[20] = u"buckeroo";
    faelle.push_back(kollision);

    auto schreiben = [this](const char* name, const std::vector<std::u16string>& zeilen) {
        std::string inhalt;
        for (const std::u16string& z : zeilen)
            inhalt += U8(z) + "\n";
        const std::string pfad = verz + "/" + name;
        std::ofstream(pfad, std::ios::binary) << inhalt;
        return kalw::Utf8ToU16(pfad);
    };
    for (const Fall& f : faelle) {
        const std::u16string pa = schreiben("a.txt", f.a), pb = schreiben("b.txt", f.b);
        std::string ergebnis[2][3], liste; // listing, marks, messages and error flag; the last listing
        for (int mehrere = 0; mehrere < 2; ++mehrere) // one thread; four for any area
            for (int lesen = 0; lesen < 3; ++lesen) { // areas filled, the first read, both read
                kalw::Arbeiter_Vorgabe(mehrere ? 4 : 1, mehrere ? 1 : 0);
                Neustart();
                if (lesen >= 1) {
                    ASSERT_EQ(0, Kdo(1, u"READ '" + pa + u"'")) << Boxen();
                    EXPECT_NE(nullptr, Get_SatzText8(Get_Satz(doktab[1]->m_liste.erstsatz, doktab[1])))
                        << f.name;
                } else {
                    Fuelle(1, f.a);
                }
                if (lesen == 2)
                    ASSERT_EQ(0, Kdo(2, u"READ '" + pb + u"'")) << Boxen();
                else
                    Fuelle(2, f.b);
                if (f.fortsetzung) Satz(2, f.fortsetzung * 10000)->satzende = SATZEND_CONT;
                Satz(1, 10000)->markbits = 1; // an old mark goes unless the line is listed
                host.boxesShown.clear();
                fehlerflag = 0;
                ASSERT_EQ(0, Kdo(1, u"COMPARE 2")) << f.name << Boxen();
                liste.clear();
                if (doktab[9]) {
                    const std::string bild = Bild(9);
                    liste = bild.substr(bild.find(STRICHE));
                }
                ergebnis[mehrere][lesen] = liste + "\nmarks " + Marken(1) + "/ " + Marken(2) + "\n" +
                                           Boxen() + std::to_string(fehlerflag);
            }
        kalw::Arbeiter_Vorgabe(0, 0);
        for (int mehrere = 0; mehrere < 2; ++mehrere) {
            EXPECT_EQ(ergebnis[0][0], ergebnis[mehrere][0]) << f.name << " threads " << mehrere;
            EXPECT_EQ(ergebnis[0][0], ergebnis[mehrere][1])
                << f.name << " first area read, threads " << mehrere;
            EXPECT_EQ(ergebnis[0][0], ergebnis[mehrere][2]) << f.name << " both read, threads " << mehrere;
        }
        if (std::string(f.name) == "three kinds") {
            // The lines not listed are a common subsequence, at most a longest one.
            std::vector<bool> gelistet[2] = {std::vector<bool>(f.a.size()), std::vector<bool>(f.b.size())};
            std::istringstream in(liste);
            std::string z;
            std::getline(in, z); // the dashes
            while (std::getline(in, z)) {
                const bool zweite = z[0] == ' ';
                const size_t nr = std::stoul(z.substr(zweite ? 11 : 0, 4));
                ASSERT_LE(nr, gelistet[zweite].size()) << z;
                gelistet[zweite][nr - 1] = true;
            }
            std::vector<std::u16string> rest[2];
            for (size_t i = 0; i < f.a.size(); ++i)
                if (!gelistet[0][i]) rest[0].push_back(f.a[i]);
            for (size_t j = 0; j < f.b.size(); ++j)
                if (!gelistet[1][j]) rest[1].push_back(f.b[j]);
            EXPECT_EQ(rest[0], rest[1]) << f.name << " " << f.a.size();
            const size_t m = f.a.size(), n = f.b.size();
            std::vector<std::vector<size_t>> l(m + 1, std::vector<size_t>(n + 1, 0));
            for (size_t i = 1; i <= m; ++i)
                for (size_t j = 1; j <= n; ++j)
                    l[i][j] =
                        f.a[i - 1] == f.b[j - 1] ? l[i - 1][j - 1] + 1 : std::max(l[i - 1][j], l[i][j - 1]);
            EXPECT_LE(rest[0].size(), l[m][n]) << f.name << " " << m;
        }
    }
    EXPECT_EQ(U8(Get_ResString(3081)), Boxen()) << "the same CRC read from files";
}

TEST_F(Compare, RefusedOperands) {
    Fuelle(1, {u"a"});
    Fuelle(3, {u"b"});
    Arb(5);
    const std::string param = U8(Get_ResString(3021));
    const struct {
        const char16_t* zeile;
        std::string meldung;
    } faelle[] = {
        {u"COMPARE", param},
        {u"COMPARE 1", param},
        {u"COMPARE 32", param},
        {u"COMPARE 3 LIST 1", param},
        {u"COMPARE 3 WITH 3", param},
        {u"COMPARE 3 WITH 1 LIST 3", param},
        {u"COMPARE X", param},
        {u"COMPARE 3 TRANS X", param},
        {u"COMPARE 3 WITH 1 LIST 9,NF,NF,NF,NF,NF,NF,NF", param},
        {u"COMPARE 4", "Arbeitsbereich 4 existiert nicht"},
        {u"COMPARE 4 WITH 1", "Arbeitsbereich 4 existiert nicht"},
        {u"COMPARE 5", "Arbeitsbereich 5 ist leer"},
        {u"COMPARE 5 WITH 1", "Arbeitsbereich 5 ist leer"},
    };
    for (const auto& f : faelle) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(1, f.zeile)) << U8(f.zeile);
        EXPECT_EQ(f.meldung, Boxen()) << U8(f.zeile);
        EXPECT_EQ(nullptr, doktab[9]) << U8(f.zeile);
        EXPECT_EQ("", Marken(1) + Marken(3)) << U8(f.zeile);
    }
}

TEST_F(Compare, CodesAndTranslation) {
    // The same letter stored in two single-byte codes; compared in ANSI.
    Fuelle(1, {u"\u00C4"});
    Fuelle(3, {u"\u008E"});
    doktab[1]->m_format.code = codeansi;
    doktab[3]->m_format.code = codedos;
    ASSERT_NE(codeansi, codedos);
    host.boxesShown.clear();
    ASSERT_EQ(0, Kdo(1, u"COMPARE 3"));
    EXPECT_EQ(nullptr, doktab[9]) << "equal when translated";
    ASSERT_EQ(0, Kdo(1, u"COMPARE 3 TRANS"));
    EXPECT_EQ(nullptr, doktab[9]);
    // Untranslated, the stored characters differ.
    ASSERT_EQ(0, Kdo(1, u"COMPARE 3 TRANS OFF")) << Boxen();
    ASSERT_NE(nullptr, doktab[9]);
    EXPECT_EQ(codeansi, doktab[9]->m_format.code);
    EXPECT_EQ("1 ", Marken(3));
    // An area that is not translated compares as stored unless TRANS ON says otherwise.
    doktab[3]->m_dateistand.keinconv = 1;
    ASSERT_EQ(0, Kdo(1, u"COMPARE 3 LIST 7"));
    ASSERT_NE(nullptr, doktab[7]);
    ASSERT_EQ(0, Kdo(1, u"COMPARE 3 LIST 8 TRANS ON"));
    EXPECT_EQ(nullptr, doktab[8]);

    // UNICODE with DOS: compared (and listed) in UNICODE.
    doktab[3]->m_dateistand.keinconv = 0;
    Fuelle(4, {u"\u20AC"});
    doktab[4]->m_format.code = codeunicode;
    ASSERT_EQ(0, Kdo(4, u"COMPARE 3 LIST 6"));
    ASSERT_NE(nullptr, doktab[6]);
    EXPECT_EQ(codeunicode, doktab[6]->m_format.code);
    EXPECT_NE(std::string::npos, Bild(6).find("0001.0000            \u20AC"));
    EXPECT_NE(std::string::npos, Bild(6).find("           0001.0000 \u00C4")) << Bild(6);
}

TEST_F(Compare, ContinuedRecordsLongLinesAndFileNames) {
    const std::u16string lang(static_cast<size_t>(maxsatzlen - 4), u'y');
    Fuelle(1, {u"a", u"b", lang + u"1"});
    Fuelle(3, {u"a", u"b", lang + u"2"});
    Satz(3, 20000)->satzende = SATZEND_CONT;
    doktab[1]->m_dateiname = u"C:\\daten\\eins.txt";
    doktab[3]->m_fernprofil = u"PROF";
    doktab[3]->m_fernname = u"$USER.\\ZWEI";
    ASSERT_EQ(0, Kdo(1, u"COMPARE 3")) << Boxen();
    EXPECT_EQ("2 3 ", Marken(1));
    EXPECT_EQ("2 3 ", Marken(3));
    CKalDoc* l = doktab[9];
    std::vector<std::string> zeilen;
    std::istringstream in(Bild(9));
    for (std::string z; std::getline(in, z);)
        zeilen.push_back(z);
    ASSERT_EQ(7u, zeilen.size());
    EXPECT_EQ(KOPF1 + "C:/daten/eins.txt", zeilen[0]);
    EXPECT_EQ(KOPF3 + "PROF $USER./ZWEI", zeilen[1]);
    EXPECT_EQ(static_cast<size_t>(maxsatzlen), zeilen[4].size());
    EXPECT_EQ("0003.0000            yyy", zeilen[4].substr(0, 24));
    EXPECT_EQ(ARBART_VERGLEICH, l->m_arbstand.arbart);
}

// The hash is the CRC-32 of the characters' bytes (two for one above 0xFF,
// low byte first), whatever the length: checked against a bitwise CRC.
TEST_F(Compare, HashOfLongAndWideTexts) {
    auto crc = [](const std::u16string& t) {
        uint32_t w = 0xFFFFFFFFu;
        auto schritt = [&w](unsigned b) {
            w ^= b;
            for (int k = 0; k < 8; ++k)
                w = w & 1 ? 0xEDB88320u ^ (w >> 1) : w >> 1;
        };
        for (char16_t c : t) {
            schritt(c & 0xFFu);
            if (c > 0xFF) schritt(c >> 8);
        }
        return ~w;
    };
    std::u16string lang;
    for (int i = 0; i < 5000; ++i)
        lang += static_cast<char16_t>(i % 7 ? u'a' + i % 26 : 0x100 + i);
    std::vector<std::u16string> texte = {std::u16string(), u"\u0141\uFFFF\u0100x", lang,
                                         std::u16string(4099, u'z')};
    // Every length up to 200 characters: the bytes go 16 at a time, four such
    // blocks side by side from 64 bytes on, and the rest one by one.
    for (size_t l = 1; l <= 200; ++l)
        texte.push_back(lang.substr(l, l));
    for (const std::u16string& t : texte)
        EXPECT_EQ(crc(t), Compare_Hash(t.data(), static_cast<int>(t.size()))) << t.size();
}

TEST_F(Compare, FocusQuestionAndHashCollision) {
    Fuelle(1, {u"a"});
    Fuelle(3, {u"b"});
    focusdoknum = 1;
    ASSERT_EQ(0, Kdo(1, u"COMPARE 3,NF"));
    ASSERT_NE(nullptr, doktab[9]);
    EXPECT_NE(9, focusdoknum);

    // A modified listing area with records asks first; No keeps it.
    Fuelle(7, {u"keep"});
    doktab[7]->Set_Modif();
    host.boxesShown.clear();
    host.boxAnswers.push_back(kalw::ID_NO);
    EXPECT_EQ(1, Kdo(1, u"COMPARE 3 LIST 7"));
    EXPECT_EQ("keep", Bild(7));
    ASSERT_EQ(1u, host.boxesShown.size());
    host.boxAnswers.push_back(kalw::ID_YES);
    EXPECT_EQ(0, Kdo(1, u"COMPARE 3 LIST 7"));
    EXPECT_NE(std::string::npos, Bild(7).find(STRICHE));

    // Two different lines with the same CRC-32: the comparison says it is incomplete.
    EXPECT_EQ(Compare_Hash(u"plumless", 8), Compare_Hash(u"buckeroo", 8));
    EXPECT_EQ(0xCBF43926u, Compare_Hash(u"123456789", 9));
    EXPECT_NE(Compare_Hash(u"\u0141", 1), Compare_Hash(u"\u0041", 1));
    Fuelle(4, {u"plumless"});
    Fuelle(5, {u"buckeroo"});
    host.boxesShown.clear();
    fehlerflag = 0;
    EXPECT_EQ(0, Kdo(4, u"COMPARE 5 LIST 6"));
    EXPECT_EQ(nullptr, doktab[6]);
    EXPECT_EQ(1, fehlerflag);
    EXPECT_EQ(U8(Get_ResString(3081)), Boxen());
}

} // namespace

namespace {

// Areas whose records live in their page files: headers come through a small
// cache, so marks and texts must be taken while each header is at hand.
TEST_F(Compare, PagedAreas) {
    for (int n : {1, 2}) {
        Arb(n)->m_datenort = DATENORT_D;
    }
    std::vector<std::u16string> a, b;
    for (int i = 0; i < 2000; ++i)
        a.push_back(u"paged " + kalw::AsciiToU16(std::to_string(i)));
    b = a;
    b[500] = u"other";
    b.erase(b.begin() + 1500);
    Fuelle(1, a);
    Fuelle(2, b);
    ASSERT_EQ(SATZ_PAG, Ref_Art(doktab[1]->m_liste.letztsatz));
    ASSERT_EQ(0, Kdo(1, u"COMPARE 2")) << Boxen();
    const std::string bild = Bild(9);
    EXPECT_EQ("0501.0000            paged 500\n           0501.0000 other\n1501.0000            paged 1500",
              bild.substr(bild.find(STRICHE) + 73));
    EXPECT_EQ("501 1501 ", Marken(1));
    EXPECT_EQ("501 ", Marken(2));
    EXPECT_EQ(DATENORT_D, openmode);
}

} // namespace
