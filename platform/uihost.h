// The one way core code talks to the user: message boxes and questions, file
// dialogs, the message pump, status line, progress, beeps and the clipboard.
// The Qt layer implements it on widgets; HeadlessUiHost answers with default
// buttons (or scripted answers in tests), writes messages to standard error and
// never blocks.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalw {

class CViewBase;

// Box buttons and results keep the numbers the program has always used (6 = Yes, 7 = No).
enum BoxButtons { BOX_OK = 0, BOX_OKCANCEL = 1, BOX_ABORTRETRYIGNORE = 2, BOX_YESNOCANCEL = 3, BOX_YESNO = 4,
                  BOX_RETRYCANCEL = 5 };
enum BoxResult { ID_OK = 1, ID_CANCEL = 2, ID_ABORT = 3, ID_RETRY = 4, ID_IGNORE = 5, ID_YES = 6, ID_NO = 7 };
enum class BoxIcon { None, Info, Warning, Error, Question };
// Default, Info, Warning, Error and Question are the system sounds of those
// names; Simple is the plain speaker beep.
enum class BeepKind { Default, Info, Warning, Error, Question, Simple };
// How the frame window that holds a view is to be shown (ShowFrame): Top brings it
// to the front and restores it when minimised; Normal restores it from minimised or
// maximised.
enum class FrameShow { Top, Hide, Minimize, Maximize, Normal };
// How the frames of the work areas are arranged (ArrangeFrames); the values are the
// letters the program stores for the arrangement in force.
enum class FrameArrangement : char16_t {
    Stacked = u'H',    // tiled one below the other
    SideBySide = u'V', // tiled side by side
    Cascaded = u'C',
};
// Menu commands of the main window that engine code hands to it (MainCommand), by
// their command ids.
enum class MainCommandId : int {
    FileList = 32822, // the file list of the active area
};
// What the ON question window is asked to show (ShowOnQuery): the question about a
// hit of one of the ON command forms 1..21 (also the kind an area keeps in
// CKalDoc::m_on.onart), or a state of the window itself.
enum OnArt : short {
    ONART_FENSTERZU = -1,  // close the window
    ONART_KEINEFRAGE = 0,  // no question waits for the area any more (the window stays and says so)
    ONART_PRINT = 1,       // PRINT term [N]
    ONART_MARK = 2,        // FIND term [MARK]
    ONART_COPY = 3,        // FIND term COPY TO (n)
    ONART_CHGPREFIX = 4,   // FIND term CHANGE PREFIX text
    ONART_CHGSUFFIX = 5,   // FIND term CHANGE SUFFIX text
    ONART_INSPREFIX = 6,   // FIND term INSERT PREFIX text
    ONART_INSSUFFIX = 7,   // FIND term INSERT SUFFIX text
    ONART_DELPREFIX = 8,   // FIND term DELETE PREFIX
    ONART_DELSUFFIX = 9,   // FIND term DELETE SUFFIX
    ONART_DELSATZ = 10,    // FIND term DELETE
    ONART_COPYMARK = 11,   // FIND MARK [RECORDS] COPY TO (n)
    ONART_DELTERM = 12,    // DELETE term
    ONART_CHANGE = 13,     // CHANGE term TO text
    ONART_DELMARK = 14,    // FIND MARK [RECORDS] DELETE
    ONART_DELLEER = 15,    // FIND EMPTY [RECORDS] DELETE
    ONART_RESET = 16,      // FIND MARK RECORDS RESET
    ONART_SEARCH = 17,     // SEARCH filter
    ONART_SEARCHCOPY = 18, // SEARCH filter COPY TO (n)
    ONART_SEARCHDEL = 19,  // SEARCH filter DELETE
    ONART_LAENGE = 20,     // FIND LENGTH [<=>] n[-m]
    ONART_SATZENDE = 21,   // FIND * D|M|N|U
};

struct BoxRequest {
    std::u16string text;
    std::u16string caption;
    int buttons = BOX_OK;
    BoxIcon icon = BoxIcon::None;
    int defaultButton = 0; // index of the default button among the box's buttons
};

struct FileDialogRequest {
    bool save = false;
    std::u16string title;
    std::u16string initialDir;
    std::u16string initialName;
    std::u16string filter; // "Text (*.txt)|*.txt|All (*.*)|*.*"
    bool multiSelect = false;
    bool readOnlyBox = false;         // offer the read-only box
    bool* readOnlyChecked = nullptr;  // receives its state after OK (may be null)
    int filterIndex = 0;              // entry of filter chosen first (1-based; 0 the first)
    int* filterIndexChosen = nullptr; // receives the entry chosen after OK (may be null)
};

// A question with buttons of the program's own dialogs: each button's label and
// the result it gives.
struct ChoiceRequest {
    std::u16string text;
    std::u16string caption;
    std::vector<std::pair<std::u16string, int>> buttons;
    int defaultButton = 0; // index into buttons
};

