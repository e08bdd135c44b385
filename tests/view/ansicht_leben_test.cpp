// The view's life and its update hints: view numbers and bits (a ninth view is
// refused, closing renumbers, bits stay unique), what a further view takes from
// the view that last had the focus (long line numbers for an area numbered in
// thousandths), and each hint turned into the rectangles it
// repaints (one row, the mark column, three hexadecimal rows, nothing above the
// top or below the last record, everything in long-record mode, the deferred
// update while the area is read).
#include "ansicht_fixture.h"

#include "core/meldung.h"
#include "interp/arbfenster.h"

#include <set>

namespace {

using ansichttest::AnsichtTest;
using bildtest::TestFenster;
using bildtest::ZB;
using bildtest::ZH;

class Leben : public AnsichtTest {
  protected:
    // A further view of area n, as the window command makes one; null when refused.
    CKalView* Weitere(int n) {
        const size_t vorher = views.size();
        if (!Prog_Objekte().dokumente.onNewFrame(doktab[n])) return nullptr;
        return views.size() > vorher ? views.back().get() : nullptr;
    }
    std::vector<CKalView*> Views(int n) {
        std::vector<CKalView*> v;
        for (kalw::CViewBase* b : doktab[n]->Views())
            v.push_back(static_cast<CKalView*>(b));
        return v;
    }
    void Schliesse(CKalView* v) {
        std::erase_if(views, [v](const std::unique_ptr<CKalView>& p) { return p.get() == v; });
    }
};

TEST_F(Leben, ANinthViewIsRefusedAndClosingRenumbersWhileBitsStayUnique) {
    Fuelle(1, {u"x"});
    for (int i = 2; i <= 8; ++i)
        ASSERT_NE(nullptr, Weitere(1)) << i;
    EXPECT_EQ(nullptr, Weitere(1));
    ASSERT_FALSE(host.boxesShown.empty());
    EXPECT_NE(std::u16string::npos, host.boxesShown.back().text.find(u"Keine freie View-Nummer"));

    // Closing view 3 makes views 4..8 the views 3..7; the next one gets number 8.
    std::vector<CKalView*> v = Views(1);
    Schliesse(v[2]);
    v = Views(1);
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_EQ(i + 1, v[i]->m_viewnr) << i;
    CKalView* neu = Weitere(1);
    ASSERT_NE(nullptr, neu);
    EXPECT_EQ(8, neu->m_viewnr);
    std::set<unsigned> bits;
    for (CKalView* x : Views(1))
        bits.insert(x->m_viewbit);
    EXPECT_EQ(8u, bits.size()); // the new view took the bit its predecessor left
    EXPECT_EQ(0x04u, neu->m_viewbit);
}

TEST_F(Leben, AFurtherViewCopiesTheFocusedViewButNotItsLineNumbers) {
    Fuelle(1, {u"x"});
    CKalView* erste = View(1);
    erste->m_schalter.lang = 1;
    erste->m_schalter.skala = 1;
    erste->m_schalter.hexa = 1;
    erste->m_schalter.satzendeanz = 2;
    erste->m_schalter.curstype = 2;
    erste->m_schalter.tabweite = 3;
    erste->m_schalter.eingabemodus = erste->m_schalter.eingabeanz = 2;
    erste->m_schalter.zeilnrmodus = 2;
    erste->m_schalter.syhili = 0;
    erste->m_schalter.htzeichen = u'!';
    erste->m_schalter.tabanz = 2;
    erste->m_schalter.tabpos[1] = 7;
    doktab[1]->m_letzteview = erste;
    CKalView* zweite = Weitere(1);
    ASSERT_NE(nullptr, zweite);
    EXPECT_EQ(1, zweite->m_schalter.lang);
    EXPECT_EQ(1, zweite->m_schalter.skala);
    EXPECT_EQ(1, zweite->m_schalter.hexa);
    EXPECT_EQ(2, zweite->m_schalter.satzendeanz);
    EXPECT_EQ(2, zweite->m_schalter.curstype);
    EXPECT_EQ(3, zweite->m_schalter.tabweite);
    EXPECT_EQ(2, zweite->m_schalter.eingabemodus);
    EXPECT_EQ(1, zweite->m_schalter.zeilnrmodus); // the default of the settings
    EXPECT_EQ(1, zweite->m_schalter.syhili);      // highlighting starts on
    EXPECT_EQ(u'!', zweite->m_schalter.htzeichen);
    EXPECT_EQ(2, zweite->m_schalter.tabanz);
    EXPECT_EQ(7, zweite->m_schalter.tabpos[1]);
    // Without a focused view the defaults hold.
    doktab[1]->m_letzteview = nullptr;
    CKalView* dritte = Weitere(1);
    EXPECT_EQ(0, dritte->m_schalter.lang);
    EXPECT_EQ(0, dritte->m_schalter.hexa);
    // The focused view going away leaves no dangling pointer.
    doktab[1]->m_letzteview = zweite;
    Schliesse(zweite);
    EXPECT_EQ(nullptr, doktab[1]->m_letzteview);
}

// Regression: the pane split off a window of a 2,000,000-record file showed
// "0.00" on nine rows in a row, its six-digit column cutting the thousandths.
TEST_F(Leben, AFurtherViewOfAnAreaNumberedInThousandthsShowsLongLineNumbers) {
    Fuelle(1, {u"a", u"b", u"c"});
    ASSERT_EQ(0, Kdo(1, u"REN 0.001")) << Boxen();
    ASSERT_EQ(10, doktab[1]->m_format.zeilschritt[1]);
    CKalView* zweite = Weitere(1);
    ASSERT_NE(nullptr, zweite);
    EXPECT_EQ(2, zweite->m_schalter.zeilnrmodus);
    TestFenster& f = *fenster.back();
    f.breite = 30 * ZB;
    f.hoehe = 5 * ZH;
    const bildtest::Schirm b = bildtest::Malen(*zweite, f);
    std::vector<std::string> nummern;
    for (int z = 0; z < 3; ++z)
        nummern.push_back(b.text[static_cast<size_t>(z)].substr(1, 10));
    EXPECT_EQ((std::vector<std::string>{"   0.0010 ", "   0.0020 ", "   0.0030 "}), nummern);
}

TEST_F(Leben, HintsRepaintExactlyTheRowsOfTheChangedRecord) {
    Fuelle(1, {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"});
    CKalView* v = View(1);
    Zeige(1, 20, 5); // 4 data rows, the records a .. d on screen; data area up to cell 20
    auto satz = [&](int i) {
        FarRef r = doktab[1]->m_liste.erstsatz;
        while (i-- > 0)
            r = Get_NextSatz(r, doktab[1], nullptr);
        return r;
    };
    const int rechts = 20 * ZB;
    struct Fall {
        const char* was;
        intptr_t hint;
        int satz; // -1: no object
        std::vector<Rechteck> soll;
        bool geloescht;
    };
    const Fall faelle[] = {
        {"record on row 2", HINT_SATZ, 2, {{0, 2 * ZH, rechts, ZH}}, false},
        {"typing in row 0", HINT_SATZ2, 0, {{0, 0, rechts, ZH}}, false},
        {"record below the window", HINT_SATZ, 6, {}, false},
        {"mark column", HINT_MARKSPALTE, -1, {{0, 0, ZB, 4 * ZH}}, false},
        {"everything without erasing", HINT_OHNELOESCHEN, -1, {{0, 0, -1, -1}}, false},
        {"everything", 0, -1, {{0, 0, -1, -1}}, true},
    };
    for (const Fall& f : faelle) {
        F(1).Vergessen();
        FarRef r = f.satz >= 0 ? satz(f.satz) : nullref;
        doktab[1]->UpdateViews(nullptr, f.hint, f.satz >= 0 ? &r : nullptr);
        EXPECT_EQ(f.soll, F(1).ungueltig) << f.was;
        if (!f.soll.empty()) {
            EXPECT_EQ(f.geloescht, bool(F(1).geloescht.back())) << f.was;
        }
    }

    // Above the top record: nothing.
    v->Set_TopSatz(satz(3), 3);
    Zeige(1, 20, 5);
    F(1).Vergessen();
    FarRef oben = satz(1);
    doktab[1]->UpdateViews(nullptr, HINT_SATZ, &oben);
    EXPECT_TRUE(F(1).ungueltig.empty());

    // With the ruler the rows begin one lower; in hexadecimal display a record
    // takes three rows from 1 + 4 n; long-record mode repaints everything.
    FarRef zweiter = satz(4); // the second record on screen
    v->m_schalter.skala = 1;
    Zeige(1, 20, 5);
    F(1).Vergessen();
    doktab[1]->UpdateViews(nullptr, HINT_SATZ, &zweiter);
    EXPECT_EQ((std::vector<Rechteck>{{0, 2 * ZH, rechts, ZH}}), F(1).ungueltig);
    v->m_schalter.skala = 0;
    v->m_schalter.hexa = 1;
    Zeige(1, 20, 10);
    F(1).Vergessen();
    doktab[1]->UpdateViews(nullptr, HINT_SATZ, &zweiter);
    EXPECT_EQ((std::vector<Rechteck>{{0, 5 * ZH, rechts, 3 * ZH}}), F(1).ungueltig);
    v->m_schalter.hexa = 0;
    v->m_schalter.lang = 1;
    Zeige(1, 20, 5);
    F(1).Vergessen();
    doktab[1]->UpdateViews(nullptr, HINT_SATZ, &zweiter);
    EXPECT_EQ((std::vector<Rechteck>{{0, 0, -1, -1}}), F(1).ungueltig);

    // While the reader fills the area the view paints nothing and the update waits.
    doktab[1]->m_liest = 1;
    doktab[1]->m_arbstand.updatefaellig = 0;
    F(1).Vergessen();
    doktab[1]->UpdateViews();
    EXPECT_TRUE(F(1).ungueltig.empty());
    EXPECT_EQ(1, doktab[1]->m_arbstand.updatefaellig);
    bildtest::TextCanvas c(20, 5);
    v->m_segtab.clear();
    v->OnDraw(c);
    EXPECT_TRUE(v->m_segtab.empty());
    doktab[1]->m_liest = 0;
}

TEST_F(Leben, AViewWithoutWindowKeepsItsGridAndNoSettingReachesIt) {
    // The views of a run without a display: the commands' grid stays as set.
    Neustart();
    Fuelle(1, {u"x"});
    CKalView* v = View(1);
    v->m_raster.datenzeilen = 5;
    v->m_raster.datenspalten = 40;
    EXPECT_EQ(0, v->Calc_WinSize(1));
    EXPECT_EQ(5, v->m_raster.datenzeilen);
    EXPECT_EQ(40, v->m_raster.datenspalten);
    doktab[1]->UpdateViews();
    EXPECT_EQ(0, Kdo(1, u"INDEX 8"));
    EXPECT_EQ(40, v->m_raster.datenspalten);
}

} // namespace
