// The character pages in the sheet's real form on the offscreen platform, run
// modally as the menu runs it: "&Zeichensatz" opens the real character table as
// a window of the sheet and turns the buttons of the three pages off; a
// character chosen in the table lands in the field that had the focus, on the
// page shown; closing the table turns the buttons on; OK applies the fields.
#include "core/options_test.h"

#include "dialogs/qt/dialoghost_qt.h"
#include "dialogs/qt/optneu_qt.h"
#include "dialogs/qt/zeichentabelle_qt.h"
#include "dialogs/zeichentabelle.h"

#include "qtargs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {

class OptZeichenForm : public Optionen {
  protected:
    std::unique_ptr<QApplication> app;
    kalw::QtDialogHost dialoge;

    void SetUp() override {
        Optionen::SetUp();
        app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        kalw::SetDialogs(&dialoge);
        LiesAlles();
    }
    void TearDown() override {
        if (zeichnsadlg) zeichnsadlg->Schliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kalw::SetDialogs(nullptr);
        app.reset();
        Optionen::TearDown();
    }
    static QtZeichNsa* Tabelle() {
        return zeichnsadlg ? dynamic_cast<QtZeichNsa*>(Modeless_Form(*zeichnsadlg)) : nullptr;
    }
    template <class W> static W* Steuer(QWidget* seite, int id) {
        return seite ? seite->findChild<W*>(QString::number(id)) : nullptr;
    }
    // The control gets the focus as a click would give it.
    static void Fokus(QWidget* w) {
        QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(w, &e);
    }
    // A click on the cell of code in the table's grid, then "Einfügen".
    static void Einfuegen(QtZeichNsa& tabelle, char16_t code) {
        int zelle = -1;
        for (int z = 0; z < 256 && zelle < 0; ++z)
            if (tabelle.Zeich().Zell_Code(z) == code) zelle = z;
        ASSERT_GE(zelle, 0);
        const QPoint p = tabelle.Zelle(zelle).center();
        QMouseEvent e(QEvent::MouseButtonPress, p, tabelle.Gitter()->mapToGlobal(p), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tabelle.Gitter(), &e);
        tabelle.Einfuegen()->click();
    }
};

TEST_F(OptZeichenForm, ACharacterChosenInTheTableLandsInTheFocusedFieldOfThePageShown) {
    COptNeu blatt;
    bool gesehen = false;
    QTimer::singleShot(0, [&] {
        auto* sheet = dynamic_cast<QtOptNeu*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, sheet);
        gesehen = true;
        // Whatever fails below, the sheet ends.
        struct Ende {
            QtOptNeu* s;
            ~Ende() {
                if (s->isVisible()) s->done(kalw::ID_CANCEL);
            }
        } ende{sheet};

        sheet->Liste()->setCurrentRow(OPTS_TABULATOR - 1);
        QWidget* tab = sheet->Seitenform(OPTS_TABULATOR);
        auto* aus = Steuer<QLineEdit>(tab, 1084);
        auto* knopf3 = Steuer<QPushButton>(tab, 1265);
        ASSERT_TRUE(aus && knopf3);
        EXPECT_EQ(3, aus->maxLength());
        Fokus(aus);
        knopf3->click();
        QtZeichNsa* tabelle = Tabelle();
        ASSERT_NE(nullptr, tabelle);
        EXPECT_EQ(sheet, tabelle->parentWidget());
        EXPECT_FALSE(knopf3->isEnabled());
        Einfuegen(*tabelle, u'Q');
        EXPECT_EQ(QStringLiteral("Q"), aus->text());

        // Page 10 shown: the open table serves it, its button is off too.
        sheet->Liste()->setCurrentRow(OPTS_SONDZEICH1 - 1);
        QWidget* sz1 = sheet->Seitenform(OPTS_SONDZEICH1);
        auto* trenn = Steuer<QLineEdit>(sz1, 1074);
        auto* knopf10 = Steuer<QPushButton>(sz1, 1265);
        ASSERT_TRUE(trenn && knopf10);
        EXPECT_FALSE(knopf10->isEnabled());
        trenn->setText(QStringLiteral("xyz"));
        Fokus(trenn);
        Einfuegen(*tabelle, u'R');
        EXPECT_EQ(QStringLiteral("R"), trenn->text());
        EXPECT_EQ(QStringLiteral("Q"), aus->text());

        tabelle->Schliessen()->click();
        EXPECT_EQ(nullptr, zeichnsadlg);
        EXPECT_TRUE(knopf10->isEnabled());
        EXPECT_TRUE(knopf3->isEnabled());
        sheet->Knopf(kalw::ID_OK)->click();
    });
    EXPECT_EQ(kalw::ID_OK, blatt.DoModal());
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(u'R', cmdsplit[0]);
    EXPECT_EQ(u'Q', fensterschrift.tabausgabe[0]);
}

} // namespace
