// Code tables and the code-page file.
// Plan:
//  - reader: every keyword and alias rule on one fixture, CR LF lines, cut long
//    lines, the last code left incomplete, 48 codes and the 49th;
//  - reader faults: one row per message case (order, parse, missing byte,
//    duplicates, correspondence, required codes, unopenable file), each leaving
//    an empty table;
//  - the shipped codepage.txt: every table glibc iconv knows matches it in both
//    directions, the BS2000 EBCDIC tables match the openFT client's tables,
//    byte -> Unicode -> byte is the identity;
//  - Conv_Code between codes with the unmapped counter and the standard marker,
//    and the texts it leaves alone against the tables of every pair of codes;
//    name lookup; the LOWCAPTAB case maps in UTF-16 and in byte codes.
#include <gtest/gtest.h>

#include "core/codetab.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "openft/ftneu.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include <iconv.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <vector>
#include <sstream>
#include <string>

using kalw::Str_Format;

namespace fs = std::filesystem;

namespace {

// Reading in binary keeps carriage returns as they are, which the CR LF test and the line counting
// rely on. A file that cannot be opened gives an empty string, so a missing fixture shows up later
// as a failed load.
std::string LiesText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Expands "@REST [bytes to leave out]" into data lines for every byte the
// current code has not defined: the byte's own value, or FFFF when taken.
std::string Erweitere(const std::string& text) {
    // The two sets hold the bytes and Unicode values that the data lines of the current code have
    // used so far. After the line "41 0042", @REST leaves out byte 41, writes "42 FFFF" because
    // the value 0042 is taken, and writes "43 0043". Using FFFF here avoids giving two bytes the
    // same character, which the reader refuses as a duplicate.
    std::istringstream in(text);
    std::string out, zeile;
    std::set<unsigned> bytes, werte;
    while (std::getline(in, zeile)) {
        std::string gross = zeile;
        for (char& c : gross)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Each code starts with empty sets, since bytes and values have to be unique within one
        // code and not across codes. The comparison uses the upper-cased copy, so a fixture may
        // spell the keyword in any case.
        if (gross.starts_with("CODE=") || gross.starts_with("LOWCAPTAB")) {
            bytes.clear();
            werte.clear();
        } else if (zeile.starts_with("@REST")) {
            // What follows the five characters of "@REST" is a list of hexadecimal bytes to leave
            // undefined, so "@REST 7F" writes no line for 7F. A fixture uses this to build a code
            // with a gap.
            std::istringstream aus(zeile.substr(5));
            std::set<unsigned> auslassen;
            std::string hex;
            while (aus >> hex)
                auslassen.insert(std::stoul(hex, nullptr, 16));
            for (unsigned b = 0; b < 256; ++b) {
                if (bytes.count(b) || auslassen.count(b)) continue;
                char puffer[32];
                // The lines written here are not entered in the sets. Data lines therefore have to
                // stand before @REST, and a code can have one @REST at most; anything later would
                // define a byte twice.
                std::snprintf(puffer, sizeof puffer, "%02X %04X\n", b, werte.count(b) ? 0xFFFFu : b);
                out += puffer;
            }
            continue;
        } else if (!zeile.empty() && std::isxdigit(static_cast<unsigned char>(zeile[0]))) {
            unsigned b = 0, u = 0;
            // Both numbers must parse before the line counts as data. This also sorts out keywords
            // that begin with a hexadecimal digit: for "BITS= 8" the first %X takes the B, the
            // second stops at the I, and the result is 1 instead of 2.
            if (std::sscanf(zeile.c_str(), "%X %X", &b, &u) == 2) {
                bytes.insert(b);
                werte.insert(u);
            }
        }
        out += zeile + "\n";
    }
    return out;
}

std::u16string Meldung(int nr) {
    return Get_ResString(nr);
}

// Gives each test its own folder and a headless host that records message boxes instead of showing
// them. The Lade functions go through the global file name and the global code table, so a test
// sees the table of its latest load and has to load before it looks at any code number.
class CodeTabTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the six X, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char muster[] = "/tmp/kalw-codetab-XXXXXX";
        ASSERT_NE(mkdtemp(muster), nullptr);
        m_dir = muster;
        m_host.echoToStderr = false;
        kalw::SetUi(&m_host);
    }
    void TearDown() override {
        // The host is a member of the fixture and is destroyed after TearDown, so the global
        // pointer to it is taken back first.
        kalw::SetUi(nullptr);
        fs::remove_all(m_dir);
    }

    // Writes text as the code-page file and reads it.
    int Lade(const std::string& text, const std::string& name = "codepage.txt") {
        m_datei = m_dir / name;
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before LadeDatei reads it. Keeping the stream in a variable would
        // leave the text possibly unwritten at that point.
        std::ofstream(m_datei, std::ios::binary) << text;
        return LadeDatei(m_datei);
    }
    int LadeFixture(const std::string& name) {
        // The fixture is expanded before it is written, so line numbers in the reader's messages
        // count the lines of the expanded copy in the test folder and not those of the fixture in
        // the source tree.
        return Lade(Erweitere(LiesText(fs::path(KALW_TEST_DATA) / "codetab" / name)), name);
    }
    int LadeDatei(const fs::path& p) {
        // Clearing the boxes first makes LetzteBox and the box counts speak of this load alone,
        // even when a test loads several files in turn.
        m_host.boxesShown.clear();
        codepagefile = kalw::NameFromNative(p.string());
        return Get_CodePageFile();
    }
    std::u16string Pfad() const { return kalw::NameFromNative(m_datei.string()); }
    std::u16string LetzteBox() const {
        return m_host.boxesShown.empty() ? std::u16string(u"(no box)") : m_host.boxesShown.back().text;
    }
    // Line number of the (unique) line in the last file written.
    int32_t ZeileVon(const std::string& text) const {
        std::istringstream in(LiesText(m_datei));
        std::string zeile;
        // Counts from 1, as the reader's messages do, and drops a trailing carriage return before
        // comparing. The first match wins, so the text looked for must occur once; -1 means it is
        // absent.
        for (int32_t n = 1; std::getline(in, zeile); ++n) {
            if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
            if (zeile == text) return n;
        }
        return -1;
    }

    fs::path m_dir, m_datei;
    kalw::HeadlessUiHost m_host;
};

