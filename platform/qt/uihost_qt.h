// UiHost on Qt widgets: message boxes, text and file questions, the event pump,
// status line and the clipboard.
#pragma once

#include "platform/uihost.h"

#include <deque>
#include <functional>
#include <memory>

class QObject;
class QWidget;
class QStatusBar;
class QString;
class QTranslator;

class QMimeData;
class QByteArray;

namespace kalw {

// The bytes of a Qt byte array, kept by a shared copy of it (Qt's copies share
// the data): a clipboard's or a drop's bytes are handed on without a copy.
GeteilteBytes GeteilteBytesAus(const QByteArray& b);

// What the host asks of the main window: its frames, its status panes and the
// ON question window. The main window installs itself (SetRahmen).
class QtRahmenZiel {
  public:
    virtual ~QtRahmenZiel() = default;
    virtual void FocusView(CViewBase* view) = 0;
    virtual void ShowFrame(CViewBase* view, FrameShow how) = 0;
    virtual void ShowMainWindow(FrameShow how) = 0;
    virtual void ArrangeFrames(FrameArrangement art) = 0;
    virtual void MainCommand(MainCommandId id) = 0;
    virtual void ShowOnQuery(OnArt art, int arbnr, bool aktivieren) = 0;
    // Pane 0 the message pane, 1..6 the indicators; 1 when the pane is there.
    virtual int SetStatusPane(int pane, std::u16string_view text) = 0;
};

// Runs tu from the event loop after ms milliseconds, never inside the passive pump
// or the input probe of KeyInputWaiting: a queued call would run there, inside the
// work that pumps, while a timer waits for the next full turn of the loop. For
// work that shows boxes or runs command files (a hand-over, a plug-in request, a
// drop). Nothing runs when ziel is gone first.
void Qt_Spaeter(QObject* ziel, std::function<void()> tu, int ms = 0);

// Held while a window paints. Painting shows no box and runs no event loop: Qt
// must not paint again, or close the painter's device, under a painter that is
// still active. A box asked for meanwhile (a page-file error met while a view
// reads its records) answers its default at once and is shown from the event
// loop after the paint; other questions count as cancelled, the pump does nothing.
// The passive pump and the input probe are held the same way: a box shown there
// could not close (they put every window's close off) and would take no keys.
class MalSperre {
  public:
    MalSperre();
    ~MalSperre();
    MalSperre(const MalSperre&) = delete;
    MalSperre& operator=(const MalSperre&) = delete;
    static bool Aktiv();
};

class QtUiHost : public UiHost {
  public:
    explicit QtUiHost(QWidget* mainWindow = nullptr);
    ~QtUiHost() override;
    QtUiHost(const QtUiHost&) = delete;
    QtUiHost& operator=(const QtUiHost&) = delete;
    void SetMainWindow(QWidget* w) { m_main = w; }
    void SetStatusBar(QStatusBar* bar) { m_status = bar; }
    // The main window that serves frame, pane and question requests; null: none.
    void SetRahmen(QtRahmenZiel* rahmen) { m_rahmen = rahmen; }

    int MessageBox(const BoxRequest& req) override;
    std::optional<std::u16string> AskText(std::u16string_view prompt, std::u16string_view caption,
                                          std::u16string_view initial) override;
    std::vector<std::u16string> FileDialog(const FileDialogRequest& req) override;
    int AskChoice(const ChoiceRequest& req) override;
    void PumpMessages() override;
    void PumpPassiveEvents() override;
    // Whether the user pressed a key or a mouse button meantime. The window's
    // other events of that turn are handled as by the passive pump; the input
    // found is handed back to the event loop in its order (a key then reaches
    // its widget, not a shortcut). Looks at every 64th call only: a loop asks
    // before each record.
    bool KeyInputWaiting() override;
    void SetStatusText(std::u16string_view text) override;
    void SetProgress(long pos, long max) override;
    void Beep(BeepKind kind) override;
    void Tone(int hz, int ms) override;
    bool SetClipboard(std::shared_ptr<const ClipQuelle> quelle) override;
    std::vector<std::string> ClipboardFormats() override;
    std::optional<std::string> GetClipboard(const std::string& mime) override;
    std::optional<GeteilteBytes> GetClipboardShared(const std::string& mime) override;
    bool IsInteractive() const override { return true; }
    // The panes of the main window's status bar; 0 while there is none.
    int SetStatusPane(int pane, std::u16string_view text) override {
        return m_rahmen ? m_rahmen->SetStatusPane(pane, text) : 0;
    }
    void FocusView(CViewBase* view) override;
    void ShowFrame(CViewBase* view, FrameShow how) override;
    void ShowMainWindow(FrameShow how) override;
    void ArrangeFrames(FrameArrangement art) override;
    void MainCommand(MainCommandId id) override;
    // The question window answers later, through OnQuery_Antwort.
    std::optional<int> ShowOnQuery(OnArt art, int arbnr, bool aktivieren) override;
    // German: Qt's own texts from Qt's German translation; English is Qt's own.
    void SetLanguage(bool english) override;

  private:
    void Spaeter_Zeigen();
    // After a box: the main window takes the keyboard back when no window has it
    // or the closed box is still taken for the one that has it.
    void Fokus_Zurueck(const QWidget* box);

    std::unique_ptr<QTranslator> m_deutsch; // installed while the interface is German
    QWidget* m_main = nullptr;
    QStatusBar* m_status = nullptr;
    QtRahmenZiel* m_rahmen = nullptr;
    std::deque<BoxRequest> m_spaeter;       // boxes asked for while a window painted
    std::unique_ptr<QObject> m_spaeterziel; // the context of their queued showing
};

// QString <-> UTF-16 at the Qt boundary.
QString ToQ(std::u16string_view s);
// A QMimeData that renders from quelle when a format is read (the clipboard,
// the primary selection and drags use it); the caller owns it.
QMimeData* MimeAusQuelle(std::shared_ptr<const ClipQuelle> quelle);
std::u16string FromQ(const QString& s);

} // namespace kalw
