// The forms of the command memory, the program keys and the small questions on
// the offscreen platform: each shows its model, hands it the buttons pressed,
// and ends through the dialog host with the model's fields filled. The three
// main forms are grabbed to /tmp for a look.
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/progobjekte.h"
#include "core/protokoll.h"
#include "core/puffertab.h"
#include "dialogs/qt/cmdmem_qt.h"
#include "dialogs/qt/dialoghost_qt.h"
#include "dialogs/qt/kdofragen_qt.h"
#include "dialogs/qt/progtast_qt.h"
#include "interp/kdomem.h"
#include "platform/uihost.h"

#include "formtest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Each test sets up a model, lets a form work on it and checks the model or the globals
// afterwards. Forms are driven in two ways: built on the stack and clicked without being run as a
// dialog, or run through Mit, which hands the form to a lambda and returns the dialog's result.
// The command memory is process-wide, so it is emptied before and after each test. Tests that
// change other globals, such as prozstufe or protseitenweise, set them before the form exists and
// put them back themselves.
class MemForm : public QtFormTest {
  protected:
    void SetUp() override {
        QtFormTest::SetUp();
        Set_ResSprache(SPRACHE_DEU, {});
        // The areas are set up only while kdomempuf is null, so later tests in the same process
        // reuse them. A failed ASSERT here keeps the test body from running.
        if (!kdomempuf) {
            ASSERT_EQ(1, Handle_Areas(1));
        }
        CmdMem_Leeren();
        CmdMem_FilterLeeren();
    }
    void TearDown() override {
        CmdMem_Leeren();
        QtFormTest::TearDown();
    }
    static void Bild(QWidget& w, const char* name) {
        // The form may never have been shown, so it is sized to its layout before the grab. The
        // result of save is ignored: an unwritable /tmp does not fail a test.
        w.adjustSize();
        w.grab().save(QStringLiteral("/tmp/%1.png").arg(QLatin1String(name)));
    }
    // Static, like Bild, so that the captureless lambdas given to Mit can call it.
    static std::vector<QString> Texte(const QListWidget* l) {
        std::vector<QString> v;
        for (int i = 0; i < l->count(); ++i)
            v.push_back(l->item(i)->text());
        return v;
    }
};

TEST_F(MemForm, CommandMemoryListsSelectsAndEnds) {
    // Entered oldest first; the unsorted list shows the newest on top, so READ, WRITE, SORT come
    // back as SORT, WRITE, READ. The length passed excludes the terminator.
    for (const char16_t* z : {u"READ 'a'", u"WRITE 'b'", u"SORT 1-9"})
        CmdMem_Eintragen(static_cast<int>(std::u16string_view(z).size()), z);
    {
        CCmdMem m;
        m.m_alle = 1;
        QtCmdMem form(m);
        QListWidget* liste = form.Liste();
        EXPECT_EQ(QStringLiteral("1094"), liste->objectName());
        EXPECT_EQ((std::vector<QString>{"SORT 1-9", "WRITE 'b'", "READ 'a'"}), Texte(liste));
        EXPECT_TRUE(liste->item(0)->isSelected());
        // The label names the order a click switches to, not the current one: "Sortiert" while
        // unsorted, "Unsortiert" once sorted.
        EXPECT_EQ(QStringLiteral("Sortiert"), form.Knopf(IDC_KDOMEM_SORT)->text());
        Bild(form, "kalw_kommandogedaechtnis");

        // Two lines and OK: the form stays.
        liste->item(1)->setSelected(true);
        form.Knopf(kalw::ID_OK)->click();
        EXPECT_EQ(0, form.result());
        // The Delete key removes the selected lines.
        liste->clearSelection();
        liste->item(1)->setSelected(true);
        QKeyEvent entf(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(liste, &entf);
        EXPECT_EQ((std::vector<QString>{"SORT 1-9", "READ 'a'"}), Texte(liste));
        form.Knopf(IDC_KDOMEM_SORT)->click();
        // Sorted and unsorted lines live in two widgets and Liste() returns the one in use, while
        // liste still points to the unsorted one. The form is never shown, so isVisibleTo is
        // asked; isVisible would be false for both.
        EXPECT_EQ(QStringLiteral("1494"), form.Liste()->objectName());
        EXPECT_TRUE(form.Liste()->isVisibleTo(&form));
        EXPECT_FALSE(liste->isVisibleTo(&form));
        EXPECT_EQ((std::vector<QString>{"READ 'a'", "SORT 1-9"}), Texte(form.Liste()));
        EXPECT_EQ(QStringLiteral("Unsortiert"), form.Knopf(IDC_KDOMEM_SORT)->text());
    }
    // A double click ends the dialog with the line to run.
    CCmdMem m;
    m.m_alle = 1;
    EXPECT_EQ(kalw::ID_OK, Mit<QtCmdMem>(m, [](QtCmdMem& f) {
                  QListWidget* l = f.Liste();
                  Q_EMIT l->itemDoubleClicked(l->item(1));
              }));
    EXPECT_EQ(u"READ 'a'", m.m_zeile);
    EXPECT_EQ(1, m.m_sofort);
}

TEST_F(MemForm, ProgramKeysChangeOneKeyThroughItsEdit) {
    // The key texts are global and outlive a test, so all are emptied before one is set.
    for (std::u16string& t : Prog_Objekte().progtasttexte)
        t.clear();
    Prog_Objekte().progtasttexte[0] = u"SAVE<ENTER>";
    CProgTast m;
    QtProgTast form(m);
    ASSERT_EQ(37, form.Liste()->count());
    EXPECT_EQ(QStringLiteral("F7: SAVE<ENTER>"), form.Liste()->item(0)->text());
    // Row i belongs to progtasttexte[i], and a key without text still gets its row with the bare
    // label.
    EXPECT_EQ(QStringLiteral("F8+9: "), form.Liste()->item(36)->text());
    Bild(form, "kalw_programmtasten");

    // The edit of F8+B: shows its label, refuses beyond 512 characters.
    form.Liste()->setCurrentRow(2);
    QString gesehen;
    // The click on IDC_PROGTAST_AENDERN blocks in the modal edit, so the timer has to be queued
    // before it and fires inside that dialog's event loop. If no edit is found, gesehen stays
    // empty and the check after the click fails as well.
    QTimer::singleShot(0, [&] {
        auto* edit = dynamic_cast<QtProgtaend*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, edit);
        gesehen = edit->Name()->text();
        Bild(*edit, "kalw_programmtaste_aendern");
        edit->Text()->setText(QString(600, QLatin1Char('y')));
        edit->OK()->click();
    });
    form.Knopf(IDC_PROGTAST_AENDERN)->click();
    EXPECT_EQ(QStringLiteral("F8+B: "), gesehen);
    EXPECT_EQ(std::u16string(PROGTAST_TEXTMAX, u'y'), Prog_Objekte().progtasttexte[2]);
    EXPECT_EQ(QStringLiteral("F8+B: ") + QString(PROGTAST_TEXTMAX, QLatin1Char('y')),
              form.Liste()->item(2)->text());
    EXPECT_EQ(2, form.Liste()->currentRow());
    form.Knopf(IDC_PROGTAST_ALLELOESCHEN)->click();
    EXPECT_EQ(QStringLiteral("F7: "), form.Liste()->item(0)->text());
    // The clearing reaches the global texts at once, with no OK pressed on the form.
    EXPECT_EQ(u"", Prog_Objekte().progtasttexte[0]);
}

