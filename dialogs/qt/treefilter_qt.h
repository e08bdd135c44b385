// The form of the tree window's selection dialog (CTreeFilter, dialog 183): the
// expression under "Suchbegriff" (field 1531, at most 255 characters) and the
// buttons "Filter" 1533, "Suchen" 1532, "Auswahl ausschalten" 1528 and
// "Abbrechen". Filter and Suchen end the form with their id once the model
// accepts the expression; 1528 ends it at once.
#pragma once

#include "dialogs/treefilter.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class QtTreeFilter : public QDialog {
  public:
    explicit QtTreeFilter(CTreeFilter& modell, QWidget* eltern = nullptr);

    // The controls, for tests.
    QLineEdit* Ausdruck() const { return m_ausdruck; }
    QPushButton* Filter() const { return m_filter; }
    QPushButton* Suchen() const { return m_suchen; }
    QPushButton* Aus() const { return m_aus; }

  private:
    void Knopf(int id);

    CTreeFilter& m_modell;
    QLineEdit* m_ausdruck = nullptr;
    QPushButton* m_filter = nullptr;
    QPushButton* m_suchen = nullptr;
    QPushButton* m_aus = nullptr;
};

// Runs the form modally over the active window: TREEFILTER_FILTER,
// TREEFILTER_SUCHEN (the model holds the expression), TREEFILTER_AUS or kalw::ID_CANCEL.
int TreeFilter_Ausfuehren(CTreeFilter& modell);
