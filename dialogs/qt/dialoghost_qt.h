// The dialog host of the program with windows. Until a model's form is built it
// asks the model's question in a message box where a box can carry it, and
// gives the model's default result otherwise.
#pragma once

#include "dialogs/dialoghost.h"

class QKeyEvent;
class QWidget;

namespace kalw {

// The form of a dialog kind whose model lives above dialogs/ (the tree's MY-profile
// editor, the shell's toolbar dialog): registered by the program at start, before
// the first such dialog runs. A kind without a form answers with the model's default.
using QtFormLauf = int (*)(DialogModel& dlg);
void Qt_FormAnmelden(DialogKind kind, QtFormLauf lauf);

// F1 in a form: shows the popup help of the control that has the focus (its
// object name is its control id). True when the key was F1 and is used up.
bool Qt_F1Hilfe(const QWidget& form, const QKeyEvent& e);

class QtDialogHost : public DialogHost {
  public:
    int RunModal(DialogModel& dlg) override;
    void CloseModeless(ModelessModel& dlg) override;
    void ActivateModeless(ModelessModel& dlg) override;

  protected:
    // The form owns the model from here on (dialogs/qt/zeichentabelle_qt.h).
    void Modeless_Zeigen(std::unique_ptr<ModelessModel> dlg) override;
};

} // namespace kalw
