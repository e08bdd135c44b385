// The outline of assembler sources: the groups and what goes into them, the
// columns that tell label and operation apart, listings, the plug-in events,
// the reference pass and the abort when input waits.
#include "outline_fixture.h"

#include "lang/syhili_wahl.h"

using namespace outlinetest;

namespace {

// A listing line: the listing's own columns (53), then the source from column 54.
std::u16string Liste(std::u16string_view quelle) {
    // The text is blank-padded to 53 characters, so quelle starts at index 53, which is column 54.
    // Without the padding the source would begin right after the "12+" and its label and operation
    // columns would be wrong.
    std::u16string z = u"  000010 47F0 C00C      0000C                 12+";
    z.resize(53, u' ');
    return z + std::u16string(quelle);
}

// One source holds statements for the different groups, and the whole tree is compared as text. In
// that text "@" is followed by the record's number and the braces hold the label name kept with an
// entry. The macro names stand in the order of their first call, not alphabetically.
TEST_F(OutlineTest, AssemblerSortsStatementsIntoGroups) {
    // Records 8, 11, 16, 18 and 22 make no entry: a plain instruction without a label, a comment,
    // and MACRO, MEND and END themselves. Record 20 makes two, one as a macro call and one as a
    // label. The names of CSECT and DSECT and the "&L" of the prototype are not repeated under
    // LABELs, and the lower-case call in record 21 joins MYMAC.
    CKalDoc* d = Bereich(ASS, {
                                  u"PROG     CSECT",              // 1
                                  u"         USING PROG,12",      // 2
                                  u"LOOP     LA    1,0",          // 3
                                  u"         GETMAIN R,LV=100",   // 4
                                  u"         MYMAC A",            // 5
                                  u"         WTO   'HI'",         // 6
                                  u"         MYMAC B",            // 7
                                  u"         BR    14",           // 8
                                  u"FELD     DS    CL8",          // 9
                                  u"KONST    DC    CL8'X'",       // 10
                                  u"*        CSECT IN A COMMENT", // 11
                                  u"WORK     DSECT",              // 12
                                  u"         DROP  12",           // 13
                                  u"         ENTRY ENT1",         // 14
                                  u"         EXTRN EXT1",         // 15
                                  u"         MACRO",              // 16
                                  u"&L       MYMAC &P",           // 17
                                  u"         MEND",               // 18
                                  u"LEN      EQU   *-FELD",       // 19
                                  u"NOLBL    FREEMAIN R",         // 20
                                  u"         mymac c",            // 21
                                  u"         END",                // 22
                              });
    OutlineModell m;
    // The last argument 0 asks for a build that may not be interrupted. The result is 0 with
    // entries, 2 when no record made one, and 1 when the definitions are unsound or the area has
    // no language; the tests below rely on telling these apart.
    ASSERT_EQ(0, Outline_Assembler(&m, d, 0));
    // The groups that got no entries (the coding labels, data fields and EQUs) are gone.
    EXPECT_EQ("START / CSECTs <240/101>\n"
              "  PROG     CSECT <228/115 @1>\n"
              "DSECTs <241/102>\n"
              "  WORK     DSECT <228/116 @12>\n"
              "ENTRYs <242/104>\n"
              "           ENTRY ENT1 <228/117 @14>\n"
              "EXTRNs <243/103>\n"
              "           EXTRN EXT1 <228/118 @15>\n"
              "MACRO Definitions <244/105>\n"
              "  &L       MYMAC &P <228/120 @17>\n"
              "MACRO Calls <246/106>\n"
              "  GETMAIN <247/107>\n"
              "             GETMAIN R,LV=100 <228/108 @4>\n"
              "  MYMAC <247/107>\n"
              "             MYMAC A <228/108 @5>\n"
              "             MYMAC B <228/108 @7>\n"
              "             mymac c <228/108 @21>\n"
              "  WTO <247/107>\n"
              "             WTO   'HI' <228/108 @6>\n"
              "  FREEMAIN <247/107>\n"
              "    NOLBL    FREEMAIN R <228/108 @20>\n"
              "USINGs / DROPs <248/111 ns>\n"
              "           USING PROG,12 <228/121 @2>\n"
              "           DROP  12 <228/121 @13>\n"
              "LABELs <249/113>\n"
              "  LOOP     LA    1,0 <228/119 @3 {LOOP}>\n"
              "  FELD     DS    CL8 <228/119 @9 {FELD}>\n"
              "  KONST    DC    CL8'X' <228/119 @10 {KONST}>\n"
              "  LEN      EQU   *-FELD <228/119 @19 {LEN}>\n"
              "  NOLBL    FREEMAIN R <228/119 @20 {NOLBL}>\n",
              Bild(m));
    // Entries are counted per node, not per record: 17 of the 22 records make an entry and record
    // 20 makes two, which gives 18. Group and macro name nodes are not counted.
    EXPECT_EQ(18, m.eintraege);
    // Root, 8 groups, 4 macros, 18 entries: the empty groups left the vector too.
    EXPECT_EQ(31u, m.knoten.size());
    Verbunden(m);
}

// An operation is looked for only if column 1 or column 10 is filled. "  USING   BASE,12" has
// blanks in both, and so does a CSECT that starts in column 11, so neither makes an entry.
TEST_F(OutlineTest, AssemblerColumnsAndRecordsThatMakeNoEntry) {
    // The statement has 14 characters and 121 blanks follow, which makes 135. That length still
    // gives an entry; the case with one more blank, 136, shows the record being passed over.
    const std::u16string lang135 = u"A        CSECT" + std::u16string(121, u' ');
    // A case with rc 2 has an empty bild that is never compared, because the tree is checked only
    // after a result of 0. In the MACRO case MYMAC is missing from the calls since its record was
    // used up as the prototype, while OTHER in the next record counts as a call again.
    struct Fall {
        const char* name;
        std::vector<std::u16string> zeilen;
        int rc;
        std::string bild;
    } faelle[] = {
        {"an operation in column 10 without label",
         {u"         USING BASE,12"},
         0,
         "USINGs / DROPs <248/111 ns>\n           USING BASE,12 <228/121 @1>\n"},
        {"columns 1 and 10 blank", {u"  USING   BASE,12", u"   DROP", u"          CSECT"}, 2, ""},
        {"a label without operation", {u"LONELY", u"LONELY   "}, 2, ""},
        {"comments and sequence symbols", {u"*        CSECT", u".*       CSECT", u".SEQ     CSECT"}, 2, ""},
        {"records of 1 and of 136 characters", {u"A", lang135 + u" "}, 2, ""},
        {"a record of 135 characters",
         {lang135},
         0,
         "START / CSECTs <240/101>\n  " + U8(lang135) + " <228/115 @1>\n"},
        {"lower case",
         {u"prog     start 0"},
         0,
         "START / CSECTs <240/101>\n  prog     start 0 <228/115 @1>\n"},
        {"EQU, DS and DC without a label",
         {u"         EQU   1", u"         DS    F", u"         DC    F'1'"},
         2,
         ""},
        {"only the statement right after MACRO is the prototype",
         {u"         MACRO", u"         MYMAC &A", u"         OTHER X"},
         0,
         "MACRO Definitions <244/105>\n           MYMAC &A <228/120 @2>\n"
         "MACRO Calls <246/106>\n  OTHER <247/107>\n             OTHER X <228/108 @3>\n"},
        {"a comment right after MACRO is taken as the prototype",
         {u"         MACRO", u"* THE MACRO"},
         0,
         "MACRO Definitions <244/105>\n  * THE MACRO <228/120 @2>\n"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Frisch();
        CKalDoc* d = Bereich(ASS, f.zeilen);
        OutlineModell m;
        EXPECT_EQ(f.rc, Outline_Assembler(&m, d, 0));
        if (f.rc == 0) {
            EXPECT_EQ(f.bild, Bild(m));
            Verbunden(m);
        }
    }
}

// In a listing the statement columns are counted from column 54, and only records between the two
// markers are read. The markers are set by hand here so that missing, swapped and equal ones can
// be tried on the same text.
TEST_F(OutlineTest, AssemblerListingReadsTheSourcePartBetweenItsMarkers) {
    // Record 5 contains the word CSECT but has no source part, so it must give no entry. The
    // heading in record 3 must not be taken for a label with an operation either, even when there
    // is no start marker and reading begins at record 1.
    const std::vector<std::u16string> zeilen = {
        Liste(u"EARLY    CSECT"),                        // 1 before the start marker
        u"  LOCTN  OBJECT CODE    ADDR1    ADDR2  STMT", // 2 the start marker
        Liste(u"SOURCE STATEMENT"),                      // 3 the heading
        Liste(u"PROG     CSECT"),                        // 4
        u"  short listing line  CSECT",                  // 5 ends before column 54
        Liste(u"         USING PROG,12"),                // 6
        u"    FLAGS IN 0 STATEMENTS,",                   // 7 the end marker
        Liste(u"LATE     CSECT"),                        // 8
    };
    // The markers are record numbers in steps of 10000, so 20000 is record 2 and 70000 is record
    // 7; 0 means the marker was not found. A missing start is tolerated, a missing end is not.
    // With both at 40000 even the CSECT in record 4 itself is left out.
    struct Fall {
        const char* name;
        int32_t beg, end;
        int rc;
        std::string bild;
    } faelle[] = {
        {"between the markers", 20000, 70000, 0,
         "START / CSECTs <240/101>\n  PROG     CSECT <228/115 @4>\n"
         "USINGs / DROPs <248/111 ns>\n           USING PROG,12 <228/121 @6>\n"},
        {"no start marker: from the first line", 0, 70000, 0,
         "START / CSECTs <240/101>\n  EARLY    CSECT <228/115 @1>\n  PROG     CSECT <228/115 @4>\n"
         "USINGs / DROPs <248/111 ns>\n           USING PROG,12 <228/121 @6>\n"},
        {"no end marker: nothing", 20000, 0, 2, ""},
        {"the end before the start: nothing", 70000, 20000, 2, ""},
        {"start and end on one line: nothing", 40000, 40000, 2, ""},
    };
    CKalDoc* d = Bereich(ASS, zeilen);
    // This marks the area as a listing. The area is filled once and shared by the cases, since
    // they differ only in the two marker values.
    d->m_sprachstand.listart = 1;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        d->m_sprachstand.listbeg = f.beg;
        d->m_sprachstand.listend = f.end;
        OutlineModell m;
        EXPECT_EQ(f.rc, Outline_Assembler(&m, d, 0));
        if (f.rc == 0) {
            EXPECT_EQ(f.bild, Bild(m));
        }
    }
}

// Here the markers come from the text itself. The start marker and the heading stand in one
// record, so the first statement is record 2. An end marker that lacks its comma leads to the same
// result as none at all: no outline.
TEST_F(OutlineTest, AssemblerListingMarkersAsTheContentDetectionSetsThem) {
    std::u16string start = u"  LOCTN  OBJECT CODE    ADDR1    ADDR2  STMT";
    start.resize(53, u' ');
    start += u"SOURCE STATEMENT";
    const std::u16string ende = u"     0 FLAGS IN 000004 STATEMENTS, 0 PRIVILEGED";
    const std::string bild = "START / CSECTs <240/101>\n  PROG     CSECT <228/115 @2>\n";
    struct Fall {
        const char* name;
        std::vector<std::u16string> zeilen;
        int rc;
    } faelle[] = {
        {"start and end marker", {start, Liste(u"PROG     CSECT"), ende, Liste(u"LATE     CSECT")}, 0},
        {"an end marker without its comma",
         {start, Liste(u"PROG     CSECT"), u"     0 FLAGS IN 000004 STATEMENTS"},
         2},
        {"the end marker before the start marker", {ende, start, Liste(u"PROG     CSECT")}, 2},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Frisch();
        CKalDoc* d = Bereich(ASS, f.zeilen);
        // This has to run before the outline is built, because it sets the listing mark and the
        // marker positions that the build reads. The mark is set in the failing cases too, so
        // their result 2 comes from the markers and not from a source that was taken for plain
        // assembler.
        Syhili_ErmInhalt(d);
        ASSERT_EQ(1, d->m_sprachstand.listart);
        OutlineModell m;
        EXPECT_EQ(f.rc, Outline_Assembler(&m, d, 0));
        if (f.rc == 0) {
            EXPECT_EQ(bild, Bild(m));
        }
    }
}

// The fields of an event are its number, the number of its parent, the record number, a kind and
// the text. The groups have the fixed numbers 1 to 11, so an entry can name its parent whatever
// the source contains.
TEST_F(OutlineTest, AssemblerPluginEventsNumberEntriesFrom51BelowFixedGroups) {
    const std::vector<std::string> gruppen = {
        "0|-1|0|0|ASS-Outline",     "1|-1|0|10|START / CSECTs", "2|-1|0|11|DSECTs",
        "3|-1|0|12|ENTRYs",         "4|-1|0|13|EXTRNs",         "5|-1|0|14|MACRO Definitions",
        "6|-1|0|15|MACRO Calls",    "7|-1|0|16|Coding Labels",  "8|-1|0|17|Data Fields",
        "9|-1|0|18|USINGs / DROPs", "10|-1|0|19|EQUs",          "11|-1|0|20|LABELs",
    };
    // Numbers from 51 are given out as the records are read, not group by group: LOOP gets 55
    // below group 11 before the prototype gets 56 below group 5. A macro name takes a number of
    // its own at its first call, here 52 with record number 0, and both calls of MYMAC name 52 as
    // their parent.
    CKalDoc* d =
        Bereich(ASS, {u"PROG     CSECT", u"         MYMAC A", u"         MYMAC B", u"LOOP     LA    1,0",
                      u"         MACRO", u"         MYMAC &A", u"         DROP  12"});
    EXPECT_EQ(0, Outline_Aufbau(d, OUTLINE_PLUGIN));
    std::vector<std::string> soll = gruppen;
    for (const char* e :
         {"51|1|10000|21|PROG     CSECT", "52|6|0|22|MYMAC", "53|52|20000|21|         MYMAC A",
          "54|52|30000|21|         MYMAC B", "55|11|40000|21|LOOP     LA    1,0",
          "56|5|60000|21|         MYMAC &A", "57|9|70000|21|         DROP  12"})
        soll.push_back(e);
    EXPECT_EQ(Verkettet(soll), Verkettet(Ereignisse(d)));

    // Without entries the groups are still announced; the build reports no outline.
    Frisch();
    d = Bereich(ASS, {u"* ONLY A COMMENT"});
    EXPECT_EQ(1, Outline_Aufbau(d, OUTLINE_PLUGIN));
    EXPECT_EQ(Verkettet(gruppen), Verkettet(Ereignisse(d)));
}

TEST_F(OutlineTest, AssemblerBuildWithoutTreeWindow) {
    CKalDoc* d = Bereich(ASS, {u"PROG     CSECT"});
    EXPECT_EQ(0, Outline_Aufbau(d, OUTLINE_BAUM));
    // Without a tree window both kinds of tree build still report success, and neither leaves
    // events, which belong to the plug-in builds.
    EXPECT_EQ(0, Outline_Aufbau(d, OUTLINE_NEUAUFBAU));
    EXPECT_TRUE(d->m_ereignisse.ereignis2001.empty());
    OutlineModell m;
    // Unsound definitions and a missing language are tried one after the other, so shlok is set
    // back to 1 before the language is cleared. Otherwise the second result of 1 would not show
    // which condition caused it.
    shlok = 0;
    EXPECT_EQ(1, Outline_Assembler(&m, d, 0));
    EXPECT_EQ(1, Outline_Aufbau(d, OUTLINE_BAUM));
    shlok = 1;
    d->m_sprache = 0;
    EXPECT_EQ(1, Outline_Assembler(&m, d, 0));
    EXPECT_EQ(1, Outline_Aufbau(d, OUTLINE_BAUM));
    d->m_sprache = ASS;
    Fuelle(1, {u"* A COMMENT"}, 20000);
    // A source without entries is no failure for the tree build, whereas the plug-in build above
    // returns 1 for such a source.
    EXPECT_EQ(0, Outline_Aufbau(d, OUTLINE_BAUM));
}

// A reference is the whole name, in either case, outside column 1. "#", "$", "_" and digits next
// to it make it part of another name, so LOOP1, #LOOP, $LOOP and LOOP_X do not count; "+",
// brackets and "@" do not, so LOOP+4, (LOOP) and @LOOP do.
TEST_F(OutlineTest, AssemblerReferencesBelowTheirLabel) {
    CKalDoc* d = Bereich(ASS, {
                                  u"LOOP     LA    1,0",  // 1 defines LOOP
                                  u"         B     LOOP", // 2
                                  u"         B     LOOP1", u"         B     #LOOP",
                                  u"         B     LOOP+4", // 5
                                  u"         B     $LOOP", u"         B     LOOP_X",
                                  u"         B     (LOOP)", // 8
                                  u"LOOP2    B     LOOP",   // 9: LOOP2 in column 1 is passed over
                                  u"*        B     LOOP",   // a comment
                                  u"LOOP     B     LOOP",   // 11 a second definition that uses itself
                                  u"         B     @LOOP",  // 12
                                  u"         B     loop",   // 13
                              });
    // References are collected only for names entered in this list. LOOP2 is not entered and
    // therefore stays without any below it. The name is given in lower case to show that it still
    // finds LOOP.
    Ref_NeuEintrag(u"loop", d);
    ASSERT_NE(nullptr, d->m_outline.m_refliste);

    // A build that may not be interrupted leaves the references to the next idle time.
    OutlineModell m;
    EXPECT_EQ(0, Outline_Assembler(&m, d, 0));
    EXPECT_EQ(0, Outline_Aufbau(d, OUTLINE_BAUM));
    EXPECT_EQ(1, d->m_outline.m_refoffen);
    EXPECT_EQ("LABELs <249/113>\n"
              "  LOOP     LA    1,0 <228/119 @1 {LOOP}>\n"
              "  LOOP2    B     LOOP <228/119 @9 {LOOP2}>\n"
              "  LOOP     B     LOOP <228/119 @11 {LOOP}>\n",
              Bild(m));

    // The refresh adds them below both labels of the name, in record order, but
    // not below the label that its own record defines.
    OutlineModell r;
    EXPECT_EQ(0, Outline_Assembler(&r, d, 1));
    auto ref = [](const char* text, int zeile) {
        return std::string("    ") + text + " <230/114 @" + std::to_string(zeile) + ">\n";
    };
    // The expected references are split around record 11 because that record appears below the
    // first LOOP but not below the one it defines itself. The first label thus gets 4 + 1 + 2 = 7
    // references and the second 4 + 2 = 6.
    const std::string vor11 = ref("         B     LOOP", 2) + ref("         B     LOOP+4", 5) +
                              ref("         B     (LOOP)", 8) + ref("LOOP2    B     LOOP", 9);
    const std::string nach11 = ref("         B     @LOOP", 12) + ref("         B     loop", 13);
    EXPECT_EQ("LABELs <249/113>\n"
              "  LOOP     LA    1,0 <228/119 @1 {LOOP} auf>\n" +
                  vor11 + ref("LOOP     B     LOOP", 11) + nach11 +
                  "  LOOP2    B     LOOP <228/119 @9 {LOOP2}>\n"
                  "  LOOP     B     LOOP <228/119 @11 {LOOP} auf>\n" +
                  vor11 + nach11,
              Bild(r));
    // The refresh has used up the request to open the label's node once, which is why the next
    // refresh shows no " auf".
    EXPECT_EQ(0, (*d->m_outline.m_refliste)[0].einmalauf);
    Verbunden(r);

    // Once opened, the label's node stays as the user leaves it.
    OutlineModell r2;
    EXPECT_EQ(0, Outline_Assembler(&r2, d, 1));
    EXPECT_EQ(std::string::npos, Bild(r2).find(" auf>"));

    // For the plug-in host the references are events below the label's event.
    d->m_ereignisse.ereignis2001.clear();
    EXPECT_EQ(0, Outline_Aufbau(d, OUTLINE_PLUGINNEU));
    const std::vector<std::string> e = Ereignisse(d);
    // Root and 11 groups make 12 events, the labels 3 and the references 7 + 6 = 13, together 28.
    // The labels are 51 to 53, so the references start at 54.
    ASSERT_EQ(12u + 3u + 13u, e.size());
    EXPECT_EQ("51|11|10000|21|LOOP     LA    1,0", e[12]);
    EXPECT_EQ("54|51|20000|21|         B     LOOP", e[15]);
    // Unlike the tree, the events follow the referring records: record 2 is reported below label
    // 51 and at once below label 53, before record 5 has its turn.
    EXPECT_EQ("55|53|20000|21|         B     LOOP", e[16]);
}

TEST_F(OutlineTest, AssemblerRefreshStopsWhenInputWaits) {
    CKalDoc* d = Bereich(ASS, {u"PROG     CSECT", u"LOOP     LA    1,0"});
    // The waiting key stays set to the end of the test, so the last two builds succeed because
    // they do not ask for input, not because it has gone.
    host.keyInputWaiting = true;
    OutlineModell m;
    EXPECT_EQ(OUTLINE_ABGEBROCHEN, Outline_Assembler(&m, d, 1));
    EXPECT_EQ(1, eingabewartet);
    EXPECT_EQ(OUTLINE_ABGEBROCHEN, Outline_Aufbau(d, OUTLINE_NEUAUFBAU));
    // The plug-in host is told nothing of a refresh that gave up.
    EXPECT_EQ(OUTLINE_ABGEBROCHEN, Outline_Aufbau(d, OUTLINE_PLUGINNEU));
    EXPECT_TRUE(d->m_ereignisse.ereignis2001.empty());
    // A build that may not be interrupted does not look.
    OutlineModell n;
    EXPECT_EQ(0, Outline_Assembler(&n, d, 0));
    EXPECT_EQ(0, Outline_Aufbau(d, OUTLINE_BAUM));
}

// Tasten(n) lets input arrive at the n-th question and starts the count in tasten.fragen afresh;
// with 0 none arrives. The count thus shows exactly how far a build got.
TEST_F(OutlineTest, AssemblerLooksForInputBeforeEachRecord) {
    CKalDoc* d = Bereich(ASS, {u"PROG     CSECT", u"LOOP     LA    1,0", u"         B     LOOP",
                               u"         B     LOOP", u"         END"});
    OutlineModell m;
    Tasten(0);
    // No name is entered for references yet, so there is one pass over the five records and one
    // question for each.
    EXPECT_EQ(0, Outline_Assembler(&m, d, 1));
    EXPECT_EQ(5, tasten.fragen);
    // Input that arrives at the third record stops the parse there.
    Tasten(3);
    EXPECT_EQ(OUTLINE_ABGEBROCHEN, Outline_Assembler(&m, d, 1));
    EXPECT_EQ(3, tasten.fragen);
    // The reference pass looks again before each record.
    Ref_NeuEintrag(u"LOOP", d);
    Tasten(0);
    EXPECT_EQ(0, Outline_Assembler(&m, d, 1));
    // Five questions come from the parse and five from the reference pass over the same records.
    EXPECT_EQ(10, tasten.fragen);
    // Question 8 falls on the third record of the reference pass, after a complete parse. The
    // events list must still be empty, so entries may not be passed on before both passes are
    // through.
    Tasten(8);
    EXPECT_EQ(OUTLINE_ABGEBROCHEN, Outline_Aufbau(d, OUTLINE_PLUGINNEU));
    EXPECT_EQ(8, tasten.fragen);
    EXPECT_TRUE(d->m_ereignisse.ereignis2001.empty());
}

} // namespace
