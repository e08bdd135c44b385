// One remote operation through an FTP or SFTP profile: the profile read, the
// logon values completed (asked for, or taken from what this program run
// remembers), the execute password checked, the transfer variables published,
// and the FTP or the SFTP client run.
#pragma once

#include <string>
#include <string_view>

class KdoZiel;
class CLogFilPassDlg;
class CFtProf;
struct FernEmpfang;
struct FernSenden;

// Results of FtpSsh_Transfer besides the clients' own.
constexpr int FTLAUF_ABGEBROCHEN = 3; // the logon dialog was cancelled
constexpr int FTLAUF_EXECPASS = 7;    // the execute password was not confirmed
constexpr int FTLAUF_NAMEFALSCH = 9;  // a name the protocol cannot carry (reported)

// The operand's values for one run; empty ones come from the profile. The run
// wipes its copies of them when it ends.
struct FtLaufWerte {
    std::u16string logonpass, userid, account, host;
    std::u16string blksize, lrecl, recfm; // the record attributes kept for the transfer
    std::u16string filepass, param;       // published for the follow-ups only
};

// operation: F read, T write, D listing, S status, E erase, N rename (lokal is
// the new name), M make and R remove a directory. uebmodus 'T', 'B' or blank
// (the profile's); schreibmodus N, O or U; listform S, L, M or F. Returns 0,
// FTLAUF_ABGEBROCHEN, FTLAUF_EXECPASS, FTLAUF_NAMEFALSCH or the client's result.
// uebmodusaus receives the transfer mode letter used. empfang: a fetch is read
// while it arrives (see FernEmpfang) where the client can, else into lokal;
// senden: a store is written while it goes out (see FernSenden), lokal unread.
int FtpSsh_Transfer(KdoZiel* view, char16_t operation, std::u16string_view profil, std::u16string_view lokal,
                    std::u16string_view fern, FtLaufWerte werte, char16_t uebmodus, char16_t schreibmodus,
                    char16_t listform, int zeigefehler, char16_t* uebmodusaus = nullptr,
                    FernEmpfang* empfang = nullptr, FernSenden* senden = nullptr);

// The execute passwords confirmed in this program run (profiles with
// ExecPassUse off are asked once).
int Ft_ExecPassBestaetigt(std::u16string_view profil);
void Ft_ExecPassMerken(std::u16string_view profil);

// The logon values entered in this program run, by profile; never written
// anywhere. Modes of Eint_PassTab_Suchen.
constexpr int PASSTAB_FUELLEN = 4;   // fill the dialog from a valid row
constexpr int PASSTAB_VERGESSEN = 6; // make the row invalid
constexpr int PASSTAB_GUELTIG = 8;   // make an invalid row valid
// 1 done, 2 not done (see the modes).
int Eint_PassTab_Suchen(CLogFilPassDlg* dlg, std::u16string_view profil, int modus);
// Remembers the dialog's values for the profile: 0.
int Eint_PassTab(const CLogFilPassDlg& dlg, std::u16string_view profil);

// ---- Shared with the openFT run ----

// The six logon values of a run, in the order of the logon dialog; wiped when
// the block goes.
struct FtLogonWerte {
    std::u16string host, userid, account, logonpass, filepass, ta;
    FtLogonWerte() = default;
    FtLogonWerte(const FtLogonWerte&) = delete;
    FtLogonWerte& operator=(const FtLogonWerte&) = delete;
    ~FtLogonWerte();
};
// Completes the values of which one is a question mark: from what this program
// run remembers of the profile, else (and at once when sofort) through the
// logon dialog. modus is the dialog's (1 openFT: every field, 2 FTP and SFTP).
// Returns 0 with the values replaced (gefragt: the dialog was shown), or
// FTLAUF_ABGEBROCHEN when it was cancelled.
int Ft_LogonErgaenzen(std::u16string_view profil, int modus, bool sofort, FtLogonWerte& werte, bool& gefragt);
// Remembers values the dialog gave for the profile (after a run succeeded).
void Ft_LogonMerken(std::u16string_view profil, int modus, const FtLogonWerte& werte);
// The profile's execute password: 0 when confirmed or not needed, else
// FTLAUF_EXECPASS after message 3251. Profiles with ExecPassUse off count as
// confirmed for the rest of the program run once confirmed.
int Ft_ExecPassPruefen(const CFtProf& prof);
