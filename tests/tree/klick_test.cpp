// The trees' mouse, keys and context menu without a widget: which node gets
// which menu, what a click leaves for command texts, what opening, refreshing
// and the double click hand to the dispatcher.
#include <gtest/gtest.h>

#include "baumtest.h"

#include "core/dokdatei.h"
#include "core/fensterlage.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/shelldienste.h"
#include "dialogs/ftwartpan.h"
#include "platform/uihost.h"
#include "transfer/ftebenen.h"
#include "transfer/ftprofil.h"
#include "tree/klick.h"
#include "tree/oeffnen.h"

#include <string>
#include <vector>

namespace {

struct Aktion {
    int code;
    CDriveData* knoten;
    unsigned char oeffnart; // treeoeffnart while the action ran
    bool operator==(const Aktion&) const = default;
};
std::vector<Aktion> aktionen;

int Aufzeichnen(int code, void* objekt) {
    aktionen.push_back({code, static_cast<CDriveData*>(objekt), treeoeffnart});
    return 0;
}

struct PiepHost : kalw::HeadlessUiHost {
    int piepser = 0;
    void Beep(kalw::BeepKind) override { ++piepser; }
};

struct Klick : FtEbenenTest {
    PiepHost host;
    TreeAktionDienst alt = nullptr;
    unsigned char altbeep = 0, altleftbar = 0;

