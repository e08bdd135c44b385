// Printing and LIST on real areas: the pages a job lays out, recorded as rows of
// text, and the print commands' dialog, preview and LIST-flag rules.
#include "druck_fixture.h"

#include "core/meldnr.h"
#include "core/meldung.h"
#include "interp/variablen.h"
#include "platform/format.h"

#include <ctime>

namespace drucktest {
namespace {

// The rows of every page without the empty ones, pages parted by "--", the
// footer as "Fuss n" (its time is checked on its own).
std::vector<std::string> Kompakt(const Aufnahme& a) {
    std::vector<std::string> v;
    for (size_t s = 0; s < a.seiten.size(); ++s) {
        if (s) v.push_back("--");
        for (const std::string& z : a.seiten[s].zeilen) {
            if (z.empty()) continue;
            if (z.starts_with("Druck am "))
                v.push_back("Fuss " + z.substr(z.rfind(' ') + 1));
            else
                v.push_back(z);
        }
    }
    return v;
}

// The rows of page s up to its last non-empty one.
std::vector<std::string> Reihen(const Aufnahme& a, size_t s) {
    std::vector<std::string> v = a.seiten.at(s).zeilen;
    while (!v.empty() && v.back().empty())
        v.pop_back();
    return v;
}

struct ListFall {
    const char* name;
    std::vector<std::u16string> saetze;
    const char16_t* kdo;
    int zeilen; // rows of the paper
    std::vector<std::string> erwartet;
};

using DruckList = DruckTest;

TEST_F(DruckList, PrintsTheRangeWithItsOptions) {
    const std::vector<std::u16string> fuenf = {u"Satz 1", u"Satz 2", u"Satz 3", u"Satz 4", u"Satz 5"};
    const ListFall faelle[] = {
        {"header, line numbers and footer by default",
         fuenf,
         u"LIST 1-3",
         20,
         {"Dateiname:", "   1.0000 Satz 1", "   2.0000 Satz 2", "   3.0000 Satz 3", "Fuss 1"}},
        {"N and H leave out numbers and header", fuenf, u"LIST 2-3 N H", 20, {"Satz 2", "Satz 3"}},
        {"options may follow the range without a blank", fuenf, u"LIST 4-5NH", 20, {"Satz 4", "Satz 5"}},
        {"S puts the ruler under the header on every page",
         fuenf,
         u"LIST 1-3 S N H",
         3,
         {"....:....1....:....2....:....3....:....4", "Satz 1", "Satz 2", "--",
          "....:....1....:....2....:....3....:....4", "Satz 3"}},
        {"column ranges print only those columns, one after another",
         {u"abcdefgh", u"12345678"},
         u"LIST 1-2:1-3,6-7: N H",
         20,
         {"abcfg", "12367"}},
        {"without L a long record is cut at the page width",
         {u"0123456789012345678901234567890123456789xyz"},
         u"LIST 1 H",
         20,
         {"   1.0000 012345678901234567890123456789"}},
        {"L continues a long record in rows labelled with their column",
         {u"0123456789012345678901234567890123456789xyz"},
         u"LIST 1 L H",
         20,
         {"   1.0000 012345678901234567890123456789", "(31)      0123456789xyz"}},
        {"a long record that does not fit goes on at its column on the next page",
         {u"eins", u"0123456789012345678901234567890123456789xyz"},
         u"LIST 1-2 L H",
         2,
         {"   1.0000 eins", "   2.0000 012345678901234567890123456789", "--", "(31)      0123456789xyz"}},
        {"hexadecimal: the text row and the two rows of the byte's digits",
         {u"AB", u"CD", u"EF"},
         u"LIST 1-3 X N H",
         8,
         {"AB", "44", "12", "CD", "44", "34", "--", "EF", "44", "56"}},
        {"a hexadecimal block with its ruler that does not fit moves to the next page",
         {u"AB", u"CD"},
         u"LIST 1-2 X S N H",
         6,
         {"AB", "44", "12", "....:....1....:....2....:....3....:....4", "--", "CD", "44", "34",
          "....:....1....:....2....:....3....:....4"}},
        {"page markers: a record of the marker alone breaks the page and prints nothing",
         {u"a", u"<NEW_PAGE>", u"b", u"c\f", u"d"},
         u"LIST 1-5 N H F",
         20,
         {"a", "--", "b", "c", "--", "d"}},
        {"page markers: only the first test that matches applies",
         {u"a", u"\fx<NEW_PAGE>", u"y<NEW_PAGE>", u"z"},
         u"LIST 1-4 N H F",
         20,
         {"a", "--", "x<NEW_PAGE>", "y", "--", "z"}},
        {"page markers: a marker before the first record gives no empty page",
         {u"<NEW_PAGE>", u"a"},
         u"LIST 1-2 N H F",
         20,
         {"a"}},
        {"without F the markers are text", {u"a", u"<NEW_PAGE>"}, u"LIST 1-2 N H", 20, {"a", "<NEW_PAGE>"}},
        {"control mode 1: EBCDIC 'A' breaks before, 'a' after; the byte is not printed",
         {u"Aeins", u" zwei", u"adrei", u"Avier", u"Afuenf"},
         u"LIST 1-5 C",
         20,
         {"eins", "zwei", "drei", "--", "vier", "--", "fuenf"}},
    };
    for (const ListFall& f : faelle) {
        Neustart();
        Ohne_Raender();
        ziel.seiten.clear();
        ziel.zeilen = f.zeilen;
        Fuelle(1, f.saetze);
        ASSERT_EQ(0, Kdo(1, f.kdo)) << f.name << " " << Gemeldet();
        EXPECT_EQ(Text(f.erwartet), Text(Kompakt(ziel))) << f.name;
        EXPECT_EQ(0, port.dialoge) << f.name; // LIST never asks
    }
}

TEST_F(DruckList, AHundredRecordsWithoutNumbersAndHeaderFillFivePages) {
    Saetze(150);
    ASSERT_EQ(0, Kdo(1, u"LIST 1-100 N H"));
    ASSERT_EQ(5u, ziel.seiten.size());
    for (size_t s = 0; s < 5; ++s) {
        const std::vector<std::string> r = Reihen(ziel, s);
        ASSERT_EQ(20u, r.size()) << s;
        EXPECT_EQ("Satz " + std::to_string(s * 20 + 1), r.front());
        EXPECT_EQ("Satz " + std::to_string(s * 20 + 20), r.back());
    }
    EXPECT_TRUE(Druck_Job().list); // until a print command clears it
}

// The header, the footer's exact form and the remote file's name texts.
TEST_F(DruckList, HeaderAndFooterTexts) {
    Saetze(2);
    CKalDoc* d = Arb(1);
    d->m_dateiname = u"/daten/liste.txt";
    ASSERT_EQ(0, Kdo(1, u"LIST 1-2"));
    ASSERT_EQ(1u, ziel.seiten.size());
    char zeit[64];
    std::tm tm{};
    localtime_r(&Druck_Job().zeit, &tm);
    std::strftime(zeit, sizeof zeit, "%d.%m.%Y %H:%M:%S  ", &tm);
    const std::vector<std::string> kopf = {"Dateiname: /daten/liste.txt",
                                           std::string("Druck am ") + zeit + " - Seite 1"};
    EXPECT_EQ(Text(kopf), Text(ziel.seiten[0].kopf));
    EXPECT_EQ("Dateiname: /daten/liste.txt", ziel.seiten[0].zeilen[0]);
    EXPECT_EQ("", ziel.seiten[0].zeilen[1]);
    EXPECT_EQ(std::string("Druck am ") + zeit + " - Seite 1", ziel.seiten[0].zeilen[19]);

    // A remote file: its name, " R=", profile, a blank, parameter, " L=", the local name.
    d->m_fernname = u"PROD.LISTE";
    d->m_fernprofil = u"BS2";
    d->m_fernatt.fernparam = u"$USER";
    ziel.seiten.clear();
    ASSERT_EQ(0, Kdo(1, u"LIST 1"));
    EXPECT_EQ("PROD.LISTE R=BS2 $USER L=/daten/liste.txt", ziel.seiten.at(0).kopf.at(0));
}

TEST_F(DruckList, StringVariablesInTheRangeThatAreNotEmpty) {
    Saetze(3);
    Set_VarS(0, u"null", 4);
    Set_VarS(1, u"eins", 4);
    Set_VarS(3, u"drei", 4);
    Set_VarS(10, u"zehn", 4);
    Set_VarS(11, u"elf", 3);
    ASSERT_EQ(0, Kdo(1, u"LIST #S01-#S10")) << Gemeldet();
    // The S of the names is no ruler option: no ruler row.
    const std::vector<std::string> erwartet = {"Ausdruck von Zeichenfolgevariablen", "#S01      eins",
                                               "#S03      drei", "#S10      zehn", "Fuss 1"};
    EXPECT_EQ(Text(erwartet), Text(Kompakt(ziel)));
    ziel.seiten.clear();
    ASSERT_EQ(0, Kdo(1, u"LIST #S01-#S03 N H S"));
    EXPECT_EQ(Text({"          ....:....1....:....2....:....3", "#S01      eins", "#S03      drei"}),
              Text(Kompakt(ziel)));
}

// ASA characters advance before the record: '1' a new page, '+' the same line,
// '0' one empty line, '-' two; the character is not printed.
TEST_F(DruckList, AsaControlCharacters) {
    Fuelle(1, {u"1Kopf", u" eins", u"+EINS", u"0zwei", u"-drei", u"1Neu", u"xvier"});
    ASSERT_EQ(0, Kdo(1, u"LIST 1-7 A"));
    ASSERT_EQ(2u, ziel.seiten.size());
    EXPECT_EQ(Text({"Kopf", "EINS", "", "zwei", "", "", "drei"}), Text(Reihen(ziel, 0)));
    EXPECT_EQ(Text({"Neu", "vier"}), Text(Reihen(ziel, 1)));
}

// An advance that does not fit moves the record to the top of the next page,
// without its empty lines.
TEST_F(DruckList, AnAdvanceThatDoesNotFitStartsTheNextPage) {
    ziel.zeilen = 4;
    Fuelle(1, {u" a", u" b", u" c", u"-d", u" e"});
    ASSERT_EQ(0, Kdo(1, u"LIST 1-5 A"));
    ASSERT_EQ(2u, ziel.seiten.size());
    EXPECT_EQ(Text({"a", "b", "c"}), Text(Reihen(ziel, 0)));
    EXPECT_EQ(Text({"d", "e"}), Text(Reihen(ziel, 1)));
}

TEST_F(DruckList, AnInvalidRangePrintsNothing) {
    Saetze(3);
    host.boxesShown.clear();
    EXPECT_EQ(1, Kdo(1, u"LIST 7-2"));
    EXPECT_NE(std::string::npos, Gemeldet().find(U8(Get_ResString(MELD_3021)))) << Gemeldet();
    EXPECT_EQ(0, port.drucke);
    EXPECT_TRUE(ziel.seiten.empty());
    EXPECT_FALSE(Druck_Job().list);
}

// A run without a printer (no port installed: a run without a display) says
// why nothing was printed and fails the command.
TEST_F(DruckList, WithoutAPrinterTheCommandFailsAndSaysWhy) {
    Saetze(3);
    Set_DruckPort(nullptr);
    EXPECT_EQ(1, Kdo(1, u"LIST 1-3"));
    EXPECT_NE(std::string::npos, Gemeldet().find(U8(Get_ResString(MELD_3672)))) << Gemeldet();
    EXPECT_EQ(1, Druck_Befehl(*View(1), ID_DRUCK_MENUE));
}

TEST_F(DruckList, TheFlagLivesUntilAPrintCommandClearsIt) {
    Saetze(30);
    CKalView& v = *View(1);
    // LIST prints at once and keeps the flag.
    ASSERT_EQ(0, Kdo(1, u"LIST 2-3 N H"));
    EXPECT_EQ(Text({"Satz 2", "Satz 3"}), Text(Kompakt(ziel)));
    EXPECT_TRUE(Druck_Job().list);
    // Ctrl+P prints the LIST job once more without the dialog, then clears it.
    ziel.seiten.clear();
    EXPECT_EQ(0, Druck_Befehl(v, ID_DRUCK_STRGP));
    EXPECT_EQ(Text({"Satz 2", "Satz 3"}), Text(Kompakt(ziel)));
    EXPECT_EQ(0, port.dialoge);
    EXPECT_FALSE(Druck_Job().list);
    // Now Ctrl+P prints the area with the dialog.
    ziel.seiten.clear();
    EXPECT_EQ(0, Druck_Befehl(v, ID_DRUCK_STRGP));
    EXPECT_EQ(1, port.dialoge);
    EXPECT_EQ("Dateiname:", Kompakt(ziel).at(0));
    EXPECT_EQ("   1.0000 Satz 1", Kompakt(ziel).at(1));

    // The menu entry and the toolbar button clear the flag first.
    for (int id : {ID_DRUCK_MENUE, ID_DRUCK_MENUE2, ID_DRUCK_DIREKT}) {
        ASSERT_EQ(0, Kdo(1, u"LIST 2-3 N H"));
        ziel.seiten.clear();
        const int dialoge = port.dialoge;
        EXPECT_EQ(0, Druck_Befehl(v, id)) << id;
        EXPECT_FALSE(Druck_Job().list) << id;
        EXPECT_EQ("   1.0000 Satz 1", Kompakt(ziel).at(1)) << id;
        EXPECT_EQ(dialoge + (id == ID_DRUCK_DIREKT ? 0 : 1), port.dialoge) << id;
    }
    EXPECT_FALSE(Druck_Job().direkt);

    // P posts the preview; the preview command sets the flag, so the
    // preview's print button (57607) prints the LIST job and clears it.
    ziel.seiten.clear();
    ASSERT_EQ(0, Kdo(1, u"LIST 2-3 N H P"));
    EXPECT_TRUE(ziel.seiten.empty());
    ASSERT_EQ(std::vector<int>{ID_DRUCK_LISTVORSCHAU}, port.posten);
    Druck_Befehl(v, ID_DRUCK_STRGP); // something in between clears it
    EXPECT_EQ(0, Druck_Befehl(v, ID_DRUCK_LISTVORSCHAU));
    EXPECT_EQ(std::vector<bool>{true}, port.vorschauen);
    ziel.seiten.clear();
    EXPECT_EQ(0, Druck_Befehl(v, ID_DRUCK_STRGP));
    EXPECT_EQ(Text({"Satz 2", "Satz 3"}), Text(Kompakt(ziel)));
    EXPECT_FALSE(Druck_Job().list);
    // The File menu's preview clears it.
    ASSERT_EQ(0, Kdo(1, u"LIST 2-3 N H"));
    EXPECT_EQ(0, Druck_Befehl(v, ID_DRUCK_VORSCHAU));
    EXPECT_FALSE(port.vorschauen.back());
    EXPECT_FALSE(Druck_Job().list);
}

// The LIST range is the job's own: a command that parses another range in
// between does not change what Ctrl+P prints.
TEST_F(DruckList, TheRangeIsKeptWithTheJob) {
    Saetze(10);
    ASSERT_EQ(0, Kdo(1, u"LIST 2-3 N H"));
    ASSERT_EQ(0, Kdo(1, u"DELETE 9-10"));
    ziel.seiten.clear();
    EXPECT_EQ(0, Druck_Befehl(*View(1), ID_DRUCK_STRGP));
    EXPECT_EQ(Text({"Satz 2", "Satz 3"}), Text(Kompakt(ziel)));
}

using DruckSeiten = DruckTest;

// From page 3 of a ten-page job: pages 1 and 2 are laid out without output.
TEST_F(DruckSeiten, FromPageThreeTheFirstTwoAreOnlyLaidOut) {
    Saetze(160);
    port.dialog = [](DruckInfo& i) {
        i.vonseite = 3;
        i.bisseite = 4;
        return true;
    };
    printheadfoot = 0;
    printlinenr = 0;
    EXPECT_EQ(0, Druck_Befehl(*View(1), ID_DRUCK_MENUE));
    ASSERT_EQ(2u, ziel.seiten.size());
    EXPECT_EQ(2, Druck_Job().stumm);
    EXPECT_EQ("Satz 41", Reihen(ziel, 0).front());
    EXPECT_EQ("Satz 80", Reihen(ziel, 1).back());
}

// A page needs only the pages before it: page 1 of a large area reads one page.
TEST_F(DruckSeiten, PagesAreLaidOutOnDemand) {
    Saetze(5000);
    CKalView& v = *View(1);
    DruckInfo info;
    ASSERT_EQ(0, v.OnBeginPrinting(ziel, info));
    ASSERT_EQ(0, v.OnPrint(ziel, info, 1));
    EXPECT_EQ(2u, Druck_Job().seiten.size()); // page 1 and where page 2 starts
    EXPECT_EQ(0, Druck_Job().letzteseite);
    // Page 5 lays out 2 to 4 silently.
    ASSERT_EQ(0, v.OnPrint(ziel, info, 5));
    EXPECT_EQ(6u, Druck_Job().seiten.size());
    EXPECT_EQ(3, Druck_Job().stumm);
    EXPECT_EQ("   1.0000 Satz 1", Kompakt(ziel).at(1));
    EXPECT_EQ("  65.0000 Satz 65", Reihen(ziel, 1).at(2));
    // A page past the end does not exist.
    EXPECT_EQ(1, v.OnPrint(ziel, info, 400));
    EXPECT_EQ(313, Druck_Job().letzteseite);
    v.OnEndPrinting();
    EXPECT_TRUE(Druck_Job().seiten.empty());
}

// UsePicForPrn 0: hexadecimal, ruler, long records and line numbers as the view shows them.
TEST_F(DruckSeiten, WithoutTheSettingsThePrintFollowsTheView) {
    Fuelle(1, {u"AB", u"0123456789012345678901234567890123456789xyz"});
    CKalView& v = *View(1);
    usepicforprn = 0;
    printheadfoot = 0;
    ViewSchalter s = v.m_schalter;
    s.zeilnrmodus = 0;
    s.lang = 1;
    v.Set_Schalter(s);
    EXPECT_EQ(0, Druck_Befehl(v, ID_DRUCK_DIREKT));
    EXPECT_EQ(Text({"AB", "0123456789012345678901234567890123456789", "xyz"}), Text(Kompakt(ziel)));
    s.hexa = 1;
    s.lang = 0;
    s.skala = 1;
    s.zeilnrmodus = 1;
    v.Set_Schalter(s);
    ziel.seiten.clear();
    EXPECT_EQ(0, Druck_Befehl(v, ID_DRUCK_DIREKT));
    const std::vector<std::string> k = Kompakt(ziel);
    ASSERT_GE(k.size(), 4u) << Text(k);
    EXPECT_EQ(
        Text({"   1.0000 AB", "          44", "          12", "          ....:....1....:....2....:....3"}),
        Text({k.begin(), k.begin() + 4}));
    // With the settings (the default) the view's switches do not count.
    usepicforprn = 1;
    ziel.seiten.clear();
    EXPECT_EQ(0, Druck_Befehl(v, ID_DRUCK_DIREKT));
    EXPECT_EQ("   1.0000 AB", Kompakt(ziel).at(0));
    EXPECT_EQ("   2.0000 012345678901234567890123456789", Kompakt(ziel).at(1));
}

// The dialog offers the selection when the view has one; chosen, only the
// selected part is printed.
TEST_F(DruckSeiten, TheSelectionPrintsOnlyWhatIsSelected) {
    Fuelle(1, {u"abcdefgh", u"ijklmnop", u"qrstuvwx", u"yz012345"});
    CKalView& v = *View(1);
    printheadfoot = 0;
    printlinenr = 0;
    port.dialog = [](DruckInfo& i) {
        i.auswahl = true;
        return true;
    };
    // No selection: not offered, the whole area.
    EXPECT_EQ(0, Druck_Befehl(v, ID_DRUCK_MENUE));
    EXPECT_EQ(std::vector<bool>{false}, port.auswahlangeboten);
    EXPECT_EQ(4u, Kompakt(ziel).size());

    struct Fall {
        const char* name;
        unsigned char art, spalten;
        int anf, end; // records
        int anfspalte, endspalte;
        std::vector<std::string> erwartet;
    };
    const Fall faelle[] = {
        {"rectangle: its columns of the records between", 1, 0, 2, 1, 2, 5, {"klm", "stu"}},
        {"stream: from the start column to the end column", 2, 0, 0, 2, 6, 3, {"gh", "ijklmnop", "qrs"}},
        {"stream drawn upwards", 2, 0, 2, 0, 3, 6, {"gh", "ijklmnop", "qrs"}},
        {"columns of every record", 0, 1, 0, 0, 1, 3, {"bc", "jk", "rs", "z0"}},
    };
    for (const Fall& f : faelle) {
        v.m_sele.art = f.art;
        v.m_sele.spalten = f.spalten;
        v.m_sele.anf = Satz_An(f.anf);
        v.m_sele.end = Satz_An(f.end);
        v.m_sele.anfspalte = f.anfspalte;
        v.m_sele.endspalte = f.endspalte;
        ziel.seiten.clear();
        EXPECT_EQ(0, Druck_Befehl(v, ID_DRUCK_MENUE)) << f.name;
        EXPECT_TRUE(port.auswahlangeboten.back()) << f.name;
        EXPECT_EQ(Text(f.erwartet), Text(Kompakt(ziel))) << f.name;
    }
    // Whole records: those selected in this view.
    v.Reset_Sele(1);
    v.m_sele.art = v.m_sele.spalten = 0;
    v.Sele_SatzBereich(Satz_An(1), Satz_An(2), 1);
    ziel.seiten.clear();
    EXPECT_EQ(0, Druck_Befehl(v, ID_DRUCK_MENUE));
    EXPECT_EQ(Text({"ijklmnop", "qrstuvwx"}), Text(Kompakt(ziel)));
    // The user may still print everything.
    port.dialog = nullptr;
    ziel.seiten.clear();
    EXPECT_EQ(0, Druck_Befehl(v, ID_DRUCK_MENUE));
    EXPECT_EQ(4u, Kompakt(ziel).size());
}

// The user cancels between pages (in the progress window): the pages before stay
// printed, none comes after, the job ends and the command succeeds; a cancel while
// the pages ahead of the first asked for are laid out prints nothing.
TEST_F(DruckSeiten, ACancelledRunStopsBeforeThePageAndEndsTheJob) {
    const struct {
        int von, abbruch;
        size_t ausgegeben;
        std::vector<int> gefragt;
    } faelle[] = {
        {1, 3, 2, {1, 2, 3}},     // while printing
        {4, 2, 0, {4, 1, 2}},     // while laying out pages 1 to 3 silently
        {1, 99, 4, {1, 2, 3, 4}}, // never: every page is asked about
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE("from page " + std::to_string(f.von) + ", cancelled at " + std::to_string(f.abbruch));
        Neustart();
        Ohne_Raender();
        Saetze(80); // four pages of 20 rows
        printheadfoot = 0;
        printlinenr = 0;
        ziel.seiten.clear();
        ziel.gefragt.clear();
        ziel.abbrechen_bei = [&f](int seite) { return seite == f.abbruch; };
        port.dialog = [&f](DruckInfo& i) {
            i.vonseite = f.von;
            return true;
        };
        EXPECT_EQ(0, Druck_Befehl(*View(1), ID_DRUCK_MENUE)) << Gemeldet();
        EXPECT_EQ(f.ausgegeben, ziel.seiten.size());
        EXPECT_EQ(f.gefragt, ziel.gefragt);
        EXPECT_FALSE(Druck_Job().laeuft);
        EXPECT_TRUE(Druck_Job().seiten.empty());
    }
}

// The print font's cell or line of 0 pixels prints nothing.
TEST_F(DruckSeiten, AFontWithoutSizePrintsNothing) {
    Saetze(3);
    ziel.schrift.hoehe = 0;
    EXPECT_EQ(1, Druck_Befehl(*View(1), ID_DRUCK_DIREKT));
    EXPECT_TRUE(ziel.seiten.empty());
    EXPECT_FALSE(Druck_Job().laeuft);
}

} // namespace
} // namespace drucktest