// ---------------------------------------------------------------------------
// Reader

void PruefeAlleSchluesselwoerter(const CodeEintrag* tab) {
    // A failed ASSERT leaves just this helper, which is enough to keep the checks below from
    // indexing a table of the wrong size. File codes take the numbers 0 to 4 in file order and
    // UNICODE is added behind them as 5.
    ASSERT_EQ(6, anzcodes); // five file codes and UNICODE
    EXPECT_EQ(0, codeansi);
    EXPECT_EQ(2, codeebcdic8);
    EXPECT_EQ(codeansi, codedos);  // no DOS in the file
    EXPECT_EQ(codeansi, codeunix); // no UNIX in the file
    EXPECT_EQ(5, codeunicode);
    EXPECT_EQ(codeansi, codestandard);
    EXPECT_EQ(codeunicode, anzeigecode);
    EXPECT_EQ(codeansi, stdcode);

    const CodeEintrag& ansi = tab[0];
    EXPECT_EQ(u"ANSI,ANS,AN,WINDOWS,W,WIN", ansi.alias); // "ansi,FromFile" replaced
    EXPECT_EQ(u"Mixed Case Note", ansi.notiz);
    EXPECT_EQ(0x20, ansi.blank);
    EXPECT_EQ(8, ansi.bits);
    EXPECT_EQ(u"GAMMa", ansi.korrespname);
    // ANSI is code 0 and names a code that comes later in the file, so the name can be resolved to
    // number 4 only after that code has been read. The match ignores case: "GAMMa" is kept as
    // written but finds GAMMA.
    EXPECT_EQ(4, ansi.korrespnr);
    EXPECT_EQ(&tab[4], ansi.korresp);
    EXPECT_EQ(0x20AC, ansi.zeichen[0x80].unicode);
    // zeichen leads from a byte to its character and rueck from a UTF-16 unit back to the byte:
    // 0x80 gives 0x20AC, and rueck[0x20AC] gives 0x80.
    EXPECT_EQ(0x80, ansi.rueck[0x20AC]);
    // A byte without a character still counts as defined, so the completeness check accepts it. It
    // leaves no entry in the reverse table, where 0 stands for "no byte"; otherwise several such
    // bytes would compete for the same slot.
    EXPECT_EQ(CODE_KEINZEICHEN, ansi.zeichen[0x81].unicode);
    EXPECT_EQ(1, ansi.zeichen[0x81].definiert);
    EXPECT_EQ(0, ansi.rueck[0xFFFF]);

    const CodeEintrag& ebc = tab[1];
    EXPECT_EQ(u"EBCDIC,EBC,E,BS2000,EDF03,EDF03DRV,DE,EBC7", ebc.alias);
    EXPECT_EQ(u"EBCDIC 7-Bit Deutsch (CCSN: EDF03DRV)", ebc.notiz);
    EXPECT_EQ(0x40, ebc.blank);
    EXPECT_EQ(0x15, ebc.param2);
    EXPECT_EQ(7, ebc.bits);
    // 255 together with a null pointer is how a code without a correspondence looks; code that
    // follows korresp has to allow for this.
    EXPECT_EQ(255, ebc.korrespnr);
    EXPECT_EQ(nullptr, ebc.korresp);
    // The class comes from the character, never from the line.
    EXPECT_EQ(CODEKLASSE_BUCHST, ebc.zeichen[0xC1].klasse);
    EXPECT_EQ(CODEKLASSE_BUCHST, ebc.zeichen[0xC2].klasse);
    EXPECT_EQ(CODEKLASSE_NATIONAL, ebc.zeichen[0x4A].klasse);
    EXPECT_EQ(CODEKLASSE_SONST, ebc.zeichen[0x7C].klasse);

    const CodeEintrag& ebc8 = tab[2];
    EXPECT_EQ(u"EBCDIC8,EBC8,E8,INT,EDF041,EDF03IRV", ebc8.alias);
    EXPECT_EQ(u"EBCDIC 8-Bit (CCSN: EDF041 / EDF03IRV)", ebc8.notiz);
    EXPECT_EQ(32, ebc8.blank); // no PARAM= line
    EXPECT_EQ(u"ISO8859-1,ISO88591", tab[3].alias);
    EXPECT_EQ(u"GAMMA,G,THIRD", tab[4].alias);
    EXPECT_EQ(7, tab[4].param2);

    const CodeEintrag& uni = tab[5];
    EXPECT_EQ(u"UNICODE,UNI,UC,UTF,UTF8,UTF16,UTFE", uni.alias);
    EXPECT_EQ(u"International Code", uni.notiz);
    EXPECT_EQ(32, uni.blank);
    // UNICODE has no byte table at all. Loops over all codes must test for the empty vector before
    // they index zeichen or rueck.
    EXPECT_TRUE(uni.zeichen.empty());
    // The entry behind the last code has an empty alias list and ends the table, so the table
    // needs room for one entry more than anzcodes.
    EXPECT_TRUE(tab[6].alias.empty()); // end of the table

    // LOWCAPTAB: case maps, and the rows of every code that has both letters.
    EXPECT_EQ(u'A', casetab2[u'a']);
    EXPECT_EQ(u'a', casetab1[u'A']);
    EXPECT_EQ(u'B', casetab2[u'B']);
    EXPECT_EQ(u'b', casetab2[u'b']); // no pair given
    EXPECT_EQ(0x152, casetab2[0x153]);
    // gross and klein in a code's rows hold bytes of that code, not Unicode values: 0x81 is a, its
    // capital A is U+0041, and that character sits at 0xC1 here.
    EXPECT_EQ(0xC1, ebc.zeichen[0x81].gross);
    EXPECT_EQ(0x81, ebc.zeichen[0xC1].klein);
    EXPECT_EQ(0x4A, ebc.zeichen[0x6A].gross);
    EXPECT_EQ(0x6A, ebc.zeichen[0x4A].klein);
    EXPECT_EQ('A', ansi.zeichen['a'].gross);
    // é has no capital in this code: its row keeps itself rather than NUL.
    EXPECT_EQ(0x7C, ebc.zeichen[0x7C].gross);
    EXPECT_EQ(0, ebc.zeichen[0].klein);
}

