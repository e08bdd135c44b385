/*
 * Keeps one tab per view and paints and handles the strip itself. A tab's data holds the raw
 * pointer to its view, and m_farben holds its colour at the same index; tabInserted and tabRemoved
 * keep the two in step. Every change of the active tab made here follows one order: grey the old
 * tab, switch, whiten the new one. A single close button moves along to whichever tab is active. A
 * press switches the tab and sets or clears the global reiterklick, the release hands the focus to
 * the view, and Schliessen_Angefordert consults reiterklick before it closes a frame.
 */
#include "shell/qt/toptabs_qt.h"

#include "core/kalglobals.h"
#include "core/optionen.h"
#include "platform/qt/uihost_qt.h"
#include "platform/uihost.h"
#include "shell/treeaktion.h"
#include "view/kalview.h"
#include "view/viewfenster.h"

#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

const QColor ReiterLeiste::WEISS(255, 255, 255);
const QColor ReiterLeiste::GRAU(235, 235, 235);

namespace {
constexpr int KNOPF = 14; // side of the close button
constexpr int RAND = 8;   // space left and right of a label
} // namespace

ReiterLeiste::ReiterLeiste(QWidget* eltern) : QTabBar(eltern) {
    setObjectName(QStringLiteral("Reiter"));
    // The strip never takes the focus: a click hands it to the view.
    setFocusPolicy(Qt::NoFocus);
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    QFont f(kalw::ToQ(fensterschrift.bildname));
    // bildgroesse counts tenths of a point, with a floor of 6 points: 85 gives 8.5, 40 gives 6.0.
    f.setPointSizeF(std::max(60, fensterschrift.bildgroesse) / 10.0);
    setFont(f);

    auto* knopf = new QToolButton(this);
    knopf->setObjectName(QStringLiteral("ReiterZu"));
    knopf->setAutoRaise(true);
    knopf->setFixedSize(KNOPF, KNOPF);
    knopf->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    knopf->setIconSize(QSize(KNOPF - 4, KNOPF - 4));
    knopf->setFocusPolicy(Qt::NoFocus);
    knopf->hide();
    m_knopf = knopf;
    // A press on the button is a press on the active tab.
    connect(knopf, &QToolButton::pressed, this, [] { reiterklick = 0; });
    connect(knopf, &QToolButton::clicked, this, [this] { Schliessen_Angefordert(); });
    connect(this, &QTabBar::currentChanged, this, [this](int) { Knopf_Setzen(); });
}

void ReiterLeiste::tabInserted(int index) {
    // Later colours move up with their tabs, so a white entry stays with the active tab when one
    // is inserted before it.
    m_farben.insert(m_farben.begin() + index, GRAU);
    QTabBar::tabInserted(index);
}

void ReiterLeiste::tabRemoved(int index) {
    if (index >= 0 && index < static_cast<int>(m_farben.size())) m_farben.erase(m_farben.begin() + index);
    QTabBar::tabRemoved(index);
}

void ReiterLeiste::Reiter_Einfuegen(CKalView* view, int pos) {
    const int i = insertTab(pos, QStringLiteral("View"));
    setTabData(i, QVariant::fromValue(static_cast<void*>(view)));
    Set_TabFarben(-2, -1);
    Knopf_Setzen();
}

void ReiterLeiste::Reiter_Entfernen(int pos) {
    if (pos < 0 || pos >= count()) return;
    // The button is the strip's own and outlives every tab it stood on.
    if (tabButton(pos, QTabBar::RightSide) == m_knopf) setTabButton(pos, QTabBar::RightSide, nullptr);
    m_knopf->setParent(this);
    m_knopf->hide();
    // removeTab also disposes of a button still set on the tab, so m_knopf must be detached by
    // now. Colours are not reassigned here: a tab that becomes active through the removal keeps
    // its grey until it is coloured again.
    removeTab(pos);
    Knopf_Setzen();
}

CKalView* ReiterLeiste::View(int pos) const {
    return pos >= 0 && pos < count() ? static_cast<CKalView*>(tabData(pos).value<void*>()) : nullptr;
}

void ReiterLeiste::Set_TabFarben(int grau, int weiss) {
    const auto setze = [this](int i, const QColor& farbe) {
        // -1 is resolved at the time of the call, so the same argument means another tab before
        // and after a switch. -2 fails the range check below and colours nothing, as does -1 on an
        // empty strip.
        if (i == -1) i = currentIndex();
        if (i < 0 || i >= static_cast<int>(m_farben.size())) return;
        m_farben[static_cast<size_t>(i)] = farbe;
    };
    setze(grau, GRAU);
    setze(weiss, WEISS);
    update();
}

QColor ReiterLeiste::Farbe(int pos) const {
    return pos >= 0 && pos < static_cast<int>(m_farben.size()) ? m_farben[static_cast<size_t>(pos)]
                                                               : QColor();
}

void ReiterLeiste::Aktivieren(int pos) {
    if (pos < 0 || pos >= count()) return;
    // With tab 0 active and pos 2, this greys entry 0; after the switch the second call whitens
    // entry 2.
    Set_TabFarben(-1, -2);
    setCurrentIndex(pos);
    Set_TabFarben(-2, -1);
}

void ReiterLeiste::Faerben() {
    for (size_t i = 0; i < m_farben.size(); ++i)
        m_farben[i] = static_cast<int>(i) == currentIndex() ? WEISS : GRAU;
    update();
}

