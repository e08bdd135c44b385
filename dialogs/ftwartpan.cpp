// The maintenance-password panel, its question and the password editor.
#include "dialogs/ftwartpan.h"

#include "core/meldnr.h"
#include "core/inispeicher.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "dialogs/filetrans.h"
#include "dialogs/ftprofdialog.h"
#include "transfer/fernzugriff.h"
#include "transfer/ftprofil.h"

namespace {

// The stored maintenance password of a level, unscrambled (empty: none).
std::u16string WartPass_Gespeichert(int ebene) {
    std::u16string p;
    FtProf_WartPass(0, p, ebene);
    return p;
}

// Whether a typed password is the level's: same length (at most 40) and the same
// characters, case included; a level without one takes only an empty entry.
bool WartPass_Gleich(const std::u16string& eingabe, int ebene) {
    // The stored password is held in a local copy just for the comparison; the result is taken
    // first, then the copy is wiped.
    std::u16string gespeichert = WartPass_Gespeichert(ebene);
    const bool gleich = eingabe.size() <= FTWART_MAX && eingabe == gespeichert;
    Ft_Wische(gespeichert);
    return gleich;
}

} // namespace

std::u16string FtWart_Pfad(int ebene) {
    switch (ebene) {
    case 1:
        return prvinifile;
    case 2:
        return standardinifile;
    case 3:
        return systeminifile;
    default:
        return {};
    }
}

std::u16string CFtPwFehl::Question() const {
    return u"Die eingegebenen Passworte sind unvollständig oder fehlerhaft oder nicht erforderlich.\n\n"
           u"Wollen Sie die Angaben korrigieren oder soll mit diesen Angaben die Verarbeitung fortgesetzt "
           u"werden?";
}

CFtWartPan::~CFtWartPan() {
    for (std::u16string& p : m_pass)
        Ft_Wische(p);
}

// With a settings dialog attached the permission goes to both places, and Erlaubt then reads the
// one in the dialog. A change to one of the two methods needs the same change in the other.
void CFtWartPan::Setze(int ebene, bool erlaubt) {
    m_erlaubt[ebene] = erlaubt;
    if (m_dlg != nullptr) m_dlg->m_erlaubt[ebene] = erlaubt;
}

bool CFtWartPan::Erlaubt(int ebene) const {
    if (ebene < 1 || ebene > 3) return false;
    return m_dlg != nullptr ? m_dlg->m_erlaubt[ebene] : m_erlaubt[ebene];
}

bool CFtWartPan::OnOK() {
    bool fehler = false;
    for (int e = 1; e <= 3; ++e) {
        // A level without a settings file has no entry to type into.
        if (!Frei(e)) Ft_Wische(m_pass[e]);
        const bool gleich = WartPass_Gleich(m_pass[e], e);
        Ft_Wische(m_pass[e]);
        // Level 1 without a settings file and without a password matches with its empty entry:
        // that is no error, yet the level is not granted. Levels 2 and 3 are granted by the match
        // alone.
        Setze(e, gleich && (e != 1 || Frei(1)));
        if (!gleich) fehler = true;
    }
    if (!fehler) return m_bestaetigt = true;
    // Permissions are already set here. If level 1 was typed wrongly and levels 2 and 3 have no
    // password and empty entries, 2 and 3 are granted, so the user is asked whether to go on with
    // those.
    if (!Erlaubt(1) && !Erlaubt(2) && !Erlaubt(3)) {
        Meld_MSGNr(MELD_3165);
        return false;
    }
    CFtPwFehl frage;
    return m_bestaetigt = frage.DoModal() == kalw::ID_OK;
}

std::u16string CFtWartPan::Question() const {
    std::u16string q;
    for (int e = 1; e <= 3; ++e) {
        if (e > 1) q += u'\n';
        q += m_pfad[e];
    }
    return q;
}

bool FtWartPan_Frage(CFtWartPan& pan) {
    for (;;) {
        pan.m_bestaetigt = false;
        if (pan.DoModal() != kalw::ID_OK) return false;
        // The form has checked already; a host without one leaves the entries here.
        if (pan.m_bestaetigt || pan.OnOK()) break;
    }
    return pan.Erlaubt(1) || pan.Erlaubt(2) || pan.Erlaubt(3);
}

bool FtWart_Geschuetzt(bool ebenen[4]) {
    bool eine = false;
    // The loop goes on after the first protected level, because the caller gets the flag of each
    // level as well as the summary.
    for (int e = 1; e <= 3; ++e) {
        std::u16string stand;
        ebenen[e] = FtProf_WartPass(2, stand, e) != 0;
        Ft_Wische(stand);
        eine = eine || ebenen[e];
    }
    return eine;
}

