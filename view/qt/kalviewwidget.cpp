// The edit view's widget: events in, paints out.
#include "view/qt/kalviewwidget.h"

#include "platform/qt/uihost_qt.h"
#include "view/kalview.h"
#include "view/qt/qtcanvas.h"
#include "view/qt/qtschrift.h"
#include "view/qt/tastentab.h"
#include "view/kontextmenue.h"
#include "view/schrift.h"
#include "view/zwischenablage.h"

#include <QApplication>
#include <QDrag>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>
#include <QGridLayout>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleHints>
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
    // SliderNoAction ends up here. Both bar handlers drop a negative code, so the view gets no
    // call for it.
    default:
        return -1;
    }
}

// Makes a bar whose range stays 0 to SCROLL_SKALA whatever the view holds, so the positions handed
// to ScrollPos and those sent to OnVScroll and OnHScroll are on that scale, not rows or columns.
QScrollBar* Neue_Leiste(Qt::Orientation richtung, QWidget* eltern) {
    auto* s = new QScrollBar(richtung, eltern);
    s->setRange(0, SCROLL_SKALA);
    s->setPageStep(SCROLL_SKALA / 10);
    // A click on a bar must not take the keyboard focus from the drawing surface, which would stop
    // the caret and send OnKillFocus to the view.
    s->setFocusPolicy(Qt::NoFocus);
    return s;
}

// The buttons and keys of a mouse event as the view takes them (MAUS_*).
unsigned Maustasten(Qt::MouseButtons knoepfe, Qt::KeyboardModifiers mod) {
    // The buttons are those held after the event: a left press with Shift gives MAUS_LINKS and
    // MAUS_UMSCHALT, while the release of that button comes without MAUS_LINKS. Alt is not passed
    // on.
    unsigned t = 0;
    if (knoepfe & Qt::LeftButton) t |= MAUS_LINKS;
    if (knoepfe & Qt::RightButton) t |= MAUS_RECHTS;
    if (knoepfe & Qt::MiddleButton) t |= MAUS_MITTE;
    if (mod & Qt::ShiftModifier) t |= MAUS_UMSCHALT;
    if (mod & Qt::ControlModifier) t |= MAUS_STRG;
    return t;
}

// The data of a drag, read as a paste reads the clipboard.
class MimeObjekt : public ClipObjekt {
  public:
    // Borrows the pointer and does not own it, so the object must not outlive the drag event it
    // was taken from. Null is allowed and reads as data without any format.
    explicit MimeObjekt(const QMimeData* m) : m_m(m) {}
    bool Hat(const std::string& mime) const override {
        if (!m_m) return false;
        // Qt also answers yes here for a list of URLs. The drag handlers turn URLs away before
        // they ask, so dropped files do not pass for text.
        if (mime == MIME_TEXT) return m_m->hasText();
        return m_m->hasFormat(QString::fromStdString(mime));
    }
    std::optional<std::string> Daten(const std::string& mime) const override {
        if (!Hat(mime)) return std::nullopt;
        if (mime == MIME_TEXT) return m_m->text().toStdString();
        return m_m->data(QString::fromStdString(mime)).toStdString();
    }
    std::optional<kalw::GeteilteBytes> Daten_Geteilt(const std::string& mime) const override {
        // Text goes through the base class, because it has to be converted from Qt's string first;
        // the other formats are handed over as the bytes Qt holds.
        if (!Hat(mime) || mime == MIME_TEXT) return ClipObjekt::Daten_Geteilt(mime);
        return kalw::GeteilteBytesAus(m_m->data(QString::fromStdString(mime)));
    }

  private:
    const QMimeData* m_m;
};

// A link or an ignored drop counts as ZIEH_KEINE, as only move and copy have a code.
int Wirkung(Qt::DropAction a) {
    return a == Qt::MoveAction ? ZIEH_VERSCHIEBEN : a == Qt::CopyAction ? ZIEH_KOPIE : ZIEH_KEINE;
}

} // namespace

// One hook shared by all surfaces. While it is unset, Kontext_Menue shows nothing.
std::function<void(const KontextMenue&, QPoint)> KalViewFlaeche::kontextmenue;

