// Remote listings below a profile-tree node, fed through the remote service: a
// batch file of a profile-less transfer copies canned listing lines (written by
// the FTP client's own line writer, or by the data model's columns) into the
// listing file, and FernCall reads them into work area 33.
// - path listings of UNIX-like profiles: a three-part path makes two folders and
//   a file, or a link ('l'); names ending "/." or "/.." are not shown (only
//   them: -2); a path climbing above its root makes nothing;
// - catalogue listings: PLAM libraries with their elements and old versions,
//   migrated files ('#'), partitioned libraries ("PO"), "Fehler 1";
// - what the listing leaves: area 33 emptied and to be closed (kept with trace
//   category 7), an empty type-1 listing handed to the idle work, kept records
//   shown again without m_neulesen, an empty or failed listing keeps the children;
// - while it runs: the tree is busy (a second listing is refused), deleting the
//   node is safe, the cancel entry ends it.
#include "listen_fixture.h"

#include "core/satzliste.h"
#include "interp/msgpump.h"
#include "transfer/fernzugriff.h"
#include "transfer/ftpliste.h"
#include "tree/baumsort.h"

namespace {

using baumtest::U8;
using listentest::ListenTest;

// A listing line of a UNIX-like host as the FTP client writes it (long form, full names).
std::string UnixZeile(const std::string& pfad, char art, int64_t groesse = 42) {
    FtpListEintrag e;
    e.vollname = kalw::Utf8ToU16(pfad);
    e.verzeichnis = art == 'd';
    e.link = art == 'l';
    e.groesse = groesse;
    e.tag = 5, e.monat = 1, e.jahr = 2024, e.stunde = 12, e.minute = 30, e.sekunde = 7;
    e.rechte = std::u16string(1, static_cast<char16_t>(art)) + u"rwxr-xr-x";
    e.links = u"1", e.eigner = u"u", e.gruppe = u"g";
    std::string z = kalw::U16ToUtf8(Ftp_UnixZeileText(e, u'F'));
    while (!z.empty() && (z.back() == '\n' || z.back() == '\r'))
        z.pop_back();
    return z;
}

// A catalogue line by the data model's columns: the name, then attribute columns
// with the date, the library kind at 47, '#' at 78 and "PO" at 88; a container
// ends with the directory mark.
std::string KatalogZeile(const std::string& name, bool container, const std::string& bibart = "",
                         bool migriert = false, bool po = false) {
    std::string attr(100, ' ');
    attr.replace(1, 10, "      2048");
    attr.replace(13, 5, "-----");
    attr.replace(20, 10, "24.12.2023");
    attr.replace(32, 8, "23:59:58");
    if (!bibart.empty()) attr.replace(47, bibart.size(), bibart);
    if (migriert) attr[78] = '#';
    if (po) attr.replace(88, 2, "PO");
    std::string z = name + std::string(name.size() < 256 ? 256 - name.size() : 0, ' ') + attr;
    if (container)
        z += "\x02"
             "D";
    return z;
}

class ListeFern : public ListenTest {
  protected:
    CEigTree& pbaum = Tree_Baum(BAUM_PROFILE);
    std::string profil, listing;
    CDriveData* prof = nullptr;

