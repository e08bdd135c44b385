/*
 * Puts TLS on the FTP command and data connections through OpenSSL. FtpTls_SetzePartner comes
 * first, then FtpTls_Connect for the command connection, which builds the context and the session
 * that each data connection must resume. Reads and writes share one pattern: wait for the socket
 * within a deadline, call OpenSSL, and wait again in the direction it asks for. The connections
 * and context are module-wide, and the cache keeps one session per profile name for later logons.
 * FtpTls_Shutdown ends either the data connection or the command connection with context and
 * session.
 */
#include "transfer/ftptls.h"
#include "core/modulreset.h"

#include "openft/sslroutinen.h"
#include "platform/ustring.h"
#include "transfer/ftp.h"
#include "transfer/ftmeldung.h"
#include "transfer/ftpsocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <string>
#include <vector>

namespace {

const char TLS_CIPHERLISTE[] =
    "TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256:TLS_AES_128_GCM_SHA256:TLS_AES_128_CCM_SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:TLS_ECDHE_ECDSA_WITH_CHACHA20_POLY1305_SHA256:ECDHE-ECDSA-AES256-SHA:"
    "ECDHE-ECDSA-AES256-CCM:ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES128-SHA:ECDHE-ECDSA-AES128-CCM:"
    "ECDHE-RSA-AES256-GCM-SHA384:TLS_ECDHE_RSA_WITH_CHACHA20_POLY1305_SHA256:ECDHE-RSA-AES256-SHA:"
    "ECDHE-RSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-SHA:AES256-GCM-SHA384:AES256-SHA:AES256-CCM:"
    "AES128-GCM-SHA256:AES128-SHA:AES128-CCM:DHE-RSA-AES256-GCM-SHA384:"
    "TLS_DHE_RSA_WITH_CHACHA20_POLY1305_SHA256:DHE-RSA-AES256-SHA:DHE-RSA-AES256-CCM:"
    "DHE-RSA-AES128-GCM-SHA256:DHE-RSA-AES128-SHA:DHE-RSA-AES128-CCM";

struct CacheZeile {
    std::string name;
    // The row owns one reference, released when the row is replaced, pushed out or cleared.
    SSL_SESSION* sitzung;
};

bool tlsbereit = false;
SSL_CTX* tlskontext = nullptr;
SSL* tlskommando = nullptr;
SSL* tlsdaten = nullptr;
// Holds a reference of its own, independent of the cache row with the same session.
SSL_SESSION* tlskommandositzung = nullptr; // handed to the data sessions
bool tlsfortgesetzt = false;
std::vector<CacheZeile> tlscache;
std::string tlshost;
FtpTlsPruefung tlspruefung;
std::string tlsfehler; // reason of the last failed handshake

void Spur(const char* text) {
    Ft_MeldungA(text, 8);
}
void Fehler(const char* text) {
    Ft_MeldungA(text, 2);
}

// OpenSSL's error queue as trace lines (level 2), emptied.
void FehlerQueue() {
    unsigned long e;
    // Emptying matters beyond the trace: SSL_get_error also looks at this queue, and an old entry
    // could make a later call look failed.
    while ((e = ERR_get_error()) != 0) {
        char t[256];
        ERR_error_string_n(e, t, sizeof t);
        Fehler(t);
    }
}

// OpenSSL's error queue appended to text, a line each, emptied: for the data
// threads, which must not trace.
void FehlerQueueText(std::string& text) {
    unsigned long e;
    while ((e = ERR_get_error()) != 0) {
        char t[256];
        ERR_error_string_n(e, t, sizeof t);
        text += t;
        text += '\n';
    }
}

// The host check and server name of a new session.
void SetzeHostPruefung(SSL* s) {
    if (tlshost.empty()) return;
    in_addr a{};
    const bool adresse = ::inet_pton(AF_INET, tlshost.c_str(), &a) == 1;
    // The server name extension carries host names only, so a dotted address is left out.
    if (!adresse) SSL_set_tlsext_host_name(s, tlshost.c_str());
    // The name is still sent without a check, because a host may choose its certificate by it.
    if (tlspruefung.ohnePruefung) return;
    if (adresse)
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(s), tlshost.c_str());
    else
        SSL_set1_host(s, tlshost.c_str());
}

