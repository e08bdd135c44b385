// The form of the changed-file question (CCheckModify): the file, the question,
// the times of the version read and of the changed version, and the answers
// Ja, Nein, "Nein, nicht mehr fragen" and Hilfe.
#pragma once

#include "dialogs/aenderfrage.h"

#include <QDialog>

class QPushButton;

class QtAenderFrage : public QDialog {
  public:
    explicit QtAenderFrage(const CCheckModify& modell, QWidget* eltern = nullptr);

    // The buttons by their answer, for the host and for tests.
    QPushButton* Knopf(int ergebnis) const;

  private:
    QPushButton* m_ja = nullptr;
    QPushButton* m_nein = nullptr;
    QPushButton* m_nichtmehr = nullptr;
};

// Runs the form modally over the active window; the result of the button that
// ended it (kalw::ID_CANCEL for Escape and the window's close button).
int AenderFrage_Ausfuehren(CCheckModify& modell);
