// Sorting and selection of a node's children, with real settings files:
// - the sort letters both ways and refused values; Copy_Wort8;
// - a folder sorted by size and name: folders first either way, equal sizes by name;
//   the texts each key shows for local, remote and ZIP children (dates in local time);
// - the selection when items are made: Filter hides, Suchen marks and names the first hit,
//   Suchen without a match marks nothing; unknown kinds in the profile tree; FTPROFILE's modes;
// - the selection dialog (scripted answers) and "Auswahl Aus", a term that does not compile;
// - a profile node's settings: nothing written while a command set them, a menu sort writes;
// - the idle work: placeholder child, expansion, hits scrolled to the top, nodes gone meanwhile.
#include <gtest/gtest.h>

#include "baumtest.h"
#include "core/codetab.h"
#include "core/kalglobals.h"
#include "dialogs/dialoghost.h"
#include "dialogs/treefilter.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "transfer/ftebenen.h"
#include "transfer/ftprofil.h"
#include "tree/baumsort.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using baumtest::U8;

// Each letter carries both settings: the letter is the key (0 N name, 1 D date, 2 S size) and its
// case the direction, capital ascending and small descending. So key 1 with direction 1 gives 'd',
// and 'd' gives 1 and 1 back.
TEST(TreeSortLetters, TranslateBothWaysAndLeaveTheOutputsAloneOnOtherValues) {
    const struct {
        int key, ab;
        char16_t buchstabe;
    } faelle[] = {{0, 0, u'N'}, {0, 1, u'n'}, {1, 0, u'D'}, {1, 1, u'd'}, {2, 0, u'S'}, {2, 1, u's'}};
    for (const auto& f : faelle) {
        char16_t b = u'?';
        EXPECT_EQ(0, Get_TreeSortChar(f.key, f.ab, b));
        EXPECT_EQ(f.buchstabe, b);
        // -5 is no valid key or direction, so a call that returns 0 without writing both values
        // fails the checks below.
        int key = -5, ab = -5;
        EXPECT_EQ(0, Get_TreeSortArt(key, ab, f.buchstabe));
        EXPECT_EQ(f.key, key);
        EXPECT_EQ(f.ab, ab);
    }
    // 7 and 8 lie outside the valid ranges and differ from each other, so a refused letter that
    // resets or swaps the outputs would show.
    int key = 7, ab = 8;
    for (char16_t falsch : {u'x', u'Q', u'\0'}) {
        EXPECT_EQ(1, Get_TreeSortArt(key, ab, falsch));
        EXPECT_EQ(7, key);
        EXPECT_EQ(8, ab);
    }
    // One value of each pair is out of range: the key above and below 0 to 2, then the direction
    // above and below 0 to 1. The letter must keep its '?'.
    const struct { int key, ab; } schlecht[] = {{3, 0}, {-1, 0}, {0, 2}, {1, -1}};
    for (const auto& s : schlecht) {
        char16_t b = u'?';
        EXPECT_EQ(1, Get_TreeSortChar(s.key, s.ab, b));
        EXPECT_EQ(u'?', b);
    }
}

TEST(TreeSortLetters, CopyWort8TakesTheFirstWordUpToEightCharacters) {
    // Both limits are covered: a blank ends the word before eight characters, and the ninth
    // character is dropped without a blank. A leading blank is not skipped, so " X" gives an empty
    // word.
    const struct {
        std::u16string_view quelle, ziel;
    } faelle[] = {
        {u"ABC DEF", u"ABC"}, {u"ABCDEFGHIJ", u"ABCDEFGH"}, {u"ABCDEFGH  X", u"ABCDEFGH"}, {u"", u""},
        {u" X", u""},
    };
    for (const auto& f : faelle) {
        // The target starts filled, so an empty source must clear it and not merely append
        // nothing.
        std::u16string ziel = u"alt";
        Copy_Wort8(ziel, f.quelle);
        EXPECT_EQ(f.ziel, ziel) << U8(f.quelle);
    }
}

