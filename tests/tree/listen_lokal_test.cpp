// Local folders below a tree node:
// - the kinds of the entries (folder, file, ZIP by name or signature; MY kinds),
//   the expand mark of a subfolder (none for one with only "." and ".."), the
//   native bytes of a name that is no UTF-8;
// - a second listing without m_neulesen keeps the records and shows them again;
// - selection filter 4 on the names, "lib(elem)" judged by the element;
// - an unreadable folder: no children, result 1, folder and error in the status line;
// - with a reading service: "…" meanwhile, the newest listing wins, a node
//   deleted meanwhile drops its result, a later expansion is kept.
#include "listen_fixture.h"

#include "platform/fehler.h"

#include <sys/stat.h>

namespace {

using baumtest::U8;
using listentest::ListenTest;

class ListeLokal : public ListenTest {
  protected:
    std::string ordner;
    CDriveData* laufwerk = nullptr;

    void SetUp() override {
        ListenTest::SetUp();
        ordner = verz + "/ordner";
        std::filesystem::create_directories(ordner + "/leer");
        std::filesystem::create_directories(ordner + "/voll/tief");
        Schreib(ordner + "/text.txt", "eins\n");
        Schreib(ordner + "/archiv.zip", "kein Archiv, aber der Name");
        Schreib(ordner + "/signatur.dat", std::string("PK\x03\x04", 4) + "rest");
        Schreib(ordner + "/bericht.docx");
        laufwerk = baum.Neu_Item(nullptr, KN_LAUFWERK, kalw::Utf8ToU16(ordner));
    }
    int Liste(CDriveData* item, const std::string& pfad) {
        return Tree_ListeLokal(baum, kalw::Utf8ToU16(pfad) + u"/*", item);
    }
};

TEST_F(ListeLokal, EntriesBecomeNodesOfTheirKind) {
    const struct {
        int treemodus;
        const char16_t* name;
        int art;
        int hatunterverz;
    } faelle[] = {
        {1, u"leer", KN_VERZ, 0},           {1, u"voll", KN_VERZ, 1},        {1, u"text.txt", KN_DATEI, 0},
        {1, u"archiv.zip", KN_ZIP, 0},      {1, u"signatur.dat", KN_ZIP, 0}, {1, u"bericht.docx", KN_ZIP, 0},
        {2, u"leer", KN_MY_VERZ, 0},        {2, u"voll", KN_MY_VERZ, 1},     {2, u"text.txt", KN_MY_DATEI, 0},
        {2, u"signatur.dat", KN_MY_ZIP, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(U8(f.name) + " in tree mode " + std::to_string(f.treemodus));
        treemodus = static_cast<unsigned char>(f.treemodus);
        laufwerk->m_neulesen = 1;
        ASSERT_EQ(0, Liste(laufwerk, ordner));
        EXPECT_EQ(6u, laufwerk->m_items.size());
        const CDriveData* k = Kind(laufwerk, f.name);
        ASSERT_NE(nullptr, k);
        EXPECT_EQ(f.art, k->m_art);
        EXPECT_EQ(f.hatunterverz, k->m_hatunterverz);
        EXPECT_EQ(laufwerk->m_fpknoten, k->m_fpknoten);
        EXPECT_TRUE(k->Gezeigt());
    }
    EXPECT_EQ(0, laufwerk->m_neulesen);
    EXPECT_EQ(laufwerk, baum.m_rechtsitem);
}

TEST_F(ListeLokal, ANameThatIsNoUtf8KeepsItsBytes) {
    const std::string roh = "gr\xfc\xdf.txt"; // Latin-1
    Schreib(ordner + "/" + roh);
    ASSERT_EQ(0, Liste(laufwerk, ordner));
    const CDriveData* gefunden = nullptr;
    for (const auto& k : laufwerk->m_kinder)
        if (k->m_such.nativ == roh) gefunden = k.get();
    ASSERT_NE(nullptr, gefunden);
    EXPECT_EQ(roh, kalw::NameToNative(gefunden->m_such.name));
}

TEST_F(ListeLokal, ASecondListingWithoutNeulesenShowsTheKeptRecords) {
    ASSERT_EQ(0, Liste(laufwerk, ordner));
    std::vector<const CDriveData*> vorher;
    for (const auto& k : laufwerk->m_kinder)
        vorher.push_back(k.get());
    // A file made now is not seen: the records are only shown again.
    Schreib(ordner + "/neu.txt");
    ASSERT_EQ(0, Liste(laufwerk, ordner));
    ASSERT_EQ(vorher.size(), laufwerk->m_kinder.size());
    for (size_t i = 0; i < vorher.size(); ++i)
        EXPECT_EQ(vorher[i], laufwerk->m_kinder[i].get());
    EXPECT_EQ(vorher.size(), laufwerk->m_items.size());
    EXPECT_EQ(nullptr, Kind(laufwerk, u"neu.txt"));
    // Listed anew, it is.
    laufwerk->m_neulesen = 1;
    ASSERT_EQ(0, Liste(laufwerk, ordner));
    EXPECT_NE(nullptr, Kind(laufwerk, u"neu.txt"));
    EXPECT_EQ(7u, laufwerk->m_items.size());
}

TEST_F(ListeLokal, FilterFourSelectsTheNames) {
    ASSERT_EQ(0, Save_Sele(u"'.t'", 4, codeunicode, nullptr));
    // Folders pass by the listing operand, which holds no ".t".
    ASSERT_EQ(0, Liste(laufwerk, ordner));
    EXPECT_EQ(std::vector<std::string>{"text.txt"}, Gezeigt(laufwerk));
    const struct {
        const char16_t* name;
        bool passt;
    } faelle[] = {{u"a.txt", true}, {u"a.dat", false}, {u"lib(e.t)", true}, {u"a.t(elem)", false}};
    for (const auto& f : faelle)
        EXPECT_EQ(f.passt, Tree_NamePasst(f.name)) << U8(f.name);
    Save_Sele(u"", 4, codeunicode, nullptr);
    EXPECT_TRUE(Tree_NamePasst(u"a.dat"));
}

TEST_F(ListeLokal, AnUnreadableFolderListsNothingAndSaysWhy) {
    const std::string weg = ordner + "/gibtsnicht";
    CDriveData* item = baum.Neu_Item(nullptr, KN_VERZ, u"weg");
    EXPECT_EQ(1, Liste(item, weg));
    EXPECT_TRUE(item->m_kinder.empty());
    EXPECT_NE(std::u16string::npos, host.statusText.find(kalw::Utf8ToU16(weg))) << U8(host.statusText);
    EXPECT_NE(std::u16string::npos, host.statusText.find(kalw::Fehler_GetText(ENOENT)))
        << U8(host.statusText);
    EXPECT_EQ(1, item->m_neulesen); // tried again next time
}

TEST_F(ListeLokal, TheRootFolderIsListedAsSlash) {
    CDriveData* wurzel = baum.Neu_Item(nullptr, KN_LAUFWERK, u"/");
    ASSERT_EQ(0, Tree_ListeLokal(baum, u"/*", wurzel));
    EXPECT_NE(nullptr, Kind(wurzel, u"tmp"));
}

// A reading service that keeps its jobs until the test runs them.
struct Auftrag {
    std::string nativ;
    std::function<void(VerzErgebnis)> fertig;
};
std::vector<Auftrag> auftraege;
void Merke_Auftrag(std::string nativ, std::function<void(VerzErgebnis)> fertig) {
    auftraege.push_back({std::move(nativ), std::move(fertig)});
}
void Fuehre_Aus(size_t i) {
    auftraege[i].fertig(Lies_Verzeichnis(auftraege[i].nativ));
}

class ListeLokalDienst : public ListeLokal {
  protected:
    void SetUp() override {
        ListeLokal::SetUp();
        auftraege.clear();
        Set_VerzLeseDienst(&Merke_Auftrag);
    }
    void TearDown() override {
        auftraege.clear();
        ListeLokal::TearDown();
    }
};

TEST_F(ListeLokalDienst, TheNodeRunsUntilItsResultComes) {
    ASSERT_EQ(0, Liste(laufwerk, ordner));
    ASSERT_EQ(1u, auftraege.size());
    EXPECT_EQ(ordner, auftraege[0].nativ);
    EXPECT_TRUE(laufwerk->m_laeuft);
    EXPECT_TRUE(laufwerk->m_kinder.empty());
    // The user expands it and right-clicks elsewhere meanwhile.
    CDriveData* anderes = baum.Neu_Item(nullptr, KN_LAUFWERK, u"/");
    baum.Aufgeklappt(laufwerk, true);
    baum.m_rechtsitem = anderes;
    Fuehre_Aus(0);
    EXPECT_FALSE(laufwerk->m_laeuft);
    EXPECT_EQ(6u, laufwerk->m_items.size());
    EXPECT_TRUE(laufwerk->m_auf);
    EXPECT_EQ(anderes, baum.m_rechtsitem);
}

TEST_F(ListeLokalDienst, TheNewestListingOfANodeWins) {
    ASSERT_EQ(0, Liste(laufwerk, ordner));
    Schreib(ordner + "/neu.txt");
    laufwerk->m_neulesen = 1;
    ASSERT_EQ(0, Liste(laufwerk, ordner));
    ASSERT_EQ(2u, auftraege.size());
    Fuehre_Aus(1);
    EXPECT_EQ(7u, laufwerk->m_kinder.size());
    Fuehre_Aus(0); // the older result comes late and is dropped
    EXPECT_EQ(7u, laufwerk->m_kinder.size());
    EXPECT_EQ(7u, laufwerk->m_items.size());
}

TEST_F(ListeLokalDienst, ANodeDeletedMeanwhileDropsItsResult) {
    CDriveData* unter = baum.Neu_Kind(laufwerk, KN_VERZ);
    unter->m_such.name = u"voll";
    baum.Zeige_Items(laufwerk, {unter});
    ASSERT_EQ(0, Liste(unter, ordner + "/voll"));
    baum.Loesche_Knoten(unter);
    Fuehre_Aus(0);
    EXPECT_TRUE(laufwerk->m_kinder.empty());
    // The same for an unreadable folder: no message for a node that is gone.
    CDriveData* weg = baum.Neu_Item(nullptr, KN_VERZ, u"weg");
    ASSERT_EQ(0, Liste(weg, ordner + "/gibtsnicht"));
    baum.Alles_Loeschen();
    host.statusText.clear();
    Fuehre_Aus(1);
    EXPECT_EQ(u"", host.statusText);
}

} // namespace
