// Range operands.
//  - explicit ranges: written numbers, symbols joined by a full stop, offsets
//    behind symbols, the whole area, up to ten ranges (3363 for eleven)
//  - column lists: to the line end, from-to, several, ColumnsAllLines, not
//    allowed, out of range, 101 pairs (3364)
//  - string-variable ranges and the numeric mode of binary reading
//  - the inside tests for explicit ranges and every kind of selection
//    (3169 without one, 3365 for columns with other than whole records)
#include "dispatch_fixture.h"

#include "core/optionen.h"
#include "interp/bereich.h"
#include "interp/variablen.h"

#include <source_location>

using namespace dispatchtest;

namespace {

// One operand with its expected result code and the range list in the notation of Liste(); ort is
// the place of the row in its table, for the failure text.
struct Fall {
    std::u16string text;
    int rc;
    std::string liste;
    std::source_location ort = std::source_location::current();
};

class DispatchBereich : public DispatchTest {
  protected:
    // Line numbers are held in ten-thousandths, so records 1 to 9 get 10000 to 90000 and an
    // operand of 1.5 means 15000. That makes % (the first record) 10000 and $ (the last) 90000 in
    // the tests below.
    void SetUp() override {
        DispatchTest::SetUp();
        for (int32_t n = 1; n <= 9; ++n)
            Satz_Neu(doc, n * 10000, u"x");
        zahlbereich = 0;
        columnsalllines = 1;
    }
    // These are globals that single tests change, among them #I1, which is set to 2 for the
    // variable offsets. Without the reset they would carry over into the next test.
    void TearDown() override {
        zahlbereich = 0;
        columnsalllines = 1;
        Set_VarI(1, 0);
        DispatchTest::TearDown();
    }