// Runs on currentChanged and after each insertion or removal. The button is taken off any other
// tab first, so that two tabs never hold the same widget.
void ReiterLeiste::Knopf_Setzen() {
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex() && tabButton(i, QTabBar::RightSide) == m_knopf)
            setTabButton(i, QTabBar::RightSide, nullptr);
    if (currentIndex() < 0) {
        m_knopf->setParent(this);
        m_knopf->hide();
        return;
    }
    if (tabButton(currentIndex(), QTabBar::RightSide) != m_knopf) {
        setTabButton(currentIndex(), QTabBar::RightSide, m_knopf);
        m_knopf->show();
    }
}

QWidget* ReiterLeiste::Rahmen_Von(CKalView* view) {
    auto* w = view ? dynamic_cast<QWidget*>(view->m_fenster) : nullptr;
    if (!w) return nullptr;
    // The search starts at the view's own widget and takes the nearest QMdiSubWindow; a view
    // outside such a frame yields its top-level window.
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) return sub;
    return w->window();
}

void ReiterLeiste::Schliessen_Angefordert() {
    const int aktiv = currentIndex();
    CKalView* view = View(aktiv);
    if (beendenlaeuft || !view) return;
    if (reiterklick) {
        // The press that just made this tab active does not close it.
        reiterklick = 0;
        Aktivieren(aktiv);
        kalw::Ui().FocusView(view);
        return;
    }
    // close() only asks: the frame may refuse in its close event, so the tab is not removed here.
    if (QWidget* rahmen = Rahmen_Von(view)) rahmen->close();
}

int ReiterLeiste::Hoehe() const {
    QFont fett = font();
    fett.setBold(true);
    // A bold font 11 pixels high gives 19, so the button's 20 wins; a minimum of 24 would override
    // both.
    return std::max({QFontMetrics(fett).height() + 8, KNOPF + 6, m_mindesthoehe});
}

void ReiterLeiste::Set_Mindesthoehe(int mindest) {
    m_mindesthoehe = mindest;
    updateGeometry();
}

QSize ReiterLeiste::sizeHint() const {
    return {QTabBar::sizeHint().width(), Hoehe()};
}

QSize ReiterLeiste::minimumSizeHint() const {
    return {QTabBar::minimumSizeHint().width(), Hoehe()};
}

QSize ReiterLeiste::tabSizeHint(int index) const {
    // Room for the bold label and the close button on every tab, so activating a
    // tab does not move the others.
    QFont fett = font();
    fett.setBold(true);
    const QFontMetrics fm(fett);
    // Adds 34 pixels to the label: a 50 pixel text makes a tab of 84. paintEvent leaves 53 of them
    // for the text, so the bold label fits.
    const int breite = fm.horizontalAdvance(tabText(index)) + 2 * RAND + KNOPF + 4;
    return {breite, Hoehe()};
}

void ReiterLeiste::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor linie = palette().color(QPalette::Mid);
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        if (!r.isValid()) continue;
        const bool aktiv = i == currentIndex();
        // Inactive tabs start 2 pixels lower and get a bottom line; the active one stays open
        // below. The fill comes from m_farben, but the shape and bold text from currentIndex().
        const QRect flaeche = r.adjusted(0, aktiv ? 0 : 2, -1, 0);
        p.fillRect(flaeche, Farbe(i));
        p.setPen(linie);
        p.drawLine(flaeche.topLeft(), flaeche.bottomLeft());
        p.drawLine(flaeche.topLeft(), flaeche.topRight());
        p.drawLine(flaeche.topRight(), flaeche.bottomRight());
        if (!aktiv) p.drawLine(flaeche.bottomLeft(), flaeche.bottomRight());
        QFont f = font();
        f.setBold(aktiv);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(flaeche.adjusted(RAND, 0, -(KNOPF + 4 + RAND / 2), 0), Qt::AlignVCenter | Qt::AlignLeft,
                   tabText(i));
    }
}

void ReiterLeiste::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QTabBar::mousePressEvent(e);
    const int t = tabAt(e->position().toPoint());
    const int a = currentIndex();
    // Only a press on a tab to the right of the active one leaves reiterklick at 1: with tab 1
    // active, tab 3 sets it, tab 0 clears it.
    if (t >= 0 && a < t) {
        Set_TabFarben(-1, -2);
        QTabBar::mousePressEvent(e);
        Set_TabFarben(-2, -1);
        reiterklick = 1;
        MainFrame_TreeAktion(TREE_REITERKLICK, nullptr);
        return;
    }
    reiterklick = 0;
    if (t == a) return QTabBar::mousePressEvent(e);
    // A press beside the tabs (t is -1) also comes here while a tab is active; if the active tab
    // stays the same, it is greyed and whitened again.
    Set_TabFarben(-1, -2);
    QTabBar::mousePressEvent(e);
    Set_TabFarben(-2, -1);
    MainFrame_TreeAktion(TREE_REITERKLICK, nullptr);
}

void ReiterLeiste::mouseReleaseEvent(QMouseEvent* e) {
    if (QWidget* greifer = QWidget::mouseGrabber()) greifer->releaseMouse();
    QTabBar::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton) return;
    int t = tabAt(e->position().toPoint());
    if (t < 0) t = currentIndex();
    // The view is looked up in reiterviews, not in the tab data, so that list must keep the order
    // of the tabs; the check covers a list shorter than the strip.
    if (t < 0 || t >= static_cast<int>(reiterviews.size())) return;
    kalw::Ui().FocusView(reiterviews[static_cast<size_t>(t)]);
    MainFrame_TreeAktion(TREE_REITERKLICK, nullptr);
}

void ReiterLeiste::mouseDoubleClickEvent(QMouseEvent* e) {
    // Without the base call, the second press of a double click neither reaches mousePressEvent
    // nor changes reiterklick.
    e->accept();
}
