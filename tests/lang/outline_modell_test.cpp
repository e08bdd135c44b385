// The outline model, its label lists, the reference list of an area, the
// reference pass of one record and what the builder asks of the tree window.
#include "struktur_fixture.h"

#include "core/kaldoc.h"
#include "lang/outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace strukturtest;

// Records the builder's calls; Beginnen answers as told.
class Protokollanzeige : public OutlineAnzeige {
  public:
    // Keeps the calls in their order, so one comparison shows a missing, an extra and a misplaced
    // call.
    std::vector<std::string> aufrufe;
    bool hatknoten = true;
    bool Beginnen(CKalDoc*) override {
        aufrufe.push_back("beginnen");
        return hatknoten;
    }
    void Einsetzen(CKalDoc*, OutlineModell&, bool mitrefs) override {
        // The flag goes into the logged word, so the comparison covers the argument too.
        aufrufe.push_back(mitrefs ? "einsetzen+refs" : "einsetzen");
    }
    void Abbrechen(CKalDoc*) override { aufrufe.push_back("abbrechen"); }
    void Entfernen(CKalDoc*) override { aufrufe.push_back("entfernen"); }
};

class OutlineModellTest : public StrukturTest {
  protected:
    Protokollanzeige anzeige;
    void SetUp() override {
        StrukturTest::SetUp();
        // Registers a member of this fixture in a global place; TearDown has to take it out again
        // before the object dies, or later tests would call a dead display.
        Set_OutlineAnzeige(&anzeige);
    }
    void TearDown() override {
        Set_OutlineAnzeige(nullptr);
        StrukturTest::TearDown();
    }
};

