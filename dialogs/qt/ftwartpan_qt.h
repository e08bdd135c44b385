// The forms of the maintenance passwords: the panel of the three settings
// levels (CFtWartPan), its question (CFtPwFehl) and the editor of one level's
// password (CFtWartPass). Password fields never show what is typed and are
// emptied when the form closes.
#pragma once

#include "dialogs/ftwartpan.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class QtFtWartPan : public QDialog {
  public:
    explicit QtFtWartPan(CFtWartPan& modell, QWidget* eltern = nullptr);
    ~QtFtWartPan() override;
    // The entry of level 1 to 3 (controls 1258 to 1260) and its path (1273 to 1275).
    QLineEdit* Passwort(int ebene) const { return m_pass[ebene]; }
    QLabel* Pfad(int ebene) const { return m_pfad[ebene]; }
    QPushButton* Ok() const { return m_ok; }

  private:
    CFtWartPan& m_modell;
    QLineEdit* m_pass[4] = {};
    QLabel* m_pfad[4] = {};
    QPushButton* m_ok = nullptr;
};

class QtFtPwFehl : public QDialog {
  public:
    explicit QtFtPwFehl(CFtPwFehl& modell, QWidget* eltern = nullptr);
};

class QtFtWartPass : public QDialog {
  public:
    explicit QtFtWartPass(CFtWartPass& modell, QWidget* eltern = nullptr);
    ~QtFtWartPass() override;
    QLineEdit* Alt() const { return m_feld[0]; }
    QLineEdit* Neu() const { return m_feld[1]; }
    QLineEdit* Wiederholung() const { return m_feld[2]; }
    QPushButton* Ok() const { return m_ok; }
    QPushButton* Loeschen() const { return m_loeschen; }

  private:
    CFtWartPass& m_modell;
    QLineEdit* m_feld[3] = {};
    QPushButton* m_ok = nullptr;
    QPushButton* m_loeschen = nullptr;
    void Uebernehmen();
    void Leeren();
};

// Run the forms modally over the active window: kalw::ID_OK or kalw::ID_CANCEL.
int FtWartPan_Ausfuehren(CFtWartPan& modell);
int FtPwFehl_Ausfuehren(CFtPwFehl& modell);
int FtWartPass_Ausfuehren(CFtWartPass& modell);
