/*
 * Runs the two password questions of a transfer. For the execute password a loop shows the dialog
 * and has OnOK compare the entry; a match ends it with true, a cancel with false. For the logon
 * values OnInitDialog must run before FragtEtwas and Question, since both read the flags it sets
 * from the leading '?'.
 */
#include "dialogs/ftpassdlg.h"

#include "core/meldnr.h"
#include "core/meldung.h"
#include "transfer/fernzugriff.h"

namespace {

const char16_t* const LOGFIL_NAMEN[LOGFIL_ANZAHL] = {
    u"Hostname", u"User-Id", u"Account-#", u"Logon-Passwort", u"Datei-Passwort", u"Transfer-Admission"};

} // namespace

CExecPassDlg::~CExecPassDlg() {
    Ft_Wische(m_passwort);
    Ft_Wische(m_erwartet);
}

bool CExecPassDlg::OnOK() {
    if (m_passwort.size() > FTPASS_MAX) m_passwort.resize(FTPASS_MAX);
    if (m_passwort == m_erwartet) return true;
    Meld_MSGNr(MELD_3228);
    Ft_Wische(m_passwort);
    return false;
}

bool Frage_ExecPass(std::u16string_view profil, std::u16string_view erwartet) {
    CExecPassDlg dlg;
    dlg.m_profil.assign(profil);
    dlg.m_erwartet.assign(erwartet);
    for (;;) {
        if (dlg.DoModal() != kalw::ID_OK) return false;
        if (dlg.OnOK()) return true;
    }
}

CLogFilPassDlg::~CLogFilPassDlg() {
    for (std::u16string& f : m_feld)
        Ft_Wische(f);
}

void CLogFilPassDlg::OnInitDialog() {
    for (int i = 0; i < LOGFIL_ANZAHL; ++i) {
        const bool gesperrt = m_modus == 2 && (i == LOGFIL_TA || i == LOGFIL_FILEPASS);
        // A second call would find the asked fields already emptied and lock them again, so this
        // runs once per set of values.
        m_frei[i] = !gesperrt && !m_feld[i].empty() && m_feld[i][0] == u'?';
        if (m_frei[i]) m_feld[i].clear();
    }
}

bool CLogFilPassDlg::FragtEtwas() const {
    for (bool f : m_frei)
        if (f) return true;
    return false;
}

std::u16string CLogFilPassDlg::Question() const {
    std::u16string q = m_profil;
    for (int i = 0; i < LOGFIL_ANZAHL; ++i)
        if (m_frei[i]) q += std::u16string(u"\n") + LOGFIL_NAMEN[i];
    return q;
}
