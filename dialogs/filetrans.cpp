// The transfer settings dialog's lists and buttons, and the key import loop.
#include "dialogs/filetrans.h"

#include "core/codetab.h"
#include "core/inisektionen.h"
#include "core/inispeicher.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "dialogs/ftprofdialog.h"
#include "dialogs/ftwartpan.h"
#include "openft/keydatei.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "transfer/ftprofil.h"

#include <openssl/crypto.h>

namespace {

// Holds the function that FileTrans_Passwort calls; it starts as FtWartPass_Lauf and may be null.
FtWartPassLauf ftwartpasslauf = FtWartPass_Lauf;

// Overwrites the characters before clearing, because clear() only sets the length to zero and
// would leave the text in the buffer. OPENSSL_cleanse is used since a plain memset before a clear
// may be optimised away.
void Key_Wischen(std::u16string& s) {
    if (!s.empty()) OPENSSL_cleanse(s.data(), s.size() * sizeof(char16_t));
    s.clear();
}

} // namespace

CKeyDatei::~CKeyDatei() {
    Key_Wischen(m_passphrase);
}

// Returns the previous function so that the caller can put it back afterwards. Null turns
// FileTrans_Passwort into a no-op.
FtWartPassLauf Set_FtWartPassLauf(FtWartPassLauf neu) {
    const FtWartPassLauf alt = ftwartpasslauf;
    ftwartpasslauf = neu;
    return alt;
}

void FileTrans_Passwort(CFileTrans& dlg) {
    if (ftwartpasslauf != nullptr) ftwartpasslauf(dlg);
}

// Rebuilds both lists and selects the first entry, or -1 when there is none. Needs m_erlaubt set
// beforehand, since it decides which levels are listed.
void CFileTrans::OnInitDialog() {
    FtProf_LadeSchluessel(0);
    m_sichtbar.clear();
    FuellListe_FtProfile(m_versteckt, m_erlaubt[1], m_erlaubt[2], m_erlaubt[3]);
    // Both lists must stay index for index alike, as m_auswahl is looked up in m_versteckt. So an
    // entry of three characters or fewer still adds an empty line; "2xyABC" shows as "ABC".
    for (const std::u16string& e : m_versteckt)
        m_sichtbar.push_back(e.size() > 3 ? e.substr(3) : std::u16string());
    m_auswahl = m_versteckt.empty() ? -1 : 0;
}

bool CFileTrans::Pruefen() const {
    return m_meldstufe >= 0 && m_meldstufe <= 11;
}

// The level is the first character of the selected entry: '2' gives 2. No selection, an index past
// the end or another character gives 0.
int CFileTrans::Ebene() const {
    if (m_auswahl < 0 || static_cast<size_t>(m_auswahl) >= m_versteckt.size()) return 0;
    const std::u16string& e = m_versteckt[static_cast<size_t>(m_auswahl)];
    return !e.empty() && e[0] >= u'1' && e[0] <= u'3' ? e[0] - u'0' : 0;
}

// A blank second character marks an entry that has a level but no profile.
bool CFileTrans::IstProfil() const {
    if (Ebene() == 0) return false;
    const std::u16string& e = m_versteckt[static_cast<size_t>(m_auswahl)];
    return e.size() > 1 && e[1] != u' ';
}

std::u16string CFileTrans::ProfilName() const {
    if (!IstProfil()) return {};
    return m_versteckt[static_cast<size_t>(m_auswahl)].substr(3, 200);
}

// Change or delete: the selected profile in the profile dialog.
bool CFileTrans::Profil_Dialog(int modus) {
    if (!IstProfil()) return false;
    CFtProfDlg dlg;
    dlg.m_profilname = ProfilName();
    dlg.LeseProfil(Ebene());
    dlg.m_modus = modus;
    dlg.m_ebene = Ebene();
    return dlg.DoModal() == kalw::ID_OK;
}

bool CFileTrans::Aendern() {
    return Profil_Dialog(FTPROF_AENDERN);
}

bool CFileTrans::Loeschen() {
    // The list is read again only after OK, which also moves the selection back to the first
    // entry.
    if (!Profil_Dialog(FTPROF_LOESCHEN)) return false;
    OnInitDialog();
    return true;
}

