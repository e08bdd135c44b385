// The link control. The target is opened by QDesktopServices::openUrl, which
// hands the address to the desktop's opener as an argument of a started
// program; no command line is built from it. A plain path becomes a file
// address, anything else is taken as the address it names.
#include "dialogs/qt/hyperlink_qt.h"

#include "platform/uihost.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QUrl>

CHyperLink::CHyperLink(const QString& text, QWidget* eltern, const QString& ziel)
    : QLabel(text.isEmpty() ? ziel : text, eltern), m_ziel(ziel.isEmpty() ? text : ziel) {
    setTextFormat(Qt::PlainText);
    setMouseTracking(true);
    setToolTip(m_ziel);
    if (!(m_stil & HL_KEINHANDCURSOR)) setCursor(Qt::PointingHandCursor);
    setFocusPolicy((m_stil & HL_FOKUSKLICK) ? Qt::StrongFocus : Qt::TabFocus);
    Schrift_Setzen();
    Anpassen();
    Farbe_Setzen();
}

void CHyperLink::SetLinkTarget(const QString& ziel) {
    m_ziel = ziel;
    setToolTip(m_ziel);
    Anpassen();
}

int CHyperLink::SetStyleFlags(unsigned entfernen, unsigned hinzu, bool neuzeichnen) {
    if (entfernen & hinzu) return 0;
    const unsigned alt = m_stil;
    m_stil = (m_stil & ~entfernen) | hinzu;
    if ((alt ^ m_stil) & HL_KEINHANDCURSOR) {
        if (m_stil & HL_KEINHANDCURSOR)
            unsetCursor();
        else
            setCursor(Qt::PointingHandCursor);
    }
    if ((alt ^ m_stil) & HL_FOKUSKLICK)
        setFocusPolicy((m_stil & HL_FOKUSKLICK) ? Qt::StrongFocus : Qt::TabFocus);
    if (neuzeichnen) {
        if ((alt ^ m_stil) & HL_UNTERSTRICHEN) Schrift_Setzen();
        Anpassen();
        Farbe_Setzen();
    }
    return 1;
}

QColor CHyperLink::Farbe() const {
    if (m_schwebt && (m_stil & HL_HOVERFARBE)) return QColor(255, 0, 0);
    if (m_gedrueckt && !(m_stil & HL_KEINEDRUCKFARBE)) return QColor(0, 128, 128);
    if (m_besucht) return QColor(128, 0, 128);
    return QColor(0, 0, 255);
}

bool CHyperLink::Folgen() {
    if (m_navigationaus) return false;
    const QUrl url = QUrl::fromUserInput(m_ziel, QString(), QUrl::AssumeLocalFile);
    if (m_ziel.isEmpty() || !url.isValid() || !QDesktopServices::openUrl(url)) {
        kalw::Ui().Beep(kalw::BeepKind::Warning);
        return false;
    }
    m_besucht = true;
    Farbe_Setzen();
    return true;
}

void CHyperLink::Schrift_Setzen() {
    QFont f = font();
    f.setUnderline((m_stil & HL_UNTERSTRICHEN) != 0);
    setFont(f);
}

// Fitted, the control keeps the size of its text in any layout; otherwise it
// takes the room it is given.
void CHyperLink::Anpassen() {
    if (m_stil & HL_ANPASSEN) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        adjustSize();
    } else {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    updateGeometry();
}

void CHyperLink::Farbe_Setzen() {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Farbe());
    setPalette(p);
    update();
}

void CHyperLink::Schweben(bool an) {
    if (m_schwebt == an) return;
    m_schwebt = an;
    Farbe_Setzen();
}

void CHyperLink::enterEvent(QEnterEvent* e) {
    Schweben(true);
    QLabel::enterEvent(e);
}

void CHyperLink::leaveEvent(QEvent* e) {
    Schweben(false);
    QLabel::leaveEvent(e);
}

// While a button is held the moves come here even outside the control.
void CHyperLink::mouseMoveEvent(QMouseEvent* e) {
    Schweben(rect().contains(e->position().toPoint()));
    QLabel::mouseMoveEvent(e);
}

void CHyperLink::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QLabel::mousePressEvent(e);
    if (m_stil & HL_FOKUSKLICK) setFocus(Qt::MouseFocusReason);
    m_gedrueckt = true;
    Farbe_Setzen();
    if (m_stil & HL_BEIDRUCK) Folgen();
    e->accept();
}

// Released, the control stays pressed only while it holds the focus, so a
// followed link shows its visited colour.
void CHyperLink::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QLabel::mouseReleaseEvent(e);
    const bool folgen = m_gedrueckt && !(m_stil & HL_BEIDRUCK);
    if (!hasFocus()) m_gedrueckt = false;
    Farbe_Setzen();
    if (folgen) Folgen();
    e->accept();
}

void CHyperLink::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier) {
        Folgen();
        e->accept();
        return;
    }
    QLabel::keyPressEvent(e);
}

void CHyperLink::focusInEvent(QFocusEvent* e) {
    m_gedrueckt = true;
    Farbe_Setzen();
    QLabel::focusInEvent(e);
}

void CHyperLink::focusOutEvent(QFocusEvent* e) {
    m_schwebt = false;
    m_gedrueckt = false;
    Farbe_Setzen();
    QLabel::focusOutEvent(e);
}
