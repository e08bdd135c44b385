// One remote operation over openFT: the profile read, the logon values
// completed, the execute password checked, the own key pair made ready, the
// job block filled (names qualified for a BS2000 host, a remote command
// encoded), the transfer variables published, the client called once or
// several times, and the results carried back into the work area. FernCall
// reaches it through the hook of transfer/fernzugriff.h.
#pragma once

#include "openft/ftneu.h"

#include <cstdint>
#include <string>
#include <string_view>

struct FtNeuLaufDaten;

// The one job block of the program; every run clears it first.
extern FtNeuAuftrag ftneujob;

// The client the run calls (FtNeu_Protokoll; tests put their own in).
extern uint16_t (*FtNeu_ProtokollRuf)(FtNeuAuftrag* auftrag);

// Results of FtNeu_Transfer besides the client's own.
constexpr int FTNEU_ABGEBROCHEN = 3;  // the logon dialog was cancelled
constexpr int FTNEU_RICHTUNG = 6;     // a run letter openFT does not carry
constexpr int FTNEU_EXECPASS = 7;     // the execute password was not confirmed
constexpr int FTNEU_NAMEFEHLER = 8;   // key pair, library element or a name the job cannot hold
constexpr int FTNEU_DATEIPASS = 3344; // the host refused the file password

// The run behind FernCall (see FtNeuLaufDaten).
int FtNeu_Transfer(FtNeuLaufDaten& daten);

// Qualifies a BS2000 file name in place for the user id: a UNIX partner or a
// transfer admission leaves every name as it is, only a listing (operation
// 'D') of "*" becomes "."; otherwise names beginning with '/', "./", '$' or
// '|' stay, ".x" becomes "$user.x", ":cat:x" becomes ":cat:$user.x" (kept
// when a '$' follows the second ':' or there is none), and any other name
// "$user.name".
void Ft_BS2Name(std::string& name, std::string_view userid, char operation, bool zulassung, bool unixpartner);

// Replaces every occurrence of suche in text by ersatz, left to right; an
// inserted text is never searched again.
void Ft_Ersetze(std::string_view suche, std::string_view ersatz, std::string& text);

// The parameter text of a remote command in the form the host's command
// server takes: '_' doubled, then blank and the special characters each as
// '_' and a digit or letter.
std::string FtNeu_KdoParameter(std::string_view param);
// The remote name of a remote command: kdo is the text behind the '|'.
std::string FtNeu_FernKdo(std::string_view kdo, std::string_view param);

// The transfer form of the job for a transfer mode and record format letter:
// text V 1, F 2, else 5; binary V 3, F 4, else 6; any other mode 5.
unsigned char FtNeu_Satzform(char uebmodus, char recfm);
// Back: the transfer mode and record format letters of a transfer form.
void FtNeu_SatzformBuchstaben(unsigned char satzform, char16_t& uebmodus, char16_t& recfm);

// Forgets the key identification loaded last (the next run with encryption
// loads its key pair again).
void FtNeu_KennungVergessen();
