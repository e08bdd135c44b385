// The edit view's widget: events in, paints out.
#include "view/qt/kalviewwidget.h"

#include "platform/qt/uihost_qt.h"
#include "view/kalview.h"
#include "view/qt/qtcanvas.h"
#include "view/qt/qtschrift.h"
#include "view/qt/tastentab.h"
#include "view/schrift.h"

#include <QApplication>
#include <algorithm>
#include <QGridLayout>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>
#include <QWheelEvent>

namespace {

constexpr int BLINK_OHNE = 530; // ms per caret phase when the platform names none

QRect Q(const Rechteck& r) {
    return QRect(r.x, r.y, r.breite, r.hoehe);
}

// The scroll-bar action of a slider as the view's scroll code; -1 for none.
int Scrollcode(int aktion) {
    switch (aktion) {
    case QAbstractSlider::SliderSingleStepSub:
        return SB_ZEILEHOCH;
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_ZEILERUNTER;
    case QAbstractSlider::SliderPageStepSub:
        return SB_SEITEHOCH;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_SEITERUNTER;
    case QAbstractSlider::SliderMove:
        return SB_ZIEHEN;
    case QAbstractSlider::SliderToMinimum:
        return SB_ANFANG;
    case QAbstractSlider::SliderToMaximum:
        return SB_ENDE;
    default:
        return -1;
    }
}

QScrollBar* Neue_Leiste(Qt::Orientation richtung, QWidget* eltern) {
    auto* s = new QScrollBar(richtung, eltern);
    s->setRange(0, SCROLL_SKALA);
    s->setPageStep(SCROLL_SKALA / 10);
    s->setFocusPolicy(Qt::NoFocus);
    return s;
}

} // namespace

KalViewFlaeche::KalViewFlaeche(KalViewWidget* huelle) : QWidget(huelle), m_huelle(huelle) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    setMinimumSize(1, 1);
}

KalViewFlaeche::~KalViewFlaeche() {
    if (m_view && m_view->m_fenster == this) m_view->m_fenster = nullptr;
}

void KalViewFlaeche::Setze_View(CKalView* view) {
    if (m_view && m_view->m_fenster == this) m_view->m_fenster = nullptr;
    m_view = view;
    if (m_view) m_view->m_fenster = this;
    m_bildalt = true;
    update();
}

void KalViewFlaeche::Ungueltig(const Rechteck*, bool) {
    // The image is always painted whole: a paint of the view costs less than a frame.
    m_bildalt = true;
    update();
}

void KalViewFlaeche::Verschieben(int, int, const Rechteck&) {
    m_bildalt = true;
    update();
}

QRect KalViewFlaeche::Caret_Rechteck() const {
    return Q(m_caret.r);
}

void KalViewFlaeche::Caret(const CaretForm& form) {
    update(Caret_Rechteck());
    m_caret = form;
    m_blinkan = true;
    if (m_caret.sichtbar && hasFocus()) {
        const int phase =
            QApplication::cursorFlashTime() > 0 ? QApplication::cursorFlashTime() / 2 : BLINK_OHNE;
        m_blinker.start(phase, this);
    } else if (!m_caret.sichtbar) {
        m_blinker.stop();
    }
    update(Caret_Rechteck());
}

void KalViewFlaeche::ScrollBars(bool horizontal, bool vertikal) {
    m_huelle->m_waagrecht->setVisible(horizontal);
    m_huelle->m_senkrecht->setVisible(vertikal);
}

void KalViewFlaeche::ScrollPos(int horizontal, int vertikal) {
    const QSignalBlocker h(m_huelle->m_waagrecht), v(m_huelle->m_senkrecht);
    m_huelle->m_waagrecht->setValue(horizontal);
    m_huelle->m_senkrecht->setValue(vertikal);
}

void KalViewFlaeche::Tooltips_Leeren() {
    m_tipps.clear();
}

void KalViewFlaeche::Tooltip(int, const Rechteck& r, const std::u16string& text) {
    m_tipps.push_back({Q(r), kalw::ToQ(text)});
}

void KalViewFlaeche::Maximieren() {
    window()->showMaximized();
}

void KalViewFlaeche::Jetzt_Malen() {
    if (m_view && m_bildalt && isVisible()) Bild_Malen();
}

void KalViewFlaeche::Bild_Malen() {
    const kalw::MalSperre malen;
    const qreal dpr = devicePixelRatioF();
    if (m_bild.size() != size() * dpr) {
        m_bild = QPixmap(size() * dpr);
        m_bild.setDevicePixelRatio(dpr);
    }
    const SchriftWahl wahl = Get_BildSchriftWahl();
    if (!m_schrift || !(m_schrift->Wahl() == wahl)) m_schrift = std::make_unique<QtSchriftSatz>(wahl);
    QPainter p(&m_bild);
    {
        QtCanvas grund(p, *m_schrift, 1, 1);
        m_view->OnEraseBkgnd(grund);
    }
    QtCanvas c(p, *m_schrift, std::max(m_view->m_raster.zellbreite, 1),
               std::max(m_view->m_raster.zellhoehe, 1));
    m_bildalt = false;
    m_view->OnDraw(c);
}

void KalViewFlaeche::paintEvent(QPaintEvent*) {
    const kalw::MalSperre malen;
    QPainter p(this);
    if (!m_view) {
        p.fillRect(rect(), palette().window());
        return;
    }
    if (m_bildalt || m_bild.isNull()) Bild_Malen();
    p.drawPixmap(0, 0, m_bild);
    if (hasFocus() && m_caret.sichtbar && m_blinkan && !m_caret.r.Leer()) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(Caret_Rechteck(), Qt::white);
    }
}