// OpenSSL writes to the socket with write(): to a connection the host has
// dropped that raises SIGPIPE, which would end the program and its unsaved
// areas. While a TLS call runs, SIGPIPE is blocked on this thread; one it
// raised is taken back before the old mask returns, so the call just fails.
class OhneSigpipe {
  public:
    OhneSigpipe() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t offen;
        // Asked before blocking: a SIGPIPE already pending then belongs to someone else and must
        // survive the destructor.
        schonda_ = ::sigpending(&offen) == 0 && sigismember(&offen, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &alt_);
    }
    ~OhneSigpipe() {
        sigset_t offen;
        if (!schonda_ && ::sigpending(&offen) == 0 && sigismember(&offen, SIGPIPE) == 1) {
            // A zero timeout takes the pending signal without waiting. This has to happen before
            // the old mask returns, or the signal would be delivered then.
            const timespec sofort{};
            while (::sigtimedwait(&pipe_, nullptr, &sofort) < 0 && errno == EINTR) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &alt_, nullptr);
    }
    OhneSigpipe(const OhneSigpipe&) = delete;
    OhneSigpipe& operator=(const OhneSigpipe&) = delete;

  private:
    sigset_t pipe_{}, alt_{};
    bool schonda_ = false; // raised before: not ours to take back
};

// Waits in slices until fd can be read or written, at most bisms from now.
int Warte(int fd, bool lesen, bool schreiben, int64_t bisms) {
    // bisms is a point on the FtpSocket_JetztMs clock, not a span: at clock 5000 with bisms 15000
    // the wait lasts at most about 10000 ms.
    const int64_t rest = bisms - FtpSocket_JetztMs();
    // Also keeps a negative rest away from FtpSocket_Warte, which would take it as no limit.
    if (rest <= 0) return 0;
    return FtpSocket_Warte(fd, lesen, schreiben, static_cast<int>(rest));
}

} // namespace

int Tls_InitOpenSsl() {
    // Runs at each call and gives the result; only the block below is done once.
    const int rc = Init_SSLRoutinen();
    if (!tlsbereit) {
        tlsbereit = true;
        // The trace lines name OpenSSL's older start-up functions, while the calls are the current
        // ones. Asking these again for something already initialised does nothing.
        Spur("SSL_library_init");
        OPENSSL_init_ssl(0, nullptr);
        Spur("OpenSSL_add_ssl_algorithms");
        OPENSSL_init_ssl(0, nullptr);
        Spur("OpenSSL_add_all_algorithms");
        OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
        Spur("OpenSSL_add_all_ciphers");
        OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS, nullptr);
        Spur("OpenSSL_add_all_digests");
        OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
        Spur("ERR_load_crypto_strings");
        OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
        Spur("SSL_load_error_strings");
        OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
        Spur("ERR_load_ERR_strings");
        OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    }
    return rc;
}

SSL_CTX* FtpTls_CreateContext(FILE* fehlerstrom) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    // Both limits are the same, so a handshake speaks TLS 1.2 or fails. A context on which either
    // limit cannot be set is dropped.
    if (ctx && (SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) != 1 ||
                SSL_CTX_set_max_proto_version(ctx, TLS1_2_VERSION) != 1)) {
        SSL_CTX_free(ctx);
        ctx = nullptr;
    }
    if (!ctx) {
        Fehler("error create context");
        // This empties the error queue into the stream, so FehlerQueue finds entries to trace only
        // when no stream is given.
        if (fehlerstrom) ERR_print_errors_fp(fehlerstrom);
        FehlerQueue();
    }
    return ctx;
}

// Has to be called before FtpTls_Connect. The CA file is read for the command connection only, the
// host name and the check switch for data connections too.
void FtpTls_SetzePartner(std::string_view host, const FtpTlsPruefung& pruefung) {
    tlshost = host;
    tlspruefung = pruefung;
}

