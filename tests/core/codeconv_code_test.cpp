// The CODE command on work areas of the real record store.
// - A code name (any alias, any case) declares the area's code and sub code;
//   no byte changes, no modified mark; the hexadecimal display goes off except
//   for UNICODE.
// - STANDARD=name changes only the standard code; "Auto" is no code name.
// - Bad operands: ERR 3021 and nothing changed; silent for other keywords.
// - "von TO nach" between every pair of shipped codes over all 256 bytes (and
//   the characters of all codes for UNICODE), checked against the code-page
//   file read independently here; the unmapped count is reported once (3461);
//   modified mark and m_formatkdo = 1; placeholders and empty records left.
// - The same conversion in memory, page-file-text and page-file areas.
#include "codeconv_fixture.h"

#include "core/meldung.h"
#include "platform/format.h"

#include <fstream>
#include <map>
#include <source_location>
#include <sstream>

namespace {

// One code of the shipped code-page file, read here without the program's reader.
struct DateiCode {
    std::u16string name;
    uint16_t unicode[256];
};

std::vector<DateiCode> Lies_CodeDatei() {
    std::vector<DateiCode> codes;
    std::ifstream in(KALW_BINARY_DIR + "/codepage.txt", std::ios::binary);
    std::string zeile;
    while (std::getline(in, zeile)) {
        if (zeile.rfind("LOWCAPTAB", 0) == 0) break;
        if (zeile.rfind("CODE=", 0) == 0) {
            const std::string name = zeile.substr(5, zeile.find_first_of(",\r", 5) - 5);
            codes.push_back({std::u16string(name.begin(), name.end()), {}});
            continue;
        }
        if (codes.empty() || zeile.empty() || zeile[0] == '*' || zeile.find('=') != std::string::npos)
            continue;
        unsigned b = 0, u = 0;
        std::istringstream s(zeile);
        if (s >> std::hex >> b >> u && b < 256) codes.back().unicode[b] = static_cast<uint16_t>(u);
    }
    return codes;
}

// Byte of code c for Unicode value u, or 0 when c has none.
uint16_t Byte_Von(const DateiCode& c, uint16_t u) {
    if (u == 0xFFFF) return 0;
    for (int b = 0; b < 256; ++b)
        if (c.unicode[b] == u) return static_cast<uint16_t>(b);
    return 0;
}

std::u16string Alle_Bytes() {
    std::u16string s;
    for (int b = 0; b < 256; ++b)
        s.push_back(static_cast<char16_t>(b));
    return s;
}

class CodeKdo : public CodeconvTest {
  protected:
    int Nr(const char16_t* name) { return Get_CodeIndex(name); }
    std::string Meldung(int nr) { return kalw::U16ToUtf8(Get_ResString(nr)); }
};

struct Deklaration {
    std::u16string arg;
    const char16_t* code;
    int subcode;
    std::source_location wo = std::source_location::current();
};

TEST_F(CodeKdo, NameDeclaresTheCodeWithoutChangingABytes) {
    const std::vector<Deklaration> faelle = {
        {u"EBC", u"EBCDIC", 1},  {u"ebc8", u"EBCDIC8", 1},       {u"WIN", u"ANSI", 5},
        {u"UTF", u"UNICODE", 3}, {u"ISO88591", u"ISO8859-1", 1}, {u"ASCIIDOS", u"DOS", 1},
    };
    for (const Deklaration& f : faelle) {
        SCOPED_TRACE(testing::Message() << "line " << f.wo.line());
        CKalDoc* d = Arb(DATENORT_M, codeansi, {u"\u00C4X", u"abc"});
        CKalView view;
        view.m_schalter.hexa = 1;
        EXPECT_EQ(0, Code(d, f.arg, u"CODE", &view));
        EXPECT_EQ(Nr(f.code), d->m_format.code);
        EXPECT_EQ(f.subcode, d->m_format.subcode);
        EXPECT_EQ(Get_CodeTab()[d->m_format.code].blank, d->m_format.fuellzeichen);
        EXPECT_EQ(Nr(f.code) == codeunicode ? 1 : 0, view.m_schalter.hexa);
        EXPECT_EQ((std::vector<std::u16string>{u"\u00C4X", u"abc"}), Texte(d));
        EXPECT_FALSE(d->IsModified());
        EXPECT_EQ(0, d->m_formstand.formatkdo);
        EXPECT_EQ("", Boxen());
    }
}

TEST_F(CodeKdo, StandardChangesOnlyTheStandardCode) {
    CKalDoc* d = Arb(DATENORT_M, codeansi, {u"abc"});
    EXPECT_EQ(0, Code(d, u"STANDARD=EBC8"));
    EXPECT_EQ(codeebcdic8, stdcode);
    EXPECT_EQ(codeansi, d->m_format.code);
    EXPECT_EQ(u"abc", Texte(d)[0]);

    // "Auto" is a choice of the settings, not a code.
    EXPECT_EQ(1, Code(d, u"STANDARD=AUTO"));
    EXPECT_EQ(codeebcdic8, stdcode);
    EXPECT_EQ(Meldung(3021), Boxen());
}

TEST_F(CodeKdo, BadOperandsReportAndChangeNothing) {
    for (const char16_t* arg : {u"", u"XYZ", u"ANSIXEBCDIC8", u"ANSITOXYZ", u"XYZTOANSI", u"TOANSI",
                                u"ANSITO", u"STANDARD=", u"STANDARD=XYZ"}) {
        SCOPED_TRACE(kalw::U16ToUtf8(arg));
        for (const char16_t* wort : {u"CODE", u"DODE"}) {
            host.boxesShown.clear();
            stdcode = codeansi;
            CKalDoc* d = Arb(DATENORT_M, codedos, {u"\u00E4x"});
            EXPECT_EQ(1, Code(d, arg, wort));
            EXPECT_EQ(codedos, d->m_format.code);
            EXPECT_EQ(codeansi, stdcode);
            EXPECT_EQ(u"\u00E4x", Texte(d)[0]);
            EXPECT_FALSE(d->IsModified());
            // Only the command itself speaks; the marker and header callers stay silent.
            EXPECT_EQ(wort[0] == u'C' ? Meldung(3021) : "", Boxen());
        }
    }
}

TEST_F(CodeKdo, EveryPairOfCodesConvertsAsTheCodePageFileSays) {
    const std::vector<DateiCode> datei = Lies_CodeDatei();
    ASSERT_EQ(static_cast<size_t>(anzcodes) - 1, datei.size());
    std::map<int, const DateiCode*> nachnr;
    for (const DateiCode& c : datei)
        nachnr[Nr(c.name.c_str())] = &c;
    ASSERT_EQ(datei.size(), nachnr.size());

    // UNICODE source: every character of every code, and two that no code has.
    std::u16string unitext = u"\u4E00\uFFFE";
    for (const DateiCode& c : datei)
        for (uint16_t u : c.unicode)
            if (u != 0xFFFF) unitext.push_back(u);

    for (int von = 0; von < anzcodes; ++von) {
        for (int nach = 0; nach < anzcodes; ++nach) {
            if (von == nach) continue;
            int fehler = 0;
            auto erwarte = [&](const std::u16string& text) {
                std::u16string e;
                for (char16_t c : text) {
                    const uint16_t u = von == codeunicode ? c : nachnr[von]->unicode[c];
                    // A byte without a character keeps the file's mark FFFF in UTF-16.
                    e.push_back(nach == codeunicode ? u : Byte_Von(*nachnr[nach], u));
                    fehler += c != 0 && e.back() == 0;
                }
                return e;
            };
            // Records within the maximum record length.
            const std::u16string alle = von == codeunicode ? unitext : Alle_Bytes();
            std::vector<std::u16string> vorher, erwartet;
            for (size_t i = 0; i < alle.size(); i += 500) {
                vorher.push_back(alle.substr(i, 500));
                erwartet.push_back(erwarte(vorher.back()));
            }
            vorher.push_back(u"AZ az 09");
            erwartet.push_back(erwarte(vorher.back()));
            // Get_CodeName's buffer is shared: one call per statement.
            std::u16string arg = Get_CodeName(von);
            arg.append(u"TO").append(Get_CodeName(nach));
            SCOPED_TRACE(kalw::U16ToUtf8(arg));
            host.boxesShown.clear();
            CKalDoc* d = Arb(DATENORT_M, von, vorher);
            ASSERT_EQ(0, Code(d, arg));
            const std::vector<std::u16string> texte = Texte(d);
            ASSERT_EQ(erwartet.size(), texte.size());
            for (size_t s = 0; s < texte.size(); ++s) {
                ASSERT_EQ(erwartet[s].size(), texte[s].size());
                for (size_t i = 0; i < erwartet[s].size(); ++i)
                    ASSERT_EQ(erwartet[s][i], texte[s][i])
                        << "record " << s << " character " << i << " = " << static_cast<int>(vorher[s][i]);
            }
            EXPECT_EQ(nach, d->m_format.code);
            EXPECT_TRUE(d->IsModified());
            EXPECT_EQ(1, d->m_formstand.formatkdo);
            EXPECT_EQ(fehler ? kalw::U16ToUtf8(kalw::Str_Format(Get_ResString(3461), fehler)) : "", Boxen());
            EXPECT_EQ(0, codefehler);
            areas.clear(); // keeps area numbers below those that are never marked modified
        }
    }
}

TEST_F(CodeKdo, CorrespondingCodesRoundTripEveryByte) {
    CKalDoc* d = Arb(DATENORT_M, Nr(u"ISO8859-1"), {Alle_Bytes()});
    ASSERT_EQ(0, Code(d, u"ISO8859-1TOEBCDIC8"));
    EXPECT_NE(Alle_Bytes(), Texte(d)[0]);
    ASSERT_EQ(0, Code(d, u"EBCDIC8TOISO8859-1"));
    EXPECT_EQ(Alle_Bytes(), Texte(d)[0]);
    EXPECT_EQ("", Boxen());
}

TEST_F(CodeKdo, PlaceholdersAndEmptyRecordsStayAsTheyAre) {
    CKalDoc* d = Arb(DATENORT_M, codeansi, {u"", u"A"});
    SatzKopf* k = nullptr;
    const FarRef platz = Mem_AllocSatz(d, &k);
    k->laenge = LAENGE_OHNETEXT;
    k->text = nullref;
    Einf_Satz(d, 5, platz, nullref);
    ASSERT_EQ(0, Code(d, u"ANSITOEBCDIC8"));
    EXPECT_EQ((std::vector<std::u16string>{u"", u"\u00C1", u""}), Texte(d));
    EXPECT_EQ(LAENGE_OHNETEXT, Get_Satz(platz, d)->laenge);
    EXPECT_EQ(2, d->m_liste.satzanz);
}

TEST_F(CodeKdo, ConversionWorksInEveryDataLocation) {
    // Enough records of mixed lengths to cycle the page caches.
    std::vector<std::u16string> texte, erwartet;
    for (int i = 0; i < 400; ++i) {
        texte.push_back(std::u16string(static_cast<size_t>(i % 90 + 1), static_cast<char16_t>(u'A' + i % 9)));
        erwartet.push_back(std::u16string(texte.back().size(), static_cast<char16_t>(0xC1 + i % 9)));
    }
    for (int ort : {DATENORT_M, DATENORT_P, DATENORT_D}) {
        SCOPED_TRACE(ort);
        CKalDoc* d = Arb(ort, codeansi, texte);
        ASSERT_EQ(0, Code(d, u"ANSITOEBCDIC8"));
        EXPECT_EQ(erwartet, Texte(d));
        EXPECT_EQ(400, d->m_liste.satzanz);
        EXPECT_EQ(codeebcdic8, d->m_format.code);
        EXPECT_EQ(0x40, d->m_format.fuellzeichen); // the EBCDIC blank
    }
    EXPECT_EQ("", Boxen());
}

TEST_F(CodeKdo, UnmappedCountStartsAfreshWithEachCommand) {
    codefehler = 7; // left over from an earlier conversion that was not reported
    CKalDoc* d = Arb(DATENORT_M, codeansi, {u"AB"});
    ASSERT_EQ(0, Code(d, u"ANSITOEBCDIC8"));
    EXPECT_EQ("", Boxen());
    EXPECT_EQ(0, codefehler);
}

} // namespace
