// The tree control of the left bar: a QTreeView over a BaumModell. It only
// forwards: a press, double click or right press is hit-tested and handed to
// the Qt-free handlers of tree/klick.h with the node hit; F3 and F4 walk the
// marked items; an expansion the user makes on an item never expanded lists it
// through the dispatcher's action of its tree.
#pragma once

#include "tree/drivedata.h"
#include "tree/klick.h"

#include <QTreeView>

class BaumModell;

// Shows a tree's context menu at a screen position and returns the id chosen,
// 0 for none. The main window installs one built from its menu table; without
// one no menu is shown.
using BaumMenueDienst = int (*)(QWidget* eltern, const TreeMenue& menue, QPoint bildschirm);
BaumMenueDienst Set_BaumMenueDienst(BaumMenueDienst dienst);

class CEigTreeCtrl : public QTreeView {
    Q_OBJECT
  public:
    CEigTreeCtrl(CEigTree& baum, QWidget* eltern = nullptr);
    ~CEigTreeCtrl() override;
    CEigTree& Baum() const { return m_baum; }
    BaumModell* Modell() const { return m_modell; }
    // The node under a point of the viewport and the hit-test flags there.
    CDriveData* Treffer(QPoint p, uint32_t& flags) const;

  Q_SIGNALS:
    // After an item was expanded by the user or the program.
    void Aufgeklappt(CDriveData* knoten);

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& neu, const QModelIndex& alt) override;

  private:
    void Auf_Zu(const QModelIndex& index, bool auf);
    CEigTree& m_baum;
    BaumModell* m_modell;
};
