// The tab strip of the open windows in the top bar (CEigTopTabCtrl): one tab per
// view, in the order of reiterviews. The active tab is white with bold text and
// carries the close button; the others are light grey. A press on a tab activates
// it and brings its view's frame up; the close button closes the view's frame,
// unless the press that made the tab active was the one just before.
#pragma once

#include <QColor>
#include <QTabBar>

#include <vector>

class CKalView;

class ReiterLeiste : public QTabBar {
  public:
    static const QColor WEISS; // the active tab
    static const QColor GRAU;  // the others

    explicit ReiterLeiste(QWidget* eltern);

    // A tab for the view at pos, labelled "View" until its title comes (Add_TopTab).
    void Reiter_Einfuegen(CKalView* view, int pos);
    void Reiter_Entfernen(int pos);
    CKalView* View(int pos) const;
    // Tab a light grey, tab b white; -1 names the active tab, any other negative none.
    void Set_TabFarben(int grau, int weiss);
    QColor Farbe(int pos) const;
    // Activates tab pos with the colour change of a click.
    void Aktivieren(int pos);
    // Every tab its colour again: the active white, the others light grey.
    void Faerben();
    // The height of the strip and its tabs, with or without tabs: the font's, at
    // least mindest (the top bar's smallest height less its frame).
    int Hoehe() const;
    void Set_Mindesthoehe(int mindest);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The close button of the active tab was pressed: closes its view's frame.
    void Schliessen_Angefordert();
    // The view's frame window, or null.
    static QWidget* Rahmen_Von(CKalView* view);

  protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

  private:
    void Knopf_Setzen();
    QWidget* m_knopf = nullptr;   // the close button, on the active tab
    std::vector<QColor> m_farben; // per tab
    int m_mindesthoehe = 0;
};
