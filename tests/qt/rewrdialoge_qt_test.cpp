// The forms of the multi-file dialogs and of the directory question on the
// offscreen platform, run through the Qt dialog host as the program runs them:
// the REWRITE question hands its fields to the model and enables the directory
// only for "another directory", the file list returns the line chosen (also by a
// double click), the overwrite question answers with its buttons' ids, and the
// directory question stays open on an empty or unusable directory.
#include "dialogs/frageverzeichnis.h"
#include "dialogs/qt/dialoghost_qt.h"
#include "dialogs/qt/frageverzeichnis_qt.h"
#include "dialogs/qt/rewrdialoge_qt.h"
#include "dialogs/rewrdialoge.h"
#include "fileio/rewrite.h"
#include "platform/qt/uihost_qt.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include "formtest.h"
#include "qtargs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

using RewrFormen = QtFormTest;

// Checks inside the callback look at the live form; those after it look at the result code and at
// the model the closed form left behind.
TEST_F(RewrFormen, TheRewriteQuestionHandsItsFieldsToTheModel) {
    CRewrFrag dlg;
    dlg.m_fehlerarbs = {u"nein", u"(0) a", u"(4) b"};
    bool anfangsgesperrt = false;
    const int rc = Mit<QtRewrFrag>(dlg, [&](QtRewrFrag& f) {
        EXPECT_EQ(QStringLiteral("Speichern mehrfach - REWRITE"), f.windowTitle());
        EXPECT_TRUE(f.Original()->isChecked());
        // Read before any button is touched, because checking the other radio button below enables
        // the directory field and would hide a wrong opening state.
        anfangsgesperrt = !f.Verzeichnis()->isEnabled() && !f.Struktur()->isEnabled();
        EXPECT_EQ(3, f.Fehlerarb()->count());
        f.Anderes()->setChecked(true);
        EXPECT_TRUE(f.Verzeichnis()->isEnabled());
        EXPECT_EQ(256, f.Verzeichnis()->maxLength());
        f.Verzeichnis()->setText(QStringLiteral("/tmp/aus"));
        f.Struktur()->setChecked(true);
        // Index 2 is the entry "(4) b". The command expected below carries the 4 from the entry's
        // text, not the index.
        f.Fehlerarb()->setCurrentIndex(2);
        f.Ok()->click();
    });
    EXPECT_EQ(kalw::ID_OK, rc);
    EXPECT_TRUE(anfangsgesperrt);
    EXPECT_EQ(u"REWRITE '/tmp/aus',S(4)", dlg.Kommando());
    // Escape cancels.
    EXPECT_EQ(kalw::ID_CANCEL, Mit<QtRewrFrag>(dlg, [](QtRewrFrag& f) { f.reject(); }));
}

TEST_F(RewrFormen, TheFileListReturnsTheLineChosen) {
    CRewrList dlg;
    dlg.m_zeilen = {u"/d/a.txt", u"/d/b.txt", u"/d/c.txt"};
    // One node for each of the three lines, so both lists have the same length.
    dlg.m_knoten.resize(3);
    dlg.m_auswahl = 1;
    // Starts at -1, which is no valid preselection here, so the check for row 1 passes only if the
    // callback has read the list.
    int vorgewaehlt = -1;
    EXPECT_EQ(kalw::ID_OK, Mit<QtRewrList>(dlg, [&](QtRewrList& f) {
                  vorgewaehlt = f.Liste()->currentRow();
                  QListWidgetItem* c = f.Liste()->item(2);
                  f.Liste()->setCurrentItem(c);
                  // Emitting the signal by hand does not move the selection as a real double click
                  // would, so the item is made current first.
                  Q_EMIT f.Liste()->itemDoubleClicked(c);
              }));
    EXPECT_EQ(1, vorgewaehlt);
    EXPECT_EQ(2, dlg.m_auswahl);
    EXPECT_EQ(kalw::ID_CANCEL, Mit<QtRewrList>(dlg, [](QtRewrList& f) { f.reject(); }));
}

TEST_F(RewrFormen, TheOverwriteQuestionAnswersWithItsButtonsIds) {
    CRewrOvr dlg;
    dlg.m_text = u"Datei\n/d/a.txt\nexistiert bereits!\nSoll diese Datei überschrieben werden?";
    // The same model is run once per button, so it has to be reusable after a form has ended. Each
    // button is looked up by its id, and the run must return that same id.
    for (const int id :
         std::initializer_list<int>{kalw::ID_YES, kalw::ID_NO, REWR_JAALLE, REWR_NEINALLE, kalw::ID_CANCEL}) {
        // The label belongs to the form, so its text is copied out for the comparison after the
        // run.
        QString text;
        EXPECT_EQ(id, Mit<QtRewrOvr>(dlg, [&](QtRewrOvr& f) {
                      text = f.findChild<QLabel*>(QStringLiteral("frage"))->text();
                      f.Knopf(id)->click();
                  }));
        EXPECT_EQ(kalw::ToQ(dlg.m_text), text);
    }
    EXPECT_EQ(kalw::ID_CANCEL, Mit<QtRewrOvr>(dlg, [](QtRewrOvr& f) { f.reject(); }));
}

TEST_F(RewrFormen, TheDirectoryQuestionStaysOpenOnAnEmptyDirectory) {
    // mkdtemp overwrites the six X in place, hence a writable array and not a pointer to a
    // literal. The directory exists afterwards, so the second OK finds a usable one.
    char muster[] = "/tmp/kalw-verz-test-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(muster));
    const std::string verz = muster;
    CFrageVerzeichnis dlg;
    dlg.m_label = u"Verzeichnis für Temporär-Dateien";
    bool offen = false;
    QString label;
    const int rc = Mit<QtFrageVerzeichnis>(dlg, [&](QtFrageVerzeichnis& f) {
        label = f.findChild<QLabel*>(QStringLiteral("label"))->text();
        EXPECT_EQ(QStringLiteral("Einrichten eines Verzeichnisses"), f.windowTitle());
        f.Feld()->clear();
        f.Ok()->click();
        // Being the active modal window as well as visible means that the refused OK left no other
        // modal window on top.
        offen = f.isVisible() && QApplication::activeModalWidget() == &f;
        f.Feld()->setText(QString::fromStdString(verz));
        f.Ok()->click();
    });
    EXPECT_TRUE(offen);
    EXPECT_EQ(QStringLiteral("Verzeichnis für Temporär-Dateien"), label);
    EXPECT_EQ(kalw::ID_OK, rc);
    EXPECT_EQ(kalw::Utf8ToU16(verz), dlg.m_verzeichnis);
    // mkdtemp leaves the removal of its directory to the caller.
    std::filesystem::remove_all(verz);
}

} // namespace