// Gets the characters before and after a hit and accepts it when neither can belong to a name. In
// "#LOOP" the '#' before it rejects the hit, in "LOOPX" the 'X' after it, while "R1,LOOP,X" has a
// comma on both sides and passes.
bool AssGrenze(char16_t vor, char16_t nach) {
    auto frei = [](char16_t c) {
        return !((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'#' || c == u'$' || c == u'_');
    };
    return frei(vor) && frei(nach);
}

TEST(OutlineModell, NodesLinkInOrderAndKeepTheirTexts) {
    OutlineModell m;
    const int32_t g = m.Neu(u"GROUP", 0, 240, 0, 101, {});
    const int32_t a = m.Neu(u"A CSECT", g, 228, 10000, 115, u"A");
    const int32_t b = m.Neu(u"B CSECT", g, 228, 20000, 115, {});
    // Index 0 is the root and -1 a refusal, so a usable node is above 0.
    ASSERT_GT(g, 0);
    std::vector<int32_t> kinder;
    m.Kinder(g, [&](int32_t k) { kinder.push_back(k); });
    EXPECT_EQ((std::vector<int32_t>{a, b}), kinder);
    EXPECT_EQ(u"A CSECT", m.Name(a));
    EXPECT_EQ(u"A", m.Extra(a));
    EXPECT_EQ(u"", m.Extra(b));
    EXPECT_EQ(-1, m.Neu(u"x", 99, 0, 0, 0, {})) << "a parent that does not exist";
    m.Leeren();
    // The root stays after Leeren, so new nodes can again be hung below index 0.
    EXPECT_EQ(1u, m.knoten.size());
}

TEST(OutlineModell, LabelListsFindNamesIgnoringCaseFirstEntryFirst) {
    Outline_LabelListe l;
    Outline_NeuLabel(u"Loop", l, 3, 0, true, 10000);
    Outline_NeuLabel(u"LOOP", l, 7, 0, true, 20000);
    // The line number may be left out, as here; the 200 units test the cut of the stored name.
    Outline_NeuLabel(std::u16string(200, u'x'), l, 9, 0, true);
    ASSERT_NE(nullptr, Outline_SucheGruppe(u"loop", l));
    EXPECT_EQ(3, Outline_SucheGruppe(u"loop", l)->knoten);
    EXPECT_EQ(129u, l.eintraege[2].name.size()) << "names are cut to 129 units";
    std::vector<int32_t> alle;
    l.Alle(u"lOoP", [&](const Outline_Label& e) { alle.push_back(e.knoten); });
    // Both spellings match and come in the order of entry, which is also why Outline_SucheGruppe
    // returned node 3 and not 7.
    EXPECT_EQ((std::vector<int32_t>{3, 7}), alle);
    EXPECT_EQ(nullptr, Outline_SucheGruppe(u"LOOPX", l));
    // With false the entry is one for the plug-in events: the node passed in, 5, is dropped for -1
    // and the event number 77 is kept.
    Outline_NeuLabel(u"P", l, 5, 77, false);
    EXPECT_EQ(-1, l.Suchen(u"p")->knoten);
    EXPECT_EQ(77, l.Suchen(u"p")->plugnr);
}

TEST_F(OutlineModellTest, ReferenceNamesAreKeptOnceAndMarkTheOutlineStale) {
    CKalDoc* d = Bereich(ASS, {u"A"});
    EXPECT_EQ(nullptr, Ref_SucheEintrag(u"X", d)) << "no list yet";
    d->m_outlinealt = 0;
    Ref_NeuEintrag(u"Loop", d);
    EXPECT_EQ(1, d->m_outlinealt);
    d->m_outlinealt = 0;
    // The name differs in case alone and counts as the same, so the list stays at one entry and
    // the outline is not marked again.
    Ref_NeuEintrag(u"LOOP", d);
    EXPECT_EQ(0, d->m_outlinealt) << "a name already there changes nothing";
    ASSERT_TRUE(d->m_outline.m_refliste);
    EXPECT_EQ(1u, d->m_outline.m_refliste->size());
    ASSERT_NE(nullptr, Ref_SucheEintrag(u"loop", d));
    d->DeleteContents();
    ASSERT_TRUE(d->m_outline.m_refliste) << "the list stays";
    EXPECT_TRUE(d->m_outline.m_refliste->empty());
}

TEST_F(OutlineModellTest, ReferencePassHonoursBoundariesAndTheDefiningRecord) {
    CKalDoc* d = Bereich(ASS, {u"A"});
    Ref_NeuEintrag(u"LOOP", d);
    OutlineModell m;
    Outline_LabelListe labels;
    const int32_t lab = m.Neu(u"LOOP EQU *", 0, 228, 10000, 119, u"LOOP");
    Outline_NeuLabel(u"LOOP", labels, lab, 0, true, 10000);
    // 114 returns as the sub-kind of the new nodes; 21 is the kind in the plug-in event of the
    // next test.
    const Outline_RefArt art{1, &AssGrenze, 114, 21};
    struct Fall {
        const char16_t* text;
        int32_t zeile;
        bool eintrag;
    } faelle[] = {
        {u"LOOP EQU *", 10000, false},           // its own record
        {u"         B     LOOPX", 20000, false}, // longer name
        {u"         B     #LOOP", 30000, false}, // '#' belongs to names
        {u"         B     LOOP", 40000, true},   {u"         BCT   R1,LOOP,X", 50000, true},
    };
    for (const Fall& f : faelle) {
        const size_t vorher = m.knoten.size();
        Outline_RefSatz(&m, d, labels, f.text, f.text, f.zeile, art);
        // A hit adds exactly one node and a miss none, so comparing the sizes covers both.
        EXPECT_EQ(f.eintrag, m.knoten.size() == vorher + 1) << "line " << f.zeile;
    }
    std::vector<int32_t> zeilen;
    m.Kinder(lab, [&](int32_t k) {
        zeilen.push_back(m.knoten[static_cast<size_t>(k)].zeile);
        EXPECT_EQ(230, m.knoten[static_cast<size_t>(k)].bild);
        EXPECT_EQ(114, m.knoten[static_cast<size_t>(k)].unterart);
    });
    EXPECT_EQ((std::vector<int32_t>{40000, 50000}), zeilen);
    EXPECT_EQ(1, m.knoten[static_cast<size_t>(lab)].einmalauf) << "a new reference opens its label once";
    // The mark is on the label's node now, and the list entry itself carries none after the pass.
    EXPECT_EQ(0, Ref_SucheEintrag(u"LOOP", d)->einmalauf);
}

TEST_F(OutlineModellTest, PluginReferencesGoUnderTheLabelsEventNumber) {
    CKalDoc* d = Bereich(ASS, {u"A"});
    Ref_NeuEintrag(u"X1", d);
    Outline_LabelListe labels;
    Outline_NeuLabel(u"X1", labels, -1, 57, false, 10000);
    // No builder runs in this test, so the event counter is set by hand; the event then gets
    // number 51.
    outlineplugnr = OUTLINE_PLUGINSTART;
    d->m_ereignisse.ereignis2001.clear();
    // Without a model the hit becomes an event, and its parent is the label's event number 57
    // instead of a node.
    Outline_RefSatz(nullptr, d, labels, u"  L  R1,X1", u"  L  R1,X1", 20000, {1, &AssGrenze, 114, 21});
    ASSERT_EQ(1u, d->m_ereignisse.ereignis2001.size());
    // The literal is split after the separators because a \x escape takes all hex digits that
    // follow: "\x1A57" in one piece would be read as a single number.
    EXPECT_EQ(u"51\x1A"
              u"57\x1A"
              u"20000\x1A"
              u"21\x1A"
              u"  L  R1,X1",
              d->m_ereignisse.ereignis2001[0]);
}

TEST_F(OutlineModellTest, BuilderAsksTheTreeAsTheResultSays) {
    CKalDoc* ohne = Bereich(0, {u"text"});
    // Any value but 0 will do; it shows below that the builder resets the field.
    ohne->m_outline.m_outlineitem = 5;
    EXPECT_EQ(1, Outline_Aufbau(ohne, OUTLINE_BAUM));
    EXPECT_EQ(0u, ohne->m_outline.m_outlineitem) << "no language: the node is forgotten";
    EXPECT_TRUE(anzeige.aufrufe.empty()) << "and the tree is not asked";

    CKalDoc* c = Bereich(CPP, {u"#if X", u"#endif"});
    c->m_outline.m_outlineitem = 5;
    EXPECT_EQ(1, Outline_Aufbau(c, OUTLINE_BAUM));
    // The tree is asked first and said that it has a node, so the node is removed; neither
    // einsetzen nor abbrechen may appear.
    EXPECT_EQ((std::vector<std::string>{"beginnen", "entfernen"}), anzeige.aufrufe)
        << "a C/C++ area shows no outline";
    EXPECT_EQ(0u, c->m_outline.m_outlineitem);
    // The running mark has to be cleared on this early way out as well.
    EXPECT_EQ(0, outlinelaeuft);

    anzeige.aufrufe.clear();
    EXPECT_EQ(1, Outline_Aufbau(c, OUTLINE_PLUGIN));
    EXPECT_TRUE(anzeige.aufrufe.empty()) << "the plug-in modes build no tree";
}

} // namespace
