// The main window's defaults: work areas get views without widgets, and a command
// line goes to another instance through its local socket (shell/uebergabe.h).
#include "shell/hauptfenster.h"

#include "core/kaldoc.h"
#include "shell/uebergabe.h"
#include "view/kalview.h"

#include <algorithm>
#include <cerrno>

HauptFenster* hauptfenster = nullptr;

HauptFenster::HauptFenster() = default;

HauptFenster::~HauptFenster() {
    if (hauptfenster == this) hauptfenster = nullptr;
}

int HauptFenster::Uebergabe_Senden(std::u16string_view ziel, std::string_view daten) {
    return ::Uebergabe_Senden(ziel, daten);
}

bool HauptFenster::ArbFenster_Erstellen(CKalDoc* doc, bool) {
    auto view = std::make_unique<CKalView>();
    view->AttachDocument(doc);
    if (view->OnCreate() != 0) return false;
    view->OnInitialUpdate();
    m_views.push_back(std::move(view));
    return true;
}

void HauptFenster::ArbFenster_Schliessen(kalw::CViewBase* view) {
    const auto it = std::find_if(m_views.begin(), m_views.end(),
                                 [view](const std::unique_ptr<CKalView>& v) { return v.get() == view; });
    if (it != m_views.end())
        m_views.erase(it); // the view detaches itself as it goes
    else if (view)
        view->DetachDocument();
}