    // An open column range is stored as ending at the last possible 0-based column, maxsatzlen -
    // 1. Printing it as E keeps the expected texts free of that number.
    static std::string Spalte(int s) { return s == maxsatzlen - 1 ? "E" : std::to_string(s); }
    // Gives an empty text for a range without columns, otherwise a colon and the pairs, such as
    // ":4-7,9-E".
    static std::string Spalten(const BereichEintrag& e) {
        std::string s;
        for (int j = 0; j < e.spaltenanz; ++j)
            s += (j ? "," : ":") + Spalte(e.spalten[j].von) + "-" + Spalte(e.spalten[j].bis);
        return s;
    }
    // The range list: "from-to" per range, "b" when bounded, then its columns 0-based (E = line end).
    static std::string Liste() {
        std::string s;
        // Goes by bereichanz, so entries left in bereichtab by an earlier operand do not show.
        for (int i = 0; i < bereichanz; ++i) {
            const BereichEintrag& e = bereichtab[i];
            s += (i ? " " : "") + std::to_string(e.zeilvon) + "-" + std::to_string(e.zeilbis) +
                 (e.begrenzt ? "b" : "") + Spalten(e);
        }
        return s;
    }
    // Joins the texts of all boxes with "|", so a second, unexpected box makes the comparison fail
    // too.
    std::string Boxen() const {
        std::string s;
        for (const auto& b : host.boxesShown)
            s += (s.empty() ? "" : "|") + storetest::Satz_Utf8(b.text);
        return s;
    }
    // Each case: its result, the list it leaves (empty after a failure) and the message it reports.
    void Pruefe(const std::vector<Fall>& faelle, int spalten, int svzulassen) {
        for (const Fall& f : faelle) {
            // Boxes add up in the host, so each row starts with none.
            host.boxesShown.clear();
            const int rc = Ausw_Bereich(f.text.c_str(), spalten, &view, svzulassen);
            EXPECT_EQ(f.rc, rc) << "line " << f.ort.line();
            EXPECT_EQ(f.liste, Liste()) << "line " << f.ort.line();
            EXPECT_EQ(BEREICHART_EXPLIZIT, bereichart) << "line " << f.ort.line();
            // Only the two "too many" results come with a box; a syntax error is expected to
            // return its code silently.
            const char* meldung = rc == BEREICH_ZUVIELE          ? "Zuviele Range-Angaben vorhanden"
                                  : rc == BEREICH_ZUVIELESPALTEN ? "Zuviele Spalten-Angaben vorhanden"
                                                                 : "";
            EXPECT_EQ(meldung, Boxen()) << "line " << f.ort.line();
        }
    }
};

TEST_F(DispatchBereich, ExplicitRanges) {
    std::u16string zehn = u"1", elf;
    // The digit runs 2 to 9 and then starts again: i = 10 gives 9 % 9 + 1 = 1. The tenth range
    // therefore repeats the first, which also shows that duplicates are kept and the order is that
    // of the operand.
    for (int i = 2; i <= 10; ++i)
        zehn += u"," + std::u16string(1, static_cast<char16_t>(u'0' + (i - 1) % 9 + 1));
    elf = zehn + u",5";
    // Offsets count in whole lines: $-2 is 90000 - 20000 = 70000. In %+2-$-2L the first minus
    // follows a complete offset and so separates the two ends, 30000 and 70000.
    Pruefe(
        {
            {u"5-7", BEREICH_OK, "50000-70000b"},
            {u"5.-.7", BEREICH_OK, "50000-70000b"},
            {u"%.$", BEREICH_OK, "10000-90000b"},
            {u"%-$", BEREICH_SYNTAX, ""}, // behind a symbol '-' is an offset
            {u"$-2", BEREICH_OK, "70000-70000"},
            {u"%+2-$-2L", BEREICH_OK, "30000-70000b"},
            {u"&", BEREICH_OK, "0-2000000000b"},
            {u"2,4-5,8", BEREICH_OK, "20000-20000 40000-50000b 80000-80000"},
            {u"1.5-2", BEREICH_OK, "15000-20000b"},
            {u"7-5", BEREICH_SYNTAX, ""},
            {u"5-", BEREICH_SYNTAX, ""},
            {u",5", BEREICH_SYNTAX, ""},
            {u"5x", BEREICH_SYNTAX, ""},
            {u"&-5", BEREICH_SYNTAX, ""},
            {u"10000", BEREICH_SYNTAX, ""}, // above 9999.9999
            {zehn, BEREICH_OK,
             "10000-10000 20000-20000 30000-30000 40000-40000 50000-50000 60000-60000 "
             "70000-70000 80000-80000 90000-90000 10000-10000"},
            {elf, BEREICH_ZUVIELE, ""},
        },
        1, 0);
}

TEST_F(DispatchBereich, NoOperandIsTheWholeArea) {
    ASSERT_EQ(BEREICH_OK, Ausw_Bereich(u"", 1, &view, 0));
    EXPECT_EQ(BEREICHART_KEINER, bereichart);
    EXPECT_EQ("0-2000000000b", Liste());
    // Preset to an entry on purpose: without an operand both inside tests must accept the number
    // and the first must clear the pointer. No record has the number 123456, so the test goes by
    // number alone.
    BereichEintrag* treffer = &bereichtab[0];
    EXPECT_EQ(1, Check_SatzImBereich(123456, &treffer, &view));
    EXPECT_EQ(nullptr, treffer);
    EXPECT_EQ(0, Vergl_SatzBereich(123456, &view, &bereichtab[0], &treffer));
}

TEST_F(DispatchBereich, ColumnLists) {
    // Each of the hundred entries is a lone 1, which means from column 1 to the line end and is
    // listed as 0-E.
    std::u16string hundert = u"2:", hunderteins;
    for (int i = 1; i <= 100; ++i)
        hundert += (i > 1 ? u"," : u"") + std::u16string(1, u'1');
    hunderteins = hundert + u",1";
    // Columns are written from 1 and stored from 0, so 5-8 becomes 4-7. A colon behind a column
    // opens it to the line end and closes the column list, so in 2:5-8,10:4 the 4 is a new range
    // without columns. In 1,2-3:7 the columns also reach the range before, because columnsalllines
    // is on.
    Pruefe(
        {
            {u"2:5", BEREICH_OK, "20000-20000:4-E"},
            {u"2:5-8,10:", BEREICH_OK, "20000-20000:4-7,9-E"},
            {u"2:5-8,10:4", BEREICH_OK, "20000-20000:4-7,9-E 40000-40000"},
            {u"1,2-3:7", BEREICH_OK, "10000-10000:6-E 20000-30000b:6-E"},
            {u"2:0", BEREICH_SYNTAX, ""},
            {u"2:8-5", BEREICH_SYNTAX, ""},
            {u"2:5x", BEREICH_SYNTAX, ""},
            {u"2:", BEREICH_SYNTAX, ""},
            {u"2:32768", BEREICH_SYNTAX, ""}, // past the maximum record length
            {hundert, BEREICH_OK,
             "20000-20000:" +
                 [] {
                     std::string s;
                     for (int i = 0; i < 100; ++i)
                         s += (i ? ",0-E" : "0-E");
                     return s;
                 }()},
            {hunderteins, BEREICH_ZUVIELESPALTEN, ""},
        },
        1, 0);
    columnsalllines = 0;
    ASSERT_EQ(BEREICH_OK, Ausw_Bereich(u"1,2:7", 1, &view, 0));
    EXPECT_EQ("10000-10000 20000-20000:6-E", Liste());
    EXPECT_EQ(BEREICH_SYNTAX, Ausw_Bereich(u"2:5", 0, &view, 0)); // columns not allowed here
}

TEST_F(DispatchBereich, StringVariablesAndByteRanges) {
    // #I1 holds 2, so #S5+#I1 names variable 7, while #S99+#I1 would be 101 and is refused like
    // #S123. Variable numbers are listed as they are, not in ten-thousandths.
    Set_VarI(1, 2);
    Pruefe(
        {
            {u"#S5-#S7", BEREICH_OK, "5-7b"},
            {u"#s5-7", BEREICH_OK, "5-7b"},
            {u"#S5+#I1", BEREICH_OK, "7-7"},
            {u"#S99+#I1", BEREICH_SYNTAX, ""},
            {u"#S5,3", BEREICH_SYNTAX, ""}, // all ranges name variables once one does
            {u"#S7-#S5", BEREICH_SYNTAX, ""},
            {u"#S123", BEREICH_SYNTAX, ""},
        },
        0, 1);
    // Pruefe does not look at svbereich, so the operand is read again here. The same kind of
    // operand is a syntax error when the last argument does not admit variables.
    ASSERT_EQ(BEREICH_OK, Ausw_Bereich(u"#S5-#S7", 0, &view, 1));
    EXPECT_EQ(1, svbereich);
    EXPECT_EQ(BEREICH_SYNTAX, Ausw_Bereich(u"#S5", 0, &view, 0));

    // Numbers are now taken unscaled, and a leading $ counts them from the end, with or without a
    // minus behind it. Ranges must still run forward, so from the end the larger number comes
    // first: $-300-$-100 is valid and $100-$300 is not.
    zahlbereich = 1;
    struct Zahl {
        std::u16string text;
        int rc;
        int64_t von, bis;
        int vomende;
    };
    const Zahl zahlen[] = {
        {u"100-200", BEREICH_OK, 100, 200, 0},
        {u"$-300-$-100", BEREICH_OK, 300, 100, 1},
        {u"$300", BEREICH_OK, 300, 300, 1},
        {u"$100-200", BEREICH_SYNTAX, 0, 0, 0}, // both ends count alike
        {u"200-100", BEREICH_SYNTAX, 0, 0, 0},
        {u"$100-$300", BEREICH_SYNTAX, 0, 0, 0},
    };
    for (const Zahl& z : zahlen) {
        const std::string name = storetest::Satz_Utf8(z.text);
        ASSERT_EQ(z.rc, Ausw_Bereich(z.text.c_str(), 0, &view, 0)) << name;
        // Rows that fail have only fillers for the values.
        if (z.rc != BEREICH_OK) continue;
        EXPECT_EQ(z.von, bereichtab[0].zahlvon) << name;
        EXPECT_EQ(z.bis, bereichtab[0].zahlbis) << name;
        EXPECT_EQ(z.vomende, bereichtab[0].vomende) << name;
    }
}

TEST_F(DispatchBereich, InsideExplicitRanges) {
    ASSERT_EQ(BEREICH_OK, Ausw_Bereich(u"2,5-7:3", 1, &view, 0));
    BereichEintrag* treffer = nullptr;
    EXPECT_EQ(1, Check_SatzImBereich(20000, &treffer, &view));
    EXPECT_EQ(&bereichtab[0], treffer);
    // A miss must also clear the pointer, which still names the entry of the hit before.
    EXPECT_EQ(0, Check_SatzImBereich(30000, &treffer, &view));
    EXPECT_EQ(nullptr, treffer);
    EXPECT_EQ(1, Check_SatzImBereich(60000, &treffer, &view));
    EXPECT_EQ(&bereichtab[1], treffer);
    EXPECT_EQ("2:E", Spalte(treffer->spalten[0].von) + ":" + Spalte(treffer->spalten[0].bis));
    EXPECT_EQ(-1, Vergl_SatzBereich(40000, &view, &bereichtab[1], &treffer));
    EXPECT_EQ(0, Vergl_SatzBereich(70000, &view, &bereichtab[1], &treffer));
    EXPECT_EQ(&bereichtab[1], treffer);
    EXPECT_EQ(1, Vergl_SatzBereich(80000, &view, &bereichtab[1], &treffer));
}

// Checks every line 1..9 of the current range list: "line:from-to" for each inside.
std::string Innen(CKalView* view) {
    std::string s;
    for (uint32_t n = 1; n <= 9; ++n) {
        BereichEintrag* t = nullptr;
        if (!Check_SatzImBereich(n * 10000, &t, view)) continue;
        s += (s.empty() ? "" : " ") + std::to_string(n);
        // A hit can come without an entry or without columns, and then only the line number is
        // written. Only the first column pair is shown.
        if (t && t->spaltenanz) {
            const int bis = t->spalten[0].bis;
            s += ":" + std::to_string(t->spalten[0].von) + "-" +
                 (bis == maxsatzlen - 1 ? "E" : std::to_string(bis));
        }
    }
    return s;
}

TEST_F(DispatchBereich, TheSelection) {
    // Nothing is marked yet, so the operand | is refused with a box instead of falling back to the
    // whole area.
    EXPECT_EQ(BEREICH_KEINEAUSWAHL, Ausw_Bereich(u"|", 1, &view, 0));
    EXPECT_EQ("Funktion benötigt Markierung im Datenbereich,\nes ist aber keine vorhanden", Boxen());
    EXPECT_EQ(0, Check_SatzImBereich(20000, nullptr, &view)); // the failed operand left no selection range

    const auto Satz = [this](int n) { return Find_SatzZeilnum(doc, n * 10000, 0, 0); };
    // A rectangle from line 5 column 10 to line 3 column 4 (drawn upwards).
    view.m_sele.art = 1;
    // The start lies below and to the right of the end, so both lines and columns have to be put
    // in order before use.
    view.m_sele.anf = Satz(5);
    view.m_sele.anfspalte = 10;
    view.m_sele.end = Satz(3);
    view.m_sele.endspalte = 4;
    host.boxesShown.clear();
    // Columns behind | need whole marked records; with a rectangle the operand fails and gives its
    // own message.
    EXPECT_EQ(BEREICH_SPALTENAUSWAHL, Ausw_Bereich(u"|:5", 1, &view, 0));
    EXPECT_EQ("Spaltenangaben sind nur in Kombination mit Markierung\nvon ganzen Sätzen zulässig, andere "
              "Arten von Markierungen sind nicht erlaubt",
              Boxen());
    ASSERT_EQ(BEREICH_OK, Ausw_Bereich(u"|", 1, &view, 0));
    EXPECT_EQ(BEREICHART_AUSWAHL, bereichart);
    // Reading the operand leaves the ordered line numbers in the selection itself, and a rectangle
    // then gives the same columns 4-10 in each of its lines.
    EXPECT_EQ(30000, view.m_sele.zeilvon);
    EXPECT_EQ(50000, view.m_sele.zeilbis);
    EXPECT_EQ("3:4-10 4:4-10 5:4-10", Innen(&view));
    EXPECT_EQ(-1, Vergl_SatzBereich(60000, &view, &bereichtab[0], nullptr));

    // The same corners as a stream: from column 4 of line 3 to column 10 of line 5.
    view.m_sele.art = 2;
    ASSERT_EQ(BEREICH_OK, Ausw_Bereich(u"|", 1, &view, 0));
    EXPECT_EQ("3:4-E 4:0-E 5:0-10", Innen(&view));
    view.m_sele.end = Satz(5);
    ASSERT_EQ(BEREICH_OK, Ausw_Bereich(u"|", 1, &view, 0));
    EXPECT_EQ("5:4-10", Innen(&view)); // on one line, the columns between

    // Column marking: every line, the marked columns.
    view.m_sele.art = 0;
    // The start and end records from above are still set but no longer limit anything: all nine
    // lines are inside, with the columns 7 and 2 put in order.
    view.m_sele.spalten = 1;
    view.m_sele.anfspalte = 7;
    view.m_sele.endspalte = 2;
    ASSERT_EQ(BEREICH_OK, Ausw_Bereich(u"|", 1, &view, 0));
    EXPECT_EQ("1:2-7 2:2-7 3:2-7 4:2-7 5:2-7 6:2-7 7:2-7 8:2-7 9:2-7", Innen(&view));
}

TEST_F(DispatchBereich, WholeMarkedRecords) {
    // The count matches the three records marked below with the bit of this view.
    view.m_sele.zeilen = 3;
    for (int n : {2, 4, 5})
        Get_Satz(Find_SatzZeilnum(doc, n * 10000, 0, 0), doc)->selebits = view.m_viewbit;
    Get_Satz(Find_SatzZeilnum(doc, 60000, 0, 0), doc)->selebits = static_cast<uint8_t>(view.m_viewbit << 1);
    ASSERT_EQ(BEREICH_OK, Ausw_Bereich(u"|:3-4", 1, &view, 0));
    // Check_SatzImBereich reports marked records as whole, 0-E, although the operand names columns
    // 3-4. Those come from Vergl_SatzBereich, as 2-3.
    EXPECT_EQ("2:0-E 4:0-E 5:0-E", Innen(&view));
    // Asked for an earlier line after a later one, the walk starts again.
    EXPECT_EQ(1, Check_SatzImBereich(20000, nullptr, &view));
    BereichEintrag* treffer = nullptr;
    EXPECT_EQ(0, Vergl_SatzBereich(40000, &view, &bereichtab[0], &treffer));
    ASSERT_NE(nullptr, treffer);
    EXPECT_EQ(":2-3", Spalten(*treffer)); // the operand's columns
    EXPECT_EQ(-1, Vergl_SatzBereich(30000, &view, &bereichtab[0], &treffer));
    // Whole records are marked, but the second argument of 0 forbids columns altogether.
    EXPECT_EQ(BEREICH_SYNTAX, Ausw_Bereich(u"|:3-4", 0, &view, 0));
}

} // namespace
