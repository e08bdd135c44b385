// The outline in the work-area tree: a model goes in as items (empty groups
// left out where the language wants it, groups sorted unless marked, COBOL
// divisions expanded), one insertion per parent; a rebuild keeps what the user
// expanded, selected and scrolled to; an aborted build keeps the old items and
// a build with nothing removes the head. Headless: a real CEigTree and a view
// that writes down what it is told.
#include <gtest/gtest.h>

#include "core/kaldoc.h"
#include "lang/outline.h"
#include "lang/syhilidaten.h"
#include "platform/ustring.h"
#include "tree/drivedata.h"
#include "tree/outlinebaum.h"

#include <map>
#include <memory>
#include <string>
#include <functional>
#include <tuple>
#include <vector>

// A named namespace: the folder's tests share translation units.
namespace outlinebaumtest {

std::string U8(std::u16string_view t) {
    return kalw::U16ToUtf8(t);
}

// What the tree told its view.
class Protokoll : public BaumSicht {
  public:
    std::map<const CDriveData*, int> einfuegungen; // insertions per parent
    int umordnungen = 0, sperren = 0, freigaben = 0;
    bool gesperrt = false;
    int einfuegungenGesperrt = 0; // insertions while the view was locked
    std::vector<const CDriveData*> oben;
    void Vor_Einfuegen(CDriveData* vater, int, int) override {
        ++einfuegungen[vater];
        if (gesperrt) ++einfuegungenGesperrt;
    }
    void Nach_Einfuegen() override {}
    void Vor_Entfernen(CDriveData*, int, int) override {}
    void Nach_Entfernen() override {}
    void Vor_Umordnen(CDriveData*) override { ++umordnungen; }
    void Nach_Umordnen(CDriveData*) override {}
    void Geaendert(CDriveData*) override {}
    void Aufklappen(CDriveData*, bool) override {}
    void Waehlen(CDriveData*) override {}
    void NachOben(CDriveData* k) override { oben.push_back(k); }
    void Sperren() override {
        ++sperren;
        gesperrt = true;
    }
    void Freigeben() override {
        ++freigaben;
        gesperrt = false;
    }
};

// A model built by hand as a parser would.
struct Modell {
    OutlineModell m;
    explicit Modell(int art) { m.art = art; }
    int32_t Gruppe(std::u16string_view name, int bild, int unterart, bool nosort = false, int32_t vater = 0) {
        const int32_t g = m.Neu(name, vater, bild, 0, unterart, {});
        if (nosort) m.knoten[static_cast<size_t>(g)].nosort = OUTLINE_KEINSORT;
        return g;
    }
    int32_t Eintrag(int32_t vater, std::u16string_view name, int32_t zeile, std::u16string_view extra = {},
                    int unterart = 119, int bild = 228) {
        return m.Neu(name, vater, bild, zeile, unterart, extra);
    }
    // The first node of that text.
    int32_t Index(std::u16string_view name) const {
        for (size_t i = 1; i < m.knoten.size(); ++i)
            if (m.Name(static_cast<int32_t>(i)) == name) return static_cast<int32_t>(i);
        return -1;
    }
};

class OutlineBaumTest : public ::testing::Test {
  protected:
    CEigTree baum{BAUM_ARB};
    Protokoll sicht;
    std::unique_ptr<CKalDoc> doc = std::make_unique<CKalDoc>();
    CDriveData* arb = nullptr;
    std::unique_ptr<OutlineBaumAnzeige> anzeige;

    void SetUp() override {
        baum.Set_Sicht(&sicht);
        arb = baum.Neu_Item(nullptr, KN_ARB, u"<1> quelle", 0);
        arb->m_objekt = doc.get();
        anzeige = std::make_unique<OutlineBaumAnzeige>(
            baum, [this](CKalDoc* d) { return d == doc.get() ? arb : nullptr; });
    }
    void TearDown() override {
        anzeige.reset();
        baum.Set_Sicht(nullptr);
    }

