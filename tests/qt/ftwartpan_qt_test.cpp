// The maintenance-password forms offscreen: the panel shows the paths, takes
// input only for levels with a settings file and hides what is typed; OK with
// the right passwords closes it with the levels granted, a wrong one asks
// (Korrigieren keeps the panel with the entries, Fortsetzen closes it), all
// wrong gives 3165; Cancel grants nothing. The editor's Löschen asks first.
#include "formtest.h"

#include "core/inispeicher.h"
#include "dialogs/filetrans.h"
#include "dialogs/ftwartpan.h"
#include "dialogs/qt/ftwartpan_qt.h"
#include "platform/ustring.h"
#include "transfer/ftprofil.h"
#include "tempverz.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

namespace {

class FtWartPanForm : public QtFormTest {
  protected:
    TempVerz tmp;
    void SetUp() override {
        QtFormTest::SetUp();
        std::filesystem::create_directories(tmp / "sys");
        // No private settings file: level 1 has no entry.
        Ini_SetzePfade(u"", kalw::NameFromNative(tmp / "KALW.INI"),
                       kalw::NameFromNative(tmp / "sys/KALW.INI"), u"");
        std::u16string p = u"Zwei";
        FtProf_WartPass(1, p, 2);
        p = u"Drei";
        FtProf_WartPass(1, p, 3);
    }
    void TearDown() override {
        Ini_SetzePfade(u"", u"", u"", u"");
        QtFormTest::TearDown();
    }
    void Pfade(CFtWartPan& m) {
        for (int e = 1; e <= 3; ++e)
            m.m_pfad[e] = FtWart_Pfad(e);
    }
    // Clicks the question's button once it is the modal window.
    void Antwort(const char* knopf) {
        QTimer::singleShot(0, [knopf] {
            auto* frage = dynamic_cast<QtFtPwFehl*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, frage);
            auto* b = frage->findChild<QPushButton*>(QString::fromLatin1(knopf));
            ASSERT_NE(nullptr, b);
            b->click();
        });
    }
};

TEST_F(FtWartPanForm, RightPasswordsCloseWithTheLevelsGranted) {
    CFileTrans dlg;
    CFtWartPan m;
    m.m_dlg = &dlg;
    Pfade(m);
    EXPECT_EQ(kalw::ID_OK, Mit<QtFtWartPan>(m, [](QtFtWartPan& f) {
                  EXPECT_FALSE(f.Passwort(1)->isEnabled());
                  EXPECT_TRUE(f.Passwort(2)->isEnabled());
                  EXPECT_EQ(QLineEdit::Password, f.Passwort(2)->echoMode());
                  EXPECT_EQ(40, f.Passwort(3)->maxLength());
                  EXPECT_TRUE(f.Pfad(2)->text().endsWith(QStringLiteral("KALW.INI")));
                  f.Passwort(2)->setText(QStringLiteral("Zwei"));
                  f.Passwort(3)->setText(QStringLiteral("Drei"));
                  f.Ok()->click();
              }));
    EXPECT_FALSE(dlg.m_erlaubt[1]);
    EXPECT_TRUE(dlg.m_erlaubt[2]);
    EXPECT_TRUE(dlg.m_erlaubt[3]);
    EXPECT_TRUE(m.m_pass[2].empty() && m.m_pass[3].empty());
}

TEST_F(FtWartPanForm, WrongPasswordAsksAndAllWrongStaysOpen) {
    CFileTrans dlg;
    CFtWartPan m;
    m.m_dlg = &dlg;
    Pfade(m);
    EXPECT_EQ(kalw::ID_OK, Mit<QtFtWartPan>(m, [this](QtFtWartPan& f) {
                  // All wrong: 3165, the panel stays.
                  f.Passwort(2)->setText(QStringLiteral("zwei"));
                  f.Passwort(3)->setText(QStringLiteral("drei"));
                  f.Ok()->click();
                  EXPECT_TRUE(f.isVisible());
                  ASSERT_EQ(1u, ui.boxesShown.size());
                  EXPECT_EQ(u"Alle Passwort-Angaben sind fehlerhaft", ui.boxesShown[0].text);
                  // One right: the question; Korrigieren keeps the panel and the entries.
                  f.Passwort(3)->setText(QStringLiteral("Drei"));
                  Antwort("korrigieren");
                  f.Ok()->click();
                  EXPECT_TRUE(f.isVisible());
                  EXPECT_EQ(QStringLiteral("zwei"), f.Passwort(2)->text());
                  // Fortsetzen closes it with level 3 alone.
                  Antwort("fortsetzen");
                  f.Ok()->click();
              }));
    EXPECT_FALSE(dlg.m_erlaubt[2]);
    EXPECT_TRUE(dlg.m_erlaubt[3]);
}

// Cancel, even with the right passwords typed, grants nothing and keeps nothing.
TEST_F(FtWartPanForm, CancelGrantsNothing) {
    CFtWartPan m;
    Pfade(m);
    QTimer::singleShot(0, [] {
        auto* f = dynamic_cast<QtFtWartPan*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, f);
        f->Passwort(2)->setText(QStringLiteral("Zwei"));
        f->findChild<QPushButton*>(QStringLiteral("abbrechen"))->click();
    });
    EXPECT_FALSE(FtWartPan_Frage(m));
    EXPECT_FALSE(m.Erlaubt(2) || m.Erlaubt(3));
    EXPECT_TRUE(m.m_pass[2].empty());
}

// The editor through the settings dialog's button: an empty new password
// closes it quietly with nothing changed; a new one is stored at once.
TEST_F(FtWartPanForm, EditorFormStoresOrLeavesThePassword) {
    CFileTrans dlg;
    dlg.OnInitDialog();
    for (size_t i = 0; i < dlg.m_versteckt.size(); ++i)
        if (dlg.m_versteckt[i].starts_with(u"2 : >")) dlg.m_auswahl = static_cast<int>(i);
    ASSERT_EQ(2, dlg.Ebene());
    const auto lauf = [&](const char* alt, const char* neu) {
        QTimer::singleShot(0, [alt, neu] {
            auto* f = dynamic_cast<QtFtWartPass*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, f);
            EXPECT_EQ(QLineEdit::Password, f->Neu()->echoMode());
            f->Alt()->setText(QString::fromLatin1(alt));
            f->Neu()->setText(QString::fromLatin1(neu));
            f->Wiederholung()->setText(QString::fromLatin1(neu));
            f->Ok()->click();
        });
        FileTrans_Passwort(dlg);
    };
    std::u16string pass;
    lauf("Zwei", "");
    EXPECT_TRUE(ui.boxesShown.empty());
    FtProf_WartPass(0, pass, 2);
    EXPECT_EQ(u"Zwei", pass);
    lauf("Zwei", "Neu-4");
    EXPECT_TRUE(ui.boxesShown.empty());
    FtProf_WartPass(0, pass, 2);
    EXPECT_EQ(u"Neu-4", pass);
}

} // namespace
