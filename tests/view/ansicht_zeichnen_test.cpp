// Painting, seen as text: rows of records with mark column and line numbers,
// placeholders below the last record and in an empty area, hidden records,
// hexadecimal rows (byte and Unicode codes, records left without room), wrapped
// long records with their labels, the line-number marks, the colours of hits,
// asked hits, selections and message marks, the ruler and the record-end display.
#include "ansicht_fixture.h"

#include "core/codetab.h"
#include "core/optionen.h"
#include "interp/kdotext.h"
#include "interp/satzhilf.h"
#include "view/ansicht_intern.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <source_location>

namespace {

using ansichttest::AnsichtTest;
using ansichttest::Schirm;
using ansichttest::Text;
using bildtest::ZB;
using bildtest::ZH;
using proctest::U8;

class Zeichnen : public AnsichtTest {
  protected:
    // Record i (from 0) of area n.
    FarRef Satz(int n, int i) {
        FarRef r = doktab[n]->m_liste.erstsatz;
        while (i-- > 0)
            r = Get_NextSatz(r, doktab[n], nullptr);
        return r;
    }
    SatzKopf* Kopf(int n, int i) { return Get_Satz(Satz(n, i), doktab[n]); }
    // The first k characters of each row.
    static std::vector<std::string> Links(const std::vector<std::string>& zeilen, size_t k) {
        std::vector<std::string> v;
        for (const std::string& z : zeilen)
            v.push_back(z.substr(0, k));
        return v;
    }
    void Erwarte(const std::vector<std::string>& soll, const std::vector<std::string>& ist,
                 std::source_location ort = std::source_location::current()) {
        EXPECT_EQ(soll,
                  std::vector<std::string>(ist.begin(), ist.begin() + std::min(ist.size(), soll.size())))
            << "line " << ort.line() << "\n"
            << Text(ist);
    }
};

TEST_F(Zeichnen, RecordsThenPlaceholdersOnTheStepGridThenTheCommandRow) {
    Fuelle(1, {u"abc", u"de"});
    const Schirm b = Zeige(1, 20, 5); // 4 data rows, 11 data columns, command field of 5
    Erwarte({"    1.00 abc        ", "    2.00 de         ", "    3.00            ", "    4.00            ",
             "        1.0000:00001"},
            b.text);
    Erwarte({"xrrrrrrrrnnnnnnnnnnn", "xrrrrrrrrnnnnnnnnnnn", "Xrrrrrrrrooooooooooo", "Xrrrrrrrrooooooooooo",
             "kkkkkppppppppppppppp"},
            b.hinten);
    Erwarte({"mnnnnnnnnDDDDDDDDDDD", "mnnnnnnnnDDDDDDDDDDD", "Mnnnnnnnnddddddddddd", "Mnnnnnnnnddddddddddd",
             "kkkkkppppppppppppppp"},
            b.arten);
    CKalView* v = View(1);
    EXPECT_EQ(4, v->m_raster.bildsaetze);
    EXPECT_EQ(2, doktab[1]->m_liste.satzanz); // placeholders are not counted
    EXPECT_EQ(LAENGE_BILDPLATZ, Kopf(1, 3)->laenge);
    EXPECT_EQ(SATZMODUS_X, Kopf(1, 3)->anzeige);
    // A second paint reuses the placeholders instead of adding more.
    Male(1);
    EXPECT_TRUE(Ref_Null(Get_NextSatz(Satz(1, 3), doktab[1], nullptr)));
}

TEST_F(Zeichnen, AnEmptyAreaShowsPlaceholdersOnItsStepAndHiddenRecordsLeaveNoRow) {
    Arb(1)->m_format.zeilschritt[1] = 5000;
    Schirm b = Zeige(1, 20, 4);
    Erwarte({"    0.50            ", "    1.00            ", "    1.50            "}, b.text);
    EXPECT_EQ(Satz(1, 0), View(1)->m_topsatz);

    Neu();
    Fuelle(1, {u"eins", u"zwei"});
    FarRef leer = nullref;
    ASSERT_EQ(0, Einf_LeerSatz(LEERSATZ_VOR, doktab[1], &leer, 20000, nullptr, nullptr));
    ASSERT_EQ(LAENGE_VERSTECKT, Get_Satz(leer, doktab[1])->laenge);
    b = Zeige(1, 20, 4);
    Erwarte({"    1.00 eins       ", "    2.00 zwei       ", "    3.00            "}, b.text);
    EXPECT_EQ(3u, View(1)->m_zeiltab.size());
    EXPECT_EQ(Satz(1, 2), View(1)->m_zeiltab[1].satz);
}

TEST_F(Zeichnen, HexadecimalRowsFollowEachRecordAndARecordWithoutRoomStaysPlain) {
    Fuelle(1, {u"AB", u"C", u"D"});
    CKalView* v = View(1);
    v->m_schalter.zeilnrmodus = 0;
    v->m_schalter.hexa = 1;
    // 10 data rows: ruler, then 4 rows a record; the third record has one row left.
    Schirm b = Zeige(1, 16, 11);
    Erwarte({" ....:....1", " AB        ", " 44        ", " 12        ", " ....:....1", " C         ",
             " 4         ", " 3         ", " ....:....1", " D         "},
            Links(b.text, 11));
    Erwarte({" l", "mH", " Y", " Z"}, Links(b.arten, 2));
    EXPECT_EQ("rr", b.hinten[2].substr(0, 1) + b.hinten[3].substr(0, 1)); // blank mark cells of hex rows
    EXPECT_EQ(3, v->m_raster.bildsaetze);
    EXPECT_EQ(1, v->m_raster.hexrest);

    // Unicode: four digit rows, six rows a record.
    Arb(1)->m_format.code = codeunicode;
    b = Zeige(1, 16, 9);
    Erwarte({" ...", " AB ", " 00 ", " 00 ", " 44 ", " 12 ", " ...", " C  "}, Links(b.text, 4));
    EXPECT_EQ(2, v->m_raster.bildsaetze);
    EXPECT_EQ(1, v->m_raster.hexrest); // the second record had one row: shown plain
}

TEST_F(Zeichnen, LongRecordsWrapWithTheirColumnLabels) {
    const std::u16string lang = u"abcdefghijklmnopqrstuvwxy"; // 25 characters
    Fuelle(1, {lang, u"kurz"});
    CKalView* v = View(1);
    v->m_schalter.lang = 1;
    const Schirm b = Zeige(1, 20, 6); // 11 data columns
    Erwarte({"    1.00 abcdefghijk", " (12)    lmnopqrstuv", " (23)    wxy        ", "    2.00 kurz       ",
             "    3.00            "},
            b.text);
    Erwarte({"cccccccccDDDDD"}, {b.arten[1].substr(0, 14)});
    EXPECT_EQ("rrrrrrrrr", b.hinten[2].substr(0, 9));
    EXPECT_EQ("nnnn-------", b.hinten[2].substr(9)); // the text, one cell, then cells beyond it
    EXPECT_EQ(3, v->m_zeiltab[0].zeilen);
    EXPECT_EQ(0, v->m_raster.weiterunten);

    // A record of exactly the data width takes one row; with the record-end character two.
    Neu();
    Fuelle(1, {std::u16string(11, u'x'), u"y"});
    View(1)->m_schalter.lang = 1;
    Erwarte({"    1.00 xxxxxxxxxxx", "    2.00 y          "}, Zeige(1, 20, 4).text);
    View(1)->m_schalter.satzendeanz = 2;
    Erwarte({"    1.00 xxxxxxxxxxx", " (12)    ¶          ", "    2.00 y¶         "}, Zeige(1, 20, 4).text);

    // A record longer than the window continues below it.
    Neu();
    Fuelle(1, {std::u16string(60, u'z')});
    View(1)->m_schalter.lang = 1;
    Zeige(1, 20, 4);
    EXPECT_EQ(1, View(1)->m_raster.weiterunten);
}

TEST_F(Zeichnen, SwitchCommandsShowAtTheNextPaint) {
    Fuelle(1, {u"abc", u"def"});
    struct Fall {
        const char16_t* befehl;
        const char* zeile0;  // text of the first row
        const char* hinten0; // its backgrounds (mark cell, number, first data cells)
    };
    const Fall faelle[] = {
        {u"EF ON", "    1.00 abc", "xrrrrrrrrooo"},  // full-screen input: every record overwritable
        {u"EF OFF", "    1.00 abc", "xrrrrrrrrnnn"}, // and back
        {u"SCALE ON", "         ....:", "llllllllllllll"}, {u"SCALE OFF", "    1.00 abc", "xrrrrrrrrnnn"},
        {u"INDEX 8", "    1.0000 a", "xrrrrrrrrrrn"},      {u"INDEX OFF", " abc        ", "xnnnnnnnnnnn"},
        {u"HEXA ON", " ....:....1.", "lllllllllll"},
    };
    for (const Fall& f : faelle) {
        ASSERT_EQ(0, Kdo(1, f.befehl)) << U8(f.befehl);
        const Schirm b = Zeige(1, 20, 5);
        EXPECT_EQ(f.zeile0, b.text[0].substr(0, strlen(f.zeile0))) << U8(f.befehl);
        EXPECT_EQ(f.hinten0, b.hinten[0].substr(0, strlen(f.hinten0))) << U8(f.befehl);
    }
}

TEST_F(Zeichnen, TheLineNumberShowsContinuationMixedEndsAndTheWrappedTop) {
    Fuelle(1, {u"a", u"b", u"c", u"d"});
    Kopf(1, 0)->satzende = SATZEND_CONT;
    Kopf(1, 1)->satzende = SATZEND_UNIX;
    Kopf(1, 2)->satzende = SATZEND_MAC;
    Kopf(1, 3)->satzende = SATZEND_DOS;
    Schirm b = Zeige(1, 20, 5);
    Erwarte(
        {"    1*00 a", "    2.00 b", "    3.00 c", "    4.00 d"},
        {b.text[0].substr(0, 10), b.text[1].substr(0, 10), b.text[2].substr(0, 10), b.text[3].substr(0, 10)});
    doktab[1]->m_formstand.satzende = 4; // mixed: each record says its own end
    b = Zeige(1, 20, 5);
    Erwarte(
        {"    1*00 a", "    2u00 b", "    3m00 c", "    4d00 d"},
        {b.text[0].substr(0, 10), b.text[1].substr(0, 10), b.text[2].substr(0, 10), b.text[3].substr(0, 10)});

    // Eight digits; the top record of a wrapped display shown from its second row.
    Neu();
    Fuelle(1, {std::u16string(30, u'q')});
    CKalView* v = View(1);
    v->m_schalter.zeilnrmodus = 2;
    v->m_schalter.lang = 1;
    v->m_langversatz = 9; // the data width of a 20-cell window with eight digits
    b = Zeige(1, 20, 3);
    Erwarte({"    1.0000<qqqqqqqqq", " (19)      qqqqqqqqq"}, b.text);
}

TEST_F(Zeichnen, HitsAskedHitsAndSelectionsTakeTheirColours) {
    Fuelle(1, {u"abcdef", u"ghijkl", u"mnopqr", u"stuvwx"});
    CKalView* v = View(1);
    ASSERT_EQ(1, v->m_viewnr);
    // A hit on "cd" of the first record (character marks of this view) ...
    ASSERT_EQ(0, Kdo(1, u"ON 1 FIND 'cd'"));
    // ... an asked hit on "ij" of the second, a selected third record, a stream
    // from the fourth character of the third into the fourth record.
    Kopf(1, 1)->viewflag = 1;
    v->m_anztrefferspalte = 2;
    v->m_anztrefferlaenge = 2;
    Schirm b = Zeige(1, 20, 5);
    EXPECT_EQ("nnffnnnnnnn", b.hinten[0].substr(9)) << Text(b.hinten);
    EXPECT_EQ("nnaannnnnnn", b.hinten[1].substr(9)) << Text(b.hinten);
    EXPECT_EQ("aaaaaaaa", b.hinten[1].substr(1, 8)); // the line number of an asked hit
    EXPECT_EQ("mmmmmmmm", b.hinten[0].substr(1, 8)); // the line number of a marked record

    Kopf(1, 2)->selebits = v->m_viewbit;
    v->m_sele.zeilen = 1;
    b = Zeige(1, 20, 5);
    EXPECT_EQ("sssssssssss", b.hinten[2].substr(9));
    EXPECT_EQ("RRRRRRRR", b.hinten[2].substr(1, 8));
    Kopf(1, 0)->selebits = v->m_viewbit;
    b = Zeige(1, 20, 5);
    EXPECT_EQ("ssFFsssssss", b.hinten[0].substr(9)); // a hit inside a selected record
    EXPECT_EQ("MMMMMMMM", b.hinten[0].substr(1, 8));
    Kopf(1, 0)->selebits = Kopf(1, 2)->selebits = 0;

    struct Fall {
        unsigned char art, spalten;
        int von, bis;
        const char* z3;
        const char* z4;
    };
    const Fall faelle[] = {
        {2, 0, 3, 2, "nnnsssssssss",
         "ssnnnnnnnnn"}, // stream: from column 3 of one record to before 2 of the next
        {1, 0, 3, 5, "nnnssnnnnnn", "nnnssnnnnnn"}, // rectangle: columns 3 and 4 of both
        {0, 1, 1, 3, "nssnnnnnnnn", "nssnnnnnnnn"}, // column selection over every record
    };
    for (const Fall& f : faelle) {
        v->m_sele.art = f.art;
        v->m_sele.spalten = f.spalten;
        v->m_sele.anf = Satz(1, 2);
        v->m_sele.end = Satz(1, 3);
        v->m_sele.anfspalte = f.von;
        v->m_sele.endspalte = f.bis;
        b = Zeige(1, 20, 5);
        EXPECT_EQ(std::string(f.z3).substr(0, 11), b.hinten[2].substr(9)) << int(f.art) << Text(b.hinten);
        EXPECT_EQ(f.z4, b.hinten[3].substr(9)) << int(f.art) << Text(b.hinten);
    }
}

TEST_F(Zeichnen, MessageMarksColourTheirCellAndCarryTheNoteAsTooltip) {
    Fuelle(1, {u"a", u"b"});
    ASSERT_EQ(0, Kdo(1, u"MARK 1,W,'erst\\nzweit'"));
    Schirm b = Zeige(1, 20, 4);
    EXPECT_EQ("xwwwwwwww", b.hinten[0].substr(0, 9)) << Text(b.hinten);
    ASSERT_EQ(1u, F(1).tips.size());
    EXPECT_EQ(u"erst\nzweit", F(1).tips.begin()->second.second);
    EXPECT_EQ((Rechteck{ZB, 0, 8 * ZB, ZH}), F(1).tips.begin()->second.first);
    View(1)->m_schalter.zeilnrmodus = 0;
    b = Zeige(1, 20, 4);
    EXPECT_EQ("wn", b.hinten[0].substr(0, 2));
    EXPECT_EQ((Rechteck{0, 0, ZB, ZH}), F(1).tips.begin()->second.first);
}

TEST_F(Zeichnen, RulerRecordEndsTabsAndLowerCaseDisplay) {
    Fuelle(1, {u"Ab\tc"});
    CKalView* v = View(1);
    v->m_schalter.zeilnrmodus = 0;
    v->m_schalter.skala = 1;
    v->m_erstespalte = 5;
    v->m_sele.spalten = 1;
    v->m_sele.anfspalte = 7;
    v->m_sele.endspalte = 9;
    Schirm b = Zeige(1, 16, 3);
    EXPECT_EQ(" ....1....:....2", b.text[0]);   // columns 6 to 20
    EXPECT_EQ("lllLLlllllllllll", b.hinten[0]); // the selected columns 7 and 8
    v->m_erstespalte = 0;
    v->m_schalter.skala = 0;
    v->m_sele.spalten = 0;
    struct Fall {
        int satzende;
        unsigned char kleinanz;
        const char* zeile;
    };
    const Fall faelle[] = {
        {0, 1, " Ab»     c      "},
        {1, 1, " Ab»     c~~~~~~"},
        {2, 1, " Ab»     c¶     "},
        {0, 0, " A\x7f»     \x7f      "}, // lower case as OutNotPrintable
    };
    for (const Fall& f : faelle) {
        v->m_schalter.satzendeanz = f.satzende;
        v->m_schalter.kleinanz = f.kleinanz;
        b = Zeige(1, 16, 3);
        EXPECT_EQ(f.zeile, b.text[0]) << f.satzende << int(f.kleinanz);
    }
}

TEST_F(Zeichnen, TabsLinesRulerTicksAndRecordSymbols) {
    Fuelle(1, {u"a", u"b", u"c", u"d"});
    CKalView* v = View(1);
    v->m_schalter.zeilnrmodus = 0;
    v->m_schalter.skala = 1;
    v->m_schalter.tabweite = 4;
    // TABS positions 3 and 8 (stored minus one), the tab character as their character.
    const short anzahl = tabanzahl;
    ASSERT_EQ(0, Set_TabPositionen(u":\t:3,8"));
    tabsein = 1;
    v->m_schalter.tabanz = tabanzahl;
    std::copy(std::begin(tabpositionen), std::end(tabpositionen), std::begin(v->m_schalter.tabpos));
    const unsigned char fix = showfix;
    showfix = 1;
    Zusatz_Schreiben(Kopf(1, 0), doktab[1])->debughalt = 3;
    Zusatz_Schreiben(Kopf(1, 1), doktab[1])->debughalt = 2;
    Zusatz_Schreiben(Kopf(1, 1), doktab[1])->debugzeile = 1;
    Zusatz_Schreiben(Kopf(1, 2), doktab[1])->debugzeile = 2;
    const Schirm b = Zeige(1, 16, 6);
    showfix = fix;
    // A line at the left edge of each TABS position's cell, through the data rows.
    EXPECT_EQ((std::vector<Rechteck>{{3 * ZB, 0, 0, 5 * ZH - 1}, {8 * ZB, 0, 0, 5 * ZH - 1}}), b.linien);
    // Ruler ticks: every fourth column in BCRecMark, the TABS positions in BCFind.
    std::vector<int> tab, tabs;
    for (const auto& [r, f] : b.striche) {
        EXPECT_EQ(ZH - ZH / 5, r.y);
        (f == farben[FARB_BCRECMARK] ? tab : tabs).push_back(r.x / ZB);
    }
    EXPECT_EQ((std::vector<int>{1, 5, 9, 13}), tab);
    EXPECT_EQ((std::vector<int>{3, 8}), tabs);
    // Breakpoint 3: hollow circle and a grey '?'; 2 filled; current line 1 hollow arrow, 2 filled.
    EXPECT_EQ((std::vector<std::string>{"1,0:o", "1,0:?", "2,0:O", "2,0:>", "3,0:}"}), b.symbole);
    EXPECT_EQ("gggggggggggggggg", b.hinten[3].substr(1) + "g"); // the current line's row
    tabsein = 0;
    tabanzahl = anzahl;
}

TEST_F(Zeichnen, ADragThatScrolledTakesItsSelectionEndAlong) {
    std::vector<std::u16string> t;
    for (int i = 1; i <= 20; ++i)
        t.push_back(kalw::AsciiToU16(std::to_string(i)));
    Fuelle(1, t);
    CKalView* v = View(1);
    Zeige(1, 20, 5);
    auto satz = [&](int i) {
        FarRef r = doktab[1]->m_liste.erstsatz;
        while (i-- > 0)
            r = Get_NextSatz(r, doktab[1], nullptr);
        return r;
    };
    // A character selection: its end follows to the last record now shown.
    v->m_sele.art = 2;
    v->m_sele.anf = satz(0);
    v->m_sele.end = satz(1);
    v->Scroll_Win(4, 2, 0);
    v->m_sele.ziehrichtung = 2;
    Zeige(1, 20, 5);
    EXPECT_EQ(satz(5), v->m_sele.end);
    EXPECT_EQ(0, v->m_sele.ziehrichtung);
    // Sideways: the end column follows the window's edge.
    v->m_erstespalte = 6;
    v->m_sele.ziehrichtung = 4;
    Zeige(1, 20, 5);
    EXPECT_EQ(6 + v->m_raster.datenspalten, v->m_sele.endspalte);
    // A selection of records grows from the anchor to the first record shown.
    v->m_sele.art = 0;
    v->m_sele.anker = satz(4);
    Kopf(1, 4)->selebits = v->m_viewbit;
    v->m_sele.zeilen = 1;
    v->m_erstespalte = 0;
    v->Scroll_Win(3, 2, 0);
    v->m_sele.ziehrichtung = 1;
    Zeige(1, 20, 5);
    EXPECT_EQ(5, v->m_sele.zeilen);
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(i <= 4, (Kopf(1, i)->selebits & v->m_viewbit) != 0) << i;
}

} // namespace