// The command connection must come first, since a data connection uses its context and session.
// Returns 0 when encrypted, 1 for a context or CA file failure, 2 without a connection object, 3
// when the socket cannot be attached, 5 for the cipher list, 31 when a session cannot be set, and
// 37 when the handshake fails, times out or is cancelled.
int FtpTls_Connect(int fd, int modus, std::u16string_view profil) {
    const OhneSigpipe sperre; // handshake, alerts and close_notify write too
    Tls_InitOpenSsl();
    // Cut to the same length as in FtpTls_SessionMerken; a longer name would otherwise be stored
    // short and not be found again.
    const std::string name = kalw::U16ToLatin1(profil.substr(0, TLS_NAME_MAX));
    SSL* s = nullptr;
    if (modus == TLS_KOMMANDO) {
        // Drops only this module's reference: a connection object still alive holds its own to the
        // old context.
        if (tlskontext) SSL_CTX_free(tlskontext);
        tlskontext = FtpTls_CreateContext(nullptr);
        if (!tlskontext) return 1;
        SSL_CTX_set_options(tlskontext, SSL_OP_NO_SSLv3 | SSL_OP_NO_COMPRESSION);
        SSL_CTX_set_mode(tlskontext, SSL_MODE_AUTO_RETRY);
        // The host's certificate must verify against the system's trust store and
        // the given CA file.
        SSL_CTX_set_default_verify_paths(tlskontext);
        if (!tlspruefung.cafile.empty()) {
            const std::string ca = kalw::NameToNative(tlspruefung.cafile);
            if (SSL_CTX_load_verify_locations(tlskontext, ca.c_str(), nullptr) != 1) {
                Ft_MeldungA(("Error TLS CA-file " + ca).c_str(), 1);
                FehlerQueue();
                return 1;
            }
        }
        // With SSL_VERIFY_PEER a certificate that does not verify ends the handshake; the null
        // callback leaves OpenSSL's verdict as it is.
        SSL_CTX_set_verify(tlskontext, tlspruefung.ohnePruefung ? SSL_VERIFY_NONE : SSL_VERIFY_PEER, nullptr);
        if (tlspruefung.ohnePruefung) Ft_MeldungA("TLS: certificate of the host is not checked (profile)", 2);
        if (tlskommando) SSL_free(tlskommando);
        s = tlskommando = SSL_new(tlskontext);
        tlsfortgesetzt = false;
    } else {
        if (!tlskontext) {
            Fehler("Error SSL_new");
            return 2;
        }
        if (tlsdaten) SSL_free(tlsdaten);
        s = tlsdaten = SSL_new(tlskontext);
    }
    if (!s) {
        Fehler("Error SSL_new");
        FehlerQueue();
        return 2;
    }
    // Names OpenSSL does not know are passed over; the call fails only when no usable cipher is
    // left.
    if (SSL_set_cipher_list(s, TLS_CIPHERLISTE) != 1) {
        Fehler("error SSL_set_cipher_list");
        FehlerQueue();
        return 5;
    }
    bool ausCache = false;
    if (modus != TLS_KOMMANDO) {
        // Some FTP servers accept a data connection only if it resumes the command connection's
        // session, so a missing session is an error here and not a reason for a full handshake.
        if (!tlskommandositzung || SSL_set_session(s, tlskommandositzung) != 1) {
            Fehler("error SSL_set_session data");
            FehlerQueue();
            return 31;
        }
    } else {
        const int zeile = FtpTls_SessionSuchen(name);
        if (zeile >= 0) {
            SSL_SESSION* alt = tlscache[static_cast<size_t>(zeile)].sitzung;
            if (SSL_set_session(s, alt) != 1) {
                Fehler("error SSL_set_session cmdo");
                FehlerQueue();
                return 31;
            }
            // The cache row and tlskommandositzung each own a reference. It is taken before the
            // old one is released, because both may be the same session.
            SSL_SESSION_up_ref(alt);
            if (tlskommandositzung) SSL_SESSION_free(tlskommandositzung);
            tlskommandositzung = alt;
            ausCache = true;
        }
    }
    SetzeHostPruefung(s);
    if (SSL_set_fd(s, fd) != 1) {
        Fehler("Error SSL_set_fd");
        FehlerQueue();
        return 3;
    }
    // The waits of the session run in poll slices, so its socket must not block.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    SSL_set_connect_state(s);
    SSL_set_mode(s, SSL_MODE_AUTO_RETRY);

    tlsfehler.clear();
    const int64_t ende = FtpSocket_JetztMs() + TLS_WARTE_SEK * 1000LL;
    // Stands for each way out of the loop except success.
    int rc = 37;
    for (;;) {
        Spur("SSL_connect");
        const int r = SSL_connect(s);
        // Asked right after SSL_connect, since the answer also depends on errno and the error
        // queue, which other calls could change.
        const int e = SSL_get_error(s, r);
        if (e == SSL_ERROR_NONE) {
            Spur("SSL_connect RC: OK");
            if (modus == TLS_KOMMANDO) {
                // Offering a kept session is not enough: the host may ignore it and do a full
                // handshake.
                tlsfortgesetzt = ausCache && SSL_session_reused(s) == 1;
                // The data connections must resume the session this connection
                // really has, also when the host did not resume the kept one.
                SSL_SESSION* neu = SSL_get1_session(s);
                if (tlskommandositzung) SSL_SESSION_free(tlskommandositzung);
                // SSL_get1_session already gave this reference; FtpTls_SessionMerken takes another
                // for the cache.
                tlskommandositzung = neu;
                if (neu) FtpTls_SessionMerken(neu, name);
            }
            rc = 0;
            break;
        }
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
            Spur(e == SSL_ERROR_WANT_READ ? "SSL_connect RC: WANT_READ" : "SSL_connect RC: WANT_WRITE");
            Spur("SSL_connect select");
            // Waits at most 10 seconds at a time but not past the deadline: with 4 seconds left,
            // it waits 4.
            const int64_t bis = std::min(ende, FtpSocket_JetztMs() + 10000);
            const int w = Warte(fd, e == SSL_ERROR_WANT_READ, e == SSL_ERROR_WANT_WRITE, bis);
            Spur("SSL_connect select finished");
            // A poll failure or a cancelled remote read ends the handshake with 37.
            if (w < 0) break;
            if (w == 0) Spur("SSL_connect zero ");
            if (FtpSocket_JetztMs() >= ende) break;
            continue;
        }
        if (e == SSL_ERROR_SSL || e == SSL_ERROR_SYSCALL) {
            Fehler(e == SSL_ERROR_SSL ? "SSL_connect RC: ERROR_SSL" : "SSL_connect RC: ERROR_SYSCALL");
            // Separates a refused certificate from other failures: for those the result is
            // X509_V_OK and tlsfehler stays empty.
            const long v = SSL_get_verify_result(s);
            if (v != X509_V_OK && !tlspruefung.ohnePruefung) {
                tlsfehler = std::string("certificate refused: ") + X509_verify_cert_error_string(v);
                Ft_MeldungA(("Error TLS " + tlsfehler).c_str(), 1);
            }
            FehlerQueue();
            break;
        }
        if (e == SSL_ERROR_ZERO_RETURN) Spur("SSL_connect RC: ERROR_ZERO_RETURN");
        if (FtpSocket_JetztMs() >= ende) break;
        Spur("SSL_connect case: default");
    }
    if (rc == 0) {
        const SSL_CIPHER* c = SSL_get_current_cipher(s);
        if (c) Spur(SSL_CIPHER_get_name(c));
    }
    Spur("SSLInit return");
    return rc;
}