TEST_F(CodeTabTest, EveryKeywordAliasRuleAndComment) {
    ASSERT_EQ(0, LadeFixture("alle-schluesselwoerter.txt")) << kalw::U16ToUtf8(LetzteBox());
    EXPECT_TRUE(m_host.boxesShown.empty());
    PruefeAlleSchluesselwoerter(Get_CodeTab());
}

TEST_F(CodeTabTest, CrLfLinesReadAlike) {
    const std::string lf =
        Erweitere(LiesText(fs::path(KALW_TEST_DATA) / "codetab" / "alle-schluesselwoerter.txt"));
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The expectations are the same as for LF lines, so a carriage return left on an alias, a note
    // or a correspondence name would make the comparison of that text fail.
    ASSERT_EQ(0, Lade(crlf)) << kalw::U16ToUtf8(LetzteBox());
    PruefeAlleSchluesselwoerter(Get_CodeTab());
}

TEST_F(CodeTabTest, LongLineIsCutAt127Characters) {
    // The tail of a long line must not come back as a line of its own.
    const std::string note = "NOTE=" + std::string(122, 'n') + "41 0041 1";
    // "NOTE=" and 122 letters fill exactly the 127 characters that are kept. The tail "41 0041 1"
    // has the form of a data line; read as a line of its own it would collide with the line that
    // @REST writes for byte 41, and the load would fail.
    const std::string text =
        Erweitere("CODE=ANSI,X\n" + note + "\nPARAM=20 0\n@REST\nCODE=EBCDIC8,X\n@REST\n");
    ASSERT_EQ(0, Lade(text)) << kalw::U16ToUtf8(LetzteBox());
    EXPECT_EQ(std::u16string(122, u'n'), Get_CodeTab()[0].notiz);
}

TEST_F(CodeTabTest, LastCodeNeedNotBeCompleteWithoutLowCapTab) {
    // The last code of the file may have gaps when no LOWCAPTAB follows. The missing bytes stay
    // marked as not defined, so a user of the table can tell them from bytes defined without a
    // character.
    ASSERT_EQ(0, LadeFixture("letzter-code-unvollstaendig.txt")) << kalw::U16ToUtf8(LetzteBox());
    const CodeEintrag& ebc8 = Get_CodeTab()[codeebcdic8];
    EXPECT_EQ(1, ebc8.zeichen[0xC1].definiert);
    EXPECT_EQ(0, ebc8.zeichen[0xC2].definiert);
}

// Builds a file of anzahl codes, for anzahl of 2 or more: ANSI, EBCDIC8, then CODE3, CODE4 and so
// on. The number in a name is one above the code's index, so CODE48 has index 47.
std::string VieleCodes(int anzahl) {
    std::string text = "CODE=ANSI,X\nNOTE=first\nPARAM=20 0\n@REST\nCODE=EBCDIC8,X\n@REST\n";
    for (int i = 3; i <= anzahl; ++i)
        text += "CODE=CODE" + std::to_string(i) + "\n@REST\n";
    return Erweitere(text);
}

TEST_F(CodeTabTest, FortyEightCodesFitTheFortyNinthIsRefused) {
    // The limit counts the codes of the file alone. With 48 of them UNICODE becomes number 48 and
    // anzcodes is 49.
    ASSERT_EQ(0, Lade(VieleCodes(CODETAB_MAXDATEI))) << kalw::U16ToUtf8(LetzteBox());
    EXPECT_EQ(CODETAB_MAXDATEI + 1, anzcodes);
    EXPECT_EQ(CODETAB_MAXDATEI, codeunicode);
    EXPECT_EQ(CODETAB_MAXDATEI - 1, Get_CodeIndex(u"CODE48"));

    // One code more makes the whole load fail instead of keeping the first 48: the table is
    // emptied, although the load before it had succeeded.
    EXPECT_EQ(1, Lade(VieleCodes(CODETAB_MAXDATEI + 1)));
    EXPECT_EQ(Str_Format(Meldung(3315), Pfad(), ZeileVon("CODE=CODE49"), u"CODE=CODE49"), LetzteBox());
    EXPECT_EQ(0, anzcodes);
}

// ---------------------------------------------------------------------------
// Reader faults

struct FehlerFall {
    const char* datei;
    int meldung;
    const char* zeile; // the line the message names
};

TEST_F(CodeTabTest, EachFaultInALineStopsWithItsMessage) {
    const FehlerFall faelle[] = {
        {"reihenfolge-daten-vor-param.txt", 3314, "41 0041 1"},
        {"reihenfolge-param-ohne-note.txt", 3314, "PARAM=20 0"},
        {"reihenfolge-note-nicht-direkt.txt", 3314, "NOTE=too late"},
        {"reihenfolge-code-ohne-daten.txt", 3314, "CODE=EBCDIC8,X"},
        {"reihenfolge-note-ohne-param.txt", 3314, "C1 0041"},
        {"reihenfolge-bits-vor-code.txt", 3314, "BITS= 8"},
        {"reihenfolge-code-nach-lowcaptab.txt", 3314, "CODE=EBCDIC8,X"},
        {"anweisung-bits.txt", 3313, "BITS= 9"},
        {"anweisung-param-eine-zahl.txt", 3313, "PARAM=20"},
        {"anweisung-daten-ohne-hex.txt", 3313, "41 zz 1"},
        {"anweisung-byte-zu-gross.txt", 3313, "100 0041 1"},
        {"anweisung-unicode-zu-gross.txt", 3313, "41 10041 1"},
        {"anweisung-paar.txt", 3313, "0041 # A"},
        {"mehrfach-byte.txt", 3319, "41 0042 1"},
        {"mehrfach-unicode.txt", 3319, "42 0041 1"},
    };
    // Each row is a complete load from its own file. Exactly one box must appear, which shows that
    // reading stops at the first fault and that no follow-up message, such as one about required
    // codes, is added.
    for (const FehlerFall& f : faelle) {
        SCOPED_TRACE(f.datei);
        EXPECT_EQ(1, LadeFixture(f.datei));
        ASSERT_EQ(1u, m_host.boxesShown.size());
        const int32_t nr = ZeileVon(f.zeile);
        // ZeileVon gives -1 when the named line is not in the expanded file. Stopping here points
        // to a wrong table row or fixture before the message text is compared.
        ASSERT_GT(nr, 0);
        EXPECT_EQ(Str_Format(Meldung(f.meldung), Pfad(), nr, kalw::Latin1ToU16(f.zeile)), LetzteBox());
        EXPECT_EQ(0, anzcodes);
    }
}

