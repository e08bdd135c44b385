// LIMITS: the information message on a work area, empty or filled, with its
// structure, code and (operand S) data-length lines.
#include "schalter_fixture.h"

#include "core/codetab.h"
#include "core/kalglobals.h"
#include "fileio/dateiatt.h"
#include "core/satz.h"
#include "commands/dateiname.h"
#include "interp/kdotext.h"
#include "platform/ustring.h"

#include <string>

namespace {

using schaltertest::SchalterTest;
using schaltertest::U8;

// Puts an area into a known state, runs LIMITS and compares the text of the message box with one
// assembled from the expected parts. Most state is written straight into the area's fields, so
// each line of the message can be tied to one field. Rest builds the part that empty and filled
// areas share. Where only one line matters, the tests search for that line or cut it out instead
// of comparing the whole message.
class Limits : public SchalterTest {
  protected:
    // The lines after the first-record part: current line, step, structure, code.
    std::string Rest(CKalDoc* d, const std::string& struktur, const std::string& code) {
        // The caller's structure text must bring its own line ends, since flag lines may follow
        // it; the code line gets its end here.
        return "Akt. Zeile: " + Zn(d->m_format.zeilschritt[0]) +
               "\nSchrittweite: " + Zn(d->m_format.zeilschritt[1]) + "\n" + struktur + "Code: " + code + "\n";
    }
    // Uses the program's own formatter, so these two lines check which values are shown and where,
    // not how a number is written.
    static std::string Zn(int32_t z) { return U8(Format_Zeilennummer(z, 4)); }
};

TEST_F(Limits, EmptyAreaStillShowsLineStructureAndCode) {
    CKalDoc* d = Arb(3);
    EXPECT_EQ(0, Kdo(3, u"LIMITS"));
    // With no record, a single sentence replaces count, first and last line. The code name is
    // followed by three blanks when no encoding is named.
    EXPECT_EQ("Arbeitsbereich 3 ist leer\n" +
                  Rest(d, "Struktur: Satz-Format \n", U8(Get_CodeName(d->m_format.code)) + "   "),
              Boxen());
}

TEST_F(Limits, FilledAreaNamesCountEndsAndFlags) {
    Fuelle(1, {u"a", u"bb", u"ccc"}, 20000, 5000);
    CKalDoc* d = doktab[1];
    // Three records from 20000 in steps of 5000 end at 30000, shown as 0003.0000.
    const std::string kopf =
        "Arbeitsbereich: 1\nAnzahl Sätze: 3\nErster Satz: 0002.0000\nLetzter Satz: 0003.0000\n";
    const std::string code = U8(Get_CodeName(d->m_format.code)) + "   ";
    struct Fall {
        unsigned char satzende, binaer, keinconv, nurlesen;
        std::string struktur;
    };
    // satzende 1 to 4 selects DOS, UNIX, MAC or MIXED. The binary flag takes precedence: the last
    // case has satzende 2 but names no record end. The conversion line comes before the write
    // protection line.
    const Fall faelle[] = {
        {1, 0, 0, 0, "Struktur: Satz-Format DOS\n"},
        {2, 0, 0, 1, "Struktur: Satz-Format UNIX\nSchreibgeschützt\n"},
        {3, 0, 1, 0, "Struktur: Satz-Format MAC\nKeine Codeumsetzung\n"},
        {4, 0, 0, 0, "Struktur: Satz-Format MIXED\n"},
        {2, 1, 1, 1, "Struktur: Binär\nKeine Codeumsetzung\nSchreibgeschützt\n"},
    };
    for (const Fall& f : faelle) {
        // All four fields are set each time because the same area serves every case.
        d->m_formstand.satzende = f.satzende;
        d->m_dateistand.binaer = f.binaer;
        d->m_dateistand.keinconv = f.keinconv;
        d->m_dateistand.nurlesen = f.nurlesen;
        host.boxesShown.clear();
        EXPECT_EQ(0, Kdo(1, u"LIM"));
        // The flags stand in the structure part, before the code line.
        std::string struktur = f.struktur;
        EXPECT_EQ(kopf + Rest(d, struktur, code), Boxen()) << f.struktur;
    }
}

TEST_F(Limits, UnicodeAreaNamesItsEncoding) {
    Fuelle(1, {u"x"});
    CKalDoc* d = doktab[1];
    d->m_format.code = codeunicode;
    d->m_dateiatt.m_encoding = ENCODING_UTF;
    d->m_dateiatt.m_header = HEADER_OFF;
    EXPECT_EQ(0, Kdo(1, u"LIMITS"));
    EXPECT_NE(std::string::npos, Boxen().find("Code: " + U8(Get_CodeName(codeunicode)) + " - UTF/NOHEADER\n"))
        << Boxen();
    // Without a known encoding the code stands alone.
    host.boxesShown.clear();
    // The header field keeps HEADER_OFF, yet it is not shown without an encoding.
    d->m_dateiatt.m_encoding = ENCODING_NONE;
    EXPECT_EQ(0, Kdo(1, u"LIMITS"));
    EXPECT_NE(std::string::npos, Boxen().find("Code: " + U8(Get_CodeName(codeunicode)) + "   \n")) << Boxen();
}

TEST_F(Limits, OperandSAddsTheDataLength) {
    Fuelle(1, {u"abc", u"", u"de"});
    EXPECT_EQ(0, Kdo(1, u"LIMITS S"));
    const std::string b = Boxen();
    // Lengths 3 + 0 + 2 give 5, so record ends do not count. This line is the last and has no line
    // end, hence the cut after the last newline.
    EXPECT_EQ("Gesamte Datenlänge: 5 Zeichen ", b.substr(b.rfind('\n') + 1));

    // Above 1024 characters the count follows in a second form.
    Fuelle(2, {std::u16string(1000, u'x'), std::u16string(1000, u'y')});
    host.boxesShown.clear();
    EXPECT_EQ(0, Kdo(2, u"LIMITS s"));
    const std::string b2 = Boxen();
    EXPECT_EQ("Gesamte Datenlänge: " + U8(Format_ByteCount(2000, 1)) + " Zeichen (" +
                  U8(Format_ByteCount(2000, 0x1C0)) + ")",
              b2.substr(b2.rfind('\n') + 1));

    // Any other operand adds nothing, and LIMITS never fails.
    host.boxesShown.clear();
    EXPECT_EQ(0, Kdo(2, u"LIMITS X"));
    EXPECT_EQ(std::string::npos, Boxen().find("Datenlänge"));
}

TEST_F(Limits, InAProcedureTheMessageGoesToTheProtocol) {
    Fuelle(1, {u"a"});
    // Area 5 holds the procedure, while DO is issued from area 1.
    Fuelle(5, {u"@LIMITS"});
    EXPECT_EQ(0, Kdo(1, u"DO 5"));
    EXPECT_EQ("", Boxen());
    EXPECT_NE(std::string::npos, Protokoll().find("INF: Arbeitsbereich")) << Protokoll();
}

} // namespace
