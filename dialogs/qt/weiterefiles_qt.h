// The form of the further-files dialog (CWeitereFiles, dialog 141): the
// last-used files in list order (list 1047) or sorted (list 1049, in the same
// place; only the one of the model's order shows), OK (also a double click on a
// line), Abbrechen and the order button 1319.
#pragma once

#include "dialogs/weiterefiles.h"

#include <QDialog>

class QListWidget;
class QPushButton;

class QtWeitereFiles : public QDialog {
  public:
    explicit QtWeitereFiles(CWeitereFiles& modell, QWidget* eltern = nullptr);

    // The controls, for tests.
    QListWidget* Liste() const; // the list shown
    QPushButton* Ok() const { return m_ok; }
    QPushButton* SortKnopf() const { return m_sort; }

  private:
    void Zeigen(); // model -> controls
    void Ok_Knopf();

    CWeitereFiles& m_modell;
    QListWidget* m_unsortiert = nullptr;
    QListWidget* m_sortiert = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_sort = nullptr;
};

// Runs the form modally over the active window: kalw::ID_OK (the model's
// m_wahl the line chosen) or kalw::ID_CANCEL.
int WeitereFiles_Ausfuehren(CWeitereFiles& modell);
