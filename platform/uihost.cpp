// The current UiHost and the headless host used by batch runs and tests.
#include "platform/uihost.h"
#include "platform/ustring.h"

#include <cstdio>

namespace kalw {

namespace {
// The host of runs without a display: it logs nothing (see keepLog). Never
// destroyed: work areas closed by static destruction at exit still report to it.
HeadlessUiHost& BuiltinHost() {
    // The lambda runs once, on the first call, so keepLog is already off before a caller can see
    // the host.
    static HeadlessUiHost* const host = [] {
        auto* h = new HeadlessUiHost;
        h->keepLog = false;
        return h;
    }();
    return *host;
}
UiHost* current = nullptr;
} // namespace

// The pointer is borrowed: a host passed to SetUi must outlive its time as current, and
// SetUi(nullptr) brings back the built-in one.
UiHost& Ui() { return current ? *current : BuiltinHost(); }
void SetUi(UiHost* host) { current = host; }

// buttons picks the row and defaultButton the column, so the row order must not change: buttons 3
// with defaultButton 1 gives ID_NO. An unknown buttons value falls back to the ID_OK row, a
// defaultButton outside the row to its first entry.
int DefaultBoxAnswer(const BoxRequest& req) {
    static const std::vector<std::vector<int>> sets = {
        {ID_OK}, {ID_OK, ID_CANCEL}, {ID_ABORT, ID_RETRY, ID_IGNORE},
        {ID_YES, ID_NO, ID_CANCEL}, {ID_YES, ID_NO}, {ID_RETRY, ID_CANCEL}};
    const auto& set = (req.buttons >= 0 && req.buttons < static_cast<int>(sets.size())) ? sets[req.buttons] : sets[0];
    const size_t idx = req.defaultButton >= 0 && static_cast<size_t>(req.defaultButton) < set.size()
                           ? static_cast<size_t>(req.defaultButton) : 0;
    return set[idx];
}

int HeadlessUiHost::MessageBox(const BoxRequest& req) {
    if (keepLog) boxesShown.push_back(req);
    if (echoToStderr) {
        std::string line = U16ToUtf8(req.text);
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    // Queued answers go out first in, first out, and are not checked against the buttons the box
    // offers.
    if (!boxAnswers.empty()) {
        const int a = boxAnswers.front();
        boxAnswers.pop_front();
        return a;
    }
    return DefaultBoxAnswer(req);
}

std::optional<std::u16string> HeadlessUiHost::AskText(std::u16string_view, std::u16string_view,
                                                      std::u16string_view) {
    if (!textAnswers.empty()) {
        auto a = textAnswers.front();
        textAnswers.pop_front();
        return a;
    }
    return std::nullopt;
}

std::vector<std::u16string> HeadlessUiHost::FileDialog(const FileDialogRequest& req) {
    if (keepLog) fileDialogsShown.push_back(req);
    if (!fileAnswers.empty()) {
        auto a = fileAnswers.front();
        fileAnswers.pop_front();
        // An empty answer leaves the caller's flag as it was.
        if (!a.empty() && req.readOnlyChecked) *req.readOnlyChecked = fileReadOnly;
        return a;
    }
    return {};
}

int UiHost::AskChoice(const ChoiceRequest& req) {
    if (req.defaultButton >= 0 && static_cast<size_t>(req.defaultButton) < req.buttons.size())
        return req.buttons[static_cast<size_t>(req.defaultButton)].second;
    return ID_CANCEL;
}

// Shares boxesShown and boxAnswers with MessageBox, so queued answers must follow the order in
// which boxes and choices come up together. The log entry carries no choice buttons.
int HeadlessUiHost::AskChoice(const ChoiceRequest& req) {
    BoxRequest log;
    log.text = req.text;
    log.caption = req.caption;
    log.defaultButton = req.defaultButton;
    if (keepLog) boxesShown.push_back(log);
    if (echoToStderr) std::fprintf(stderr, "%s\n", U16ToUtf8(req.text).c_str());
    if (!boxAnswers.empty()) {
        const int a = boxAnswers.front();
        boxAnswers.pop_front();
        return a;
    }
    return UiHost::AskChoice(req);
}

void HeadlessUiHost::PumpMessages() {
    // Counted before the callback, so onPump already sees its own call in pumpCount.
    ++pumpCount;
    if (onPump) onPump();
}

void HeadlessUiHost::SetStatusText(std::u16string_view text) { statusText.assign(text); }

std::optional<int> HeadlessUiHost::ShowOnQuery(OnArt art, int arbnr, bool) {
    // Returns before the log and the queue, so such a call uses up no answer.
    if (art <= ONART_KEINEFRAGE) return std::nullopt;
    if (keepLog) onQueriesShown.emplace_back(art, arbnr);
    if (onQueryAnswers.empty()) return 4;
    const int a = onQueryAnswers.front();
    onQueryAnswers.pop_front();
    return a;
}

bool HeadlessUiHost::SetClipboard(std::shared_ptr<const ClipQuelle> quelle) {
    // Only the source is kept; its data is produced when GetClipboard asks for it.
    clipboard = std::move(quelle);
    return true;
}

GeteilteBytes GeteilteBytes::Aus(std::string s) {
    auto halter = std::make_shared<const std::string>(std::move(s));
    // The view is taken from the string on the heap, not from s: moving halter leaves that string
    // in place, so bytes stays valid as long as a copy of the holder lives.
    const std::string_view bytes = *halter;
    return {std::move(halter), bytes};
}

std::optional<GeteilteBytes> UiHost::GetClipboardShared(const std::string& mime) {
    std::optional<std::string> s = GetClipboard(mime);
    if (!s) return std::nullopt;
    return GeteilteBytes::Aus(std::move(*s));
}

std::vector<std::string> HeadlessUiHost::ClipboardFormats() {
    return clipboard ? clipboard->Formate() : std::vector<std::string>{};
}

std::optional<std::string> HeadlessUiHost::GetClipboard(const std::string& mime) {
    if (!clipboard) return std::nullopt;
    for (const std::string& m : clipboard->Formate())
        if (m == mime) {
            // Counts renderings, not formats: reading the same one twice adds two, an unlisted one
            // adds nothing.
            ++clipboardRenders;
            return clipboard->Liefern(mime);
        }
    return std::nullopt;
}

} // namespace kalw
