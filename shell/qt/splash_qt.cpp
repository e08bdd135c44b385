// The splash window.
#include "shell/qt/splash_qt.h"

#include "shell/kalapp.h"
#include "shell/programminfo.h"
#include "platform/qt/uihost_qt.h"

#include <QApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

QtSplash* splashwnd = nullptr;

namespace {

constexpr int BILD_BREITE = 640, BILD_HOEHE = 300;
constexpr int TEXT_X = 390;
constexpr int ZEILENABSTAND = 16;
constexpr int KURZZEIT_MS = 3500;

QPointer<QWidget> splasheltern; // the main window, repainted when the splash goes

// Draws a text whose lines stand 16 pixels apart, from the baseline at y.
void Zeilen(QPainter* p, int y, const std::u16string& text) {
    for (const QString& zeile : kalw::ToQ(text).split(QLatin1Char('\n'))) {
        p->drawText(TEXT_X, y, zeile);
        y += ZEILENABSTAND;
    }
}

} // namespace

QPixmap Splash_Bild() {
    QPixmap bild(BILD_BREITE, BILD_HOEHE);
    QPainter p(&bild);
    QLinearGradient verlauf(0, 0, 0, BILD_HOEHE);
    verlauf.setColorAt(0, QColor(0, 0, 160));
    verlauf.setColorAt(1, QColor(0, 0, 60));
    p.fillRect(bild.rect(), verlauf);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(72);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 0, 0));
    p.drawText(QRect(20, 40, 340, 120), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KALW"));
    return bild;
}

QtSplash::QtSplash(const QPixmap& bild, bool mittimer) : QSplashScreen(bild) {
    setCursor(Qt::ArrowCursor);
    if (mittimer) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        m_timer->setInterval(splashzeit <= 1 ? KURZZEIT_MS : splashzeit * 1000);
        connect(m_timer, &QTimer::timeout, this, [] {
            // While a file of the command line opens, its opener closes the window afterwards.
            if (oeffnetdatei)
                schliessenoffen = 1;
            else
                Splash_Schliessen();
        });
        m_timer->start();
    }
    qApp->installEventFilter(this);
}

QtSplash::~QtSplash() {
    qApp->removeEventFilter(this);
    // A window closed before may go after the next one was shown: only the
    // current one takes the hook along.
    if (splashwnd == this) {
        splashwnd = nullptr;
        if (splashschliessen == Splash_Schliessen) splashschliessen = nullptr;
    }
}

int QtSplash::TimerMs() const {
    return m_timer ? m_timer->interval() : 0;
}

void QtSplash::drawContents(QPainter* p) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    p->setFont(f);
    p->setPen(Qt::white);
    p->setBackgroundMode(Qt::TransparentMode);
    Zeilen(p, 155, Programm_Version());
    Zeilen(p, 171, Programm_Build());
    Zeilen(p, 230, Programm_Benutzer());
    Zeilen(p, 246, Programm_Rechner());
    Zeilen(p, 262, Programm_Gruppe());
}

bool QtSplash::eventFilter(QObject* ziel, QEvent* e) {
    if (!oeffnetdatei) {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            // Closed after the event is delivered: the filter is inside this object.
            QTimer::singleShot(0, [] { Splash_Schliessen(); });
            break;
        default:
            break;
        }
    }
    return QSplashScreen::eventFilter(ziel, e);
}

void Splash_Zeigen_Qt(QWidget* hauptfenster, bool mittimer) {
    if (!splashein || splashwnd) return;
    splasheltern = hauptfenster;
    splashwnd = new QtSplash(Splash_Bild(), mittimer);
    splashschliessen = Splash_Schliessen;
    if (QScreen* s = hauptfenster ? hauptfenster->screen() : QGuiApplication::primaryScreen())
        splashwnd->move(s->geometry().center() - splashwnd->rect().center());
    splashwnd->show();
    splashwnd->raise();
    splashwnd->activateWindow();
}

void Splash_Schliessen() {
    if (!splashwnd) return;
    QtSplash* s = splashwnd;
    splashwnd = nullptr;
    s->hide();
    s->deleteLater();
    if (splasheltern) splasheltern->update();
}
