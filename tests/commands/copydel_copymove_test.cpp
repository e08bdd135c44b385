// COPY and MOVE through the execution entry.
// - Targets: TO lists with implied and given steps and upper bounds, several
//   targets, FIRST/LAST/AFTER/BEFORE blocks and their numbering, own numbers.
// - Within one area: TO copies the range as it stood, MOVE keeps what it wrote.
// - Other areas "(n)": copy, move (the source loses the records), code
//   conversion unless an area is binary, the data location taken over.
// - String-variable ranges; record ends travel with the records; CHECK mode
//   lists each copy with its final line number; every data location alike.
// - Errors and notices: 3021, 3039, 3040, 3041/3042; a refused command changes nothing.
// - UNDO gives both areas back exactly.
#include "copydel_fixture.h"

#include "core/codetab.h"
#include "interp/variablen.h"

namespace {

using copydeltest::CopyDelTest;
using copydeltest::SatzBild;
using copydeltest::U8;

class CopyMove : public CopyDelTest {
  protected:
    // Area 1: a..e at 1..5; area 2: x, y at 10 and 20.
    void Grundstand() {
        Fuelle(1, {u"a", u"b", u"c", u"d", u"e"});
        Fuelle(2, {u"x", u"y"}, 100000, 100000);
    }
};

TEST_F(CopyMove, TargetsWithinOneArea) {
    struct Fall {
        const char16_t* kdo;
        const char* nachher; // area 1
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"COPY 1-5 TO 100", "1:a|2:b|3:c|4:d|5:e|100:a|101:b|102:c|103:d|104:e"},
        {u"COPY 1-5 TO 100.5", "1:a|2:b|3:c|4:d|5:e|100.5:a|100.6:b|100.7:c|100.8:d|100.9:e"},
        {u"COPY 1-5 TO 100(10):120", "1:a|2:b|3:c|4:d|5:e|100:a|110:b|120:c"},
        {u"COPY 1-3 TO 50,60", "1:a|2:b|3:c|4:d|5:e|50:a|51:b|52:c|60:a|61:b|62:c"},
        {u"COPY 1,4-5 TO 50:51", "1:a|2:b|3:c|4:d|5:e|50:a|51:d"},
        {u"COPY 2-3 TO 4", "1:a|2:b|3:c|4:b|5:c"},
        // the range as it stood: no smearing of overwritten records, no copies of copies
        {u"COPY 1-5 TO 3", "1:a|2:b|3:a|4:b|5:c|6:d|7:e"},
        {u"COPY 1-3 TO 1.5", "1:a|1.5:a|1.6:b|1.7:c|2:b|3:c|4:d|5:e"},
        {u"COPY 2-3 FIRST", "0.01:b|0.02:c|1:a|2:b|3:c|4:d|5:e"},
        {u"COPY 1-2 LAST", "1:a|2:b|3:c|4:d|5:e|6:a|7:b"},
        {u"COPY 4-5 AFTER 1", "1:a|1.1:d|1.2:e|2:b|3:c|4:d|5:e"},
        {u"COPY 1-2 BEFORE 4", "1:a|2:b|3:c|3.1:a|3.2:b|4:d|5:e"},
        {u"COPY 1-5 AFTER 3", "1:a|2:b|3:c|3.1:a|3.2:b|3.3:c|3.4:d|3.5:e|4:d|5:e"},
        {u"COPY 2-4 A 2.5", "1:a|2:b|2.1:b|2.2:c|2.3:d|3:c|4:d|5:e"},
        {u"COPY %.$ L", "1:a|2:b|3:c|4:d|5:e|6:a|7:b|8:c|9:d|10:e"},
        {u"MOVE 2-3 LAST", "1:a|4:d|5:e|6:b|7:c"},
        {u"MOVE 4-5 FIRST", "0.01:d|0.02:e|1:a|2:b|3:c"},
        {u"MOVE 1-5 TO 3", "3:a|4:b|5:c|6:d|7:e"},
        {u"MOVE 1-2 TO 1.5", "1.5:a|1.6:b|3:c|4:d|5:e"},
        {u"MOVE 4 B 2", "1:a|1.1:d|2:b|3:c|5:e"},
        // the whole area moved behind itself: the block now starts the area
        {u"MOVE 1-5 A 5", "0.01:a|0.02:b|0.03:c|0.04:d|0.05:e"},
        {u"move 2 to 9", "1:a|3:c|4:d|5:e|9:b"},
    };
    for (const Fall& f : faelle) {
        Neustart();
        host.boxesShown.clear();
        Grundstand();
        EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << " " << Boxen() << " line " << f.wo.line();
        EXPECT_EQ(f.nachher, Zeilen(1)) << U8(f.kdo) << " line " << f.wo.line();
        EXPECT_EQ("", Boxen()) << U8(f.kdo);
    }
}