bool CFileTrans::Neu() {
    CFtProfDlg dlg;
    dlg.m_modus = FTPROF_NEU;
    dlg.m_ebene = Ebene();
    // A selected profile serves as the template for the new one; otherwise only the level is taken
    // over and the code table starts as codeebcdic8.
    if (IstProfil()) {
        dlg.m_profilname = ProfilName();
        dlg.LeseProfil(Ebene());
    } else {
        dlg.m_stdcode = codeebcdic8;
    }
    if (dlg.DoModal() != kalw::ID_OK) return false;
    OnInitDialog();
    return true;
}

bool CFileTrans::Key() {
    if (m_versteckt.empty()) return false;
    CKeyDatei dlg;
    dlg.m_ident = rechnername;
    // Without a level in the selected entry the keys go to level 2.
    const int ebene = Ebene() != 0 ? Ebene() : 2;
    if (IstProfil()) {
        CFtProf prof;
        prof.m_profilname = ProfilName();
        prof.LeseProfil(ebene);
        if (prof.m_proftyp == FTTYP_OPENFT_BS2 || prof.m_proftyp == FTTYP_OPENFT_UNIX)
            dlg.m_ident = prof.m_ftname;
    }
    // A failed import reports its error and shows the same dialog object again, so its fields keep
    // their values for another try. Only success or cancelling ends the loop.
    while (dlg.DoModal() == kalw::ID_OK) {
        std::string meldung, pub, priv;
        std::string pass = kalw::U16ToUtf8(dlg.m_passphrase);
        const int rc = KeyDatei_PemImpExp('i', kalw::NameToNative(dlg.m_pemdatei).c_str(), pass.c_str(),
                                          kalw::U16ToUtf8(dlg.m_ident).c_str(), ebene, &meldung,
                                          dlg.m_basisname, &pub, &priv);
        // Wiped right after the call, whatever its result; the dialog's own copy stays for a retry
        // until ~CKeyDatei wipes it.
        if (!pass.empty()) OPENSSL_cleanse(pass.data(), pass.size());
        if (rc == 0) {
            Box_Info(
                kalw::Str_Format(Get_ResString(3700), kalw::NameFromNative(pub), kalw::NameFromNative(priv)));
            return true;
        }
        if (meldung.empty())
            Meld_ERR(kalw::Str_Format(Get_ResString(3702), rc));
        else
            Meld_ERR(kalw::Str_Format(Get_ResString(3701), rc, kalw::Latin1ToU16(meldung)));
    }
    return false;
}

bool FileTrans_Einstellungen() {
    CFileTrans dlg;
    dlg.m_meldstufe = loglevel;
    dlg.m_ausgabe = msgtype;
    dlg.m_translate = translatetype;
    // Indexed by level, 1 to 3. Level 1 is offered only when prvinifile is set.
    dlg.m_erlaubt[1] = !prvinifile.empty();
    dlg.m_erlaubt[2] = dlg.m_erlaubt[3] = true;
    bool geschuetzt[4] = {};
    if (FtWart_Geschuetzt(geschuetzt)) {
        // The panel takes away every level whose password was not given.
        CFtWartPan pan;
        pan.m_dlg = &dlg;
        for (int ebene = 1; ebene <= 3; ++ebene)
            pan.m_pfad[ebene] = FtWart_Pfad(ebene);
        if (!FtWartPan_Frage(pan)) return false;
    }
    // Must follow the password panel, which may still withdraw levels from m_erlaubt.
    dlg.OnInitDialog();
    // A message level outside 0 to 11 is treated like cancelling: neither the globals nor the ini
    // values change.
    if (dlg.DoModal() != kalw::ID_OK || !dlg.Pruefen()) return false;
    loglevel = dlg.m_meldstufe;
    msgtype = dlg.m_ausgabe;
    translatetype = dlg.m_translate;
    Ini_SchreibInt(SEK_FILETRANSFER, u"LogLevel", loglevel, 0);
    Ini_SchreibInt(SEK_FILETRANSFER, u"MsgType", msgtype, 0);
    Ini_SchreibInt(SEK_FILETRANSFER, u"TranslateType", translatetype, 0);
    return true;
}
