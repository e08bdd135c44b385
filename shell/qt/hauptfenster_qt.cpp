// The Qt main window. Closing goes through CKalApp::Schliesse_Hauptfenster, which
// refuses while a procedure or command runs and runs the shutdown command files,
// and then asks about the modified areas.
#include "shell/qt/hauptfenster_qt.h"

#include "core/fensterlage.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "shell/kalapp.h"
#include "shell/qt/dateidrop_qt.h"
#include "shell/qt/kalframe_qt.h"
#include "shell/qt/leisten_qt.h"
#include "shell/qt/leisten_toolbar_qt.h"
#include "shell/qt/usertoolbar_qt.h"
#include "shell/qt/splash_qt.h"
#include "shell/treeaktion.h"
#include "shell/qt/onfrage_qt.h"
#include "shell/takt.h"
#include "shell/usertoolbar.h"
#include "view/kalview.h"
#include "view/qt/kalviewwidget.h"
#include "view/qt/qtschrift.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMetaObject>
#include <QMimeData>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {
constexpr int START_BREITE = 900; // size before the settings place the window
constexpr int START_HOEHE = 600;
constexpr int TAKT_MS = 1000;

// Sizing texts of the indicator panes 1..6 and the tooltips of panes 0..6.
constexpr const char16_t* PANE_MASS[] = {u"",        u"000000000", u"0000.0000", u"00000",
                                         u"000/000", u"UEB",       u"XXXXXXXX"};
constexpr int PANE_TIPP = MELD_3324;

// While the main window places frames itself, they do not end the automatic arrangement.
struct Platzierung {
    bool vorher = QtKalFrame::platzierunglaeuft;
    Platzierung() { QtKalFrame::platzierunglaeuft = true; }
    ~Platzierung() { QtKalFrame::platzierunglaeuft = vorher; }
};

// Holds the message pane of the status bar, without a layout of its own. A new
// text lays the bar out again only when it changes the pane's size hints: a long
// read shows each new percentage there, and laying out the whole bar for each
// cost more than painting the text. The pane paints its own background, so a
// new text repaints the pane alone and nothing behind it.
//
// The pane repaints at most once a display frame (Bild_Ms): a text that comes
// sooner after the last paint is set at once, but its paint waits for the rest
// of the frame, and whatever text the pane has by then is painted. On X with
// shared memory each paint of a region put on the screen before waits for the
// server to finish reading it, a round trip per percentage of a read.
class MeldungHalter : public QWidget {
  public:
    explicit MeldungHalter(QWidget* eltern) : QWidget(eltern), m_pane(new QLabel(this)) {
        m_pane->setAutoFillBackground(true);
        setSizePolicy(m_pane->sizePolicy());
        m_pane->installEventFilter(this);
        m_nachmalen.setSingleShot(true);
        connect(&m_nachmalen, &QTimer::timeout, this, [this] { m_pane->setUpdatesEnabled(true); });
        Text_Gesetzt();
    }
    QLabel* Pane() const { return m_pane; }
    // Before the pane takes a new text: its paint waits when the last was less
    // than a frame ago.
    void Vor_Text() {
        const int bildms = QtHauptFenster::Meldung_BildMs();
        if (bildms <= 0 || m_nachmalen.isActive() || !m_gemalt.isValid()) return;
        const qint64 seit = m_gemalt.elapsed();
        if (seit >= bildms) return;
        m_pane->setUpdatesEnabled(false);
        m_nachmalen.start(static_cast<int>(bildms - seit));
    }
    // A held paint waits no longer than the frame of bildms from the last paint.
    void Bild_Geaendert(int bildms) {
        if (!m_nachmalen.isActive()) return;
        const qint64 seit = m_gemalt.isValid() ? m_gemalt.elapsed() : bildms;
        m_nachmalen.start(static_cast<int>(std::clamp<qint64>(bildms - seit, 0, bildms)));
    }
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_minhint; }
    void Text_Gesetzt() {
        const QSize hint = m_pane->sizeHint(), minhint = m_pane->minimumSizeHint();
        if (hint == m_hint && minhint == m_minhint) return;
        m_hint = hint;
        m_minhint = minhint;
        updateGeometry();
    }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        m_pane->setGeometry(rect());
        QWidget::resizeEvent(e);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == m_pane && e->type() == QEvent::Paint) m_gemalt.start();
        return QWidget::eventFilter(o, e);
    }

  private:
    QLabel* m_pane;
    QSize m_hint, m_minhint;
    QElapsedTimer m_gemalt; // since the pane's last paint
    QTimer m_nachmalen;     // lets a held paint go at the end of the frame
};

