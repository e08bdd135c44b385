// The password questions of a transfer run: the execute password a profile may
// demand before it runs, and the logon values a profile (or the operand) leaves
// open with '?'. Both models wipe what was typed when they go.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h" // ID_OK, ID_CANCEL

#include <string>
#include <string_view>

// Longest password either dialog takes.
constexpr size_t FTPASS_MAX = 40;

// "Passwort für Filetransfer": the execute password of a profile.
class CExecPassDlg : public kalw::DialogModel {
  public:
    std::u16string m_passwort; // typed
    std::u16string m_erwartet; // the profile's execute password, set by the caller
    std::u16string m_profil;   // the profile, for the question text only

    ~CExecPassDlg() override;
    // OK pressed: true when the typed password is exactly the expected one (case
    // counts); otherwise message 3228 and the dialog stays open.
    bool OnOK();

    kalw::DialogKind Kind() const override { return kalw::DialogKind::ExecPass; }
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    // The profile alone: a password never reaches the host's record or a log.
    std::u16string Question() const override { return m_profil; }
};

// Asks until the right password is typed or the user cancels: true confirmed.
bool Frage_ExecPass(std::u16string_view profil, std::u16string_view erwartet);

// The fields of the logon dialog, in the order of its form.
enum LogFilFeld : int {
    LOGFIL_HOST = 0,
    LOGFIL_USERID,
    LOGFIL_ACCOUNT,
    LOGFIL_LOGONPASS,
    LOGFIL_FILEPASS,
    LOGFIL_TA,
    LOGFIL_ANZAHL
};

// The logon values of a transfer that the profile or the operand left open.
class CLogFilPassDlg : public kalw::DialogModel {
  public:
    // The values, indexed by LogFilFeld; a value that begins with '?' is asked.
    std::u16string m_feld[LOGFIL_ANZAHL];
    int m_modus = 2;         // 2 FTP and SFTP profiles: no file password or admission
    std::u16string m_profil; // shown in the title

    ~CLogFilPassDlg() override;
    // Before the dialog shows: a field asked for starts empty, and Frei says
    // which fields take input.
    void OnInitDialog();
    bool Frei(int feld) const { return feld >= 0 && feld < LOGFIL_ANZAHL && m_frei[feld]; }
    // Whether any field is asked for at all.
    bool FragtEtwas() const;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::LogFilPass; }
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    // The profile and the names of the fields asked, never their values.
    std::u16string Question() const override;

  private:
    bool m_frei[LOGFIL_ANZAHL] = {};
};
