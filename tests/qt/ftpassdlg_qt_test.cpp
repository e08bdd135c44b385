// The transfer password forms offscreen: the execute password stays asked
// while it is wrong (message 3228) and ends with OK when right; the logon form
// takes input only in the fields the profile left open with '?' and hands back
// just those, never showing a secret.
#include "formtest.h"

#include "dialogs/ftpassdlg.h"
#include "dialogs/qt/ftpassdlg_qt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class FtPassForm : public QtFormTest {};

TEST_F(FtPassForm, ExecPasswordStaysOpenWhileWrong) {
    CExecPassDlg m;
    m.m_profil = u"PROF";
    m.m_erwartet = u"Richtig";
    EXPECT_EQ(kalw::ID_OK, Mit<QtExecPass>(m, [this](QtExecPass& f) {
                  EXPECT_EQ(QLineEdit::Password, f.Passwort()->echoMode());
                  for (const char* falsch : {"richtig", "Richtig ", ""}) {
                      ui.boxesShown.clear();
                      f.Passwort()->setText(QString::fromLatin1(falsch));
                      f.Ok()->click();
                      EXPECT_TRUE(f.isVisible()) << falsch;
                      ASSERT_EQ(1u, ui.boxesShown.size()) << falsch;
                      EXPECT_NE(std::u16string::npos,
                                ui.boxesShown[0].text.find(u"Execute-Passwort fehlerhaft"));
                      EXPECT_TRUE(f.Passwort()->text().isEmpty());
                  }
                  f.Passwort()->setText(QStringLiteral("Richtig"));
                  f.Ok()->click();
              }));
}

TEST_F(FtPassForm, LogonFormAsksOnlyWhatIsOpen) {
    CLogFilPassDlg m;
    m.m_profil = u"PROF";
    m.m_feld[LOGFIL_HOST] = u"host.example";
    m.m_feld[LOGFIL_USERID] = u"?";
    m.m_feld[LOGFIL_ACCOUNT] = u"";
    m.m_feld[LOGFIL_LOGONPASS] = u"?";
    m.m_feld[LOGFIL_FILEPASS] = u"?"; // FTP profiles have no file password: never asked
    m.OnInitDialog();
    EXPECT_EQ(kalw::ID_OK, Mit<QtLogFilPass>(m, [](QtLogFilPass& f) {
                  EXPECT_FALSE(f.Feld(LOGFIL_HOST)->isEnabled());
                  EXPECT_EQ(QStringLiteral("host.example"), f.Feld(LOGFIL_HOST)->text());
                  EXPECT_TRUE(f.Feld(LOGFIL_USERID)->isEnabled());
                  EXPECT_FALSE(f.Feld(LOGFIL_ACCOUNT)->isEnabled());
                  EXPECT_TRUE(f.Feld(LOGFIL_LOGONPASS)->isEnabled());
                  EXPECT_EQ(QLineEdit::Password, f.Feld(LOGFIL_LOGONPASS)->echoMode());
                  EXPECT_FALSE(f.Feld(LOGFIL_FILEPASS)->isEnabled());
                  EXPECT_FALSE(f.Feld(LOGFIL_TA)->isEnabled());
                  f.Feld(LOGFIL_USERID)->setText(QStringLiteral("ich"));
                  f.Feld(LOGFIL_LOGONPASS)->setText(QStringLiteral("pw 1"));
                  f.Feld(LOGFIL_HOST)->setText(QStringLiteral("anders")); // disabled: not taken
                  f.Ok()->click();
              }));
    EXPECT_EQ(u"host.example", m.m_feld[LOGFIL_HOST]);
    EXPECT_EQ(u"ich", m.m_feld[LOGFIL_USERID]);
    EXPECT_EQ(u"pw 1", m.m_feld[LOGFIL_LOGONPASS]);
    EXPECT_EQ(u"?", m.m_feld[LOGFIL_FILEPASS]);
    EXPECT_EQ(std::u16string::npos, m.Question().find(u"pw 1"));
}

} // namespace