    void SetUp() override {
        ListenTest::SetUp();
        // A profile-less transfer runs the batch file named like the profile.
        profil = verz + "/LISTE";
        listing = verz + "/listing.txt";
        Schreib(profil + ".BAT", "cat \"" + listing + "\" > \"$LocFile\"\n");
        Schreib(listing);
        debugart[7] = u'0';
        CDriveData* ebene = pbaum.Neu_Item(nullptr, KN_EBENE, u"Ebene 1");
        prof = pbaum.Neu_Kind(ebene, KN_PROFIL);
        prof->m_unterart = 2;
        prof->m_name = u"LISTE";
        prof->m_ebene = u'1';
        pbaum.Zeige_Items(ebene, {prof});
    }
    void TearDown() override {
        debugart[7] = u'0';
        treenachlist = {};
        ListenTest::TearDown();
    }
    void Zeilen(const std::vector<std::string>& zeilen) {
        std::string t;
        for (const std::string& z : zeilen)
            t += z + "\r\n";
        Schreib(listing, t);
    }
    int Liste(CDriveData* item, int listtyp, int proftyp, const std::vector<std::string>& zeilen) {
        Zeilen(zeilen);
        item->m_proftyp = proftyp;
        item->m_neulesen = 1;
        return Tree_ListeRemote(pbaum, listtyp, kalw::Utf8ToU16("'" + profil + " R=*'T1F"), item);
    }
    // The subtree below knoten as "name:kind/sub" lines, indented by depth.
    static std::string Baum(const CDriveData* knoten, int tiefe = 0) {
        std::string s;
        for (const auto& k : knoten->m_kinder) {
            s += std::string(static_cast<size_t>(tiefe) * 2, ' ') + U8(k->m_name) + ":" +
                 std::to_string(k->m_art) + "/" + std::to_string(k->m_unterart) + "\n";
            s += Baum(k.get(), tiefe + 1);
        }
        return s;
    }
};

TEST_F(ListeFern, PathListingsMakeFoldersFilesAndLinks) {
    const int rc = Liste(prof, 1, 3,
                         {UnixZeile("/home/u/src", 'd'), UnixZeile("/home/u/a.txt", '-', 1234),
                          UnixZeile("/home/u/ln", 'l'), UnixZeile("/home/u/.", 'd'),
                          UnixZeile("/home/u/..", 'd'), UnixZeile("/../../etc/passwd", '-')});
    ASSERT_EQ(0, rc) << Protokoll();
    // Area 33 holds the lines sorted, as every remote listing.
    EXPECT_EQ("home:14/5\n"
              "  u:14/5\n"
              "    a.txt:13/26\n"
              "    ln:14/9\n"
              "    src:14/5\n",
              Baum(prof));
    EXPECT_EQ(0, prof->m_listart); // a batch transfer's lines are not known to be paths
    const CDriveData* u = prof->m_kinder[0]->m_kinder[0].get();
    const CDriveData* a = u->m_kinder[0].get();
    EXPECT_EQ(u"20240105123007", a->m_datumkey);
    EXPECT_EQ(u"      1234", a->m_attr.substr(1, 10));
    EXPECT_EQ(u'1', a->m_ebene);
    EXPECT_EQ(3, a->m_proftyp);
    // The first two levels are shown expanded.
    EXPECT_TRUE(prof->m_kinder[0]->m_auf);
    EXPECT_TRUE(u->m_auf);
    EXPECT_EQ(3u, u->m_items.size());
    // Area 33 is emptied and closed at idle time.
    ASSERT_NE(nullptr, doktab[33]);
    EXPECT_EQ(0, doktab[33]->m_liste.satzanz);
    EXPECT_EQ(1, doktab[33]->m_schliessen);
}

TEST_F(ListeFern, WhatAListingGives) {
    const struct {
        const char* fall;
        std::vector<std::string> zeilen;
        int ergebnis;
        size_t kinder;
    } faelle[] = {
        {"only dot names", {UnixZeile("/home/u/.", 'd'), UnixZeile("/home/u/..", 'd')}, -2, 0},
        {"a dot name and a file", {UnixZeile("/home/u/..", 'd'), UnixZeile("/x", '-')}, 0, 1},
        {"blank names only", {std::string(300, ' ')}, -1, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        EXPECT_EQ(f.ergebnis, Liste(prof, 1, 3, f.zeilen));
        EXPECT_EQ(f.kinder, prof->m_kinder.size());
    }
}

TEST_F(ListeFern, AnEmptyOrFailedListingKeepsTheChildren) {
    ASSERT_EQ(0, Liste(prof, 1, 3, {UnixZeile("/a", '-'), UnixZeile("/b", '-')}));
    const CDriveData* a = prof->m_kinder[0].get();
    EXPECT_EQ(-1, Liste(prof, 1, 3, {}));
    ASSERT_EQ(2u, prof->m_kinder.size());
    EXPECT_EQ(a, prof->m_kinder[0].get());
    EXPECT_EQ(1, prof->m_neulesen); // listed again next time
    // A transfer that fails.
    std::filesystem::remove(profil + ".BAT");
    EXPECT_EQ(-1, Liste(prof, 1, 3, {UnixZeile("/c", '-')}));
    EXPECT_EQ(2u, prof->m_kinder.size());
}

TEST_F(ListeFern, KeptRecordsAreShownAgainWithoutNeulesen) {
    ASSERT_EQ(0, Liste(prof, 1, 3, {UnixZeile("/a", '-'), UnixZeile("/b", '-')}));
    const CDriveData* a = prof->m_kinder[0].get();
    Zeilen({UnixZeile("/c", '-')});
    EXPECT_EQ(0, Tree_ListeRemote(pbaum, 1, kalw::Utf8ToU16("'" + profil + " R=*'T1F"), prof));
    ASSERT_EQ(2u, prof->m_kinder.size());
    EXPECT_EQ(a, prof->m_kinder[0].get());
    EXPECT_EQ(2u, prof->m_items.size());
}

TEST_F(ListeFern, CatalogueListings) {
    const struct {
        const char* fall;
        int listtyp, proftyp;
        std::vector<std::string> zeilen;
        const char* baum;
    } faelle[] = {
        {"PLAM library of a catalogue",
         1,
         0,
         {KatalogZeile("LIB.A(ELEM1)", true, "PLAM"), KatalogZeile("LIB.A(ELEM2)", true, "PLAM"),
          KatalogZeile("LIB.A(ELEM1/*OLD)", true, "PLAM"), KatalogZeile("DATEI.X", false),
          KatalogZeile("ALT.Y", false, "", true), KatalogZeile("KAT.Z", true)},
         "ALT.Y:36/25\nDATEI.X:13/25\nKAT.Z:14/3\nLIB.A:14/3\n  ELEM1:13/22\n  ELEM1/*OLD:14/4\n  "
         "ELEM2:13/22\n"},
        {"elements of a library",
         3,
         0,
         {KatalogZeile("LIB.A(E1)", false), KatalogZeile("LIB.A(V1)", true, "PLAM")},
         "E1:13/22\nV1:14/4\n"},
        {"partitioned library and migrated folder of an MVS host",
         1,
         5,
         {KatalogZeile("'U.PDS'", true, "", false, true), KatalogZeile("'U.MIG'", true, "", true)},
         "'U.MIG':38/3\n'U.PDS':14/6\n"},
        {"partitioned library members", 6, 5, {KatalogZeile("'U.PDS(MEM)'", false)}, "MEM:13/24\n"},
        {"old-form library elements", 4, 0, {KatalogZeile("LIB(S/ELEM)", false)}, "ELEM:13/23\n"},
        {"directory of an openFT UNIX profile", 1, 1, {KatalogZeile("dir", true)}, "dir:14/10\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        ASSERT_EQ(0, Liste(prof, f.listtyp, f.proftyp, f.zeilen)) << Protokoll();
        EXPECT_EQ(f.baum, Baum(prof));
    }
    const CDriveData* lib = nullptr;
    ASSERT_EQ(0, Liste(prof, 1, 0, {KatalogZeile("LIB.A(ELEM1)", true, "PLAM")}));
    lib = prof->m_kinder[0].get();
    EXPECT_EQ(1, lib->m_pfadliste);
    EXPECT_TRUE(host.boxesShown.empty());
    // A PLAM container in a directory listing is an error, but still a node.
    ASSERT_EQ(0, Liste(prof, 5, 0, {KatalogZeile("LIB.B", true, "PLAM")}));
    ASSERT_FALSE(host.boxesShown.empty());
    EXPECT_EQ(u"Fehler 1", host.boxesShown.back().text);
    EXPECT_EQ("LIB.B:14/3\n", Baum(prof));
}

TEST_F(ListeFern, TheMyTreeGetsItsKinds) {
    treemodus = 2;
    ASSERT_EQ(0, Liste(prof, 1, 3, {UnixZeile("/d/f", '-'), UnixZeile("/d/l", 'l')}));
    EXPECT_EQ("d:28/5\n  f:27/26\n  l:28/9\n", Baum(prof));
    ASSERT_EQ(0, Liste(prof, 1, 0, {KatalogZeile("M", false, "", true), KatalogZeile("K", true, "", true)}));
    EXPECT_EQ("K:37/3\nM:35/25\n", Baum(prof));
}

TEST_F(ListeFern, AnEmptyProfileListingGoesToTheIdleWork) {
    ASSERT_EQ(0, Save_Sele(u"'nirgends'", 4, codeunicode, nullptr));
    EXPECT_EQ(0, Liste(prof, 1, 3, {UnixZeile("/a", '-')}));
    EXPECT_TRUE(prof->m_kinder.empty());
    EXPECT_EQ(BAUM_PROFILE, treenachlist.modus);
    EXPECT_EQ(prof->m_nummer, treenachlist.nummer);
}

TEST_F(ListeFern, TraceCategorySevenKeepsTheListingArea) {
    debugart[7] = u'1';
    ASSERT_EQ(0, Liste(prof, 1, 3, {UnixZeile("/a", '-')}));
    ASSERT_NE(nullptr, doktab[33]);
    EXPECT_EQ(1, doktab[33]->m_liste.satzanz);
    EXPECT_EQ(0, doktab[33]->m_schliessen);
}

TEST_F(ListeFern, WhileItRunsTheTreeIsBusy) {
    int rc2 = 99, rc3 = 99;
    bool lief = false, beschaeftigt = false;
    CDriveData* my = Tree_Baum(BAUM_MY).Neu_Item(nullptr, KN_MYPROFIL, u"MY");
    my->m_unterart = 2;
    host.onPump = [&] {
        if (rc2 != 99) return;
        beschaeftigt = pbaum.m_beschaeftigt;
        lief = Tree_ListeLaeuft(prof) && Tree_ListeLaeuft(prof->m_vater) && !Tree_ListeLaeuft(nullptr);
        rc2 = Tree_ListeRemote(pbaum, 1, u"'X R=*'T1F", prof);
        // Nor in another tree: both would list through area 33.
        rc3 = Tree_ListeRemote(Tree_Baum(BAUM_MY), 1, u"'X R=*'T1F", my);
    };
    ASSERT_EQ(0, Liste(prof, 1, 3, {UnixZeile("/a", '-')}));
    EXPECT_EQ(1, rc2);
    EXPECT_EQ(1, rc3);
    EXPECT_TRUE(my->m_kinder.empty());
    EXPECT_TRUE(lief);
    EXPECT_TRUE(beschaeftigt);
    EXPECT_FALSE(pbaum.m_beschaeftigt);
    EXPECT_FALSE(Tree_ListeLaeuft(prof));
    EXPECT_EQ(1u, prof->m_kinder.size());
}

TEST_F(ListeFern, TheNodeDeletedWhileItIsListedIsLeftAlone) {
    CDriveData* unter = pbaum.Neu_Kind(prof, KN_FERNVERZ);
    unter->m_unterart = 5;
    unter->m_name = u"d";
    pbaum.Zeige_Items(prof, {unter});
    const uint64_t nummer = unter->m_nummer;
    host.onPump = [&] {
        if (CDriveData* k = pbaum.Knoten(nummer)) pbaum.Loesche_Knoten(k);
    };
    EXPECT_EQ(1, Liste(unter, 5, 3, {UnixZeile("/d/x", '-')}));
    EXPECT_TRUE(prof->m_kinder.empty());
    EXPECT_FALSE(pbaum.m_beschaeftigt);
}

TEST_F(ListeFern, TheCancelEntryEndsIt) {
    ASSERT_EQ(0, Liste(prof, 1, 3, {UnixZeile("/a", '-')}));
    const CDriveData* a = prof->m_kinder[0].get();
    // A host that does not answer: the transfer waits until it is cancelled.
    Schreib(profil + ".BAT", "exec sleep 60\n");
    int pumpen = 0;
    host.onPump = [&] {
        if (++pumpen == 3) Abbruch_OhneDialog();
    };
    EXPECT_EQ(-1, Liste(prof, 1, 3, {UnixZeile("/b", '-')}));
    EXPECT_GE(pumpen, 3);
    ASSERT_EQ(1u, prof->m_kinder.size());
    EXPECT_EQ(a, prof->m_kinder[0].get());
    EXPECT_EQ(0, fernlesen);
}

} // namespace
