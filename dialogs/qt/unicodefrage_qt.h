// The form of the encoding question (CUnicodeFrage, dialog 181): the file's
// name, the question, and the buttons CHAR, the requested format, the format
// found in the file, and Abbrechen; each button ends the form with its id.
#pragma once

#include "dialogs/unicodefrage.h"

#include <QDialog>

class QPushButton;

class QtUnicodeFrage : public QDialog {
  public:
    explicit QtUnicodeFrage(const CUnicodeFrage& modell, QWidget* eltern = nullptr);

    // The buttons, for tests: UNIFRAGE_CHAR, UNIFRAGE_USER, UNIFRAGE_HEADER, Abbrechen.
    QPushButton* Knopf(int id) const;
};

// Runs the form modally over the active window: UNIFRAGE_CHAR, UNIFRAGE_USER,
// UNIFRAGE_HEADER, or kalw::ID_CANCEL.
int UnicodeFrage_Ausfuehren(CUnicodeFrage& modell);
