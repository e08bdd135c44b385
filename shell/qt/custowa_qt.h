// The form of the user toolbar's dialog (394). Control object names are the ids
// of shell/custowa.h as decimal text, OK "1" and Abbrechen "2".
#pragma once

#include "shell/custowa.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class QtCustowa : public QDialog {
  public:
    QtCustowa(Custowa& modell, QWidget* eltern);
    Custowa& Modell() { return m_modell; }
    // Abbrechen, Escape and the window's close: the table as it was at the start.
    void reject() override;

  private:
    // The controls into the model's fields, then the model's step, then its state shown.
    void Schritt(void (Custowa::*tun)());
    void Nehmen();
    void Zeigen(bool liste);
    QPushButton* Knopf(const QString& text, int id);

    Custowa& m_modell;
    QListWidget* m_liste;
    QLineEdit *m_name, *m_programm, *m_param;
    QRadioButton* m_art[3];
    QLabel *m_beschriftung, *m_bild;
    QPushButton *m_neu, *m_loeschen, *m_auf, *m_ab, *m_symbol, *m_durchsuchen;
    bool m_zeigt = false; // the form writes its controls: their change signals are not the user's
};

// Runs the form for a Custowa model (registered with Qt_FormAnmelden).
int Custowa_Form(kalw::DialogModel& modell);
