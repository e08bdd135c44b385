/*
 * Runs one remote operation from profile to result and keeps, for the length of the program run,
 * what the user entered on the way. FtpSsh_Transfer reads the profile, completes the logon values,
 * publishes the variables, checks the execute password and then hands over to SSH_Session or
 * Ftp_Transfer. Two module-wide stores back this: passtab with logon values by profile and
 * execbestaetigt with confirmed execute passwords. Logon values entered in the dialog enter
 * passtab only after a successful run, and a changed profile makes its rows invalid.
 */
#include "transfer/ftpsshlauf.h"

#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/codetab.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/protokoll.h"
#include "core/strhilf.h"
#include "dialogs/ftpassdlg.h"
#include "dialogs/ftprofdialog.h"
#include "interp/kdoziel.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "transfer/fernzugriff.h"
#include "transfer/ftmeldung.h"
#include "transfer/ftp.h"
#include "transfer/ftprofil.h"
#include "transfer/ftvariablen.h"
#include "transfer/sftp.h"

#include <vector>

namespace {

// One row of the logon values entered in this run.
struct PassZeile {
    // PassZeile_Suchen compares this exactly, capitals included.
    std::u16string profil;
    std::u16string feld[LOGFIL_ANZAHL];
    // When false the row stays in the table but PASSTAB_FUELLEN refuses it, so the dialog is shown
    // again.
    bool gueltig = true;
};
std::vector<PassZeile> passtab;

// The profiles whose execute password was confirmed: 0x01 name 0x02 each.
std::u16string execbestaetigt;

void Fern_LaufReset() {
    // Wiped before clear(), which releases the strings without overwriting their characters.
    for (PassZeile& z : passtab)
        for (std::u16string& f : z.feld)
            Ft_Wische(f);
    passtab.clear();
    execbestaetigt.clear();
}

// The pointer is good only until passtab grows or is cleared, since both can move or end the rows.
PassZeile* PassZeile_Suchen(std::u16string_view profil) {
    for (PassZeile& z : passtab)
        if (z.profil == profil) return &z;
    return nullptr;
}

// The low bytes of a text, as the SFTP client takes its names.
std::string Schmal(std::u16string_view t, size_t max = std::string::npos) {
    std::string s;
    s.reserve(std::min(t.size(), max));
    // Characters up to U+00FF come out as their Latin-1 byte; of a higher one only the low byte is
    // left, so U+20AC becomes 0xAC.
    for (char16_t c : t) {
        if (s.size() >= max) break;
        s += static_cast<char>(c & 0xFF);
    }
    return s;
}

bool TraceFt() {
    return debugart[7] == u'1';
}

// account and passwort are pointers so that null leaves their line out, as the trace after the
// transfer does.
void Trace_Block(std::u16string_view titel, std::u16string_view lokal, std::u16string_view locsucc,
                 std::u16string_view remsucc, std::u16string_view locfail, std::u16string_view userid,
                 const std::u16string* account, std::u16string_view host, const std::u16string* passwort) {
    std::u16string t =
        kalw::Str_Format(u"%s\nlocfile = %s\nlocsucc = %s\nremsucc = %s\nlocfail = %s\nuserid = %s", titel,
                         lokal, locsucc, remsucc, locfail, userid);
    if (account) t += kalw::Str_Format(u"\naccount = %s", *account);
    t += kalw::Str_Format(u"\nhostname = %s", host);
    // The logon password only as set or empty.
    if (passwort) t += passwort->empty() ? u"\nlogonpass = (leer)" : u"\nlogonpass = (gesetzt)";
    Trace_FtText(t, 7);
}

// FTP carries names on its command line: a line end would start another command.
bool FtpName_Tragbar(std::u16string_view n) {
    // The NUL needs its own search: inside the literal it would end the set of characters looked
    // for.
    return n.find_first_of(u"\r\n") == std::u16string_view::npos &&
           n.find(u'\0') == std::u16string_view::npos;
}

// A profile the dialog saved or deleted may name other logon data now: what
// this run remembers of it goes.
void Fern_ProfVergessen(std::u16string_view name) {
    const auto gross = [](std::u16string_view t) {
        std::u16string g(t);
        for (char16_t& c : g)
            c = Gross_Uni(c);
        return g;
    };
    // Both sides are compared in capitals because a row keeps the spelling it was stored with,
    // while PassZeile_Suchen wants an exact match. That is why the call below passes z.profil and
    // not name.
    const std::u16string gesucht = gross(name);
    // Rows are only marked invalid here, not erased, so the loop over passtab stays valid.
    for (PassZeile& z : passtab)
        if (gross(z.profil) == gesucht) Eint_PassTab_Suchen(nullptr, z.profil, PASSTAB_VERGESSEN);
}

// Registers the callback while the program's static objects are set up; the variable exists only
// to make that call happen and is not read.
[[maybe_unused]] const bool fern_profhaken = (Set_FtProfVergessen(&Fern_ProfVergessen), true);

} // namespace

