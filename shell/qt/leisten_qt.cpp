/*
 * Builds the three docking bars around the main window and connects them to the rest of the
 * program. The bars share one base that turns the dock side, the size and the tundock setting into
 * caption buttons and child layout. Tab changes and double clicks leave as tree actions, and a
 * receiver object brings the answers back to the widgets. The settings reach the bars through a
 * layout object that passes on what it does not serve itself. Leisten_Anbauen has to run first,
 * since it creates the one shared record that the toggles, accessors and layout calls depend on.
 */
#include "shell/qt/leisten_qt.h"

#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "platform/qt/uihost_qt.h"
#include "platform/uihost.h"
#include "shell/qt/ausgabe_qt.h"
#include "shell/qt/hauptfenster_qt.h"
#include "shell/qt/toptabs_qt.h"
#include "shell/treeaktion.h"
#include "tree/qt/dienste_qt.h"
#include "tree/qt/eigtree_qt.h"
#include "tree/qt/verzleser_qt.h"
#include "view/kontextmenue.h"
#include "view/kalview.h"

#include <QAction>
#include <QFontDatabase>
#include <QHeaderView>
#include <QMenu>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int KOPF = 17;       // thickness of the caption strip with buttons
constexpr int KOPF_OHNE = 4;   // without "tundock": only a handle to move the bar
constexpr int KNOPFSEITE = 12; // caption buttons are 12 x 12
constexpr int KNOPFBILD = 13;  // their images are 13 pixels wide
constexpr int MINDEST = 32;    // smallest width and height of a docked bar
constexpr int OBEN_RAND = 3;   // frame above the top bar's tab strip
constexpr int OBENHOEHE = 40;  // the top bar's height until its strip is measured

// A message number without text gives an empty string, so captions, tips and tab texts built from
// it stay blank.
QString Meldtext(int nr) {
    const char16_t* t = Get_ResString(nr);
    return t ? kalw::ToQ(t) : QString();
}

// The caption-button images: 0 hide, 1 float while docked left or right, 2 float
// while docked at the top or bottom.
QIcon Knopfbild(int n) {
    QPixmap bild(KNOPFBILD, KNOPFBILD);
    // A new QPixmap has undefined contents, so it is cleared before the lines are drawn.
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setPen(QPen(Qt::black, 1.5));
    if (n == 0) {
        p.drawLine(3, 3, 9, 9);
        p.drawLine(9, 3, 3, 9);
    } else if (n == 1) {
        // A small window, raised towards the top right.
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(4, 2, 7, 5);
        p.drawLine(4, 3, 11, 3);
        p.drawRect(1, 6, 6, 5);
    } else {
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(2, 1, 5, 7);
        p.drawLine(2, 2, 7, 2);
        p.drawRect(6, 4, 5, 7);
    }
    return QIcon(bild);
}

// The 0 of a floating bar counts as not horizontal, so callers that must tell floating from docked
// at a side test for it separately.
bool Waagrecht(int dockbar) {
    return dockbar == DOCKBAR_OBEN || dockbar == DOCKBAR_UNTEN;
}

} // namespace

// ---- The caption strip ----