// ---- the editor

CFtWartPass::~CFtWartPass() {
    Wischen();
}

void CFtWartPass::Wischen() {
    Ft_Wische(m_alt);
    Ft_Wische(m_neu);
    Ft_Wische(m_wdh);
}

int CFtWartPass::Ebene() const {
    if (m_versteckt == nullptr || m_auswahl < 0 || static_cast<size_t>(m_auswahl) >= m_versteckt->size())
        return 0;
    const std::u16string& e = (*m_versteckt)[static_cast<size_t>(m_auswahl)];
    // A hidden entry starts with the digit of its level, so one beginning with '2' gives level 2.
    // Another first character, an empty entry or no selection gives 0.
    return !e.empty() && e[0] >= u'1' && e[0] <= u'3' ? e[0] - u'0' : 0;
}

std::u16string CFtWartPass::Pfad() const {
    const int e = Ebene();
    return e == 0 ? std::u16string() : FtWart_Pfad(e);
}

bool CFtWartPass::Loeschen() {
    if (Frage_Box(Get_ResString(MELD_3232)) != kalw::ID_YES) return false;
    // The request alone removes nothing: OnOK still demands the present password in m_alt.
    m_loeschen = true;
    return OnOK();
}

bool CFtWartPass::OnOK() {
    const int ebene = Ebene();
    if (m_alt.size() > FTWART_MAX || m_neu.size() > FTWART_MAX || ebene == 0 ||
        !WartPass_Gleich(m_alt, ebene)) {
        Wischen();
        // The delete request is dropped with the entries; left set, the next OK would remove the
        // password instead of changing it.
        m_loeschen = false;
        Meld_MSGNr(MELD_3225);
        return false;
    }
    if (m_loeschen) {
        // Removing means storing an empty password, so the common path below serves both cases.
        // The repetition is not compared here.
        Ft_Wische(m_neu);
    } else {
        if (m_neu != m_wdh) {
            Wischen();
            Meld_MSGNr(MELD_3226);
            return false;
        }
        // Two empty new entries close the dialog with OK but store nothing, and m_geaendert stays
        // false. A password is removed through Loeschen only.
        if (m_neu.empty()) {
            Wischen();
            return m_bestaetigt = true;
        }
        if (m_neu.size() < 4) {
            Wischen();
            Meld_MSGNr(MELD_3226);
            return false;
        }
    }
    // The order matters: the new password is stored, the level's neu key is filled, the profiles
    // in the list are re-stored, and then the level's keys are loaded. m_versteckt cannot be null
    // here, since Ebene gave a level.
    FtProf_WartPass(1, m_neu, ebene);
    Wischen();
    m_loeschen = false;
    FtProf_WartPass(2, FtProf_Schluessel(ebene).neu, ebene);
    FtProf_Umschluesseln(*m_versteckt, ebene);
    FtProf_LadeSchluessel(ebene);
    m_geaendert = true;
    return m_bestaetigt = true;
}

void FtWartPass_Lauf(CFileTrans& dlg) {
    CFtWartPass ed;
    // The editor borrows the lists of the settings dialog and does not own them. They are
    // therefore rebuilt only after the loop, when the editor no longer needs them.
    ed.m_sichtbar = &dlg.m_sichtbar;
    ed.m_versteckt = &dlg.m_versteckt;
    ed.m_auswahl = dlg.m_auswahl;
    if (ed.Ebene() == 0) return;
    for (;;) {
        ed.m_bestaetigt = false;
        if (ed.DoModal() != kalw::ID_OK) break;
        // The form has checked already; a host without one leaves the entries here.
        if (ed.m_bestaetigt || ed.OnOK()) break;
    }
    if (ed.m_geaendert) dlg.OnInitDialog();
}

bool FtProf_EbeneDialog(std::u16string_view name, int ebene) {
    if (ebene < 1 || ebene > 3) return false;
    FtProf_LadeSchluessel(0);
    std::u16string stand;
    const bool geschuetzt = FtProf_WartPass(2, stand, ebene) != 0;
    Ft_Wische(stand);
    if (geschuetzt) {
        CFtWartPan pan;
        // Only this level gets a path, so the panel enables its entry alone.
        pan.m_pfad[ebene] = FtWart_Pfad(ebene);
        FtWartPan_Frage(pan);
        return false;
    }
    CFtProfDlg dlg;
    // The name has to be set before LeseProfil, which finds the profile by it.
    dlg.m_profilname.assign(name);
    dlg.LeseProfil(ebene);
    dlg.m_modus = FTPROF_AENDERN;
    dlg.m_ebene = ebene;
    return dlg.DoModal() == kalw::ID_OK;
}