// A frame of 60 Hz; on X only: elsewhere a paint waits for nothing.
int Meldung_BildMsStart() {
    return QGuiApplication::platformName() == QLatin1String("xcb") ? 16 : 0;
}
int meldungbildms = -1;

QRect ZuQ(const KaskadenRechteck& r) {
    return QRect(r.left, r.top, r.Breite(), r.Hoehe());
}

} // namespace

// The layout side of the main window itself: toolbars, status bar and the window's
// own placement. The docking bars answer for themselves (Leisten_Lage) and hand
// everything else to this one.
class QtHauptLage : public RahmenLage {
  public:
    explicit QtHauptLage(QtHauptFenster* f) : m_f(f) {}
    void Setze_DockPos(int, int, const FensterRechteck&) override {}
    int Hole_DockPos(int, int&, FensterRechteck&) override { return 1; }
    void Zeige_Balken(int balken, bool zeigen) override {
        if (QWidget* w = Balken(balken)) w->setVisible(zeigen);
    }
    bool Ist_BalkenSichtbar(int balken) override {
        const QWidget* w = Balken(balken);
        return w ? !w->isHidden() : false;
    }
    // Not 0: the start-up's load found no buttons or a faulty section, and the bar stays hidden.
    int Userbar_Erstellt() override { return usertoolbarergebnis; }
    void Setze_BaumModus(int) override {}
    void Setze_BaumSchrift(std::u16string_view) override {}
    int Start_Zeigebefehl() override { return ZEIGE_NORMAL; }
    void Setze_Platzierung(const FensterRechteck& r, int zeigebefehl) override {
        if (r.rechts > r.links && r.unten > r.oben)
            m_f->setGeometry(r.links, r.oben, r.rechts - r.links, r.unten - r.oben);
        m_zeigebefehl = zeigebefehl;
    }
    int Hole_Platzierung(FensterRechteck& r, int& zeigebefehl) override {
        const QRect g = m_f->normalGeometry().isValid() ? m_f->normalGeometry() : m_f->geometry();
        r = {g.left(), g.top(), g.right() + 1, g.bottom() + 1};
        zeigebefehl = m_f->isMaximized()   ? ZEIGE_MAXIMIERT
                      : m_f->isMinimized() ? ZEIGE_MINIMIERT
                                           : ZEIGE_NORMAL;
        return 0;
    }
    void Dock_Erneuern() override {
        m_f->update();
        if (QLayout* l = m_f->layout()) {
            l->invalidate();
            l->activate();
        }
    }

  private:
    QWidget* Balken(int balken) const {
        switch (balken) {
        case BALKEN_HAUPT:
            return m_f->HauptToolbar();
        case BALKEN_ANSICHT:
            return m_f->AnsichtToolbar();
        case BALKEN_USER:
            return m_f->UserToolbar();
        case BALKEN_STATUS:
            return m_f->statusBar();
        default:
            return nullptr;
        }
    }
    QtHauptFenster* m_f;
    int m_zeigebefehl = ZEIGE_NORMAL;
};

QtHauptFenster::QtHauptFenster() {
    m_mdi = new QMdiArea(this);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    m_mdi->viewport()->installEventFilter(this);
    resize(START_BREITE, START_HOEHE);
    Statusleiste_Erstellen();
    Menues_Erstellen();
    Toolbars_Erstellen();
    Leisten_Einhaengen();
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] {
        Titel_Neu();
        // The tab strip marks the view of the frame that came to the front.
        if (QtKalFrame* f = Aktiver_Rahmen())
            if (CKalView* v = f->Aktive_View()) MainFrame_TreeAktion(TREE_FOKUS, v);
    });
    m_lage = std::make_unique<QtHauptLage>(this);
    m_takt = new QTimer(this);
    m_takt->setInterval(TAKT_MS);
    connect(m_takt, &QTimer::timeout, this, [this] { Takt(); });
    m_takt->start();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager& m) { Sitzungsende(m); });
    if (auto* ui = dynamic_cast<kalw::QtUiHost*>(&kalw::Ui())) ui->SetRahmen(this);
    KalViewFlaeche::befehlstaste = [this](const QKeyEvent& e) { return Taste_Befehl(e); };
    KalViewFlaeche::kontextmenue = [this](const KontextMenue& m, QPoint p) { Kontext_Zeigen(m, p); };
}

