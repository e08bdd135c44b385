// SFTP and remote-command client on libssh.
#include "transfer/sftp.h"

#include "core/anfangswert.h"
#include "core/kalglobals.h"
#include "core/modulreset.h"
#include "core/protokoll.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "transfer/fernsicher.h"
#include "transfer/fernstrom.h"
#include "transfer/fernzeit.h"
#include "transfer/ftmeldung.h"
#include "transfer/ftptls.h"

#include <libssh/callbacks.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <initializer_list>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <string_view>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>

std::string sshknownhosts;

namespace {
// Start values of this file's globals, taken right after their definitions above.
const auto anfangswerte_sftp = std::make_tuple(Anfangswert(sshknownhosts));
} // namespace

void Reset_Sftp() {
    Anfangswerte_Zurueck(anfangswerte_sftp);
}
KALW_MODULRESET(RESET_SFTP, Reset_Sftp)

namespace {

// 32 KB, the packet every SFTP server must take, carries a large file in few
// requests (2 KB requests made a read several times slower).
constexpr size_t BLOCKGROESSE = 32768;
// Requests in flight on a copy: one at a time waits a round trip for each block;
// 32 (1 MB) stay within the channel windows of both sides.
constexpr size_t FENSTER = 32;
// A fetch reads up to 128 KB a request (one block of the stream's ring) from a
// server that names so large a read as one it answers whole: a quarter of the
// requests, answers and wake-ups of 32 KB reads. The bytes in flight stay 1 MB.
constexpr size_t GROSSBLOCK = 131072;
constexpr size_t FENSTERBYTES = FENSTER * BLOCKGROESSE;
static_assert(GROSSBLOCK <= FernStrom::BLOCK && GROSSBLOCK <= FENSTERBYTES);
constexpr size_t PWDSTUECK = 2100;
constexpr size_t PWDKAPAZITAET = 4096;
// Blocks between two turns of the message pump (and two looks at the cancel request).
constexpr int PUMPBLOECKE = 2; // every 64 KB

std::string Text(const char* fmt, va_list ap) {
    va_list kopie;
    va_copy(kopie, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, kopie);
    va_end(kopie);
    if (n <= 0) return {};
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(s.data(), s.size(), fmt, ap);
    s.resize(static_cast<size_t>(n));
    return s;
}

[[gnu::format(printf, 1, 2)]] std::string Fmt(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = Text(fmt, ap);
    va_end(ap);
    return s;
}

[[gnu::format(printf, 2, 3)]] void Meld(int stufe, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const std::string s = Text(fmt, ap);
    va_end(ap);
    Ft_MeldungA(s.c_str(), stufe);
}

// libssh writes its own log to standard error unless a callback takes it: it
// goes to the transfer trace, and only at the highest transfer message level.
void SSH_Log(int, const char*, const char* text, void*) {
    Trace_FtText(kalw::Latin1ToU16(text ? text : ""), 7);
}

// Nobody can answer a question while a procedure or a command file runs.
bool Interaktiv() {
    return prozstufe == 0 && batchmodus == 0;
}

// Keeps the window alive during long copies; true when the user cancelled.
bool PumpeUndAbbruch(long long erledigt, long long gesamt) {
    kalw::Ui().SetProgress(static_cast<long>(gesamt > 0 ? erledigt * 1000 / gesamt : 0),
                           gesamt > 0 ? 1000 : 1);
    Ft_MsgPump(0);
    return fernabbruch != 0;
}

struct OffeneDatei {
    FILE* f;
    ~OffeneDatei() {
        if (f) std::fclose(f);
    }
};

void Sftp_Setze32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}
uint32_t Sftp_Hole32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// n bytes of the channel; false (and why in fehler) when it broke.
bool Sftp_Lies(sftp_session sftp, unsigned char* ziel, size_t n, std::string& fehler) {
    for (size_t da = 0; da < n;) {
        const int r = ssh_channel_read(sftp->channel, ziel + da, static_cast<uint32_t>(n - da), 0);
        if (r <= 0) {
            fehler = r == 0 ? std::string("the server closed the channel") : ssh_get_error(sftp->session);
            return false;
        }
        da += static_cast<size_t>(r);
    }
    return true;
}

// Sends an extended request past the library: the request's name, then its
// strings. Its id, or 0 (and why in fehler) when the channel broke.
uint32_t Sftp_ErweitertSenden(sftp_session sftp, std::initializer_list<std::string_view> teile,
                              std::string& fehler) {
    std::vector<unsigned char> paket(4 + 1 + 4);
    paket[4] = SSH_FXP_EXTENDED;
    const uint32_t id = ++sftp->id_counter;
    Sftp_Setze32(&paket[5], id);
    for (const std::string_view teil : teile) {
        const size_t ab = paket.size();
        paket.resize(ab + 4 + teil.size());
        Sftp_Setze32(&paket[ab], static_cast<uint32_t>(teil.size()));
        std::memcpy(&paket[ab + 4], teil.data(), teil.size());
    }
    Sftp_Setze32(&paket[0], static_cast<uint32_t>(paket.size() - 4));
    if (ssh_channel_write(sftp->channel, paket.data(), static_cast<uint32_t>(paket.size())) !=
        static_cast<int>(paket.size())) {
        fehler = ssh_get_error(sftp->session);
        return 0;
    }
    return id;
}