// Returns the bytes of one burst, followed by a NUL that groesse must leave room for. Timeout,
// cancel, error and the peer's close all end the loop alike, so 0 does not tell them apart.
int FtpTls_Read(int fd, SSL* s, char* puffer, int groesse) {
    const OhneSigpipe sperre;
    int anz = 0;
    if (!s || groesse <= 0) return 0;
    const int64_t ende = FtpSocket_JetztMs() + TLS_WARTE_SEK * 1000LL;
    bool schreiben = false;
    for (;;) {
        // Data OpenSSL has already taken from the socket no longer makes fd readable; polling then
        // could wait for bytes that are already here.
        if (!SSL_has_pending(s) && Warte(fd, !schreiben, schreiben, ende) != 1) break;
        const int r = SSL_read(s, puffer + anz, groesse - 1 - anz);
        if (r > 0) {
            anz += r;
            // Goes on only while decrypted bytes are at hand, then returns instead of waiting for
            // more. With groesse 101 and a record of 300 bytes, the first read fills 100 and ends
            // the loop; the other 200 wait for the next call.
            if (SSL_pending(s) > 0 && anz < groesse - 1) continue;
            break;
        }
        const int e = SSL_get_error(s, r);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
            // A read may need the socket writable first, so the next wait follows what OpenSSL
            // asked for.
            schreiben = e == SSL_ERROR_WANT_WRITE;
            continue;
        }
        if (e == SSL_ERROR_SSL || e == SSL_ERROR_SYSCALL || e == SSL_ERROR_ZERO_RETURN) {
            FehlerQueue();
            break;
        }
    }
    puffer[anz] = 0;
    return anz;
}

