// One tree of the left bar as a Qt item model. The model holds nothing of its
// own: an index's internal pointer is the node (CDriveData), its rows are the
// parent's m_items, and every change comes through BaumSicht from CEigTree, so
// the view is told before and after in one step (many rows in one insertion, a
// sort as one layout change that keeps the selection on its node).
#pragma once

#include "tree/drivedata.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>

class QTreeView;

class BaumModell : public QAbstractItemModel, public BaumSicht {
  public:
    // Installs itself as the tree's view; the tree must outlive the model.
    explicit BaumModell(CEigTree& baum, QObject* eltern = nullptr);
    ~BaumModell() override;

    CEigTree& Baum() const { return m_baum; }
    // The view that expands, selects and scrolls for the tree (not owned).
    void Set_Ansicht(QTreeView* ansicht) { m_ansicht = ansicht; }
    QModelIndex Index(const CDriveData* knoten) const;
    static CDriveData* Knoten(const QModelIndex& index);
    // The picture of an image number (Baum_BildNummer), or of the kind for an item without one.
    static QIcon Bild(int bild, int art);

    QModelIndex index(int zeile, int spalte, const QModelIndex& eltern = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& eltern = {}) const override;
    int columnCount(const QModelIndex& eltern = {}) const override;
    bool hasChildren(const QModelIndex& eltern = {}) const override;
    QVariant data(const QModelIndex& index, int rolle) const override;

    void Vor_Einfuegen(CDriveData* vater, int erste, int letzte) override;
    void Nach_Einfuegen() override;
    void Vor_Entfernen(CDriveData* vater, int erste, int letzte) override;
    void Nach_Entfernen() override;
    void Vor_Umordnen(CDriveData* vater) override;
    void Nach_Umordnen(CDriveData* vater) override;
    void Geaendert(CDriveData* knoten) override;
    void Aufklappen(CDriveData* knoten, bool auf) override;
    void Waehlen(CDriveData* knoten) override;
    void NachOben(CDriveData* knoten) override;
    // The view stops painting while the tree is locked.
    void Sperren() override;
    void Freigeben() override;
    // The item at the top of the view's viewport; nothing without a view.
    std::optional<CDriveData*> ErsteSichtbar() override;

  private:
    CDriveData* Vater(const QModelIndex& eltern) const;
    CEigTree& m_baum;
    QTreeView* m_ansicht = nullptr;
    QModelIndexList m_umordnen; // the persistent indexes during a reorder
    std::vector<CDriveData*> m_umordnenknoten;
};