TEST_F(CodeTabTest, FaultsOfTheWholeFileNameFileAndCode) {
    // These faults belong to no single line, so their messages carry the file and the byte, code
    // or name concerned instead of a line number.
    EXPECT_EQ(1, LadeFixture("fehlt-7f.txt"));
    EXPECT_EQ(Str_Format(Meldung(3318), Pfad(), u"7F", u"ANSI"), LetzteBox());
    EXPECT_EQ(0, anzcodes);

    EXPECT_EQ(1, LadeFixture("korresp-unbekannt.txt"));
    EXPECT_EQ(Str_Format(Meldung(3487), Pfad(), u"NOWHERE"), LetzteBox());
    EXPECT_EQ(0, anzcodes);

    // A correspondence name is kept to 39 characters.
    EXPECT_EQ(1,
              Lade("CODE=ANSI,X\nNOTE=first\nPARAM=20 0\nKORRESP=" + std::string(45, 'K') + "\n41 0041\n"));
    // The name in the message is the stored one, cut to CODE_KORRESPLEN characters, and not the 45
    // letters of the file. A longer name is cut without a message of its own; the box appears
    // because no code has the cut name.
    EXPECT_EQ(Str_Format(Meldung(3487), Pfad(), std::u16string(CODE_KORRESPLEN, u'K')), LetzteBox());

    EXPECT_EQ(1, LadeFixture("notwendig-ebcdic8.txt"));
    EXPECT_EQ(Str_Format(Meldung(3316), Pfad()), LetzteBox());
    EXPECT_EQ(0, anzcodes);
    EXPECT_EQ(1u, m_host.boxesShown.size());

    EXPECT_EQ(1, Lade("* nothing but a comment\n"));
    EXPECT_EQ(Str_Format(Meldung(3316), Pfad()), LetzteBox());
}

TEST_F(CodeTabTest, UnopenableFileIsShownInABox) {
    // The folder "missing" is not created, so opening fails on the path itself. LadeDatei is
    // called directly and does not set m_datei, which is why the expected path is built from fehlt
    // and not taken from Pfad.
    const fs::path fehlt = m_dir / "missing" / "codepage.txt";
    EXPECT_EQ(1, LadeDatei(fehlt));
    ASSERT_EQ(1u, m_host.boxesShown.size());
    EXPECT_EQ(Str_Format(Meldung(3423), kalw::NameFromNative(fehlt.string())), LetzteBox());
    EXPECT_EQ(kalw::BoxIcon::Error, m_host.boxesShown.back().icon);
    EXPECT_EQ(0, anzcodes);
    // Without a table nothing converts, and nothing reads outside it.
    char16_t buf[] = u"ab";
    // With anzcodes at 0 the source code 0 and the target code 1 are both out of range, so the
    // call returns 0 and leaves the buffer as it was.
    EXPECT_EQ(0, Conv_Code(buf, 2, 1, 0));
    EXPECT_EQ(u'a', buf[0]);
    EXPECT_EQ(std::u16string_view(u"???"), Get_CodeName(0));
}

TEST_F(CodeTabTest, FailedReloadLeavesIdentityCaseMaps) {
    ASSERT_EQ(0, LadeFixture("alle-schluesselwoerter.txt"));
    ASSERT_EQ(u'A', casetab2[u'a']);
    // The second load fails after the first had set the pair a/A. The case maps are global and
    // belong to the loaded table, so a failed load has to put them back to identity; otherwise the
    // old pairs would outlive their codes.
    EXPECT_EQ(1, LadeFixture("mehrfach-byte.txt"));
    EXPECT_EQ(u'a', casetab2[u'a']);
}

// ---------------------------------------------------------------------------
// The shipped code-page file

class MitCodepage : public CodeTabTest {
  protected:
    void SetUp() override {
        // The base SetUp has to run first, because it installs the host that LadeDatei clears and
        // that would record a message. If the load fails, the ASSERT makes the framework skip the
        // test body, so no test runs on an empty table.
        CodeTabTest::SetUp();
        // The build copies the file beside the program; that copy is the one to test.
        ASSERT_EQ(0, LadeDatei(fs::path(KALW_BINARY_DIR) / "codepage.txt")) << kalw::U16ToUtf8(LetzteBox());
    }
    int Code(std::u16string_view name) {
        // An unknown name is reported here but still returned as -1. Eintrag uses the result as an
        // index, so callers pass names that the shipped file holds.
        const int nr = Get_CodeIndex(name);
        EXPECT_GE(nr, 0) << kalw::U16ToUtf8(std::u16string(name));
        return nr;
    }
    const CodeEintrag& Eintrag(std::u16string_view name) { return Get_CodeTab()[Code(name)]; }
};

