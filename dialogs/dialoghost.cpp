// The installed dialog host and the headless one used by runs without a display
// and by tests.
#include "dialogs/dialoghost.h"

namespace kalw {

namespace {
HeadlessDialogHost& BuiltinHost() {
    static HeadlessDialogHost host;
    return host;
}
DialogHost* current = nullptr;
} // namespace

DialogHost& Dialogs() {
    return current ? *current : BuiltinHost();
}
void SetDialogs(DialogHost* host) {
    current = host;
}

int DialogModel::DoModal() {
    return Dialogs().RunModal(*this);
}

int HeadlessDialogHost::RunModal(DialogModel& dlg) {
    shown.push_back({dlg.Kind(), dlg.Question()});
    if (answers.empty()) return dlg.DefaultResult();
    Answer a = std::move(answers.front());
    answers.pop_front();
    if (a.fill) a.fill(dlg);
    return a.result;
}

} // namespace kalw