// Returns the bytes taken by OpenSSL. A count below laenge is the only sign of a timeout, cancel
// or failure.
int FtpTls_Write(int fd, SSL* s, const char* daten, int laenge) {
    int anz = 0;
    if (!s) return 0;
    const OhneSigpipe sperre;
    const int64_t ende = FtpSocket_JetztMs() + TLS_WARTE_SEK * 1000LL;
    bool lesen = false;
    while (anz < laenge) {
        if (Warte(fd, lesen, !lesen, ende) != 1) break;
        // After a "want" answer anz is unchanged, so the repeat passes the same pointer and
        // length, which OpenSSL requires of a retried write.
        const int r = SSL_write(s, daten + anz, laenge - anz);
        if (r > 0) {
            anz += r;
            lesen = false;
            continue;
        }
        const int e = SSL_get_error(s, r);
        if (e == SSL_ERROR_SSL || e == SSL_ERROR_SYSCALL || e == SSL_ERROR_ZERO_RETURN) {
            FehlerQueue();
            break;
        }
        lesen = e == SSL_ERROR_WANT_READ;
    }
    return anz;
}

int FtpTls_WriteCmd(int fd, const char* text, int laenge) {
    return FtpTls_Write(fd, tlskommando, text, laenge);
}
int FtpTls_WriteData(int fd, const char* daten, int laenge) {
    return FtpTls_Write(fd, tlsdaten, daten, laenge);
}
int FtpTls_ReadCmd(int fd, char* puffer) {
    // puffer must hold TLS_PUFFER + 1 bytes, the last one for the closing NUL.
    return FtpTls_Read(fd, tlskommando, puffer, TLS_PUFFER + 1);
}
int FtpTls_ReadData(int fd, char* puffer) {
    return FtpTls_Read(fd, tlsdaten, puffer, TLS_PUFFER + 1);
}

// The form of FtpTls_Read for a data thread. It polls directly, because Warte would run the
// message pump, and so it does not see fernabbruch. Errors go into fehler, and they must be
// collected here since OpenSSL keeps its error queue per thread. No NUL is added: all groesse
// bytes can be data.
int FtpTls_ReadDataFaden(int fd, char* puffer, int groesse, std::string& fehler) {
    // The pointer is used for the whole call, so FtpTls_Shutdown(1) may free the data connection
    // only after the thread has left.
    SSL* s = tlsdaten;
    if (!s || groesse <= 0) return 0;
    const OhneSigpipe sperre;
    const int64_t ende = FtpSocket_JetztMs() + TLS_WARTE_SEK * 1000LL;
    bool schreiben = false;
    int anz = 0;
    for (;;) {
        if (!SSL_has_pending(s)) {
            const int64_t rest = ende - FtpSocket_JetztMs();
            pollfd p{fd, static_cast<short>(schreiben ? POLLOUT : POLLIN), 0};
            const int r = rest > 0 ? ::poll(&p, 1, static_cast<int>(rest)) : 0;
            // The rest is worked out anew on the next turn, so signals do not extend the deadline.
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
        }
        const int r = SSL_read(s, puffer + anz, groesse - anz);
        if (r > 0) {
            anz += r;
            if (SSL_pending(s) > 0 && anz < groesse) continue;
            break;
        }
        const int e = SSL_get_error(s, r);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
            schreiben = e == SSL_ERROR_WANT_WRITE;
            continue;
        }
        // The peer's regular close arrives here too; the queue is then normally empty and fehler
        // stays unchanged.
        FehlerQueueText(fehler);
        break;
    }
    return anz;
}

// The writing counterpart of FtpTls_ReadDataFaden, with the same rules for threads, deadline and
// fehler. A short count means the transfer did not go through in full.
int FtpTls_WriteDataFaden(int fd, const char* daten, int laenge, std::string& fehler) {
    SSL* s = tlsdaten;
    if (!s) return 0;
    const OhneSigpipe sperre;
    const int64_t ende = FtpSocket_JetztMs() + TLS_WARTE_SEK * 1000LL;
    bool lesen = false;
    int anz = 0;
    while (anz < laenge) {
        const int64_t rest = ende - FtpSocket_JetztMs();
        pollfd p{fd, static_cast<short>(lesen ? POLLIN : POLLOUT), 0};
        const int w = rest > 0 ? ::poll(&p, 1, static_cast<int>(rest)) : 0;
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        const int r = SSL_write(s, daten + anz, laenge - anz);
        if (r > 0) {
            anz += r;
            lesen = false;
            continue;
        }
        const int e = SSL_get_error(s, r);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
            // Set only by a "want" answer and taken back after progress, as the normal wait is for
            // a writable socket.
            lesen = e == SSL_ERROR_WANT_READ;
            continue;
        }
        FehlerQueueText(fehler);
        break;
    }
    return anz;
}

