// The form of the directory question (CFrageVerzeichnis): the caller's label,
// the directory field and OK, Abbrechen, Hilfe. OK closes only when the model
// accepts the directory.
#pragma once

#include "dialogs/frageverzeichnis.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class QtFrageVerzeichnis : public QDialog {
  public:
    explicit QtFrageVerzeichnis(CFrageVerzeichnis& modell, QWidget* eltern = nullptr);
    QLineEdit* Feld() const { return m_feld; }
    QPushButton* Ok() const { return m_ok; }

  private:
    CFrageVerzeichnis& m_modell;
    QLineEdit* m_feld;
    QPushButton* m_ok;
};

// Runs the form modally over the active window: kalw::ID_OK or kalw::ID_CANCEL.
int FrageVerzeichnis_Ausfuehren(CFrageVerzeichnis& modell);