// The length of the reads of a fetch: GROSSBLOCK when the server's limits
// (OpenSSH's limits@openssh.com) say it answers such a read whole, else (no
// such extension, a refusal, a smaller limit) the BLOCKGROESSE every server
// takes. The request goes out past the library, which has none due on the
// channel, and its answer is read back here.
size_t Sftp_Leselaenge(sftp_session sftp) {
    if (sftp_extension_supported(sftp, "limits@openssh.com", "1") != 1) return BLOCKGROESSE;
    // A broken channel fails the open or the reads that follow, with their messages.
    std::string fehler;
    const uint32_t id = Sftp_ErweitertSenden(sftp, {"limits@openssh.com"}, fehler);
    if (id == 0) return BLOCKGROESSE;
    unsigned char kopf[9];
    if (!Sftp_Lies(sftp, kopf, sizeof kopf, fehler)) return BLOCKGROESSE;
    const uint32_t laenge = Sftp_Hole32(kopf);
    if (laenge < 5) return BLOCKGROESSE;
    // The whole answer is taken off the channel, whatever it is, so the
    // library finds the next one where it begins. The limits are four 64-bit
    // numbers: packet, read, write and open handles.
    unsigned char grenzen[32];
    size_t weiter = laenge - 5;
    const size_t vorn = std::min(weiter, sizeof grenzen);
    if (!Sftp_Lies(sftp, grenzen, vorn, fehler)) return BLOCKGROESSE;
    for (weiter -= vorn; weiter > 0;) {
        unsigned char weg[4096];
        const size_t k = std::min(weiter, sizeof weg);
        if (!Sftp_Lies(sftp, weg, k, fehler)) return BLOCKGROESSE;
        weiter -= k;
    }
    if (kopf[4] != SSH_FXP_EXTENDED_REPLY || Sftp_Hole32(kopf + 5) != id || vorn < sizeof grenzen)
        return BLOCKGROESSE; // a refusal (status) or an answer of another kind
    const uint64_t lesen = uint64_t{Sftp_Hole32(grenzen + 8)} << 32 | Sftp_Hole32(grenzen + 12);
    // 0 means no limit named: nothing is known about larger reads.
    return lesen >= GROSSBLOCK ? GROSSBLOCK : BLOCKGROESSE;
}

// Reads a remote file in order with 1 MB of read requests in flight, each of
// the length the server answers whole (Sftp_Leselaenge). A short answer is no
// end of file: the rest of its block is asked again, and the answers already
// asked for behind it are dropped, as they would leave a gap; the end is the
// first answer with no data.
class SftpLeser {
  public:
    explicit SftpLeser(sftp_file datei)
        : datei_(datei), laenge_(Sftp_Leselaenge(datei->sftp)), voll_(FENSTERBYTES / laenge_),
          fenster_(voll_) {}
    ~SftpLeser() { Verwirf(); }
    SftpLeser(const SftpLeser&) = delete;
    SftpLeser& operator=(const SftpLeser&) = delete;

    // The bytes one read asks for: the size of the buffer Naechster fills.
    size_t Laenge() const { return laenge_; }

    // The next bytes into puffer (Laenge()): their count, 0 at the end, < 0 on an error.
    ssize_t Naechster(char* puffer) {
        if (ende_) return 0;
        if (!Anfragen()) return SSH_ERROR;
        const Anfrage a = offen_.front();
        offen_.pop_front();
        const int n = sftp_async_read(datei_, puffer, static_cast<uint32_t>(laenge_), a.id);
        if (n < 0) {
            kaputt_ = true;
            return SSH_ERROR;
        }
        if (n == 0) {
            ende_ = true;
            Verwirf();
            return 0;
        }
        if (static_cast<size_t>(n) < laenge_) {
            Verwirf();
            naechste_ = a.ab + static_cast<uint64_t>(n);
            // Mostly the last block: one request finds the end without a burst.
            fenster_ = 1;
        } else {
            fenster_ = voll_;
        }
        return n;
    }

    // Collects the answers still due, so none stays queued in the session.
    void Verwirf() {
        if (!offen_.empty() && !kaputt_) rest_.resize(laenge_);
        while (!offen_.empty() && !kaputt_) {
            // An end of file seen makes the library answer 0 without reading.
            sftp_seek64(datei_, offen_.front().ab);
            if (sftp_async_read(datei_, rest_.data(), static_cast<uint32_t>(laenge_), offen_.front().id) < 0)
                kaputt_ = true;
            offen_.pop_front();
        }
        offen_.clear();
    }

  private:
    struct Anfrage {
        uint32_t id;
        uint64_t ab;
    };

    bool Anfragen() {
        while (offen_.size() < fenster_) {
            // Each request reads at the file's own offset, which the answers move.
            sftp_seek64(datei_, naechste_);
            const int id = sftp_async_read_begin(datei_, static_cast<uint32_t>(laenge_));
            if (id < 0) {
                kaputt_ = true;
                return false;
            }
            offen_.push_back({static_cast<uint32_t>(id), naechste_});
            naechste_ += laenge_;
        }
        return true;
    }

    sftp_file datei_;
    size_t laenge_; // bytes a read asks for
    size_t voll_;   // requests in flight while answers come whole
    std::deque<Anfrage> offen_;
    std::vector<char> rest_; // the answers Verwirf drops
    uint64_t naechste_ = 0;
    size_t fenster_;
    bool ende_ = false;
    bool kaputt_ = false;
};

