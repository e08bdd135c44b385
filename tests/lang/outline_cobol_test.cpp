// The outline of COBOL sources: divisions, sections, FD, SELECT, COPY, data
// items nested by level and paragraphs; listings; the events of the plug-in
// host with their own numbering and parents; the reference pass.
#include "outline_fixture.h"

#include "lang/syhili_wahl.h"

using namespace outlinetest;

namespace {

const std::vector<std::u16string> PROGRAMM = {
    u"       IDENTIFICATION DIVISION.",           // 1
    u"       PROGRAM-ID. DEMO.",                  // 2
    u"       ENVIRONMENT DIVISION.",              // 3
    u"       INPUT-OUTPUT SECTION.",              // 4
    u"       FILE-CONTROL.",                      // 5
    u"           SELECT EINGABE ASSIGN TO 'IN'.", // 6
    u"       DATA DIVISION.",                     // 7
    u"       FILE SECTION.",                      // 8
    u"       FD  EINGABE.",                       // 9
    u"       01  EIN-SATZ.",                      // 10
    u"           05  EIN-NAME    PIC X(20).",     // 11
    u"       WORKING-STORAGE SECTION.",           // 12
    u"       01  WS-DATEN.",                      // 13
    u"           05  WS-ZAEHLER  PIC 9(4).",      // 14
    u"           05  WS-GRUPPE.",                 // 15
    u"               10  WS-TEIL PIC X.",         // 16
    u"           05  FILLER      PIC X(10).",     // 17
    u"       COPY KOPIE1.",                       // 18
    u"      * KOMMENTAR. MIT PUNKT",              // 19
    u"       PROCEDURE DIVISION.",                // 20
    u"       HAUPT SECTION.",                     // 21
    u"       ANFANG.",                            // 22
    u"           IF WS-ZAEHLER > 0",              // 23
    u"              MOVE 1 TO WS-TEIL",           // 24
    u"           END-IF.",                        // 25
    u"       ENDE.",                              // 26
    u"           EXIT.",                          // 27
    u"           STOP RUN.",                      // 28
};

TEST_F(OutlineTest, CobolOutlineOfAProgram) {
    CKalDoc* d = Bereich(COB, PROGRAMM);
    OutlineModell m;
    ASSERT_EQ(0, Outline_Cobol(&m, d, 0));
    // The pairs in <> tell the entries apart: 226/201 is a division, 227/202 a section, 236/207 a
    // paragraph, 234/204 a SELECT, 233/203 an FD, 228/206 a data item and 235/205 a COPY. Data
    // items and COPY keep their text from column 7 on, so their blanks are two per tree depth plus
    // the record's own: 05 EIN-NAME at depth 3 has 6 + 5 = 11. An 01 after an FD is its sibling
    // under the section, not its child.
    EXPECT_EQ("IDENTIFICATION <226/201 @1>\n"
              "  PROGRAM-ID <236/207 @2>\n"
              "ENVIRONMENT <226/201 @3>\n"
              "  INPUT-OUTPUT <227/202 @4>\n"
              "    FILE-CONTROL <236/207 @5>\n"
              "      EINGABE <234/204 @6>\n"
              "DATA <226/201 @7 ns>\n"
              "  FILE <227/202 @8>\n"
              "    EINGABE <233/203 @9>\n"
              "     01  EIN-SATZ. <228/206 @10 {EIN-SATZ}>\n"
              "           05  EIN-NAME    PIC X(20). <228/206 @11 {EIN-NAME}>\n"
              "  WORKING-STORAGE <227/202 @12>\n"
              "     01  WS-DATEN. <228/206 @13 {WS-DATEN}>\n"
              "           05  WS-ZAEHLER  PIC 9(4). <228/206 @14 {WS-ZAEHLER}>\n"
              "           05  WS-GRUPPE. <228/206 @15 {WS-GRUPPE}>\n"
              "                 10  WS-TEIL PIC X. <228/206 @16 {WS-TEIL}>\n"
              "           05  FILLER      PIC X(10). <228/206 @17 {FILLER}>\n"
              "     COPY KOPIE1. <235/205 @18>\n"
              "PROCEDURE <226/201 @20 ns>\n"
              "  HAUPT <227/202 @21>\n"
              "    ANFANG <236/207 @22>\n"
              "    ENDE <236/207 @26>\n",
              Bild(m));
    // The root is not counted, just as Bild does not print it: 22 lines of text, 22 entries.
    EXPECT_EQ(22, m.eintraege);
    // Bild follows the child links alone, so a wrong vater would not show in its text. This walk
    // compares it and also demands that a node is reached exactly once.
    Verbunden(m);
}

TEST_F(OutlineTest, CobolRecordsAndWhatTheyMake) {
    // The paragraph record has 7 + 3 = 10 characters and the blanks bring it to 160, the longest
    // length still read. The case with one more blank shows a record of 161 being skipped.
    const std::u16string lang160 = u"       P1." + std::u16string(150, u' ');
    // An rc of 2 means that the source gave no entry, and bild is then not compared. Cases that
    // expect nothing therefore rest on rc alone.
    struct Fall {
        const char* name;
        std::vector<std::u16string> zeilen;
        int rc;
        std::string bild;
    } faelle[] = {
        {"END-IF., END-PERFORM. and EXIT. make no paragraph",
         {u"           END-IF.", u"       END-PERFORM.", u"           EXIT."},
         2,
         ""},
        {"a paragraph without division hangs at the top", {u"       P1."}, 0, "P1 <236/207 @1>\n"},
        {"a level 05 item nests under the 01 before it",
         {u"       01  A.", u"           05  B PIC X.", u"       01  C."},
         0,
         " 01  A. <228/206 @1 {A}>\n       05  B PIC X. <228/206 @2 {B}>\n 01  C. <228/206 @3 {C}>\n"},
        {"a level number has two digits", {u"       1  A", u"       001 B"}, 2, ""},
        {"a first word opening a string, a comment or a period",
         {u"       'ABC.' DIVISION", u"      *P2.", u"       \"X.\" SECTION", u"       .P3."},
         2,
         ""},
        {"SELECT without a paragraph before it", {u"           SELECT F ASSIGN TO X."}, 2, ""},
        {"records of 161 characters", {lang160 + u" "}, 2, ""},
        {"a record of 160 characters", {lang160}, 0, "P1 <236/207 @1>\n"},
        {"lower case and the word cut at its last period",
         {u"       procedure division.", u"       main section.", u"       a.b.c. x"},
         0,
         "procedure <226/201 @1 ns>\n  main <227/202 @2>\n    a.b.c <236/207 @3>\n"},
        {"a section and a paragraph in one record",
         {u"       S1. SECTION."},
         0,
         "S1 <227/202 @1>\n  S1 <236/207 @1>\n"},
        {"only DATA and PROCEDURE keep their order",
         {u"       IDENTIFICATION DIVISION.", u"       ENVIRONMENT DIVISION.", u"       DATA DIVISION.",
          u"       PROCEDURE DIVISION USING X."},
         0,
         "IDENTIFICATION <226/201 @1>\nENVIRONMENT <226/201 @2>\nDATA <226/201 @3 ns>\nPROCEDURE <226/201 @4 "
         "ns>\n"},
        {"COPY nests under the level-1 parent and takes the items after it",
         {u"       WORKING-STORAGE SECTION.", u"       01  A.", u"       COPY B.", u"           05  C."},
         0,
         "WORKING-STORAGE <227/202 @1>\n   01  A. <228/206 @2 {A}>\n   COPY B. <235/205 @3>\n"
         "         05  C. <228/206 @4 {C}>\n"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Has to come before Bereich: it starts a clean program context and builds the languages
        // again, so an area filled earlier would not survive it.
        Frisch();
        CKalDoc* d = Bereich(COB, f.zeilen);
        OutlineModell m;
        EXPECT_EQ(f.rc, Outline_Cobol(&m, d, 0));
        if (f.rc == 0) {
            EXPECT_EQ(f.bild, Bild(m));
            Verbunden(m);
        }
    }
}

TEST_F(OutlineTest, CobolListingReadsFromColumn12BetweenItsMarkers) {
    // The prefix is 11 characters long, so source column 1 lands in listing column 12 and a
    // paragraph name from source column 8 stands in column 19.
    auto liste = [](std::u16string_view quelle) { return u"00010      " + std::u16string(quelle); };
    CKalDoc* d = Bereich(COB, {liste(u"       P0."), u"ACOBOL2000  marker", liste(u"       P1."),
                               u"   SOURCE LIBRARY", liste(u"       P2."), u"short"});
    struct Fall {
        const char* name;
        unsigned char art;
        int32_t beg, end;
        int rc;
        std::string bild;
    } faelle[] = {
        {"first listing kind", 2, 20000, 40000, 0, "P1 <236/207 @3>\n"},
        {"second listing kind", 3, 20000, 40000, 0, "P1 <236/207 @3>\n"},
        {"no end marker: nothing", 2, 20000, 0, 2, ""},
        {"the end before the start: nothing", 3, 40000, 20000, 2, ""},
        {"an assembler listing is no COBOL listing", 1, 20000, 40000, 2, ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The three fields are set by hand to test the parser apart from the content detection.
        // The area itself stays the same for all cases, so no Frisch is needed.
        d->m_sprachstand.listart = f.art;
        d->m_sprachstand.listbeg = f.beg;
        d->m_sprachstand.listend = f.end;
        OutlineModell m;
        EXPECT_EQ(f.rc, Outline_Cobol(&m, d, 0));
        if (f.rc == 0) {
            EXPECT_EQ(f.bild, Bild(m));
        }
    }
}

TEST_F(OutlineTest, CobolListingMarkersAsTheContentDetectionSetsThem) {
    std::u16string start = u"ACOBOL2000  V01.0";
    // Padding to 56 characters puts the word SOURCE in column 58, after the leading blank of the
    // next piece. The text before it can change without moving that column as long as it stays
    // within 56.
    start.resize(56, u' ');
    start += u" SOURCE LISTING  PAGE 1";
    auto liste = [](std::u16string_view quelle) { return u"00010      " + std::u16string(quelle); };
    struct Fall {
        const char* name;
        std::vector<std::u16string> zeilen;
        int rc;
    } faelle[] = {
        {"start and end marker",
         {start, liste(u"       P1."), u"   SOURCE LIBRARY X", liste(u"       P2.")},
         0},
        {"no end marker", {start, liste(u"       P1.")}, 2},
        {"the end marker before the start marker", {u"   SOURCE LIBRARY X", start, liste(u"       P1.")}, 2},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Frisch();
        CKalDoc* d = Bereich(COB, f.zeilen);
        // Bereich sets just the lines and the language. The kind of listing and its marker lines
        // come from this call, so it has to run before the parser.
        Syhili_ErmInhalt(d);
        // Kind 3 is recognised in all three cases, even where the end marker is missing or comes
        // too early. The rc of 2 in those cases thus stems from the unusable range and not from an
        // unknown listing.
        ASSERT_EQ(3, d->m_sprachstand.listart);
        OutlineModell m;
        EXPECT_EQ(f.rc, Outline_Cobol(&m, d, 0));
        if (f.rc == 0) {
            EXPECT_EQ("P1 <236/207 @2>\n", Bild(m));
        }
    }
}

TEST_F(OutlineTest, CobolPluginEventsNumberedFromOneWithTheirParents) {
    const std::vector<std::string> soll = {
        "1|-1|10000|0|IDENTIFICATION",
        "2|1|20000|2|PROGRAM-ID",
        "3|-1|30000|0|ENVIRONMENT",
        "4|3|40000|1|INPUT-OUTPUT",
        "5|4|50000|2|FILE-CONTROL",
        "6|4|60000|5|EINGABE",
        "7|-1|70000|0|DATA",
        "8|7|80000|1|FILE",
        "9|8|90000|4|EINGABE",
        "10|8|100000|3| 01  EIN-SATZ.",
        "11|10|110000|3|     05  EIN-NAME    PIC X(20).",
        "12|7|120000|1|WORKING-STORAGE",
        "13|12|130000|3| 01  WS-DATEN.",
        "14|13|140000|3|     05  WS-ZAEHLER  PIC 9(4).",
        "15|13|150000|3|     05  WS-GRUPPE.",
        "16|15|160000|3|         10  WS-TEIL PIC X.",
        "17|13|170000|3|     05  FILLER      PIC X(10).",
        "18|12|180000|6| COPY KOPIE1.",
        "19|-1|200000|0|PROCEDURE",
        "20|19|210000|1|HAUPT",
        "21|20|220000|2|ANFANG",
        "22|20|260000|2|ENDE",
    };
    CKalDoc* d = Bereich(COB, PROGRAMM);
    EXPECT_EQ(0, Outline_Aufbau(d, OUTLINE_PLUGIN));
    EXPECT_EQ(Verkettet(soll), Verkettet(Ereignisse(d)));

    // Embedded in the plug-in host a root event comes first.
    d->m_ereignisse.ereignis2001.clear();
    // This is a global, which the fixture's TearDown sets back to 0 so that later tests do not get
    // the root event.
    embeddingmodus = 1;
    EXPECT_EQ(0, Outline_Aufbau(d, OUTLINE_PLUGIN));
    // The root takes number 0, yet the divisions keep parent -1 and the numbering starts at 1
    // again in this second build, so soll can follow unchanged.
    std::vector<std::string> eingebettet = {"0|-1|0|0|COB-Outline"};
    eingebettet.insert(eingebettet.end(), soll.begin(), soll.end());
    EXPECT_EQ(Verkettet(eingebettet), Verkettet(Ereignisse(d)));
}

TEST_F(OutlineTest, CobolPluginParentsOfDataItems) {
    // The first item after a section hangs below it whatever its level; any
    // other item below the last item of a lower level, or below the section,
    // FD, SELECT or COPY that set the whole table.
    CKalDoc* d = Bereich(COB, {
                                  u"       LOCAL-STORAGE SECTION.", // 1
                                  u"           05  A.",             // 2
                                  u"           05  B.",             // 3
                                  u"       OTHER SECTION.",         // 4
                                  u"           05  C.",             // 5
                                  u"           10  D.",             // 6
                                  u"           05  E.",             // 7
                              });
    EXPECT_EQ(0, Outline_Aufbau(d, OUTLINE_PLUGIN));
    // C comes straight after OTHER and hangs below event 4; D with level 10 goes below C, event 5.
    // E is not the first item after OTHER and no level lower than 05 precedes it, so it falls back
    // to LOCAL-STORAGE, event 1.
    EXPECT_EQ(Verkettet({"1|-1|10000|1|LOCAL-STORAGE", "2|1|20000|3|     05  A.", "3|1|30000|3|     05  B.",
                         "4|-1|40000|1|OTHER", "5|4|50000|3|     05  C.", "6|5|60000|3|     10  D.",
                         "7|1|70000|3|     05  E."}),
              Verkettet(Ereignisse(d)));
}

const std::vector<std::u16string> PROGRAMMREF = {
    u"       01  WS-A PIC X.",       // 1 defines WS-A
    u"           MOVE WS-A TO B.",   // 2
    u"           MOVE WS-AB TO B.",  //
    u"           MOVE (WS-A) TO B.", // 4
    u"           MOVE WS-A-1 TO B.", //
    u"WS-A   X",                     // columns 1 to 6 are not searched
    u"           DISPLAY \"WS-A\".", // 7
    u"           MOVE ws-a.",        // 8
    u"           MOVE X,WS-A;",      // 9
    u"           MOVE 1WS-A",        //
    u"      *    MOVE WS-A",         // a comment
};

TEST_F(OutlineTest, CobolReferencesFromColumn7WithTheirBoundaries) {
    CKalDoc* d = Bereich(COB, PROGRAMMREF);
    // The reference pass looks for names on this list, so the name has to be entered before the
    // area is parsed.
    Ref_NeuEintrag(u"WS-A", d);
    OutlineModell m;
    EXPECT_EQ(0, Outline_Cobol(&m, d, 0));
    // The first parse ran with 0 and added no references. The tree build likewise succeeds without
    // them and leaves m_refoffen at 1.
    EXPECT_EQ(0, Outline_Aufbau(d, OUTLINE_BAUM));
    EXPECT_EQ(1, d->m_outline.m_refoffen);
    EXPECT_EQ(" 01  WS-A PIC X. <228/206 @1 {WS-A}>\n", Bild(m));

    OutlineModell r;
    EXPECT_EQ(0, Outline_Cobol(&r, d, 1));
    std::string refs;
    // The numbers are the 1-based lines of PROGRAMMREF, hence the i - 1. A reference shows the
    // whole record with its first six columns, unlike the data item above it, whose text starts at
    // column 7.
    for (int i : {2, 4, 7, 8, 9})
        refs +=
            "  " + U8(PROGRAMMREF[static_cast<size_t>(i - 1)]) + " <230/208 @" + std::to_string(i) + ">\n";
    EXPECT_EQ(" 01  WS-A PIC X. <228/206 @1 {WS-A} auf>\n" + refs, Bild(r));
    Verbunden(r);

    // Empties the queue so that the comparison sees the events of the next build alone.
    d->m_ereignisse.ereignis2001.clear();
    EXPECT_EQ(0, Outline_Aufbau(d, OUTLINE_PLUGINNEU));
    // References continue the numbering after the data item, name it as parent 1 and carry kind
    // 20.
    EXPECT_EQ(
        Verkettet({"1|-1|10000|3| 01  WS-A PIC X.", "2|1|20000|20|           MOVE WS-A TO B.",
                   "3|1|40000|20|           MOVE (WS-A) TO B.", "4|1|70000|20|           DISPLAY \"WS-A\".",
                   "5|1|80000|20|           MOVE ws-a.", "6|1|90000|20|           MOVE X,WS-A;"}),
        Verkettet(Ereignisse(d)));
}

TEST_F(OutlineTest, CobolRefreshStopsWhenInputWaits) {
    CKalDoc* d = Bereich(COB, PROGRAMM);
    Tasten(0);
    OutlineModell m;
    EXPECT_EQ(0, Outline_Cobol(&m, d, 1));
    // One question is asked per record, the comment line included: 28 lines, 28 questions.
    EXPECT_EQ(static_cast<int>(PROGRAMM.size()), tasten.fragen);
    Tasten(5);
    OutlineModell n;
    EXPECT_EQ(OUTLINE_ABGEBROCHEN, Outline_Cobol(&n, d, 1));
    // The fifth question is answered with yes, and a sixth would mean that the parser had read on.
    EXPECT_EQ(5, tasten.fragen);
    Tasten(5);
    EXPECT_EQ(OUTLINE_ABGEBROCHEN, Outline_Aufbau(d, OUTLINE_PLUGINNEU));
    // The records read before the stop must leave nothing in the queue, or the host would get half
    // an outline.
    EXPECT_TRUE(d->m_ereignisse.ereignis2001.empty());
    // Input would be reported at the very first question, but the plain tree build asks none and
    // so runs to its end.
    Tasten(1);
    EXPECT_EQ(0, Outline_Aufbau(d, OUTLINE_BAUM));
    EXPECT_EQ(0, tasten.fragen);
}

} // namespace