KALW_MODULRESET(RESET_FERN, Fern_LaufReset)

int Ft_ExecPassBestaetigt(std::u16string_view profil) {
    // The framing characters keep one name from matching inside another: the entry for AB is not
    // found in the one for ABC, because 0x02 must follow the B.
    const std::u16string eintrag = u'\x01' + std::u16string(profil) + u'\x02';
    return execbestaetigt.find(eintrag) != std::u16string::npos ? 1 : 0;
}

void Ft_ExecPassMerken(std::u16string_view profil) {
    // The check first keeps a profile from being entered twice.
    if (!Ft_ExecPassBestaetigt(profil)) execbestaetigt += u'\x01' + std::u16string(profil) + u'\x02';
}

// A profile without a row gives 2 in every mode. PASSTAB_FUELLEN also gives 2 for an invalid row,
// which callers take as the sign to show the dialog.
int Eint_PassTab_Suchen(CLogFilPassDlg* dlg, std::u16string_view profil, int modus) {
    PassZeile* z = PassZeile_Suchen(profil);
    if (!z) return 2;
    switch (modus) {
    case PASSTAB_FUELLEN:
        if (!z->gueltig) return 2;
        // Without a dialog this mode only answers whether a valid row exists.
        if (dlg)
            for (int i = 0; i < LOGFIL_ANZAHL; ++i)
                dlg->m_feld[i] = z->feld[i];
        return 1;
    case PASSTAB_VERGESSEN:
        z->gueltig = false;
        for (std::u16string& f : z->feld)
            Ft_Wische(f);
        return 1;
    case PASSTAB_GUELTIG:
        if (z->gueltig) return 2;
        z->gueltig = true;
        return 1;
    default:
        return 2;
    }
}

// Creates the row at the first call for a profile and overwrites it later, which also makes an
// invalidated row valid again with fresh values.
int Eint_PassTab(const CLogFilPassDlg& dlg, std::u16string_view profil) {
    PassZeile* z = PassZeile_Suchen(profil);
    if (!z) {
        passtab.emplace_back();
        z = &passtab.back();
        z->profil.assign(profil);
    }
    for (int i = 0; i < LOGFIL_ANZAHL; ++i) {
        // Wiped before the assignment, since a shorter new value could leave the tail of the old
        // one in the buffer.
        Ft_Wische(z->feld[i]);
        z->feld[i] = dlg.m_feld[i];
    }
    z->gueltig = true;
    return 0;
}

FtLogonWerte::~FtLogonWerte() {
    Ft_Wische(host);
    Ft_Wische(userid);
    Ft_Wische(account);
    Ft_Wische(logonpass);
    Ft_Wische(filepass);
    Ft_Wische(ta);
}

namespace {

void Dialog_Fuellen(CLogFilPassDlg& dlg, const FtLogonWerte& w) {
    dlg.m_feld[LOGFIL_HOST] = w.host;
    dlg.m_feld[LOGFIL_USERID] = w.userid;
    dlg.m_feld[LOGFIL_ACCOUNT] = w.account;
    dlg.m_feld[LOGFIL_LOGONPASS] = w.logonpass;
    dlg.m_feld[LOGFIL_FILEPASS] = w.filepass;
    dlg.m_feld[LOGFIL_TA] = w.ta;
}

void Werte_AusDialog(FtLogonWerte& w, const CLogFilPassDlg& dlg) {
    // The order must match the LOGFIL_ indexes used in Dialog_Fuellen; a swap would put a password
    // into another field.
    std::u16string* ziel[LOGFIL_ANZAHL] = {&w.host, &w.userid, &w.account, &w.logonpass, &w.filepass, &w.ta};
    for (int i = 0; i < LOGFIL_ANZAHL; ++i) {
        Ft_Wische(*ziel[i]);
        *ziel[i] = dlg.m_feld[i];
    }
}

} // namespace

