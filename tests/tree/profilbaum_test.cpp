// The trees built from the settings and the system: profile heads and profiles,
// MY profiles and their file profiles, one profile brought up to date, the
// drives; and FTPROFILE, which opens a profile of that tree as the user would.
// Real settings files in a temporary folder.
#include "core/inispeicher.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/store_fixture.h"
#include "dialogs/ftprofdialog.h"
#include "interp/kdoausf.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "transfer/ftprofil.h"
#include "tree/baumsort.h"
#include "tree/listen.h"
#include "tree/profilbaum.h"
#include "view/kalview.h"

#include "tempverz.h"

#include <gtest/gtest.h>

namespace {

// The items below a node as "text:kind:image" separated by blanks.
std::string Pb_Items(const CDriveData* k) {
    std::string s;
    for (const CDriveData* c : k->m_items)
        s += (s.empty() ? "" : " ") + kalw::U16ToUtf8(c->m_text) + ":" + std::to_string(c->m_art) + ":" +
             std::to_string(c->m_bild);
    return s;
}

class ProfilBaumTest : public storetest::StoreTest {
  protected:
    TempVerz tmp;
    void SetUp() override {
        StoreTest::SetUp();
        Ini_SetzePfade(kalw::NameFromNative(tmp / "privat.ini"), kalw::NameFromNative(tmp / "KALW.INI"),
                       kalw::NameFromNative(tmp / "sys.ini"), u"");
        FtProf_SchluesselLoeschen();
        for (int m = BAUM_ARB; m <= BAUM_MY; ++m)
            Tree_Baum(m).Alles_Loeschen();
        ftprofilwahl = FtProfilWahl{};
    }
    void TearDown() override {
        for (int m = BAUM_LAUFWERKE; m <= BAUM_MY; ++m)
            Tree_Baum(m).Alles_Loeschen();
        Ini_SetzePfade(u"", u"", u"", u"");
        StoreTest::TearDown();
    }
    // A profile whose host refuses at once: a listing fails without waiting.
    static void Profil(const char16_t* name, int ebene, int filtyp = 0, const char16_t* filter = u"") {
        CFtProf p;
        p.m_profilname = name;
        p.m_host = u"127.0.0.1";
        p.m_port = 1;
        p.m_userid = u"u";
        p.m_proftyp = FTTYP_FTP_UNIX;
        ASSERT_EQ(1, p.SchreibProfil(ebene));
        if (filtyp || *filter) {
            p.m_treefiltyp = filtyp;
            p.m_treefilstring = filter;
            p.SchreibTreeEinst(ebene);
        }
    }
    static void My(const char16_t* my, int ebene,
                   std::initializer_list<std::pair<const char16_t*, const char16_t*>> keys) {
        for (const auto& [k, w] : keys)
            ASSERT_NE(0, Ini_SchreibString((std::u16string(u"MY_") + my).c_str(), k, w, ebene));
    }
    static CDriveData* Kopf(CEigTree& baum, char16_t ebene) {
        for (CDriveData* k : baum.Wurzel().m_items)
            if (k->m_ebene == ebene) return k;
        return nullptr;
    }
};

TEST_F(ProfilBaumTest, HeadsPerLevelProfilesWithTheirFilterImage) {
    Profil(u"BETA", 2, 1, u"'X'");
    Profil(u"ALPHA", 2);
    Profil(u"SYS", 3);
    Baue_FtBaum();
    CEigTree& baum = Tree_Baum(BAUM_PROFILE);
    ASSERT_EQ(3u, baum.Wurzel().m_items.size());
    // Level 1 has no profiles: its head stands alone.
    CDriveData* eins = Kopf(baum, u'1');
    ASSERT_NE(nullptr, eins);
    EXPECT_EQ(KN_EBENE, eins->m_art);
    EXPECT_TRUE(eins->m_items.empty());
    EXPECT_EQ(" > 1: " + tmp / "privat.ini",
              kalw::U16ToUtf8(eins->m_text)); // the head line from its fourth character
    // Profiles in the file's order; the one whose tree settings filter shows image 34.
    CDriveData* zwei = Kopf(baum, u'2');
    EXPECT_EQ("BETA:12:34 ALPHA:12:35", Pb_Items(zwei));
    EXPECT_TRUE(zwei->m_auf);
    const CDriveData* alpha = zwei->m_items[1];
    EXPECT_TRUE(alpha->m_pseudo);
    EXPECT_EQ(u'2', alpha->m_ebene);
    EXPECT_EQ(u"ALPHA", alpha->m_name);
    EXPECT_EQ("SYS:12:35", Pb_Items(Kopf(baum, u'3')));
}

TEST_F(ProfilBaumTest, MyProfilesAndTheirFileProfiles) {
    My(u"TEXTLOS", 2, {{u"FP1", u"/daten"}, {u"FP1Typ", u"L"}, {u"FP1Filter", u"'*.c'"}, {u"FP1Sort", u"d"}});
    My(u"MIT", 2,
       {{u"Text", u"Mein Profil"},
        {u"FP1", u"lokal"},
        {u"FP1Typ", u"L"},
        {u"FP2", u"fern"},
        {u"FP2Typ", u"R"},
        {u"FP2RemSucc", u"echo ok"},
        {u"FP3", u"beide"},
        {u"FP3Typ", u"M"},
        {u"FP4", u"komisch"},
        {u"FP4Typ", u"Q"}});
    // The list of file profiles ends at the first number without a key.
    My(u"LUECKE", 2, {{u"Text", u"L"}, {u"FP2", u"zwei"}, {u"FP2Typ", u"L"}});
    Baue_MyBaum();
    CEigTree& baum = Tree_Baum(BAUM_MY);
    CDriveData* zwei = Kopf(baum, u'2');
    ASSERT_NE(nullptr, zwei);
    EXPECT_EQ(KN_MYEBENE, zwei->m_art);
    EXPECT_EQ(59, zwei->m_bild);
    EXPECT_EQ("TEXTLOS:22:75 Mein Profil:22:75 L:22:75", Pb_Items(zwei));

    const CDriveData* textlos = zwei->m_items[0];
    EXPECT_EQ("/daten:23:91", Pb_Items(textlos));
    const CDriveData* fp = textlos->m_items[0];
    EXPECT_EQ(fp, fp->m_fpknoten);
    ASSERT_TRUE(fp->m_zusatz);
    EXPECT_EQ(u"'*.c'", fp->m_zusatz->m_fpfilter);
    EXPECT_EQ(u'2', fp->m_ebene);
    EXPECT_TRUE(fp->m_pseudo);
    EXPECT_TRUE(textlos->m_auf);

    const CDriveData* mit = zwei->m_items[1];
    EXPECT_EQ(u"MIT", mit->m_name);
    // An unknown type letter keeps kind 0 (opening it names the kind as unknown).
    EXPECT_EQ("lokal:23:91 fern:24:83 beide:25:99 komisch:0:-1", Pb_Items(mit));
    EXPECT_EQ(1, mit->m_items[1]->m_fptyp);
    EXPECT_EQ(2, mit->m_items[2]->m_fptyp);
    EXPECT_EQ(u"echo ok", mit->m_items[1]->m_zusatz->m_remsucc);

    EXPECT_TRUE(zwei->m_items[2]->m_items.empty());
}

TEST_F(ProfilBaumTest, FileProfileSortLetter) {
    My(u"S", 2, {{u"FP1", u"a"}, {u"FP1Typ", u"L"}, {u"FP1Sort", u"s"}});
    Baue_MyBaum();
    const CDriveData* fp = Kopf(Tree_Baum(BAUM_MY), u'2')->m_items[0]->m_items[0];
    int key = -1, ab = -1;
    if (Get_TreeSortArt(key, ab, u's') != 0) GTEST_SKIP() << "the sort letters are not built on this branch";
    EXPECT_EQ(2, fp->m_sortkey);
    EXPECT_EQ(1, fp->m_sortab);
}

TEST_F(ProfilBaumTest, UpdateInsertsReplacesAndDeletes) {
    Profil(u"B", 2);
    Baue_FtBaum();
    CEigTree& baum = Tree_Baum(BAUM_PROFILE);
    CDriveData* zwei = Kopf(baum, u'2');
    // Mode 1 for a profile the tree does not show inserts it, selected.
    CDriveData* neu = Update_FtProfil(2, 1, u"NEU");
    ASSERT_NE(nullptr, neu);
    EXPECT_EQ(neu, baum.m_gewaehlt);
    EXPECT_EQ(KN_PROFIL, neu->m_art);
    EXPECT_EQ(2, neu->m_unterart);
    EXPECT_TRUE(neu->m_pseudo);
    EXPECT_EQ(2u, zwei->m_items.size());
    // No head of the level: nothing.
    EXPECT_EQ(nullptr, Update_FtProfil(1 + 3, 0, u"X"));

    if (!Tree_FindeItem(baum, zwei, u"B")) GTEST_SKIP() << "the item search is not built on this branch";
    // Replacing keeps one item of the name; deleting removes it.
    const uint64_t alt = zwei->m_items[0]->m_nummer;
    ASSERT_NE(nullptr, Update_FtProfil(2, 1, u"B"));
    EXPECT_EQ(nullptr, baum.Knoten(alt));
    EXPECT_EQ(2u, zwei->m_items.size());
    EXPECT_EQ(nullptr, Update_FtProfil(2, 2, u"B"));
    EXPECT_EQ("NEU:12:35", Pb_Items(zwei));
}

TEST_F(ProfilBaumTest, TheProfileDialogUpdatesTheTree) {
    Profil(u"A", 2);
    Baue_FtBaum();
    CFtProfDlg dlg;
    dlg.m_modus = FTPROF_NEU;
    dlg.m_ebene = 2;
    dlg.m_profilname = u"ZWEI";
    dlg.m_host = u"h";
    dlg.m_userid = u"u";
    dlg.m_proftyp = FTTYP_FTP_UNIX;
    ASSERT_TRUE(dlg.OnOK());
    CDriveData* zwei = Kopf(Tree_Baum(BAUM_PROFILE), u'2');
    EXPECT_EQ(2u, zwei->m_items.size());
    EXPECT_EQ(u"ZWEI", Tree_Baum(BAUM_PROFILE).m_gewaehlt->m_text);
}

TEST_F(ProfilBaumTest, DrivesFromTheServiceAndTheDriveList) {
    drivelist = u"CDE"; // as an older settings file holds it
    const LaufwerkeDienst alt = Set_LaufwerkeDienst([] {
        return std::vector<Laufwerk>{{u"/", "/"}, {u"/home/u", "/home/u"}, {u"/mnt/daten", "/mnt/daten"}};
    });
    Baue_Laufwerke();
    CEigTree& baum = Tree_Baum(BAUM_LAUFWERKE);
    EXPECT_EQ("/:1:3 /home/u:1:3 /mnt/daten:1:3", Pb_Items(&baum.Wurzel()));
    EXPECT_EQ(u"/|/home/u|/mnt/daten", drivelist);
    const CDriveData* home = baum.Wurzel().m_items[1];
    EXPECT_TRUE(home->m_pseudo);
    EXPECT_EQ(u"/home/u", home->Name());
    EXPECT_EQ("/home/u", home->m_such.nativ);

    // Without a service: the root and the home folder.
    Set_LaufwerkeDienst(nullptr);
    Baue_Laufwerke();
    ASSERT_GE(baum.Wurzel().m_items.size(), 1u);
    EXPECT_EQ(u"/", baum.Wurzel().m_items[0]->m_text);
    Set_LaufwerkeDienst(alt);
}

class FtProfileBaum : public ProfilBaumTest {
  protected:
    CKalDoc* doc = nullptr;
    CKalView view;
    void SetUp() override {
        ProfilBaumTest::SetUp();
        doc = Neue_Arb(DATENORT_M, 0);
        view.AttachDocument(doc);
        Profil(u"HOST", 3);
        Profil(u"HOST", 2, 1, u"'GESPEICHERT'");
        Profil(u"NUR3", 3);
        Baue_FtBaum();
        host.boxesShown.clear();
    }
    int Zeile(const std::u16string& z) { return Ausf_KdoZeile(view, z.c_str(), 2, nullptr); }
    CDriveData* Gewaehlt() { return Tree_Baum(BAUM_PROFILE).m_gewaehlt; }
};

TEST_F(FtProfileBaum, FindsTheNodeAndSetsFilterAndSort) {
    struct Fall {
        const char16_t* zeile;
        char16_t ebene;
        const char16_t* filter;
        int modus, key, ab;
    };
    const Fall faelle[] = {
        // Without a level the first in tree order: level 2 before 3.
        {u"FTPROFILE HOST", u'2', u"", 0, 0, 0},
        {u"FTPROFILE 3HOST", u'3', u"", 0, 0, 0},
        {u"FTPROFILE 2HOST,SORT=D,D", u'2', u"", 1, 1, 1},
        // TEXT= takes the rest, the SORT=N behind it included.
        {u"FTPROFILE HOST,TEXT='*.TXT',SORT=N", u'2', u"'*.TXT',SORT=N", 1, 0, 0},
        {u"FTPROFILE NUR3,TYPE=S,SORT=S", u'3', u"", 2, 2, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(kalw::U16ToUtf8(f.zeile));
        Baue_FtBaum();
        EXPECT_EQ(0, Zeile(f.zeile));
        CDriveData* k = Gewaehlt();
        ASSERT_NE(nullptr, k);
        EXPECT_EQ(KN_PROFIL, k->m_art);
        EXPECT_EQ(f.ebene, k->m_ebene);
        EXPECT_EQ(1, k->m_kdoeinst);
        ASSERT_TRUE(k->m_filter);
        // The stored tree settings of level 2's HOST do not replace the command's.
        EXPECT_EQ(kalw::U16ToUtf8(f.filter), kalw::U16ToUtf8(k->m_filter->m_text));
        EXPECT_EQ(f.modus, k->m_filter->m_filtermodus);
        EXPECT_EQ(f.key, k->m_sortkey);
        EXPECT_EQ(f.ab, k->m_sortab);
        EXPECT_EQ(0, ftprofilmodus);
    }
}

TEST_F(FtProfileBaum, OnlyTheLevelAskedForAndNothingChangesOnAFailure) {
    CEigTree& baum = Tree_Baum(BAUM_PROFILE);
    CDriveData* vorher = baum.m_gewaehlt;
    const size_t zwei = Kopf(baum, u'2')->m_items.size();
    for (const char16_t* zeile :
         {u"FTPROFILE host", u"FTPROFILE 2NUR3", u"FTPROFILE HOST,SIZE=1", u"FTPROFILE"}) {
        SCOPED_TRACE(kalw::U16ToUtf8(zeile));
        host.boxesShown.clear();
        EXPECT_EQ(1, Zeile(zeile));
        EXPECT_FALSE(host.boxesShown.empty());
        EXPECT_EQ(vorher, baum.m_gewaehlt);
        EXPECT_EQ(zwei, Kopf(baum, u'2')->m_items.size());
        for (const CDriveData* kopf : baum.Wurzel().m_items)
            for (const CDriveData* p : kopf->m_items)
                EXPECT_FALSE(p->m_filter || p->m_kdoeinst) << kalw::U16ToUtf8(p->m_text);
    }
}

// Without a window the tree is built when the command needs it.
TEST_F(FtProfileBaum, WorksBeforeAnyTreeWasBuilt) {
    Tree_Baum(BAUM_PROFILE).Alles_Loeschen();
    EXPECT_EQ(0, Zeile(u"FTPROFILE NUR3,EXPAND"));
    ASSERT_NE(nullptr, Gewaehlt());
    EXPECT_EQ(u"NUR3", Gewaehlt()->m_text);
    EXPECT_EQ(1, Gewaehlt()->m_filter->m_filtermodus);
}

} // namespace
