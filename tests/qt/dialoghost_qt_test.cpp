// The dialog host of the program with windows while the forms are not built:
// the encoding question asks a Yes/No/Cancel box of the UiHost whose buttons
// mean the form's first and second choice and Cancel.
#include "dialogs/qt/dialoghost_qt.h"
#include "dialogs/unicodefrage.h"
#include "platform/uihost.h"

#include <gtest/gtest.h>

namespace {

class QtDialoge : public ::testing::Test {
  protected:
    kalw::HeadlessUiHost ui;
    kalw::QtDialogHost dialoge;

    void SetUp() override {
        kalw::SetUi(&ui);
        kalw::SetDialogs(&dialoge);
    }
    void TearDown() override {
        kalw::SetDialogs(nullptr);
        kalw::SetUi(nullptr);
    }
};

TEST_F(QtDialoge, EncodingQuestionButtonsMeanFileFormatRequestedFormatAndCancel) {
    const std::pair<int, int> faelle[] = {
        {kalw::ID_YES, UNIFRAGE_HEADER},
        {kalw::ID_NO, UNIFRAGE_USER},
        {kalw::ID_CANCEL, kalw::ID_CANCEL},
    };
    for (const auto& [knopf, ergebnis] : faelle) {
        SCOPED_TRACE(knopf);
        ui.boxAnswers = {knopf};
        ui.boxesShown.clear();
        CUnicodeFrage frage;
        frage.m_dateiname = u"/daten/a.txt";
        frage.m_fragetext = u"UTF-16 oder UTF-8 ?";
        EXPECT_EQ(ergebnis, frage.DoModal());
        ASSERT_EQ(1u, ui.boxesShown.size());
        EXPECT_EQ(u"/daten/a.txt\n\nUTF-16 oder UTF-8 ?", ui.boxesShown[0].text);
    }
}

} // namespace