int Ft_LogonErgaenzen(std::u16string_view profil, int modus, bool sofort, FtLogonWerte& werte,
                      bool& gefragt) {
    gefragt = false;
    CLogFilPassDlg dlg;
    dlg.m_profil.assign(profil);
    dlg.m_modus = modus;
    Dialog_Fuellen(dlg, werte);
    // Called directly, before the dialog is shown, so that FragtEtwas can decide whether showing
    // it is needed at all.
    dlg.OnInitDialog();
    // With nothing to ask, werte stays untouched and gefragt false.
    if (!dlg.FragtEtwas()) return 0;
    // With sofort the remembered row is not even looked up. Otherwise a valid row fills the fields
    // and the dialog is skipped.
    if (sofort || Eint_PassTab_Suchen(&dlg, profil, PASSTAB_FUELLEN) != 1) {
        // A cancel leaves werte as the caller passed it.
        if (dlg.DoModal() != kalw::ID_OK) return FTLAUF_ABGEBROCHEN;
        gefragt = true;
    }
    Werte_AusDialog(werte, dlg);
    return 0;
}

void Ft_LogonMerken(std::u16string_view profil, int modus, const FtLogonWerte& werte) {
    // The dialog object serves only as a carrier for the six fields and is not shown.
    CLogFilPassDlg dlg;
    dlg.m_profil.assign(profil);
    dlg.m_modus = modus;
    Dialog_Fuellen(dlg, werte);
    Eint_PassTab(dlg, profil);
}

int Ft_ExecPassPruefen(const CFtProf& prof) {
    // With m_execpassuse set, the question comes at each run; without it, one confirmation per
    // profile lasts until Fern_LaufReset.
    if (prof.m_execpass.empty() || (!prof.m_execpassuse && Ft_ExecPassBestaetigt(prof.m_profilname)))
        return 0;
    if (!Frage_ExecPass(prof.m_profilname, prof.m_execpass)) {
        Ft_Meldung(Get_ResString(MELD_3251), 1);
        return FTLAUF_EXECPASS;
    }
    if (!prof.m_execpassuse) Ft_ExecPassMerken(prof.m_profilname);
    return 0;
}