    void SetUp() override {
        FtEbenenTest::SetUp();
        host.echoToStderr = false;
        kalw::SetUi(&host);
        alt = Set_TreeAktionDienst(Aufzeichnen);
        aktionen.clear();
        altbeep = std::exchange(beep, 1);
        altleftbar = tleftbar;
    }
    void TearDown() override {
        for (int m = BAUM_ARB; m <= BAUM_MY; ++m)
            Tree_Baum(m).Alles_Loeschen();
        Set_TreeAktionDienst(alt);
        beep = altbeep;
        tleftbar = altleftbar;
        treeftprofile.clear(), treeftname.clear(), treeftininum.clear(), treeftinifile.clear();
        ccsname.clear();
        kalw::SetUi(nullptr);
        FtEbenenTest::TearDown();
    }
    static CDriveData* Neu(CEigTree& b, CDriveData* vater, int art, const char16_t* name, int unterart = 0) {
        CDriveData* k = b.Neu_Item(vater, art, name);
        k->m_name = name;
        k->m_such.name = name;
        k->m_unterart = unterart;
        return k;
    }
};

// The popup of each tree and node kind; a combination without one beeps.
TEST_F(Klick, TheContextMenuOfEachNode) {
    const struct {
        int modus, art, unterart;
        const char16_t* popup; // empty: a beep and no menu
    } faelle[] = {
        {BAUM_ARB, KN_ARB, 0, u"TreeArb"},
        {BAUM_ARB, KN_OUTLINEEIN, 0, u"TreeArb"},
        {BAUM_LAUFWERKE, KN_LAUFWERK, 0, u"TreeDrive"},
        {BAUM_LAUFWERKE, KN_VERZ, 0, u"TreeDriveDir"},
        {BAUM_LAUFWERKE, KN_ZIP, 0, u"TreeDriveDir"},
        {BAUM_LAUFWERKE, KN_DATEI, 0, u"TreeDriveFile"},
        {BAUM_LAUFWERKE, KN_ZIPELEM, 0, u"TreeDriveFile"},
        {BAUM_LAUFWERKE, KN_ZIPVERZ, 0, u"TreeZipDir"},
        {BAUM_PROFILE, KN_EBENE, 0, u""},
        {BAUM_PROFILE, KN_PROFIL, 0, u"TreeProfil"},
        {BAUM_PROFILE, KN_FERNDATEI, 22, u"TreePlamElem"},
        {BAUM_PROFILE, KN_FERNDATEI_NEU, 23, u"TreePlamElemOld"},
        {BAUM_PROFILE, KN_FERNDATEI, 24, u"TreePOElem"},
        {BAUM_PROFILE, KN_FERNDATEI, 25, u"TreeBS2File"},
        {BAUM_PROFILE, KN_FERNDATEI, 28, u"TreeFtpFile"},
        {BAUM_PROFILE, KN_FERNDATEI, 27, u""},
        {BAUM_PROFILE, KN_FERNVERZ, 3, u"TreePlam"},
        {BAUM_PROFILE, KN_FERNVERZ_NEU, 4, u"TreePlamOld"},
        {BAUM_PROFILE, KN_FERNVERZ, 10, u"TreeFtpDir"},
        {BAUM_PROFILE, KN_FERNVERZ, 6, u"TreePOLib"},
        {BAUM_PROFILE, KN_FERNVERZ, 9, u"TreeFtpLink"},
        {BAUM_MY, KN_MYPROFIL, 0, u"TreeDP"},
        {BAUM_MY, KN_FP_BEIDE, 0, u"TreeFP"},
        {BAUM_MY, KN_MY_FERNDATEI_NEU, 26, u"TreeFtpFile"},
        {BAUM_MY, KN_MY_FERNVERZ, 5, u"TreeFtpDir"},
        {BAUM_MY, KN_MY_FERNVERZ, 10, u""},
        {BAUM_MY, KN_MY_VERZ, 0, u"TreeDriveDir"},
        {BAUM_MY, KN_MY_ZIPELEM, 0, u"TreeDriveFile"},
        {BAUM_MY, KN_MY_ZIPVERZ, 0, u"TreeZipDir"},
        {BAUM_MY, KN_MYEBENE, 0, u""},
        {BAUM_LAUFWERKE, KN_PROFIL, 0, u""},
    };
    for (const auto& f : faelle) {
        CEigTree& b = Tree_Baum(f.modus);
        CDriveData* k = Neu(b, nullptr, f.art, u"X", f.unterart);
        host.piepser = 0;
        const TreeMenue m = Tree_KontextMenue(b, k, TREEHIT_ITEM);
        EXPECT_EQ(std::u16string(f.popup), m.popup) << f.modus << " " << f.art << " " << f.unterart;
        EXPECT_EQ(m.popup.empty() ? 1 : 0, host.piepser) << f.art;
        EXPECT_EQ(k, b.m_rechtsitem);
        EXPECT_EQ(k, b.m_knoten);
        EXPECT_EQ(k, b.m_gewaehlt);
        EXPECT_EQ(0, m.einfuegen) << "only a file below a profile has the inserted entry";
        b.Alles_Loeschen();
    }
    EXPECT_TRUE(host.boxesShown.empty());
    // No node: a beep and no menu.
    host.piepser = 0;
    EXPECT_TRUE(Tree_KontextMenue(Tree_Baum(BAUM_LAUFWERKE), nullptr, 0).popup.empty());
    EXPECT_EQ(1, host.piepser);
}

// The entries a node does not offer are disabled.
TEST_F(Klick, DisabledEntriesFollowTheNode) {
    CEigTree& p = Tree_Baum(BAUM_PROFILE);
    CDriveData* profil = Neu(p, nullptr, KN_PROFIL, u"P");
    profil->m_proftyp = FTTYP_FTP_BS2;
    EXPECT_EQ((std::vector<int>{32927, 32928}), Tree_KontextMenue(p, profil, 0).gesperrt);
    profil->m_proftyp = FTTYP_FTP_UNIX;
    EXPECT_TRUE(Tree_KontextMenue(p, profil, 0).gesperrt.empty());
    CDriveData* verz = Neu(p, profil, KN_FERNVERZ, u"d/", 10);
    verz->m_pfadliste = 1;
    EXPECT_EQ((std::vector<int>{ID_TREE_EIGENSCHAFTEN}), Tree_KontextMenue(p, verz, 0).gesperrt);

    CEigTree& a = Tree_Baum(BAUM_ARB);
    CDriveData* arb = Neu(a, nullptr, KN_ARB, u"<1> a");
    EXPECT_EQ((std::vector<int>{ID_TREE_MARKIEREN, ID_TREE_REFERENZEN}),
              Tree_KontextMenue(a, arb, 0).gesperrt);
    CDriveData* ein = Neu(a, arb, KN_OUTLINEEIN, u"S");
    ein->m_outlinetyp = 7;
    EXPECT_EQ((std::vector<int>{ID_TREE_EIGENSCHAFTEN, ID_TREE_REFERENZEN}),
              Tree_KontextMenue(a, ein, 0).gesperrt);
}

// A file below a profile gets "Öffnen Text" when the profile transfers in
// binary mode, else "Öffnen Binär"; the entry opens in the other mode for this
// one read and sets the CCS name of that read from the listing.
TEST_F(Klick, OpenInTheOtherModeBelowAProfile) {
    for (const int uebmode : {1, 0}) {
        CFtProf prof;
        prof.m_profilname = u"BIN";
        prof.m_host = u"h";
        prof.m_uebmode = uebmode;
        ASSERT_NE(0, prof.SchreibProfil(2));
        CEigTree& p = Tree_Baum(BAUM_PROFILE);
        CDriveData* profil = Neu(p, nullptr, KN_PROFIL, u"BIN");
        profil->m_ebene = u'2';
        CDriveData* datei = Neu(p, profil, KN_FERNDATEI, u"a.txt", 26);
        datei->m_attr = std::u16string(60, u' ') + u"UTF8     ";
        const TreeMenue m = Tree_KontextMenue(p, datei, TREEHIT_ITEM);
        EXPECT_EQ(u"TreeFtpFile", m.popup);
        EXPECT_EQ(ID_TREE_OEFFNENANDERS, m.einfuegen);
        EXPECT_EQ(uebmode ? u"Öffnen Text" : u"Öffnen Binär", m.einfuegtext);

        aktionen.clear();
        EXPECT_EQ(0, Tree_Befehl(p, ID_TREE_OEFFNENANDERS));
        EXPECT_EQ((std::vector<Aktion>{{TREE_OEFFNEN_FT, datei, 3}}), aktionen);
        EXPECT_EQ(0, treeoeffnart);
        EXPECT_EQ(0, p.m_oeffnart);
        p.Alles_Loeschen();
    }
}

// Open and refresh hand each node kind to its action; what has none says "Error occured".
TEST_F(Klick, OpenAndRefreshByNodeKind) {
    const struct {
        int modus, art, befehl;
        std::vector<int> codes; // actions run
        bool auf;               // expanded afterwards
        bool fehler;
    } faelle[] = {
        // Opening a drive only expands it (its first expansion lists it).
        {BAUM_LAUFWERKE, KN_LAUFWERK, ID_TREE_OEFFNEN, {TREE_AUFKLAPP_LW}, true, false},
        // A local directory is listed and expanded (its expansion lists it).
        {BAUM_LAUFWERKE, KN_VERZ, ID_TREE_OEFFNEN, {TREE_OEFFNEN_LW, TREE_AUFKLAPP_LW}, true, false},
        {BAUM_LAUFWERKE, KN_DATEI, ID_TREE_STANDARDPROG, {TREE_OEFFNEN_LW}, false, false},
        {BAUM_PROFILE, KN_PROFIL, ID_TREE_OEFFNEN, {TREE_AUFKLAPP_FT}, true, false},
        {BAUM_PROFILE, KN_FERNVERZ, ID_TREE_OEFFNEN, {TREE_OEFFNEN_FT}, true, false},
        {BAUM_PROFILE, KN_EBENE, ID_TREE_OEFFNEN, {}, false, true},
        {BAUM_MY, KN_FP_FERN, ID_TREE_OEFFNEN, {TREE_AUFKLAPP_MY}, true, false},
        {BAUM_MY, KN_MY_DATEI, ID_TREE_OEFFNEN, {TREE_OEFFNEN_MY}, false, false},
        {BAUM_MY, KN_MYPROFIL, ID_TREE_OEFFNEN, {}, false, true},
        {BAUM_LAUFWERKE, KN_LAUFWERK, ID_TREE_AKTUALISIEREN, {TREE_AUFKLAPP_LW}, true, false},
        {BAUM_LAUFWERKE, KN_ZIP, ID_TREE_AKTUALISIEREN, {TREE_OEFFNEN_LW}, true, false},
        {BAUM_PROFILE, KN_PROFIL, ID_TREE_AKTUALISIEREN, {TREE_AUFKLAPP_FT}, true, false},
        {BAUM_MY, KN_MY_VERZ, ID_TREE_AKTUALISIEREN, {TREE_AUFKLAPP_MY}, true, false},
        // Refresh on a remote file: a beep and "Error occured".
        {BAUM_PROFILE, KN_FERNDATEI, ID_TREE_AKTUALISIEREN, {}, false, true},
        {BAUM_LAUFWERKE, KN_DATEI, ID_TREE_AKTUALISIEREN, {}, false, true},
        {BAUM_ARB, KN_ARB, ID_TREE_AKTUALISIEREN, {}, false, true},
    };
    for (const auto& f : faelle) {
        CEigTree& b = Tree_Baum(f.modus);
        CDriveData* k = Neu(b, nullptr, f.art, u"X");
        k->m_pseudo = true;
        k->m_neulesen = 0;
        b.m_rechtsitem = k;
        aktionen.clear();
        host.boxesShown.clear();
        host.piepser = 0;
        EXPECT_EQ(0, Tree_Befehl(b, f.befehl));
        std::vector<int> codes;
        for (const Aktion& a : aktionen) {
            codes.push_back(a.code);
            EXPECT_EQ(k, a.knoten);
        }
        EXPECT_EQ(f.codes, codes) << f.art << " " << f.befehl;
        EXPECT_EQ(f.auf, k->m_auf) << f.art << " " << f.befehl;
        EXPECT_EQ(k, b.m_gewaehlt);
        EXPECT_EQ(f.befehl == ID_TREE_AKTUALISIEREN ? 1 : 0, k->m_neulesen);
        ASSERT_EQ(f.fehler ? 1u : 0u, host.boxesShown.size()) << f.art;
        EXPECT_EQ(f.fehler ? 1 : 0, host.piepser);
        if (f.fehler) {
            EXPECT_EQ(u"Error occured", host.boxesShown[0].text);
        }
        b.Alles_Loeschen();
    }
    // A refresh while a remote listing of the tree runs is refused.
    CEigTree& p = Tree_Baum(BAUM_PROFILE);
    p.m_rechtsitem = Neu(p, nullptr, KN_PROFIL, u"P");
    p.m_beschaeftigt = true;
    aktionen.clear();
    host.piepser = 0;
    Refresh_TreeItem(p, true);
    p.m_beschaeftigt = false;
    EXPECT_TRUE(aktionen.empty());
    EXPECT_EQ(1, host.piepser);
    // An id of another menu is not the tree's.
    EXPECT_EQ(1, Tree_Befehl(p, 57600));
}

// A click on a remote library element names it as LIB(ELEM) with its profile;
// a click on the profile leaves its level and settings file and empties the name.
TEST_F(Klick, AClickFillsTheVariablesOfCommandTexts) {
    CEigTree& p = Tree_Baum(BAUM_PROFILE);
    CDriveData* ebene = Neu(p, nullptr, KN_EBENE, u"2: Standard");
    ebene->m_ebene = u'2';
    CDriveData* profil = Neu(p, ebene, KN_PROFIL, u"PROF");
    profil->m_ebene = u'2';
    CDriveData* lib = Neu(p, profil, KN_FERNVERZ, u"LIB", 3);
    CDriveData* elem = Neu(p, lib, KN_FERNDATEI, u"ELEM", 22);
    CDriveData* datei = Neu(p, profil, KN_FERNDATEI, u"DATEI.A", 25);

    Tree_Klick(p, elem, TREEHIT_ITEM);
    EXPECT_EQ(u"LIB(ELEM)", treeftname);
    EXPECT_EQ(u"PROF", treeftprofile);
    EXPECT_EQ(elem, p.m_suchknoten);
    EXPECT_EQ(elem, p.m_klickitem);
    Tree_Klick(p, lib, TREEHIT_ITEM);
    EXPECT_EQ(u"LIB()", treeftname);
    Tree_Klick(p, datei, TREEHIT_ITEM);
    EXPECT_EQ(u"DATEI.A", treeftname);

    Tree_Klick(p, profil, TREEHIT_ITEM);
    EXPECT_EQ(u"", treeftname);
    EXPECT_EQ(u"PROF", treeftprofile);
    EXPECT_EQ(u"2", treeftininum);
    EXPECT_EQ(FtWart_Pfad(2), treeftinifile);
    EXPECT_FALSE(treeftinifile.empty());
    EXPECT_EQ(profil, p.m_gewaehlt);
    Tree_Klick(p, ebene, TREEHIT_ITEM);
    EXPECT_EQ(u"", treeftprofile);
    EXPECT_EQ(u"2", treeftininum);

    // No node: a beep, nothing else.
    host.piepser = 0;
    Tree_Klick(p, nullptr, 0);
    EXPECT_EQ(1, host.piepser);
    EXPECT_EQ(nullptr, p.m_knoten);
    EXPECT_TRUE(aktionen.empty());
}

// The double click: an expanded item collapses, one expanded once expands
// again, one never expanded opens through the tab's action and a container
// among them expands; in the work-area tab an area goes to its frame.
TEST_F(Klick, DoubleClick) {
    tleftbar = 1;
    CEigTree& l = Tree_Baum(BAUM_LAUFWERKE);
    CDriveData* verz = Neu(l, nullptr, KN_VERZ, u"/d");
    CDriveData* datei = Neu(l, nullptr, KN_DATEI, u"/f");
    Tree_Doppelklick(l, verz, TREEHIT_ITEM);
    EXPECT_EQ((std::vector<Aktion>{{TREE_OEFFNEN_LW, verz, 0}, {TREE_AUFKLAPP_LW, verz, 0}}), aktionen);
    EXPECT_TRUE(verz->m_auf);
    EXPECT_EQ(verz, l.m_gewaehlt);
    aktionen.clear();
    Tree_Doppelklick(l, verz, TREEHIT_ITEM);
    EXPECT_FALSE(verz->m_auf);
    Tree_Doppelklick(l, verz, TREEHIT_ITEM);
    EXPECT_TRUE(verz->m_auf);
    EXPECT_TRUE(aktionen.empty());
    Tree_Doppelklick(l, datei, TREEHIT_ITEM);
    EXPECT_EQ((std::vector<Aktion>{{TREE_OEFFNEN_LW, datei, 0}}), aktionen);
    EXPECT_FALSE(datei->m_auf);

    // A remote file's CCS name goes to the next remote read.
    tleftbar = 2;
    CEigTree& p = Tree_Baum(BAUM_PROFILE);
    CDriveData* fern = Neu(p, nullptr, KN_FERNDATEI, u"X", 25);
    fern->m_attr = std::u16string(60, u' ') + u"EDF041   ";
    aktionen.clear();
    Tree_Doppelklick(p, fern, TREEHIT_ITEM);
    EXPECT_EQ((std::vector<Aktion>{{TREE_OEFFNEN_FT, fern, 0}}), aktionen);

    tleftbar = 0;
    CEigTree& a = Tree_Baum(BAUM_ARB);
    CDriveData* arb = Neu(a, nullptr, KN_ARB, u"<1> a");
    aktionen.clear();
    Tree_Doppelklick(a, arb, TREEHIT_ITEM);
    EXPECT_EQ((std::vector<Aktion>{{TREE_GEHEZU, arb, 0}}), aktionen);
    EXPECT_EQ(arb, a.m_gewaehlt);
}

// Tells the keys' scrolling apart.
struct Oben : baumtest::LeereSicht {
    std::vector<CDriveData*> oben;
    void NachOben(CDriveData* k) override { oben.push_back(k); }
};

// F3 and F4 walk to the next and previous marked sibling; without one the tree stays as it is.
TEST_F(Klick, F3AndF4WalkTheMarkedSiblings) {
    CEigTree& l = Tree_Baum(BAUM_LAUFWERKE);
    Oben sicht;
    l.Set_Sicht(&sicht);
    CDriveData* v = Neu(l, nullptr, KN_VERZ, u"/v");
    std::vector<CDriveData*> k;
    for (const char16_t* n : {u"a", u"b", u"c", u"d"})
        k.push_back(Neu(l, v, KN_DATEI, n));
    l.m_suchknoten = k[1];
    Tree_F3F4(l, true);
    EXPECT_TRUE(sicht.oben.empty());
    EXPECT_EQ(k[1], l.m_suchknoten);
    k[0]->m_treffer = 1;
    k[3]->m_treffer = 1;
    Tree_F3F4(l, true);
    EXPECT_EQ(k[3], l.m_suchknoten);
    Tree_F3F4(l, true);
    EXPECT_EQ(k[3], l.m_suchknoten);
    Tree_F3F4(l, false);
    EXPECT_EQ(k[0], l.m_suchknoten);
    EXPECT_EQ((std::vector<CDriveData*>{k[3], k[0]}), sicht.oben);
    l.Set_Sicht(nullptr);
}

// The outline items answer with the information beep until an outline is installed.
TEST_F(Klick, OutlineCommandsBeepWithoutAnOutline) {
    CEigTree& a = Tree_Baum(BAUM_ARB);
    CDriveData* arb = Neu(a, nullptr, KN_ARB, u"<1> a");
    CDriveData* ein = Neu(a, arb, KN_OUTLINEEIN, u"S");
    ein->m_outlinetyp = 7;
    ein->m_refname = u"S";
    a.m_rechtsitem = ein;
    for (const int id : {ID_TREE_MARKIEREN, ID_TREE_REFERENZEN}) {
        host.piepser = 0;
        EXPECT_EQ(0, Tree_Befehl(a, id));
        EXPECT_EQ(1, host.piepser) << id;
    }
    EXPECT_TRUE(Tree_TipText(a, ein).empty());
    EXPECT_TRUE(host.boxesShown.empty());
}

} // namespace
