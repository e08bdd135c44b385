// The Qt main window. Closing goes through CKalApp::Schliesse_Hauptfenster, which
// refuses while a procedure or command runs and runs the shutdown command files.
#include "shell/qt/hauptfenster_qt.h"

#include "core/fensterlage.h"
#include "core/kaldoc.h"
#include "platform/qt/uihost_qt.h"
#include "shell/kalapp.h"
#include "shell/qt/arbrahmen_qt.h"
#include "view/kalview.h"
#include "view/qt/kalviewwidget.h"
#include "view/qt/qtschrift.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaObject>
#include <QScreen>

namespace {
constexpr int START_BREITE = 900; // size before the settings place the window
constexpr int START_HOEHE = 600;

// The frames follow their area's title.
void Titel_Geaendert(kalw::CDocBase* doc) {
    auto* fenster = dynamic_cast<QtHauptFenster*>(hauptfenster);
    if (!fenster) return;
    for (QtArbRahmen* r : fenster->Rahmen())
        if (r->View() && r->View()->GetDocument() == doc) r->Titel_Neu();
}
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

QtHauptFenster::~QtHauptFenster() {
    for (const QPointer<QtArbRahmen>& r : m_rahmen)
        delete r.data();
}

void QtHauptFenster::Schriften_Erstellen() {
    static QtSchriftQuelle quelle;
    schriftquelle = &quelle;
    Schrift_Vergessen();
}

bool QtHauptFenster::ArbFenster_Erstellen(CKalDoc* doc, bool sichtbar) {
    auto* rahmen = new QtArbRahmen(doc, this);
    if (!rahmen->Ok()) {
        delete rahmen;
        return false;
    }
    std::erase_if(m_rahmen, [](const QPointer<QtArbRahmen>& r) { return r.isNull(); });
    m_rahmen.emplace_back(rahmen);
    doc->onTitleChanged = Titel_Geaendert;
    if (sichtbar) {
        rahmen->show();
        rahmen->activateWindow();
        rahmen->Widget()->setFocus();
    }
    return true;
}

void QtHauptFenster::ArbFenster_Schliessen(kalw::CViewBase* view) {
    for (const QPointer<QtArbRahmen>& r : m_rahmen)
        if (r && r->View() == view) {
            r->View_Schliessen();
            return;
        }
    HauptFenster::ArbFenster_Schliessen(view);
}

std::vector<QtArbRahmen*> QtHauptFenster::Rahmen() const {
    std::vector<QtArbRahmen*> v;
    for (const QPointer<QtArbRahmen>& r : m_rahmen)
        if (r) v.push_back(r.data());
    return v;
}
