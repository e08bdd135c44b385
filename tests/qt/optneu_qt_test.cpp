// The options sheet's form on the offscreen platform:
// - it opens with the 18 titles and page 1's widgets only; a page's widgets are
//   built, filled from its fields, when it is first shown;
// - the widgets of pages 1, 4, 14, 15, 17 and 18 changed and OK pressed reach
//   the settings;
// - a page whose check refuses stays shown with its title selected; OK with a
//   field out of range or no number keeps the sheet open and writes nothing;
// - "Hilfe" shows the help of the page shown.
#include "formtest.h"

#include "core/einstlisten.h"
#include "core/fensterlage.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "dialogs/optneu.h"
#include "dialogs/optseiten_allg.h"
#include "dialogs/qt/optneu_qt.h"
#include "platform/ustring.h"
#include "shell/hilfe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <string>
#include <vector>

namespace {

class OptNeuForm : public QtFormTest {
  protected:
    void SetUp() override {
        QtFormTest::SetUp();
        Set_ResSprache(SPRACHE_DEU, {});
        indentmode = 0;
        dragdrop = 0;
        findposition = 4;
        tundock = 0;
        seqcol = 73;
        sprache = 0;
        buttonuplow = 0;
        optmaxsatzlen = 32767;
    }
    template <class W> static W* Feld(QtOptNeu& f, int seite, int id) {
        QWidget* form = f.Seitenform(seite);
        return form ? form->findChild<W*>(QString::number(id)) : nullptr;
    }
};

TEST_F(OptNeuForm, PagesAreBuiltWhenFirstShownAndOkTakesTheirWidgets) {
    COptNeu blatt;
    const int rc = Mit<QtOptNeu>(blatt, [](QtOptNeu& f) {
        EXPECT_EQ(QStringLiteral("Optionen - Einstellungen"), f.windowTitle());
        ASSERT_EQ(OPT_SEITEN, f.Liste()->count());
        EXPECT_EQ(QStringLiteral("Nächster Start"), f.Liste()->item(16)->text());
        EXPECT_EQ(0, f.Liste()->currentRow());
        for (int nr = 2; nr <= OPT_SEITEN; ++nr)
            EXPECT_EQ(nullptr, f.Seitenform(nr)) << nr;
        auto* indent = Feld<QCheckBox>(f, 1, 1041);
        ASSERT_NE(nullptr, indent);
        EXPECT_FALSE(indent->isChecked());
        indent->click();
        Feld<QRadioButton>(f, 1, 1219)->click();

        f.Liste()->setCurrentRow(OPTS_SUCHEN - 1);
        ASSERT_EQ(f.Seitenform(OPTS_SUCHEN), f.Stapel()->currentWidget());
        EXPECT_EQ(QStringLiteral("4"), Feld<QLineEdit>(f, 4, 1068)->text());
        Feld<QLineEdit>(f, 4, 1068)->setText(QStringLiteral("0"));

        f.Liste()->setCurrentRow(OPTS_VERSCHIEDENE - 1);
        Feld<QCheckBox>(f, 14, 1388)->click();
        f.Liste()->setCurrentRow(OPTS_ZUSATZ1 - 1);
        EXPECT_EQ(QStringLiteral("73"), Feld<QLineEdit>(f, 15, 1479)->text());
        Feld<QLineEdit>(f, 15, 1479)->setText(QStringLiteral("80"));
        f.Liste()->setCurrentRow(OPTS_NEXT - 1);
        auto* sprachen = Feld<QComboBox>(f, 17, 1370);
        ASSERT_NE(nullptr, sprachen);
        ASSERT_EQ(2, sprachen->count());
        EXPECT_EQ(QStringLiteral("English"), sprachen->itemText(1));
        EXPECT_EQ(0, sprachen->currentIndex());
        sprachen->setCurrentIndex(1);
        EXPECT_EQ(QStringLiteral("32767"), Feld<QLineEdit>(f, 17, 1090)->text());
        f.Liste()->setCurrentRow(OPTS_ECLIPSE - 1);
        Feld<QCheckBox>(f, 18, 1672)->click();
        f.Knopf(kalw::ID_OK)->click();
    });
    EXPECT_EQ(kalw::ID_OK, rc);
    EXPECT_EQ(1, indentmode);
    EXPECT_EQ(2, dragdrop);
    EXPECT_EQ(0, findposition);
    EXPECT_EQ(1, tundock);
    EXPECT_EQ(80, seqcol);
    EXPECT_EQ(1, sprache);
    EXPECT_EQ(1, buttonuplow);
}

TEST_F(OptNeuForm, ARefusedPageStaysSelectedAndOkKeepsTheSheetOpen) {
    COptNeu blatt;
    const int rc = Mit<QtOptNeu>(blatt, [this](QtOptNeu& f) {
        f.Liste()->setCurrentRow(OPTS_NEXT - 1);
        Feld<QLineEdit>(f, 17, 1090)->setText(QStringLiteral("10"));
        ui.boxesShown.clear();
        f.Liste()->setCurrentRow(0);
        EXPECT_EQ(OPTS_NEXT - 1, f.Liste()->currentRow());
        EXPECT_EQ(f.Seitenform(OPTS_NEXT), f.Stapel()->currentWidget());
        EXPECT_EQ(1u, ui.boxesShown.size());
        // Moving on with the arrow key is refused the same way, and the list
        // highlights the page shown, not the row the key went to.
        QKeyEvent runter(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(f.Liste(), &runter);
        QApplication::processEvents();
        EXPECT_EQ(2u, ui.boxesShown.size());
        EXPECT_EQ(OPTS_NEXT - 1, f.Liste()->currentRow());
        ASSERT_EQ(1, f.Liste()->selectedItems().size());
        EXPECT_EQ(f.Liste()->item(OPTS_NEXT - 1), f.Liste()->selectedItems()[0]);
        f.Knopf(kalw::ID_OK)->click();
        EXPECT_TRUE(f.isVisible());

        // A number field holding no number is refused in the same way.
        Feld<QLineEdit>(f, 17, 1090)->setText(QStringLiteral("4096"));
        f.Liste()->setCurrentRow(OPTS_SUCHEN - 1);
        ASSERT_EQ(OPTS_SUCHEN - 1, f.Liste()->currentRow());
        Feld<QLineEdit>(f, 4, 1068)->setText(QStringLiteral("abc"));
        ui.boxesShown.clear();
        f.Knopf(kalw::ID_OK)->click();
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(1u, ui.boxesShown.size());
        EXPECT_EQ(u"Bitte eine ganze Zahl zwischen 0 und 20 eingeben.", ui.boxesShown[0].text);
        f.Knopf(kalw::ID_CANCEL)->click();
    });
    EXPECT_EQ(kalw::ID_CANCEL, rc);
    EXPECT_EQ(4, findposition);
    EXPECT_EQ(32767, optmaxsatzlen);
    EXPECT_EQ(0, sprache); // page 17 was refused before it stored the language
}

TEST_F(OptNeuForm, HelpIsTheHelpOfThePageShown) {
    struct Aufzeichnung : HilfeAnzeige {
        std::vector<std::u16string> seiten;
        void Seite(const std::u16string& s) override { seiten.push_back(s); }
        void Popup(const std::u16string&) override {}
    } anzeige;
    Set_HilfeAnzeige(&anzeige);
    COptNeu blatt;
    Mit<QtOptNeu>(blatt, [](QtOptNeu& f) {
        f.Liste()->setCurrentRow(OPTS_SCHRIFTDRUCKEN - 1);
        f.Knopf(57670)->click();
        f.Knopf(kalw::ID_CANCEL)->click();
    });
    Set_HilfeAnzeige(nullptr);
    ASSERT_EQ(1u, anzeige.seiten.size());
    EXPECT_TRUE(anzeige.seiten[0].ends_with(u"dialoge.html#h200ac")) << kalw::U16ToUtf8(anzeige.seiten[0]);
}

} // namespace