KalViewFlaeche::KalViewFlaeche(KalViewWidget* huelle) : QWidget(huelle), m_huelle(huelle) {
    setFocusPolicy(Qt::StrongFocus);
    // Promises Qt that paintEvent covers every pixel, so the background is not cleared first.
    // paintEvent keeps this with the whole picture, or with the window colour when there is no
    // view.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without this attribute Qt sends no composed text to inputMethodEvent.
    setAttribute(Qt::WA_InputMethodEnabled);
    setMinimumSize(1, 1);
    setAcceptDrops(true);
    // Moves without a button held are reported too, so OnMouseMove also runs while the mouse only
    // hovers.
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
}

KalViewFlaeche::~KalViewFlaeche() {
    // The view outlives this widget or goes before it, as it is not owned here. Its back pointer
    // is cleared only while it still names this surface, since another one may have taken the view
    // over.
    if (m_view && m_view->m_fenster == this) m_view->m_fenster = nullptr;
}

// Ties view and surface in both directions: the old view loses its pointer here before the new one
// gets it. Null detaches, after which the input handlers do nothing and the paint fills the area
// with the window colour.
void KalViewFlaeche::Setze_View(CKalView* view) {
    if (m_view && m_view->m_fenster == this) m_view->m_fenster = nullptr;
    m_view = view;
    if (m_view) m_view->m_fenster = this;
    m_bildalt = true;
    update();
}

// Only marks the picture as old and queues a paint. Several calls in a row therefore cost one
// drawing, done by the next Gleich_Malen or paintEvent, whichever comes first.
void KalViewFlaeche::Ungueltig(const Rechteck*, bool) {
    // The image is always painted whole: a paint of the view costs less than a frame.
    m_bildalt = true;
    update();
}

// The old pixels are not moved; a scroll draws the picture again like any other change.
void KalViewFlaeche::Verschieben(int, int, const Rechteck&) {
    m_bildalt = true;
    update();
}

QRect KalViewFlaeche::Caret_Rechteck() const {
    return Q(m_caret.r);
}

