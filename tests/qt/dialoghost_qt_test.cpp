// The dialog host of the program with windows while the forms are not built:
// the page question asks a Yes/No/Cancel box of the UiHost whose buttons mean
// the form's first and second choice and Cancel; a model without a form gives
// its default unasked. (The encoding question's form: dateidialoge_qt_test.cpp.)
#include "core/protokoll.h"
#include "dialogs/cmdmem.h"
#include "dialogs/openftpass.h"
#include "dialogs/prtweiter.h"
#include "dialogs/qt/dialoghost_qt.h"
#include "dialogs/undomem.h"
#include "platform/uihost.h"

#include <gtest/gtest.h>

namespace {

class QtDialoge : public ::testing::Test {
  protected:
    kalw::HeadlessUiHost ui;
    kalw::QtDialogHost dialoge;
    unsigned char seitenweise = protseitenweise;

    void SetUp() override {
        kalw::SetUi(&ui);
        kalw::SetDialogs(&dialoge);
    }
    void TearDown() override {
        kalw::SetDialogs(nullptr);
        kalw::SetUi(nullptr);
        protseitenweise = seitenweise;
    }
};

TEST_F(QtDialoge, PageQuestionButtonsMeanNextAllAndCancel) {
    struct Fall {
        int knopf;
        int ergebnis;
        unsigned char seitenweise; // afterwards
    };
    const Fall faelle[] = {
        {kalw::ID_YES, kalw::ID_OK, 1}, // the next page
        {kalw::ID_NO, kalw::ID_OK, 0},  // "A&lles": the rest without questions
        {kalw::ID_CANCEL, kalw::ID_CANCEL, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.knopf);
        protseitenweise = 1;
        ui.boxAnswers = {f.knopf};
        ui.boxesShown.clear();
        CPrtWeiter frage;
        EXPECT_EQ(f.ergebnis, frage.DoModal());
        EXPECT_EQ(f.seitenweise, protseitenweise);
        ASSERT_EQ(1u, ui.boxesShown.size());
        EXPECT_EQ(u"Protokoll-Ausgabe fortsetzen ?", ui.boxesShown[0].text);
        EXPECT_EQ(kalw::BOX_YESNOCANCEL, ui.boxesShown[0].buttons);
    }
}

// Until their forms exist nobody can choose a line, an undo entry or type a
// password: each ends as cancelled, and nothing is asked.
TEST_F(QtDialoge, ModelsWithoutAFormGiveTheirDefaultUnasked) {
    ui.boxAnswers = {kalw::ID_OK, kalw::ID_OK, kalw::ID_OK};
    CCmdMem kdomem;
    EXPECT_EQ(kalw::ID_CANCEL, kdomem.DoModal());
    CUndoMem undo;
    undo.m_texte = {u"K1"};
    EXPECT_EQ(UNDOMEM_ABBRUCH, undo.DoModal());
    COpenFtPass passwort;
    passwort.m_fernname = u"DATEI.X";
    EXPECT_EQ(kalw::ID_CANCEL, passwort.DoModal());
    EXPECT_TRUE(passwort.m_passwort.empty());
    EXPECT_TRUE(ui.boxesShown.empty());
}

} // namespace