void KalViewFlaeche::resizeEvent(QResizeEvent* e) {
    m_bildalt = true;
    QWidget::resizeEvent(e);
}

void KalViewFlaeche::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    if (m_huelle->beimFokus) m_huelle->beimFokus();
    if (m_view) m_view->OnSetFocus();
}

void KalViewFlaeche::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    m_blinker.stop();
    if (m_view) m_view->OnKillFocus();
    update(Caret_Rechteck());
}

void KalViewFlaeche::wheelEvent(QWheelEvent* e) {
    if (!m_view) return;
    const QPoint d = e->angleDelta();
    const bool strg = e->modifiers().testFlag(Qt::ControlModifier);
    // A sideways wheel (or a touchpad moved sideways) scrolls as Shift does.
    if (d.x() != 0 && d.y() == 0)
        m_view->Scroll_Rad(true, strg, d.x());
    else
        m_view->Scroll_Rad(e->modifiers().testFlag(Qt::ShiftModifier), strg, d.y());
    e->accept();
}

void KalViewFlaeche::Tasten(QKeyEvent* e, bool gedrueckt) {
    if (!m_view) {
        e->ignore();
        return;
    }
    const int key = e->key();
    if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt) {
        // The held modifiers as the event knows them: a key-up lost to another
        // window must not leave one held.
        const Qt::KeyboardModifiers mod = e->modifiers();
        m_view->m_umschalt = mod.testFlag(Qt::ShiftModifier) ? 1 : 0;
        m_view->m_strg = mod.testFlag(Qt::ControlModifier) ? 1 : 0;
        m_view->m_alt = mod.testFlag(Qt::AltModifier) ? 1 : 0;
    }
    const unsigned anzahl = static_cast<unsigned>(std::max(e->count(), 1));
    // A command run by Enter may close the window this widget belongs to.
    const QPointer<KalViewFlaeche> selbst(this);
    for (const TastAufruf& a : Tasten_Folge(key, e->modifiers(), e->text(), gedrueckt)) {
        if (!selbst || !m_view) return;
        switch (a.ruf) {
        case TastRuf::Down:
            m_view->OnKeyDown(a.taste, anzahl, a.flags);
            break;
        case TastRuf::Up:
            m_view->OnKeyUp(a.taste, anzahl, a.flags);
            break;
        case TastRuf::SysDown:
            m_view->OnSysKeyDown(a.taste, anzahl, a.flags);
            break;
        case TastRuf::SysUp:
            m_view->OnSysKeyUp(a.taste, anzahl, a.flags);
            break;
        case TastRuf::Char:
            m_view->OnChar(a.taste, anzahl, a.flags);
            break;
        case TastRuf::SysChar:
            m_view->OnSysChar(a.taste, anzahl, a.flags);
            break;
        }
        // Painted at once, as the keys expect: the next key reads the tables of this paint.
        if (selbst && m_view && m_bildalt && isVisible()) Bild_Malen();
    }
    if (selbst) e->accept();
}

std::function<bool(const QKeyEvent&)> KalViewFlaeche::befehlstaste;

void KalViewFlaeche::keyPressEvent(QKeyEvent* e) {
    if (befehlstaste && befehlstaste(*e)) {
        e->accept();
        return;
    }
    Tasten(e, true);
}

void KalViewFlaeche::keyReleaseEvent(QKeyEvent* e) {
    if (e->isAutoRepeat()) return; // a held key goes up once
    Tasten(e, false);
}

void KalViewFlaeche::inputMethodEvent(QInputMethodEvent* e) {
    // What an input method composed arrives as characters.
    if (m_view)
        for (const QChar c : e->commitString()) {
            m_view->OnChar(c.unicode(), 1, 0);
            if (m_bildalt && isVisible()) Bild_Malen();
        }
    e->accept();
}

void KalViewFlaeche::timerEvent(QTimerEvent* e) {
    if (e->timerId() != m_blinker.timerId()) {
        QWidget::timerEvent(e);
        return;
    }
    m_blinkan = !m_blinkan;
    update(Caret_Rechteck());
}

bool KalViewFlaeche::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        for (const Tipp& t : m_tipps)
            if (t.r.contains(h->pos())) {
                QToolTip::showText(h->globalPos(), t.text, this, t.r);
                return true;
            }
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return QWidget::event(e);
}

KalViewWidget::KalViewWidget(QWidget* eltern) : QWidget(eltern) {
    m_flaeche = new KalViewFlaeche(this);
    m_senkrecht = Neue_Leiste(Qt::Vertical, this);
    m_waagrecht = Neue_Leiste(Qt::Horizontal, this);
    auto* gitter = new QGridLayout(this);
    gitter->setContentsMargins(0, 0, 0, 0);
    gitter->setSpacing(0);
    gitter->addWidget(m_flaeche, 0, 0);
    gitter->addWidget(m_senkrecht, 0, 1);
    gitter->addWidget(m_waagrecht, 1, 0);
    setFocusProxy(m_flaeche);
    connect(m_senkrecht, &QAbstractSlider::actionTriggered, this, [this](int aktion) {
        const int code = Scrollcode(aktion);
        if (CKalView* v = m_flaeche->View(); v && code >= 0)
            v->OnVScroll(code, m_senkrecht->sliderPosition());
    });
    connect(m_waagrecht, &QAbstractSlider::actionTriggered, this, [this](int aktion) {
        const int code = Scrollcode(aktion);
        if (CKalView* v = m_flaeche->View(); v && code >= 0)
            v->OnHScroll(code, m_waagrecht->sliderPosition());
    });
}
