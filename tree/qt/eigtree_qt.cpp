// The tree control: hit-tests for the Qt-free click, double-click, key and
// context-menu handlers and keeps the node's expanded state and picture with
// the view's. The expanded and expanded-once states are set before the program
// expands an item, so the view's signal lists only what the user expands first.
#include "tree/qt/eigtree_qt.h"

#include "core/kalglobals.h"
#include "core/shelldienste.h"
#include "tree/qt/baummodell_qt.h"

#include <utility>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
BaumMenueDienst menuedienst = nullptr;
} // namespace

BaumMenueDienst Set_BaumMenueDienst(BaumMenueDienst dienst) {
    return std::exchange(menuedienst, dienst);
}

CEigTreeCtrl::CEigTreeCtrl(CEigTree& baum, QWidget* eltern)
    : QTreeView(eltern), m_baum(baum), m_modell(new BaumModell(baum, this)) {
    setModel(m_modell);
    m_modell->Set_Ansicht(this);
    setUniformRowHeights(true);
    setHeaderHidden(true);
    // Long names (and the size or date the sort puts before them) scroll
    // sideways rather than being cut in the narrow bar.
    setTextElideMode(Qt::ElideNone);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setRootIsDecorated(true);
    // The double click decides itself whether the item opens or only expands.
    setExpandsOnDoubleClick(false);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setFrameShadow(QFrame::Sunken);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) { Auf_Zu(i, true); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& i) { Auf_Zu(i, false); });
}

CEigTreeCtrl::~CEigTreeCtrl() {
    // The tree outlives the control: it must not tell a model that is gone.
    m_modell->Set_Ansicht(nullptr);
    if (m_baum.Sicht() == m_modell) m_baum.Set_Sicht(nullptr);
}

void CEigTreeCtrl::Auf_Zu(const QModelIndex& index, bool auf) {
    CDriveData* k = BaumModell::Knoten(index);
    if (!k) return;
    const uint64_t nummer = k->m_nummer;
    if (auf && !k->m_auf && !k->m_einmalauf) {
        // The first expansion asks the tree window for the children.
        if (!(m_baum.m_modus == BAUM_MY && embeddingmodus))
            Dienst_TreeAktion(TREE_AUFKLAPP_ARB + 2 * (m_baum.m_modus - BAUM_ARB), k);
        if (m_baum.Knoten(nummer) != k) return;
    }
    m_baum.Aufgeklappt(k, auf);
    // The work-area tree's pictures do not follow the expanded state.
    if (m_baum.m_modus != BAUM_ARB) Set_TreeItemImage(m_baum, k);
    if (auf) Q_EMIT Aufgeklappt(k);
}

CDriveData* CEigTreeCtrl::Treffer(QPoint p, uint32_t& flags) const {
    const QModelIndex i = indexAt(p);
    flags = 0;
    if (!i.isValid()) return nullptr;
    // The cell (icon and label) is the item; the indentation with the expand button is not.
    if (visualRect(i).contains(p)) flags |= TREEHIT_ITEM;
    return BaumModell::Knoten(i);
}

void CEigTreeCtrl::mousePressEvent(QMouseEvent* e) {
    uint32_t flags = 0;
    CDriveData* k = Treffer(e->position().toPoint(), flags);
    if (e->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        const TreeMenue menue = Tree_KontextMenue(m_baum, k, flags);
        if (!menue.popup.empty() && menuedienst) {
            const int id = menuedienst(this, menue, e->globalPosition().toPoint());
            if (id) Tree_Befehl(m_baum, id);
        }
        e->accept();
        return;
    }
    if (e->button() != Qt::LeftButton) return QTreeView::mousePressEvent(e);
    setFocus(Qt::MouseFocusReason);
    const uint64_t nummer = k ? k->m_nummer : 0;
    // An outline entry's line beside its item opens or closes it in the tree's
    // own click: the control's expand button must not toggle it back.
    const bool eigenes = k && k->m_art == KN_OUTLINEEIN && !(flags & TREEHIT_ITEM);
    Tree_Klick(m_baum, k, flags);
    if (eigenes) {
        e->accept();
        return;
    }
    // The control's own handling (selection, the expand button) on what is still there.
    if (!k || m_baum.Knoten(nummer) == k) QTreeView::mousePressEvent(e);
}

void CEigTreeCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QTreeView::mouseDoubleClickEvent(e);
    uint32_t flags = 0;
    CDriveData* k = Treffer(e->position().toPoint(), flags);
    // A double click on the expand button is two clicks on it.
    if (k && !(flags & TREEHIT_ITEM)) return QTreeView::mousePressEvent(e);
    Tree_Doppelklick(m_baum, k, flags);
    e->accept();
}

void CEigTreeCtrl::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F3 || e->key() == Qt::Key_F4) {
        Tree_F3F4(m_baum, e->key() == Qt::Key_F3);
        e->accept();
        return;
    }
    QTreeView::keyPressEvent(e);
    Tree_NachTaste(m_baum);
}

void CEigTreeCtrl::currentChanged(const QModelIndex& neu, const QModelIndex& alt) {
    QTreeView::currentChanged(neu, alt);
    m_baum.m_gewaehlt = BaumModell::Knoten(neu);
}