// 1 ends the data connection alone and leaves the context and session for the next one. Other
// values end the command connection and release both, after which a data connection needs a new
// command connection first.
int FtpTls_Shutdown(int welche) {
    const OhneSigpipe sperre;
    if (welche == 1) {
        if (tlsdaten) {
            // The closing alert needs the open socket, so it goes out before the descriptor is
            // closed; SSL_free does not close a socket set with SSL_set_fd.
            SSL_shutdown(tlsdaten);
            Ftp_SchliesseDaten();
            SSL_free(tlsdaten);
            tlsdaten = nullptr;
        }
        return 0;
    }
    if (tlskommando) {
        SSL_shutdown(tlskommando);
        Ftp_SchliesseKommando();
        SSL_free(tlskommando);
        tlskommando = nullptr;
    }
    // Releases only this reference: the cached one lets the next logon of the profile offer the
    // session again.
    if (tlskommandositzung) SSL_SESSION_free(tlskommandositzung);
    tlskommandositzung = nullptr;
    if (tlskontext) SSL_CTX_free(tlskontext);
    tlskontext = nullptr;
    // Errors from the closing alert must not be left for the next connection's SSL_get_error.
    ERR_clear_error();
    return 0;
}

// Takes a reference of its own, so the caller keeps the one it has. Returns 1 when the oldest row
// had to go, else 0.
int FtpTls_SessionMerken(SSL_SESSION* sitzung, std::string_view name) {
    const std::string n(name.substr(0, TLS_NAME_MAX));
    // Comes before the release below: after a resumed logon the kept session and the new one may
    // be the same object.
    SSL_SESSION_up_ref(sitzung);
    const int zeile = FtpTls_SessionSuchen(n);
    if (zeile >= 0) {
        // A fresh session of the same profile replaces the kept one.
        SSL_SESSION_free(tlscache[static_cast<size_t>(zeile)].sitzung);
        tlscache[static_cast<size_t>(zeile)].sitzung = sitzung;
        return 0;
    }
    int weg = 0;
    if (tlscache.size() >= TLS_CACHE_MAX) {
        // The front row is the one added first; replacing a session does not move its row, so use
        // does not protect it.
        SSL_SESSION_free(tlscache.front().sitzung);
        tlscache.erase(tlscache.begin());
        weg = 1;
    }
    tlscache.push_back({n, sitzung});
    return weg;
}

// The index holds only until the cache changes, as pushing out the first row shifts the others
// down by one.
int FtpTls_SessionSuchen(std::string_view name) {
    for (size_t i = 0; i < tlscache.size(); ++i)
        if (tlscache[i].name == name) return static_cast<int>(i);
    return -1;
}

// The caller borrows the session: no reference is added, so it must take one to keep it beyond a
// change of the cache.
SSL_SESSION* FtpTls_SessionAusCache(int zeile) {
    if (zeile < 0 || zeile >= static_cast<int>(tlscache.size())) return nullptr;
    return tlscache[static_cast<size_t>(zeile)].sitzung;
}

int FtpTls_CacheAnzahl() {
    return static_cast<int>(tlscache.size());
}

// Empty after a handshake that succeeded or failed for a reason other than the certificate.
const std::string& FtpTls_LetzterFehler() {
    return tlsfehler;
}

// True only if the cached session was offered and the host took it up; data connections do not
// change it.
bool FtpTls_KommandoFortgesetzt() {
    return tlsfortgesetzt;
}

// A command connection in use is not affected, since tlskommandositzung has its own reference.
void FtpTls_CacheLeeren() {
    for (CacheZeile& z : tlscache)
        SSL_SESSION_free(z.sitzung);
    tlscache.clear();
}
KALW_MODULRESET(RESET_FTPTLS, FtpTls_CacheLeeren)