// One status answer read off the channel, for a request sent past the library:
// its code (the server's text in fehler unless it is SSH_FX_OK), or -1 when the
// channel broke or something else came, which breaks the channel's framing.
long Sftp_StatusLesen(sftp_session sftp, std::string& fehler) {
    unsigned char kopf[9];
    if (!Sftp_Lies(sftp, kopf, sizeof kopf, fehler)) return -1;
    const uint32_t laenge = Sftp_Hole32(kopf);
    // A status is small; anything else out of order breaks the channel's framing.
    if (kopf[4] != SSH_FXP_STATUS || laenge < 9 || laenge > 65536) {
        fehler = "unexpected answer of type " + std::to_string(kopf[4]);
        return -1;
    }
    std::vector<unsigned char> rest(laenge - 5);
    if (!Sftp_Lies(sftp, rest.data(), rest.size(), fehler)) return -1;
    const uint32_t code = Sftp_Hole32(rest.data());
    if (code == SSH_FX_OK) return code;
    // Status code, then the server's text (both optional in early versions).
    std::string text;
    if (rest.size() >= 8) {
        const uint32_t tl = Sftp_Hole32(rest.data() + 4);
        if (tl <= rest.size() - 8) text.assign(reinterpret_cast<const char*>(rest.data() + 8), tl);
    }
    fehler = "SFTP server: " + (text.empty() ? "status " + std::to_string(code) : text);
    return code;
}

// Writes a remote file with FENSTER write requests in flight. libssh 0.10 waits
// for the status of each write; its session's channel and the file's handle are
// public, so the requests go out here and their statuses are read back here,
// all of them before the library speaks on the channel again.
class SftpSchreiber {
  public:
    std::string fehler; // the first failure, empty while all went well

    SftpSchreiber(sftp_session sftp, sftp_file datei) : sftp_(sftp) {
        const size_t hlen = ssh_string_len(datei->handle);
        kopf_ = 4 + 1 + 4 + 4 + hlen + 8 + 4;
        paket_.resize(kopf_ + BLOCKGROESSE);
        paket_[4] = SSH_FXP_WRITE;
        Sftp_Setze32(&paket_[9], static_cast<uint32_t>(hlen));
        std::memcpy(&paket_[13], ssh_string_data(datei->handle), hlen);
    }

    // Where the next block's data go (BLOCKGROESSE bytes).
    unsigned char* Block() { return paket_.data() + kopf_; }

    // Sends the block at offset ab; false once a write failed.
    bool Sende(uint64_t ab, size_t laenge) {
        if (!fehler.empty()) return false;
        if (offen_ >= FENSTER && !WarteEine()) return false;
        const uint32_t id = ++sftp_->id_counter;
        Sftp_Setze32(&paket_[0], static_cast<uint32_t>(kopf_ - 4 + laenge));
        Sftp_Setze32(&paket_[5], id);
        Sftp_Setze32(&paket_[kopf_ - 12], static_cast<uint32_t>(ab >> 32));
        Sftp_Setze32(&paket_[kopf_ - 8], static_cast<uint32_t>(ab));
        Sftp_Setze32(&paket_[kopf_ - 4], static_cast<uint32_t>(laenge));
        const uint32_t gesamt = static_cast<uint32_t>(kopf_ + laenge);
        if (ssh_channel_write(sftp_->channel, paket_.data(), gesamt) != static_cast<int>(gesamt)) {
            if (fehler.empty()) fehler = ssh_get_error(sftp_->session);
            return false;
        }
        ++offen_;
        return true;
    }

    // Reads the statuses still due: false when one of all writes failed.
    bool WarteAlle() {
        while (offen_ > 0 && !kaputt_)
            WarteEine();
        return fehler.empty();
    }

  private:
    // One status: false when the write failed or the channel broke.
    bool WarteEine() {
        --offen_;
        std::string text;
        const long code = Sftp_StatusLesen(sftp_, text);
        if (code == SSH_FX_OK) return true;
        if (code < 0) kaputt_ = true;
        if (fehler.empty()) fehler = text;
        return false;
    }

    sftp_session sftp_;
    std::vector<unsigned char> paket_;
    size_t kopf_ = 0;
    size_t offen_ = 0;
    bool kaputt_ = false;
};

// Renames alt over neu. The plain rename of SFTP version 3 refuses an existing
// target on OpenSSH, so its POSIX rename extension goes first where the server
// offers it; libssh has no call for it, so the request goes out here, as the
// writes of SftpSchreiber do. 0, or -1 with the reason in fehler.
int Sftp_Ersetzen(sftp_session sftp, const std::string& alt, const std::string& neu, std::string& fehler) {
    if (sftp_extension_supported(sftp, "posix-rename@openssh.com", "1") == 0) {
        if (sftp_rename(sftp, alt.c_str(), neu.c_str()) == 0) return 0;
        fehler = ssh_get_error(sftp->session);
        return -1;
    }
    if (Sftp_ErweitertSenden(sftp, {"posix-rename@openssh.com", alt, neu}, fehler) == 0) return -1;
    return Sftp_StatusLesen(sftp, fehler) == SSH_FX_OK ? 0 : -1;
}

bool FragHostKey(const char* hash) {
    if (!Interaktiv()) return false;
    kalw::BoxRequest req;
    std::u16string t = u"The server is unknown. Do you trust the host key?\nPublic key hash: ";
    for (const char* p = hash; *p; ++p)
        t += static_cast<char16_t>(static_cast<unsigned char>(*p));
    req.text = t;
    req.caption = u"KALW";
    req.buttons = kalw::BOX_YESNO;
    req.icon = kalw::BoxIcon::Question;
    req.defaultButton = 1; // No
    return kalw::Ui().MessageBox(req) == kalw::ID_YES;
}