// Gripper, hide and float buttons; the caption text shows while the bar floats.
// Mouse events it does not use go to the dock widget, which moves, docks and
// floats the bar by them.
class LeistenKopf : public QWidget {
  public:
    // Only the hide image is fixed here. The float image depends on the dock side, so Anordnen
    // sets it.
    explicit LeistenKopf(LeistenBasis* leiste) : QWidget(leiste), m_leiste(leiste) {
        m_verstecken = Knopf(KNOPF_VERSTECKEN, 3272);
        m_float = Knopf(KNOPF_FLOAT, 3273);
        m_verstecken->setIcon(Knopfbild(0));
    }
    QToolButton* Knopf(int befehl) const {
        return befehl == KNOPF_VERSTECKEN ? m_verstecken : befehl == KNOPF_FLOAT ? m_float : nullptr;
    }
    QSize sizeHint() const override {
        // The size is square because only one side of it counts: the height of a strip lying on
        // top of the bar, or the width of one standing at its left end. With tundock off a docked
        // bar gets 4 pixels, while a floating one always gets 17 because the strip then carries
        // its title and close button.
        const int dicke = Mit_Knoepfen() || m_leiste->Is_Floating() ? KOPF : KOPF_OHNE;
        return {dicke, dicke};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Buttons and their places for the bar's state.
    void Anordnen() {
        const bool frei = m_leiste->Is_Floating();
        const bool knoepfe = Mit_Knoepfen();
        // Floating, the strip stands for the small frame's caption with its close button.
        m_verstecken->setVisible(knoepfe || frei);
        // The float button disappears while the bar floats.
        m_float->setVisible(knoepfe);
        if (frei) {
            m_verstecken->setGeometry(width() - KNOPFSEITE - 3, 3, KNOPFSEITE, KNOPFSEITE);
        } else if (Senkrecht()) {
            // In an upright strip 17 pixels wide both buttons sit at x 2, the hide button at y 3
            // and the float button below it at y 17.
            m_verstecken->setGeometry(2, 3, KNOPFSEITE, KNOPFSEITE);
            m_float->setGeometry(2, 3 + 14, KNOPFSEITE, KNOPFSEITE);
            m_float->setIcon(Knopfbild(2));
        } else {
            // In a strip lying flat the buttons keep to the right end. At a width of 150 the float
            // button starts at 119 and the hide button at 133, which leaves 5 pixels behind it.
            m_float->setGeometry(width() - 31, 3, KNOPFSEITE, KNOPFSEITE);
            m_verstecken->setGeometry(width() - 31 + 14, 3, KNOPFSEITE, KNOPFSEITE);
            m_float->setIcon(Knopfbild(1));
        }
        // The size hint changes with tundock and with floating, so the dock layout has to ask for
        // it again, not just repaint.
        updateGeometry();
        update();
    }

  protected:
    // The buttons are placed from the right edge, so each new width moves them.
    void resizeEvent(QResizeEvent*) override { Anordnen(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        if (m_leiste->Is_Floating()) {
            p.setPen(palette().color(QPalette::ButtonText));
            // The text ends 18 pixels before the right edge, which keeps it from running under the
            // close button.
            p.drawText(rect().adjusted(4, 0, -(KNOPFSEITE + 6), 0), Qt::AlignVCenter | Qt::AlignLeft,
                       m_leiste->windowTitle());
            return;
        }
        if (!tundock) return;
        // Two raised lines, the second 4 pixels further in.
        const QColor hell = palette().color(QPalette::Light);
        const QColor dunkel = palette().color(QPalette::Dark);
        // The gripper takes the room the buttons leave. Lying flat at a width of 150 it covers x 4
        // to 115, just before the float button at 119; upright it begins at y 33, below both
        // buttons.
        for (int i = 0; i < 2; ++i) {
            QRect r;
            if (Senkrecht())
                r = QRect(4 + 4 * i, 3 + 30, 3, height() - 3 - 30 - 4);
            else
                r = QRect(4, 6 + 4 * i, width() - 4 - 30 - 4, 3);
            // On a very short strip nothing is left for the gripper: upright, a height of 37 or
            // less gives no length at all.
            if (r.width() <= 0 || r.height() <= 0) continue;
            // Light along the top and left edges and dark along the bottom and right ones make
            // each line look raised.
            p.setPen(hell);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(dunkel);
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
        }
    }

  private:
    QToolButton* Knopf(int befehl, int tipp) {
        auto* k = new QToolButton(this);
        // The command number serves as object name, so the button can be found by it.
        k->setObjectName(QString::number(befehl));
        k->setAutoRaise(true);
        // A click on a caption button must not take the keyboard focus from the window being
        // worked in.
        k->setFocusPolicy(Qt::NoFocus);
        k->setIconSize(QSize(KNOPFSEITE - 2, KNOPFSEITE - 2));
        k->setToolTip(Meldtext(tipp));
        return k;
    }
    bool Mit_Knoepfen() const { return tundock && !m_leiste->Is_Floating(); }
    bool Senkrecht() const { return Waagrecht(m_leiste->Dockbar()); }

    LeistenBasis* m_leiste;
    QToolButton* m_verstecken;
    QToolButton* m_float;
};

// ---- The common bar ----

LeistenBasis::LeistenBasis(QMainWindow* rahmen, int id, const QString& name, int breite, int hoehe,
                           int meldung)
    : QDockWidget(rahmen), m_rahmen(rahmen), m_id(id), m_dockbreite(breite), m_dockhoehe(hoehe) {
    setObjectName(name);
    setWindowTitle(Meldtext(meldung));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setMinimumSize(MINDEST, MINDEST);
    // The strip has to exist before Undock_Setzen and the connections below, which all go through
    // m_kopf.
    m_kopf = new LeistenKopf(this);
    setTitleBarWidget(m_kopf);
    Undock_Setzen();
    // hide() runs through the overridden setVisible, so the menu toggle loses its check mark as
    // well.
    connect(m_kopf->Knopf(KNOPF_VERSTECKEN), &QToolButton::clicked, this, [this] { hide(); });
    connect(m_kopf->Knopf(KNOPF_FLOAT), &QToolButton::clicked, this, [this] {
        if (tundock) setFloating(!isFloating());
    });
    // Both signals are needed: one reports a new dock side, the other the change between docked
    // and floating.
    connect(this, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea) { Ort_Geaendert(); });
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool) { Ort_Geaendert(); });
}

// Besides a floating bar, one not yet added to the main window also yields 0, so Is_Floating() is
// true for it until Leisten_Anbauen docks it. The cast is needed because QMainWindow asks for a
// non-const pointer, although it only looks the bar up.
int LeistenBasis::Dockbar() const {
    if (isFloating()) return 0;
    switch (m_rahmen->dockWidgetArea(const_cast<LeistenBasis*>(this))) {
    case Qt::TopDockWidgetArea:
        return DOCKBAR_OBEN;
    case Qt::BottomDockWidgetArea:
        return DOCKBAR_UNTEN;
    case Qt::LeftDockWidgetArea:
        return DOCKBAR_LINKS;
    case Qt::RightDockWidgetArea:
        return DOCKBAR_RECHTS;
    default:
        return 0;
    }
}

void LeistenBasis::Ort_Geaendert() {
    // Docked at the top or bottom the caption strip stands upright at the left end.
    const bool senkrecht = Waagrecht(Dockbar());
    // Only the orientation flag is changed in the present features, so what Undock_Setzen allowed
    // about moving and floating stays in force. The flag is set before the buttons are placed,
    // since they are arranged for the same orientation.
    QDockWidget::DockWidgetFeatures f = features();
    f.setFlag(QDockWidget::DockWidgetVerticalTitleBar, senkrecht);
    setFeatures(f);
    Show_CaptionButtons();
    Kinder_Anordnen();
    update();
}

void LeistenBasis::Show_CaptionButtons() {
    m_kopf->Anordnen();
}

void LeistenBasis::Undock_Setzen() {
    // Without "tundock" a bar may move to another side but never float.
    setFeatures(tundock ? QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable
                        : QDockWidget::DockWidgetMovable);
    Show_CaptionButtons();
    m_kopf->update();
    update();
}

