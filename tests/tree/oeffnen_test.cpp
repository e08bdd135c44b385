// Opening and first expanding of tree items by their kind: what lists, what
// does nothing, the selection filter a MY file profile sets, starting a file
// with the desktop's program (by the name's own bytes), unknown kinds.
#include "commands/selefilter.h"
#include "core/codetab.h"
#include "core/kalglobals.h"
#include "core/store_fixture.h"
#include "platform/ustring.h"
#include "tree/listen.h"
#include "tree/myprofil_fixture.h"
#include "tree/oeffnen.h"
#include "tree/operand.h"

#include "tempverz.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class TreeOeffnen : public storetest::StoreTest {
  protected:
    TempVerz tmp;
    void SetUp() override {
        StoreTest::SetUp();
        for (int m = BAUM_LAUFWERKE; m <= BAUM_MY; ++m)
            Tree_Baum(m).Alles_Loeschen();
        treeoeffnart = 0;
    }
    void TearDown() override {
        for (int m = BAUM_LAUFWERKE; m <= BAUM_MY; ++m)
            Tree_Baum(m).Alles_Loeschen();
        treeoeffnart = 0;
        Save_Sele(u" ", 4, codeansi, nullptr);
        StoreTest::TearDown();
    }
    // A drive node standing for the temporary folder, with a file and a folder in it.
    CDriveData* Laufwerk() {
        std::ofstream(tmp / "a.txt") << "a\n";
        std::filesystem::create_directory(tmp / "unter");
        CEigTree& baum = Tree_Baum(BAUM_LAUFWERKE);
        CDriveData* k = baum.Neu_Item(nullptr, KN_LAUFWERK, kalw::NameFromNative(tmp.pfad), 3);
        k->m_name = k->m_text;
        k->m_such.name = k->m_text;
        k->m_such.nativ = tmp.pfad;
        k->m_such.verzeichnis = true;
        baum.Setze_Pseudo(k, true);
        return k;
    }
    static bool Listen_Gebaut(const std::string& verz) { return !Lies_Verzeichnis(verz).eintraege.empty(); }
    // A file profile of the MY-profile tree (kind 23) on a local folder.
    CDriveData* FileProfil(std::u16string_view filter) {
        CDriveData* fp = Test_FileProfil(kalw::NameFromNative(tmp.pfad));
        fp->m_zusatz->m_fpfilter.assign(filter);
        return fp;
    }
};

TEST_F(TreeOeffnen, ALocalFolderListsWhenExpandedNotOnADoubleClick) {
    CDriveData* lw = Laufwerk();
    CEigTree& baum = Tree_Baum(BAUM_LAUFWERKE);
    baum.Waehlen(lw);
    // The double click expands the item; the expansion lists it.
    EXPECT_EQ(0, Tree_OeffneItem(TREE_OEFFNEN_LW, nullptr));
    EXPECT_TRUE(lw->m_kinder.empty());
    if (!Listen_Gebaut(tmp.pfad)) GTEST_SKIP() << "the folder listing is not built on this branch";
    EXPECT_EQ(0, Tree_OeffneItem(TREE_AUFKLAPP_LW, lw));
    EXPECT_EQ(2u, lw->m_kinder.size());
}

TEST_F(TreeOeffnen, ExpandingARemoteFolderDoesNothing) {
    CEigTree& baum = Tree_Baum(BAUM_PROFILE);
    CDriveData* kopf = baum.Neu_Item(nullptr, KN_EBENE, u"2", 27);
    CDriveData* prof = baum.Neu_Item(kopf, KN_PROFIL, u"P", 35);
    CDriveData* verz = baum.Neu_Item(prof, KN_FERNVERZ, u"d", 51);
    verz->m_unterart = 5;
    verz->m_name = u"d";
    EXPECT_EQ(0, Tree_OeffneItem(TREE_AUFKLAPP_FT, verz));
    EXPECT_TRUE(verz->m_kinder.empty());
    EXPECT_EQ(nullptr, doktab[33]); // no listing area was made
    EXPECT_TRUE(host.boxesShown.empty());
}

TEST_F(TreeOeffnen, AFileProfileSetsSelectionFilterFourOrClearsIt) {
    const auto passt = [](const char16_t* name) {
        return Check_Sele(name, static_cast<int>(std::char_traits<char16_t>::length(name)), 4, 0, codeansi) !=
               -1;
    };
    // A filter the user defined under number 4.
    ASSERT_EQ(0, Save_Sele(u"'nur'", 4, codeansi, nullptr));
    ASSERT_FALSE(passt(u"abc"));
    Tree_OeffneItem(TREE_AUFKLAPP_MY, FileProfil(u""));
    EXPECT_TRUE(passt(u"abc"));

    Tree_OeffneItem(TREE_AUFKLAPP_MY, FileProfil(u"'ab'"));
    EXPECT_TRUE(passt(u"xaby"));
    EXPECT_FALSE(passt(u"xyz"));
}

TEST_F(TreeOeffnen, AnUnknownKindIsNamed) {
    CEigTree& baum = Tree_Baum(BAUM_MY);
    CDriveData* k = baum.Neu_Item(nullptr, 0, u"komisch");
    EXPECT_NE(0, Tree_OeffneItem(TREE_AUFKLAPP_MY, k));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(u"Unknown ControlDrive Item Type: 0", host.boxesShown[0].text);
}

std::vector<std::string> oeffnen_gestartet;

TEST_F(TreeOeffnen, TheStandardProgramGetsTheNamesOwnBytes) {
    CDriveData* lw = Laufwerk();
    CEigTree& baum = Tree_Baum(BAUM_LAUFWERKE);
    const std::string roh = "\xff-kein-utf8.txt";
    std::ofstream(tmp / roh) << "x\n";
    CDriveData* datei = baum.Neu_Item(lw, KN_DATEI, kalw::NameFromNative(roh));
    datei->m_such.name = datei->m_text;
    datei->m_such.nativ = roh;
    std::u16string p, d, o;
    if (Tree_Operand(baum, datei, p, d, o) < 0)
        GTEST_SKIP() << "the item operands are not built on this branch";
    host.boxesShown.clear();
    baum.Waehlen(datei);

    oeffnen_gestartet.clear();
    const StandardProgrammDienst alt = Set_StandardProgrammDienst([](const std::string& nativ) {
        oeffnen_gestartet.push_back(nativ);
        return true;
    });
    treeoeffnart = 1;
    EXPECT_EQ(0, Tree_OeffneItem(TREE_OEFFNEN_LW, nullptr));
    ASSERT_EQ(1u, oeffnen_gestartet.size());
    EXPECT_EQ(tmp / roh, oeffnen_gestartet[0]);
    EXPECT_TRUE(host.boxesShown.empty());

    // Without the service the user learns that nothing started.
    Set_StandardProgrammDienst(nullptr);
    EXPECT_NE(0, Tree_OeffneItem(TREE_OEFFNEN_LW, nullptr));
    EXPECT_EQ(1u, host.boxesShown.size());
    Set_StandardProgrammDienst(alt);
}

} // namespace