// One listing line; the long form follows the UNIX listing of the FTP client.
std::string ListZeile(sftp_attributes at, const std::string& name, int listform) {
    const std::string lang = at->longname ? at->longname : "";
    const std::string rechte = lang.substr(0, 10);
    const std::string links = lang.size() > 11 ? lang.substr(11, 4) : std::string();
    // Without a long name the entry's type still tells a directory.
    const bool verz = lang.empty() ? at->type == SSH_FILEXFER_TYPE_DIRECTORY : rechte[0] == 'd';
    const char typ = verz ? 'D' : '-';
    std::string z;
    if (listform == 'S' || listform == 'L') {
        z = name;
    } else {
        const time_t t = static_cast<time_t>(at->mtime ? at->mtime : at->mtime64);
        struct tm lt {};
        localtime_r(&t, &lt);
        const char marke[6] = {'-', '-', '-', '-', typ, '\0'};
        z = Fmt("%-256s %10lld  %s  %.2d.%.2d.%.4d  %.2d:%.2d:%.2d %-10s %-7s %-8d %-8d", name.c_str(),
                static_cast<long long>(at->size), marke, lt.tm_mday, lt.tm_mon + 1, lt.tm_year + 1900,
                lt.tm_hour, lt.tm_min, lt.tm_sec, rechte.c_str(), links.c_str(), static_cast<int>(at->uid),
                static_cast<int>(at->gid));
    }
    z += '\x02';
    z += typ;
    z += "\r\n";
    return z;
}

} // namespace

int SSH_Session(SshAuftrag a) {
    Ft_FernZeitLoeschen();
    Tls_InitOpenSsl();
    ssh_session s = ssh_new();
    if (!s) {
        OPENSSL_cleanse(a.passwort.data(), a.passwort.size());
        return -1;
    }
    ssh_set_log_callback(SSH_Log);
    const int verbose = ftmeldstufe >= FTSTUFE_DUMPGANZ ? SSH_LOG_PROTOCOL : SSH_LOG_NOLOG;
    const int ja = 1;
    ssh_options_set(s, SSH_OPTIONS_HOST, a.host.c_str());
    ssh_options_set(s, SSH_OPTIONS_LOG_VERBOSITY, &verbose);
    if (a.port > 0) {
        const unsigned int port = static_cast<unsigned int>(a.port);
        ssh_options_set(s, SSH_OPTIONS_PORT, &port);
    }
    ssh_options_set(s, SSH_OPTIONS_USER, a.userid.c_str());
    ssh_options_set(s, SSH_OPTIONS_PASSWORD_AUTH, &ja);
    // Every packet goes out at once: with the kernel's coalescing a small
    // request waits behind the last one until the server acknowledges it,
    // which it delays for up to 40 ms while it has nothing to answer (each
    // channel open, the file's open, the read requests of a copy).
    ssh_options_set(s, SSH_OPTIONS_NODELAY, &ja);
    if (!sshknownhosts.empty()) ssh_options_set(s, SSH_OPTIONS_KNOWNHOSTS, sshknownhosts.c_str());

    int rc = -1;
    if (ssh_connect(s) != SSH_OK) {
        Meld(1, "Error connecting to %s: %s\n", a.host.c_str(), ssh_get_error(s));
        ssh_free(s);
        OPENSSL_cleanse(a.passwort.data(), a.passwort.size());
        return -1;
    }
    if (SSH_PruefKnownHost(s) == 0) {
        const int auth = ssh_userauth_password(s, nullptr, a.passwort.c_str());
        OPENSSL_cleanse(a.passwort.data(), a.passwort.size());
        if (auth != SSH_AUTH_SUCCESS) {
            Meld(1, "Error authenticating user %s: %s", a.userid.c_str(), ssh_get_error(s));
        } else {
            const int t = SSH_Transfer(s, a.art, a.schreibart, a.uebart, a.listform, a.passiv, a.fernname,
                                       a.lokalname, a.sicher, a.empfang, a.senden);
            if (t != 0)
                Meld(1, "Error SSH_Transfer : %d", t);
            else
                rc = 0;
        }
    }
    OPENSSL_cleanse(a.passwort.data(), a.passwort.size());
    ssh_disconnect(s);
    ssh_free(s);
    return rc;
}

int SSH_PruefKnownHost(ssh_session s) {
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(s, &key) < 0) {
        Meld(1, "Error get servers public key");
        return -1;
    }
    unsigned char* hash = nullptr;
    size_t hlen = 0;
    const int hr = ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA1, &hash, &hlen);
    ssh_key_free(key);
    if (hr < 0) {
        Meld(1, "Error get hash of public key");
        return -1;
    }
    int rc = -1;
    bool fragen = false;
    switch (ssh_session_is_known_server(s)) {
    case SSH_KNOWN_HOSTS_OK:
        rc = 0;
        break;
    case SSH_KNOWN_HOSTS_CHANGED:
        Meld(1, "Host key for server changed");
        Meld(1, "For security reasons, connection will be stopped");
        break;
    case SSH_KNOWN_HOSTS_OTHER:
        Meld(1, "The host key for this server was not found but an other type of key exists.");
        Meld(1,
             "An attacker might change the default server key to confuse your client into thinking the key "
             "does not exist\n");
        break;
    case SSH_KNOWN_HOSTS_NOT_FOUND:
        Meld(1, "Could not find known host file.");
        Meld(1, "If you accept the host key here, the file will be automatically created.");
        fragen = true;
        break;
    case SSH_KNOWN_HOSTS_UNKNOWN:
        fragen = true;
        break;
    case SSH_KNOWN_HOSTS_ERROR:
    default:
        Meld(1, "Error get list of known hosts %s", ssh_get_error(s));
        break;
    }
    if (fragen) {
        char* hex = ssh_get_hexa(hash, hlen);
        Meld(1, "The server is unknown. Do you trust the host key?");
        Meld(1, "Public key hash: %s", hex ? hex : "");
        if (hex && FragHostKey(hex)) {
            if (ssh_session_update_known_hosts(s) < 0)
                Meld(1, "Error update known hosts %s", std::strerror(errno));
            else
                rc = 0;
        }
        ssh_string_free_char(hex);
    }
    ssh_clean_pubkey_hash(&hash);
    return rc;
}

