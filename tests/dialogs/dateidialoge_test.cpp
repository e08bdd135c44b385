// The file dialogs' models with the real interpreter and real files:
// - further files: an empty list lists and opens nothing; the order button
//   sorts by name; a sorted line opens the first list entry of its name; READ
//   without a name shows the dialog and opens the entry chosen;
// - tree filter: a malformed expression is reported and refused, a good one
//   is compiled into selection filter 3;
// - encoding question: "CHAR" reads a UTF-16 file with its mark from its start;
// - the system's version line from an os-release file, and without one.
#include "interp/proc_fixture.h"

#include "commands/selefilter.h"
#include "core/codetab.h"
#include "core/meldung.h"
#include "dialogs/dialoghost.h"
#include "dialogs/systemversion.h"
#include "dialogs/treefilter.h"
#include "dialogs/unicodefrage.h"
#include "dialogs/weiterefiles.h"
#include "fileio/datei.h"
#include "interp/dateihilfen.h"
#include "tempverz.h"
#include "testtext.h"

#include <list>

namespace {

using proctest::U8;
using namespace std::string_literals;

class DateiDialoge : public proctest::ProzTest {
  protected:
    kalw::HeadlessDialogHost dialoge;
    TempVerz tmp;

    void SetUp() override {
        ProzTest::SetUp();
        Set_ResSprache(SPRACHE_DEU, {});
        kalw::SetDialogs(&dialoge);
    }
    void TearDown() override {
        weiterefilesdialog = nullptr;
        kalw::SetDialogs(nullptr);
        ProzTest::TearDown();
    }
    std::u16string Datei(const std::string& name, const std::string& inhalt) {
        SchreibDatei(tmp / name, inhalt);
        return U(tmp / name);
    }
    // A scripted answer that chooses a line, after the order button when sortiert.
    static kalw::HeadlessDialogHost::Answer Waehle(int zeile, bool sortiert) {
        return {kalw::ID_OK, [zeile, sortiert](kalw::DialogModel& m) {
                    auto& d = static_cast<CWeitereFiles&>(m);
                    if (sortiert) d.SortUnsort();
                    d.m_wahl = zeile;
                }};
    }
    int Areas() const {
        int n = 0;
        for (int i = 0; i < ARB_PROTOKOLL; ++i)
            n += doktab[i] != nullptr;
        return n;
    }
};

TEST_F(DateiDialoge, FurtherFilesWithAnEmptyListOpenNothing) {
    Prog_Objekte().letztedateien.clear();
    CWeitereFiles d;
    d.Init();
    EXPECT_TRUE(d.m_zeilen.empty());
    EXPECT_EQ(-1, d.m_wahl);
    EXPECT_EQ(-1, d.Eintrag());
    d.SortUnsort();
    EXPECT_TRUE(d.m_zeilen.empty());

    const int vorher = Areas();
    dialoge.answers = {{kalw::ID_OK, {}}};
    WeitereFiles_Zeigen(0);
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::WeitereFiles, dialoge.shown[0].kind);
    EXPECT_EQ(vorher, Areas());
    EXPECT_TRUE(host.boxesShown.empty()) << Boxen();
}

TEST_F(DateiDialoge, TheOrderButtonSortsByNameAndASortedLineOpensTheFirstEntryOfItsName) {
    const std::u16string a = Datei("a.txt", "eins\n"), b = Datei("B.txt", "zwei\n"),
                         c = Datei("c.txt", "drei\n");
    // The same name twice, as a merge with another instance's list can leave it.
    Prog_Objekte().letztedateien = {c, a, b, a};
    CWeitereFiles d;
    d.Init();
    EXPECT_EQ((std::vector<std::u16string>{c, a, b, a}), d.m_zeilen);
    EXPECT_EQ(u"Sortiert", d.KnopfText());
    EXPECT_EQ(0, d.m_wahl);
    d.SortUnsort();
    EXPECT_EQ(u"Unsortiert", d.KnopfText());
    EXPECT_EQ((std::vector<std::u16string>{a, a, b, c}), d.m_zeilen) << "case does not count";
    EXPECT_EQ(0, d.m_wahl);

    const struct {
        bool sortiert;
        int zeile;
        int eintrag;
    } faelle[] = {
        {false, 3, 3}, // unsorted: the line is the entry
        {true, 0, 1},  // the first a.txt of the list
        {true, 1, 1},  // the second line a.txt: still the first entry of that name
        {true, 3, 0},  // c.txt
        {true, -1, -1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zeile);
        CWeitereFiles w;
        w.Init();
        if (f.sortiert) w.SortUnsort();
        w.m_wahl = f.zeile;
        EXPECT_EQ(f.eintrag, w.Eintrag());
    }

    // Through the dialog: the second line a.txt opens entry 1 into the empty area 0.
    Arb(0);
    dialoge.answers = {Waehle(1, true)};
    WeitereFiles_Zeigen(0);
    EXPECT_EQ(a, doktab[0]->m_dateiname);
    EXPECT_EQ("eins", Bild(0));
    EXPECT_EQ(a, Prog_Objekte().letztedateien.front());
    EXPECT_TRUE(host.boxesShown.empty()) << Boxen();
}

