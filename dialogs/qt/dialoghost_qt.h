// The dialog host of the program with windows. Until a model's form is built it
// asks the model's question in a message box where a box can carry it, and
// gives the model's default result otherwise.
#pragma once

#include "dialogs/dialoghost.h"

namespace kalw {

class QtDialogHost : public DialogHost {
  public:
    int RunModal(DialogModel& dlg) override;
};

} // namespace kalw
