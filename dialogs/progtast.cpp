// The program-key dialogs change the table at once: "&Schließen" only closes.
#include "dialogs/progtast.h"

#include "core/arbhilf.h"
#include "core/einstlisten.h"
#include "core/inispeicher.h"
#include "core/progobjekte.h"
#include "interp/kdotext.h"

// Edits, clearing and loading write straight to Prog_Objekte().progtasttexte, and Init then
// rebuilds m_liste from it, so the list is only a copy for display.
std::u16string CProgtaend::Name() const {
    return Get_ProgTastName(m_index);
}

void CProgTast::Init() {
    m_liste.clear();
    for (int i = 0; i < PROGTAST_ANZ; ++i)
        m_liste.push_back(Get_ProgTastName(i) + Prog_Objekte().progtasttexte[i]);
    m_wahl = 0;
}

int CProgTast::Aendern() {
    const int index = m_wahl;
    if (index < 0 || index >= PROGTAST_ANZ) return kalw::ID_CANCEL;
    CProgtaend dlg;
    dlg.m_index = index;
    dlg.m_text = Prog_Objekte().progtasttexte[index];
    const int rc = dlg.DoModal();
    // substr cuts a longer text to its first 512 characters and takes a shorter one whole.
    if (rc == kalw::ID_OK) Prog_Objekte().progtasttexte[index] = dlg.m_text.substr(0, PROGTAST_TEXTMAX);
    Init();
    m_wahl = index;
    return rc;
}

void CProgTast::AlleLoeschen() {
    for (std::u16string& t : Prog_Objekte().progtasttexte)
        t.clear();
    Init();
}

void CProgTast::AlleLaden() {
    // Emptied first, so that no old text can stay behind for a key the load does not fill.
    for (std::u16string& t : Prog_Objekte().progtasttexte)
        t.clear();
    Ini_ProgTasten(1);
    Init();
}

void CProgTast::AlleSichern() {
    Ini_ProgTasten(2);
    Ini_MeldFehler(0);
}

void ProgTast_Dialog() {
    CProgTast dlg;
    dlg.DoModal();
    Set_FocusView(nullptr);
}
