// The frame of a window of a work area: the splitter panes and their views, the
// title, and what a close or a size change by the user means for the area and
// for the automatic arrangement.
#include "shell/qt/kalframe_qt.h"

#include "core/kaldoc.h"
#include "fileio/sichern.h"
#include "core/kalglobals.h"
#include "core/satz.h"
#include "interp/kdotext.h"
#include "core/undo.h"
#include "shell/treeaktion.h"
#include "platform/qt/uihost_qt.h"
#include "view/kalview.h"
#include "view/qt/kalviewwidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QMetaObject>
#include <QMdiArea>
#include <QMenu>
#include <QSplitter>
#include <QStyle>

#include <algorithm>

namespace {
constexpr int PANE_MIN = 10; // least size of a pane; a pane dragged below it goes

void Titel_Geaendert(kalw::CDocBase* doc);

// Every frame of an area, in the order of the MDI area's list.
std::vector<QtKalFrame*> Rahmen_Von(const CKalDoc* doc, QWidget* eltern) {
    std::vector<QtKalFrame*> v;
    if (!eltern) return v;
    for (QMdiSubWindow* w : eltern->findChildren<QMdiSubWindow*>())
        if (auto* f = dynamic_cast<QtKalFrame*>(w); f && f->Doc() == doc && f->Ok()) v.push_back(f);
    return v;
}

} // namespace

bool QtKalFrame::platzierunglaeuft = false;

QtKalFrame::QtKalFrame(CKalDoc* doc) : m_doc(doc) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowIcon(style()->standardIcon(QStyle::SP_FileIcon));
    m_zeilen = new QSplitter(Qt::Vertical);
    m_zeilen->setChildrenCollapsible(true);
    m_zeilen->setHandleWidth(5);
    setWidget(m_zeilen);
    connect(m_zeilen, &QSplitter::splitterMoved, this, [this] { Zusammenlegen(); });
    if (!Neue_Pane(0, 0)) return;
    doc->onTitleChanged = Titel_Geaendert;
    // The frame's own menu splits it, as the Window menu does for the active frame.
    if (QMenu* menue = systemMenu()) {
        menue->addSeparator();
        menue->addAction(QStringLiteral("In &Zeilen teilen"), this, [this] { Teilen(false); });
        menue->addAction(QStringLiteral("In &Spalten teilen"), this, [this] { Teilen(true); });
    }
}

QtKalFrame::~QtKalFrame() {
    for (auto& p : m_panes)
        if (p->widget) p->widget->Flaeche()->Setze_View(nullptr);
}

QtKalFrame::Pane* QtKalFrame::Neue_Pane(int zeile, int spalte) {
    auto p = std::make_unique<Pane>();
    p->view = std::make_unique<CKalView>();
    p->view->AttachDocument(m_doc);
    p->widget = new KalViewWidget;
    p->widget->setMinimumSize(PANE_MIN, PANE_MIN);
    p->widget->Flaeche()->Setze_View(p->view.get());
    if (p->view->OnCreate() != 0) {
        p->widget->Flaeche()->Setze_View(nullptr);
        delete p->widget;
        p->view.reset(); // detaches itself
        return nullptr;
    }
    CKalView* v = p->view.get();
    p->widget->beimFokus = [this, v] { m_fokus = v; };
    p->zeile = zeile;
    p->spalte = spalte;
    while (static_cast<int>(m_reihen.size()) <= zeile) {
        auto* reihe = new QSplitter(Qt::Horizontal);
        reihe->setChildrenCollapsible(true);
        reihe->setHandleWidth(5);
        connect(reihe, &QSplitter::splitterMoved, this, [this, reihe] {
            Spalten_Angleichen(reihe);
            Zusammenlegen();
        });
        m_zeilen->addWidget(reihe);
        m_reihen.push_back(reihe);
    }
    m_reihen[static_cast<size_t>(zeile)]->insertWidget(spalte, p->widget);
    p->view->OnInitialUpdate();
    m_panes.push_back(std::move(p));
    return m_panes.back().get();
}

