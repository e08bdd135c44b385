// Transfer variables and name functions of the remote file access.
#pragma once

#include <string>
#include <string_view>

// Finds a file along the program's search path, appending ext (may be null) when
// the name does not end in it. An absolute name is only tested; any other is
// tried as it stands (against the current directory), then in the user base
// directory (benutzerverz), the installation directory (loadpath) and each
// directory of the environment variables PATH and DEREDIDI. Only plain files
// count. Returns 1 and the full path in pfad (may be null), or 0 when not found.
int SuchDateiPfad(std::u16string_view name, std::u16string* pfad, const char16_t* ext);

// ---- Transfer variables ----
// The runs publish names and values of a transfer as "&name" variables for the
// follow-up procedures of a profile. The table holds copies of the values.

inline constexpr int FTVAR_ANZAHL = 150;
// Longest text Ft_VarErsetz gives back.
inline constexpr size_t FTVAR_ERSETZ_MAX = 22099;

// Empties the table (the values are wiped: passwords stand among them).
void Ft_VarLoeschen();
// The entry of that name (compared exactly), else the first free one, takes the
// value; a full table ignores the call.
void Ft_VarSetzen(std::u16string_view name, std::u16string_view wert);
// The value of a variable, or null when it is not set.
const std::u16string* Ft_VarWert(std::u16string_view name);
// Writes every entry to trace category 7, passwords as asterisks.
void Ft_VarTrace();
// Replaces "&name" (name compared in upper case, entries in table order, the
// first whose name is a prefix of the text behind '&' wins) by its value; an
// inserted value is never scanned again. Without a value the '&' stays.
// FtErsetzArt::Shell (for a command line run by a shell) inserts each value as
// data: single-quoted, inside a quote of the command by closing and reopening
// it; a variable set empty gives '' and an escaped \& stays. FtErsetzArt::FtpKdo
// refuses (false, text unchanged) a value holding ';' or a line end, which
// would start another FTP command.
enum class FtErsetzArt { Roh, Shell, FtpKdo };
bool Ft_VarErsetz(std::u16string& text, FtErsetzArt art = FtErsetzArt::Roh);
// The variable whose name begins rest (as Ft_VarErsetz finds it): the length
// of its name and its value, or 0 when none. The lookup of String_SondErsetzShell.
size_t Ft_VarSuchen(std::u16string_view rest, std::u16string& wert);
// Publishes the variables of an FTP or SFTP run: LocFile and its parts, 1 to 9
// (words of param), RemFile, RName and the BS2000 or library-element parts of
// the remote name, Call (R read, F listing or status, W write, else the
// operation letter), LPass, FPass, Mode, Host, UserId, Account and FtProfil.
struct FtLaufVars {
    std::u16string_view lokal, fern, param, lpass, fpass, host, userid, account, profil;
    char16_t operation = u' ', uebmodus = u'T';
};
void Ft_LaufVarsSetzen(const FtLaufVars& v);
// Splits a local path into LDrive (empty: no drives here), LPath (the folder
// with its closing '/'), LFile (name without extension), LExt (extension with
// its point) and LName (name with extension).
void Ft_LokalNamenVars(std::u16string_view pfad);
// Sets the variables "1" to "9" to the first nine blank-separated words.
void Ft_ParamVars(std::u16string_view text);
// Splits a BS2000 file name ":cat:$user.file" into RCatId, RUserId and RFile:
// 0, or 1 for a colon without its second or a '$' without a point.
int Ft_BS2NamenVars(std::u16string_view name);

// The parts of a library element library(type/name/version).
struct FtLibTeile {
    std::u16string bibliothek; // at most 128 characters
    std::u16string typ;        // one letter or a word; "S" when none is given
    std::u16string name;       // at most 100 characters
    std::u16string version;    // at most 24 characters, empty when none is given
};
// 1 a library element, 0 no element (also a file generation, except for a
// listing, operation 'D'), -1 a malformed one.
int Ft_LibElement(std::u16string_view fernname, char16_t operation, FtLibTeile& teile);

// Expands the environment variables of a text ($NAME, ${NAME} and %NAME%)
// without a shell, so the text can never run a command. Unknown variables stay
// as written; the result is cut at 2048 characters. Returns the new length.
int Ft_EchoExpand(std::u16string& text);

class CKalDoc;

// The global prefix of quoted remote names, used while switched on and not empty
// and the area has none of its own.
extern std::u16string fernpraefix;
extern unsigned char fernpraefixan;

// Puts the area's (else the global) prefix in front of a remote name that begins
// with the quote character: a library prefix "LIB(" ... ")" makes the name an
// element of it. 2 when the name was changed, 0 (copied unchanged) otherwise.
int Prefix_Dateiname(CKalDoc* doc, std::u16string_view name, std::u16string& ergebnis);
