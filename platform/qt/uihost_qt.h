// UiHost on Qt widgets: message boxes, text and file questions, the event pump,
// status line and the clipboard.
#pragma once

#include "platform/uihost.h"

#include <functional>

class QWidget;
class QStatusBar;
class QString;

namespace kalw {

class QtUiHost : public UiHost {
  public:
    explicit QtUiHost(QWidget* mainWindow = nullptr) : m_main(mainWindow) {}
    void SetMainWindow(QWidget* w) { m_main = w; }
    void SetStatusBar(QStatusBar* bar) { m_status = bar; }

    int MessageBox(const BoxRequest& req) override;
    std::optional<std::u16string> AskText(std::u16string_view prompt, std::u16string_view caption,
                                          std::u16string_view initial) override;
    std::vector<std::u16string> FileDialog(const FileDialogRequest& req) override;
    int AskChoice(const ChoiceRequest& req) override;
    void PumpMessages() override;
    void SetStatusText(std::u16string_view text) override;
    void SetProgress(long pos, long max) override;
    void Beep(BeepKind kind) override;
    void Tone(int hz, int ms) override;
    bool SetClipboard(const std::vector<std::pair<std::string, std::string>>& formats) override;
    std::optional<std::string> GetClipboard(const std::string& mime) override;
    bool IsInteractive() const override { return true; }
    // The panes go to whoever shows them now (the frame of the active view); 0
    // while nobody does.
    int SetStatusPane(int pane, std::u16string_view text) override {
        return paneZiel ? paneZiel(pane, text) : 0;
    }
    std::function<int(int, std::u16string_view)> paneZiel;

  private:
    QWidget* m_main = nullptr;
    QStatusBar* m_status = nullptr;
};

// QString <-> UTF-16 at the Qt boundary.
QString ToQ(std::u16string_view s);
std::u16string FromQ(const QString& s);

} // namespace kalw