TEST_F(DateiDialoge, ReadWithoutANameShowsTheFurtherFilesAndOpensTheChoice) {
    const std::u16string a = Datei("a.txt", "eins\n"), b = Datei("b.txt", "zwei\ndrei\n");
    Prog_Objekte().letztedateien = {a, b};
    weiterefilesdialog = WeitereFiles_Zeigen;
    dialoge.answers = {Waehle(1, false)};
    EXPECT_EQ(0, Kdo(0, u"READ"));
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::WeitereFiles, dialoge.shown[0].kind);
    EXPECT_EQ(b, doktab[0]->m_dateiname);
    EXPECT_EQ("zwei\ndrei", Bild(0));

    // Cancelled, nothing opens; a procedure never shows it.
    dialoge.answers = {{kalw::ID_CANCEL, {}}};
    EXPECT_EQ(0, Kdo(1, u"READ ?"));
    EXPECT_EQ(2u, dialoge.shown.size());
    EXPECT_EQ(0, doktab[1]->m_liste.satzanz);
    prozstufe = 1;
    EXPECT_EQ(0, Kdo(1, u"READ ?"));
    prozstufe = 0;
    EXPECT_EQ(2u, dialoge.shown.size());
}

TEST_F(DateiDialoge, TheTreeFilterRefusesAMalformedExpressionAndCompilesAGoodOne) {
    const struct {
        const char16_t* ausdruck;
        bool gut;
        const char16_t* text; // a name the compiled filter 3 then lets pass
    } faelle[] = {
        {u"'odd", false, nullptr},       {u":0:'a'", false, nullptr},    {u"(", false, nullptr},
        {u"'.txt'", true, u"liste.txt"}, {u":1:'A','b'", true, u"bild"}, {u"", true, nullptr},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(U8(f.ausdruck));
        host.boxesShown.clear();
        CTreeFilter t;
        t.m_ausdruck = f.ausdruck;
        EXPECT_EQ(f.gut, t.Pruefen());
        EXPECT_EQ(f.ausdruck, t.m_ausdruck);
        if (f.gut) {
            EXPECT_TRUE(host.boxesShown.empty()) << Boxen();
        } else {
            ASSERT_EQ(1u, host.boxesShown.size());
            EXPECT_EQ(u"Filter-Ausdruck ist fehlerhaft", host.boxesShown[0].text);
        }
        if (f.text) {
            const std::u16string s = f.text;
            EXPECT_GT(Check_Sele(s.c_str(), static_cast<int>(s.size()), TREEFILTER_SELE, 0, codeunicode), 0);
            EXPECT_EQ(-1, Check_Sele(u"nein", 4, TREEFILTER_SELE, 0, codeunicode));
        }
    }
    // Nobody to ask: cancelled, the expression as the caller preset it.
    CTreeFilter t;
    t.m_ausdruck = u"'x'";
    EXPECT_EQ(kalw::ID_CANCEL, t.DoModal());
    EXPECT_EQ(u"'x'", t.m_ausdruck);
}

TEST_F(DateiDialoge, CharReadsAUtf16FileWithItsMarkFromTheStart) {
    const std::u16string pfad = Datei("ucl.txt", "\xFF\xFE"
                                                 "a\0b\0"s);
    std::u16string knopf_user, knopf_header;
    dialoge.answers = {{UNIFRAGE_CHAR, [&](kalw::DialogModel& m) {
                            const auto& f = static_cast<CUnicodeFrage&>(m);
                            knopf_user = f.m_userlabel;
                            knopf_header = f.m_headerlabel;
                        }}};
    unicodeantwort = 0;
    ASSERT_EQ(0, Kdo(0, u"READ '" + pfad + u"',UTF")) << Boxen();
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::UnicodeFrage, dialoge.shown[0].kind);
    EXPECT_EQ(u"UTF", knopf_user);
    EXPECT_EQ(u"UCL", knopf_header);
    EXPECT_EQ(ENCODING_CHAR, doktab[0]->m_datei.m_att.m_encoding);
    // Every byte is a character, the mark's two first.
    EXPECT_EQ("\xC3\xBF\xC3\xBE"
              "a\0b\0"s,
              Bild(0));
}

TEST_F(DateiDialoge, TheVersionLineTakesTheDistributionFromOsRelease) {
    const struct {
        const char* bild;
        std::string inhalt;
        std::u16string ende;
        char16_t art;
    } faelle[] = {
        {"desktop",
         "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\n",
         u", Debian GNU/Linux 12 (bookworm) (12), Typ W (Workstation)", u'W'},
        {"server variant",
         "# comment\nPRETTY_NAME='Fedora Linux 39 (Server Edition)'\r\nVARIANT_ID=server\nVERSION_ID=39",
         u", Fedora Linux 39 (Server Edition) (39), Typ S (Server)", u'S'},
        {"escapes, no version, variant by name",
         "PRETTY_NAME=\"A \\\"B\\\" \\$C\"\nVARIANT=\"Enterprise Server\"\n", u", A \"B\" $C, Typ S (Server)",
         u'S'},
        {"only NAME", "NAME=Arch\n", u", Arch, Typ W (Workstation)", u'W'},
    };
    const std::u16string basis = Get_SystemVersion(0, tmp / "fehlt");
    EXPECT_EQ(u'W', systemart);
    EXPECT_TRUE(basis.starts_with(u"Linux ")) << U8(basis);
    EXPECT_NE(std::u16string::npos, basis.find(u", Build #")) << U8(basis);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bild);
        SchreibDatei(tmp / "os-release", f.inhalt);
        EXPECT_EQ(basis + f.ende, Get_SystemVersion(0, tmp / "os-release"));
        EXPECT_EQ(f.art, systemart);
    }
    // A missing file after a server's: the uname part alone, a workstation.
    EXPECT_EQ(basis, Get_SystemVersion(0, tmp / "fehlt"));
    EXPECT_EQ(u'W', systemart);
}

} // namespace
