// One remote operation through an FTP or SFTP profile: the profile read, the
// logon values completed (asked for, or taken from what this program run
// remembers), the execute password checked, the transfer variables published,
// and the FTP or the SFTP client run.
#pragma once

#include <string>
#include <string_view>

class KdoZiel;
class CLogFilPassDlg;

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
// uebmodusaus receives the transfer mode letter used.
int FtpSsh_Transfer(KdoZiel* view, char16_t operation, std::u16string_view profil, std::u16string_view lokal,
                    std::u16string_view fern, FtLaufWerte werte, char16_t uebmodus, char16_t schreibmodus,
                    char16_t listform, int zeigefehler, char16_t* uebmodusaus = nullptr);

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