QToolButton* LeistenBasis::Knopf(int befehl) const {
    return m_kopf->Knopf(befehl);
}

void LeistenBasis::setVisible(bool sichtbar) {
    QDockWidget::setVisible(sichtbar);
    // Before Set_Umschalter there is no action to update. setChecked does not emit triggered, so
    // following the bar's state here cannot start the toggle's own handler again.
    if (m_umschalter) m_umschalter->setChecked(!isHidden());
}

void LeistenBasis::resizeEvent(QResizeEvent* e) {
    QDockWidget::resizeEvent(e);
    // The docked sizes follow what the user dragged.
    const int d = Dockbar();
    // Only the size across the dock side is kept. A left bar dragged to a width of 200 stores 200
    // as its width and leaves the stored height alone, and a floating bar changes neither.
    if (Waagrecht(d)) {
        m_dockhoehe = height();
    } else if (d) {
        m_dockbreite = width();
    }
    Kinder_Anordnen();
}

void LeistenBasis::moveEvent(QMoveEvent* e) {
    QDockWidget::moveEvent(e);
    Kinder_Anordnen();
}

int LeistenBasis::Get_DockPos(int& seite, FensterRechteck& r) const {
    switch (Dockbar()) {
    case DOCKBAR_OBEN:
        seite = DOCK_OBEN;
        break;
    case DOCKBAR_UNTEN:
        seite = DOCK_UNTEN;
        break;
    case DOCKBAR_LINKS:
        seite = DOCK_LINKS;
        break;
    case DOCKBAR_RECHTS:
        seite = DOCK_RECHTS;
        break;
    default:
        seite = DOCK_FREI;
        break;
    }
    // A floating bar is measured with its window frame. A docked one is a child widget, so its
    // corner has to be converted to screen coordinates first.
    const QRect g = isFloating() ? frameGeometry() : QRect(mapToGlobal(QPoint(0, 0)), size());
    // The right and bottom edges lie one past the last pixel, unlike QRect::right(): left 100 with
    // width 150 gives 250, not 249. Set_DockPos gets the sizes back by plain subtraction.
    r = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return 0;
}

void LeistenBasis::Set_DockPos(int seite, const FensterRechteck& r) {
    // Empty or reversed rectangles are caught here: a rectangle of all zeros is treated as 100
    // wide and 30 high.
    const int breite = std::max(100, r.rechts - r.links);
    const int hoehe = std::max(30, r.unten - r.oben);
    // Inside this lambda seite is a Qt dock area and hides the outer seite, which is a DockSeite
    // value. The bar stops floating first and is added only if it is on another side, so a bar
    // already there is just resized.
    const auto docken = [this](Qt::DockWidgetArea seite, int groesse, Qt::Orientation richtung) {
        if (isFloating()) setFloating(false);
        if (m_rahmen->dockWidgetArea(this) != seite) m_rahmen->addDockWidget(seite, this);
        m_rahmen->resizeDocks({this}, {groesse}, richtung);
    };
    switch (seite) {
    case DOCK_OBEN:
    case DOCK_UNTEN:
        // The stored height is passed through the virtual Dockhoehe_Fuer: the top bar replaces it
        // with the height of its tab strip, the others take it as it is.
        m_dockhoehe = Dockhoehe_Fuer(hoehe);
        docken(seite == DOCK_OBEN ? Qt::TopDockWidgetArea : Qt::BottomDockWidgetArea, m_dockhoehe,
               Qt::Vertical);
        break;
    case DOCK_LINKS:
    case DOCK_RECHTS:
        m_dockbreite = breite;
        docken(seite == DOCK_LINKS ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea, breite,
               Qt::Horizontal);
        break;
    case DOCK_FREI:
        // Without tundock the request to float is passed over and the bar stays docked. A bar that
        // already floats keeps its present place and size.
        if (!tundock || isFloating()) break;
        // Floating comes first, because only then is the bar a window of its own whose geometry
        // counts in screen coordinates. While docked, the same numbers would be relative to the
        // main window.
        setFloating(true);
        setGeometry(r.links, r.oben, breite, hoehe);
        break;
    default:
        break;
    }
    // Called directly as well, since Qt sends no signal when neither the side nor the floating
    // state has changed.
    Ort_Geaendert();
}

// ---- Top bar ----

ObenLeiste::ObenLeiste(QMainWindow* rahmen)
    : LeistenBasis(rahmen, LEISTE_OBEN, QStringLiteral("TopBar"), 500, OBENHOEHE, 3277) {
    auto* innen = new QWidget(this);
    auto* lay = new QVBoxLayout(innen);
    lay->setContentsMargins(2, OBEN_RAND, 2, 0);
    m_reitertab = new ReiterLeiste(innen);
    // The strip's minimum is the bar's 32 pixels less the 3 of the frame above it, so 29.
    m_reitertab->Set_Mindesthoehe(MINDEST - OBEN_RAND);
    // Aligned to the bottom, the tabs stay at the lower edge when the user drags the bar higher.
    lay->addWidget(m_reitertab, 0, Qt::AlignBottom);
    setWidget(innen);
    // This replaces the provisional 40 given to the base class. It has to come after m_reitertab
    // is created, because the result is read from the strip.
    m_dockhoehe = Dockhoehe_Fuer(OBENHOEHE);
}

int ObenLeiste::Dockhoehe_Fuer(int) const {
    // Docked at the top or bottom the bar is as high as its strip and frame, also
    // for a height stored in the settings (their default is 50): anything higher
    // is an empty band above the tabs. The user may still drag it higher.
    return m_reitertab->Hoehe() + OBEN_RAND;
}

