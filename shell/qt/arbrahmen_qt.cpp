// The frame of a view of a work area.
#include "shell/qt/arbrahmen_qt.h"

#include "core/kaldoc.h"
#include "platform/qt/uihost_qt.h"
#include "platform/uihost.h"
#include "view/kalview.h"
#include "view/qt/kalviewwidget.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

constexpr int START_BREITE = 820; // size of a new frame before the user changes it
constexpr int START_HOEHE = 640;

// The frame whose panes the status line shows.
QtArbRahmen* panerahmen = nullptr;

void Panes_Lenken(QtArbRahmen* rahmen) {
    panerahmen = rahmen;
    auto* qtui = dynamic_cast<kalw::QtUiHost*>(&kalw::Ui());
    if (!qtui) return;
    if (rahmen)
        qtui->paneZiel = [](int n, std::u16string_view t) {
            return panerahmen ? panerahmen->Pane(n, kalw::ToQ(t)) : 0;
        };
    else
        qtui->paneZiel = nullptr;
}

} // namespace

QtArbRahmen::QtArbRahmen(CKalDoc* doc, QWidget* eltern) : QWidget(eltern, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_widget = new KalViewWidget(this);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(true);
    // Panes 2 .. 6 left to right behind the message text; pane 1 the record count.
    for (size_t i = 0; i < m_panes.size(); ++i) {
        m_panes[i] = new QLabel(m_status);
        m_panes[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_status->addPermanentWidget(m_panes[i]);
    }
    auto* senkrecht = new QVBoxLayout(this);
    senkrecht->setContentsMargins(0, 0, 0, 0);
    senkrecht->setSpacing(0);
    senkrecht->addWidget(m_widget, 1);
    senkrecht->addWidget(m_status);
    resize(START_BREITE, START_HOEHE);

    m_view = std::make_unique<CKalView>();
    m_view->AttachDocument(doc);
    m_widget->Flaeche()->Setze_View(m_view.get());
    m_widget->beimFokus = [this] { Panes_Lenken(this); };
    if (m_view->OnCreate() != 0) {
        m_widget->Flaeche()->Setze_View(nullptr);
        m_view.reset();
        return;
    }
    m_view->OnInitialUpdate();
    Titel_Neu();
    m_ok = true;
}

QtArbRahmen::~QtArbRahmen() {
    if (panerahmen == this) Panes_Lenken(nullptr);
    if (m_widget) m_widget->Flaeche()->Setze_View(nullptr);
}

int QtArbRahmen::Pane(int n, const QString& text) {
    if (n < 1 || n > static_cast<int>(m_panes.size())) return 0;
    // Shown left to right as 2, 3, 4, 5, 6 and the record count (1) last.
    const size_t platz = n == 1 ? m_panes.size() - 1 : static_cast<size_t>(n - 2);
    m_panes[platz]->setText(text);
    return 1;
}

QString QtArbRahmen::Pane(int n) const {
    if (n < 1 || n > static_cast<int>(m_panes.size())) return {};
    const size_t platz = n == 1 ? m_panes.size() - 1 : static_cast<size_t>(n - 2);
    return m_panes[platz]->text();
}

void QtArbRahmen::Titel_Neu() {
    if (m_view && m_view->GetDocument()) setWindowTitle(kalw::ToQ(m_view->GetDocument()->GetTitle()));
}

void QtArbRahmen::View_Schliessen() {
    if (panerahmen == this) Panes_Lenken(nullptr);
    m_widget->Flaeche()->Setze_View(nullptr);
    m_view.reset();
    hide();
    deleteLater();
}

void QtArbRahmen::closeEvent(QCloseEvent* e) {
    CKalDoc* doc = m_view ? m_view->GetDocument() : nullptr;
    if (!doc) {
        e->accept();
        deleteLater();
        return;
    }
    if (doc->Views().size() > 1) {
        e->accept();
        View_Schliessen();
        return;
    }
    // The area's last view: the area closes with it, when it may.
    if (!doc->SaveModified()) {
        e->ignore();
        return;
    }
    e->accept();
    doc->OnCloseDocument(); // closes this frame through the main window
}
