// The help window and the What's This help.
#include "shell/qt/hilfe_qt.h"

#include "shell/kalapp.h"
#include "shell/pfade.h"
#include "platform/qt/uihost_qt.h"

#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <QWhatsThisClickedEvent>

namespace {

// Shows help pages in a window of its own and short help texts as popups. Hilfe_QtEinrichten
// registers a display object, through which the program asks for a page or a popup;
// Hilfe_QtBeenden takes it back. What's This events on widgets go the other way: event filters
// turn them into theApp.Help_Kontext calls with a context number. Pages asked for by the program
// and links clicked in the window pass the same folder check before they are loaded.
constexpr char KONTEXT_SCHEMA[] = "kalwhilfe"; // What's This links: kalwhilfe:<context>

QString HilfeVerz() {
    return QFileInfo(kalw::ToQ(standardhelpfile)).absolutePath();
}

// A page is shown only when it is a local file inside the help folder.
bool IstHilfeSeite(const QUrl& url) {
    if (!url.isLocalFile()) return false;
    // The canonical path has symbolic links and ".." resolved, and is empty for a file that does
    // not exist, so a missing page is refused as well.
    const QString datei = QFileInfo(url.toLocalFile()).canonicalFilePath();
    const QString verz = QFileInfo(HilfeVerz()).canonicalFilePath();
    // Without the added slash, a folder "/x/hilfe" would also admit "/x/hilfe2/a.htm".
    return !datei.isEmpty() && !verz.isEmpty() && datei.startsWith(verz + QLatin1Char('/'));
}

class QtHilfeAnzeige : public HilfeAnzeige {
  public:
    explicit QtHilfeAnzeige(QWidget* haupt) : m_haupt(haupt) {}
    // The window has no parent to delete it. If it is already gone, the QPointer is null and the
    // delete does nothing.
    ~QtHilfeAnzeige() override { delete m_fenster; }

    void Seite(const std::u16string& seite) override {
        if (!m_fenster) {
            m_fenster = new QtHilfeFenster;
            // Closing only hides the window, so the next request finds it with its history and
            // size.
            m_fenster->setAttribute(Qt::WA_DeleteOnClose, false);
            // The program ends with its main window: an open help window must not
            // keep it running, windowless to the user.
            m_fenster->setAttribute(Qt::WA_QuitOnClose, false);
        }
        m_fenster->Zeige(kalw::ToQ(seite));
        m_fenster->show();
        // An open window may lie behind the main window; show alone would leave it there.
        m_fenster->raise();
        m_fenster->activateWindow();
    }
    void Popup(const std::u16string& text) override {
        if (text.empty()) return;
        QWhatsThis::showText(QCursor::pos() + QPoint(0, 10), kalw::ToQ(text).toHtmlEscaped(), m_haupt);
    }
    QtHilfeFenster* Fenster() const { return m_fenster; }

  private:
    QPointer<QWidget> m_haupt;
    QPointer<QtHilfeFenster> m_fenster;
};

QtHilfeAnzeige* qtanzeige = nullptr;

// What's This of a widget: a popup text, else a link to the context's page.
QString WhatsThisText(uint32_t id) {
    // Escaping comes before the line breaks are put in; the other way round, the inserted tags
    // would be shown as text. A null or empty text falls through to the link.
    if (const char16_t* text = Hilfe_PopupText(id); text && *text)
        return kalw::ToQ(text).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // The link itself carries the context: id 1200 gives kalwhilfe:1200, which KontextLink reads
    // back.
    return QStringLiteral("<a href=\"%1:%2\">Hilfe zu diesem Thema</a>")
        .arg(QLatin1String(KONTEXT_SCHEMA))
        .arg(id);
}

// Opens the page of a What's This link.
bool KontextLink(QEvent* e) {
    if (e->type() != QEvent::WhatsThisClicked) return false;
    const QUrl url(static_cast<QWhatsThisClickedEvent*>(e)->href());
    if (url.scheme() != QLatin1String(KONTEXT_SCHEMA)) return false;
    bool ok = false;
    // The path is what follows the colon. If it is no number, nothing opens, but the event still
    // counts as handled.
    const uint32_t id = url.path().toUInt(&ok);
    if (ok) theApp.Help_Kontext(id, HILFE_SEITE);
    return true;
}

class KontextFilter : public QObject {
  public:
    explicit KontextFilter(QObject* eltern) : QObject(eltern) {}
    bool eventFilter(QObject*, QEvent* e) override { return KontextLink(e); }
};

// What's This on the edit view: the help of the field under the pointer.
class ViewFilter : public QObject {
  public:
    ViewFilter(QObject* eltern, CKalView* view) : QObject(eltern), m_view(view) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // Tells Qt that the widget has help although no What's This text is set on it.
        if (e->type() == QEvent::QueryWhatsThis) return true;
        if (e->type() == QEvent::WhatsThis) {
            // The position is relative to the watched widget, as the hit test receives it.
            const QPoint p = static_cast<QHelpEvent*>(e)->pos();
            theApp.Help_Kontext(Hilfe_HitTest(m_view, p.x(), p.y()), HILFE_POPUP);
            return true;
        }
        return false;
    }