TEST_F(CopyMove, FromAndOutOfAnotherArea) {
    struct Fall {
        const char16_t* kdo;
        const char* arb1;
        const char* arb2;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"COPY &(2) LAST", "1:a|2:b|3:c|4:d|5:e|6:x|7:y", "10:x|20:y"},
        {u"COPY (2)L", "1:a|2:b|3:c|4:d|5:e|6:x|7:y", "10:x|20:y"},
        {u"COPY &(2) FIRST", "0.01:x|0.02:y|1:a|2:b|3:c|4:d|5:e", "10:x|20:y"},
        {u"COPY 20(2) TO 1", "1:y|2:b|3:c|4:d|5:e", "10:x|20:y"},
        // without a target option the copies keep their line numbers
        {u"COPY &(2)", "1:a|2:b|3:c|4:d|5:e|10:x|20:y", "10:x|20:y"},
        {u"COPY 10 (2)", "1:a|2:b|3:c|4:d|5:e|10:x", "10:x|20:y"},
        {u"MOVE &(2) A 2", "1:a|2:b|2.1:x|2.2:y|3:c|4:d|5:e", ""},
        {u"MOVE 20(02) TO 4", "1:a|2:b|3:c|4:y|5:e", "10:x"},
        {u"MOVE %(2)", "1:a|2:b|3:c|4:d|5:e|10:x", "20:y"},
    };
    for (const Fall& f : faelle) {
        Neustart();
        host.boxesShown.clear();
        Grundstand();
        EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << " " << Boxen() << " line " << f.wo.line();
        EXPECT_EQ(f.arb1, Zeilen(1)) << U8(f.kdo) << " line " << f.wo.line();
        EXPECT_EQ(f.arb2, Zeilen(2)) << U8(f.kdo) << " line " << f.wo.line();
    }
}

TEST_F(CopyMove, TheSelectionOfWholeRecords) {
    Grundstand();
    CKalView* v = View(1);
    Kopf(1, 20000)->selebits |= v->m_viewbit;
    Kopf(1, 40000)->selebits |= v->m_viewbit;
    v->m_sele.zeilen = 2;
    EXPECT_EQ(0, Kdo(1, u"COPY | LAST"));
    EXPECT_EQ("1:a|2:b|3:c|4:d|5:e|6:b|7:d", Zeilen(1));
    EXPECT_EQ(0, Kdo(3, u"COPY |(1) F")); // the selection of the source area's view
    EXPECT_EQ("0.01:b|0.02:d", Zeilen(3));
    EXPECT_EQ(0, Kdo(1, u"MOVE | TO 20"));
    EXPECT_EQ("1:a|3:c|5:e|6:b|7:d|20:b|21:d", Zeilen(1));
}

TEST_F(CopyMove, CheckModeListsEveryCopyWithItsLineNumber) {
    Grundstand();
    ASSERT_EQ(0, Kdo(1, u"CHECK ON"));
    EXPECT_EQ(0, Kdo(1, u"COPY 1-2 TO 10"));
    EXPECT_EQ(0, Kdo(1, u"COPY 4-5 AFTER 1"));
    EXPECT_EQ(0, Kdo(1, u"CHECK OFF"));
    const std::string prot = Protokoll();
    for (const char* zeile : {"10.0000 (01) a", "11.0000 (01) b", "1.1000 (01) d", "1.2000 (01) e"})
        EXPECT_NE(std::string::npos, prot.find(zeile)) << zeile << "\n" << prot;
    EXPECT_EQ(1, Kopf(1, 11000)->markbits & 1);
    EXPECT_EQ(0, Kopf(1, 20000)->markbits & 1);
}

TEST_F(CopyMove, RecordEndsTravelAndCodesAreConverted) {
    Fuelle_Enden(1, {{u"a", SATZEND_DOS}, {u"b", SATZEND_UNIX}});
    EXPECT_EQ(0, Kdo(1, u"COPY 1-2 LAST"));
    const std::vector<SatzBild> bild = Abbild(1);
    ASSERT_EQ(4u, bild.size());
    EXPECT_EQ(SATZEND_DOS, bild[2].satzende);
    EXPECT_EQ(SATZEND_UNIX, bild[3].satzende);

    // EBCDIC "A" (0xC1) arrives in the ANSI area as "A", unless the source is binary.
    CKalDoc* e = Arb(3);
    e->m_format.code = codeebcdic8;
    const std::u16string ebcdic(1, char16_t(0xC1));
    ASSERT_EQ(0, Einf_SatzMitNummer(10000, ebcdic.data(), 1, e, 0, nullptr, 0, nullptr));
    Arb(4)->m_format.code = codeansi;
    EXPECT_EQ(0, Kdo(4, u"COPY &(3) L"));
    EXPECT_EQ("0.01:A", Zeilen(4)); // a block in an empty area is numbered as at its start
    e->m_dateistand.keinconv = 1;
    EXPECT_EQ(0, Kdo(4, u"COPY &(3) L"));
    EXPECT_EQ(ebcdic, Abbild(4)[1].text);
}

