// The form of the command memory (CCmdMem, dialog 103): the stored and the
// sorted list in one place, only one shown, and the buttons beside them. The
// form only shows the model's list and hands it the selection; what a button
// does is the model's.
#pragma once

#include "dialogs/cmdmem.h"

#include <QDialog>

class QListWidget;
class QPushButton;

class QtCmdMem : public QDialog {
  public:
    explicit QtCmdMem(CCmdMem& modell, QWidget* eltern = nullptr);

    // The list shown now (1094 or 1494) and a button by its control id
    // (kalw::ID_OK for OK), for tests.
    QListWidget* Liste() const;
    QPushButton* Knopf(int id) const;

  protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

  private:
    // The selection into the model, the model's answer applied.
    void Ausfuehren(int (CCmdMem::*knopf)());
    void Zeigen();

    CCmdMem& m_modell;
    QListWidget* m_unsortiert = nullptr;
    QListWidget* m_sortiert = nullptr;
    std::vector<std::pair<int, QPushButton*>> m_knoepfe;
};

// Runs the form modally over the active window: ID_OK with the chosen line in
// the model, ID_CANCEL otherwise.
int CmdMem_Ausfuehren(CCmdMem& modell);
