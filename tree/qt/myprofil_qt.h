// The form of the MY-profile editor (dialog 185): the MY list, the file-profile
// list and the fields of the current file profile. It only forwards: every
// button and list choice runs the model's handler, then shows what the model holds.
#pragma once

#include "tree/myprofil.h"

#include <QDialog>

class QButtonGroup;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;

class QtMyProfil : public QDialog {
  public:
    explicit QtMyProfil(CMyProfile2& modell, QWidget* eltern = nullptr);
    ~QtMyProfil() override;

  protected:
    // F1: the popup help of the control that has the focus.
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void Nehmen();
    void Zeigen();
    void Zustand(); // label and enabled states after Set_Typ
    void Tun(void (CMyProfile2::*handler)());

    CMyProfile2& m_modell;
    QListWidget* m_myliste = nullptr;
    QListWidget* m_fpliste = nullptr;
    QLabel* m_valuerlabel = nullptr;
    QButtonGroup* m_typ = nullptr;
    QButtonGroup* m_sortkey = nullptr;
    QButtonGroup* m_sortab = nullptr;
    std::vector<std::pair<std::u16string CMyProfile2::*, QLineEdit*>> m_felder;
    bool m_zeigt = false; // lists are being filled: their signals are no choice of the user
};

// Runs the form modally over the active window.
int MyProfil_Ausfuehren(kalw::DialogModel& dlg);
// Registers the form with the Qt dialog host; the program calls it at start-up.
void MyProfil_FormAnmelden();