TEST_F(CopyMove, TheTargetTakesTheDataLocationOfTheSource) {
    Fuelle(2, {u"x", u"y"});
    doktab[2]->m_datenort = DATENORT_P;
    Arb(1)->m_datenort = DATENORT_M;
    EXPECT_EQ(0, Kdo(1, u"COPY &(2) L"));
    EXPECT_EQ(DATENORT_P, doktab[1]->m_datenort);
    EXPECT_EQ("0.01:x|0.02:y", Zeilen(1));
}

TEST_F(CopyMove, StringVariablesBecomeRecords) {
    Set_VarS(1, u"eins", 4);
    Set_VarS(2, u"zwei", 4);
    Fuelle(1, {u"a"});
    EXPECT_EQ(0, Kdo(1, u"COPY #S01-#S02 LAST"));
    EXPECT_EQ("1:a|2:eins|3:zwei", Zeilen(1));
    EXPECT_EQ(0, Kdo(1, u"MOVE #S02 TO 10"));
    EXPECT_EQ("1:a|2:eins|3:zwei|10:zwei", Zeilen(1));
    // MOVE leaves the variables alone
    std::u16string s(20, u' ');
    s.resize(static_cast<size_t>(Get_VarS(2, s.data(), false)));
    EXPECT_EQ(u"zwei", s);
    // an empty area takes variables too
    EXPECT_EQ(0, Kdo(5, u"COPY #S01 F"));
    EXPECT_EQ("0.01:eins", Zeilen(5));
}

TEST_F(CopyMove, BadOperandsChangeNothing) {
    struct Fall {
        const char16_t* kdo;
        std::string meldung;
        short ergebnis;
        std::source_location wo = std::source_location::current();
    };
    const std::string param = Meldung(3021);
    const Fall faelle[] = {
        {u"COPY 1-5", param, 1},                // no option and no source area
        {u"COPY 1-5 T", param, 1},              // TO without a target
        {u"COPY 1-5 TO 100:50", param, 1},      // bound below the start
        {u"COPY 1-5 TO 100(0)", param, 1},      // no step
        {u"COPY 1-5 TO 100,", param, 1},        // empty target
        {u"COPY 1-5 TO 100X", param, 1},        // junk behind a target
        {u"COPY 1-5 A", param, 1},              // AFTER without a line
        {u"COPY 1-5 B 2,3", param, 1},          // BEFORE with more than a line
        {u"COPY 1-5 F 3", param, 1},            // FIRST with something behind
        {u"COPY F", param, 1},                  // no range in the own area
        {u"COPY 7-x L", param, 1},              // bad range
        {u"COPY #S01 (2)", param, 1},           // variables keep no numbers
        {u"COPY &(9) F", Meldung(3039, 9), 1},  // no area 9
        {u"COPY &(3) F", Meldung(3040, 3), 1},  // area 3 empty
        {u"COPY 7-9 TO 100", Meldung(3041), 0}, // nothing in the range
        {u"MOVE 7-9 L", Meldung(3042), 0},
    };
    for (const Fall& f : faelle) {
        Neustart();
        host.boxesShown.clear();
        Grundstand();
        Arb(3);
        const auto vorher1 = Abbild(1), vorher2 = Abbild(2);
        EXPECT_EQ(f.ergebnis, Kdo(1, f.kdo)) << U8(f.kdo) << " line " << f.wo.line();
        EXPECT_EQ(f.meldung, Boxen()) << U8(f.kdo) << " line " << f.wo.line();
        EXPECT_EQ(vorher1, Abbild(1)) << U8(f.kdo) << " line " << f.wo.line();
        EXPECT_EQ(vorher2, Abbild(2)) << U8(f.kdo) << " line " << f.wo.line();
    }
    // An empty area as its own source: 3040 as well.
    Neustart();
    host.boxesShown.clear();
    EXPECT_EQ(1, Kdo(4, u"COPY & A 10"));
    EXPECT_EQ(Meldung(3040, 4), Boxen());
}