  private:
    // Not owned: the view must live as long as help events can reach the widget.
    CKalView* m_view;
};

} // namespace

QtHilfeFenster::QtHilfeFenster(QWidget* eltern) : QWidget(eltern, Qt::Window) {
    setWindowTitle(QStringLiteral("KALW Hilfe"));
    resize(720, 560);
    auto* layout = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    auto* inhalt = new QPushButton(QStringLiteral("&Inhalt"), this);
    auto* zurueck = new QPushButton(QStringLiteral("&Zurück"), this);
    auto* vor = new QPushButton(QStringLiteral("&Vorwärts"), this);
    leiste->addWidget(inhalt);
    leiste->addWidget(zurueck);
    leiste->addWidget(vor);
    leiste->addStretch();
    layout->addLayout(leiste);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(false);
    // A click then only emits anchorClicked; otherwise the browser would load the page itself,
    // before the folder check below.
    m_browser->setOpenLinks(false);
    layout->addWidget(m_browser);
    connect(inhalt, &QPushButton::clicked, this,
            [] { theApp.Help_Kontext(HILFE_HAUPTRAHMEN, HILFE_INHALT); });
    connect(zurueck, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(vor, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, zurueck, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, vor, &QPushButton::setEnabled);
    // The history is still empty and the signals above report only later changes, so the starting
    // state is set by hand.
    zurueck->setEnabled(false);
    vor->setEnabled(false);
    // The keys that close a window (Ctrl+W, Ctrl+F4); Alt+F4 too where no window
    // manager takes it.
    QList<QKeySequence> zu = QKeySequence::keyBindings(QKeySequence::Close);
    zu << QKeySequence(Qt::Key_Escape) << QKeySequence(Qt::ALT | Qt::Key_F4);
    auto* schliessen = new QShortcut(this);
    schliessen->setKeys(zu);
    connect(schliessen, &QShortcut::activated, this, &QWidget::close);
    // Links are followed here, and only to pages of the help folder.
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // Relative links count from the current page: on /h/a.htm, "b.htm#x" becomes /h/b.htm#x.
        const QUrl ziel = m_browser->source().resolved(link);
        if (IstHilfeSeite(ziel)) m_browser->setSource(ziel);
    });
}

void QtHilfeFenster::Zeige(const QString& seite) {
    const qsizetype raute = seite.indexOf(QLatin1Char('#'));
    // The anchor is split off first because fromLocalFile would take "#" as part of the file name:
    // "/h/a.htm#x" gives the file /h/a.htm and the fragment x.
    QUrl url = QUrl::fromLocalFile(raute < 0 ? seite : seite.left(raute));
    if (raute >= 0) url.setFragment(seite.mid(raute + 1));
    if (IstHilfeSeite(url))
        m_browser->setSource(url);
    else
        m_browser->setPlainText(QStringLiteral("Die Hilfeseite %1 ist nicht vorhanden.").arg(seite));
}

void Hilfe_QtEinrichten(QWidget* hauptfenster) {
    // A repeated call first removes the earlier display together with its window.
    Hilfe_QtBeenden();
    qtanzeige = new QtHilfeAnzeige(hauptfenster);
    Set_HilfeAnzeige(qtanzeige);
    if (hauptfenster) hauptfenster->installEventFilter(new KontextFilter(hauptfenster));
}

void Hilfe_QtBeenden() {
    // Unregistered before the delete, so that no request reaches a deleted display. A second call
    // finds null and does no harm.
    Set_HilfeAnzeige(nullptr);
    delete qtanzeige;
    qtanzeige = nullptr;
}

QtHilfeFenster* Hilfe_Fenster() {
    // Also null when only popups were shown, since Seite alone makes the window.
    return qtanzeige ? qtanzeige->Fenster() : nullptr;
}

bool Hilfe_MenueBefehl(int kdo) {
    if (kdo == ID_HILFE_MODUS) {
        // This mode belongs to Qt and is entered here; other ids go on to Hilfe_Befehl, whose
        // answer is returned.
        QWhatsThis::enterWhatsThisMode();
        return true;
    }
    return Hilfe_Befehl(kdo);
}

void Hilfe_KontextSetzen(QWidget* widget, uint32_t id) {
    if (!widget) return;
    // The text is fixed at this call; a later call with another id replaces it.
    widget->setWhatsThis(WhatsThisText(id));
    widget->installEventFilter(new KontextFilter(widget));
}

void Hilfe_ViewEinrichten(QWidget* viewwidget, CKalView* view) {
    // The filter is a child of the widget and is deleted with it.
    if (viewwidget) viewwidget->installEventFilter(new ViewFilter(viewwidget, view));
}