// Writes what the tree tells its view about expanding, selecting and scrolling.
class Sicht : public baumtest::LeereSicht {
  public:
    std::string text;
    // The shown text wins over the name, so after a size or date sort a node appears here with its
    // prefix. Null gives "-".
    static std::string N(const CDriveData* k) {
        return k ? U8(k->m_text.empty() ? k->m_name : k->m_text) : "-";
    }
    void Aufklappen(CDriveData* k, bool auf) override { text += (auf ? "auf " : "zu ") + N(k) + ";"; }
    void NachOben(CDriveData* k) override { text += "oben " + N(k) + ";"; }
};

// The four trees and the marks for the idle work are global and outlive a test, while the view and
// both hosts are members of the fixture. SetUp therefore starts from cleared globals, and TearDown
// must detach the members before they are destroyed.
class TreeSort : public FtEbenenTest {
  protected:
    kalw::HeadlessUiHost host;
    kalw::HeadlessDialogHost dialoge;
    Sicht sicht;
    std::optional<std::string> tz;

    // An ASSERT here leaves SetUp at once, so after a failed code page load the hosts and the view
    // are not installed.
    void SetUp() override {
        FtEbenenTest::SetUp();
        codepagefile = kalw::NameFromNative(KALW_BINARY_DIR + "/codepage.txt");
        ASSERT_EQ(0, Get_CodePageFile());
        host.echoToStderr = false;
        kalw::SetUi(&host);
        kalw::SetDialogs(&dialoge);
        for (int m = BAUM_ARB; m <= BAUM_MY; ++m)
            Tree_Baum(m).Set_Sicht(&sicht);
        Vergessen();
        // Copied into a string because a later setenv may invalidate the pointer from getenv. The
        // empty optional stands for "not set", which differs from an empty value.
        if (const char* t = std::getenv("TZ")) tz = t;
    }
    // The trees are emptied while their view still exists, then the view is detached. The marks
    // are cleared afterwards, so no node number of this test is looked up in the next one.
    void TearDown() override {
        for (int m = BAUM_ARB; m <= BAUM_MY; ++m) {
            Tree_Baum(m).Alles_Loeschen();
            Tree_Baum(m).Set_Sicht(nullptr);
        }
        Vergessen();
        if (tz)
            setenv("TZ", tz->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps its converted zone data until tzset reads TZ again; without this
        // call the next test could still run in UTC.
        tzset();
        kalw::SetDialogs(nullptr);
        kalw::SetUi(nullptr);
        FtEbenenTest::TearDown();
    }
    // Runs before and after each test. The sort commands also change treesortkey and treesortab,
    // so leaving those out would make results depend on the order of the tests.
    static void Vergessen() {
        treenachlist = {};
        treeaufklapp = {};
        for (int m = BAUM_ARB; m <= BAUM_MY; ++m)
            Tree_Treffer(m) = {};
        ftprofilmodus = 0;
        treesortkey = 0;
        treesortab = 0;
    }

    // A shown directory of the drive tree with local children: name, size, time; size -1 a folder.
    CDriveData* Ordner(std::initializer_list<std::tuple<const char16_t*, int64_t, int64_t>> kinder) {
        // The children are records without items, in the order given; Tree_ZeigeKinder has to run
        // before Texte finds anything. Each call adds another top node "v" to the same tree.
        CEigTree& b = Tree_Baum(BAUM_LAUFWERKE);
        CDriveData* verz = b.Neu_Item(nullptr, KN_VERZ, u"v");
        for (const auto& [name, groesse, zeit] : kinder) {
            CDriveData* k = b.Neu_Kind(verz, groesse < 0 ? KN_VERZ : KN_DATEI);
            k->m_such.name = name;
            k->m_such.verzeichnis = groesse < 0;
            // A folder gets 4096 whatever negative size was passed, which is where the
            // "0000004096" before folder names in the size sorts comes from.
            k->m_such.groesse = groesse < 0 ? 4096 : groesse;
            k->m_such.geschrieben = zeit;
        }
        return verz;
    }
    // A folder "v" on disk with the files, below a drive node for the test folder: a
    // refresh lists it as the user would see it.
    CDriveData* EchterOrdner(std::initializer_list<const char*> dateien) {
        CEigTree& b = Tree_Baum(BAUM_LAUFWERKE);
        // The drive node bears the path of the test folder and "v" hangs below it, so the chain of
        // nodes matches the directories on disk when the dialog lists the folder again.
        CDriveData* wurzel = b.Neu_Item(nullptr, KN_LAUFWERK, kalw::NameFromNative(tmp.pfad));
        std::filesystem::create_directories(tmp / "v");
        CDriveData* verz = b.Neu_Kind(wurzel, KN_VERZ);
        verz->m_such.name = u"v";
        verz->m_text = u"v";
        for (const char* d : dateien) {
            // The stream is a temporary and closes at the end of the statement, so the one-byte
            // file is complete before its record is made.
            std::ofstream(tmp / ("v/" + std::string(d))) << "x";
            CDriveData* k = b.Neu_Kind(verz, KN_DATEI);
            k->m_such.name = kalw::Utf8ToU16(d);
        }
        // Just the folder gets an item; its files stay records until they are shown.
        b.Zeige_Items(wurzel, {verz});
        return verz;
    }
    // A remote child: its name and the listing columns behind the name (size, date, time, type).
    static CDriveData* Fern(CEigTree& b, CDriveData* v, int art, const char16_t* name, int64_t groesse,
                            const char16_t* datum, const char16_t* zeit, const char16_t* typ = u"") {
        CDriveData* k = b.Neu_Kind(v, art);
        k->m_name = name;
        k->m_attr = kalw::Str_Format(u" %10I64d  -----  %s  %s %s", groesse, datum, zeit, typ);
        // The key turns the date around so that comparing texts gives the order in time:
        // "05.06.2020" and "07:08:09" become "20200605070809". The date must have the form
        // dd.mm.yyyy and the time hh:mm:ss, since substr throws when its start lies beyond the
        // end.
        const std::u16string d = datum, z = zeit;
        k->m_datumkey = d.substr(6, 4) + d.substr(3, 2) + d.substr(0, 2) + z.substr(0, 2) + z.substr(3, 2) +
                        z.substr(6, 2);
        return k;
    }
    // Walks the items, not the records, so the result has the order on screen and leaves out
    // hidden children. A '*' marks a search hit.
    static std::string Texte(const CDriveData* verz) {
        std::string t;
        for (const CDriveData* k : verz->m_items)
            t += U8(k->m_text) + (k->m_treffer ? "*" : "") + "|";
        return t;
    }
    // Both node pointers are set to the same node, so the result does not hang on which one the
    // command reads. A failed ASSERT leaves this helper but not the calling test.
    void Befehl(CEigTree& b, CDriveData* k, int befehl) {
        b.m_rechtsitem = k;
        b.m_knoten = k;
        ASSERT_EQ(0, Tree_SortBefehl(b, befehl));
    }
    std::string Boxen() const { return baumtest::Boxen(host); }
};

TEST_F(TreeSort, BySizeFoldersComeFirstEitherWayAndEqualSizesGoByName) {
    CEigTree& b = Tree_Baum(BAUM_LAUFWERKE);
    CDriveData* verz = Ordner({{u"k", 10, 0},
                               {u"b.txt", 300, 0},
                               {u"sub", -1, 0},
                               {u"z", 500, 0},
                               {u"A.txt", 300, 0},
                               {u"Alt", -1, 0}});
    Tree_ZeigeKinder(b, verz);
    // The commands run in pairs, ascending then descending: 32925 and 32926 by name, 32927 and
    // 32928 by date, 32929 and 32930 by size. The name sorts come after the size sorts on purpose,
    // to show that the size prefix disappears again. Descending by name turns the folders around
    // among themselves (sub, Alt) but keeps them ahead of the files.
    const struct {
        int befehl;
        const char* texte;
    } faelle[] = {
        {32930, "0000004096 Alt|0000004096 sub|0000000500 z|0000000300 A.txt|0000000300 b.txt|0000000010 k|"},
        {32929, "0000004096 Alt|0000004096 sub|0000000010 k|0000000300 A.txt|0000000300 b.txt|0000000500 z|"},
        {32925, "Alt|sub|A.txt|b.txt|k|z|"},
        {32926, "sub|Alt|z|k|b.txt|A.txt|"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.befehl);
        Befehl(b, verz, f.befehl);
        EXPECT_EQ(f.texte, Texte(verz));
    }
    // What the last command of the table, 32926, left behind: key 0 and direction 1, in the
    // globals and in the direction held by the first child.
    EXPECT_EQ(0, treesortkey);
    EXPECT_EQ(1, treesortab);
    EXPECT_EQ(1, verz->m_items[0]->m_sortab);
    // A negative key or direction takes the current one.
    b.m_rechtsitem = verz;
    // The direction is still 1 from the loop, so -1 means descending here and 500 comes before 10.
    Sort_TreeKinder(b, 2, -1);
    EXPECT_EQ("0000004096 Alt|0000004096 sub|0000000500 z|0000000300 A.txt|0000000300 b.txt|0000000010 k|",
              Texte(verz));
    // One past the last sort command; the result 1 tells the caller that the command was not
    // handled.
    EXPECT_EQ(1, Tree_SortBefehl(b, 32931)) << "not a sort";
}

TEST_F(TreeSort, TheDateAndSizeKeysShowTheirValuesBeforeTheName) {
    // The times below are seconds since 1970 and are shown in local time, so the zone has to be
    // fixed before the first date text is made. TearDown restores it.
    setenv("TZ", "UTC", 1);
    tzset();
    CEigTree& lw = Tree_Baum(BAUM_LAUFWERKE);
    // 2024-01-02 03:04:05 and 2023-12-31 23:59:59 UTC.
    CDriveData* verz = Ordner({{u"neu", 7, 1704164645}, {u"alt", 12345678901LL, 1704067199}});
    CDriveData* zip = lw.Neu_Kind(verz, KN_ZIP);
    zip->m_such.name = u"a.zip";
    zip->m_such.geschrieben = 1704067200;
    zip->m_such.groesse = 4096;
    Tree_ZeigeKinder(lw, verz);
    Befehl(lw, verz, 32928);
    EXPECT_EQ("02.01.2024  03:04:05  neu|01.01.2024  00:00:00  a.zip|31.12.2023  23:59:59  alt|",
              Texte(verz));
    Befehl(lw, verz, 32929);
    EXPECT_EQ("0000000007 neu|0000004096 a.zip|12345678901 alt|", Texte(verz));

    // Children of a ZIP take date and size from the listing columns, with sizes padded to eleven
    // digits instead of ten. The directory d is not moved ahead: it follows e.txt both by
    // ascending date and by descending size.
    Fern(lw, zip, KN_ZIPELEM, u"e.txt", 42, u"05.06.2020", u"07:08:09");
    Fern(lw, zip, KN_ZIPVERZ, u"d", 0, u"05.06.2021", u"07:08:09");
    Tree_ZeigeKinder(lw, zip);
    Befehl(lw, zip, 32927);
    EXPECT_EQ("05.06.2020  07:08:09  e.txt|05.06.2021  07:08:09  d|", Texte(zip));
    Befehl(lw, zip, 32930);
    EXPECT_EQ("00000000042 e.txt|00000000000 d|", Texte(zip));

    CEigTree& pb = Tree_Baum(BAUM_PROFILE);
    CDriveData* lib = pb.Neu_Item(nullptr, KN_FERNVERZ, u"LIB");
    // B and a share size and date, so the name decides between them. Both sorts put a before B,
    // although a plain comparison of character codes would do the reverse.
    Fern(pb, lib, KN_FERNDATEI, u"B", 300, u"01.02.2022", u"10:00:00", u"Migrated");
    Fern(pb, lib, KN_FERNDATEI, u"a", 300, u"01.02.2022", u"10:00:00");
    Fern(pb, lib, KN_FERNDATEI, u"C", 20, u"03.02.2022", u"10:00:00");
    Tree_ZeigeKinder(pb, lib);
    EXPECT_EQ("B **Migrated|a|C|", Texte(lib));
    Befehl(pb, lib, 32928);
    EXPECT_EQ("03.02.2022  10:00:00  C|01.02.2022  10:00:00  a|01.02.2022  10:00:00  B **Migrated|",
              Texte(lib))
        << "equal dates by name ascending";
    Befehl(pb, lib, 32930);
    EXPECT_EQ("00000000300 a|00000000300 B **Migrated|00000000020 C|", Texte(lib));
    Befehl(pb, lib, 32926);
    EXPECT_EQ("C|B **Migrated|a|", Texte(lib));
}

TEST_F(TreeSort, FilterHidesSuchenMarksAndTheFirstHitGoesToTheTopAtIdleTime) {
    CEigTree& b = Tree_Baum(BAUM_LAUFWERKE);
    CDriveData* verz = Ordner({{u"b.txt", 1, 0}, {u"c.dat", 1, 0}, {u"a.txt", 1, 0}, {u"sub", -1, 0}});
    // Tells the tree that "sub" has entries without making any, which is enough for the expand
    // button checked below.
    verz->m_kinder[3]->m_hatunterverz = 1;
    verz->m_filter = std::make_unique<CDriveFilter>();
    verz->m_filter->m_text = u"'.txt'";
    verz->m_filter->m_filtermodus = 1;
    Tree_ZeigeKinder(b, verz);
    EXPECT_EQ("b.txt|a.txt|", Texte(verz));
    EXPECT_EQ(4u, verz->m_kinder.size()) << "hidden records stay";
    EXPECT_EQ(0, Tree_Treffer(BAUM_LAUFWERKE).modus);

    // Removes the items but keeps the records, so the same children can be shown again with
    // another filter mode.
    b.Loesche_Kinder(verz, false);
    verz->m_filter->m_filtermodus = 2;
    Tree_ZeigeKinder(b, verz);
    EXPECT_EQ("b.txt*|c.dat|a.txt*|sub|", Texte(verz));
    EXPECT_TRUE(verz->m_kinder[3]->m_pseudo) << "a folder with entries gets its expand button";
    // The first hit in the order shown once sorted.
    Befehl(b, verz, 32925);
    // Showing the children has already named a hit, at a time when b.txt stood first. The mark is
    // cleared so that the next call has to find the hit in the sorted order: sub, a.txt, b.txt,
    // c.dat, hence a.txt, which is record 2.
    Tree_Treffer(BAUM_LAUFWERKE) = {};
    Tree_ErsterTreffer(b, verz);
    const TreeMerk t = Tree_Treffer(BAUM_LAUFWERKE);
    EXPECT_EQ(BAUM_LAUFWERKE, t.modus);
    EXPECT_EQ(verz->m_kinder[2]->m_nummer, t.nummer);
    sicht.text.clear();
    Tree_Leerlauf();
    EXPECT_EQ("oben a.txt;", sicht.text);
    EXPECT_EQ(verz->m_kinder[2].get(), b.m_suchknoten);
    EXPECT_EQ(0, Tree_Treffer(BAUM_LAUFWERKE).modus) << "done once";

    // Suchen without a match marks nothing, and nothing waits for the idle handler.
    b.m_suchknoten = nullptr;
    b.Loesche_Kinder(verz, false);
    verz->m_filter->m_text = u"'.zip'";
    Tree_ZeigeKinder(b, verz);
    // The children are back in record order although the folder was sorted by name before: showing
    // them again does not sort by itself.
    EXPECT_EQ("b.txt|c.dat|a.txt|sub|", Texte(verz));
    Tree_ErsterTreffer(b, verz);
    sicht.text.clear();
    Tree_Leerlauf();
    EXPECT_EQ("", sicht.text);
    EXPECT_EQ(nullptr, b.m_suchknoten);
}

TEST_F(TreeSort, TheProfileTreeShowsRemoteKindsAndFollowsFtprofilesModes) {
    CEigTree& b = Tree_Baum(BAUM_PROFILE);
    CDriveData* kopf = b.Neu_Item(nullptr, KN_EBENE, u"1");
    CDriveData* profil = b.Neu_Item(kopf, KN_PROFIL, u"P");
    // A local file has no place in the profile tree: it gets a message and no item, and the
    // children after it are still shown.
    Fern(b, profil, KN_DATEI, u"lokal?", 1, u"01.01.2020", u"00:00:00");
    Fern(b, profil, KN_FERNDATEI, u"f", 1, u"01.01.2020", u"00:00:00");
    Fern(b, profil, KN_FERNVERZ_NEU, u"d", 1, u"01.01.2020", u"00:00:00");
    // In mode 2 the first child with an item becomes the hit without any search. That is record 1,
    // since record 0 was refused.
    ftprofilmodus = 2;
    Tree_ZeigeKinder(b, profil);
    EXPECT_EQ("f|d|", Texte(profil));
    EXPECT_EQ("Tree-Item unknown 1;", Boxen());
    EXPECT_EQ(profil->m_kinder[1]->m_nummer, Tree_Treffer(BAUM_PROFILE).nummer)
        << "the first shown, no search";

    // At idle time the hit's parent stays as it is in mode 2, else it is expanded first.
    ftprofilmodus = 0;
    sicht.text.clear();
    Tree_Leerlauf();
    EXPECT_EQ("oben f;", sicht.text);
    Tree_Treffer(BAUM_PROFILE) = {BAUM_PROFILE, profil->m_kinder[2]->m_nummer, 0};
    sicht.text.clear();
    Tree_Leerlauf();
    EXPECT_EQ("auf P;oben d;", sicht.text);

    // Mode 1 names no hit, even a marked one.
    b.Loesche_Kinder(profil, false);
    // The term marks d as a hit, so the empty mark at the end comes from mode 1 and not from a
    // search without result.
    profil->m_filter = std::make_unique<CDriveFilter>(CDriveFilter{u"'d'", 2});
    ftprofilmodus = 1;
    Tree_ZeigeKinder(b, profil);
    EXPECT_EQ("f|d*|", Texte(profil));
    EXPECT_EQ(0, Tree_Treffer(BAUM_PROFILE).modus);
}

TEST_F(TreeSort, TheSelectionDialogSetsFilterOrSearchAndABadTermKeepsTheOldOne) {
    CEigTree& b = Tree_Baum(BAUM_LAUFWERKE);
    CDriveData* verz = EchterOrdner({"a.txt", "b.dat"});
    b.m_knoten = verz;
    // An old hit is put in so that its removal by the new selection can be seen.
    b.m_suchknoten = verz;
    // Builds a scripted answer: the button, and a step that enters the term as a user would. The
    // text is captured by value because the step runs after this lambda has returned. The cast
    // needs the dialog shown to be a CTreeFilter.
    const auto antwort = [](int knopf, std::u16string text) {
        return kalw::HeadlessDialogHost::Answer{
            knopf, [text](kalw::DialogModel& m) { static_cast<CTreeFilter&>(m).m_ausdruck = text; }};
    };
    dialoge.answers = {antwort(TREEFILTER_FILTER, u"'.txt'")};
    Tree_AuswahlDialog(b);
    ASSERT_TRUE(verz->m_filter);
    EXPECT_EQ(u"'.txt'", verz->m_filter->m_text);
    EXPECT_EQ(1, verz->m_filter->m_filtermodus);
    EXPECT_EQ(nullptr, b.m_suchknoten);
    EXPECT_EQ(verz, b.m_rechtsitem) << "the node is listed again";
    // The folder is not expanded yet; its number is noted for the idle work.
    EXPECT_EQ(verz->m_nummer, treeaufklapp.nummer);

    // A term that does not compile is reported; the selection stays, and so does filter 3.
    host.boxesShown.clear();
    dialoge.answers = {antwort(TREEFILTER_SUCHEN, u"'odd")};
    Tree_AuswahlDialog(b);
    EXPECT_EQ(u"'.txt'", dialoge.shown.back().question) << "the dialog starts with the node's term";
    EXPECT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(u"'.txt'", verz->m_filter->m_text);
    EXPECT_EQ(1, verz->m_filter->m_filtermodus);
    // The children are shown once more to prove that the old term is still in force: it hides
    // b.dat.
    Tree_ZeigeKinder(b, verz);
    EXPECT_EQ("a.txt|", Texte(verz));

    dialoge.answers = {antwort(TREEFILTER_SUCHEN, u"'b'")};
    Tree_AuswahlDialog(b);
    EXPECT_EQ(u"'b'", verz->m_filter->m_text);
    EXPECT_EQ(2, verz->m_filter->m_filtermodus);

    // The script changes the term before it cancels, so the check shows that an edited dialog is
    // discarded as a whole.
    dialoge.answers = {antwort(kalw::ID_CANCEL, u"'c'")};
    Tree_AuswahlDialog(b);
    EXPECT_EQ(u"'b'", verz->m_filter->m_text);
    EXPECT_EQ(2, verz->m_filter->m_filtermodus);

    // The empty term from the dialog is not taken over; just the mode goes to 0.
    dialoge.answers = {antwort(TREEFILTER_AUS, u"")};
    Tree_AuswahlDialog(b);
    EXPECT_EQ(0, verz->m_filter->m_filtermodus);
    EXPECT_EQ(u"'b'", verz->m_filter->m_text) << "kept for the next dialog";
}

TEST_F(TreeSort, AuswahlAusOnANodeWithoutAFilterStillListsItAgain) {
    CEigTree& b = Tree_Baum(BAUM_LAUFWERKE);
    CDriveData* verz = EchterOrdner({"a"});
    // A second folder holds m_rechtsitem, so the check below proves that the call moves it to the
    // current node.
    CDriveData* anderer = Ordner({});
    b.m_rechtsitem = anderer;
    b.m_knoten = verz;
    b.m_suchknoten = verz;
    Tree_AuswahlAus(b);
    EXPECT_FALSE(verz->m_filter);
    EXPECT_EQ(verz, b.m_rechtsitem);
    EXPECT_EQ(nullptr, b.m_suchknoten);
    sicht.text.clear();
    // The call itself only notes the expansion; the view hears of it when the idle work runs.
    Tree_Leerlauf();
    EXPECT_EQ("auf v;", sicht.text);
}

TEST_F(TreeSort, AProfilesCommandSortStaysOutOfTheSettingsUntilAMenuSort) {
    CEigTree& b = Tree_Baum(BAUM_PROFILE);
    CDriveData* kopf = b.Neu_Item(nullptr, KN_EBENE, u"2");
    CDriveData* profil = b.Neu_Item(kopf, KN_PROFIL, u"P");
    // The settings are found by profile name and level, which Neu_Item does not get here, so both
    // are set by hand.
    profil->m_name = u"P";
    profil->m_ebene = u'2';
    // "-" is the default for a key that is not there, so this result means that no sort was ever
    // written.
    const auto sort = [] { return U8(FtProf_LeseKey(u"P", u"TreeSort", u"-", 2)); };

    profil->m_kdoeinst = 1; // FTPROFILE set it
    b.m_rechtsitem = profil;
    Sort_TreeKinder(b, 2, 1);
    EXPECT_EQ("-", sort());
    EXPECT_EQ(2, profil->m_sortkey);

    // The menu command clears the flag and writes its own sort, 'd' for date descending. From then
    // on a direct Sort_TreeKinder is written as well, as the 'N' below shows.
    Befehl(b, profil, 32928);
    EXPECT_EQ(0, profil->m_kdoeinst);
    EXPECT_EQ("d", sort());
    Sort_TreeKinder(b, 0, 0);
    EXPECT_EQ("N", sort());

    // The selection goes to the profile's settings; the dialog starts with the stored term.
    CFtProf p;
    p.m_profilname = u"P";
    // Read before writing, so that the values not changed here, such as the sort letter 'N', go
    // back as they were.
    p.LeseTreeEinst(2);
    p.m_treefilstring = u"'alt'";
    p.SchreibTreeEinst(2);
    b.m_knoten = profil;
    dialoge.answers = {{TREEFILTER_SUCHEN,
                        [](kalw::DialogModel& m) { static_cast<CTreeFilter&>(m).m_ausdruck = u"'neu'"; }}};
    Tree_AuswahlDialog(b);
    // The node never received 'alt', so the dialog must have taken its first term from the stored
    // settings.
    EXPECT_EQ(u"'alt'", dialoge.shown.back().question);
    CFtProf q;
    q.m_profilname = u"P";
    q.LeseTreeEinst(2);
    EXPECT_EQ(u"'neu'", q.m_treefilstring);
    EXPECT_EQ(2, q.m_treefiltyp);
    EXPECT_EQ(u'N', q.m_treesort);

    // Switching off stores type 0 but keeps the term, as for a folder.
    Tree_AuswahlAus(b);
    q.LeseTreeEinst(2);
    EXPECT_EQ(0, q.m_treefiltyp);
    EXPECT_EQ(u"'neu'", q.m_treefilstring);
}

TEST_F(TreeSort, TheIdleWorkSkipsNodesDeletedMeanwhile) {
    CEigTree& b = Tree_Baum(BAUM_PROFILE);
    CDriveData* kopf = b.Neu_Item(nullptr, KN_EBENE, u"1");
    CDriveData* leer = b.Neu_Item(kopf, KN_PROFIL, u"leer");
    CDriveData* weg = b.Neu_Item(kopf, KN_PROFIL, u"weg");
    // Expanded first, because the collapse is reported and checked below.
    b.Aufklappen(leer, true);

    // An empty profile listing: a placeholder child, collapsed, listed anew when expanded.
    treenachlist = {BAUM_PROFILE, leer->m_nummer, 0};
    sicht.text.clear();
    Tree_Leerlauf();
    EXPECT_TRUE(leer->m_pseudo);
    EXPECT_FALSE(leer->m_auf);
    EXPECT_FALSE(leer->m_einmalauf);
    EXPECT_EQ("zu leer;", sicht.text);
    EXPECT_EQ(0, treenachlist.modus);

    // The three marks hold a node number, not a pointer, so they can outlive the node: the lookup
    // simply finds nothing. The view must hear nothing, and the marks are still used up, or each
    // later idle run would try them again.
    treenachlist = {BAUM_PROFILE, weg->m_nummer, 0};
    treeaufklapp = {BAUM_PROFILE, weg->m_nummer, 0};
    Tree_Treffer(BAUM_PROFILE) = {BAUM_PROFILE, weg->m_nummer, 0};
    b.Loesche_Knoten(weg);
    sicht.text.clear();
    Tree_Leerlauf();
    EXPECT_EQ("", sicht.text);
    EXPECT_EQ(nullptr, b.m_suchknoten);
    EXPECT_EQ(0, treeaufklapp.modus);
    EXPECT_EQ(0, Tree_Treffer(BAUM_PROFILE).modus);
}

} // namespace