    void Bauen(Modell& m) {
        ASSERT_TRUE(anzeige->Beginnen(doc.get()));
        anzeige->Einsetzen(doc.get(), m.m, false);
    }
    CDriveData* Kopf() { return baum.Knoten(doc->m_outline.m_outlineitem); }
    // The item reached from the head by the texts of a path.
    CDriveData* Item(std::initializer_list<std::u16string_view> pfad) {
        CDriveData* k = Kopf();
        for (std::u16string_view t : pfad) {
            if (!k) return nullptr;
            CDriveData* weiter = nullptr;
            for (CDriveData* c : k->m_items)
                if (c->m_text == t) weiter = c;
            k = weiter;
        }
        return k;
    }
    static std::string Texte(const CDriveData* k) {
        std::string t;
        for (const CDriveData* c : k->m_items)
            t += (t.empty() ? "" : "|") + U8(c->m_text);
        return t;
    }
    // The paths of every expanded item below the head.
    std::vector<std::string> Offen() {
        std::vector<std::string> offen;
        std::function<void(const CDriveData*, std::string)> gehe = [&](const CDriveData* k,
                                                                       std::string pfad) {
            for (const CDriveData* c : k->m_items) {
                const std::string p = pfad + U8(c->m_text) + "/";
                if (c->m_auf) offen.push_back(p);
                gehe(c, p);
            }
        };
        if (Kopf()) gehe(Kopf(), "");
        return offen;
    }
};

// An assembler outline as its parser makes it: some groups empty.
Modell Assembler() {
    Modell a(SHLART_ASS);
    const int32_t cs = a.Gruppe(u"START / CSECTs", 240, 101);
    a.Gruppe(u"DSECTs", 241, 102);
    const int32_t us = a.Gruppe(u"USINGs / DROPs", 248, 111, true);
    const int32_t mc = a.Gruppe(u"MACRO Calls", 246, 106);
    const int32_t lb = a.Gruppe(u"LABELs", 249, 113);
    a.Eintrag(cs, u"PROG     START 0", 10000, {}, 115);
    a.Eintrag(us, u"         USING PROG,12", 20000, {}, 121);
    a.Eintrag(us, u"         DROP  12", 90000, {}, 121);
    a.Eintrag(us, u"         USING AREA,5", 30000, {}, 121);
    const int32_t put = a.Gruppe(u"PUT", 247, 107, false, mc);
    const int32_t get = a.Gruppe(u"GET", 247, 107, false, mc);
    // Calls keep their order below the macro (depth 3 is never sorted).
    a.Eintrag(put, u"         PUT   Z", 60000, {}, 108);
    a.Eintrag(put, u"         PUT   A", 70000, {}, 108);
    a.Eintrag(get, u"         GET   IN", 50000, {}, 108);
    for (auto [text, zeile, label] : {std::tuple{u"ZETA     DS    F", 40000, u"ZETA"},
                                      {u"alpha    EQU   1", 41000, u"alpha"},
                                      {u"Beta     DC    C'X'", 42000, u"Beta"}})
        a.Eintrag(lb, text, zeile, label);
    return a;
}

// Which groups of a model come in, in which order, and which are expanded:
// empty depth-1 groups go for assembler and SDF only, COBOL's first level
// is expanded where it has children, a group's children are sorted by text ignoring case unless the
// group keeps source order, and deeper levels keep the model's order.
TEST_F(OutlineBaumTest, InsertsGroupsSortedLeavingOutEmptyOnes) {
    struct Fall {
        int art;
        const char* gruppen; // the head's items after the build
        bool ersteoffen;     // depth-1 items expanded
    };
    for (const Fall& f :
         {Fall{SHLART_ASS, "START / CSECTs|USINGs / DROPs|MACRO Calls|LABELs", false},
          Fall{SHLART_SDF, "START / CSECTs|USINGs / DROPs|MACRO Calls|LABELs", false},
          Fall{SHLART_COBOL, "START / CSECTs|DSECTs|USINGs / DROPs|MACRO Calls|LABELs", true}}) {
        SCOPED_TRACE(f.art);
        doc->m_outline = {};
        baum.Loesche_Kinder(arb, true);
        sicht.einfuegungen.clear();
        sicht.umordnungen = 0;
        Modell m = Assembler();
        m.m.art = f.art;
        Bauen(m);
        CDriveData* kopf = Kopf();
        ASSERT_NE(nullptr, kopf);
        EXPECT_EQ(f.gruppen, Texte(kopf));
        for (const CDriveData* g : kopf->m_items)
            EXPECT_EQ(f.ersteoffen && !g->m_items.empty(), g->m_auf) << U8(g->m_text);
        EXPECT_EQ("         USING PROG,12|         DROP  12|         USING AREA,5",
                  Texte(Item({u"USINGs / DROPs"})));
        EXPECT_EQ("alpha    EQU   1|Beta     DC    C'X'|ZETA     DS    F", Texte(Item({u"LABELs"})));
        EXPECT_EQ("GET|PUT", Texte(Item({u"MACRO Calls"})));
        EXPECT_EQ("         PUT   Z|         PUT   A", Texte(Item({u"MACRO Calls", u"PUT"})));
        // One insertion per parent, sorted before it is shown: no reorder.
        for (const auto& [vater, n] : sicht.einfuegungen)
            EXPECT_EQ(1, n) << U8(vater->m_text);
        EXPECT_EQ(0, sicht.umordnungen);
    }
}

// The head and the fields of an entry; the area's item is expanded, and the
// whole insertion happens while the view is locked.
TEST_F(OutlineBaumTest, HeadAndEntryFields) {
    Modell m(SHLART_SDF);
    const int32_t st = m.Gruppe(u"STRUCTURE", 239, 5, true);
    const int32_t e = m.Eintrag(st, u"IF : L1", 70000, u"L1", 7);
    m.m.knoten[static_cast<size_t>(e)].satz = FarRef{3, 4, 5};
    m.m.knoten[static_cast<size_t>(e)].spalte = 17;
    Bauen(m);
    CDriveData* kopf = Kopf();
    ASSERT_NE(nullptr, kopf);
    EXPECT_EQ(KN_OUTLINE, kopf->m_art);
    EXPECT_EQ(u"Outline", kopf->m_text);
    EXPECT_EQ(229, kopf->m_bild);
    EXPECT_EQ(doc.get(), kopf->m_objekt);
    EXPECT_EQ(arb, kopf->m_vater);
    EXPECT_EQ(kopf, arb->m_items.back());
    EXPECT_TRUE(kopf->m_auf);
    EXPECT_TRUE(arb->m_auf);
    CDriveData* k = Item({u"STRUCTURE", u"IF : L1"});
    ASSERT_NE(nullptr, k);
    EXPECT_EQ(KN_OUTLINEEIN, k->m_art);
    EXPECT_EQ(70000, k->m_zeilnum);
    EXPECT_EQ(7, k->m_outlinetyp);
    EXPECT_EQ(228, k->m_bild);
    EXPECT_EQ(u"L1", k->m_refname);
    EXPECT_EQ(17, k->m_fptyp);
    EXPECT_TRUE(k->m_satzref == (FarRef{3, 4, 5}));
    EXPECT_EQ(doc.get(), k->m_objekt);
    EXPECT_EQ(OUTLINE_KEINSORT, Item({u"STRUCTURE"})->m_nosort);
    EXPECT_EQ(0, Item({u"STRUCTURE"})->m_zeilnum);
    EXPECT_EQ(1, sicht.sperren);
    EXPECT_EQ(1, sicht.freigaben);
    EXPECT_EQ(0, baum.Gesperrt());
    EXPECT_EQ(static_cast<int>(sicht.einfuegungen.size()) - 1, sicht.einfuegungenGesperrt)
        << "only the area's own item comes in unlocked";
    // A second build reuses the head.
    const uint64_t nummer = kopf->m_nummer;
    Bauen(m);
    EXPECT_EQ(nummer, doc->m_outline.m_outlineitem);
    EXPECT_EQ(1u, arb->m_items.size());
}

// An entry marked to expand once (a label whose references were asked for) is
// expanded; others stay closed.
TEST_F(OutlineBaumTest, ExpandOnceEntriesAreExpanded) {
    Modell m(SHLART_ASS);
    const int32_t lb = m.Gruppe(u"LABELs", 249, 113);
    const int32_t a = m.Eintrag(lb, u"A        DS    F", 10000, u"A");
    const int32_t b = m.Eintrag(lb, u"B        DS    F", 20000, u"B");
    m.m.Neu(u"         L     1,A", a, 230, 50000, 114, {});
    m.m.Neu(u"         L     1,B", b, 230, 60000, 114, {});
    m.m.knoten[static_cast<size_t>(b)].einmalauf = 1;
    Bauen(m);
    EXPECT_FALSE(Item({u"LABELs", u"A        DS    F"})->m_auf);
    EXPECT_TRUE(Item({u"LABELs", u"B        DS    F"})->m_auf);
}

// The keys of the saved state, exactly: an item with children when expanded,
// selected or first visible; a leaf only when selected or first visible; the
// line as ten digits; the path of texts.
TEST_F(OutlineBaumTest, SavedStateKeys) {
    Modell m = Assembler();
    Bauen(m);
    baum.Aufklappen(Item({u"LABELs"}), true);
    baum.Aufklappen(Item({u"MACRO Calls"}), true);
    baum.Waehlen(Item({u"MACRO Calls", u"PUT", u"         PUT   A"}));
    baum.NachOben(Item({u"LABELs", u"Beta     DC    C'X'"}));
    OutlineZustand z;
    Outline_SichereZustand(baum, Kopf(), baum.ErsteSichtbar(), z);
    const std::vector<std::u16string> erwartet = {
        u"ERN *0000000000*MACRO Calls*",
        u"CSN *0000070000*MACRO Calls*PUT*         PUT   A*",
        u"ERN *0000000000*LABELs*",
        u"CRF *0000042000*LABELs*Beta     DC    C'X'*",
    };
    EXPECT_EQ(erwartet, z.Schluessel());
    // The same key part twice: the first key stays.
    EXPECT_FALSE(z.Neu(u"CSF *0000000000*LABELs*"));
    const std::u16string* s = z.Suchen(u"0000000000*LABELs*");
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(u"ERN *0000000000*LABELs*", *s);
}

// Lines inserted above entries whose line numbers stay: after the rebuild the
// same items are expanded and selected and the same item is at the top.
TEST_F(OutlineBaumTest, RebuildKeepsExpandedSelectedAndTop) {
    Modell m = Assembler();
    Bauen(m);
    baum.Aufklappen(Item({u"LABELs"}), true);
    baum.Aufklappen(Item({u"MACRO Calls"}), true);
    baum.Aufklappen(Item({u"MACRO Calls", u"PUT"}), true);
    baum.Waehlen(Item({u"MACRO Calls", u"PUT", u"         PUT   A"}));
    baum.NachOben(Item({u"LABELs", u"Beta     DC    C'X'"}));
    const std::vector<std::string> offen = Offen();

    Modell neu = Assembler();
    neu.Eintrag(neu.Index(u"LABELs"), u"AAA      DS    F", 5000, u"AAA");
    neu.Eintrag(neu.Index(u"PUT"), u"         PUT   NEW", 55000, {}, 108);
    sicht.oben.clear();
    Bauen(neu);

    EXPECT_EQ(offen, Offen());
    CDriveData* gewaehlt = Item({u"MACRO Calls", u"PUT", u"         PUT   A"});
    ASSERT_NE(nullptr, gewaehlt);
    EXPECT_EQ(gewaehlt, baum.m_gewaehlt);
    EXPECT_EQ(gewaehlt->m_nummer, doc->m_outline.m_outlinesel);
    CDriveData* oben = Item({u"LABELs", u"Beta     DC    C'X'"});
    ASSERT_EQ(1u, sicht.oben.size());
    EXPECT_EQ(oben, sicht.oben[0]);
    EXPECT_EQ(oben, baum.ErsteSichtbar());
    EXPECT_EQ("         PUT   Z|         PUT   A|         PUT   NEW", Texte(Item({u"MACRO Calls", u"PUT"})));
}

// An entry whose line number changed is a different entry: it is not
// selected again, and an expanded group that is gone takes the state of its
// children with it.
TEST_F(OutlineBaumTest, RebuildWithChangedLinesForgetsTheirState) {
    Modell m = Assembler();
    Bauen(m);
    baum.Aufklappen(Item({u"MACRO Calls"}), true);
    baum.Aufklappen(Item({u"MACRO Calls", u"PUT"}), true);
    baum.Waehlen(Item({u"MACRO Calls", u"PUT", u"         PUT   A"}));

    Modell neu(SHLART_ASS);
    const int32_t mc = neu.Gruppe(u"MACRO Calls", 246, 106);
    const int32_t put = neu.Gruppe(u"PUT", 247, 107, false, mc);
    neu.Eintrag(put, u"         PUT   A", 71000, {}, 108); // renumbered
    const int32_t andere = neu.Gruppe(u"Other", 246, 106);
    const int32_t put2 = neu.Gruppe(u"PUT", 247, 107, false, andere);
    neu.Eintrag(put2, u"         PUT   A", 70000, {}, 108); // the old line, other path
    Bauen(neu);
    EXPECT_TRUE(Item({u"MACRO Calls"})->m_auf);
    EXPECT_TRUE(Item({u"MACRO Calls", u"PUT"})->m_auf);
    EXPECT_FALSE(Item({u"Other"})->m_auf);
    EXPECT_FALSE(Item({u"Other", u"PUT"})->m_auf);
    EXPECT_EQ(nullptr, baum.m_gewaehlt);
    EXPECT_EQ(0u, doc->m_outline.m_outlinesel);
}

// Two entries with the same text and line below two labels (the same record
// referring to both) keep their own states.
TEST_F(OutlineBaumTest, EqualEntriesUnderTwoParentsKeepSeparateStates) {
    auto bau = [] {
        Modell m(SHLART_ASS);
        const int32_t lb = m.Gruppe(u"LABELs", 249, 113);
        const int32_t a = m.Eintrag(lb, u"A        DS    F", 10000, u"A");
        const int32_t b = m.Eintrag(lb, u"B        DS    F", 20000, u"B");
        m.m.Neu(u"         MVC   A,B", a, 230, 50000, 114, {});
        m.m.Neu(u"         MVC   A,B", b, 230, 50000, 114, {});
        return m;
    };
    Modell m = bau();
    Bauen(m);
    baum.Aufklappen(Item({u"LABELs"}), true);
    baum.Aufklappen(Item({u"LABELs", u"B        DS    F"}), true);
    baum.Waehlen(Item({u"LABELs", u"B        DS    F", u"         MVC   A,B"}));
    Modell neu = bau();
    Bauen(neu);
    EXPECT_FALSE(Item({u"LABELs", u"A        DS    F"})->m_auf);
    EXPECT_TRUE(Item({u"LABELs", u"B        DS    F"})->m_auf);
    EXPECT_EQ(Item({u"LABELs", u"B        DS    F", u"         MVC   A,B"}), baum.m_gewaehlt);
}

// An item outside the outline at the top stays at the top.
TEST_F(OutlineBaumTest, TopItemOutsideTheOutlineStays) {
    Modell m = Assembler();
    Bauen(m);
    baum.NachOben(arb);
    sicht.oben.clear();
    Bauen(m);
    ASSERT_EQ(1u, sicht.oben.size());
    EXPECT_EQ(arb, sicht.oben[0]);
}

// A build with nothing to show removes the head with its entries and clears
// the area's numbers; the next build makes a new head.
TEST_F(OutlineBaumTest, RemovingTakesTheHead) {
    Modell m = Assembler();
    Bauen(m);
    baum.Waehlen(Item({u"LABELs", u"alpha    EQU   1"}));
    CDriveData* eintrag = Item({u"LABELs", u"alpha    EQU   1"});
    const uint64_t nummer = eintrag->m_nummer, kopfnr = Kopf()->m_nummer;
    doc->m_outline.m_outlinesel = nummer;
    ASSERT_TRUE(anzeige->Beginnen(doc.get()));
    anzeige->Entfernen(doc.get());
    EXPECT_EQ(0u, doc->m_outline.m_outlineitem);
    EXPECT_EQ(0u, doc->m_outline.m_outlinesel);
    EXPECT_TRUE(arb->m_items.empty());
    EXPECT_TRUE(arb->m_kinder.empty());
    EXPECT_EQ(nullptr, baum.Knoten(nummer));
    EXPECT_EQ(nullptr, baum.Knoten(kopfnr));
    EXPECT_EQ(nullptr, baum.m_gewaehlt);
    EXPECT_EQ(0, baum.Gesperrt());
    EXPECT_EQ(sicht.sperren, sicht.freigaben);
    Bauen(m);
    ASSERT_NE(nullptr, Kopf());
    EXPECT_NE(kopfnr, Kopf()->m_nummer);
}

// An aborted build leaves the old items, their state and the lock released.
TEST_F(OutlineBaumTest, AbortKeepsOldItems) {
    Modell m = Assembler();
    Bauen(m);
    baum.Aufklappen(Item({u"LABELs"}), true);
    CDriveData* eintrag = Item({u"LABELs", u"Beta     DC    C'X'"});
    const uint64_t nummer = eintrag->m_nummer;
    ASSERT_TRUE(anzeige->Beginnen(doc.get()));
    EXPECT_EQ(1, baum.Gesperrt());
    anzeige->Abbrechen(doc.get());
    EXPECT_EQ(0, baum.Gesperrt());
    EXPECT_EQ(eintrag, baum.Knoten(nummer));
    EXPECT_TRUE(Item({u"LABELs"})->m_auf);
    EXPECT_EQ("START / CSECTs|USINGs / DROPs|MACRO Calls|LABELs", Texte(Kopf()));
    EXPECT_EQ(sicht.sperren, sicht.freigaben);
}

// No item for the area: no build into the tree and no lock. A head deleted
// while the parse ran (the area closed meanwhile): nothing inserted, lock released.
TEST_F(OutlineBaumTest, NoAreaItemOrHeadGoneDuringTheParse) {
    CKalDoc anderer;
    EXPECT_FALSE(anzeige->Beginnen(&anderer));
    EXPECT_EQ(0u, anderer.m_outline.m_outlineitem);
    EXPECT_EQ(0, baum.Gesperrt());

    Modell m = Assembler();
    ASSERT_TRUE(anzeige->Beginnen(doc.get()));
    baum.Loesche_Knoten(Kopf());
    anzeige->Einsetzen(doc.get(), m.m, true);
    EXPECT_EQ(0, baum.Gesperrt());
    EXPECT_TRUE(arb->m_items.empty());
}

// Locks nest; the view is locked once and freed after the last release. The
// headless tree's top item is the one last scrolled to the top while shown.
TEST_F(OutlineBaumTest, LocksNestAndTopItemFollowsScrolling) {
    baum.Sperren();
    baum.Sperren();
    baum.Freigeben();
    EXPECT_EQ(1, sicht.sperren);
    EXPECT_EQ(0, sicht.freigaben);
    baum.Freigeben();
    baum.Freigeben(); // one too many: ignored
    EXPECT_EQ(1, sicht.freigaben);
    EXPECT_EQ(0, baum.Gesperrt());

    EXPECT_EQ(nullptr, baum.ErsteSichtbar());
    CDriveData* zweites = baum.Neu_Item(nullptr, KN_ARB, u"<2> b", 0);
    baum.NachOben(zweites);
    EXPECT_EQ(zweites, baum.ErsteSichtbar());
    baum.Loesche_Knoten(zweites);
    EXPECT_EQ(nullptr, baum.ErsteSichtbar());
}

} // namespace outlinebaumtest