TEST_F(MemForm, InterruptDialogEnablesWhatRunsAndSetsTheFlags) {
    const short stufe = prozstufe;
    // These two globals enable the procedure and wait buttons; nothing is set for the file button,
    // so it stays disabled.
    prozstufe = 1;
    waitlaeuft = 1;
    CPrWaAbr m;
    EXPECT_EQ(kalw::ID_OK, Mit<QtPrWaAbr>(m, [](QtPrWaAbr& f) {
                  EXPECT_TRUE(f.Knopf(IDC_PRWA_PROZEDUR)->isEnabled());
                  EXPECT_TRUE(f.Knopf(IDC_PRWA_WAIT)->isEnabled());
                  EXPECT_FALSE(f.Knopf(IDC_PRWA_DATEIEN)->isEnabled());
                  EXPECT_EQ(QStringLiteral("&Fstat / Read abbrechen"), f.Knopf(IDC_PRWA_DATEIEN)->text());
                  EXPECT_EQ(QStringLiteral("Unterbrechung auslösen"), f.windowTitle());
                  Bild(f, "kalw_unterbrechung");
                  f.Knopf(IDC_PRWA_WAIT)->click();
              }));
    EXPECT_EQ(1, m.m_waitabbruch);
    EXPECT_EQ(0, m.m_prozabbruch);
    EXPECT_EQ(0, m.m_dateiabbruch);
    prozstufe = stufe;
    waitlaeuft = 0;
}

TEST_F(MemForm, PageQuestionAllSwitchesTheQuestionOff) {
    struct Fall {
        int knopf;
        int ergebnis;
        unsigned char seitenweise;
    };
    // Each row holds the button pressed, the expected dialog result and the expected
    // protseitenweise. IDC_PRTALLES ends with ID_OK just as OK does, so only the global tells them
    // apart.
    const Fall faelle[] = {
        {kalw::ID_OK, kalw::ID_OK, 1},
        {IDC_PRTALLES, kalw::ID_OK, 0},
        {kalw::ID_CANCEL, kalw::ID_CANCEL, 1},
    };
    const unsigned char vorher = protseitenweise;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.knopf);
        // Set anew for each case, because IDC_PRTALLES leaves 0 behind and the cancel case after
        // it expects 1.
        protseitenweise = 1;
        CPrtWeiter m;
        EXPECT_EQ(f.ergebnis, Mit<QtPrtWeiter>(m, [&](QtPrtWeiter& form) {
                      EXPECT_EQ(QStringLiteral("A&lles"), form.Knopf(IDC_PRTALLES)->text());
                      form.Knopf(f.knopf)->click();
                  }));
        EXPECT_EQ(f.seitenweise, protseitenweise);
    }
    protseitenweise = vorher;
}