std::vector<CKalView*> QtKalFrame::Views() const {
    std::vector<const Pane*> v;
    for (const auto& p : m_panes)
        v.push_back(p.get());
    std::sort(v.begin(), v.end(), [](const Pane* a, const Pane* b) {
        return std::pair(a->zeile, a->spalte) < std::pair(b->zeile, b->spalte);
    });
    std::vector<CKalView*> r;
    for (const Pane* p : v)
        r.push_back(p->view.get());
    return r;
}

bool QtKalFrame::Hat_View(const kalw::CViewBase* view) const {
    return std::any_of(m_panes.begin(), m_panes.end(),
                       [view](const auto& p) { return p->view.get() == view; });
}

KalViewWidget* QtKalFrame::Widget(const kalw::CViewBase* view) const {
    for (const auto& p : m_panes)
        if (p->view.get() == view) return p->widget;
    return nullptr;
}

CKalView* QtKalFrame::Aktive_View() const {
    if (m_fokus && Hat_View(m_fokus)) return m_fokus;
    const std::vector<CKalView*> v = Views();
    return v.empty() ? nullptr : v.front();
}

int QtKalFrame::Zeilen() const {
    return static_cast<int>(m_reihen.size());
}

int QtKalFrame::Spalten() const {
    return m_reihen.empty() ? 0 : m_reihen.front()->count();
}

bool QtKalFrame::Teilen(bool spalten) {
    if (m_panes.empty()) return false;
    if (spalten) {
        if (Spalten() >= 2) return false;
        const int zeilen = Zeilen();
        for (int z = 0; z < zeilen; ++z)
            if (!Neue_Pane(z, 1)) return false;
        for (QSplitter* r : m_reihen)
            r->setSizes({r->width() / 2, r->width() - r->width() / 2});
    } else {
        if (Zeilen() >= 2) return false;
        const int n = Spalten();
        for (int s = 0; s < n; ++s)
            if (!Neue_Pane(1, s)) return false;
        m_zeilen->setSizes({m_zeilen->height() / 2, m_zeilen->height() - m_zeilen->height() / 2});
        Spalten_Angleichen(m_reihen.front());
    }
    // The new panes' tabs get their labels, the others the view numbers they now need.
    Titel_Geaendert(m_doc);
    return true;
}

// The columns of both rows stay aligned, as in one grid.
void QtKalFrame::Spalten_Angleichen(QSplitter* quelle) {
    for (QSplitter* r : m_reihen)
        if (r != quelle && r->count() == quelle->count()) r->setSizes(quelle->sizes());
}

void QtKalFrame::Zusammenlegen() {
    if (m_panes.size() <= 1) return;
    // A row dragged to nothing: its panes go.
    const QList<int> zh = m_zeilen->sizes();
    for (int z = static_cast<int>(m_reihen.size()) - 1; z >= 0 && m_reihen.size() > 1; --z) {
        if (zh.value(z) >= PANE_MIN) continue;
        for (size_t i = m_panes.size(); i-- > 0;)
            if (m_panes[i]->zeile == z) Pane_Entfernen(i);
    }
    // A column dragged to nothing.
    if (m_reihen.empty()) return;
    const QList<int> sb = m_reihen.front()->sizes();
    for (int s = static_cast<int>(sb.size()) - 1; s >= 0 && m_reihen.front()->count() > 1; --s) {
        if (sb.value(s) >= PANE_MIN) continue;
        for (size_t i = m_panes.size(); i-- > 0;)
            if (m_panes[i]->spalte == s) Pane_Entfernen(i);
    }
}