void ObenLeiste::Kinder_Anordnen() {
    // The strip is high when it has more than 30 pixels below its top: a bar docked
    // at the top or bottom higher than 45 pixels, at a side higher than 81, a
    // floating one higher than 40.
    const int d = Dockbar();
    // Docked at the top, 45 pixels still count as low and 46 as high; floating, 41 is already
    // high.
    const int grenze = d == 0 ? 40 : Waagrecht(d) ? 45 : 81;
    const bool hoch = height() > grenze;
    // This runs at every move and resize, so the strip is touched only when the bar crosses the
    // limit.
    if (hoch == m_hoch) return;
    m_hoch = hoch;
    m_reitertab->setProperty("hoch", hoch);
    m_reitertab->update();
}

// ---- Left bar ----

namespace {

// These tables and the pages of the stack share one order: index n is the tree's object name, its
// tab text and its page.
constexpr int baumids[4] = {33051, 33052, 33053, 32923};
constexpr int baumtexte[4] = {3279, 3280, 3407, 3457};
constexpr int panetexte[AUSGFENSTER_ANZ] = {3281, 3282, 3283, 3284};

constexpr int REITERRAND = 5; // space left and right of a left-bar tab's text

} // namespace

LinksTabs::LinksTabs(QWidget* eltern) : QTabBar(eltern) {
    setShape(QTabBar::RoundedSouth);
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setDrawBase(false);
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without this flag the layout would not ask heightForWidth, and wrapped rows would get no
    // room.
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

// The width includes 5 pixels on each side, so a text of 40 pixels makes a tab of 50.
int LinksTabs::Textbreite(int i) const {
    return fontMetrics().horizontalAdvance(tabText(i)) + 2 * REITERRAND;
}

int LinksTabs::Zeilenhoehe() const {
    return fontMetrics().height() + 6;
}

// Fills rows from left to right and starts a new one when the next tab would pass the width, then
// shares out the spare room in each row. With width 150 and tabs of 60, 50, 70 and 40, the rows
// are 60+50 and 70+40; each has 40 to spare, giving 80+70 and 90+60. The result is indexed by tab.
// Painting, clicks and height all use it, so they agree on where a tab is.
std::vector<QRect> LinksTabs::Anordnung(int breite) const {
    std::vector<std::vector<int>> zeilen(1);
    int x = 0;
    for (int i = 0; i < count(); ++i) {
        const int w = Textbreite(i);
        // A tab wider than the whole strip stays in a row of its own and runs past the edge; the
        // test x > 0 prevents an empty row in front of it.
        if (x > 0 && x + w > breite) {
            zeilen.emplace_back();
            x = 0;
        }
        zeilen.back().push_back(i);
        x += w;
    }
    std::vector<QRect> rechtecke(static_cast<size_t>(count()));
    const int h = Zeilenhoehe();
    for (size_t z = 0; z < zeilen.size(); ++z) {
        const std::vector<int>& zeile = zeilen[z];
        int summe = 0;
        for (int i : zeile)
            summe += Textbreite(i);
        // One row keeps its tabs' own widths; rows of a wrapped strip fill the width.
        const int rest = zeilen.size() > 1 ? std::max(0, breite - summe) : 0;
        // n is 0 only when there are no tabs at all, and then the loop with the divisions does not
        // run.
        const int n = static_cast<int>(zeile.size());
        x = 0;
        for (int k = 0; k < n; ++k) {
            // Taking the difference of two running shares loses no pixel to rounding: 10 spare
            // pixels over three tabs are given out as 3, 3 and 4.
            const int w = Textbreite(zeile[static_cast<size_t>(k)]) + rest * (k + 1) / n - rest * k / n;
            rechtecke[static_cast<size_t>(zeile[static_cast<size_t>(k)])] =
                QRect(x, static_cast<int>(z) * h, w, h);
            x += w;
        }
    }
    return rechtecke;
}

QRect LinksTabs::Reiter_Rechteck(int i) const {
    // An index out of range gives an empty rectangle.
    if (i < 0 || i >= count()) return {};
    return Anordnung(width())[static_cast<size_t>(i)];
}

int LinksTabs::heightForWidth(int breite) const {
    // Starting with one row keeps a strip without tabs one row high. QRect::bottom() is the last
    // pixel inside, hence the 1 added to it.
    int unten = Zeilenhoehe();
    for (const QRect& r : Anordnung(breite))
        unten = std::max(unten, r.bottom() + 1);
    return unten;
}

QSize LinksTabs::sizeHint() const {
    int breite = 0;
    for (int i = 0; i < count(); ++i)
        breite += Textbreite(i);
    // The wished width is that of all tabs in one row, but the height is worked out for the
    // present width, so a narrow strip already asks for its wrapped rows.
    return {breite, heightForWidth(width() > 0 ? width() : breite)};
}

// The strip may shrink to its widest tab; heightForWidth supplies the rows this then takes.
QSize LinksTabs::minimumSizeHint() const {
    int breite = 0;
    for (int i = 0; i < count(); ++i)
        breite = std::max(breite, Textbreite(i));
    return {breite, Zeilenhoehe()};
}

void LinksTabs::tabLayoutChange() {
    // A new or changed tab can alter the number of rows, so the surrounding layout has to ask for
    // the height again.
    QTabBar::tabLayoutChange();
    updateGeometry();
    update();
}

void LinksTabs::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const std::vector<QRect> rechtecke = Anordnung(width());
    for (int i = 0; i < count(); ++i) {
        // The rectangle is cut by one pixel to the right and below, so the border lines of
        // neighbouring tabs do not fall on each other.
        const QRect r = rechtecke[static_cast<size_t>(i)].adjusted(0, 0, -1, -1);
        const bool aktiv = i == currentIndex();
        // The active tab joins the tree above it: light, without the line between.
        p.fillRect(r, palette().color(aktiv ? QPalette::Base : QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        if (!aktiv) p.drawLine(r.topLeft(), r.topRight());
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(r, Qt::AlignCenter, tabText(i));
    }
}

void LinksTabs::mousePressEvent(QMouseEvent* e) {
    // Accepted for every mouse button, because an ignored press would pass to the parent widgets
    // and on to the bar itself.
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    // The hit test uses the wrapped rows, not QTabBar's own layout. Choosing another tab emits
    // currentChanged, which starts the tree action connected in LinksLeiste; pressing the current
    // tab does nothing.
    const std::vector<QRect> rechtecke = Anordnung(width());
    for (int i = 0; i < count(); ++i)
        if (rechtecke[static_cast<size_t>(i)].contains(e->position().toPoint())) setCurrentIndex(i);
}

// QTabBar's own handling works on its one-row layout: no dragging of tabs here.
void LinksTabs::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
}

void LinksTabs::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
}

