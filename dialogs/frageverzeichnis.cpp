// The directory question. The host's answer is checked here as the form's OK
// checks it, so a scripted or hurried answer never hands back an unusable folder.
#include "dialogs/frageverzeichnis.h"

#include "core/dateihilf.h"

bool CFrageVerzeichnis::OnOK() {
    if (m_verzeichnis.empty()) return false;
    return Check_VerzeichnisText(m_verzeichnis, m_label, false, VERZ_FRAGEN | VERZ_MELDEN) == 0;
}

int Frage_Verzeichnis(std::u16string_view label, std::u16string& verz) {
    CFrageVerzeichnis dlg;
    dlg.m_label.assign(label);
    dlg.m_verzeichnis = verz;
    while (dlg.DoModal() == kalw::ID_OK) {
        if (dlg.OnOK()) {
            verz = dlg.m_verzeichnis;
            return 1;
        }
    }
    return 0;
}