// Data put on the clipboard or dragged: the MIME types it offers, each rendered
// to bytes only when asked for (another program pastes or a drop reads it).
class ClipQuelle {
  public:
    virtual ~ClipQuelle() = default;
    virtual std::vector<std::string> Formate() const = 0;
    // The bytes of one of the offered types; empty for a type not offered.
    virtual std::string Liefern(const std::string& mime) const = 0;
};

// Bytes kept alive by their owner (a string, a byte array of the toolkit): the
// hundred megabytes of a large clipboard are handed on, not copied.
struct GeteilteBytes {
    std::shared_ptr<const void> halter;
    std::string_view bytes;
    // Takes the string over.
    static GeteilteBytes Aus(std::string s);
};

class UiHost {
public:
    virtual ~UiHost() = default;
    // Shows a box and returns one of BoxResult.
    virtual int MessageBox(const BoxRequest& req) = 0;
    // Asks for one line of text; nullopt when cancelled.
    virtual std::optional<std::u16string> AskText(std::u16string_view prompt, std::u16string_view caption,
                                                  std::u16string_view initial) = 0;
    // Returns the chosen names (several for multiSelect), empty when cancelled.
    virtual std::vector<std::u16string> FileDialog(const FileDialogRequest& req) = 0;
    // Handles waiting window events so the program stays alive during long work.
    virtual void PumpMessages() = 0;
    // Handles only window events that cannot start work: repaints, exposes and
    // the like; no user input, no sockets and no timers, and a window's close is
    // put off until the next PumpMessages, a box until the event loop turns. For
    // work nothing may interrupt.
    virtual void PumpPassiveEvents() {}
    virtual void SetStatusText(std::u16string_view text) = 0;
    virtual void SetProgress(long pos, long max) = 0; // max 0 ends the progress display
    virtual void Beep(BeepKind kind) = 0;
    // Clipboard by MIME type ("text/plain" travels as UTF-8 with LF line ends).
    // The source is asked for its bytes only when a program pastes (delayed
    // rendering); it is offered on the clipboard and on the primary selection
    // where the system has one, and lives until something else takes them.
    virtual bool SetClipboard(std::shared_ptr<const ClipQuelle> quelle) = 0;
    // The MIME types the clipboard offers now (empty when it holds nothing).
    virtual std::vector<std::string> ClipboardFormats() = 0;
    virtual std::optional<std::string> GetClipboard(const std::string& mime) = 0;
    // The same bytes without a copy where the host holds them; by default
    // GetClipboard's, taken over.
    virtual std::optional<GeteilteBytes> GetClipboardShared(const std::string& mime);
    // Plays a tone of hz Hertz for ms milliseconds and returns when it has ended
    // (a host without a tone generator does nothing).
    virtual void Tone(int hz, int ms) { (void)hz, (void)ms; }
    // True when there is a window the user can see.
    virtual bool IsInteractive() const = 0;
    // Gives the keyboard focus to the window of a view.
    virtual void FocusView(CViewBase* view) { (void)view; }
    // Shows, hides, minimises or maximises the frame window of a view.
    virtual void ShowFrame(CViewBase* view, FrameShow how) { (void)view, (void)how; }
    // The wait cursor while a command line runs (on) and back (off); calls nest.
    virtual void WaitCursor(bool on) { (void)on; }
    // Minimises, maximises or restores (Normal) the main window; Top brings it to the front.
    virtual void ShowMainWindow(FrameShow how) { (void)how; }
    // Arranges the frames of the work areas.
    virtual void ArrangeFrames(FrameArrangement art) { (void)art; }
    // Blocks until the next window event arrives (a host without events returns at once).
    virtual void WaitMessage() {}
    // True when keyboard input waits to be handled; long loops stop early then.
    virtual bool KeyInputWaiting() { return false; }
    // Hands a menu command to the main window, as its menu would.
    virtual void MainCommand(MainCommandId id) { (void)id; }
    // The modeless ON question of kind art (1..21) for work area arbnr (-1: none), or
    // a window state (ONART_KEINEFRAGE, ONART_FENSTERZU). A host with windows
    // returns nullopt and hands the answer in later (OnQuery_Antwort); a host
    // without them answers a question at once: 1 yes, 0 no, 3 all, 4 end. This
    // default ends every question.
    virtual std::optional<int> ShowOnQuery(OnArt art, int arbnr, bool aktivieren) {
        (void)arbnr, (void)aktivieren;
        return art > ONART_KEINEFRAGE ? std::optional<int>(4) : std::nullopt;
    }
    // Shows the question and returns the result of the button pressed (the default
    // button's result when the box is closed otherwise).
    virtual int AskChoice(const ChoiceRequest& req);
    // Sets the text of status pane pane (1: the second pane of the main frame)
    // and shows it at once; 1 when the pane is there.
    virtual int SetStatusPane(int pane, std::u16string_view text) {
        (void)pane, (void)text;
        return 0;
    }
    // The program's interface language was set (German unless english): the
    // platform's own texts (standard buttons, standard dialogs) follow it.
    virtual void SetLanguage(bool english) { (void)english; }
};