QtHauptFenster::~QtHauptFenster() {
    if (UserToolLeiste_Aktiv() == m_userleiste.get()) Set_UserToolLeiste(nullptr);
    KalViewFlaeche::befehlstaste = nullptr;
    KalViewFlaeche::kontextmenue = nullptr;
    m_takt->stop();
    if (auto* ui = dynamic_cast<kalw::QtUiHost*>(&kalw::Ui())) ui->SetRahmen(nullptr);
    if (m_onquery) {
        m_onquery->beimSchliessen = nullptr;
        delete m_onquery;
    }
    // The MDI area and its frames go first, while the members their signals reach still live.
    QObject::disconnect(m_mdi, nullptr, this, nullptr);
    for (QMdiSubWindow* w : m_mdi->subWindowList()) {
        QObject::disconnect(w, nullptr, this, nullptr);
        delete w;
    }
    // The viewport's own destruction must not reach the filter of a half-destroyed area.
    QMdiArea* mdi = m_mdi;
    m_mdi = nullptr;
    mdi->viewport()->removeEventFilter(this);
    delete mdi;
}

// ---- start-up requests

RahmenLage* QtHauptFenster::Lage() {
    return Leisten_Lage(m_lage.get());
}

void QtHauptFenster::Splash_Zeigen() {
    Splash_Zeigen_Qt(this);
}

bool QtHauptFenster::Erstellen(std::u16string_view titel) {
    m_titel = kalw::ToQ(titel);
    setWindowTitle(m_titel);
    // A host installed after construction finds the window here.
    if (auto* ui = dynamic_cast<kalw::QtUiHost*>(&kalw::Ui())) ui->SetRahmen(this);
    return true;
}

void QtHauptFenster::Bildschirm(int& breite, int& hoehe) {
    const QScreen* schirm = QGuiApplication::primaryScreen();
    const QSize s = schirm ? schirm->size() : QSize();
    breite = s.width();
    hoehe = s.height();
}

void QtHauptFenster::Zeigen(int zeigebefehl) {
    switch (zeigebefehl) {
    case ZEIGE_MAXIMIERT:
        showMaximized();
        break;
    case ZEIGE_MINIMIERT:
    case ZEIGE_MINIMIEREN:
    case ZEIGE_MINNICHTAKTIV:
        showMinimized();
        break;
    default:
        show();
        break;
    }
}

