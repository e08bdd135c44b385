// The node records and items of a tree: what the view is told, what deleting
// keeps and forgets.
#include <gtest/gtest.h>

#include "tree/drivedata.h"

#include <string>

namespace {

// Writes what the view is told, one line per call.
class Protokoll : public BaumSicht {
  public:
    std::string text;
    static std::string N(const CDriveData* k) {
        return k && !k->m_text.empty() ? std::string(k->m_text.begin(), k->m_text.end()) : "-";
    }
    void Vor_Einfuegen(CDriveData* v, int a, int b) override {
        text += "ein " + N(v) + " " + std::to_string(a) + "-" + std::to_string(b) + ";";
    }
    void Nach_Einfuegen() override { text += "/ein;"; }
    void Vor_Entfernen(CDriveData* v, int a, int b) override {
        text += "weg " + N(v) + " " + std::to_string(a) + "-" + std::to_string(b) + ";";
    }
    void Nach_Entfernen() override { text += "/weg;"; }
    void Vor_Umordnen(CDriveData* v) override { text += "ordne " + N(v) + ";"; }
    void Nach_Umordnen(CDriveData*) override { text += "/ordne;"; }
    void Geaendert(CDriveData* k) override { text += "neu " + N(k) + ";"; }
    void Aufklappen(CDriveData* k, bool auf) override { text += (auf ? "auf " : "zu ") + N(k) + ";"; }
    void Waehlen(CDriveData* k) override { text += "wahl " + N(k) + ";"; }
    void NachOben(CDriveData* k) override { text += "oben " + N(k) + ";"; }
};

TEST(DriveData, AddChildReportsWhetherTheParentHadChildren) {
    CDriveData vater;
    EXPECT_EQ(0, DriveData_AddChild(std::make_unique<CDriveData>(KN_DATEI), &vater));
    EXPECT_EQ(1, DriveData_AddChild(std::make_unique<CDriveData>(KN_VERZ), &vater));
    ASSERT_EQ(2u, vater.m_kinder.size());
    EXPECT_EQ(KN_VERZ, vater.m_kinder[1]->m_art);
    EXPECT_EQ(&vater, vater.m_kinder[1]->m_vater);
    EXPECT_EQ(1, CDriveData().m_neulesen); // a new node is listed before its children show
}

TEST(DriveData, ItemsComeAndGoInOneNotificationAndHiddenRecordsStay) {
    CEigTree baum(BAUM_LAUFWERKE);
    Protokoll p;
    baum.Set_Sicht(&p);
    CDriveData* verz = baum.Neu_Item(nullptr, KN_VERZ, u"v");
    std::vector<CDriveData*> kinder;
    for (const char16_t* n : {u"a", u"b", u"c"}) {
        kinder.push_back(baum.Neu_Kind(verz, KN_DATEI));
        kinder.back()->m_text = n;
    }
    // A filter showed only a and c: b stays a record without an item.
    baum.Zeige_Items(verz, {kinder[0], kinder[2]});
    EXPECT_EQ("ein - 0-0;/ein;ein v 0-1;/ein;", p.text);
    EXPECT_EQ(1, kinder[2]->m_zeile);
    EXPECT_FALSE(kinder[1]->Gezeigt());

    // Without data the records stay for showing again; the item counts as never expanded.
    baum.Aufklappen(verz, true);
    p.text.clear();
    baum.Loesche_Kinder(verz, false);
    EXPECT_EQ("weg v 0-1;/weg;zu v;", p.text);
    EXPECT_EQ(3u, verz->m_kinder.size());
    EXPECT_FALSE(verz->m_einmalauf);
    EXPECT_EQ(-1, kinder[0]->m_zeile);

    // With data the hidden record goes too, and its number no longer finds it.
    const uint64_t b = kinder[1]->m_nummer;
    ASSERT_EQ(kinder[1], baum.Knoten(b));
    baum.Loesche_Kinder(verz, true);
    EXPECT_TRUE(verz->m_kinder.empty());
    EXPECT_EQ(nullptr, baum.Knoten(b));
}

TEST(DriveData, DeletingANodeForgetsEveryPointerIntoItsSubtree) {
    CEigTree baum(BAUM_PROFILE);
    CDriveData* kopf = baum.Neu_Item(nullptr, KN_EBENE, u"1");
    CDriveData* profil = baum.Neu_Item(kopf, KN_PROFIL, u"P");
    CDriveData* datei = baum.Neu_Item(profil, KN_FERNDATEI, u"f");
    CDriveData* zweiter = baum.Neu_Item(kopf, KN_PROFIL, u"Q");
    baum.m_rechtsitem = profil;
    baum.m_suchknoten = datei;
    baum.m_knoten = datei;
    std::vector<const CDriveData*> gemeldet;
    baum.m_vorloeschen = [&](CEigTree&, CDriveData* k) { gemeldet.push_back(k); };
    baum.Loesche_Knoten(profil);
    EXPECT_EQ(nullptr, baum.m_rechtsitem);
    EXPECT_EQ(nullptr, baum.m_suchknoten);
    EXPECT_EQ(nullptr, baum.m_knoten);
    EXPECT_EQ((std::vector<const CDriveData*>{datei, profil}), gemeldet);
    ASSERT_EQ(1u, kopf->m_items.size());
    EXPECT_EQ(0, zweiter->m_zeile); // the rows behind move up
}

TEST(DriveData, SortingReordersItemsStablyAndKeepsTheRecordOrder) {
    CEigTree baum(BAUM_LAUFWERKE);
    CDriveData* verz = baum.Neu_Item(nullptr, KN_VERZ, u"v");
    for (const char16_t* n : {u"b2", u"a", u"b1"})
        baum.Neu_Item(verz, KN_DATEI, n);
    // By the first letter only: b2 and b1 keep their order.
    baum.Sortiere_Items(verz,
                        [](const CDriveData* x, const CDriveData* y) { return x->m_text[0] - y->m_text[0]; });
    std::u16string folge;
    for (const CDriveData* k : verz->m_items)
        folge += k->m_text + u' ' + static_cast<char16_t>(u'0' + k->m_zeile) + u' ';
    EXPECT_EQ(u"a 0 b2 1 b1 2 ", folge);
    EXPECT_EQ(u"b2", verz->m_kinder[0]->m_text);
}

TEST(DriveData, TheFourTreesAreFoundFromTheirNodes) {
    CEigTree& my = Tree_Baum(BAUM_MY);
    CDriveData* k = my.Neu_Item(nullptr, KN_MYEBENE, u"1");
    EXPECT_EQ(&my, Tree_VonKnoten(k));
    EXPECT_EQ(BAUM_MY, my.m_modus);
    my.Alles_Loeschen();
    EXPECT_TRUE(my.Wurzel().m_items.empty());
    EXPECT_EQ(nullptr, Tree_VonKnoten(nullptr));
}

} // namespace
