// ZIP archives below their node, with archives made by the zip program:
// - two folder levels make two ZIP directories and the element, with the
//   element's columns and date key; listed again (fresh or not) nothing doubles;
// - selection filter 4 on the element names;
// - a broken archive: a message, no children, the node stays a file.
#include "listen_fixture.h"

#include "core/satzliste.h"

namespace {

using baumtest::U8;
using listentest::ListenTest;

class ListeZip : public ListenTest {
  protected:
    std::string archiv;
    CDriveData* item = nullptr;

    void SetUp() override {
        ListenTest::SetUp();
        if (Zip_Fehlt()) GTEST_SKIP() << "the zip program is not installed";
        const std::string quelle = verz + "/quelle";
        std::filesystem::create_directories(quelle + "/ebene1/ebene2");
        Schreib(quelle + "/ebene1/ebene2/tief.txt", "tief\n");
        Schreib(quelle + "/ebene1/mitte.txt", "mitte\n");
        Schreib(quelle + "/oben.txt", "oben\n");
        archiv = verz + "/test.zip";
        ASSERT_EQ(0, std::system(("cd '" + quelle + "' && zip -qr '" + archiv + "' .").c_str()));
        item = baum.Neu_Item(nullptr, KN_ZIP, u"test.zip");
        item->m_such.name = u"test.zip";
        item->m_ebene = u'2';
        item->m_binaer = 1;
    }
    static bool Zip_Fehlt() { return std::system("command -v zip >/dev/null 2>&1") != 0; }
    void Liste(bool frisch) { Tree_ListeZip(baum, kalw::Utf8ToU16(archiv), item, frisch); }
};

TEST_F(ListeZip, TwoFolderLevelsMakeTwoDirectoriesOnce) {
    for (bool frisch : {true, false, true}) {
        SCOPED_TRACE(frisch ? "fresh" : "kept");
        Liste(frisch);
        ASSERT_EQ(2u, item->m_kinder.size());
        const CDriveData* e1 = Kind(item, u"ebene1");
        ASSERT_NE(nullptr, e1);
        EXPECT_EQ(KN_ZIPVERZ, e1->m_art);
        EXPECT_EQ(8, e1->m_unterart);
        ASSERT_EQ(2u, e1->m_kinder.size()) << "ebene1 doubled";
        const CDriveData* e2 = Kind(e1, u"ebene2");
        ASSERT_NE(nullptr, e2);
        ASSERT_EQ(1u, e2->m_kinder.size());
        const CDriveData* tief = e2->m_kinder[0].get();
        EXPECT_EQ(u"tief.txt", tief->m_name);
        EXPECT_EQ(KN_ZIPELEM, tief->m_art);
        EXPECT_EQ(27, tief->m_unterart);
        EXPECT_EQ(u'2', tief->m_ebene);
        EXPECT_EQ(1, tief->m_binaer);
        // Size right-aligned at the start of the columns, date key of 14 digits.
        EXPECT_EQ(u"         5", tief->m_attr.substr(0, 11).substr(1));
        EXPECT_EQ(14u, tief->m_datumkey.size());
        EXPECT_EQ(u'2', tief->m_datumkey[0]) << U8(tief->m_datumkey); // a year 2xxx
        EXPECT_EQ(2u, item->m_items.size());
        EXPECT_EQ(item, baum.m_rechtsitem);
    }
    EXPECT_EQ(0, satzlisten[0].anzahl); // record list 0 is freed
}

TEST_F(ListeZip, MyKindsInTheMyTree) {
    treemodus = 2;
    Liste(true);
    const CDriveData* e1 = Kind(item, u"ebene1");
    ASSERT_NE(nullptr, e1);
    EXPECT_EQ(KN_MY_ZIPVERZ, e1->m_art);
    EXPECT_EQ(KN_MY_ZIPELEM, Kind(item, u"oben.txt")->m_art);
}

TEST_F(ListeZip, FilterFourSelectsTheElements) {
    ASSERT_EQ(0, Save_Sele(u"'mitte'", 4, codeunicode, nullptr));
    Liste(true);
    ASSERT_EQ(1u, item->m_kinder.size());
    const CDriveData* e1 = Kind(item, u"ebene1");
    ASSERT_NE(nullptr, e1);
    EXPECT_NE(nullptr, Kind(e1, u"mitte.txt"));
}

TEST_F(ListeZip, ABrokenArchiveStaysAFile) {
    Schreib(archiv, std::string("PK\x03\x04", 4) + "kaputt");
    Liste(true);
    EXPECT_TRUE(item->m_kinder.empty());
    EXPECT_EQ(KN_ZIP, item->m_art);
    // The ZIP layer's message names the archive; the tree's "Error occured" follows.
    ASSERT_GE(host.boxesShown.size(), 2u);
    const auto& boxen = host.boxesShown;
    EXPECT_NE(std::u16string::npos, boxen[boxen.size() - 2].text.find(kalw::Utf8ToU16(archiv)))
        << U8(boxen[boxen.size() - 2].text);
    EXPECT_EQ(u"Error occured", boxen.back().text);
}

} // namespace
