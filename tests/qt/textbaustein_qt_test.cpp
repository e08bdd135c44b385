// The form of the text-element list on the offscreen platform: it shows the
// first element at the start and another one when the selection moves, saves
// the edited fields with CR LF line breaks, and Einfügen ends it through the
// dialog host with the texts and the path in the model.
#include "dialogs/qt/dialoghost_qt.h"
#include "dialogs/qt/textbaustein_qt.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include "qtargs.h"
#include "tempverz.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

class TextBauForm : public ::testing::Test {
  protected:
    std::unique_ptr<QApplication> app;
    kalw::HeadlessUiHost ui;
    TempVerz tmp;
    std::string a, b;

    void SetUp() override {
        app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        ui.echoToStderr = false;
        kalw::SetUi(&ui);
        a = tmp / "a.ete";
        b = tmp / "b.ete";
        SchreibDatei(a, ">>>OVRY<<<\r\n>>>B<<<\r\nIF\r\nX\r\n>>>ENDN<<<\r\n>>>A<<<\r\nFI\r\n>>>ENDN<<<\r\n");
        SchreibDatei(b, ">>>OVRN<<<\r\n>>>B<<<\r\n(\r\n>>>ENDN<<<\r\n>>>A<<<\r\n)\r\n>>>ENDN<<<\r\n");
    }
    void TearDown() override {
        kalw::SetUi(nullptr);
        app.reset();
    }
    CTextBauEinf Modell() {
        CTextBauEinf m;
        m.m_dateien = {kalw::NameFromNative(a), kalw::NameFromNative(b)};
        return m;
    }
};

TEST_F(TextBauForm, ShowsTheSelectedElementAndSavesItsFields) {
    CTextBauEinf modell = Modell();
    QtTextBauEinf form(modell);
    EXPECT_EQ(2, form.Liste()->count());
    EXPECT_EQ(0, form.Liste()->currentRow());
    EXPECT_EQ(QStringLiteral("IF\nX"), form.Vor()->toPlainText());
    EXPECT_EQ(QStringLiteral("FI"), form.Nach()->toPlainText());
    EXPECT_TRUE(form.Ueberschreiben()->isChecked());

    form.Liste()->setCurrentRow(1);
    EXPECT_EQ(QStringLiteral("("), form.Vor()->toPlainText());
    EXPECT_FALSE(form.Ueberschreiben()->isChecked());

    form.Vor()->setPlainText(QStringLiteral("(\n  "));
    form.Ueberschreiben()->setChecked(true);
    form.Sichern()->click();
    EXPECT_EQ(">>>OVRY<<<\r\n>>>B<<<\r\n(\r\n  \r\n>>>ENDN<<<\r\n>>>A<<<\r\n)\r\n>>>ENDN<<<\r\n",
              LiesDatei(b));
    EXPECT_TRUE(ui.boxesShown.empty());
}

TEST_F(TextBauForm, EinfuegenEndsTheDialogWithTheTexts) {
    kalw::QtDialogHost host;
    kalw::SetDialogs(&host);
    CTextBauEinf modell = Modell();
    QTimer::singleShot(0, [] {
        auto* form = dynamic_cast<QtTextBauEinf*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, form);
        form->Nach()->setPlainText(QStringLiteral("FI\n"));
        form->Einfuegen()->click();
    });
    EXPECT_EQ(kalw::ID_OK, modell.DoModal());
    kalw::SetDialogs(nullptr);
    EXPECT_EQ(u"IF\r\nX", modell.m_baustein.vor);
    EXPECT_EQ(u"FI\r\n", modell.m_baustein.nach);
    EXPECT_EQ(kalw::NameFromNative(a), modell.m_pfad);
    // Einfügen does not save.
    EXPECT_NE(std::string::npos, LiesDatei(a).find("FI\r\n>>>ENDN<<<"));
}

} // namespace