// glibc iconv as the reference: one byte to UTF-16 and one UTF-16 unit back.
class Iconv {
  public:
    // Opens one descriptor for each direction. Naming UTF-16LE fixes the byte order that Unicode
    // and Byte rely on and keeps iconv from putting a byte order mark in front of the output.
    explicit Iconv(const char* code)
        : m_hin(iconv_open("UTF-16LE", code)), m_her(iconv_open(code, "UTF-16LE")) {}
    ~Iconv() {
        if (m_hin != reinterpret_cast<iconv_t>(-1)) iconv_close(m_hin);
        if (m_her != reinterpret_cast<iconv_t>(-1)) iconv_close(m_her);
    }
    bool Ok() const {
        return m_hin != reinterpret_cast<iconv_t>(-1) && m_her != reinterpret_cast<iconv_t>(-1);
    }
    std::optional<uint16_t> Unicode(unsigned char b) {
        char ein[1] = {static_cast<char>(b)};
        unsigned char aus[8];
        // Exactly two bytes mean one UTF-16 unit. A failed conversion gives 0 and a surrogate pair
        // would give 4; both count as "no such character". The low byte comes first, so AC 20
        // becomes 0x20AC.
        if (Wandle(m_hin, ein, 1, aus) != 2) return std::nullopt;
        return static_cast<uint16_t>(aus[0] | aus[1] << 8);
    }
    std::optional<unsigned char> Byte(uint16_t u) {
        char ein[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        unsigned char aus[8];
        return Wandle(m_her, ein, 2, aus) == 1 ? std::optional<unsigned char>(aus[0]) : std::nullopt;
    }

  private:
    static size_t Wandle(iconv_t cd, char* ein, size_t n, unsigned char* aus) {
        // A call with null buffers puts the descriptor back into its initial state, so a byte that
        // failed earlier cannot influence the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* pin = ein;
        char* pout = reinterpret_cast<char*>(aus);
        size_t links = n, rechts = 8;
        if (iconv(cd, &pin, &links, &pout, &rechts) == static_cast<size_t>(-1)) return 0;
        // iconv lowers rechts by what it writes, so the difference from the 8 bytes of the buffer
        // is the output length. Callers must therefore pass a buffer of at least 8 bytes.
        return 8 - rechts;
    }
    iconv_t m_hin, m_her;
};

TEST_F(MitCodepage, HoldsTheCodesTheProgramNeeds) {
    EXPECT_EQ(8, anzcodes);
    EXPECT_EQ(std::u16string_view(u"ANSI"), Get_CodeName(codeansi));
    EXPECT_EQ(std::u16string_view(u"DOS"), Get_CodeName(codedos));
    EXPECT_EQ(std::u16string_view(u"UNIX"), Get_CodeName(codeunix));
    EXPECT_EQ(std::u16string_view(u"EBCDIC8"), Get_CodeName(codeebcdic8));
    EXPECT_EQ(std::u16string_view(u"UNICODE"), Get_CodeName(codeunicode));
    for (auto name : {u"EBCDIC", u"ISO8859-1", u"ISO8859-15", u"EDF03DRV", u"EDF041", u"ISO88591"}) {
        EXPECT_GE(Get_CodeIndex(name), 0) << kalw::U16ToUtf8(name);
    }
    EXPECT_EQ(0x40, Eintrag(u"EBCDIC").blank);
    EXPECT_EQ(7, Eintrag(u"EBCDIC").bits);
    EXPECT_EQ(0x40, Eintrag(u"EBCDIC8").blank);
    EXPECT_EQ(0x20, Eintrag(u"ANSI").blank);
    EXPECT_EQ(Code(u"ISO8859-1"), Eintrag(u"EBCDIC8").korrespnr);
}

struct IconvFall {
    const char16_t* code;
    const char* iconvname;
    std::set<unsigned> freiInIconv; // bytes iconv leaves out; the file reads them as C1 controls
};

TEST_F(MitCodepage, TablesGlibcKnowsMatchIconvBothWays) {
    const IconvFall faelle[] = {
        {u"ANSI", "CP1252", {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
        {u"DOS", "IBM850", {}},
        {u"UNIX", "ISO-8859-1", {}},
        {u"ISO8859-1", "ISO-8859-1", {}},
        {u"ISO8859-15", "ISO-8859-15", {}},
    };
    for (const IconvFall& f : faelle) {
        SCOPED_TRACE(f.iconvname);
        Iconv ic(f.iconvname);
        ASSERT_TRUE(ic.Ok());
        const CodeEintrag& e = Eintrag(f.code);
        for (unsigned b = 0; b < 256; ++b) {
            const std::optional<uint16_t> u = ic.Unicode(static_cast<unsigned char>(b));
            const bool frei = f.freiInIconv.count(b) != 0;
            EXPECT_EQ(!frei, u.has_value()) << "byte " << b;
            // For a byte that iconv leaves out, the file is expected to hold the byte's own value,
            // for example 0x81 as U+0081. For the others iconv's answer is the expected value.
            EXPECT_EQ(frei ? b : u.value_or(0xFFFF), e.zeichen[b].unicode) << "byte " << b;
        }
        // Starts at 1 because an entry of 0 in rueck means "no byte" and so cannot be told from
        // the byte of NUL. Surrogates are skipped below, since a lone one is not valid UTF-16 for
        // iconv.
        for (unsigned u = 1; u < 0x10000; ++u) {
            if (u >= 0xD800 && u < 0xE000) continue;
            const std::optional<unsigned char> b = ic.Byte(static_cast<uint16_t>(u));
            const bool frei = u < 256 && f.freiInIconv.count(u);
            EXPECT_EQ(frei ? u : b.value_or(0), e.rueck[u]) << "U+" << std::hex << u;
        }
    }
}

TEST_F(MitCodepage, Ebcdic8AgreesWithTheTransferTables) {
    const CodeEintrag& e = Eintrag(u"EBCDIC8");
    for (unsigned b = 0; b < 256; ++b) {
        // The transfer table reads 9F as 80 (and sends 80 as 9F); the code keeps
        // both bytes: 9F is the currency sign, 20 the control 80.
        const unsigned erwartet = b == 0x9F ? 0xA4 : FT_EBCDIC_LATIN1[b];
        EXPECT_EQ(erwartet, e.zeichen[b].unicode) << "byte " << b;
    }
}

TEST_F(MitCodepage, Ebcdic7BitIsTheGermanReferenceVersion) {
    const CodeEintrag& e = Eintrag(u"EBCDIC");
    const CodeEintrag& e8 = Eintrag(u"EBCDIC8");
    // The umlauts the transfer client's German patch places, and the section sign of DIN 66003.
    const std::pair<unsigned, char16_t> national[] = {{0xBB, u'Ä'}, {0xBC, u'Ö'}, {0xBD, u'Ü'}, {0xFB, u'ä'},
                                                      {0x4F, u'ö'}, {0xFD, u'ü'}, {0xFF, u'ß'}, {0x7C, u'§'}};
    std::set<unsigned> natbytes;
    for (auto [b, u] : national) {
        EXPECT_EQ(u, e.zeichen[b].unicode) << "byte " << b;
        natbytes.insert(b);
    }
    int graphisch = 0;
    for (unsigned b = 0; b < 256; ++b) {
        if (natbytes.count(b)) continue;
        const uint16_t u8 = e8.zeichen[b].unicode;
        // EBCDIC8 serves as the base: outside the eight national bytes, the 7-bit code keeps its
        // ASCII characters and the controls 0x80 to 0x9F at the same bytes. Characters from 0xA0
        // upwards have no place in 7 bits and must read as CODE_KEINZEICHEN.
        const bool siebenbit = u8 < 0x80 || (u8 >= 0x80 && u8 < 0xA0);
        EXPECT_EQ(siebenbit ? u8 : CODE_KEINZEICHEN, e.zeichen[b].unicode) << "byte " << b;
        graphisch += u8 >= 0x20 && u8 < 0x7F;
    }
    // ASCII has 95 graphic characters, 0x20 to 0x7E. The eight national characters take the places
    // of eight of them, which leaves 87 among the bytes counted here.
    EXPECT_EQ(95 - 8, graphisch);
}

TEST_F(MitCodepage, EveryDefinedByteSurvivesTheRoundTripThroughUnicode) {
    for (int code = 0; code < anzcodes; ++code) {
        const CodeEintrag& e = Get_CodeTab()[code];
        if (e.zeichen.empty()) continue;
        SCOPED_TRACE(kalw::U16ToUtf8(Get_CodeName(code)));
        int definiert = 0;
        for (unsigned b = 0; b < 256; ++b) {
            ASSERT_EQ(1, e.zeichen[b].definiert) << b;
            // A byte without a character has no way back from Unicode, so it is left out of the
            // round trip and of the count.
            if (e.zeichen[b].unicode == CODE_KEINZEICHEN) continue;
            ++definiert;
            char16_t c = static_cast<char16_t>(b);
            Conv_Code(&c, 1, codeunicode, code);
            Conv_Code(&c, 1, code, codeunicode);
            EXPECT_EQ(b, c);
        }
        // The 7-bit code has 65 controls (32 below 0x20, 0x7F, and 32 from 0x80 to 0x9F) and 95
        // graphics (87 from ASCII and 8 national), 160 in all. The other byte codes give a
        // character to all 256 bytes.
        EXPECT_EQ(code == Code(u"EBCDIC") ? 65 + 95 : 256, definiert); // controls and graphics
    }
    EXPECT_EQ(0, codefehler);
}

// ---------------------------------------------------------------------------
// Conversion

TEST_F(MitCodepage, ConvCodeCountsWhatHasNoCounterpart) {
    const int ebc = Code(u"EBCDIC");
    std::u16string s = u"\u00E9X"; // é, which German 7-bit EBCDIC lacks
    Reset_CodeFehler();
    // The result 1 says that a conversion took place, not how many characters were lost; the
    // losses are added up in codefehler. Here é becomes 0 and is counted, while X becomes 0xE7.
    EXPECT_EQ(1, Conv_Code(s.data(), 2, ebc, codeansi));
    EXPECT_EQ(std::u16string(u"\0\xE7", 2), s);
    EXPECT_EQ(1, codefehler);

    m_host.boxesShown.clear();
    // Showing the count also sets it back to 0, which is why the second call adds no box.
    Show_CodeFehler();
    ASSERT_EQ(1u, m_host.boxesShown.size());
    EXPECT_EQ(Str_Format(Meldung(3461), int32_t{1}), LetzteBox());
    EXPECT_EQ(0, codefehler);
    Show_CodeFehler(); // nothing to report
    EXPECT_EQ(1u, m_host.boxesShown.size());

    // A NUL is no loss.
    std::u16string nul(3, u'\0');
    // A lost character is written as 0, and NUL also converts to 0. The counter must therefore
    // look at the source character and not just at the result.
    EXPECT_EQ(1, Conv_Code(nul.data(), 3, codeebcdic8, codeansi));
    EXPECT_EQ(0, codefehler);
}

TEST_F(MitCodepage, ConvCodeBetweenEveryKindOfCode) {
    struct Fall {
        const char16_t* nach;
        const char16_t* von;
        std::u16string ein, aus;
        int fehler;
    };
    // Two rows show how the source kind decides what is read. From ANSI the unit 0x0141 is masked
    // to 0x41 and becomes A; from UNICODE the whole unit counts, so the same value is Ł, has no
    // ANSI byte, becomes 0 and is counted.
    const Fall faelle[] = {
        {u"EBCDIC8", u"ANSI", u"A\u00E4\u0080", std::u16string(u"\u00C1\u0043\0", 3), 1}, // € not in EBCDIC8
        {u"ANSI", u"EBCDIC8", u"\u00C1\u0043\u009F", u"A\u00E4\u00A4", 0},
        {u"EBCDIC", u"EBCDIC8", u"\u0043\u00C1", u"\u00FB\u00C1", 0},                // ä moves
        {u"UNICODE", u"ANSI", u"\u0080\u0141", u"\u20AC\u0041", 0},                  // low byte only
        {u"ANSI", u"UNICODE", u"\u20AC\u0141a", std::u16string(u"\u0080\0a", 3), 1}, // Ł not in ANSI
        {u"DOS", u"ISO8859-15", u"\u00A4\u00E4", std::u16string(u"\0\u0084", 2), 1}, // € not in DOS
        {u"UNICODE", u"EBCDIC", u"\u00BB\u0040\u0041", u"\u00C4\u0020\uFFFF", 0},    // FFFF stays
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(kalw::U16ToUtf8(f.von) + " -> " + kalw::U16ToUtf8(f.nach));
        std::u16string s = f.ein;
        Reset_CodeFehler();
        EXPECT_EQ(1, Conv_Code(s.data(), static_cast<int>(s.size()), Code(f.nach), Code(f.von)));
        EXPECT_EQ(f.aus, s);
        EXPECT_EQ(f.fehler, codefehler);
    }
}

TEST_F(MitCodepage, ConvCodeStandardMarkerAndNoOps) {
    std::u16string s = u"\u00C1";
    // anzcodes, one past the last index, is accepted as a code number. Loops over real codes stop
    // before it, and the smallest number refused at the upper end is anzcodes + 1.
    EXPECT_EQ(1, Conv_Code(s.data(), 1, anzcodes, codeebcdic8)); // the marker stands for ANSI
    EXPECT_EQ(u"A", s);
    // The marker is resolved before the two codes are compared, so this is a conversion of a code
    // to itself and reports 0 for "nothing done".
    EXPECT_EQ(0, Conv_Code(s.data(), 1, codeansi, anzcodes)); // ANSI to ANSI
    EXPECT_EQ(0, Conv_Code(s.data(), 0, codeebcdic8, codeansi));
    EXPECT_EQ(0, Conv_Code(s.data(), -1, codeebcdic8, codeansi));
    EXPECT_EQ(0, Conv_Code(s.data(), 1, -1, codeansi));
    EXPECT_EQ(0, Conv_Code(s.data(), 1, anzcodes + 1, codeansi));
    EXPECT_EQ(u"A", s);
}

TEST_F(MitCodepage, ConvCodeSkipsOnlyTextsThatEveryCodeInvolvedMapsToThemselves) {
    // The reference: each character through the tables, for every pair of codes.
    const CodeEintrag* tab = Get_CodeTab();
    const auto referenz = [tab](std::u16string s, int nach, int von) {
        for (char16_t& c : s) {
            // The reference works without any shortcut: a byte code reads the low byte through
            // zeichen, UNICODE takes the unit as it is, and the way back goes through rueck, which
            // gives 0 for a character the target lacks.
            const char16_t u = IstByteCode(tab[von]) ? tab[von].zeichen[c & 0xFF].unicode : c;
            c = IstByteCode(tab[nach]) ? tab[nach].rueck[u] : u;
        }
        return s;
    };
    const std::u16string zeile = u"000003           PERFORM 2100-READ-NEXT THRU 2100-EXIT     ";
    std::vector<std::u16string> texte = {zeile, u"\u0001\u0002\u0003", u"x"};
    for (char16_t c : {char16_t(0x100), char16_t(0x141), char16_t(0x20AC), char16_t(0xFFFF)})
        texte.push_back(zeile + c);
    for (int b = 0; b < 256; ++b) {
        std::u16string t = zeile;
        // The changed position moves with the byte value, so an odd character turns up at the
        // start, in the middle and near the end of the line. A check that looks at several
        // characters at once must find it in each place.
        t[static_cast<size_t>(b) % t.size()] = static_cast<char16_t>(b);
        texte.push_back(t);
    }
    for (int nach = 0; nach < anzcodes; ++nach) {
        for (int von = 0; von < anzcodes; ++von) {
            if (nach == von) continue;
            SCOPED_TRACE(kalw::U16ToUtf8(Get_CodeName(von)) + " -> " + kalw::U16ToUtf8(Get_CodeName(nach)));
            for (const std::u16string& t : texte) {
                const std::u16string erwartet = referenz(t, nach, von);
                std::u16string s = t;
                Reset_CodeFehler();
                EXPECT_EQ(1, Conv_Code(s.data(), static_cast<int>(s.size()), nach, von));
                ASSERT_EQ(erwartet, s) << kalw::U16ToUtf8(t);
                // The check runs one way: when Conv_CodeGleich says that a text needs no
                // conversion, the reference must agree and nothing may have been lost. A "no" for
                // a text that would stay the same is allowed here, as it costs time but not
                // correctness.
                if (Conv_CodeGleich(t.data(), static_cast<int>(t.size()), nach, von)) {
                    EXPECT_TRUE(erwartet == t && codefehler == 0) << kalw::U16ToUtf8(t);
                }
            }
        }
    }
    // Plain text between the ASCII codes and UNICODE is left alone; EBCDIC is converted.
    const int n = static_cast<int>(zeile.size());
    for (int code : {static_cast<int>(codeansi), static_cast<int>(codeunix), static_cast<int>(codedos),
                     Code(u"ISO8859-15")}) {
        // The loop above would also pass if Conv_CodeGleich refused every text, so these lines
        // demand a "yes" for plain ASCII in both directions, and a "no" as soon as EBCDIC8 is the
        // target.
        EXPECT_TRUE(Conv_CodeGleich(zeile.data(), n, codeunicode, code)) << code;
        EXPECT_TRUE(Conv_CodeGleich(zeile.data(), n, code, codeunicode)) << code;
        EXPECT_FALSE(Conv_CodeGleich(zeile.data(), n, codeebcdic8, code)) << code;
    }
    const std::u16string umlaut = u"GR\u00D6SSE";
    EXPECT_TRUE(Conv_CodeGleich(umlaut.data(), 6, codeunicode, Code(u"ISO8859-1")));
    EXPECT_FALSE(Conv_CodeGleich(umlaut.data(), 6, codeunicode, codedos)); // Ö is 0x99 in DOS
    EXPECT_TRUE(Conv_CodeGleich(umlaut.data(), 6, codeansi, anzcodes));    // the marker stands for ANSI
}

// ---------------------------------------------------------------------------
// Names

TEST_F(MitCodepage, NamesAndAliasesAreFoundWholeAndWithoutCase) {
    const int ebc = Code(u"EBCDIC");
    struct Fall {
        const char16_t* name;
        int code, pos;
    };
    // pos is the place in the alias list, with 0 for the main name. "EB" is the start of EBC and
    // must not match, since names are compared whole. For names that are not found, the 0 in the
    // row is a filler and is not checked.
    const Fall faelle[] = {
        {u"ebc", ebc, 1},
        {u"EB", -1, 0},
        {u"Edf03drv", ebc, 5},
        {u"edf041", codeebcdic8, 4},
        {u"windows", codeansi, 3},
        {u"utf16", codeunicode, 5},
        {u"iso88591", Code(u"ISO8859-1"), 1},
        {u"ASCII", -1, 0},
        {u"", -1, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(kalw::U16ToUtf8(f.name));
        // The odd start value shows that a successful search really writes the position, even when
        // the right answer is 0.
        int pos = -7;
        CodeEintrag* e = nullptr;
        EXPECT_EQ(f.code, Get_CodeIndexAlias(f.name, &pos, &e));
        if (f.code >= 0) {
            EXPECT_EQ(f.pos, pos);
            EXPECT_EQ(&Get_CodeTab()[f.code], e);
        }
    }

    CodeEintrag* e = nullptr;
    EXPECT_EQ(std::u16string_view(u"EBC"), Get_CodeAlias(ebc, 1, &e));
    EXPECT_EQ(&Get_CodeTab()[ebc], e);
    EXPECT_EQ(std::u16string_view(u"EBCDIC"),
              Get_CodeAlias(ebc, 99, nullptr)); // past the list: the main name
    EXPECT_EQ(std::u16string_view(u"???"), Get_CodeAlias(-1, 0, &e));
    EXPECT_EQ(nullptr, e);
    EXPECT_EQ(std::u16string_view(u"???"), Get_CodeName(anzcodes));
    EXPECT_EQ(std::u16string_view(u"International Code"), Get_CodeNote(codeunicode));
    EXPECT_EQ(std::u16string_view(u"EBCDIC 7-Bit Deutsch (CCSN: EDF03DRV)"), Get_CodeNote(ebc));
    EXPECT_EQ(std::u16string_view(u""), Get_CodeNote(-3));
}

TEST(CodeTabName, NormCodeName) {
    const std::pair<std::u16string, std::u16string> faelle[] = {
        {u"UTF", u"UNICODE"},    {u"UTF8", u"UTF8"},     {u"ISO646", u"ANSI"},
        {u"ISO646-DE", u"ANSI"}, {u"EBCDIC", u"EBCDIC"}, {u"utf", u"utf"},
    };
    // The pair is taken by value because Norm_CodeName changes its argument in place and the table
    // is const. The rows also show that case counts here: "UTF" becomes UNICODE, while "utf"
    // stays.
    for (auto [ein, aus] : faelle) {
        Norm_CodeName(ein);
        EXPECT_EQ(aus, ein);
    }
}

TEST_F(CodeTabTest, AliasLongerThanTwentyIsCut) {
    ASSERT_EQ(0, Lade(Erweitere("CODE=ANSI,X\nNOTE=first\nPARAM=20 0\n@REST\n"
                                "CODE=EBCDIC8,X\n@REST\nCODE=A123456789B123456789C123\n@REST\n")));
    EXPECT_EQ(std::u16string_view(u"A123456789B123456789"), Get_CodeName(2));
    // The name has 24 characters and is stored with 20. Searching for the full name still finds
    // code 2, so the name looked for has to be cut in the same way before it is compared.
    EXPECT_EQ(2, Get_CodeIndex(u"A123456789B123456789C123"));
}

// ---------------------------------------------------------------------------
// Case maps

TEST_F(MitCodepage, UnicodeCaseFollowsLowCapTab) {
    const std::u16string klein = u"abzäöüßÿœšéx1";
    const std::u16string gross = u"ABZÄÖÜßŸŒŠÉX1";
    std::u16string s(klein.size(), u'?');
    // Source and target are separate here and the target starts as question marks, so a position
    // that is not written would show. ß and 1 have no pair and must be copied, while ÿ and œ have
    // capitals beyond Latin-1.
    Conv_UpperUni(s.data(), klein.data(), static_cast<int>(klein.size()));
    EXPECT_EQ(gross, s);
    Conv_LowerUni(s.data(), s.data(), static_cast<int>(s.size())); // in place
    EXPECT_EQ(klein, s);

    EXPECT_EQ(1, Is_LowerCode(u'a', codeunicode));
    EXPECT_EQ(0, Is_LowerCode(u'A', codeunicode));
    // ß counts as not lower case because it has no capital in the map: the question answered is
    // whether a character has a different capital, not what kind of letter it is.
    EXPECT_EQ(0, Is_LowerCode(u'ß', codeunicode));
    EXPECT_EQ(1, Is_LowerCode(0x81, codeebcdic8));  // a
    EXPECT_EQ(0, Is_LowerCode(0xC1, codeebcdic8));  // A
    EXPECT_EQ(1, Is_LowerCode(0x143, codeebcdic8)); // only the low byte counts: ä
    EXPECT_EQ(0, Is_LowerCode(u'a', -1));
}

TEST_F(MitCodepage, ByteCodeCaseUsesTheRowsOfItsBytes) {
    struct Fall {
        const char16_t* code;
        std::u16string ein, hoch, tief;
    };
    // The values are bytes of the code in the first column. In EBCDIC8 a is 0x81 and its capital
    // 0xC1; ä is 0x43 and Ä 0x63. ß keeps its byte in both directions for want of a pair.
    const Fall faelle[] = {
        // a ä ß ý A
        {u"EBCDIC8", u"\u0081\u0043\u0059\u008D\u00C1", u"\u00C1\u0063\u0059\u00AD\u00C1",
         u"\u0081\u0043\u0059\u008D\u0081"},
        // a ä ß A Ä
        {u"EBCDIC", u"\u0081\u00FB\u00FF\u00C1\u00BB", u"\u00C1\u00BB\u00FF\u00C1\u00BB",
         u"\u0081\u00FB\u00FF\u0081\u00FB"},
        // a ä ß A
        {u"DOS", u"\u0061\u0084\u00E1\u0041", u"\u0041\u008E\u00E1\u0041", u"\u0061\u0084\u00E1\u0061"},
        // a ä, then ÿ š Š whose pairs lie beyond Latin-1 and stay out of the rows
        {u"ANSI", u"\u0061\u00E4\u00FF\u009A\u008A", u"\u0041\u00C4\u00FF\u009A\u008A",
         u"\u0061\u00E4\u00FF\u009A\u008A"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(kalw::U16ToUtf8(f.code));
        const int code = Code(f.code);
        const int n = static_cast<int>(f.ein.size());
        std::u16string s(f.ein.size(), u'?');
        Conv_UpperCode(s.data(), f.ein.data(), n, code);
        EXPECT_EQ(f.hoch, s);
        s = f.ein;
        Conv_LowerCode(s.data(), s.data(), n, code); // in place
        EXPECT_EQ(f.tief, s);
        // The high byte of a character does not matter in a byte code.
        char16_t hoch = static_cast<char16_t>(0x100 | f.ein[0]);
        // The high byte is dropped and does not come back in the result: in EBCDIC8 the unit
        // 0x0181 is looked up as 0x81 and gives 0x00C1.
        Conv_UpperCode(&hoch, &hoch, 1, code);
        EXPECT_EQ(f.hoch[0], hoch);
    }
    std::u16string u = u"aä";
    Conv_UpperCode(u.data(), u.data(), 2, codeunicode);
    EXPECT_EQ(u"AÄ", u);
    Conv_UpperCode(u.data(), u"xy", 2, -1); // no such code: copied as it is
    EXPECT_EQ(u"xy", u);
}

} // namespace
