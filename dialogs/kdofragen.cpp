// The small questions of commands and procedures.
#include "dialogs/kdofragen.h"

#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "fileio/kdoread.h"
#include "interp/msgpump.h"

#include <algorithm>
#include <iterator>

// ---- The interrupt dialog ----

void CPrWaAbr::Init() {
    m_prozfrei = Abbruch_MitDialog();
    m_waitfrei = waitlaeuft != 0;
    m_dateifrei = dateilauf != 0 || fernlesen != 0 || ftneulaeuft != 0;
}

int CPrWaAbr::Knopf(int id) {
    switch (id) {
    case IDC_PRWA_PROZEDUR:
        m_waitabbruch = m_prozabbruch = m_dateiabbruch = 1;
        return kalw::ID_OK;
    case IDC_PRWA_WAIT:
        m_waitabbruch = 1;
        return kalw::ID_OK;
    case IDC_PRWA_DATEIEN:
        m_dateiabbruch = 1;
        return kalw::ID_OK;
    default:
        return kalw::ID_CANCEL;
    }
}

void Abbruch_Menue() {
    if (!Abbruch_MitDialog()) {
        Abbruch_OhneDialog();
        return;
    }
    CPrWaAbr dlg;
    if (dlg.DoModal() != kalw::ID_OK) return;
    // Whatever ended while the dialog was open is left alone: each request
    // only acts on what still runs.
    if (dlg.m_prozabbruch && Abbruch_MitDialog()) {
        // Said while the run still lasts, so it lands in its protocol.
        Meld_MSGNr(MELD_3613);
        Abbruch_Ausfuehren(ABBRUCH_PROZEDUR);
    }
    if (dlg.m_waitabbruch) Abbruch_Ausfuehren(ABBRUCH_WAIT);
    if (dlg.m_dateiabbruch) Abbruch_Ausfuehren(ABBRUCH_DATEIEN);
    if (!dlg.m_prozabbruch && !dlg.m_waitabbruch && !dlg.m_dateiabbruch) Abbruch_Ausfuehren(ABBRUCH_NICHTS);
    // An -i file ends as well: cleared only after the request, which asks
    // whether one still runs.
    if (dlg.m_prozabbruch) batchmodus = 0;
}

// ---- The trace functions ----

namespace {

constexpr int DEBUG_TEXTE[] = {3338, 3339, 3340, 3341, 3342, 3344, 3343, 3345, 3353, 3354, 3355, 3367};

} // namespace

void CDebugOpt::Init() {
    m_liste.clear();
    m_wahl.clear();
    for (size_t i = 0; i < std::size(DEBUG_TEXTE); ++i) {
        m_liste.emplace_back(Get_ResString(DEBUG_TEXTE[i]));
        m_wahl.push_back(m_trace && m_trace->size() > i + 1 && (*m_trace)[i + 1] == u'1' ? 1 : 0);
    }
}

void CDebugOpt::AlleWaehlen(bool an) {
    std::fill(m_wahl.begin(), m_wahl.end(), an ? 1 : 0);
}

int CDebugOpt::OK() {
    if (m_trace) {
        if (m_trace->size() < m_wahl.size() + 1) m_trace->resize(m_wahl.size() + 1, u'0');
        (*m_trace)[0] = u'1';
        for (size_t i = 0; i < m_wahl.size(); ++i)
            (*m_trace)[i + 1] = m_wahl[i] ? u'1' : u'0';
    }
    return kalw::ID_OK;
}
