// The highlighting settings form on the offscreen platform: choosing a
// language in the list shows its fields, an edited class name is taken into
// the list when another class is chosen, "Anwenden" writes the definitions and
// keeps the form open, and OK ends it with the result that applies them.
#include "formtest.h"
#include "lang/sprachbau.h"

#include "dialogs/qt/syhilidialog_qt.h"
#include "dialogs/syhilidialog.h"
#include "platform/qt/uihost_qt.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The test languages are built into the program-wide language table, so every test starts from
// fresh definitions and takes them away again.
class SyhiliForm : public QtFormTest {
  protected:
    sprachtest::Testsprachen sprachen;
    void SetUp() override {
        QtFormTest::SetUp();
        sprachen.Bauen();
    }
    void TearDown() override {
        sprachtest::Testsprachen::Weg();
        // Anwenden sets this global to 1, and the cancel test relies on finding 0.
        shlgeaendert = 0;
        QtFormTest::TearDown();
    }
};

// The controls carry their id in decimal as object name, which is what findChild searches for.
template <class W> W* ShlFeld(QDialog& f, int id) {
    W* w = f.findChild<W*>(QString::number(id));
    EXPECT_NE(nullptr, w) << id;
    return w;
}

TEST_F(SyhiliForm, ListsFieldsApplyAndOk) {
    CWSyhili3 modell;
    const int rc = Mit<QtSyhiliDialog>(modell, [](QtSyhiliDialog& f) {
        auto* sprachen = ShlFeld<QListWidget>(f, SHLDLG_SPRACHEN);
        ASSERT_EQ(4, sprachen->count());
        EXPECT_EQ(QStringLiteral("COBOL"), sprachen->item(0)->text());
        sprachen->setCurrentRow(2);
        EXPECT_EQ(QStringLiteral("C/C++"), ShlFeld<QLineEdit>(f, SHLDLG_BESCHREIBUNG)->text());
        EXPECT_EQ(QStringLiteral("//"), ShlFeld<QLineEdit>(f, SHLDLG_ZEILKOMM)->text());
        auto* klassen = ShlFeld<QListWidget>(f, SHLDLG_KLASSEN);
        ASSERT_EQ(5, klassen->count());
        EXPECT_EQ(QStringLiteral("Comments"), ShlFeld<QLineEdit>(f, SHLDLG_KNAME)->text());
        ShlFeld<QLineEdit>(f, SHLDLG_KNAME)->setText(QStringLiteral("Remarks"));
        // Leaving class 0 is what carries the edited name into the list, so item 0 is checked only
        // after this change of row.
        klassen->setCurrentRow(1);
        EXPECT_EQ(QStringLiteral("Remarks"), klassen->item(0)->text());
        EXPECT_EQ(QStringLiteral("Strings"), ShlFeld<QLineEdit>(f, SHLDLG_KNAME)->text());
        ShlFeld<QCheckBox>(f, SHLDLG_TSOS)->setChecked(true);
        ShlFeld<QPushButton>(f, SHLDLG_ANWENDEN)->click();
        EXPECT_TRUE(f.isVisible());
        // The language constants count from 1 and the table from 0, hence the - 1.
        EXPECT_EQ(u"Remarks", Syhili_SprachTab[sprachtest::CPP - 1].classes[0].name);
        EXPECT_EQ(1, shltsos);
        EXPECT_EQ(1, shlgeaendert);
        // Changed after Anwenden, so the # found in the model at the end can only have come
        // through OK.
        ShlFeld<QLineEdit>(f, SHLDLG_ZEILKOMM)->setText(QStringLiteral("#"));
        ShlFeld<QPushButton>(f, kalw::ID_OK)->click();
    });
    EXPECT_EQ(kalw::ID_OK, rc);
    EXPECT_EQ(u"#", modell.m_zeilkomm);
    // TearDown does not reset this global, so the test that turned it on does.
    shltsos = 0;
}

TEST_F(SyhiliForm, CancelLeavesTheDefinitions) {
    CWSyhili3 modell;
    const int rc = Mit<QtSyhiliDialog>(modell, [](QtSyhiliDialog& f) {
        ShlFeld<QLineEdit>(f, SHLDLG_NAME)->setText(QStringLiteral("X"));
        ShlFeld<QPushButton>(f, kalw::ID_CANCEL)->click();
    });
    EXPECT_EQ(kalw::ID_CANCEL, rc);
    // Checked in the global table, not in the model, because only the table shows whether a
    // cancelled edit was written.
    EXPECT_EQ(u"", Syhili_SprachTab[sprachtest::COB - 1].nameshort);
    EXPECT_EQ(0, shlgeaendert);
}

} // namespace