void QtKalFrame::Pane_Entfernen(size_t i) {
    Pane* p = m_panes[i].get();
    const int zeile = p->zeile, spalte = p->spalte;
    if (m_fokus == p->view.get()) m_fokus = nullptr;
    p->widget->Flaeche()->Setze_View(nullptr);
    p->view->OnDestroy();
    p->view->DetachDocument();
    p->widget->hide();
    p->widget->deleteLater();
    m_panes.erase(m_panes.begin() + static_cast<std::ptrdiff_t>(i));
    // The panes behind it move up a place.
    const bool zeileleer =
        std::none_of(m_panes.begin(), m_panes.end(), [zeile](const auto& q) { return q->zeile == zeile; });
    const bool spalteleer =
        std::none_of(m_panes.begin(), m_panes.end(), [spalte](const auto& q) { return q->spalte == spalte; });
    for (auto& q : m_panes) {
        if (zeileleer && q->zeile > zeile) --q->zeile;
        if (spalteleer && q->spalte > spalte) --q->spalte;
    }
    if (zeileleer && static_cast<size_t>(zeile) < m_reihen.size()) {
        m_reihen[static_cast<size_t>(zeile)]->hide();
        m_reihen[static_cast<size_t>(zeile)]->deleteLater();
        m_reihen.erase(m_reihen.begin() + zeile);
    }
    // The area's other views were renumbered.
    if (m_doc) Titel_Geaendert(m_doc);
}

void QtKalFrame::View_Schliessen(const kalw::CViewBase* view) {
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i]->view.get() == view) {
            Pane_Entfernen(i);
            break;
        }
    if (m_panes.empty()) {
        // Deleted later, or with the main window when the event loop has ended.
        hide();
        deleteLater();
        // The area's other frames count one fewer.
        if (m_doc) Titel_Geaendert(m_doc);
    }
}

void QtKalFrame::OnUpdateFrameTitle() {
    if (!m_doc) return;
    QString titel = kalw::ToQ(m_doc->GetTitle());
    const std::vector<QtKalFrame*> alle = Rahmen_Von(m_doc, parentWidget() ? window() : nullptr);
    if (alle.size() > 1) {
        const auto it = std::find(alle.begin(), alle.end(), this);
        titel += QStringLiteral(":%1").arg(static_cast<int>(it - alle.begin()) + 1);
    }
    if (titel != windowTitle()) setWindowTitle(titel);
    // The tabs also follow a change of the area's views that leaves this title as it was.
    MainFrame_TreeAktion(TREE_TITEL, this);
}

void QtKalFrame::closeEvent(QCloseEvent* e) {
    anordnungfaellig = fensteranordnung;
    if (!m_doc || m_panes.empty()) {
        e->accept();
        return;
    }
    // Views of the area outside this frame keep it open.
    if (m_doc->Views().size() > m_panes.size()) {
        e->ignore();
        while (!m_panes.empty())
            View_Schliessen(m_panes.back()->view.get());
        return;
    }
    // The area's last frame: the area closes with it, when it may.
    e->ignore();
    if (!Sichern_VorSchliessen(m_doc)) return;
    m_doc->OnCloseDocument(); // closes this frame through the main window
}

void QtKalFrame::resizeEvent(QResizeEvent* e) {
    QMdiSubWindow::resizeEvent(e);
    // The layout of the panes may shrink a maximised frame to its size hint; it
    // takes the area again once the layout has settled.
    if (isMaximized() && mdiArea() && size() != mdiArea()->viewport()->size() && !m_nachmaximieren) {
        m_nachmaximieren = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_nachmaximieren = false;
                if (!isMaximized() || !mdiArea() || size() == mdiArea()->viewport()->size()) return;
                const bool vorher = platzierunglaeuft;
                platzierunglaeuft = true;
                showNormal();
                showMaximized();
                platzierunglaeuft = vorher;
            },
            Qt::QueuedConnection);
    }
    // A size the user gives ends the automatic arrangement.
    if (!platzierunglaeuft && isVisible() && !isMinimized() &&
        QGuiApplication::mouseButtons() != Qt::NoButton)
        fensteranordnung = 0;
}

void QtKalFrame::changeEvent(QEvent* e) {
    QMdiSubWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && !platzierunglaeuft && isMaximized()) fensteranordnung = 0;
}

namespace {
void Titel_Geaendert(kalw::CDocBase* doc) {
    for (QWidget* w : QApplication::topLevelWidgets())
        for (QMdiSubWindow* s : w->findChildren<QMdiSubWindow*>())
            if (auto* f = dynamic_cast<QtKalFrame*>(s); f && f->Ok() && f->Doc() == doc)
                f->OnUpdateFrameTitle();
}
} // namespace
