// The three docking bars of the main window, on QDockWidget: the top bar with the
// tab strip of the open windows (id 145), the left bar with the four trees (146)
// and the bottom bar with the four output panes (147). LeistenBasis carries what
// the bars share: the caption text, the caption buttons hide and float with their
// images, the gripper, the dock side and sizes as the settings store them, and
// "tundock", without which a bar neither floats nor shows gripper or buttons.
#pragma once

#include "core/fensterlage.h"
#include "core/protokoll.h"
#include "shell/menue.h"

#include <QAction>
#include <QDockWidget>
#include <QPointer>
#include <QTabBar>

#include <array>
#include <vector>

class AusgabeFeld;
class QMainWindow;
class QStackedWidget;
class QToolButton;
class CEigTreeCtrl;
class ReiterLeiste;

// Bar ids, also the View-menu commands 145-147.
constexpr int LEISTE_OBEN = 145;
constexpr int LEISTE_LINKS = 146;
constexpr int LEISTE_UNTEN = 147;
// Show/hide commands of the View menu.
constexpr int BEFEHL_REITER = ID_LEISTE_REITER;   // top bar
constexpr int BEFEHL_BAUM = ID_LEISTE_BAUM;       // left bar
constexpr int BEFEHL_AUSGABE = ID_LEISTE_AUSGABE; // bottom bar
// Caption buttons.
constexpr int KNOPF_VERSTECKEN = 1373;
constexpr int KNOPF_FLOAT = 1380;

// The dock bars' ids as the settings and the framework name the sides.
constexpr int DOCKBAR_OBEN = 59419;
constexpr int DOCKBAR_LINKS = 59420;
constexpr int DOCKBAR_RECHTS = 59421;
constexpr int DOCKBAR_UNTEN = 59422;

class LeistenBasis : public QDockWidget {
  public:
    // Caption text from message meldung; the sizes are the docked defaults (width
    // for left and right, height for top and bottom).
    LeistenBasis(QMainWindow* rahmen, int id, const QString& name, int breite, int hoehe, int meldung);

    int Id() const { return m_id; }
    // The dock bar that holds the bar (DOCKBAR_*), 0 while floating.
    int Dockbar() const;
    bool Is_Floating() const { return Dockbar() == 0; }
    // Side (DockSeite) and window rectangle in screen coordinates; 0 on success.
    int Get_DockPos(int& seite, FensterRechteck& r) const;
    void Set_DockPos(int seite, const FensterRechteck& r);
    // Places or hides the caption buttons (after every change of place).
    void Show_CaptionButtons();
    // Takes tundock: floating allowed or not, the caption buttons placed again.
    void Undock_Setzen();
    QToolButton* Knopf(int befehl) const;
    int Dockbreite() const { return m_dockbreite; }
    // The View-menu entry is checked while the bar is shown, also when the main
    // window itself is not shown yet.
    void setVisible(bool sichtbar) override;
    void Set_Umschalter(QAction* a) { m_umschalter = a; }
    int Dockhoehe() const { return m_dockhoehe; }

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    // The bars lay out their children after every change of place.
    virtual void Kinder_Anordnen() {}
    // The height a bar docked at the top or bottom takes for a stored height.
    virtual int Dockhoehe_Fuer(int hoehe) const { return hoehe; }
    void Ort_Geaendert();

    QMainWindow* m_rahmen;
    int m_id;
    int m_dockbreite;
    int m_dockhoehe;
    class LeistenKopf* m_kopf;
    QPointer<QAction> m_umschalter;
};

class ObenLeiste : public LeistenBasis {
  public:
    explicit ObenLeiste(QMainWindow* rahmen);
    ReiterLeiste* Reiter() const { return m_reitertab; }
    bool Hoch() const { return m_hoch; }

  protected:
    void Kinder_Anordnen() override;
    int Dockhoehe_Fuer(int) const override;

  private:
    ReiterLeiste* m_reitertab;
    bool m_hoch = false;
};

// The tab control of the left bar, tabs at the bottom. The bar is narrow (150
// pixels by default), so the tabs wrap into as many rows as their whole texts
// need, rather than scrolling half hidden under arrow buttons; a row of several
// tabs shares out the spare width. A double click rebuilds the selected tree.
class LinksTabs : public QTabBar {
  public:
    explicit LinksTabs(QWidget* eltern);
    // Tab i's rectangle in the rows (QTabBar's own tabRect is its unused one-row layout).
    QRect Reiter_Rechteck(int i) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int breite) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void tabLayoutChange() override;

  private:
    int Textbreite(int i) const; // tab i's width for its whole text
    int Zeilenhoehe() const;
    std::vector<QRect> Anordnung(int breite) const;
};

class LinksLeiste : public LeistenBasis {
  public:
    explicit LinksLeiste(QMainWindow* rahmen);
    LinksTabs* Tabs() const { return m_baumtab; }
    // The tree of tab n (LinksTab), showing Tree_Baum(n + 1).
    CEigTreeCtrl* Baum(int n) const { return m_baeume[static_cast<size_t>(n)]; }
    void Baum_Zeigen(int n);
    int Baum_Gezeigt() const;

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    LinksTabs* m_baumtab;
    QStackedWidget* m_stapel;
    std::array<CEigTreeCtrl*, 4> m_baeume{};
};

class UntenLeiste : public LeistenBasis {
  public:
    explicit UntenLeiste(QMainWindow* rahmen);
    QTabBar* Tabs() const { return m_ausgabetab; }
    AusgabeFeld* Pane(int n) const { return m_panes[static_cast<size_t>(n)]; }
    void Pane_Zeigen(int n);
    int Pane_Gezeigt() const;

  private:
    QTabBar* m_ausgabetab;
    QStackedWidget* m_stapel;
    std::array<AusgabeFeld*, AUSGFENSTER_ANZ> m_panes{};
};

// Creates the three bars on the main window, docks them (top, bottom, left),
// installs the tree-action receiver and the protocol's output panes. Once per
// main window; they are taken down with it.
void Leisten_Anbauen(QMainWindow* hauptfenster);
// Takes the receivers down (the bars stay with their window).
void Leisten_Abbauen();
// The checkable toggle of a bar: BEFEHL_REITER, BEFEHL_BAUM, BEFEHL_AUSGABE or the
// bar ids 145-147; null for any other command or before Leisten_Anbauen.
QAction* Leisten_Umschalter(int befehl);
ObenLeiste* Leiste_Oben();
LinksLeiste* Leiste_Links();
UntenLeiste* Leiste_Unten();
// The layout side of the main window for the settings (Ini_Bars): the docking
// bars are served here, everything else (toolbars, status bar, placement) by
// rest when given. Lives as long as the bars.
RahmenLage* Leisten_Lage(RahmenLage* rest = nullptr);
// Reads the bars' places from the settings and applies them (Ini_Bars mode 1).
void Leisten_Laden();
// Writes the bars' states and places (Ini_Bars mode 2).
void Leisten_Sichern();
// The fonts of the bars: tab controls, and the output panes.
QFont Leisten_Schrift();
QFont Ausgabe_Schrift();