void LinksTabs::mouseDoubleClickEvent(QMouseEvent* e) {
    // The drive list is taken anew.
    drivelist.clear();
    MainFrame_TreeAktion(TREE_BAUEN, nullptr);
    e->accept();
}

LinksLeiste::LinksLeiste(QMainWindow* rahmen)
    : LeistenBasis(rahmen, LEISTE_LINKS, QStringLiteral("LeftBar"), 150, 250, 3278) {
    auto* innen = new QWidget(this);
    auto* lay = new QVBoxLayout(innen);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(0);
    m_stapel = new QStackedWidget(innen);
    for (size_t n = 0; n < m_baeume.size(); ++n) {
        // Page n shows the tree with the number n + BAUM_ARB, so tab and page numbers are not tree
        // numbers.
        auto* baum = new CEigTreeCtrl(Tree_Baum(static_cast<int>(n) + BAUM_ARB), m_stapel);
        baum->setObjectName(QString::number(baumids[n]));
        m_stapel->addWidget(baum);
        m_baeume[n] = baum;
        // Listing a remote profile writes its progress into the first status
        // pane; the pane shows the last status text again.
        if (n == LINKS_FTPROFILE)
            connect(baum, &CEigTreeCtrl::Aufgeklappt, this, [] { kalw::Ui().SetStatusText(statustext); });
    }
    m_baumtab = new LinksTabs(innen);
    m_baumtab->setObjectName(QStringLiteral("33050"));
    m_baumtab->setFont(Leisten_Schrift());
    for (int t : baumtexte)
        m_baumtab->addTab(Meldtext(t));
    lay->addWidget(m_stapel, 1);
    lay->addWidget(m_baumtab);
    setWidget(innen);
    // Connected only after the tabs are added: the first addTab makes that tab current and emits
    // currentChanged, which would start a tree action while the bar is still being built.
    connect(m_baumtab, &QTabBar::currentChanged, this,
            [](int) { MainFrame_TreeAktion(TREE_LINKSTAB, nullptr); });
}

void LinksLeiste::Baum_Zeigen(int n) {
    // A number outside the pages is ignored and the shown tree stays.
    if (n >= 0 && n < static_cast<int>(m_baeume.size())) m_stapel->setCurrentIndex(n);
}

int LinksLeiste::Baum_Gezeigt() const {
    return m_stapel->currentIndex();
}

void LinksLeiste::resizeEvent(QResizeEvent* e) {
    LeistenBasis::resizeEvent(e);
    // The MDI windows take the room the tree window leaves at the next idle time.
    anordnungfaellig = fensteranordnung;
}

// ---- Bottom bar ----

UntenLeiste::UntenLeiste(QMainWindow* rahmen)
    : LeistenBasis(rahmen, LEISTE_UNTEN, QStringLiteral("BottomBar"), 500, 150, 3276) {
    auto* innen = new QWidget(this);
    auto* lay = new QVBoxLayout(innen);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(0);
    m_stapel = new QStackedWidget(innen);
    for (size_t n = 0; n < m_panes.size(); ++n) {
        auto* pane = new AusgabeFeld(m_stapel);
        // The object names count up from 33046 in pane order, which is also the order of the tabs
        // and pages.
        pane->setObjectName(QString::number(33046 + static_cast<int>(n)));
        pane->setFont(Ausgabe_Schrift());
        m_stapel->addWidget(pane);
        m_panes[n] = pane;
    }
    m_ausgabetab = new QTabBar(innen);
    m_ausgabetab->setObjectName(QStringLiteral("33045"));
    m_ausgabetab->setShape(QTabBar::RoundedSouth);
    m_ausgabetab->setFont(Leisten_Schrift());
    m_ausgabetab->setExpanding(false);
    m_ausgabetab->setDrawBase(false);
    for (int t : panetexte)
        m_ausgabetab->addTab(Meldtext(t));
    lay->addWidget(m_stapel, 1);
    lay->addWidget(m_ausgabetab);
    setWidget(innen);
    // As in the left bar, the connection follows the tabs so that adding the first one starts no
    // action. The handler does not switch the page itself; Unten_PaneZeigen does.
    connect(m_ausgabetab, &QTabBar::currentChanged, this,
            [](int) { MainFrame_TreeAktion(TREE_BOTTOMPANE, nullptr); });
}

