// The Qt implementation of UiHost.
#include "platform/qt/uihost_qt.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QString>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <memory>
#include <vector>

namespace kalw {

// The length is passed along, so a view that does not end in a NUL, or holds one inside, is copied
// exactly.
QString ToQ(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// Sizes count UTF-16 units on both sides: a character outside the basic plane counts as two and
// keeps both halves.
std::u16string FromQ(const QString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}

namespace {
// A count and not a flag because holds nest: a paint delivered inside PumpPassiveEvents raises it
// to 2 and drops it back to 1, and the pump's hold is still in force. It is a plain int without a
// lock, so it counts right only while the guards live on one thread.
int malende = 0; // paints, passive pumps and input probes in progress (MalSperre)
} // namespace

// The timer is a child of ziel, and ziel is also the context of the connection, so deleting ziel
// takes the timer and the waiting work with it. ziel must not be null: connect refuses a null
// context.
void Qt_Spaeter(QObject* ziel, std::function<void()> tu, int ms) {
    // QTimer::singleShot(0, ...) would post a call; a timer object starts a real timer.
    auto* uhr = new QTimer(ziel);
    uhr->setSingleShot(true);
    QObject::connect(uhr, &QTimer::timeout, ziel, [uhr, tu = std::move(tu)]() mutable {
        // Asked for before the work runs, so the timer goes even when f opens a box with its own
        // event loop.
        uhr->deleteLater();
        // The work moves into a local, so its life no longer hangs on the closure, which belongs
        // to the connection and goes with the timer or ziel.
        const std::function<void()> f = std::move(tu);
        f();
    });
    uhr->start(ms);
}

MalSperre::MalSperre() {
    ++malende;
}

MalSperre::~MalSperre() {
    --malende;
}

bool MalSperre::Aktiv() {
    return malende > 0;
}

// The queued showings run in the context of m_spaeterziel, which dies with the host, so a timer
// still pending then cannot call into a destroyed host.
QtUiHost::QtUiHost(QWidget* mainWindow) : m_main(mainWindow), m_spaeterziel(std::make_unique<QObject>()) {}

QtUiHost::~QtUiHost() {
    if (m_deutsch) QCoreApplication::removeTranslator(m_deutsch.get());
}

// Can be called repeatedly: English without a translator changes nothing, and German with one
// installed returns early. When loading fails m_deutsch stays null, so the next call for German
// tries again.
void QtUiHost::SetLanguage(bool english) {
    if (english) {
        if (m_deutsch) QCoreApplication::removeTranslator(m_deutsch.get());
        m_deutsch.reset();
        return;
    }
    if (m_deutsch) return;
    // Without Qt's translations (not installed) the buttons stay in Qt's English.
    auto deutsch = std::make_unique<QTranslator>();
    if (!deutsch->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(deutsch.get());
    // installTranslator does not take ownership. The host keeps the object alive until it has been
    // removed from the application again.
    m_deutsch = std::move(deutsch);
}

// Shows the held boxes in the order they were asked for. The hold is checked again before each
// box, and the answers are dropped because the callers already got the default from MessageBox.
void QtUiHost::Spaeter_Zeigen() {
    while (!m_spaeter.empty() && !MalSperre::Aktiv()) {
        // The request leaves the queue before its box opens: the box's event loop can append
        // further requests or enter this method again, which would otherwise show the same box
        // twice.
        const BoxRequest req = std::move(m_spaeter.front());
        m_spaeter.pop_front();
        MessageBox(req);
    }
    // Held again (a box's loop ran a paint that asked for more): a later turn.
    if (!m_spaeter.empty())
        Qt_Spaeter(
            m_spaeterziel.get(), [this] { Spaeter_Zeigen(); }, 20);
}

// A closed box gives the keyboard back to the main window, as a window manager
// would: without one (or when the box came before the main window was ever
// active) nothing would, and no view would take the focus, so its status panes
// would stay blank and keys would go nowhere. Right after the box closed, the
// application may still take the box for its active window until the window
// system reports the lost focus: the main window takes the keyboard then too.
void QtUiHost::Fokus_Zurueck(const QWidget* box) {
    const QWidget* aktiv = QApplication::activeWindow();
    // A different window that became active meanwhile keeps the keyboard. The box serves only for
    // comparing pointers.
    if (m_main && m_main->isVisible() && (!aktiv || aktiv == box)) m_main->activateWindow();
}

// Maps the request to Qt's standard buttons, runs the box and maps the pressed button back to its
// id. While a MalSperre is held the request is copied into m_spaeter instead.
int QtUiHost::MessageBox(const BoxRequest& req) {
    if (MalSperre::Aktiv()) {
        // Only the first held box starts a timer. While the queue is not empty, either a timer is
        // pending or a Spaeter_Zeigen further up the stack will look at the queue again.
        if (m_spaeter.empty()) Qt_Spaeter(m_spaeterziel.get(), [this] { Spaeter_Zeigen(); });
        m_spaeter.push_back(req);
        return DefaultBoxAnswer(req);
    }
    QMessageBox box(m_main);
    box.setText(ToQ(req.text));
    box.setWindowTitle(req.caption.empty() ? QStringLiteral("KALW") : ToQ(req.caption));
    switch (req.icon) {
    case BoxIcon::Info:
        box.setIcon(QMessageBox::Information);
        break;
    case BoxIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case BoxIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case BoxIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case BoxIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    struct B {
        QMessageBox::StandardButton q;
        int id;
    };
    // The order here is what defaultButton counts in, from 0: with BOX_YESNOCANCEL a 1 means No.
    // Qt places the buttons on screen by the platform's habit, so their visible order can differ.
    std::vector<B> set;
    switch (req.buttons) {
    case BOX_OKCANCEL:
        set = {{QMessageBox::Ok, ID_OK}, {QMessageBox::Cancel, ID_CANCEL}};
        break;
    case BOX_ABORTRETRYIGNORE:
        set = {
            {QMessageBox::Abort, ID_ABORT}, {QMessageBox::Retry, ID_RETRY}, {QMessageBox::Ignore, ID_IGNORE}};
        break;
    case BOX_YESNOCANCEL:
        set = {{QMessageBox::Yes, ID_YES}, {QMessageBox::No, ID_NO}, {QMessageBox::Cancel, ID_CANCEL}};
        break;
    case BOX_YESNO:
        set = {{QMessageBox::Yes, ID_YES}, {QMessageBox::No, ID_NO}};
        break;
    case BOX_RETRYCANCEL:
        set = {{QMessageBox::Retry, ID_RETRY}, {QMessageBox::Cancel, ID_CANCEL}};
        break;
    default:
        set = {{QMessageBox::Ok, ID_OK}};
        break;
    }
    QMessageBox::StandardButtons all;
    for (const auto& b : set)
        all |= b.q;
    box.setStandardButtons(all);
    // An index that is negative or past the end sets nothing and leaves the choice of default to
    // Qt.
    if (req.defaultButton >= 0 && static_cast<size_t>(req.defaultButton) < set.size())
        box.setDefaultButton(set[static_cast<size_t>(req.defaultButton)].q);
    const int r = box.exec();
    Fokus_Zurueck(&box);
    for (const auto& b : set)
        if (r == b.q) return b.id;
    // Reached when the result matches no button of the set. A box with several buttons then
    // reports ID_CANCEL even if it offers no Cancel, as with BOX_YESNO, so callers must expect
    // that id.
    return set.size() > 1 ? ID_CANCEL : ID_OK;
}

// Both the held case and a box closed without one of the given buttons end in the base class's
// answer. That includes an empty button list, for which QMessageBox shows an OK of its own.
int QtUiHost::AskChoice(const ChoiceRequest& req) {
    if (MalSperre::Aktiv()) return UiHost::AskChoice(req);
    QMessageBox box(m_main);
    box.setText(ToQ(req.text));
    box.setWindowTitle(req.caption.empty() ? QStringLiteral("KALW") : ToQ(req.caption));
    box.setIcon(QMessageBox::Question);
    std::vector<std::pair<QAbstractButton*, int>> knoepfe;
    for (size_t i = 0; i < req.buttons.size(); ++i) {
        // These buttons have no standard value that exec could return, so the pressed one is found
        // by its pointer. The box owns them, and the pointers stay valid until it goes out of
        // scope.
        QPushButton* b = box.addButton(ToQ(req.buttons[i].first), QMessageBox::ActionRole);
        knoepfe.emplace_back(b, req.buttons[i].second);
        if (static_cast<int>(i) == req.defaultButton) box.setDefaultButton(b);
    }
    box.exec();
    Fokus_Zurueck(&box);
    for (const auto& [b, id] : knoepfe)
        if (box.clickedButton() == b) return id;
    return UiHost::AskChoice(req);
}

std::optional<std::u16string> QtUiHost::AskText(std::u16string_view prompt, std::u16string_view caption,
                                                std::u16string_view initial) {
    if (MalSperre::Aktiv()) return std::nullopt;
    bool ok = false;
    const QString t =
        QInputDialog::getText(m_main, ToQ(caption), ToQ(prompt), QLineEdit::Normal, ToQ(initial), &ok);
    // Cancel gives no value, while OK on an empty line gives an empty string. Callers can tell the
    // two apart.
    if (!ok) return std::nullopt;
    return FromQ(t);
}

// An empty result means cancelled, or asked for while a MalSperre is held. Otherwise it has one
// path, or several with multiSelect.
std::vector<std::u16string> QtUiHost::FileDialog(const FileDialogRequest& req) {
    if (MalSperre::Aktiv()) return {};
    // "Text (*.txt)|*.txt|..." -> "Text (*.txt);;..."
    QString filter;
    const QString f = ToQ(req.filter);
    // Labels and patterns alternate: "Text|*.txt;*.log|All|*.*|" becomes "Text (*.txt *.log);;All
    // (*)". Skipping empty parts drops what follows the last bar, but an empty label would vanish
    // too and shift the pairs after it.
    const QStringList parts = f.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // A label left over without a pattern is ignored.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (!filter.isEmpty()) filter += QStringLiteral(";;");
        QString pat = parts[i + 1];
        pat.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes "*.*" literally and would hide names without a dot.
        pat.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        filter += parts[i] + QStringLiteral(" (") + pat + QStringLiteral(")");
    }
    QString dir = ToQ(req.initialDir);
    // The slash is added only after a folder: "/tmp" and "a.txt" give "/tmp/a.txt", while a name
    // alone stays relative and does not land in the root.
    if (!req.initialName.empty())
        dir += (dir.isEmpty() ? QString() : QStringLiteral("/")) + ToQ(req.initialName);
    std::vector<std::u16string> out;
    if (req.save) {
        const QString n = QFileDialog::getSaveFileName(m_main, ToQ(req.title), dir, filter);
        if (!n.isEmpty()) out.push_back(FromQ(n));
    } else if (req.multiSelect || req.readOnlyBox || req.filterIndexChosen) {
        // The dialog object itself: it tells the filter chosen; the read-only box is
        // not offered by Qt's dialog and reports unticked.
        QFileDialog d(m_main, ToQ(req.title), dir, filter);
        d.setFileMode(req.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        const QStringList filters = d.nameFilters();
        // filterIndex counts from 1. With 0, or a number past the list, the dialog keeps its own
        // first choice.
        if (req.filterIndex > 0 && req.filterIndex <= filters.size())
            d.selectNameFilter(filters[req.filterIndex - 1]);
        if (d.exec() == QDialog::Accepted) {
            for (const QString& n : d.selectedFiles())
                out.push_back(FromQ(n));
            // Back to counting from 1. A filter not found in the list gives -1 + 1 = 0. After a
            // cancel neither this nor readOnlyChecked is written.
            if (req.filterIndexChosen)
                *req.filterIndexChosen = static_cast<int>(filters.indexOf(d.selectedNameFilter())) + 1;
            if (req.readOnlyChecked) *req.readOnlyChecked = false;
        }
    } else {
        const QString n = QFileDialog::getOpenFileName(m_main, ToQ(req.title), dir, filter);
        if (!n.isEmpty()) out.push_back(FromQ(n));
    }
    return out;
}

void QtUiHost::PumpMessages() {
    if (MalSperre::Aktiv()) return;
    // Returns as soon as nothing is pending. The 50 ms only bound a long run of events.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

namespace {

// Puts off what the passive pump must not start. A window's close (its handler asks
// questions and drops areas) is requested again afterwards, so the next full pump
// or the event loop carries it out. A socket notifier (the hand-over, the signal
// pipe) is switched off until the pump returns: the glib dispatcher serves them
// despite ExcludeSocketNotifiers, and their sockets stay readable for later.
class Aufschub : public QObject {
  public:
    // QPointer, since a window or notifier can be deleted by an event handled later in the same
    // pump.
    std::vector<QPointer<QWidget>> fenster;
    std::vector<QPointer<QSocketNotifier>> melder;

    ~Aufschub() override {
        for (const QPointer<QSocketNotifier>& m : melder)
            if (m) m->setEnabled(true);
        // The closes are queued, not called, so no close handler runs inside this destructor while
        // the pumping work is still on the stack.
        for (const QPointer<QWidget>& w : fenster)
            if (w) QMetaObject::invokeMethod(w.data(), &QWidget::close, Qt::QueuedConnection);
    }

  protected:
    bool eventFilter(QObject* ziel, QEvent* e) override {
        if (e->type() == QEvent::SockAct || e->type() == QEvent::SockClose) {
            auto* m = qobject_cast<QSocketNotifier*>(ziel);
            if (!m) return false;
            // Switched off, not just filtered: its socket stays readable, so it would fire again
            // and again during the pump.
            m->setEnabled(false);
            melder.emplace_back(m);
            return true;
        }
        // Other objects' Close events pass through. The type check is also what makes the
        // static_cast below valid.
        if (e->type() != QEvent::Close || !ziel->isWidgetType()) return false;
        // A close event starts out accepted, and swallowing it alone would let the window close.
        // Ignoring it makes the close count as refused.
        e->ignore();
        auto* w = static_cast<QWidget*>(ziel);
        // A window asked to close several times in one pump gets a single new request.
        if (std::find(fenster.begin(), fenster.end(), w) == fenster.end()) fenster.emplace_back(w);
        return true;
    }
};

} // namespace

// The filter sits on the application object, so it sees events before their receivers do. User
// input and timers are left waiting for a later turn, and the hold covers paints and other
// handlers that run here.
void QtUiHost::PumpPassiveEvents() {
    const MalSperre sperre;
    Aufschub aufschub;
    QCoreApplication::instance()->installEventFilter(&aufschub);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::X11ExcludeTimers,
                                    50);
    QCoreApplication::instance()->removeEventFilter(&aufschub);
}

namespace {

// Holds the user's input back while the host looks whether any waits: keys and
// mouse input are kept for their receivers. A shortcut is claimed for the key
// (accepted override), so nothing runs before the press is held.
class EingabeSonde : public QObject {
  public:
    struct Gemerkt {
        // The receiver may be gone by the time the input is handed back.
        QPointer<QObject> ziel;
        std::unique_ptr<QEvent> ereignis;
    };
    std::vector<Gemerkt> gemerkt;

  protected:
    bool eventFilter(QObject* ziel, QEvent* e) override {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            e->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::InputMethod:
            // Qt's event lives only during its delivery, so a copy is kept. One list for keys and
            // mouse keeps their order. Mouse moves are not listed: they are delivered normally and
            // do not count as waiting input.
            gemerkt.push_back({ziel, std::unique_ptr<QEvent>(e->clone())});
            return true;
        default:
            return false;
        }
    }
};

// The 32-bit count wraps at a multiple of 64, so the rhythm of KeyInputWaiting survives the
// overflow.
unsigned sondenzaehler = 0;

} // namespace

bool QtUiHost::KeyInputWaiting() {
    constexpr unsigned JEDER = 64;
    // The count goes up first, also under a hold: calls 1, 65, 129 are the ones that look. If a
    // hold is active on such a call, the look is skipped until 64 calls later.
    if (sondenzaehler++ % JEDER != 0 || MalSperre::Aktiv()) return false;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    EingabeSonde sonde;
    {
        // The block ends the hold and the Aufschub before the input is posted again, so put-off
        // closes are queued ahead of that input.
        const MalSperre sperre;
        Aufschub aufschub;
        app->installEventFilter(&aufschub);
        app->installEventFilter(&sonde); // the last installed sees the events first
        // User input is not excluded here, since the probe has to see it. Without a time limit
        // this runs until nothing more is pending.
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
        app->removeEventFilter(&sonde);
        app->removeEventFilter(&aufschub);
    }
    if (sonde.gemerkt.empty()) return false;
    // postEvent takes ownership, hence the release. Input whose receiver is gone is freed with the
    // probe, and the answer is still true because the user did press something.
    for (EingabeSonde::Gemerkt& g : sonde.gemerkt)
        if (g.ziel) QCoreApplication::postEvent(g.ziel.data(), g.ereignis.release());
    return true;
}

void QtUiHost::SetStatusText(std::u16string_view text) {
    // Pane 0 comes first. The plain status bar is used when there is no main window target or it
    // reports that the pane is missing.
    if (m_rahmen && m_rahmen->SetStatusPane(0, text)) return;
    if (m_status) m_status->showMessage(ToQ(text));
}

void QtUiHost::SetProgress(long pos, long max) {
    // 3 of 10 reads "3 / 10". A max of 0 or less ends the display: the text is empty, which blanks
    // the pane or clears the status bar.
    const QString t = max <= 0 ? QString() : QStringLiteral("%1 / %2").arg(pos).arg(max);
    if (m_rahmen && m_rahmen->SetStatusPane(0, FromQ(t))) return;
    if (!m_status) return;
    if (max <= 0)
        m_status->clearMessage();
    else
        m_status->showMessage(t);
}

// Without a main window target this request and the four below it are dropped silently.
void QtUiHost::FocusView(CViewBase* view) {
    if (m_rahmen) m_rahmen->FocusView(view);
}

void QtUiHost::ShowFrame(CViewBase* view, FrameShow how) {
    if (m_rahmen) m_rahmen->ShowFrame(view, how);
}

void QtUiHost::ShowMainWindow(FrameShow how) {
    if (m_rahmen) m_rahmen->ShowMainWindow(how);
}

void QtUiHost::ArrangeFrames(FrameArrangement art) {
    if (m_rahmen) m_rahmen->ArrangeFrames(art);
}

void QtUiHost::MainCommand(MainCommandId id) {
    if (m_rahmen) m_rahmen->MainCommand(id);
}

std::optional<int> QtUiHost::ShowOnQuery(OnArt art, int arbnr, bool aktivieren) {
    if (m_rahmen) {
        m_rahmen->ShowOnQuery(art, arbnr, aktivieren);
        // No value means that the answer is still to come. Without a main window target the base
        // class decides at once.
        return std::nullopt;
    }
    return UiHost::ShowOnQuery(art, arbnr, aktivieren);
}

void QtUiHost::Beep(BeepKind) {
    QApplication::beep();
}

// Qt has no tone generator: the tone is the system beep.
void QtUiHost::Tone(int, int) {
    QApplication::beep();
}

namespace {
// Renders each format from the source only when a reader asks for it.
class QuellenMime : public QMimeData {
  public:
    // quelle must not be null. The format list is read once here, so later changes in the source's
    // offer do not show; the body uses m_quelle because the parameter has been moved from.
    explicit QuellenMime(std::shared_ptr<const ClipQuelle> quelle) : m_quelle(std::move(quelle)) {
        for (const std::string& m : m_quelle->Formate())
            m_formate << QString::fromStdString(m);
    }
    QStringList formats() const override { return m_formate; }
    bool hasFormat(const QString& mime) const override { return m_formate.contains(mime); }

  protected:
    // Each read asks the source again, nothing is cached. Plain text wanted as a QString is
    // decoded from UTF-8, and other reads get the raw bytes.
    QVariant retrieveData(const QString& mime, QMetaType typ) const override {
        if (!m_formate.contains(mime)) return QMimeData::retrieveData(mime, typ);
        const std::string b = m_quelle->Liefern(mime.toStdString());
        if (mime == QLatin1String("text/plain") && typ.id() == QMetaType::QString)
            return QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
        return QByteArray(b.data(), static_cast<qsizetype>(b.size()));
    }

  private:
    std::shared_ptr<const ClipQuelle> m_quelle;
    QStringList m_formate;
};
} // namespace

QMimeData* MimeAusQuelle(std::shared_ptr<const ClipQuelle> quelle) {
    return new QuellenMime(std::move(quelle));
}

// A null source clears the clipboard but leaves the primary selection alone.
bool QtUiHost::SetClipboard(std::shared_ptr<const ClipQuelle> quelle) {
    QClipboard* cb = QApplication::clipboard();
    if (!quelle) {
        cb->clear(QClipboard::Clipboard);
        return true;
    }
    cb->setMimeData(MimeAusQuelle(quelle), QClipboard::Clipboard);
    // The clipboard takes ownership of the object it gets, so the selection needs a second one.
    // Both share the same source.
    if (cb->supportsSelection()) cb->setMimeData(MimeAusQuelle(quelle), QClipboard::Selection);
    return true;
}

std::vector<std::string> QtUiHost::ClipboardFormats() {
    std::vector<std::string> formate;
    if (const QMimeData* data = QApplication::clipboard()->mimeData())
        for (const QString& f : data->formats())
            formate.push_back(f.toStdString());
    return formate;
}

std::optional<std::string> QtUiHost::GetClipboard(const std::string& mime) {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data) return std::nullopt;
    // Plain text goes through Qt's text conversion and comes back as UTF-8. Other formats are
    // returned byte for byte.
    if (mime == "text/plain") {
        if (!data->hasText()) return std::nullopt;
        return data->text().toStdString();
    }
    const QString m = QString::fromStdString(mime);
    if (!data->hasFormat(m)) return std::nullopt;
    const QByteArray b = data->data(m);
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

GeteilteBytes GeteilteBytesAus(const QByteArray& b) {
    auto halter = std::make_shared<const QByteArray>(b);
    // The view points into the array that halter owns. Moving the shared pointer in the return
    // does not move the array, so the view stays valid as long as the holder lives.
    const std::string_view bytes(halter->constData(), static_cast<size_t>(halter->size()));
    return {std::move(halter), bytes};
}

std::optional<GeteilteBytes> QtUiHost::GetClipboardShared(const std::string& mime) {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // An empty clipboard and plain text are left to the base class, since text needs converting
    // and has no stored bytes to share.
    if (!data || mime == "text/plain") return UiHost::GetClipboardShared(mime);
    const QString m = QString::fromStdString(mime);
    if (!data->hasFormat(m)) return std::nullopt;
    return GeteilteBytesAus(data->data(m));
}

} // namespace kalw
