// The form of the drag-and-drop question (CFragDragDrop): its text and the
// buttons Ja (default), Nein and Hilfe.
#pragma once

#include "dialogs/fragdragdrop.h"

#include <QDialog>

class QPushButton;

class QtFragDragDrop : public QDialog {
  public:
    explicit QtFragDragDrop(QWidget* eltern = nullptr);
    QPushButton* Ja() const { return m_ja; }
    QPushButton* Nein() const { return m_nein; }

  private:
    QPushButton* m_ja = nullptr;
    QPushButton* m_nein = nullptr;
};

// Runs the form modally over the active window: kalw::ID_OK for Ja, else kalw::ID_CANCEL.
int FragDragDrop_Ausfuehren(CFragDragDrop& modell);