void UntenLeiste::Pane_Zeigen(int n) {
    if (n >= 0 && n < static_cast<int>(m_panes.size())) m_stapel->setCurrentIndex(n);
}

int UntenLeiste::Pane_Gezeigt() const {
    return m_stapel->currentIndex();
}

// ---- The main window's side ----

namespace {

// The tree actions on the bars.
class LeistenEmpfaenger : public TreeEmpfaenger {
  public:
    // The methods below use these pointers without a check, so all three have to be set before the
    // receiver is installed.
    ObenLeiste* oben = nullptr;
    LinksLeiste* links = nullptr;
    UntenLeiste* unten = nullptr;

    void Reiter_Einfuegen(CKalView* view, int pos) override { oben->Reiter()->Reiter_Einfuegen(view, pos); }
    void Reiter_Entfernen(int pos) override { oben->Reiter()->Reiter_Entfernen(pos); }
    void Reiter_Beschriften(int pos, std::u16string_view text) override {
        oben->Reiter()->setTabText(pos, kalw::ToQ(text));
    }
    void Reiter_Aktivieren(int pos) override { oben->Reiter()->Aktivieren(pos); }
    int Reiter_Aktiv() override { return oben->Reiter()->currentIndex(); }
    void Reiter_Faerben() override { oben->Reiter()->Faerben(); }
    CKalView* Rahmen_View(void* objekt, std::u16string& text) override {
        // The frame is a window whose widget part begins the object.
        auto* rahmen = static_cast<QWidget*>(objekt);
        text = kalw::FromQ(rahmen->windowTitle());
        // One frame can hold several views. The one with the focus wins, otherwise the first in
        // tab order; a frame without a tab gives null, although text has already received its
        // title.
        CKalView* erster = nullptr;
        for (CKalView* v : reiterviews) {
            if (ReiterLeiste::Rahmen_Von(v) != rahmen) continue;
            if (v == focusview) return v;
            if (!erster) erster = v;
        }
        return erster;
    }
    std::vector<CKalView*> Rahmen_Views(void* objekt) override {
        std::vector<CKalView*> views;
        for (CKalView* v : reiterviews)
            if (ReiterLeiste::Rahmen_Von(v) == static_cast<QWidget*>(objekt)) views.push_back(v);
        return views;
    }
    void Rahmen_Hoch(CKalView* view) override { kalw::Ui().ShowFrame(view, kalw::FrameShow::Top); }
    int Links_Tab() override { return links->Tabs()->currentIndex(); }
    void Links_TabWaehlen(int tab) override {
        // Without the blocker, selecting the tab would emit currentChanged and start TREE_LINKSTAB
        // again from inside an action. Only the tab changes here; the page is switched through
        // Links_BaumZeigen.
        const QSignalBlocker sperre(links->Tabs());
        links->Tabs()->setCurrentIndex(tab);
    }
    void Links_BaumZeigen(int baum) override { links->Baum_Zeigen(baum); }
    void Links_Neuzeichnen() override { links->update(); }
    void Baum_BildSetzen(int baum, void* item) override {
        Set_TreeItemImage(Tree_Baum(baum + BAUM_LAUFWERKE), static_cast<CDriveData*>(item));
    }
    int Unten_Tab() override { return unten->Tabs()->currentIndex(); }
    void Unten_PaneZeigen(int pane) override { unten->Pane_Zeigen(pane); }
};

// The settings' view of the bars; the rest of the layout goes to the main window's own.
class LeistenLage : public RahmenLage {
  public:
    RahmenLage* rest = nullptr;
    std::array<LeistenBasis*, DOCKBALKEN_ANZ> leisten{}; // in BalkenNr order

    void Setze_DockPos(int balken, int seite, const FensterRechteck& r) override {
        // The same path serves the other bar calls: a number with a docking bar goes to that bar,
        // everything else to rest, and with neither the call does nothing.
        if (LeistenBasis* l = Leiste(balken))
            l->Set_DockPos(seite, r);
        else if (rest)
            rest->Setze_DockPos(balken, seite, r);
    }
    int Hole_DockPos(int balken, int& seite, FensterRechteck& r) override {
        if (LeistenBasis* l = Leiste(balken)) return l->Get_DockPos(seite, r);
        // When nobody serves the bar, 1 tells the caller that seite and r were not filled in, as
        // opposed to the 0 of Get_DockPos.
        return rest ? rest->Hole_DockPos(balken, seite, r) : 1;
    }
    void Zeige_Balken(int balken, bool zeigen) override {
        if (LeistenBasis* l = Leiste(balken))
            l->setVisible(zeigen);
        else if (rest)
            rest->Zeige_Balken(balken, zeigen);
    }
    bool Ist_BalkenSichtbar(int balken) override {
        // isHidden is used, not isVisible, so a bar counts as shown even while the main window
        // itself is not on screen yet.
        if (LeistenBasis* l = Leiste(balken)) return !l->isHidden();
        if (rest) return rest->Ist_BalkenSichtbar(balken);
        // Without rest the answer comes from the stored state, and a number out of range counts as
        // not visible.
        return balken >= 0 && balken < BALKEN_ANZ && fensterlage.sichtbar[balken] != 0;
    }
    int Userbar_Erstellt() override { return rest ? rest->Userbar_Erstellt() : 1; }
    void Setze_BaumModus(int modus) override {
        // The mode is stored even when there is no rest to pass it to.
        treemodus = static_cast<unsigned char>(modus);
        if (rest) rest->Setze_BaumModus(modus);
    }
    void Setze_BaumSchrift(std::u16string_view name) override {
        // The cast depends on the slot BALKEN_LINKS holding the left bar, which the order of the
        // list in Leisten_Anbauen provides.
        if (auto* links = static_cast<LinksLeiste*>(leisten[BALKEN_LINKS]))
            for (int n = 0; n < 4; ++n) {
                // Only the family is replaced in each tree's present font, so its size and style
                // stay.
                QFont f = links->Baum(n)->font();
                f.setFamily(kalw::ToQ(name));
                links->Baum(n)->setFont(f);
            }
        if (rest) rest->Setze_BaumSchrift(name);
    }
    int Start_Zeigebefehl() override { return rest ? rest->Start_Zeigebefehl() : ZEIGE_NORMAL; }
    void Setze_Platzierung(const FensterRechteck& normal, int zeigebefehl) override {
        if (rest) rest->Setze_Platzierung(normal, zeigebefehl);
    }
    int Hole_Platzierung(FensterRechteck& normal, int& zeigebefehl) override {
        return rest ? rest->Hole_Platzierung(normal, zeigebefehl) : 1;
    }
    void Dock_Erneuern() override {
        for (LeistenBasis* l : leisten)
            if (l) l->Undock_Setzen();
        if (rest) rest->Dock_Erneuern();
    }