// Asks for a repaint at the old place before the new form is stored and at the new place after it;
// with only one of them, a moved caret would leave its old image or not appear. Each call also
// starts with the visible phase, so the caret does not vanish while it moves.
void KalViewFlaeche::Caret(const CaretForm& form) {
    update(Caret_Rechteck());
    m_caret = form;
    m_blinkan = true;
    if (m_caret.sichtbar && hasFocus()) {
        // Qt gives the time of a whole blink, on and off, so a phase is half of it: 1000 ms give
        // 500. A value of 0 or less takes BLINK_OHNE.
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
    // Setting the values from here must not send signals as if the user had moved the bars. The
    // bars still redraw, since blocking holds back signals, not the widget's own update.
    const QSignalBlocker h(m_huelle->m_waagrecht), v(m_huelle->m_senkrecht);
    m_huelle->m_waagrecht->setValue(horizontal);
    m_huelle->m_senkrecht->setValue(vertikal);
}

void KalViewFlaeche::Tooltips_Leeren() {
    m_tipps.clear();
}

// Entries pile up until Tooltips_Leeren. Where rectangles overlap, the one added first wins,
// because event() stops at its first hit.
void KalViewFlaeche::Tooltip(int, const Rechteck& r, const std::u16string& text) {
    m_tipps.push_back({Q(r), kalw::ToQ(text)});
}

void KalViewFlaeche::Maximieren() {
    window()->showMaximized();
}

// Draws into the stored picture, not onto the screen; the paint queued by the marking shows it
// later. While the widget is hidden the mark stays, and the first paintEvent catches up.
void KalViewFlaeche::Jetzt_Malen() {
    if (m_view && m_bildalt && isVisible()) Bild_Malen();
}

void KalViewFlaeche::Bild_Malen() {
    const kalw::MalSperre malen;
    const qreal dpr = devicePixelRatioF();
    // The picture is kept in device pixels: 800 by 600 at a ratio of 1.5 needs 1200 by 900.
    // Setting the ratio on it lets the view go on drawing in widget coordinates. A move to a
    // screen with another ratio changes the product and so makes a new picture.
    if (m_bild.size() != size() * dpr) {
        m_bild = QPixmap(size() * dpr);
        m_bild.setDevicePixelRatio(dpr);
    }
    const SchriftWahl wahl = Get_BildSchriftWahl();
    // The font set is built again only when the chosen fonts differ from those it was made with,
    // not at each drawing.
    if (!m_schrift || !(m_schrift->Wahl() == wahl)) m_schrift = std::make_unique<QtSchriftSatz>(wahl);
    QPainter p(&m_bild);
    {
        // The background is erased first, on a canvas of its own that ends before the one for the
        // content is made on the same painter.
        QtCanvas grund(p, *m_schrift, 1, 1);
        m_view->OnEraseBkgnd(grund);
    }
    // The cell size is raised to at least 1, so a grid that still holds 0 does not give the canvas
    // empty cells.
    QtCanvas c(p, *m_schrift, std::max(m_view->m_raster.zellbreite, 1),
               std::max(m_view->m_raster.zellhoehe, 1));
    // Cleared before OnDraw, not after it: if the view calls Ungueltig while it draws, the new
    // mark survives and leads to another drawing.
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
    // The caret is laid over the finished picture and never drawn into it, so a blink costs a copy
    // of the picture and no call of the view.
    if (hasFocus() && m_caret.sichtbar && m_blinkan && !m_caret.r.Leer()) {
        // XOR with white inverts the pixels below, so the caret shows on dark and light ground
        // alike.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(Caret_Rechteck(), Qt::white);
    }
}

void KalViewFlaeche::resizeEvent(QResizeEvent* e) {
    m_bildalt = true;
    QWidget::resizeEvent(e);
    if (m_view) {
        // The state comes from the nearest MDI child window around the surface, or from the top
        // window when there is none. The view gets 2 for maximized, 1 for minimized and 0
        // otherwise.
        const QWidget* rahmen = window();
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (qobject_cast<QMdiSubWindow*>(w)) {
                rahmen = w;
                break;
            }
        m_view->View_OnSize(width(), height(), rahmen->isMaximized() ? 2 : rahmen->isMinimized() ? 1 : 0);
    }
}

// Called at the end of the input handlers, so that the picture matches the view before the next
// event is handled. It costs nothing when no change was marked.
void KalViewFlaeche::Gleich_Malen() {
    if (m_view && m_bildalt && isVisible()) Bild_Malen();
}

void KalViewFlaeche::MausFangen(bool fangen) {
    // Qt sends every move and the release to the widget the button went down
    // on; a grab would only keep other windows from their clicks.
    (void)fangen;
}

void KalViewFlaeche::Timer_Start(int id, int ms) {
    // The view's id is only the key of the map; Qt gives each timer its own number, which
    // timerEvent compares. Starting a running timer begins its interval anew, and a stopped one
    // keeps its entry for the next start.
    auto& t = m_viewtimer[id];
    if (!t) t = std::make_unique<QBasicTimer>();
    t->start(ms, this);
}

void KalViewFlaeche::Timer_Stop(int id) {
    if (auto i = m_viewtimer.find(id); i != m_viewtimer.end()) i->second->stop();
}

bool KalViewFlaeche::Timer_Laeuft(int id) const {
    const auto i = m_viewtimer.find(id);
    return i != m_viewtimer.end() && i->second->isActive();
}

void KalViewFlaeche::Mauszeiger(int id) {
    switch (id) {
    case MAUS_DATEN:
        setCursor(Qt::IBeamCursor);
        break;
    case MAUS_ZEILNR:
        setCursor(Qt::PointingHandCursor);
        break;
    case MAUS_SKALA:
        setCursor(Qt::SplitHCursor);
        break;
    case MAUS_GESPERRT:
        setCursor(Qt::ForbiddenCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

int KalViewFlaeche::Doppelklick_Zeit() {
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

Punkt KalViewFlaeche::ZuBildschirm(Punkt p) {
    const QPoint g = mapToGlobal(QPoint(p.x, p.y));
    return {g.x(), g.y()};
}

void KalViewFlaeche::Kontext_Menue(const KontextMenue& menue, Punkt bildschirm) {
    // Painted before the menu opens, because its command may close the view: nothing after the
    // hook's call may touch this object.
    Gleich_Malen();
    if (kontextmenue) kontextmenue(menue, QPoint(bildschirm.x, bildschirm.y));
}

// Returns only when the drag has ended, with what the target did: ZIEH_VERSCHIEBEN, ZIEH_KOPIE or
// ZIEH_KEINE. Qt takes over the data and deletes the drag object itself.
int KalViewFlaeche::Ziehen(std::shared_ptr<const kalw::ClipQuelle> quelle) {
    Gleich_Malen();
    auto* drag = new QDrag(this);
    drag->setMimeData(kalw::MimeAusQuelle(std::move(quelle)));
    return Wirkung(drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction));
}

// Climbs to the nearest MDI child window and brings it to the front unless it is active already.
// Outside an MDI area nothing happens.
void KalViewFlaeche::Rahmen_Aktivieren() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub)
                sub->mdiArea()->setActiveSubWindow(sub);
            break;
        }
}

void KalViewFlaeche::mousePressEvent(QMouseEvent* e) {
    if (!m_view) return;
    // The view's handler may destroy this widget; the guarded pointer then turns null and the
    // paint below is skipped.
    const QPointer<KalViewFlaeche> selbst(this);
    const QPoint p = e->position().toPoint();
    const unsigned t = Maustasten(e->buttons(), e->modifiers());
    // A click into a view without the focus gives it the focus first; the view
    // then swallows this click.
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    if (e->button() == Qt::LeftButton)
        m_view->OnLButtonDown(t, p.x(), p.y());
    else if (e->button() == Qt::RightButton)
        m_view->OnRButtonDown(t, p.x(), p.y());
    else if (e->button() == Qt::MiddleButton)
        m_view->OnMButtonDown(t, p.x(), p.y());
    if (selbst) Gleich_Malen();
    e->accept();
}

void KalViewFlaeche::mouseMoveEvent(QMouseEvent* e) {
    if (!m_view) return;
    const QPoint p = e->position().toPoint();
    m_view->OnMouseMove(Maustasten(e->buttons(), e->modifiers()), p.x(), p.y());
    Gleich_Malen();
    e->accept();
}

void KalViewFlaeche::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_view) return;
    // The right button's release may show the context menu, whose command may close the view.
    const QPointer<KalViewFlaeche> selbst(this);
    const QPoint p = e->position().toPoint();
    const unsigned t = Maustasten(e->buttons(), e->modifiers());
    if (e->button() == Qt::LeftButton)
        m_view->OnLButtonUp(t, p.x(), p.y());
    else if (e->button() == Qt::RightButton)
        m_view->OnRButtonUp(t, p.x(), p.y());
    else if (e->button() == Qt::MiddleButton)
        m_view->OnMButtonUp(t, p.x(), p.y());
    if (selbst) Gleich_Malen();
    e->accept();
}

