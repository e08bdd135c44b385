// The Qt main window. Closing goes through CKalApp::Schliesse_Hauptfenster, which
// refuses while a procedure or command runs and runs the shutdown command files.
#include "shell/qt/hauptfenster_qt.h"

#include "core/fensterlage.h"
#include "platform/qt/uihost_qt.h"
#include "shell/kalapp.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaObject>
#include <QScreen>

namespace {
constexpr int START_BREITE = 900; // size before the settings place the window
constexpr int START_HOEHE = 600;
} // namespace

QtHauptFenster::QtHauptFenster() {
    setCentralWidget(new QLabel(QStringLiteral("KALW")));
    resize(START_BREITE, START_HOEHE);
}

bool QtHauptFenster::Erstellen(std::u16string_view titel) {
    setWindowTitle(kalw::ToQ(titel));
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

void QtHauptFenster::closeEvent(QCloseEvent* event) {
    if (theApp.Schliesse_Hauptfenster())
        event->accept();
    else
        event->ignore();
}
