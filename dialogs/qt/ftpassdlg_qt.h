// The forms of the transfer password questions: the execute password of a
// profile (CExecPassDlg) and the logon values a transfer leaves open
// (CLogFilPassDlg). Password fields never show what is typed.
#pragma once

#include "dialogs/ftpassdlg.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class QtExecPass : public QDialog {
  public:
    explicit QtExecPass(CExecPassDlg& modell, QWidget* eltern = nullptr);
    QLineEdit* Passwort() const { return m_passwort; }
    QPushButton* Ok() const { return m_ok; }

  private:
    CExecPassDlg& m_modell;
    QLineEdit* m_passwort = nullptr;
    QPushButton* m_ok = nullptr;
};

class QtLogFilPass : public QDialog {
  public:
    explicit QtLogFilPass(CLogFilPassDlg& modell, QWidget* eltern = nullptr);
    // The field of a LogFilFeld.
    QLineEdit* Feld(int feld) const { return m_feld[feld]; }
    QPushButton* Ok() const { return m_ok; }

  private:
    CLogFilPassDlg& m_modell;
    QLineEdit* m_feld[LOGFIL_ANZAHL] = {};
    QPushButton* m_ok = nullptr;
};

// Run the forms modally over the active window: kalw::ID_OK or kalw::ID_CANCEL.
int ExecPass_Ausfuehren(CExecPassDlg& modell);
int LogFilPass_Ausfuehren(CLogFilPassDlg& modell);