int FtpSsh_Transfer(KdoZiel* view, char16_t operation, std::u16string_view profilname,
                    std::u16string_view lokal, std::u16string_view fern, FtLaufWerte werte, char16_t uebmodus,
                    char16_t schreibmodus, char16_t listform, int zeigefehler, char16_t* uebmodusaus,
                    FernEmpfang* empfang, FernSenden* senden) {
    // werte is this function's own copy, and the destructor wipes it on each way out, early
    // returns included.
    struct Wischer {
        FtLaufWerte& w;
        ~Wischer() {
            Ft_Wische(w.logonpass);
            Ft_Wische(w.userid);
            Ft_Wische(w.account);
            Ft_Wische(w.host);
            Ft_Wische(w.filepass);
        }
    } wischer{werte};

    Set_BottomTab(3);
    Ft_VarLoeschen();
    // A remote name with a slash turns the list forms S and M into L and F.
    if (fern.find(u'/') != std::u16string_view::npos) {
        if (listform == u'S') listform = u'L';
        if (listform == u'M') listform = u'F';
    }

    // The profile, on the level its leading digit names (0: all levels).
    std::u16string name(profilname);
    int ebene = 0;
    // "2ABC" reads profile ABC on level 2; "4ABC" keeps its digit as part of the name and reads
    // with level 0.
    if (!name.empty() && name[0] >= u'1' && name[0] <= u'3') {
        ebene = name[0] - u'0';
        name.erase(0, 1);
    }
    CFtProf prof;
    for (char16_t& c : name)
        c = Gross_Ascii(c);
    prof.m_profilname = name;
    prof.LeseProfil(ebene);

    if (uebmodus != u'T' && uebmodus != u'B') {
        uebmodus = prof.m_uebmode ? u'B' : u'T';
        // A tree's "open text" or "open binary" asks for the other mode.
        if (treeoeffnart == 3) uebmodus = uebmodus == u'B' ? u'T' : u'B';
    }
    // Reported before any logon question, so the caller gets the mode even when the run is
    // cancelled.
    if (uebmodusaus) *uebmodusaus = uebmodus;

    CLogFilPassDlg dlg;
    dlg.m_profil = prof.m_profilname;
    // A value from the operand wins over the profile's.
    dlg.m_feld[LOGFIL_HOST] = werte.host.empty() ? prof.m_host : werte.host;
    dlg.m_feld[LOGFIL_USERID] = werte.userid.empty() ? prof.m_userid : werte.userid;
    dlg.m_feld[LOGFIL_ACCOUNT] = werte.account.empty() ? prof.m_account : werte.account;
    dlg.m_feld[LOGFIL_LOGONPASS] = werte.logonpass.empty() ? prof.m_logonpass : werte.logonpass;
    dlg.m_modus = 2;
    bool gefragt = false;
    dlg.OnInitDialog();
    if (dlg.FragtEtwas() && Eint_PassTab_Suchen(&dlg, prof.m_profilname, PASSTAB_FUELLEN) != 1) {
        if (dlg.DoModal() != kalw::ID_OK) return FTLAUF_ABGEBROCHEN;
        gefragt = true;
    }
    // These are references into dlg, not copies: after the dialog or the remembered row has filled
    // the fields, they show the final values.
    const std::u16string& host = dlg.m_feld[LOGFIL_HOST];
    const std::u16string& userid = dlg.m_feld[LOGFIL_USERID];
    const std::u16string& account = dlg.m_feld[LOGFIL_ACCOUNT];
    const std::u16string& passwort = dlg.m_feld[LOGFIL_LOGONPASS];

    Ft_LaufVarsSetzen({.lokal = lokal,
                       .fern = fern,
                       .param = werte.param,
                       .lpass = passwort,
                       .fpass = werte.filepass,
                       .host = host,
                       .userid = userid,
                       .account = account,
                       .profil = prof.m_profilname,
                       .operation = operation,
                       .uebmodus = uebmodus});
    if (TraceFt()) Ft_VarTrace();
    // RemSucc is what FTP sends before the transfer: a value must not add a command.
    std::u16string remsucc = prof.m_remsucc, remfail = prof.m_remfail, locsucc = prof.m_locsucc,
                   locfail = prof.m_locfail;
    // Only this substitution has its verdict kept. The FTP branch refuses the run when it is
    // false; the SFTP branch does not send remsucc.
    const bool remsuccok = Ft_VarErsetz(remsucc, FtErsetzArt::FtpKdo);
    Ft_VarErsetz(remfail);
    Ft_VarErsetz(locsucc);
    Ft_VarErsetz(locfail);

    if (const int rc = Ft_ExecPassPruefen(prof)) return rc;
    if (TraceFt())
        Trace_Block(u"-- Vor FT --", lokal, locsucc, remsucc, locfail, userid, &account, host, &passwort);

    int rc;
    // Only this profile type goes to SSH_Session; the others go to Ftp_Transfer.
    if (prof.m_proftyp == FTTYP_FTP_SSH) {
        SshAuftrag a;
        a.host = Schmal(host, 259);
        a.userid = Schmal(userid, 259);
        a.passwort = Schmal(passwort, 259);
        a.account = Schmal(account, 259);
        a.port = prof.m_port;
        a.proftyp = prof.m_proftyp;
        a.art = operation;
        a.schreibart = schreibmodus;
        a.uebart = uebmodus;
        a.listform = listform;
        a.passiv = prof.m_ftppassiv;
        a.sicher = prof.m_sicherueber;
        // The remote name goes over as UTF-8, unlike the logon values above, which Schmal reduces
        // to one byte per character.
        a.fernname = kalw::U16ToUtf8(fern);
        a.lokalname = kalw::NameToNative(lokal);
        // A stream is passed on only for its own direction, F for empfang and T for senden;
        // otherwise the client sees null.
        a.empfang = operation == u'F' ? empfang : nullptr;
        a.senden = operation == u'T' ? senden : nullptr;
        rc = SSH_Session(a);
        // Schmal made a second, narrow copy of the password that the guard above does not cover.
        Ft_Wische(a.passwort);
    } else if (!remsuccok || !FtpName_Tragbar(fern) || !FtpName_Tragbar(lokal) || !FtpName_Tragbar(userid) ||
               !FtpName_Tragbar(passwort) || !FtpName_Tragbar(account) || !FtpName_Tragbar(remsucc)) {
        // Refused before Ftp_Transfer is called, so no part of such a name reaches the host.
        Ft_Meldung(Get_ResString(MELD_3405), 1);
        rc = FTLAUF_NAMEFALSCH;
    } else {
        rc = Ftp_Transfer(host, userid, passwort, account, remsucc, prof.m_port, prof.m_proftyp,
                          prof.m_profilname, operation, schreibmodus, uebmodus, listform, prof.m_ftppassiv,
                          fern, lokal, werte.blksize, werte.lrecl, werte.recfm, zeigefehler, prof.m_usercrypt,
                          {}, prof.m_sicherueber, operation == u'F' ? empfang : nullptr,
                          operation == u'T' ? senden : nullptr);
    }
    // Kept only after success: values that failed are asked for again at the next run instead of
    // being reused.
    if (rc == 0 && gefragt) Eint_PassTab(dlg, prof.m_profilname);
    if (TraceFt())
        Trace_Block(u"-- Nach FT --", lokal, locsucc, remsucc, locfail, userid, nullptr, host, nullptr);
    Set_BottomTab(255);
    // Both view and its base view may be null; the focus then stays where it is.
    if (kalw::CViewBase* fenster = view ? view->Basis_View() : nullptr) kalw::Ui().FocusView(fenster);
    return rc;
}
