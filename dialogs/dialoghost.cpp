// The installed dialog host and the headless one used by runs without a display
// and by tests.
#include "dialogs/dialoghost.h"

namespace kalw {

namespace {
// Never destroyed, like the built-in UiHost: areas closed at exit may still ask.
HeadlessDialogHost& BuiltinHost() {
    static HeadlessDialogHost* const host = new HeadlessDialogHost;
    return *host;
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