namespace {

// The remote file's modification time into ftfernzeit; cleared when it cannot be had.
void SFTP_Zeit(sftp_session sftp, const std::string& fern) {
    Ft_FernZeitLoeschen();
    sftp_attributes a = sftp_stat(sftp, fern.c_str());
    if (a == nullptr) return;
    if (a->flags & SSH_FILEXFER_ATTR_ACMODTIME) Ft_FernZeitSetzen(static_cast<std::time_t>(a->mtime));
    sftp_attributes_free(a);
}

} // namespace

int SSH_Transfer(ssh_session s, int art, int schreibart, int uebart, int listform, int passiv,
                 const std::string& fernname, const std::string& lokalname, int sicher, FernEmpfang* empfang,
                 FernSenden* senden) {
    (void)uebart, (void)passiv;
    sftp_session sftp = sftp_new(s);
    if (!sftp) {
        Meld(1, "Error allocating SFTP session: %s", ssh_get_error(s));
        return -1;
    }
    const int init = sftp_init(sftp);
    if (init != SSH_OK) {
        Meld(1, "Error initializing SFTP session: code %d", sftp_get_error(sftp));
        sftp_free(sftp);
        return init;
    }
    std::string aktverz;
    SSH_Pwd(s, aktverz);
    int rc;
    switch (art) {
    case 'F':
        rc = SSH_Get(s, sftp, fernname, lokalname, schreibart, empfang);
        if (rc == 0) SFTP_Zeit(sftp, fernname);
        break;
    case 'T':
        rc = sicher && schreibart != 'N' && schreibart != 'U'
                 ? SSH_PutSicher(s, sftp, fernname, lokalname, senden)
                 : SSH_Put(s, sftp, fernname, lokalname, schreibart, 0744, senden);
        if (rc == 0) SFTP_Zeit(sftp, fernname);
        break;
    case 'S':
        SFTP_Zeit(sftp, fernname);
        rc = 0;
        break;
    case 'D':
        rc = SSH_Liste(s, sftp, fernname, lokalname, listform, aktverz);
        break;
    // Erase, make and remove a directory, rename (lokalname is the new name).
    case 'E':
    case 'M':
    case 'R':
    case 'N':
        rc = art == 'E'   ? sftp_unlink(sftp, fernname.c_str())
             : art == 'M' ? sftp_mkdir(sftp, fernname.c_str(), 0755)
             : art == 'R' ? sftp_rmdir(sftp, fernname.c_str())
                          : sftp_rename(sftp, fernname.c_str(), lokalname.c_str());
        if (rc < 0) Meld(1, "Error SFTP %c %s: %s", art, fernname.c_str(), ssh_get_error(s));
        break;
    default:
        Meld(1, "Wrong call type SSH-Transfer %c", art);
        rc = 1;
        break;
    }
    sftp_free(sftp);
    return rc;
}

int SSH_Pwd(ssh_session s, std::string& antwort) {
    antwort.clear();
    ssh_channel kanal = ssh_channel_new(s);
    if (!kanal) {
        Meld(2, "Cannot create SSH-Channel");
        return 1;
    }
    int rc = 0;
    bool offen = false;
    if (ssh_channel_open_session(kanal) != SSH_OK) {
        Meld(2, "Cannot open SSH-Channel");
        rc = 2;
    } else {
        offen = true;
        if (ssh_channel_request_exec(kanal, "pwd") != SSH_OK) {
            Meld(2, "Cannot execute command on SSH-Channel");
            rc = 3;
        } else {
            char stueck[PWDSTUECK];
            bool gelesen = false;
            for (;;) {
                const int n = ssh_channel_read(kanal, stueck, sizeof stueck, 0);
                if (n <= 0) break;
                gelesen = true;
                const size_t platz = PWDKAPAZITAET - antwort.size();
                antwort.append(stueck, std::min(static_cast<size_t>(n), platz));
            }
            if (!gelesen) {
                rc = 4;
            } else {
                if (!antwort.empty() && static_cast<unsigned char>(antwort.back()) < '!') antwort.pop_back();
                Meld(8, "Answer from PWD");
                Meld(8, "%s", antwort.c_str());
            }
        }
    }
    ssh_channel_send_eof(kanal);
    if (offen) ssh_channel_close(kanal);
    ssh_channel_free(kanal);
    return rc;
}

namespace {

// The stream into the remote file, on the transfer thread: only the session
// (through the writer of its requests) and the stream are touched. Every
// request sent is answered before the end is reported.
void Sftp_StromSenden(SftpSchreiber& schreiber, FernSendeStrom& strom) {
    uint64_t ab = 0;
    bool ok = true;
    for (;;) {
        size_t n = 0;
        const unsigned char* p = strom.Naechster(n);
        if (!p) break;
        for (size_t da = 0; da < n && ok; da += BLOCKGROESSE) {
            const size_t k = std::min(BLOCKGROESSE, n - da);
            std::memcpy(schreiber.Block(), p + da, k);
            ok = schreiber.Sende(ab, k);
            ab += k;
        }
        if (!ok) break;
        strom.Gesendet();
    }
    if (!schreiber.WarteAlle() || !ok) {
        strom.Ende(false, EIO, schreiber.fehler);
        return;
    }
    strom.Ende(true);
}

} // namespace