// The program's current host; the headless one until the GUI installs its own.
UiHost& Ui();
// Installs a host (not owned); nullptr returns to the built-in headless host.
void SetUi(UiHost* host);

class HeadlessUiHost : public UiHost {
public:
    // Scripted answers are taken in order for boxes and text questions; without one
    // a box answers its default button and a text question is cancelled.
    std::deque<int> boxAnswers;
    std::deque<std::optional<std::u16string>> textAnswers;
    std::deque<std::vector<std::u16string>> fileAnswers;
    // The logs below (boxesShown, fileDialogsShown, framesShown ...) record what was
    // asked, for tests. The program's own headless host keeps none, so that a long
    // run without a display (or a fuzz target) does not grow with every message.
    bool keepLog = true;
    std::vector<BoxRequest> boxesShown; // what was asked, for tests
    std::u16string statusText;
    std::shared_ptr<const ClipQuelle> clipboard; // what the last SetClipboard offered
    int clipboardRenders = 0;                    // how often a format was rendered
    bool echoToStderr = true;
    int pumpCount = 0;
    std::function<void()> onPump; // tests hook the pump (e.g. to set a cancel flag)
    int passivePumpCount = 0;     // PumpPassiveEvents calls
    std::function<void()> onPassivePump; // tests hook the passive pump too
    CViewBase* focusedView = nullptr; // last view given the focus
    int waitCount = 0;                // WaitMessage calls; the headless host never blocks
    bool keyInputWaiting = false;     // what KeyInputWaiting reports (tests press a key)

    int MessageBox(const BoxRequest& req) override;
    std::optional<std::u16string> AskText(std::u16string_view prompt, std::u16string_view caption,
                                          std::u16string_view initial) override;
    std::vector<std::u16string> FileDialog(const FileDialogRequest& req) override;
    void PumpMessages() override;
    void PumpPassiveEvents() override {
        ++passivePumpCount;
        if (onPassivePump) onPassivePump();
    }
    void SetStatusText(std::u16string_view text) override;
    void SetProgress(long, long) override {}
    void Beep(BeepKind) override {}
    bool SetClipboard(std::shared_ptr<const ClipQuelle> quelle) override;
    std::vector<std::string> ClipboardFormats() override;
    std::optional<std::string> GetClipboard(const std::string& mime) override;
    bool IsInteractive() const override { return false; }
    void FocusView(CViewBase* view) override { focusedView = view; }
    std::vector<std::pair<CViewBase*, FrameShow>> framesShown; // frame requests, for tests
    int waitCursorDepth = 0;                                   // wait cursors begun and not ended
    void ShowFrame(CViewBase* view, FrameShow how) override {
        if (keepLog) framesShown.emplace_back(view, how);
    }
    void WaitCursor(bool on) override { waitCursorDepth += on ? 1 : -1; }
    std::vector<FrameShow> mainWindowShown; // main-window requests, for tests
    std::vector<FrameArrangement> framesArranged; // arrangement requests in order, for tests
    void ShowMainWindow(FrameShow how) override {
        if (keepLog) mainWindowShown.push_back(how);
    }
    void ArrangeFrames(FrameArrangement art) override {
        if (keepLog) framesArranged.push_back(art);
    }
    void WaitMessage() override { ++waitCount; }
    bool KeyInputWaiting() override { return keyInputWaiting; }
    std::vector<MainCommandId> mainCommands; // commands handed to the main window, for tests
    void MainCommand(MainCommandId id) override {
        if (keepLog) mainCommands.push_back(id);
    }
    // ON questions: each asked (kind, area) is logged and answered from the script,
    // else with 4 (end), which changes nothing further.
    std::deque<int> onQueryAnswers;
    std::vector<std::pair<OnArt, int>> onQueriesShown;
    std::optional<int> ShowOnQuery(OnArt art, int arbnr, bool aktivieren) override;
    // Own-button questions are logged in boxesShown (text and caption) and answered
    // from boxAnswers, else with the default button's result.
    int AskChoice(const ChoiceRequest& req) override;
    // What the file dialog reports for its read-only box.
    bool fileReadOnly = false;
    std::vector<FileDialogRequest> fileDialogsShown; // what was asked, for tests
    std::map<int, std::u16string> statusPanes; // text of each status pane set
    int SetStatusPane(int pane, std::u16string_view text) override {
        statusPanes[pane].assign(text);
        return 1;
    }
};

// The default answer of a box: the button at defaultButton of its button set.
int DefaultBoxAnswer(const BoxRequest& req);

} // namespace kalw