TEST_F(MemForm, CreateQuestionIsReadOnlyAndTheAnswerIsCut) {
    CCreafrag m;
    m.m_frage = u"Name?";
    EXPECT_EQ(kalw::ID_OK, Mit<QtCreafrag>(m, [](QtCreafrag& f) {
                  EXPECT_TRUE(f.Frage()->isReadOnly());
                  EXPECT_EQ(QStringLiteral("Name?"), f.Frage()->toPlainText());
                  f.Antwort()->setPlainText(QString(1300, QLatin1Char('z')));
                  f.Knopf(kalw::ID_OK)->click();
              }));
    EXPECT_EQ(std::u16string(CREAFRAG_MAX, u'z'), m.m_antwort);
}

TEST_F(MemForm, TraceFunctionsSelectAllAndOk) {
    std::u16string trace = u"0000000000000ABC";
    CDebugOpt m;
    // The model holds a pointer, so OK writes into the local string, which must outlive the form.
    // The zeros become ones and the trailing ABC is kept.
    m.m_trace = &trace;
    EXPECT_EQ(kalw::ID_OK, Mit<QtDebugOpt>(m, [](QtDebugOpt& f) {
                  EXPECT_EQ(12, f.Liste()->count());
                  f.Datei()->setText(QStringLiteral("/tmp/trace.txt"));
                  f.Aktiv()->setChecked(true);
                  f.Erweitern()->setChecked(true);
                  f.Knopf(IDC_DEBUG_ALLE)->click();
                  EXPECT_EQ(12, static_cast<int>(f.Liste()->selectedItems().size()));
                  f.Knopf(kalw::ID_OK)->click();
              }));
    EXPECT_EQ(u"1111111111111ABC", trace);
    EXPECT_EQ(u"/tmp/trace.txt", m.m_datei);
    EXPECT_EQ(1, m.m_aktiv);
    EXPECT_EQ(1, m.m_modus);
}

TEST_F(MemForm, UndoListLeavesOutEntriesWithoutTextAndUpToHereNeedsOneLine) {
    CUndoMem m;
    // The empty text gets no row, so row 1 is entry 2: results must be entry indices, not row
    // numbers.
    m.m_texte = {u"K2", u"", u"K0"};
    EXPECT_EQ(UNDOMEM_BIS, Mit<QtUndoMem>(m, [](QtUndoMem& f) {
                  EXPECT_EQ(QStringLiteral("Verzeichnis der UNDO-Einträge"), f.windowTitle());
                  EXPECT_EQ((std::vector<QString>{"K2", "K0"}), Texte(f.Liste()));
                  QPushButton* bis = f.Knopf(1314);
                  EXPECT_TRUE(bis->isEnabled());
                  f.Liste()->item(1)->setSelected(true);
                  // Row 0 is selected from the opening, so selecting row 1 makes two and disables
                  // the button until row 0 is deselected.
                  EXPECT_FALSE(bis->isEnabled());
                  f.Liste()->item(0)->setSelected(false);
                  EXPECT_TRUE(bis->isEnabled());
                  bis->click();
              }));
    EXPECT_EQ(2, m.m_bis) << "the second line is the third entry";
    CUndoMem r;
    r.m_redo = 1;
    r.m_texte = {u"K2", u"K1"};
    EXPECT_EQ(UNDOMEM_AUSWAHL, Mit<QtUndoMem>(r, [](QtUndoMem& f) {
                  EXPECT_EQ(QStringLiteral("Verzeichnis der REDO-Einträge"), f.windowTitle());
                  // Added to the preselected row 0, which gives the indices 0 and 1.
                  f.Liste()->item(1)->setSelected(true);
                  f.Knopf(kalw::ID_OK)->click();
              }));
    EXPECT_EQ((std::vector<int>{0, 1}), r.m_auswahl);
}

TEST_F(MemForm, FilePasswordIsAPasswordField) {
    COpenFtPass m;
    m.m_fernname = u"DATEI.X";
    m.m_passwort = u"alt";
    EXPECT_EQ(kalw::ID_OK, Mit<QtOpenFtPass>(m, [](QtOpenFtPass& f) {
                  EXPECT_EQ(QLineEdit::Password, f.Passwort()->echoMode());
                  auto* name = f.findChild<QLabel*>(QStringLiteral("fernname"));
                  ASSERT_NE(nullptr, name);
                  EXPECT_EQ(QStringLiteral("DATEI.X"), name->text());
                  f.Passwort()->setText(QStringLiteral("geheim"));
                  f.Knopf(kalw::ID_OK)->click();
              }));
    // The field was preset with another value, so this shows that OK writes the edit back to the
    // model.
    EXPECT_EQ(u"geheim", m.m_passwort);
}

} // namespace