TEST_F(CopyMove, AreasInThePageFileGiveTheSameResults) {
    // every data location gives the same pictures
    const char16_t* kommandos[] = {
        u"COPY 1-5 TO 3",       u"MOVE 2-3 LAST", u"COPY &(2) A 1", u"MOVE &(2) F",
        u"DELETE 2-3 MULTIPLE", u"DELETE &:1-1:", u"UNDO",          u"DELETE 1,4",
    };
    std::vector<std::string> ergebnisse[4];
    for (int ort : {DATENORT_M, DATENORT_P, DATENORT_D}) {
        Neustart();
        Arb(1)->m_datenort = static_cast<unsigned char>(ort);
        Arb(2)->m_datenort = static_cast<unsigned char>(ort);
        Fuelle(1, {u"aa", u"bb", u"bb", u"cc", u"dd"});
        Fuelle(2, {u"xx", u"yy", u"zz"});
        for (const char16_t* kdo : kommandos) {
            EXPECT_EQ(0, Kdo(1, kdo)) << U8(kdo) << Boxen();
            ergebnisse[ort].push_back(U8(kdo) + " -> " + Zeilen(1) + " / " + Zeilen(2));
        }
        // P keeps the texts in the page file, D the headers too
        EXPECT_EQ(ort == DATENORT_M ? TEXT_ZELLEN : TEXT_PAGZELLEN,
                  Ref_Art(Get_Satz(doktab[1]->m_liste.erstsatz, doktab[1])->text))
            << ort;
        EXPECT_EQ(ort == DATENORT_D ? SATZ_PAG : SATZ_MEM, Ref_Art(doktab[1]->m_liste.erstsatz)) << ort;
    }
    EXPECT_EQ(ergebnisse[DATENORT_M], ergebnisse[DATENORT_P]);
    EXPECT_EQ(ergebnisse[DATENORT_M], ergebnisse[DATENORT_D]);
}

TEST_F(CopyMove, UndoGivesBothAreasBackExactly) {
    const char16_t* kommandos[] = {
        u"COPY 1-5 TO 3", u"COPY 1-3 TO 50,60", u"COPY 2-3 FIRST",  u"COPY 4-5 AFTER 1",
        u"MOVE 2-3 LAST", u"MOVE 1-5 TO 3",     u"MOVE 1-2 TO 1.5", u"MOVE 4 B 2",
        u"COPY &(2) L",   u"MOVE &(2) A 2",     u"MOVE 20(2) TO 4", u"COPY 10(2)",
    };
    for (const char16_t* kdo : kommandos) {
        Neustart();
        host.boxesShown.clear();
        Fuelle_Enden(1,
                     {{u"a", SATZEND_DOS}, {u"b", 0}, {u"c", SATZEND_UNIX}, {u"d", SATZEND_MAC}, {u"e", 0}});
        Fuelle_Enden(2, {{u"x", SATZEND_UNIX}, {u"y", SATZEND_DOS}});
        // give area 2 its own numbers 10 and 20
        EXPECT_EQ(0, Kdo(2, u"MOVE 1-2 TO 10(10)"));
        const auto vorher1 = Abbild(1), vorher2 = Abbild(2);
        const int anz1 = doktab[1]->m_liste.satzanz, anz2 = doktab[2]->m_liste.satzanz;
        ASSERT_EQ(0, Kdo(1, kdo)) << U8(kdo) << Boxen();
        EXPECT_NE(vorher1, Abbild(1)) << U8(kdo);
        EXPECT_EQ(0, Kdo(1, u"UNDO")) << U8(kdo) << Boxen();
        if (Abbild(2) != vorher2) {
            EXPECT_EQ(0, Kdo(2, u"UNDO")) << U8(kdo) << Boxen();
        }
        EXPECT_EQ(vorher1, Abbild(1)) << U8(kdo);
        EXPECT_EQ(vorher2, Abbild(2)) << U8(kdo);
        EXPECT_EQ(anz1, doktab[1]->m_liste.satzanz) << U8(kdo);
        EXPECT_EQ(anz2, doktab[2]->m_liste.satzanz) << U8(kdo);
    }
}

TEST_F(CopyMove, LargeBlocksAreNumberedInOrder) {
    std::vector<std::u16string> zeilen;
    for (int i = 0; i < 3000; ++i)
        zeilen.push_back(u"z" + kalw::AsciiToU16(std::to_string(i)));
    Fuelle(1, zeilen);
    auto aufsteigend = [this] {
        uint32_t vorher = 0;
        for (const SatzBild& b : Abbild(1)) {
            if (static_cast<uint32_t>(b.zeilnum) <= vorher) return false;
            vorher = static_cast<uint32_t>(b.zeilnum);
        }
        return true;
    };
    EXPECT_EQ(0, Kdo(1, u"COPY 1-3000 AFTER 1"));
    EXPECT_EQ(6000, doktab[1]->m_liste.satzanz);
    EXPECT_TRUE(aufsteigend());
    EXPECT_EQ(10001, Kopf(1, 10001) ? 10001 : 0); // the first copy right behind line 1
    EXPECT_EQ(0, Kdo(1, u"MOVE 2-3000 FIRST"));
    EXPECT_EQ(6000, doktab[1]->m_liste.satzanz);
    EXPECT_TRUE(aufsteigend());
    EXPECT_EQ(nullptr, Kopf(1, 20000)); // moved away
}

} // namespace