// Qt sends this event in place of the second press, so a double click reaches the view as down,
// up, double click, up. One of the middle button is dropped.
void KalViewFlaeche::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!m_view) return;
    const QPoint p = e->position().toPoint();
    const unsigned t = Maustasten(e->buttons(), e->modifiers());
    if (e->button() == Qt::LeftButton)
        m_view->OnLButtonDblClk(t, p.x(), p.y());
    else if (e->button() == Qt::RightButton)
        m_view->OnRButtonDblClk(t, p.x(), p.y());
    Gleich_Malen();
    e->accept();
}

// Asks the view what a drop at this point would do. On false the event is untouched and the caller
// decides: dragEnterEvent accepts anyway, dragMoveEvent refuses this one position.
bool KalViewFlaeche::Ziehen_Ueber(QDropEvent* e) {
    const QMimeData* m = e->mimeData();
    if (!m_view || !m || m->hasUrls()) return false;
    const MimeObjekt daten(m);
    const int w = m_view->OnDragOver(daten, Maustasten(e->buttons(), e->modifiers()),
                                     e->position().toPoint().x(), e->position().toPoint().y());
    if (w == ZIEH_KEINE) return false;
    e->setDropAction(w == ZIEH_KOPIE ? Qt::CopyAction : Qt::MoveAction);
    e->accept();
    return true;
}

void KalViewFlaeche::dragEnterEvent(QDragEnterEvent* e) {
    const QMimeData* m = e->mimeData();
    // Files dropped from a file manager are the main window's.
    if (!m_view || !m || m->hasUrls() || Get_ClipFormat(MimeObjekt(m)) == CLIPF_KEINS) {
        e->ignore();
        return;
    }
    Rahmen_Aktivieren();
    // Entered, the view decides at each move; refusing here would end the drag over it.
    if (!Ziehen_Ueber(e)) e->acceptProposedAction();
}

