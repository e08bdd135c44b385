// Failures and the state of the area around a conversion.
// - Invalid or missing operands: ERR 3021, result 1, the records unchanged.
// - Length errors (fixed length not met, bad or too long length fields, a
//   stream that ends inside a field): ERR 3058, fehlerflag, the records
//   unchanged; with the trace on, category 12 tells which and where.
// - An empty area: every command succeeds without looking at its operand.
// - The area keeps its file name, kind, data location and code; it is marked
//   modified and WRITE's question names the command; the undo switch is off again.
// - An area holding its file exclusively holds it again afterwards; when the
//   file is gone, ERR 3377 names it, dmsflag is set and the area is to be closed.
#include "fmtconv_fixture.h"

#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/puffertab.h"
#include "fileio/datei.h"
#include "tempverz.h"

#include <source_location>

namespace fmttest {
namespace {

using namespace std::string_literals;

const std::string PARAMETER = "Ungültige oder fehlende Parameter";
const std::string FORMAT = "Ausgangs-Sätze sind nicht im richtigen Format\noder zu lang oder zu kurz";

class Fehler : public FmtTest {
  protected:
    void Fall(const char16_t* wort, const std::vector<TSatz>& saetze, const std::u16string& arg,
              const std::string& meldung, std::source_location wo = std::source_location::current()) {
        SCOPED_TRACE(testing::Message() << wo.file_name() << ":" << wo.line() << " " << kalw::U16ToUtf8(wort)
                                        << " " << kalw::U16ToUtf8(arg));
        host.boxesShown.clear();
        fehlerflag = 0;
        CKalDoc* d = Arb(saetze);
        const std::string vorher = Bild(d);
        EXPECT_EQ(1, Kdo(d, wort, arg));
        EXPECT_EQ(meldung, Boxen());
        EXPECT_EQ(vorher, Bild(d));
        EXPECT_FALSE(d->IsModified());
        EXPECT_EQ(meldung == FORMAT ? 1 : 0, fehlerflag);
        EXPECT_EQ(0, undoaus);
    }
};

TEST_F(Fehler, InvalidOperands) {
    const std::vector<TSatz> s = {{u"abc"}, {u"de"}};
    const std::u16string lang = u"ST'" + std::u16string(33, u'x') + u"'";
    for (const char16_t* arg :
         {u"", u"XYZ", u"RS0", u"RS1025", u"RSx", u"RS5x", u"LF3", u"LF2X", u"LF2+F0", u"LF2+GGGG",
          u"LF2+F0F0F0", u"LF44", u"LD", u"LDx", u"ST", u"ST'", u"ST''", u"U"})
        Fall(u"REFORMAT", s, arg, PARAMETER);
    Fall(u"REFORMAT", s, lang, PARAMETER);
    for (const char16_t* arg : {u"XYZ", u"LF5", u"RS0", u"ST#S100"})
        Fall(u"UNFORMAT", s, arg, PARAMETER);
    Fall(u"UNFORMAT", s, lang, PARAMETER);
    for (const char16_t* arg : {u"", u"FOO", u"ONx", u"RDOS20-10", u"ON1,", u"OFF1:5"})
        Fall(u"ERS", s, arg, PARAMETER);
}

TEST_F(Fehler, LengthErrors) {
    // UNFORMAT RS80 on a record of 79 characters.
    Fall(u"UNFORMAT", {{std::u16string(79, u'x')}}, u"RS80", FORMAT);
    Fall(u"UNFORMAT", {{u"abc"}, {u"abcd"}}, u"RS3", FORMAT);
    // The last length field is longer than the bytes that remain.
    Fall(u"REFORMAT", {{Bytes("\0\3a\0\5bc"s), SATZEND_CONT}}, u"LF", FORMAT);
    // A field below its own length; a record descriptor past the end; a
    // four-byte field of 198,000 or more.
    Fall(u"REFORMAT", {{Bytes("\0\1a"s), SATZEND_CONT}}, u"LF", FORMAT);
    Fall(u"REFORMAT", {{Bytes("\0\7xxxx"s), SATZEND_CONT}}, u"LF2+", FORMAT);
    Fall(u"REFORMAT", {{Bytes("\0\3\5\x90\0\1"s), SATZEND_CONT}}, u"LF4", FORMAT);
    // The stream ends inside a length field.
    Fall(u"REFORMAT", {{Bytes("\0\3a\0"s), SATZEND_CONT}}, u"LD64", FORMAT);
}

TEST_F(Fehler, TraceNamesTheLengthError) {
    TempVerz tmp;
    std::u16string datei = kalw::NameFromNative(tmp / "trace.txt");
    char16_t* altdatei = debugdatei;
    debugdatei = datei.data();
    std::u16string arten(64, u'0');
    arten[12] = u'1';
    Set_DebugArt(arten);
    debugwrite = 1;
    Fall(u"REFORMAT", {{Bytes("\0\3a"s), SATZEND_CONT}, {Bytes("\0\1"s), SATZEND_CONT}}, u"LF", FORMAT);
    Fall(u"REFORMAT", {{Bytes("\0\5a"s), SATZEND_CONT}}, u"LF", FORMAT);
    Fall(u"UNFORMAT", {{u"ab"}, {u"c"}}, u"RS2", FORMAT);
    debugwrite = 0;
    Set_DebugArt(u"");
    debugdatei = altdatei;
    const std::string trace = LiesDatei(tmp / "trace.txt");
    for (const char* zeile :
         {"Satzlänge ok länge = 1/1, satz = 20000\n", "Längenfeld falsch salen = 1/1, satz = 20000\n",
          "Längenfehler belehil = 3, satz = 10000\n", "Länge < 0 zubel = -1, belehil = 2, satz = 20000\n"})
        EXPECT_NE(std::string::npos, trace.find(zeile)) << zeile << "\nin\n" << trace;
}

TEST_F(Fehler, FailedConversionStateOfTheFormatMembers) {
    CKalDoc* u = Arb({{u"abc"}});
    EXPECT_EQ(1, Kdo(u, u"UNFORMAT", u"RS2"));
    EXPECT_EQ(SATZFORM_FIX, u->m_format.satzformat);
    EXPECT_EQ(2, u->m_festlen);
    EXPECT_EQ(1, u->m_dateistand.binaer);
    CKalDoc* r = Arb({{Bytes("\0\1"s), SATZEND_CONT}});
    r->m_format.satzformat = SATZFORM_LF2;
    EXPECT_EQ(1, Kdo(r, u"REFORMAT", u"LF"));
    EXPECT_EQ(SATZFORM_SEP, r->m_format.satzformat);
}

TEST_F(Fehler, EmptyAreaSucceedsWhateverTheOperand) {
    for (const char16_t* wort : {u"ERS", u"REFORMAT", u"UNFORMAT"})
        for (const char16_t* arg : {u"", u"XYZ", u"LF"}) {
            CKalDoc* d = Arb({});
            EXPECT_EQ(0, Kdo(d, wort, arg));
            EXPECT_EQ(0, d->m_liste.satzanz);
            EXPECT_EQ(0, d->m_formstand.formatkdo);
        }
    EXPECT_EQ("", Boxen());
}

TEST_F(Fehler, AreaKeepsItsIdentityAndAsksBeforeWrite) {
    struct Fall {
        const char16_t* wort;
        const char16_t* arg;
        const char* kdo;
    };
    for (const Fall& f : {Fall{u"REFORMAT", u"LF", "REFORMAT"}, Fall{u"UNFORMAT", u"LF", "UNFORMAT"},
                          Fall{u"ERS", u"OFF", "ERS"}}) {
        SCOPED_TRACE(f.kdo);
        CKalDoc* d = Arb({{Bytes("\0\4ab"s), SATZEND_CONT}}, DATENORT_D, codeebcdic8);
        d->m_dateiname = u"/daten/kunden.bin";
        d->SetPathName(d->m_dateiname);
        d->m_arbstand.arbart = 3;
        d->m_fernatt.ftsatzformat = u'F';
        d->m_fernatt.ftsatzlaenge = 80;
        std::u16string(u"arch.zip").copy(d->m_ferninfo->archiv, 8);
        const unsigned char alt_openmode = openmode;
        ASSERT_EQ(0, Kdo(d, f.wort, f.arg));
        EXPECT_EQ(u"/daten/kunden.bin", d->m_dateiname);
        EXPECT_EQ(u"/daten/kunden.bin", d->GetPathName());
        EXPECT_EQ(3, d->m_arbstand.arbart);
        EXPECT_EQ(DATENORT_D, d->m_datenort);
        EXPECT_EQ(codeebcdic8, d->m_format.code);
        EXPECT_EQ(u'F', d->m_fernatt.ftsatzformat);
        EXPECT_EQ(80, d->m_fernatt.ftsatzlaenge);
        EXPECT_EQ(u"arch.zip", std::u16string(d->m_ferninfo->archiv));
        EXPECT_TRUE(d->IsModified());
        EXPECT_EQ(0, undoaus);
        EXPECT_EQ(alt_openmode, openmode);

        host.boxAnswers.push_back(kalw::ID_NO);
        EXPECT_EQ(kalw::ID_NO, Frage_FormatGeaendert(d, d->m_dateiname));
        ASSERT_FALSE(host.boxesShown.empty());
        const std::string frage = kalw::U16ToUtf8(host.boxesShown.back().text);
        EXPECT_NE(std::string::npos, frage.find("durch das Kommando "s + f.kdo + " geändert")) << frage;
        host.boxesShown.clear();
    }
}

TEST_F(Fehler, ExclusiveFileIsHeldAgainOrReported) {
    TempVerz tmp;
    const std::string pfad = tmp / "offen.dat";
    SchreibDatei(pfad, "ab");
    for (bool geloescht : {false, true}) {
        SCOPED_TRACE(geloescht);
        host.boxesShown.clear();
        dmsflag = 0;
        CKalDoc* d = Arb({{u"ab", SATZEND_CONT}});
        d->m_dateiname = kalw::NameFromNative(pfad);
        ASSERT_EQ(0, Open_File(DATEI_LESEN_EXKL, d->m_dateiname, d->m_datei, 0));
        ASSERT_NE(DATEI_KEINHANDLE, d->m_datei.m_exklhandle);
        d->m_exklusiv = 1;
        if (geloescht) ::unlink(pfad.c_str());

        ASSERT_EQ(0, Kdo(d, u"REFORMAT", u"UNIX"));
        EXPECT_EQ("D:ab", Bild(d));
        if (!geloescht) {
            EXPECT_EQ(1, d->m_exklusiv);
            EXPECT_NE(DATEI_KEINHANDLE, d->m_datei.m_exklhandle);
            EXPECT_EQ("", Boxen());
            // The lock is held: a second exclusive opening is refused.
            CDatei zweite;
            Open_File(DATEI_LESEN_EXKL, d->m_dateiname, zweite, 0);
            EXPECT_EQ(DATEI_KEINHANDLE, zweite.m_exklhandle);
            d->DeleteContents();
        } else {
            EXPECT_EQ(0, d->m_exklusiv);
            EXPECT_EQ(1, dmsflag);
            EXPECT_EQ(1, d->m_schliessen);
            EXPECT_EQ(
                pfad +
                    "\n\nDie Daten wurden in die oben angegebene Originaldatei geschrieben.\n\nEs konnte "
                    "jedoch die Originaldatei nicht mehr geöffnet werden.\nDer Dateiinhalt kann deshalb im "
                    "Openmode nicht mehr angezeigt werden.\n\nDIESES FENSTER WIRD NUN GESCHLOSSEN",
                Boxen());
        }
    }
}

} // namespace
} // namespace fmttest
