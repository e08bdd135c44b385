// The SFTP and remote-command client of FTP_SSH profiles: one SSH session per
// job with the known-hosts check and password logon, one SFTP operation (fetch,
// store or directory listing) and the remote "pwd" on an exec channel.
#pragma once

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <string>

struct FernEmpfang;
struct FernSenden;

// One transfer job, handed over by value. Account, profile type, transfer mode
// and the passive flag are not used by SFTP.
struct SshAuftrag {
    std::string host;
    std::string userid;
    std::string passwort;
    std::string account;
    int port = 22;
    int proftyp = 7;
    int art = 'F';        // 'F' fetch, 'T' store, 'D' directory listing
    int schreibart = 'O'; // 'N' never overwrite, 'U' append, else overwrite
    int uebart = 0;
    int listform = 0;     // 'S' names, 'L' full paths, 'M' long lines with names, else long lines with paths
    int passiv = 0;
    int sicher = 0; // an overwrite goes through a temporary name (see SSH_PutSicher)
    std::string fernname;
    std::string lokalname;
    FernEmpfang* empfang = nullptr; // a fetch read while it arrives (FernEmpfang), else into lokalname
    FernSenden* senden = nullptr;   // a store written while it goes out (FernSenden), else from lokalname
};

// The known-hosts file; empty takes libssh's default, the user's
// ~/.ssh/known_hosts that OpenSSH uses too.
extern std::string sshknownhosts;

// Runs one job: 0 success, -1 failure.
int SSH_Session(SshAuftrag auftrag);
// Checks the server's host key: 0 accepted, -1 refused. An unknown key is
// asked about; a changed one is always refused.
int SSH_PruefKnownHost(ssh_session sitzung);
// Opens SFTP, asks for the current directory and runs the operation.
int SSH_Transfer(ssh_session sitzung, int art, int schreibart, int uebart, int listform, int passiv,
                 const std::string& fernname, const std::string& lokalname, int sicher = 0,
                 FernEmpfang* empfang = nullptr, FernSenden* senden = nullptr);
// Writes the local file into the remote one (schreibart as in SshAuftrag); a
// file it creates gets the permissions modus (less the server's umask).
// senden: the bytes are written while they go out (SSH_PutStrom), lokal is not read.
int SSH_Put(ssh_session sitzung, sftp_session sftp, const std::string& fern, const std::string& lokal,
            int schreibart, mode_t modus = 0744, FernSenden* senden = nullptr);
// The store of SSH_Put written while it goes out: the remote file is opened,
// the writer of senden runs here while a transfer thread sends, then the file
// is closed. 0 or -1.
int SSH_PutStrom(ssh_session sitzung, sftp_session sftp, const std::string& fern, int schreibart,
                 mode_t modus, FernSenden& senden);
// An overwrite through a temporary name beside the target (a link's target,
// when the name is a link), given the old file's permissions and renamed over
// it only when complete. A failed upload removes the temporary file while the
// connection lasts; a refused rename leaves both files and says where the new
// content is. A target that is neither a file nor a link to one, or whose kind
// cannot be learned, is written in place as SSH_Put does. 0 or -1.
int SSH_PutSicher(ssh_session sitzung, sftp_session sftp, const std::string& fern, const std::string& lokal,
                  FernSenden* senden = nullptr);
// empfang: the file is read while it arrives (FernEmpfang) instead of into lokal.
int SSH_Get(ssh_session sitzung, sftp_session sftp, const std::string& fern, const std::string& lokal,
            int schreibart, FernEmpfang* empfang = nullptr);
// The fetch of the open remote file read while it arrives (SSH_Get with empfang):
// the file is closed on return. 0 or -1.
int SSH_GetStrom(ssh_session sitzung, sftp_file datei, const std::string& fern, FernEmpfang& empfang);
// Writes the listing lines of a remote directory, or of the entries of a
// directory that match the pattern after its last '/', into listdatei.
int SSH_Liste(ssh_session sitzung, sftp_session sftp, const std::string& fern, const std::string& listdatei,
              int listform, const std::string& aktverz);
// Runs "pwd" on an exec channel: 0, or 1 no channel, 2 not opened, 3 not
// executed, 4 no answer.
int SSH_Pwd(ssh_session sitzung, std::string& antwort);
// Case-sensitive match of '*' and '?' patterns: 1 match, 0 none.
int SFTP_MatchMuster(const char* muster, const char* name);
