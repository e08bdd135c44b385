// The character table's form on the offscreen platform with a real font, opened
// for a real edit view through the Qt dialog host as the commands open it: a
// click on "ä" shows its code, Einfügen types it into the view's record, a
// second command brings the same window to the front, Schließen closes it and
// leaves no pointer to it. The grid is kept as a picture in the build folder's
// screenshots/ (zeichentabelle.png).
#include "view/ansicht_fixture.h"

#include "core/kalglobals.h"
#include "dialogs/qt/dialoghost_qt.h"
#include "dialogs/qt/zeichentabelle_qt.h"
#include "dialogs/zeichentabelle.h"
#include "view/kalview.h"

#include "qtargs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <filesystem>

namespace {

using ansichttest::AnsichtTest;

class ZeichForm : public AnsichtTest {
  protected:
    std::unique_ptr<QApplication> app;
    kalw::QtDialogHost dialoge;
    CKalView* v = nullptr;

    void SetUp() override {
        AnsichtTest::SetUp();
        app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        kalw::SetDialogs(&dialoge);
        einfmodus = 0; // typing overwrites
        Fuelle(1, {u"AAAA", u"BBBB"});
        v = View(1);
        v->m_schalter.klein = 1;
        v->m_schalter.eingabemodus = 1; // every record may be typed into
        Zeige(1, 40, 6);
        F(1).malview = v;
        focusview = v;
    }
    void TearDown() override {
        if (zeichnsadlg) zeichnsadlg->Schliessen();
        Weg_Raeumen();
        kalw::SetDialogs(nullptr);
        app.reset();
        AnsichtTest::TearDown();
    }
    // The forms closed are deleted.
    static void Weg_Raeumen() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static int Formen() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += dynamic_cast<QtZeichNsa*>(w) != nullptr;
        return n;
    }
    QtZeichNsa* Form() {
        return zeichnsadlg ? dynamic_cast<QtZeichNsa*>(Modeless_Form(*zeichnsadlg)) : nullptr;
    }
    static void Klicken(QWidget* w, QPoint p, QEvent::Type art = QEvent::MouseButtonPress) {
        QMouseEvent e(art, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // The cell of code in the grid as it stands, -1 none.
    static int Zelle_Von(const CZeichNsa& m, int code) {
        for (int z = 0; z < 256; ++z)
            if (m.Zell_Code(z) == code) return z;
        return -1;
    }
};

TEST_F(ZeichForm, AClickOnAeShowsItsCodeAndEinfuegenTypesItIntoTheView) {
    Zeich_Oeffnen(v, ZEICH_MENUE);
    QtZeichNsa* form = Form();
    ASSERT_NE(nullptr, form);
    EXPECT_EQ(QStringLiteral("Zeichensatz-Auswahl"), form->windowTitle());
    EXPECT_FALSE(form->Zeich().m_ersatz) << "the font's ranges could not be read";
    EXPECT_GT(form->Zeich().m_glyphen, 255);
    EXPECT_TRUE(form->Leiste()->isEnabled());
    EXPECT_EQ(QStringLiteral("Standard Lateinisch  -  (X'0000' - X'007F')"), form->Bloecke()->currentText());
    EXPECT_TRUE(form->Code()->text().isEmpty());

    // Latin-1 from the combo as a user picks it.
    const int latein1 = form->Bloecke()->findText(QStringLiteral("Lateinisch-1"), Qt::MatchStartsWith);
    ASSERT_GE(latein1, 0);
    form->Bloecke()->activated(latein1);
    EXPECT_EQ(1, form->Zeich().m_block);
    const int ae = Zelle_Von(form->Zeich(), 0xE4);
    ASSERT_GE(ae, 0);
    Klicken(form->Gitter(), form->Zelle(ae).center());
    EXPECT_EQ(QStringLiteral("X'00E4' (228)"), form->Code()->text());

    const std::filesystem::path bilder = std::filesystem::path(KALW_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(bilder);
    EXPECT_TRUE(form->grab().save(QString::fromStdString((bilder / "zeichentabelle.png").string())));

    // The cursor into the second record, then Einfügen: typed over the character at the cursor.
    ASSERT_EQ(0, v->ProgTaste_Senden(u"<DOWN><DOWN><RIGHT><RIGHT>"));
    form->Einfuegen()->click();
    EXPECT_EQ("AAAA\nBäBB", Bild(1));
    // The table stays open; a double click selects and inserts at once.
    EXPECT_EQ(form, Form());
    const int oe = Zelle_Von(form->Zeich(), 0xF6);
    ASSERT_GE(oe, 0);
    Klicken(form->Gitter(), form->Zelle(oe).center(), QEvent::MouseButtonDblClick);
    EXPECT_EQ(QStringLiteral("X'00F6' (246)"), form->Code()->text());
    EXPECT_EQ("AAAA\nBäöB", Bild(1));
}

TEST_F(ZeichForm, ASecondCommandActivatesTheOpenTableAndSchliessenClearsIt) {
    Zeich_Oeffnen(v, ZEICH_MENUE);
    QtZeichNsa* form = Form();
    ASSERT_NE(nullptr, form);
    CZeichNsa* modell = zeichnsadlg;
    Zeich_Oeffnen(v, ZEICH_KONTEXT);
    EXPECT_EQ(modell, zeichnsadlg);
    EXPECT_EQ(form, Form());
    EXPECT_EQ(1, Formen());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ZEICH_KONTEXT, zeichnsadlg->m_art);
    // The scroll bar moves the grid by the model's rules.
    form->Leiste()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(16, zeichnsadlg->m_versatz);
    form->Leiste()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(form->Zeich().Glyph_Code(form->Zeich().m_glyphen - 1),
              form->Zeich().Zell_Code((form->Zeich().m_glyphen - 1) % 16));
    EXPECT_EQ(zeichnsadlg->m_versatz / 16, form->Leiste()->value());

    form->Schliessen()->click();
    EXPECT_EQ(nullptr, zeichnsadlg);
    Weg_Raeumen();
    EXPECT_EQ(0, Formen());

    // Escape closes the window too, the next command opens a new one.
    Zeich_Oeffnen(v, ZEICH_MENUE);
    ASSERT_NE(nullptr, Form());
    Form()->reject();
    EXPECT_EQ(nullptr, zeichnsadlg);
    Weg_Raeumen();
    EXPECT_EQ(0, Formen());
}

// The options sheet is modal: a table opened under it, or brought forward from
// a view while it is open, becomes the sheet's window, or it would take no input.
TEST_F(ZeichForm, UnderAModalDialogTheTableIsThatDialogsWindow) {
    Zeich_Oeffnen(v, ZEICH_MENUE);
    ASSERT_NE(nullptr, Form());
    auto blatt = std::make_unique<QDialog>();
    blatt->setWindowModality(Qt::ApplicationModal);
    blatt->show();
    ASSERT_EQ(blatt.get(), QApplication::activeModalWidget());
    EXPECT_NE(blatt.get(), Form()->parentWidget());
    Zeich_Oeffnen(v, ZEICH_MENUE);
    EXPECT_EQ(blatt.get(), Form()->parentWidget());
    EXPECT_TRUE(Form()->isVisible());
    EXPECT_TRUE(Form()->isWindow());

    Form()->Schliessen()->click();
    Weg_Raeumen();
    Zeich_Oeffnen(v, ZEICH_MENUE);
    ASSERT_NE(nullptr, Form());
    EXPECT_EQ(blatt.get(), Form()->parentWidget());
    // The sheet's end takes the table with it.
    blatt.reset();
    EXPECT_EQ(nullptr, zeichnsadlg);
    EXPECT_EQ(0, Formen());
}

} // namespace