namespace {

// The remote file opened for a store: 'U' appends, 'N' only creates, else it
// is replaced. Null after the reported failure.
sftp_file Oeffne_ZumSchreiben(ssh_session s, sftp_session sftp, const std::string& fern, int schreibart,
                              mode_t modus) {
    int flags = O_WRONLY | O_CREAT;
    if (schreibart == 'U')
        flags |= O_APPEND;
    else if (schreibart == 'N')
        flags |= O_EXCL;
    else
        flags |= O_TRUNC;
    sftp_file datei = sftp_open(sftp, fern.c_str(), flags, modus);
    if (!datei) Meld(1, "Can't open remote file %s for writing: %s", fern.c_str(), ssh_get_error(s));
    return datei;
}

// The end of a store: the progress cleared and the remote file closed. rc, or
// the close's failure (reported).
int Schliesse_Geschrieben(ssh_session s, sftp_file datei, const std::string& fern, int rc) {
    kalw::Ui().SetProgress(0, 0);
    const int zu = sftp_close(datei);
    if (zu != SSH_OK) {
        Meld(1, "Can't close the remote written file %s: %s\n", fern.c_str(), ssh_get_error(s));
        return zu;
    }
    return rc;
}

} // namespace

int SSH_Put(ssh_session s, sftp_session sftp, const std::string& fern, const std::string& lokal,
            int schreibart, mode_t modus, FernSenden* senden) {
    if (senden) return SSH_PutStrom(s, sftp, fern, schreibart, modus, *senden);
    // The local file first: a missing one must not truncate the remote file.
    OffeneDatei ein{std::fopen(lokal.c_str(), "rb")};
    if (!ein.f) {
        Meld(1, "Can't open local file %s for reading: %s", lokal.c_str(), std::strerror(errno));
        return -1;
    }
    sftp_file datei = Oeffne_ZumSchreiben(s, sftp, fern, schreibart, modus);
    if (!datei) return -1;
    struct stat st {};
    const long long gesamt = fstat(fileno(ein.f), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
    // With 'U' the server puts each block at the end whatever its offset.
    SftpSchreiber schreiber(sftp, datei);
    long long erledigt = 0;
    int rc = 0;
    for (int block = 1;; ++block) {
        unsigned char* daten = schreiber.Block();
        const size_t n = std::fread(daten, 1, BLOCKGROESSE, ein.f);
        if (n == 0) {
            if (std::ferror(ein.f)) {
                Meld(1, "Can't read local file %s: %s", lokal.c_str(), std::strerror(errno));
                rc = -1;
            }
            break;
        }
        if (!schreiber.Sende(static_cast<uint64_t>(erledigt), n)) {
            rc = -1;
            break;
        }
        erledigt += static_cast<long long>(n);
        if (block % PUMPBLOECKE == 0 && PumpeUndAbbruch(erledigt, gesamt)) {
            Meld(1, "Transfer of %s cancelled", fern.c_str());
            rc = -1;
            break;
        }
    }
    // Every block sent is answered before the close, so a refusal of the last
    // ones is still seen and the channel carries nothing stale.
    if (!schreiber.WarteAlle()) rc = -1;
    if (!schreiber.fehler.empty())
        Meld(1, "Error writing remote file %s : %s\n", fern.c_str(), schreiber.fehler.c_str());
    return Schliesse_Geschrieben(s, datei, fern, rc);
}

int SSH_PutStrom(ssh_session s, sftp_session sftp, const std::string& fern, int schreibart, mode_t modus,
                 FernSenden& senden) {
    sftp_file datei = Oeffne_ZumSchreiben(s, sftp, fern, schreibart, modus);
    if (!datei) return -1;
    // A cancel left from before this transfer must not end it.
    fernabbruch = 0;
    int rc = 0;
    {
        SftpSchreiber schreiber(sftp, datei);
        FernSendeStrom strom;
        // The thread ends at its next block once the writer stopped (as the copy
        // from a file, it waits for the server's answers without a pump in between).
        FernSenden_Lauf(
            strom, senden, [&schreiber](FernSendeStrom& st) { Sftp_StromSenden(schreiber, st); }, [] {});
        if (strom.Abgebrochen()) {
            Meld(1, "Transfer of %s cancelled", fern.c_str());
            rc = -1;
        } else if (strom.SendeFehler()) {
            Meld(1, "Error writing remote file %s : %s\n", fern.c_str(), strom.FehlerText().c_str());
            rc = -1;
        } else if (senden.ergebnis != 0 || !strom.Ok()) {
            rc = -1;
        }
    }
    return Schliesse_Geschrieben(s, datei, fern, rc);
}

int SSH_PutSicher(ssh_session s, sftp_session sftp, const std::string& fern, const std::string& lokal,
                  FernSenden* senden) {
    std::string ziel = fern;
    mode_t modus = 0744; // as SSH_Put creates a new file
    bool neu = true;
    sftp_attributes at = sftp_lstat(sftp, fern.c_str());
    if (at && at->type == SSH_FILEXFER_TYPE_SYMLINK) {
        // The link stays: its target is the file replaced.
        sftp_attributes_free(at);
        at = nullptr;
        if (char* echt = sftp_canonicalize_path(sftp, fern.c_str())) {
            ziel = echt;
            ssh_string_free_char(echt);
            at = sftp_stat(sftp, ziel.c_str());
        }
        if (!at) neu = false; // a dangling link or one we may not follow
    } else if (!at && sftp_get_error(sftp) != SSH_FX_NO_SUCH_FILE) {
        neu = false; // cannot tell what is there
    }
    bool inplace = !at && !neu;
    if (at) {
        neu = false;
        inplace = at->type != SSH_FILEXFER_TYPE_REGULAR || !(at->flags & SSH_FILEXFER_ATTR_PERMISSIONS);
        modus = static_cast<mode_t>(at->permissions & 07777);
        sftp_attributes_free(at);
    }
    if (inplace) {
        Meld(2, "Not a plain file, overwritten in place: %s", fern.c_str());
        return SSH_Put(s, sftp, fern, lokal, 'O', 0744, senden);
    }
    const std::string temp = ziel + FernSicher_Endung();
    // Created with the old file's permissions (less the umask) and O_EXCL.
    int rc = SSH_Put(s, sftp, temp, lokal, 'N', modus, senden);
    std::string fehler;
    if (rc == 0 && !neu && sftp_chmod(sftp, temp.c_str(), modus) != 0) {
        Meld(1,
             "The permissions of %s cannot be given to its new content (%s); without a safe overwrite in "
             "the profile it is written in place",
             ziel.c_str(), ssh_get_error(s));
        rc = -1;
    }
    if (rc != 0) {
        // Nothing of the target was touched; what there is of the new content
        // goes while the connection lasts.
        sftp_unlink(sftp, temp.c_str());
        return rc;
    }
    if (Sftp_Ersetzen(sftp, temp, ziel, fehler) != 0) {
        Meld(1, "Rename refused (%s): %s is unchanged, its new content is in %s", fehler.c_str(),
             ziel.c_str(), temp.c_str());
        return -1;
    }
    return 0;
}

int SSH_Get(ssh_session s, sftp_session sftp, const std::string& fern, const std::string& lokal,
            int schreibart, FernEmpfang* empfang) {
    sftp_file datei = sftp_open(sftp, fern.c_str(), O_RDONLY, 0);
    if (!datei) {
        Meld(1, "Can't open remote file %s for reading: %s", fern.c_str(), ssh_get_error(s));
        return -1;
    }
    // The library's own log goes to the trace, which a thread must not write.
    if (empfang && schreibart != 'U' && schreibart != 'N' && ftmeldstufe < FTSTUFE_DUMPGANZ)
        return SSH_GetStrom(s, datei, fern, *empfang);
    int rc = 0;
    struct stat lst {};
    if (schreibart == 'N' && ::stat(lokal.c_str(), &lst) == 0) {
        Meld(1, "Local file is already existing: %s", lokal.c_str());
        rc = -1;
    } else {
        OffeneDatei aus{std::fopen(lokal.c_str(), schreibart == 'U' ? "ab" : "wb")};
        if (!aus.f) {
            Meld(1, "Can't open local file %s for writing: %s", lokal.c_str(), std::strerror(errno));
            rc = -1;
        } else {
            sftp_attributes at = sftp_fstat(datei);
            const long long gesamt = at ? static_cast<long long>(at->size) : 0;
            sftp_attributes_free(at);
            SftpLeser leser(datei);
            long long erledigt = 0;
            std::vector<char> puffer(leser.Laenge());
            // The pump turns every 64 KB, or every block when a block is longer.
            const int pumpe =
                static_cast<int>(std::max<size_t>(1, PUMPBLOECKE * BLOCKGROESSE / leser.Laenge()));
            for (int block = 1;; ++block) {
                const ssize_t n = leser.Naechster(puffer.data());
                if (n == 0) break;
                if (n < 0) {
                    Meld(1, "Error reading remote file %s : %s\n", fern.c_str(), ssh_get_error(s));
                    rc = -1;
                    break;
                }
                if (std::fwrite(puffer.data(), 1, static_cast<size_t>(n), aus.f) != static_cast<size_t>(n)) {
                    Meld(1, "Error writing local file %s : %s\n", lokal.c_str(), std::strerror(errno));
                    rc = -1;
                    break;
                }
                erledigt += n;
                if (block % pumpe == 0 && PumpeUndAbbruch(erledigt, gesamt)) {
                    Meld(1, "Transfer of %s cancelled", fern.c_str());
                    rc = -1;
                    break;
                }
            }
            leser.Verwirf();
            kalw::Ui().SetProgress(0, 0);
            // A full disk may only show when the buffered rest is written.
            if (std::fclose(aus.f) != 0 && rc == 0) {
                Meld(1, "Error writing local file %s : %s\n", lokal.c_str(), std::strerror(errno));
                rc = -1;
            }
            aus.f = nullptr;
        }
    }
    const int zu = sftp_close(datei);
    if (zu != SSH_OK) {
        Meld(1, "Can't close the remote read file %s : %s\n", fern.c_str(), ssh_get_error(s));
        rc = zu;
    }
    return rc;
}

namespace {

// The remote file into the stream, on the transfer thread: only the session (through
// the reader of its requests) and the stream are touched.
void Sftp_StromEmpfang(SftpLeser& leser, ssh_session s, FernStrom& strom) {
    for (;;) {
        unsigned char* block = strom.Frei();
        if (!block) {
            strom.Ende(false, ECANCELED);
            return;
        }
        size_t n = 0;
        while (n + leser.Laenge() <= FernStrom::BLOCK) {
            const ssize_t r = leser.Naechster(reinterpret_cast<char*>(block + n));
            if (r < 0) {
                strom.Gefuellt(n);
                strom.Ende(false, EIO, ssh_get_error(s));
                return;
            }
            if (r == 0) {
                strom.Gefuellt(n);
                strom.Ende(true);
                return;
            }
            n += static_cast<size_t>(r);
        }
        strom.Gefuellt(n);
    }
}

} // namespace

int SSH_GetStrom(ssh_session s, sftp_file datei, const std::string& fern, FernEmpfang& empfang) {
    sftp_attributes at = sftp_fstat(datei);
    empfang.groesse = at && (at->flags & SSH_FILEXFER_ATTR_SIZE) ? static_cast<int64_t>(at->size) : -1;
    sftp_attributes_free(at);
    // A cancel left from before this transfer must not end it.
    fernabbruch = 0;
    SftpLeser leser(datei);
    FernStrom strom;
    int zu = SSH_OK;
    bool zu_gemacht = false;
    strom.abschluss = [&] {
        leser.Verwirf();
        zu = sftp_close(datei);
        zu_gemacht = true;
        return zu == SSH_OK;
    };
    // The thread ends at its next block once the reader stopped (as the copy to a
    // file, it waits for the server's answers without a pump in between).
    FernStrom_Lauf(
        strom, empfang, [&leser, s](FernStrom& st) { Sftp_StromEmpfang(leser, s, st); }, [] {});
    int rc = 0;
    if (strom.Abgebrochen()) {
        Meld(1, "Transfer of %s cancelled", fern.c_str());
        rc = -1;
    } else if (!strom.Ok()) {
        Meld(1, "Error reading remote file %s : %s\n", fern.c_str(), strom.FehlerText().c_str());
        rc = -1;
    }
    kalw::Ui().SetProgress(0, 0);
    if (!zu_gemacht) {
        leser.Verwirf();
        zu = sftp_close(datei);
    }
    if (zu != SSH_OK) {
        Meld(1, "Can't close the remote read file %s : %s\n", fern.c_str(), ssh_get_error(s));
        rc = zu;
    }
    return rc;
}

int SSH_Liste(ssh_session s, sftp_session sftp, const std::string& fern, const std::string& listdatei,
              int listform, const std::string& aktverz) {
    OffeneDatei aus{std::fopen(listdatei.c_str(), "wb")};
    if (!aus.f) {
        Meld(1, "Cannot open local file for drectory list: %s", std::strerror(errno));
        return 1;
    }
    // A relative name lies under the current directory; without one (pwd failed)
    // the server resolves it against the login directory.
    std::string verz = fern.starts_with('/') || aktverz.empty() ? fern : aktverz + "/" + fern;
    std::string muster;
    sftp_dir dir = sftp_opendir(sftp, verz.c_str());
    if (!dir) {
        const size_t strich = verz.rfind('/');
        if (verz.find_first_of("*?") == std::string::npos || strich == std::string::npos) {
            Meld(1, "Directory %s not opened: %s", verz.c_str(), ssh_get_error(s));
            return -1;
        }
        muster = verz.substr(strich + 1);
        verz = strich == 0 ? std::string("/") : verz.substr(0, strich);
        dir = sftp_opendir(sftp, verz.c_str());
        if (!dir) {
            Meld(1, "Directory %s not opened: %s", verz.c_str(), ssh_get_error(s));
            return -1;
        }
    }
    const std::string prefix = verz == "/" ? std::string() : verz;
    int zeilen = 0;
    bool schreibfehler = false;
    while (sftp_attributes at = sftp_readdir(sftp, dir)) {
        const std::string name = at->name ? at->name : "";
        if (muster.empty() || SFTP_MatchMuster(muster.c_str(), name.c_str())) {
            const bool mitpfad = listform == 'L' || (listform != 'S' && listform != 'M');
            const std::string z = ListZeile(at, mitpfad ? prefix + "/" + name : name, listform);
            if (std::fwrite(z.data(), 1, z.size(), aus.f) != z.size()) schreibfehler = true;
            ++zeilen;
        }
        sftp_attributes_free(at);
    }
    int rc = 0;
    if (zeilen == 0) Meld(1, "Keine Verzeichnis-Eintr\xE4ge gefunden");
    if (!sftp_dir_eof(dir)) {
        Meld(1, "Can't list directory %s: %s", verz.c_str(), ssh_get_error(s));
        rc = -1;
    }
    if (std::fclose(aus.f) != 0 || schreibfehler) {
        Meld(1, "Error writing local file %s : %s\n", listdatei.c_str(), std::strerror(errno));
        rc = -1;
    }
    aus.f = nullptr;
    const int zu = sftp_closedir(dir);
    if (zu != SSH_OK) {
        Meld(1, "Can't close directory %s: %s\n", verz.c_str(), ssh_get_error(s));
        rc = zu;
    }
    return rc;
}

int SFTP_MatchMuster(const char* muster, const char* name) {
    // Iterative with one backtrack point, so many stars cannot make it slow; a
    // star may also stand for a literal '*' of the name.
    const char* m = muster;
    const char* n = name;
    const char* stern = nullptr;
    const char* sternname = nullptr;
    while (*n) {
        if (*m == '*') {
            stern = m++;
            sternname = n;
        } else if (*m && (*m == '?' || *m == *n)) {
            ++m;
            ++n;
        } else if (stern) {
            m = stern + 1;
            n = ++sternname;
        } else {
            return 0;
        }
    }
    while (*m == '*')
        ++m;
    return *m == '\0' ? 1 : 0;
}