  private:
    LeistenBasis* Leiste(int balken) const {
        // An invalid number or an empty slot gives null, which sends the call on to rest.
        return balken >= 0 && balken < DOCKBALKEN_ANZ ? leisten[static_cast<size_t>(balken)] : nullptr;
    }
};

// Everything that lives from Leisten_Anbauen to Leisten_Abbauen. The widgets belong to the main
// window and are held by QPointer, which turns null when they go; the receiver, the layout object
// and the output frame belong to this record and go with it.
struct Leisten {
    QPointer<QMainWindow> haupt;
    // The QPointer above is already null when the window emits destroyed, so the window is
    // recognised by this plain address, which must not be dereferenced.
    QObject* hauptroh = nullptr; // compared only, when the window goes
    QPointer<ObenLeiste> oben;
    QPointer<LinksLeiste> links;
    QPointer<UntenLeiste> unten;
    QPointer<QAction> umschalter[3]; // top, left, bottom
    LeistenEmpfaenger empfaenger;
    LeistenLage lage;
    std::unique_ptr<AusgabeRahmen> ausgabe;
};
// Null while no bars are attached, which the functions below test for. Inside LeistenLage the same
// name means its array of bars.
Leisten* leisten = nullptr;

QAction* Umschalter_Bauen(QMainWindow* haupt, LeistenBasis* leiste, const QString& text, int befehl) {
    auto* a = new QAction(text, haupt);
    a->setObjectName(QString::number(befehl));
    a->setCheckable(true);
    a->setChecked(!leiste->isHidden());
    QObject::connect(a, &QAction::triggered, leiste, [leiste, befehl] {
        // The new state comes from the bar, not from the action's check mark, and setVisible then
        // sets the mark to match. The bar is also the context of the connection, so the handler
        // ends with it.
        leiste->setVisible(leiste->isHidden());
        // Showing or hiding the left bar changes the room for the MDI windows, so a new
        // arrangement is marked as due if arranging is switched on.
        if (befehl == BEFEHL_BAUM) anordnungfaellig = fensteranordnung;
    });
    leiste->Set_Umschalter(a);
    // The tab strip is repainted whenever the top bar's action changes; the other two bars have no
    // such strip.
    if (auto* oben = dynamic_cast<ObenLeiste*>(leiste))
        QObject::connect(a, &QAction::changed, oben->Reiter(), [oben] { oben->Reiter()->update(); });
    return a;
}

} // namespace

QFont Leisten_Schrift() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPixelSize(12);
    return f;
}

QFont Ausgabe_Schrift() {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    // If the named font is not installed, the hint makes Qt choose another one with fixed width,
    // which keeps columns in the output aligned.
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPixelSize(12);
    return f;
}

namespace {

// A tree's context menu: its popup of the menu table, the entry the tree
// inserts at position 1, and the entries its node does not offer disabled.
int Baum_Menue(QWidget* eltern, const TreeMenue& menue, QPoint bildschirm) {
    KontextMenue km;
    for (const MenueZeile& z : Menue_BaumPopup(menue.popup)) {
        // The menu holds exactly one row only just before the popup's second one is added, so the
        // extra entry goes in once: rows A, B, C become A, extra, B, C.
        if (menue.einfuegen && km.zeilen.size() == 1) km.Eintrag(menue.einfuegen, menue.einfuegtext);
        if (z.art == MenueArt::Trenner)
            km.Trenner();
        else
            km.Eintrag(z.id, z.text);
    }
    if (km.zeilen.empty()) return 0;
    QMenu qm(eltern);
    Kontext_Fuellen(qm, km, MenueLage{}, menue.gesperrt);
    const QAction* gewaehlt = qm.exec(bildschirm);
    // exec waits until the menu closes. 0 stands for a menu closed without a choice and for an
    // entry that carries no command number.
    return gewaehlt && gewaehlt->data().isValid() ? gewaehlt->data().toInt() : 0;
}

} // namespace