void QtHauptFenster::Schliessen_Anfordern() {
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void QtHauptFenster::Schriften_Erstellen() {
    static QtSchriftQuelle quelle;
    schriftquelle = &quelle;
    Schrift_Vergessen();
}

void QtHauptFenster::Titel_Neu() {
    // The title of the active area follows the program's name.
    // A maximised frame's title is added by the MDI area itself, as " - [title]".
    const QtKalFrame* f = Aktiver_Rahmen();
    const QString t = f && !f->isMaximized() && !f->windowTitle().isEmpty()
                          ? m_titel + QStringLiteral(" - ") + f->windowTitle()
                          : m_titel;
    if (t != windowTitle()) setWindowTitle(t);
}

// ---- status bar

void QtHauptFenster::Statusleiste_Erstellen() {
    QStatusBar* leiste = statusBar();
    for (size_t i = 0; i < m_panes.size(); ++i) {
        MeldungHalter* halter = i == 0 ? new MeldungHalter(leiste) : nullptr;
        QLabel* l = halter ? halter->Pane() : new QLabel(leiste);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setToolTip(kalw::ToQ(Get_ResString(PANE_TIPP + static_cast<int>(i))));
        l->setEnabled(true);
        if (halter) {
            halter->Text_Gesetzt(); // the frame counts in the hints
            m_meldunghalter = halter;
            leiste->addWidget(halter, 1);
        } else {
            // The texts come padded with blanks behind, as the panes always took them.
            l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            l->setFixedWidth(l->fontMetrics().horizontalAdvance(kalw::ToQ(PANE_MASS[i])) +
                             2 * l->frameWidth() + 2 * l->margin() + 14);
            leiste->addPermanentWidget(l);
        }
        m_panes[i] = l;
    }
}

int QtHauptFenster::Meldung_BildMs() {
    if (meldungbildms < 0) meldungbildms = Meldung_BildMsStart();
    return meldungbildms;
}

void QtHauptFenster::Setze_MeldungBildMs(int ms) {
    meldungbildms = ms < 0 ? -1 : ms;
    if (m_meldunghalter) static_cast<MeldungHalter*>(m_meldunghalter)->Bild_Geaendert(Meldung_BildMs());
}

int QtHauptFenster::SetStatusPane(int pane, std::u16string_view text) {
    if (pane < 0 || pane >= static_cast<int>(m_panes.size())) return 0;
    // A pane is one line: a message's line breaks become blanks, so the status bar
    // keeps its height.
    QString t = kalw::ToQ(text);
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (pane == 0 && m_meldunghalter && t != m_panes[0]->text())
        static_cast<MeldungHalter*>(m_meldunghalter)->Vor_Text();
    m_panes[static_cast<size_t>(pane)]->setText(t);
    if (pane == 0 && m_meldunghalter) static_cast<MeldungHalter*>(m_meldunghalter)->Text_Gesetzt();
    return 1;
}

QString QtHauptFenster::Pane(int n) const {
    if (n < 0 || n >= static_cast<int>(m_panes.size())) return {};
    return m_panes[static_cast<size_t>(n)]->text();
}

// ---- the tick

void QtHauptFenster::Takt() {
    timerlaeuft = 1;
    Haupt_Takt();
    timertakt = 1;
    timerlaeuft = 0;
    Menue_Aktualisieren(nullptr); // the toolbar buttons follow the active view
}

// ---- frames

std::vector<QtKalFrame*> QtHauptFenster::Rahmen() const {
    std::vector<QtKalFrame*> v;
    if (!m_mdi) return v;
    for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (auto* f = dynamic_cast<QtKalFrame*>(w); f && f->Ok()) v.push_back(f);
    return v;
}

QtKalFrame* QtHauptFenster::Rahmen_Von(const kalw::CViewBase* view) const {
    if (!view) return nullptr;
    for (QtKalFrame* f : Rahmen())
        if (f->Hat_View(view)) return f;
    return nullptr;
}

QtKalFrame* QtHauptFenster::Aktiver_Rahmen() const {
    return m_mdi ? dynamic_cast<QtKalFrame*>(m_mdi->currentSubWindow()) : nullptr;
}

CKalView* QtHauptFenster::Menue_View() const {
    if (QtKalFrame* f = Aktiver_Rahmen()) return f->Aktive_View();
    if (CKalView* v = Fokus_View()) return v;
    const std::vector<QtKalFrame*> r = Rahmen();
    return r.empty() ? nullptr : r.back()->Aktive_View();
}

KaskadenMasse QtHauptFenster::Masse() const {
    const QStyle* s = m_mdi->style();
    KaskadenMasse m;
    m.caption = s->pixelMetric(QStyle::PM_TitleBarHeight);
    m.frame = s->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    m.border = 1;
    m.thumb = s->pixelMetric(QStyle::PM_ScrollBarExtent);
    return m;
}

KaskadenRechteck QtHauptFenster::Bereich() const {
    // The viewport is the client area less the docked bars already.
    const QSize s = m_mdi->viewport()->size();
    return {0, 0, s.width(), s.height()};
}

bool QtHauptFenster::ArbFenster_Erstellen(CKalDoc* doc, bool sichtbar) {
    auto* rahmen = new QtKalFrame(doc);
    if (!rahmen->Ok()) {
        delete rahmen;
        return false;
    }
    const KaskadenRechteck bereich = Bereich();
    const std::vector<FensterEcke> ecken = Sammle_FensterPos([this](kalw::CViewBase* v, FensterEcke& e) {
        QtKalFrame* f = Rahmen_Von(v);
        if (!f || f->isHidden()) return false;
        e = {f->geometry().x(), f->geometry().y()};
        return true;
    });
    const int breite = uhori > 0 ? uhori : bereich.Breite() / 2;
    const int hoehe = uvert > 0 ? uvert : bereich.Hoehe() / 2;
    const KaskadenRechteck platz = Calc_KaskadenPos(bereich, Masse(), breite, hoehe, ecken);
    connect(rahmen, &QWidget::windowTitleChanged, this, [this] { Titel_Neu(); });
    // Maximised, the MDI area appends the frame's title to the one it finds: a
    // title still naming the area then named it twice.
    connect(rahmen, &QMdiSubWindow::windowStateChanged, this, [this] { Titel_Neu(); });
    {
        Platzierung p;
        m_mdi->addSubWindow(rahmen);
        rahmen->setGeometry(ZuQ(platz));
        if (sichtbar) {
            if (uwintyp != 0)
                rahmen->showMaximized();
            else
                rahmen->show();
            m_mdi->setActiveSubWindow(rahmen);
        } else {
            rahmen->hide();
        }
    }
    for (QtKalFrame* f : Rahmen())
        if (f->Doc() == doc) f->OnUpdateFrameTitle();
    if (sichtbar)
        if (KalViewWidget* w = rahmen->Widget(rahmen->Aktive_View())) w->Flaeche()->setFocus();
    return true;
}

void QtHauptFenster::ArbFenster_Schliessen(kalw::CViewBase* view) {
    QtKalFrame* f = Rahmen_Von(view);
    if (!f) {
        HauptFenster::ArbFenster_Schliessen(view);
        return;
    }
    CKalDoc* doc = f->Doc();
    f->View_Schliessen(view);
    for (QtKalFrame* g : Rahmen())
        if (g != f && g->Doc() == doc) g->OnUpdateFrameTitle();
}

// ---- host requests

void QtHauptFenster::FocusView(kalw::CViewBase* view) {
    QtKalFrame* f = Rahmen_Von(view);
    if (!f) return;
    if (f->isHidden() && f->Doc() && f->Doc()->m_sichtbar) f->show();
    m_mdi->setActiveSubWindow(f);
    if (KalViewWidget* w = f->Widget(view)) w->Flaeche()->setFocus();
}

void QtHauptFenster::ShowFrame(kalw::CViewBase* view, kalw::FrameShow how) {
    QtKalFrame* f = Rahmen_Von(view);
    if (!f) return;
    Platzierung p;
    using kalw::FrameShow;
    switch (how) {
    case FrameShow::Top:
        if (f->isMinimized()) f->showNormal();
        if (f->isHidden() && f->Doc() && f->Doc()->m_sichtbar) f->show();
        m_mdi->setActiveSubWindow(f);
        f->raise();
        break;
    case FrameShow::Hide:
        f->hide();
        break;
    case FrameShow::Minimize:
        f->showMinimized();
        break;
    case FrameShow::Maximize:
        f->showMaximized();
        break;
    case FrameShow::Normal:
        f->showNormal();
        break;
    }
}

void QtHauptFenster::ShowMainWindow(kalw::FrameShow how) {
    using kalw::FrameShow;
    switch (how) {
    case FrameShow::Top:
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
        break;
    case FrameShow::Hide:
        hide();
        break;
    case FrameShow::Minimize:
        showMinimized();
        break;
    case FrameShow::Maximize:
        showMaximized();
        break;
    case FrameShow::Normal:
        showNormal();
        break;
    }
}

void QtHauptFenster::ArrangeFrames(kalw::FrameArrangement art) {
    Anordnen(static_cast<char16_t>(art));
}

void QtHauptFenster::Anordnen(char16_t art) {
    std::vector<QtKalFrame*> frames;
    std::vector<QtKalFrame*> symbole;
    for (QtKalFrame* f : Rahmen()) {
        if (f->isHidden()) continue;
        (f->isMinimized() ? symbole : frames).push_back(f);
    }
    const KaskadenRechteck b = Bereich();
    const int n = static_cast<int>(frames.size());
    std::vector<KaskadenRechteck> platz;
    if (art == u'H')
        platz = Anordnung_Untereinander(b, n);
    else if (art == u'V')
        platz = Anordnung_Nebeneinander(b, n);
    else if (art == u'C')
        platz = Anordnung_Kaskade(b, n, Masse());
    Platzierung p;
    for (size_t i = 0; i < platz.size(); ++i) {
        if (frames[i]->isMaximized()) frames[i]->showNormal();
        frames[i]->setGeometry(ZuQ(platz[i]));
        if (art == u'C') frames[i]->raise();
    }
    // Minimised frames line up along the bottom edge.
    int x = 0;
    for (QtKalFrame* f : symbole) {
        f->move(x, b.bottom - f->height());
        x += f->width();
    }
}

void QtHauptFenster::MainCommand(kalw::MainCommandId id) {
    Befehl(static_cast<int>(id));
}

// ---- the ON question window

void QtHauptFenster::ShowOnQuery(kalw::OnArt art, int arbnr, bool aktivieren) {
    Show_OnQuery(static_cast<short>(art), static_cast<short>(arbnr), aktivieren);
}

void QtHauptFenster::Show_OnQuery(short art, short arbnr, bool aktivieren) {
    if (!m_onquery) {
        if (!aktivieren || art <= 0) return;
        m_onquery = new QtOnFrage(this);
        m_onquery->m_frageart = art;
        m_onquery->m_fragearb = arbnr;
        m_onquery->beimSchliessen = [this] { Reset_OnQuery(); };
        m_onquery->Refresh();
        m_onquery->show();
        m_onquery->raise();
        m_onquery->activateWindow();
        return;
    }
    if (art == 0) {
        // Another area's question may still wait: the window shows it.
        bool wartet = false;
        for (int n = 0; n < ARB_USERANZ; ++n)
            if (doktab[n] && doktab[n]->m_on.onfrage) {
                wartet = true;
                break;
            }
        if (!wartet) {
            if (embeddingmodus) return;
            m_onquery->m_frageart = 0;
            m_onquery->Refresh();
            return;
        }
    }
    m_onquery->m_frageart = art;
    m_onquery->m_fragearb = arbnr;
    QPointer<QtOnFrage> fenster = m_onquery;
    fenster->Refresh();
    if (aktivieren && fenster) {
        fenster->show();
        fenster->raise();
        fenster->activateWindow();
    }
}

void QtHauptFenster::Reset_OnQuery() {
    m_onquery = nullptr;
}

// ---- closing

bool QtHauptFenster::Frage_Speichern() {
    return Alle_Speichern_Fragen();
}

void QtHauptFenster::closeEvent(QCloseEvent* event) {
    if (!theApp.Schliesse_Hauptfenster()) {
        event->ignore();
        return;
    }
    // The framework's close asks about every modified area.
    if (!Frage_Speichern()) {
        beendenlaeuft = 0;
        event->ignore();
        return;
    }
    if (m_onquery) m_onquery->close();
    event->accept();
}

void QtHauptFenster::Sitzungsende(QSessionManager& manager) {
    if (!manager.allowsInteraction()) return;
    const bool weiter = theApp.Sitzungsende_Erlaubt();
    manager.release();
    if (!weiter) manager.cancel();
}

bool QtHauptFenster::eventFilter(QObject* o, QEvent* e) {
    // A frame maximised before the window had its size keeps that size otherwise.
    if (m_mdi && o == m_mdi->viewport() && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) {
        Platzierung p;
        for (QtKalFrame* f : Rahmen())
            if (f->isMaximized() && !f->isHidden() && f->size() != m_mdi->viewport()->size()) {
                f->showNormal();
                f->showMaximized();
            }
    }
    return QMainWindow::eventFilter(o, e);
}

// ---- files dropped from a file manager

void QtHauptFenster::Dateien_Annehmen() {
    setAcceptDrops(true);
}

void QtHauptFenster::dragEnterEvent(QDragEnterEvent* event) {
    if (Drop_HatDateien(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QtHauptFenster::dragMoveEvent(QDragMoveEvent* event) {
    if (Drop_HatDateien(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QtHauptFenster::dropEvent(QDropEvent* event) {
    if (!Drop_HatDateien(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Opened once the drop has returned: the file manager is not held while files
    // are read, and a question they ask runs in the window's own event loop.
    ++m_dropsoffen;
    kalw::Qt_Spaeter(this, [this, eintraege = Drop_Eintraege(event->mimeData()->urls())] {
        Drop_Oeffnen(eintraege);
        --m_dropsoffen;
    });
}

void QtHauptFenster::resizeEvent(QResizeEvent* event) {
    anordnungfaellig = fensteranordnung;
    QMainWindow::resizeEvent(event);
}
