// The installed dialog host and the headless one used by runs without a display
// and by tests.
#include "dialogs/dialoghost.h"

#include "platform/uihost.h"

#include <algorithm>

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

int ModelessModel::DefaultResult() const {
    return ID_CANCEL;
}

void ModelessModel::Schliessen() {
    if (m_host) m_host->CloseModeless(*this);
}

void ModelessModel::Aktivieren() {
    if (m_host) m_host->ActivateModeless(*this);
}

void ModelessModel::Zu_Melden() {
    if (m_zu) return;
    m_zu = true;
    Geschlossen();
}

void DialogHost::ShowModeless(std::unique_ptr<ModelessModel> dlg) {
    if (!dlg) return;
    dlg->m_host = this;
    Modeless_Zeigen(std::move(dlg));
}

void DialogHost::Modeless_Zeigen(std::unique_ptr<ModelessModel> dlg) {
    dlg->Zu_Melden();
}

int HeadlessDialogHost::RunModal(DialogModel& dlg) {
    shown.push_back({dlg.Kind(), dlg.Question()});
    if (answers.empty()) return dlg.DefaultResult();
    Answer a = std::move(answers.front());
    answers.pop_front();
    if (a.fill) a.fill(dlg);
    return a.result;
}

void HeadlessDialogHost::Modeless_Zeigen(std::unique_ptr<ModelessModel> dlg) {
    shown.push_back({dlg->Kind(), dlg->Question()});
    modeless.push_back(std::move(dlg));
}

void HeadlessDialogHost::CloseModeless(ModelessModel& dlg) {
    auto it = std::find_if(modeless.begin(), modeless.end(), [&](const auto& m) { return m.get() == &dlg; });
    if (it == modeless.end()) return;
    // Out of the list first: Geschlossen may open or close others.
    std::unique_ptr<ModelessModel> weg = std::move(*it);
    modeless.erase(it);
    weg->Zu_Melden();
}

void HeadlessDialogHost::ActivateModeless(ModelessModel& dlg) {
    if (std::any_of(modeless.begin(), modeless.end(), [&](const auto& m) { return m.get() == &dlg; }))
        ++activated;
}

} // namespace kalw