void Leisten_Anbauen(QMainWindow* haupt) {
    if (!haupt) return;
    // A second call takes the former set down first, so only one record and one set of receivers
    // exist at a time.
    Leisten_Abbauen();
    // The trees read folders on a worker, find the volumes and start files with
    // the desktop's programs; the left bar builds the drive tree at once.
    Installiere_VerzLeser();
    Installiere_TreeDienste();
    leisten = new Leisten;
    leisten->haupt = haupt;
    leisten->hauptroh = haupt;
    auto* oben = new ObenLeiste(haupt);
    auto* unten = new UntenLeiste(haupt);
    auto* links = new LinksLeiste(haupt);
    leisten->oben = oben;
    leisten->unten = unten;
    leisten->links = links;
    haupt->addDockWidget(Qt::TopDockWidgetArea, oben);
    haupt->addDockWidget(Qt::BottomDockWidgetArea, unten);
    haupt->addDockWidget(Qt::LeftDockWidgetArea, links);
    haupt->resizeDocks({oben, unten}, {oben->Dockhoehe(), unten->Dockhoehe()}, Qt::Vertical);
    haupt->resizeDocks({links}, {links->Dockbreite()}, Qt::Horizontal);
    // When the bars were built they were not docked yet and counted as floating, so their buttons
    // are arranged again now that each has its side.
    for (LeistenBasis* l : {static_cast<LeistenBasis*>(oben), static_cast<LeistenBasis*>(unten),
                            static_cast<LeistenBasis*>(links)})
        l->Show_CaptionButtons();

    // The toggles' texts are the menu table's.
    leisten->umschalter[0] =
        Umschalter_Bauen(haupt, oben, kalw::ToQ(Menue_Text(BEFEHL_REITER)), BEFEHL_REITER);
    leisten->umschalter[1] = Umschalter_Bauen(haupt, links, kalw::ToQ(Menue_Text(BEFEHL_BAUM)), BEFEHL_BAUM);
    leisten->umschalter[2] =
        Umschalter_Bauen(haupt, unten, kalw::ToQ(Menue_Text(BEFEHL_AUSGABE)), BEFEHL_AUSGABE);

    // The receiver and the layout object are filled completely before they are made known below,
    // since a tree action may use them from then on.
    leisten->empfaenger.oben = oben;
    leisten->empfaenger.links = links;
    leisten->empfaenger.unten = unten;
    // The order is that of the BalkenNr values, left, top, bottom, and not the order in which the
    // bars were created.
    leisten->lage.leisten = {links, oben, unten};
    std::array<AusgabeFeld*, AUSGFENSTER_ANZ> panes{};
    for (int n = 0; n < AUSGFENSTER_ANZ; ++n)
        panes[static_cast<size_t>(n)] = unten->Pane(n);
    leisten->ausgabe = std::make_unique<AusgabeRahmen>(unten, unten->Tabs(), panes);
    Set_TreeEmpfaenger(&leisten->empfaenger);
    Set_BaumMenueDienst(Baum_Menue);
    Set_AusgRahmen(leisten->ausgabe.get());
    // The receivers must not outlive the widgets they drive.
    QObject::connect(haupt, &QObject::destroyed, [](QObject* weg) {
        // The bars may have been taken down already or attached to another window since, so the
        // record goes only if it belongs to the window being destroyed.
        if (leisten && leisten->hauptroh == weg) Leisten_Abbauen();
    });
}

void Leisten_Abbauen() {
    if (!leisten) return;
    // The receivers are withdrawn before the record is deleted, because it owns the objects they
    // point to; the other way round a tree action or an output line could reach freed memory.
    Set_TreeEmpfaenger(nullptr);
    Set_BaumMenueDienst(nullptr);
    Set_AusgRahmen(nullptr);
    // The frame is reset only if it is this layout object; one set by somebody else stays in
    // place.
    if (hauptrahmen == &leisten->lage) hauptrahmen = nullptr;
    Reiter_Leeren();
    delete leisten;
    leisten = nullptr;
}

QAction* Leisten_Umschalter(int befehl) {
    if (!leisten) return nullptr;
    // The show and hide command and the bar's id lead to the same action.
    switch (befehl) {
    case BEFEHL_REITER:
    case LEISTE_OBEN:
        return leisten->umschalter[0];
    case BEFEHL_BAUM:
    case LEISTE_LINKS:
        return leisten->umschalter[1];
    case BEFEHL_AUSGABE:
    case LEISTE_UNTEN:
        return leisten->umschalter[2];
    default:
        return nullptr;
    }
}

ObenLeiste* Leiste_Oben() {
    // The result can be null even while the record exists, because the QPointer is cleared when
    // the bar is destroyed.
    return leisten ? leisten->oben.data() : nullptr;
}
LinksLeiste* Leiste_Links() {
    return leisten ? leisten->links.data() : nullptr;
}
UntenLeiste* Leiste_Unten() {
    return leisten ? leisten->unten.data() : nullptr;
}

RahmenLage* Leisten_Lage(RahmenLage* rest) {
    if (!leisten) return rest;
    // rest is only borrowed and has to outlive its use here. Each call replaces the former one, so
    // a call without an argument removes it.
    leisten->lage.rest = rest;
    return &leisten->lage;
}

namespace {
// Runs f with the bars' layout side as the settings' frame when there is no other.
template <class F> void Mit_Lage(F f) {
    // A frame that is already set is used as it is. Otherwise the bars' layout stands in while f
    // runs, and the former value, null, is put back afterwards; without bars f runs with no frame
    // at all.
    RahmenLage* alt = hauptrahmen;
    if (!hauptrahmen && leisten) hauptrahmen = &leisten->lage;
    f();
    hauptrahmen = alt;
}
} // namespace

void Leisten_Laden() {
    // The places read are applied through the frame Mit_Lage provides, so the bars have to be
    // attached first if no other frame is set.
    Mit_Lage([] { Ini_Bars(BARS_LESEN); });
}

void Leisten_Sichern() {
    Mit_Lage([] { Ini_Bars(BARS_SCHREIBEN); });
}
