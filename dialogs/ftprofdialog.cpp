// The transfer profile dialog's rules and its OK.
#include "dialogs/ftprofdialog.h"

#include "core/codetab.h"
#include "core/inispeicher.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "platform/format.h"

namespace {

FtProfVergessen ftprofvergessen = nullptr;
FtProfGeaendert ftprofgeaendert = nullptr;

bool IstOpenFt(int typ) {
    return typ == FTTYP_OPENFT_BS2 || typ == FTTYP_OPENFT_UNIX;
}

// Names are upper-cased first: a letter is A to Z or a Latin-1 capital.
bool IstBuchstabe(char16_t c) {
    // 0xD7 is the multiplication sign, which lies among the Latin-1 capitals: 0xC4 (Ä) passes,
    // 0xD7 does not.
    return (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

} // namespace

// The former hook is returned so that a caller can put it back; null switches the call off, as
// OnOK tests for it.
FtProfVergessen Set_FtProfVergessen(FtProfVergessen neu) {
    const FtProfVergessen alt = ftprofvergessen;
    ftprofvergessen = neu;
    return alt;
}

FtProfGeaendert Set_FtProfGeaendert(FtProfGeaendert neu) {
    const FtProfGeaendert alt = ftprofgeaendert;
    ftprofgeaendert = neu;
    return alt;
}

int CFtProfDlg::Geschrieben_Ebene() const {
    int ebene = m_ebene >= 1 && m_ebene <= 3 ? m_ebene : Ini_SchreibEbene();
    // A write the settings store could not do went to the standard file.
    const auto da = [this](int e) {
        // The probe reads into an object of its own, so the fields of the dialog stay as they are.
        // Partner or host being filled counts as found.
        CFtProf p;
        p.m_profilname = m_profilname;
        p.LeseProfil(e);
        return !p.m_ftpartner.empty() || !p.m_host.empty();
    };
    // Level 2 replaces the expected level only when the profile is missing there and present on 2.
    // With m_ebene 3 and the profile found on 2 alone the result is 2; found on neither, it stays
    // 3.
    if (ebene != 2 && !da(ebene) && da(2)) ebene = 2;
    return ebene;
}

std::u16string CFtProfDlg::Titel() const {
    const int id = m_modus == FTPROF_AENDERN ? 3199 : m_modus == FTPROF_LOESCHEN ? 3198 : 3197;
    return Get_ResString(id);
}

int CFtProfDlg::Kapazitaet(int id) {
    switch (id) {
    case FTPROF_ID_NAME:
    case FTPROF_ID_FTNAME:
    case FTPROF_ID_PARTNER:
    case FTPROF_ID_USERID:
    case FTPROF_ID_ACCOUNT:
        return 16;
    case FTPROF_ID_HOST:
        return 32;
    case FTPROF_ID_LOGONPASS:
    case FTPROF_ID_FILEPASS:
    case FTPROF_ID_EXECPASS:
        return 40;
    case FTPROF_ID_REMSUCC:
    case FTPROF_ID_REMFAIL:
    case FTPROF_ID_LOCSUCC:
    case FTPROF_ID_LOCFAIL:
        return 256;
    case FTPROF_ID_TRFILE:
        return 512;
    case FTPROF_ID_TRANSADM:
        return 67;
    case FTPROF_ID_PREFIX:
        return 200;
    case FTPROF_ID_LEERERSATZ:
        return 2;
    default:
        return 0;
    }
}

bool CFtProfDlg::Frei(int id) const {
    const bool openft = IstOpenFt(m_proftyp);
    const bool bs2 = m_proftyp == FTTYP_OPENFT_BS2;
    switch (id) {
    case FTPROF_ID_NAME:
        return m_modus == FTPROF_NEU;
    case FTPROF_ID_FTNAME:
    case FTPROF_ID_PARTNER:
    case FTPROF_ID_TRANSADM:
        return openft;
    case FTPROF_ID_ACCOUNT:
        return openft ? bs2 : m_proftyp == FTTYP_FTP_BS2;
    case FTPROF_ID_FILEPASS:
    case FTPROF_ID_TRFILE:
    case FTPROF_ID_CCS:
        return bs2;
    case FTPROF_ID_CODE:
    case FTPROF_ID_UEBMODUS:
        return openft ? bs2 : true;
    case FTPROF_ID_CRYPT:
        return openft || m_proftyp != FTTYP_FTP_SSH;
    case FTPROF_ID_PASSIV:
        return !openft && m_proftyp != FTTYP_FTP_SSH;
    case FTPROF_ID_SICHER:
        return !openft;
    default:
        return true;
    }
}

// Choosing a type overwrites port, data type, transfer mode, safe overwrite and code, whatever was
// set before. The zeros come first because the switch then sets the data type again for one openFT
// type.
void CFtProfDlg::Typ_Waehlen(int typ) {
    m_proftyp = typ;
    m_port = FtProf_StdPort(typ);
    m_datatype = 0;
    m_uebmode = 0;
    m_sicherueber = FtProf_SicherVorgabe(typ);
    switch (typ) {
    case FTTYP_OPENFT_UNIX:
        m_datatype = 21;
        m_stdcode = -1; // the code box shows no selection
        break;
    case FTTYP_FTP_UNIX:
    case FTTYP_FTP_SSH:
        m_stdcode = codeunix;
        break;
    default:
        m_stdcode = codeebcdic8;
        break;
    }
}

bool CFtProfDlg::Pruefen() const {
    // The size is tested before the two characters are read. Empty and "40" pass, "4" fails on its
    // length and "4G" on its second digit.
    if (!m_leerersatz.empty() &&
        (m_leerersatz.size() != 2 || Hex_Wert(m_leerersatz[0]) < 0 || Hex_Wert(m_leerersatz[1]) < 0))
        return false;
    if (IstOpenFt(m_proftyp)) return !m_ftname.empty() && !m_ftpartner.empty() && !m_host.empty();
    return !m_host.empty() && !m_userid.empty();
}

bool CFtProfDlg::OnOK() {
    // The capitals must come before the name test, because IstBuchstabe knows no small letters.
    // The name is also looked up, written and reported in this form.
    for (auto& c : m_profilname)
        c = Gross_Uni(c);
    // A delete skips this test, so a profile whose stored name breaks the rule can still be
    // removed.
    if (m_modus != FTPROF_LOESCHEN && (m_profilname.empty() || !IstBuchstabe(m_profilname[0]))) {
        Meld_ERRNr(3200);
        return false;
    }
    if (m_modus == FTPROF_LOESCHEN) {
        const std::u16string frage = kalw::Str_Format(Get_ResString(3201), m_profilname);
        if (Frage_Box(frage, kalw::BOX_YESNO, kalw::BoxIcon::Question, 1) != kalw::ID_YES) return false;
        LoeschProfil(m_ebene);
    } else {
        if (!Pruefen()) {
            Meld_MSGNr(3204);
            return false;
        }
        // Only a new profile may not meet an existing one; a change is meant to replace it. The
        // lookup uses a second object, since reading into this one would touch the values just
        // typed.
        if (m_modus == FTPROF_NEU) {
            // An FTP or SFTP profile has no FT partner: its host tells that it exists.
            CFtProf vorhanden;
            vorhanden.m_profilname = m_profilname;
            vorhanden.LeseProfil(m_ebene);
            if (!vorhanden.m_ftpartner.empty() || !vorhanden.m_host.empty()) {
                Meld_ERR(kalw::Str_Format(Get_ResString(3202), m_profilname));
                return false;
            }
        }
        SchreibProfil(m_ebene);
    }
    // Both hooks run after the store was changed, and not at all after a refusal.
    // Geschrieben_Ebene reads the profile back and so needs the finished write; after a delete
    // there is nothing to find, hence m_ebene itself.
    if (ftprofvergessen != nullptr) ftprofvergessen(m_profilname);
    if (ftprofgeaendert != nullptr && !embeddingmodus)
        ftprofgeaendert(m_modus == FTPROF_LOESCHEN ? m_ebene : Geschrieben_Ebene(), m_modus, m_profilname);
    return true;
}
