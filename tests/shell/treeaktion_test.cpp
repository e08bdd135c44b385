// The labels the tab strip of open windows gets when a frame's title changes:
// local files, remote files and library elements, one or several views.
#include <gtest/gtest.h>

#include "platform/ustring.h"
#include "shell/treeaktion.h"
#include "tree/drivedata.h"

namespace {

struct Fall {
    const char16_t* fenstertext;
    const char16_t* fernobjekt;
    bool geaendert;
    const char16_t* reiter;
    const char16_t* view;
};

TEST(ReiterTexte, LokaleUndFerneNamen) {
    const Fall faelle[] = {
        // A local file: the name behind the last '/', after the area number.
        {u"<1> /daten/eins.txt", u"", false, u"<1> eins.txt", u"<1> /daten/eins.txt"},
        // Two views: the first tab names the file, the second only its view number.
        {u"<1> /daten/eins.txt:1", u"", false, u"<1:1> eins.txt", u"<1:1> "},
        {u"<1> /daten/eins.txt:2", u"", false, u"<1:2> ", u"<1:2> "},
        // A local name that the title shows with "R=" is cut before it.
        {u"<5> /tmp/a R=prof", u"", false, u"<5> a ", u"<5> /tmp/a R=prof"},
        // No area number: the window text as it is.
        {u"Ausgabe", u"", false, u"Ausgabe", u"Ausgabe"},
        {u"", u"", false, u"", u""},
        // A remote library element: the element's name.
        {u"<3> LIB(ELEMENT) R=p  L=/tmp/k", u"LIB(ELEMENT)", false, u"<3> ELEMENT",
         u"<3> LIB(ELEMENT) R=p  L=/tmp/k"},
        {u"<3> LIB(ELEMENT) R=p:1", u"LIB(ELEMENT)", false, u"<3:1> ELEMENT", u"<3:1> "},
        {u"<3> LIB(ELEMENT) R=p:2", u"LIB(ELEMENT)", false, u"<3:2> ", u"<3:2> "},
        // Five characters in parentheses, or a leading '*', are no element name.
        {u"<3> LIB(ABCDE) R=p", u"LIB(ABCDE)", false, u"<3> LIB(ABCDE)", u"<3> LIB(ABCDE) R=p"},
        {u"<3> LIB(*POS) R=p", u"LIB(*POS)", false, u"<3> LIB(*POS)", u"<3> LIB(*POS) R=p"},
        // A remote path: its last part, and the modified mark.
        {u"<4> /home/u/datei.txt R=p", u"/home/u/datei.txt", true, u"<4> datei.txt *",
         u"<4> /home/u/datei.txt R=p"},
        {u"<4> C:\\work\\d.txt R=p", u"C:\\work\\d.txt", false, u"<4> d.txt", u"<4> C:\\work\\d.txt R=p"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(kalw::U16ToUtf8(f.fenstertext));
        ReiterQuelle q;
        q.fenstertext = f.fenstertext;
        q.titel = u"Titel";
        q.fernobjekt = f.fernobjekt;
        q.fernprofil = q.fernobjekt.empty() ? u"" : u"p";
        q.geaendert = f.geaendert;
        const ReiterTexte t = Reiter_Texte(q);
        EXPECT_EQ(kalw::U16ToUtf8(f.reiter), kalw::U16ToUtf8(t.reiter));
        EXPECT_EQ(kalw::U16ToUtf8(f.view), kalw::U16ToUtf8(t.view));
        EXPECT_EQ("Titel", kalw::U16ToUtf8(t.arb));
    }
}

TEST(ReiterTexte, MyProfilLokalNimmtDieLokaleRegel) {
    ReiterQuelle q;
    q.fenstertext = u"<2> /lokal/kopie.txt";
    q.fernobjekt = u"LIB(ELEMENT)";
    q.fernprofil = u"p";
    q.mylokal = true;
    EXPECT_EQ("<2> kopie.txt", kalw::U16ToUtf8(Reiter_Texte(q).reiter));
}

} // namespace

namespace {

TEST(BaumBild, BlockUndZustaende) {
    // Kind 1 (block 2): collapsed without marks and without the match filter is b + 1.
    EXPECT_EQ(3, Baum_BildNummer(1, false, false, false));
    EXPECT_EQ(2, Baum_BildNummer(1, false, false, true));
    EXPECT_EQ(2 + 4 + 2 + 1, Baum_BildNummer(1, true, true, false));
    EXPECT_EQ(218 + 4, Baum_BildNummer(37, true, false, true));
    EXPECT_EQ(66 + 2 + 1, Baum_BildNummer(26, false, true, false));
    // Kinds without a block keep their image.
    for (int art : {0, 7, 15, 39, 41})
        EXPECT_EQ(-1, Baum_BildNummer(art, true, true, true)) << art;
}

} // namespace

// ---- The work-area tree and the tree actions ----

#include "core/fensterlage.h"
#include "core/inispeicher.h"
#include "core/optionen.h"
#include "core/store_fixture.h"
#include "startup_fixture.h"
#include "interp/kdomem.h"
#include "interp/kdotext.h"
#include "transfer/ftprofil.h"
#include "tree/myprofil_fixture.h"
#include "tree/operand.h"
#include "tree/profilbaum.h"
#include "view/kalview.h"

#include <fstream>

namespace {

// What the bars are told, for the actions that go to them.
class ReiterEmpfaenger : public TreeEmpfaenger {
  public:
    std::vector<std::u16string> reiter;
    int aktiv = -1;
    std::vector<CKalView*> hoch;
    CKalView* rahmenview = nullptr;
    void Reiter_Einfuegen(CKalView*, int pos) override {
        reiter.insert(reiter.begin() + pos, u"View");
        if (aktiv < 0) aktiv = pos;
    }
    void Reiter_Entfernen(int pos) override {
        reiter.erase(reiter.begin() + pos);
        if (aktiv >= static_cast<int>(reiter.size())) aktiv = static_cast<int>(reiter.size()) - 1;
    }
    void Reiter_Beschriften(int pos, std::u16string_view text) override {
        reiter[static_cast<size_t>(pos)] = text;
    }
    void Reiter_Aktivieren(int pos) override { aktiv = pos; }
    int Reiter_Aktiv() override { return aktiv; }
    void Reiter_Faerben() override {}
    CKalView* Rahmen_View(void*, std::u16string&) override { return rahmenview; }
    void Rahmen_Hoch(CKalView* view) override { hoch.push_back(view); }
    int Links_Tab() override { return 0; }
    void Links_TabWaehlen(int) override {}
    void Links_BaumZeigen(int) override {}
    void Links_Neuzeichnen() override {}
    void Baum_BildSetzen(int, void*) override {}
    int Unten_Tab() override { return 0; }
    void Unten_PaneZeigen(int) override {}
};

class ArbBaum : public storetest::StoreTest {
  protected:
    ReiterEmpfaenger e;
    void SetUp() override {
        StoreTest::SetUp();
        Set_TreeEmpfaenger(&e);
    }
    void TearDown() override {
        Set_TreeEmpfaenger(nullptr);
        StoreTest::TearDown();
        for (int m = BAUM_LAUFWERKE; m <= BAUM_MY; ++m)
            Tree_Baum(m).Alles_Loeschen();
    }
    static CDriveData* Knoten(const CKalDoc* doc) { return Tree_Baum(BAUM_ARB).Knoten(doc->m_treeknoten); }
    static std::unique_ptr<CKalView> Neue_View(CKalDoc* doc) {
        auto v = std::make_unique<CKalView>();
        v->AttachDocument(doc);
        EXPECT_EQ(0, v->OnCreate());
        return v;
    }
};

TEST_F(ArbBaum, AreaItemAndViewItemsFollowTheViews) {
    CKalDoc* doc = Neue_Arb(DATENORT_M, 1);
    CDriveData* arb = Knoten(doc);
    ASSERT_NE(nullptr, arb);
    EXPECT_EQ(u"Doc", arb->m_text);
    EXPECT_EQ(KN_ARB, arb->m_art);
    EXPECT_EQ(doc, arb->m_objekt);

    auto v1 = Neue_View(doc);
    EXPECT_EQ(v1.get(), arb->m_objekt);
    EXPECT_TRUE(arb->m_items.empty());
    // A second view: the area item becomes the parent of two "View" items.
    auto v2 = Neue_View(doc);
    ASSERT_EQ(2u, arb->m_items.size());
    EXPECT_EQ(u"View", arb->m_items[0]->m_text);
    EXPECT_EQ(v1.get(), arb->m_items[0]->m_objekt);
    EXPECT_EQ(v2.get(), arb->m_items[1]->m_objekt);
    EXPECT_EQ(2u, e.reiter.size());

    // Going to the second view's item activates its tab and brings its frame up.
    Tree_Baum(BAUM_ARB).Waehlen(arb->m_items[1]);
    e.aktiv = 0;
    MainFrame_TreeAktion(TREE_GEHEZU, nullptr);
    EXPECT_EQ(1, e.aktiv);
    ASSERT_FALSE(e.hoch.empty());
    EXPECT_EQ(v2.get(), e.hoch.back());

    // Closing one of two: both children go, the area item stands for the other view.
    v2.reset();
    EXPECT_TRUE(arb->m_items.empty());
    EXPECT_EQ(v1.get(), arb->m_objekt);
    // The last view goes: the item keeps no pointer to it.
    v1.reset();
    EXPECT_EQ(doc, arb->m_objekt);
}

TEST_F(ArbBaum, TitleTextsAndFocusSelectTheViewsItem) {
    CKalDoc* doc = Neue_Arb(DATENORT_M, 1);
    auto v1 = Neue_View(doc);
    auto v2 = Neue_View(doc);
    e.rahmenview = v2.get();
    MainFrame_TreeAktion(TREE_TITEL, &e);
    CDriveData* arb = Knoten(doc);
    EXPECT_EQ(doc->GetTitle(), arb->m_text);
    ReiterQuelle q;
    q.fenstertext = Reiter_Fenstertext(v2.get());
    q.titel = doc->GetTitle();
    EXPECT_EQ(kalw::U16ToUtf8(Reiter_Texte(q).view), kalw::U16ToUtf8(arb->m_items[1]->m_text));
    MainFrame_TreeAktion(TREE_FOKUS, v1.get());
    EXPECT_EQ(arb->m_items[0], Tree_Baum(BAUM_ARB).m_gewaehlt);
}

TEST_F(ArbBaum, AnAreaWhoseItemWentFirstLeavesNoDanglingPointer) {
    CKalDoc* doc = Neue_Arb(DATENORT_M, 1);
    auto v1 = Neue_View(doc);
    Tree_Baum(BAUM_ARB).Alles_Loeschen();
    EXPECT_EQ(nullptr, Knoten(doc));
    auto v2 = Neue_View(doc);
    e.rahmenview = v2.get();
    MainFrame_TreeAktion(TREE_TITEL, &e);
    MainFrame_TreeAktion(TREE_FOKUS, v2.get());
    v2.reset();
    v1.reset();
    EXPECT_TRUE(Tree_Baum(BAUM_ARB).Wurzel().m_items.empty());
}

// An expansion reported with an object that is no node of the action's tree
// (a widget's own item, a node of another tree) opens nothing.
TEST_F(ArbBaum, OnlyNodesOfTheActionsTreeAreOpened) {
    CEigTree& my = Tree_Baum(BAUM_MY);
    CDriveData* fremd = my.Neu_Item(nullptr, 0, u"kein Typ");
    int widgetitem[16] = {};
    EXPECT_EQ(0, MainFrame_TreeAktion(TREE_AUFKLAPP_LW, widgetitem));
    EXPECT_EQ(0, MainFrame_TreeAktion(TREE_AUFKLAPP_FT, fremd));
    EXPECT_TRUE(host.boxesShown.empty());
    // In its own tree the node is taken: its kind is unknown.
    EXPECT_NE(0, MainFrame_TreeAktion(TREE_AUFKLAPP_MY, fremd));
    EXPECT_EQ(1u, host.boxesShown.size());
}

TEST_F(ArbBaum, BuildingTheTreesPerSelectedTab) {
    TempVerz tmp;
    Ini_SetzePfade(u"", kalw::NameFromNative(tmp / "KALW.INI"), kalw::NameFromNative(tmp / "sys.ini"), u"");
    const LaufwerkeDienst alt = Set_LaufwerkeDienst([] {
        return std::vector<Laufwerk>{{u"/", "/"}, {u"/mnt", "/mnt"}};
    });
    const unsigned char tab = tleftbar;
    tleftbar = LEFTBAR_ALLE;
    MainFrame_TreeAktion(TREE_BAUEN, nullptr);
    EXPECT_EQ(2u, Tree_Baum(BAUM_LAUFWERKE).Wurzel().m_items.size());
    EXPECT_EQ(Tree_Baum(BAUM_LAUFWERKE).Wurzel().m_items[0], Tree_Baum(BAUM_LAUFWERKE).m_gewaehlt);
    EXPECT_EQ(2u, Tree_Baum(BAUM_PROFILE).Wurzel().m_items.size()); // levels 2 and 3
    EXPECT_EQ(2u, Tree_Baum(BAUM_MY).Wurzel().m_items.size());

    // No drive: an empty drive tree, nothing selected.
    Set_LaufwerkeDienst([] { return std::vector<Laufwerk>{}; });
    tleftbar = LINKS_LAUFWERKE;
    MainFrame_TreeAktion(TREE_BAUEN, nullptr);
    EXPECT_TRUE(Tree_Baum(BAUM_LAUFWERKE).Wurzel().m_items.empty());
    EXPECT_EQ(nullptr, Tree_Baum(BAUM_LAUFWERKE).m_gewaehlt);

    tleftbar = tab;
    Set_LaufwerkeDienst(alt);
    Ini_SetzePfade(u"", u"", u"", u"");
}

// A file of the drive tree opens into a work area, as the user's double click would.
class TreeDatei : public starttest::StartMitFenster {
  protected:
    void TearDown() override {
        for (int m = BAUM_LAUFWERKE; m <= BAUM_MY; ++m)
            Tree_Baum(m).Alles_Loeschen();
        StartMitFenster::TearDown();
    }
};

TEST_F(TreeDatei, ADoubleClickedFileOpensInAnArea) {
    SchreibDatei(tmp / "eins.txt", "erste Zeile\nzweite\n");
    CEigTree& baum = Tree_Baum(BAUM_LAUFWERKE);
    CDriveData* lw = baum.Neu_Item(nullptr, KN_LAUFWERK, kalw::NameFromNative(tmp.pfad), 3);
    lw->m_name = lw->m_such.name = lw->m_text;
    CDriveData* datei = baum.Neu_Item(lw, KN_DATEI, u"eins.txt");
    datei->m_such.name = u"eins.txt";
    std::u16string p, d, o;
    if (Tree_Operand(baum, datei, p, d, o) < 0)
        GTEST_SKIP() << "the item operands are not built on this branch";
    baum.Waehlen(datei);
    EXPECT_EQ(0, MainFrame_TreeAktion(TREE_OEFFNEN_LW, nullptr));
    EXPECT_EQ(0, treeoeffnen);
    CKalDoc* doc = nullptr;
    for (int n = 0; n < ARB_USERANZ && !doc; ++n)
        if (doktab[n] && doktab[n]->m_dateiname == kalw::NameFromNative(tmp / "eins.txt")) doc = doktab[n];
    ASSERT_NE(nullptr, doc);
    const std::vector<std::u16string> texte = starttest::Texte(doc);
    ASSERT_EQ(2u, texte.size());
    EXPECT_EQ(u"erste Zeile", texte[0]);
    EXPECT_EQ(1, doc->m_herkunft);
}

} // namespace

namespace {

// A link whose listing as a directory yields nothing is read as a file: the READ
// of its name goes to the command memory. The profile's host refuses at once.
TEST_F(TreeDatei, ALinkThatCannotBeListedIsReadAsAFile) {
    CFtProf prof;
    prof.m_profilname = u"P";
    prof.m_host = u"127.0.0.1";
    prof.m_port = 1;
    prof.m_userid = u"u";
    prof.m_logonpass = u"x";
    prof.m_proftyp = FTTYP_FTP_UNIX;
    ASSERT_EQ(1, prof.SchreibProfil(2));
    CEigTree& baum = Tree_Baum(BAUM_PROFILE);
    CDriveData* kopf = baum.Neu_Item(nullptr, KN_EBENE, u"2", 27);
    kopf->m_ebene = u'2';
    CDriveData* p = baum.Neu_Item(kopf, KN_PROFIL, u"P", 35);
    p->m_name = u"P";
    p->m_ebene = u'2';
    p->m_unterart = 2;
    p->m_proftyp = FTTYP_FTP_UNIX;
    CDriveData* link = baum.Neu_Item(p, KN_FERNVERZ, u"lnk", 51);
    link->m_name = u"lnk";
    link->m_ebene = u'2';
    link->m_unterart = 9;
    link->m_proftyp = FTTYP_FTP_UNIX;
    std::u16string pr, d, o;
    if (Tree_Operand(baum, link, pr, d, o) < 0)
        GTEST_SKIP() << "the item operands are not built on this branch";
    std::u16string q;
    String_Quote(q, o);
    baum.Waehlen(link);
    MainFrame_TreeAktion(TREE_OEFFNEN_FT, nullptr);
    EXPECT_TRUE(CmdMem_Gleich(CmdMem_EintragBei(CmdMem_Neuester()), u"READ " + q)) << kalw::U16ToUtf8(q);
    EXPECT_EQ(0, treeoeffnen);
}

} // namespace

namespace {

// A file of a local MY file profile: the area remembers the profile (copies, the
// tree may go) and the command after reading runs in it.
TEST_F(TreeDatei, AMyProfileFileKeepsItsProfileAndRunsTheCommandAfterReading) {
    SchreibDatei(tmp / "eins.txt", "erste Zeile\nzweite\n");
    CEigTree& baum = Tree_Baum(BAUM_MY);
    CDriveData* fp = Test_FileProfil(kalw::NameFromNative(tmp.pfad));
    fp->m_zusatz->m_remsucc = u"echo geschrieben";
    fp->m_zusatz->m_postr = u"DELETE &:1-6:";
    CDriveData* datei = baum.Neu_Item(fp, KN_MY_DATEI, u"eins.txt");
    datei->m_such.name = u"eins.txt";
    datei->m_fpknoten = fp;
    datei->m_ebene = u'2';
    std::u16string p, d, o;
    if (Tree_Operand(baum, datei, p, d, o) < 0)
        GTEST_SKIP() << "the item operands are not built on this branch";
    baum.Waehlen(datei);
    EXPECT_EQ(0, MainFrame_TreeAktion(TREE_OEFFNEN_MY, nullptr));
    baum.Alles_Loeschen();
    CKalDoc* doc = nullptr;
    for (int n = 0; n < ARB_USERANZ && !doc; ++n)
        if (doktab[n] && doktab[n]->m_dateiname == kalw::NameFromNative(tmp / "eins.txt")) doc = doktab[n];
    ASSERT_NE(nullptr, doc);
    EXPECT_EQ(2, doc->m_herkunft);
    EXPECT_TRUE(doc->m_myprofil.lokalzuerst);
    EXPECT_EQ(u"echo geschrieben", doc->m_myprofil.folgekdo);
    // The command after reading cut the first six columns.
    const std::vector<std::u16string> texte = starttest::Texte(doc);
    ASSERT_FALSE(texte.empty());
    EXPECT_EQ(u"Zeile", texte[0]);
}

} // namespace