void KalViewFlaeche::dragMoveEvent(QDragMoveEvent* e) {
    if (!Ziehen_Ueber(e)) e->ignore();
    Gleich_Malen();
}

void KalViewFlaeche::dragLeaveEvent(QDragLeaveEvent* e) {
    if (m_view) m_view->OnDragLeave();
    e->accept();
}

void KalViewFlaeche::dropEvent(QDropEvent* e) {
    const QMimeData* m = e->mimeData();
    if (!m_view || !m || m->hasUrls()) {
        e->ignore();
        return;
    }
    const QPoint p = e->position().toPoint();
    // An ignored event tells the source that nothing was taken.
    const bool ok = m_view->OnDrop(MimeObjekt(m), Wirkung(e->dropAction()), p.x(), p.y());
    if (ok)
        e->accept();
    else
        e->ignore();
    Gleich_Malen();
}

void KalViewFlaeche::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // The hook runs before the view hears of the focus. The blink timer is not started here; it
    // begins with the next Caret call made while the focus is held.
    if (m_huelle->beimFokus) m_huelle->beimFokus();
    if (m_view) m_view->OnSetFocus();
}

void KalViewFlaeche::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    m_blinker.stop();
    if (m_view) m_view->OnKillFocus();
    // paintEvent leaves the caret out without the focus, so this repaint removes it. Its form is
    // kept in m_caret.
    update(Caret_Rechteck());
}

void KalViewFlaeche::wheelEvent(QWheelEvent* e) {
    if (!m_view) return;
    // Qt counts 120 for one notch of a common wheel. A turn of -120 with Shift held arrives as
    // Scroll_Rad(true, false, -120).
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
    // When Shift, Ctrl or Alt is itself the key, the view's three fields are left alone here, and
    // only the calls below report it.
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
        // Checked before each call, as one key can lead to several and an earlier one may have
        // closed the view. The pointer has to be tested first: m_view belongs to this object and
        // cannot be read once it is gone.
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
    // The hook sees a press before the view does and consumes it by returning true. Releases do
    // not pass through it, so the view may get a key-up for a press it never saw.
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
            // One call for each UTF-16 unit: a character beyond U+FFFF arrives as two calls. Text
            // still being composed is not passed on.
            m_view->OnChar(c.unicode(), 1, 0);
            if (m_bildalt && isVisible()) Bild_Malen();
        }
    e->accept();
}

void KalViewFlaeche::timerEvent(QTimerEvent* e) {
    for (const auto& [id, t] : m_viewtimer)
        if (t->timerId() == e->timerId()) {
            // The context menu's timer may show the menu, whose command may close the view.
            const QPointer<KalViewFlaeche> selbst(this);
            if (m_view) m_view->OnTimer(id);
            // The paint extends the selection to the window's new edge.
            if (selbst) Gleich_Malen();
            // Leaves the loop at once, since OnTimer may have started a timer and changed the map,
            // or the widget may be gone.
            return;
        }
    // What is neither a view timer nor the blinker belongs to Qt's base class.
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
                // Given the rectangle, Qt hides the tip as soon as the mouse leaves it.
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
    // The surface is made before the bars, so its constructor must not reach for them through the
    // shell. The parent deletes all three.
    m_flaeche = new KalViewFlaeche(this);
    m_senkrecht = Neue_Leiste(Qt::Vertical, this);
    m_waagrecht = Neue_Leiste(Qt::Horizontal, this);
    auto* gitter = new QGridLayout(this);
    gitter->setContentsMargins(0, 0, 0, 0);
    gitter->setSpacing(0);
    gitter->addWidget(m_flaeche, 0, 0);
    gitter->addWidget(m_senkrecht, 0, 1);
    gitter->addWidget(m_waagrecht, 1, 0);
    // Focus given to the shell goes on to the surface, which handles the keys.
    setFocusProxy(m_flaeche);
    // The action tells a step, a page and a drag apart, which a changed value alone could not. Qt
    // has already moved the slider position but not yet taken it as the value, so a ScrollPos the
    // view calls from its handler decides where the bar comes to rest.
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
