// libkalwhost: the host's end of the editor's plug-in socket. Standard library and
// POSIX only; the frames are those of platform/pluginrahmen.h, compiled in.
#define KALWHOST_BUILD
#include "hostlib/kalwhost.h"

#include "platform/pluginrahmen.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// How often a connect looks for the socket while it waits for the editor.
constexpr auto SCHRITT = std::chrono::milliseconds(20);

// The handles this library opened; any other number is refused.
std::mutex verbindungensperre;
// A handle is the socket's file descriptor itself, so the set is what tells a live connection from
// some other descriptor of the host process. Connect adds to it and kalwhost_close removes from
// it, both under the mutex.
std::set<int> verbindungen;

// The lock ends with the lookup, so a long wait for one handle's answer does not hold up the
// others. Nothing keeps the handle open afterwards; that rests on the rule of one thread per
// handle.
bool Bekannt(int handle) {
    std::lock_guard<std::mutex> l(verbindungensperre);
    return verbindungen.count(handle) != 0;
}

bool IstOrdner(const std::string& pfad) {
    struct stat st {};
    return ::stat(pfad.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The runtime folders the editor puts its socket in, in its order of choice: its
// own folder below $XDG_RUNTIME_DIR, else its private temporary folder.
std::vector<std::string> Ordner() {
    std::vector<std::string> ordner;
    const char* laufzeit = std::getenv("XDG_RUNTIME_DIR");
    // A relative path is ignored, leaving just the temporary folder to search.
    if (laufzeit && laufzeit[0] == '/') ordner.push_back(std::string(laufzeit) + "/kalw");
    std::string basis = "/tmp";
    for (const char* var : {"TMP", "TEMP", "TMPDIR"}) {
        const char* w = std::getenv(var);
        if (!w || !*w) continue;
        std::string wert = w;
        // Trailing slashes go, but a lone "/" stays. With TMP=/var/tmp// and user id 1000 the
        // result is /var/tmp/kalw-1000.
        while (wert.size() > 1 && wert.back() == '/')
            wert.pop_back();
        // The first variable naming an existing folder wins; a stale one is passed over for the
        // next, and /tmp remains if none fits.
        if (IstOrdner(wert)) {
            basis = wert;
            break;
        }
    }
    if (basis != "/") basis += '/';
    ordner.push_back(basis + "kalw-" + std::to_string(static_cast<unsigned long>(::geteuid())));
    return ordner;
}

// Connects to the socket; -errno on failure.
int Verbinde(const std::string& pfad) {
    sockaddr_un adr{};
    adr.sun_family = AF_UNIX;
    // ">=" keeps room for the terminating zero that the copy below includes.
    if (pfad.size() >= sizeof adr.sun_path) return -ENAMETOOLONG;
    std::memcpy(adr.sun_path, pfad.c_str(), pfad.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -errno;
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&adr), sizeof adr) != 0) {
        if (errno == EINTR) continue;
        // Saved first, because close may overwrite errno.
        const int fehler = errno;
        ::close(fd);
        return -fehler;
    }
    // The editor runs as this user, never as someone else who put a socket there.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred ||
        cred.uid != ::geteuid()) {
        ::close(fd);
        return -EPERM;
    }
    return fd;
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool Utf8ZuUtf16(const char* s, std::u16string& aus) {
    // Unsigned bytes are needed for the range checks: with a signed char, bytes from 0x80 up would
    // be negative and pass as ASCII.
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        const unsigned char c = *p;
        char32_t z;
        int folge;
        // The lead byte gives the number of following bytes. C0 and C1 could only begin overlong
        // forms and F5 upwards only values above U+10FFFF, so they fall through to the refusal, as
        // does a stray continuation byte.
        if (c < 0x80) {
            z = c;
            folge = 0;
        } else if (c >= 0xC2 && c <= 0xDF) {
            z = c & 0x1F;
            folge = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            z = c & 0x0F;
            folge = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            z = c & 0x07;
            folge = 3;
        } else {
            return false;
        }
        ++p;
        for (int i = 0; i < folge; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) return false; // also the terminating zero
            // Six bits per following byte: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            z = z << 6 | (*p & 0x3F);
        }
        // The lead byte alone does not rule these out: E0 80 80 is overlong, ED A0 80 a surrogate
        // and F4 90 80 80 too large.
        if ((folge == 2 && z < 0x800) || (folge == 3 && (z < 0x10000 || z > 0x10FFFF)) ||
            (z >= 0xD800 && z <= 0xDFFF))
            return false;
        if (z >= 0x10000) {
            // For U+1F600 the rest is 0xF600, which gives the pair D83D DE00.
            z -= 0x10000;
            aus.push_back(static_cast<char16_t>(0xD800 + (z >> 10)));
            aus.push_back(static_cast<char16_t>(0xDC00 + (z & 0x3FF)));
        } else {
            aus.push_back(static_cast<char16_t>(z));
        }
    }
    return true;
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ZuUtf8(std::u16string_view t) {
    std::string aus;
    aus.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        char32_t z = t[i];
        // The bounds check comes before the look at the next unit, so a high surrogate at the end
        // of the text counts as unpaired.
        if (z >= 0xD800 && z <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
            z = 0x10000 + ((z - 0xD800) << 10) + (t[i + 1] - 0xDC00);
            ++i;
        } else if (z >= 0xD800 && z <= 0xDFFF) {
            z = 0xFFFD;
        }
        if (z < 0x80) {
            aus.push_back(static_cast<char>(z));
        } else if (z < 0x800) {
            aus.push_back(static_cast<char>(0xC0 | z >> 6));
            aus.push_back(static_cast<char>(0x80 | (z & 0x3F)));
        } else if (z < 0x10000) {
            aus.push_back(static_cast<char>(0xE0 | z >> 12));
            aus.push_back(static_cast<char>(0x80 | ((z >> 6) & 0x3F)));
            aus.push_back(static_cast<char>(0x80 | (z & 0x3F)));
        } else {
            aus.push_back(static_cast<char>(0xF0 | z >> 18));
            aus.push_back(static_cast<char>(0x80 | ((z >> 12) & 0x3F)));
            aus.push_back(static_cast<char>(0x80 | ((z >> 6) & 0x3F)));
            aus.push_back(static_cast<char>(0x80 | (z & 0x3F)));
        }
    }
    return aus;
}

// send may take part of the data, so the loop goes on with the rest. MSG_NOSIGNAL turns a closed
// connection into -EPIPE; without it SIGPIPE would by default end the host process.
int Senden(int fd, std::string_view daten) {
    while (!daten.empty()) {
        const ssize_t n = ::send(fd, daten.data(), daten.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -errno;
        if (n == 0) return -EPIPE;
        daten.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

// Reads exactly one reply; never a byte of what might follow it.
int Empfangen(int fd, kalw::PluginErgebnis& ergebnis) {
    kalw::PluginAntwortLeser leser;
    std::vector<char> puf(64 * 1024);
    while (leser.Stand() == kalw::PluginRahmenLeser::WARTET) {
        // Asking for no more than the reader still lacks leaves later bytes in the socket for the
        // next call, since the reader lives for one reply.
        const size_t will = std::min(puf.size(), leser.Fehlend());
        const ssize_t n = ::recv(fd, puf.data(), will, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -errno;
        // The editor closed the connection before the reply was complete, as it does when it
        // already serves another host.
        if (n == 0) return -ECONNRESET;
        leser.Daten(std::string_view(puf.data(), static_cast<size_t>(n)));
    }
    if (leser.Stand() == kalw::PluginRahmenLeser::FEHLER) return -EPROTO;
    ergebnis = leser.Nehmen();
    return 0;
}

int Connect(const char* name, int timeout_ms) {
    if (!name || !kalw::PluginRahmen_NameGueltig(std::string_view(name))) return -EINVAL;
    const std::string datei = kalw::PluginRahmen_SocketName(name);
    const auto ende =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms > 0 ? timeout_ms : 0);
    // The folders are tried before the clock is checked, so a timeout of 0 or less still gives one
    // full pass. They are worked out anew in each round, so a folder created meanwhile is found.
    for (;;) {
        for (const std::string& ordner : Ordner()) {
            const int fd = Verbinde(ordner + "/" + datei);
            if (fd >= 0) {
                std::lock_guard<std::mutex> l(verbindungensperre);
                verbindungen.insert(fd);
                return fd;
            }
            // Not (yet) there, or nobody listens: the editor is still starting.
            if (fd != -ENOENT && fd != -ECONNREFUSED) return fd;
        }
        // The wait can overrun by about one step: with 50 ms the passes fall near 0, 20, 40 and 60
        // ms, and the last one gives up.
        if (std::chrono::steady_clock::now() >= ende) return -ETIMEDOUT;
        std::this_thread::sleep_for(SCHRITT);
    }
}

// One request, then one reply, on a blocking socket without a time limit. The result pointer is
// cleared before the other checks, so it is NULL on every later error and the host may free it
// regardless.
int Exec(int handle, int id, const char* argument, char** ergebnis) {
    if (!ergebnis) return -EINVAL;
    *ergebnis = nullptr;
    if (!Bekannt(handle)) return -EBADF;
    std::u16string arg;
    if (argument && !Utf8ZuUtf16(argument, arg)) return -EINVAL;
    std::string rahmen;
    if (!kalw::PluginRahmen_Anfrage(static_cast<uint32_t>(id), arg, rahmen)) return -E2BIG;
    if (const int rc = Senden(handle, rahmen)) return rc;
    kalw::PluginErgebnis antwort;
    if (const int rc = Empfangen(handle, antwort)) return rc;
    // Other values are refused because the status becomes the return value, where a negative one
    // would read as an errno.
    if (antwort.status != 0 && antwort.status != 1) return -EPROTO;
    if (!antwort.null) {
        const std::string text = Utf16ZuUtf8(antwort.text);
        // malloc matches the free in kalwhost_free. An empty text still gets one byte for its
        // zero, which keeps it distinct from the null result.
        char* kopie = static_cast<char*>(std::malloc(text.size() + 1));
        if (!kopie) return -ENOMEM;
        std::memcpy(kopie, text.c_str(), text.size() + 1);
        *ergebnis = kopie;
    }
    return antwort.status;
}

} // namespace

extern "C" {

int kalwhost_abi_version(void) {
    return KALWHOST_ABI_VERSION;
}

int kalwhost_connect(const char* name, int timeout_ms) {
    // No exception may cross the C interface, whose caller may not be C++; the same holds for the
    // other wrappers.
    try {
        return Connect(name, timeout_ms);
    } catch (const std::bad_alloc&) {
        return -ENOMEM;
    } catch (...) {
        return -EIO;
    }
}

int kalwhost_exec(int handle, int id, const char* argument_utf8, char** result_utf8) {
    try {
        return Exec(handle, id, argument_utf8, result_utf8);
    } catch (const std::bad_alloc&) {
        return -ENOMEM;
    } catch (...) {
        return -EIO;
    }
}

void kalwhost_free(char* text) {
    std::free(text);
}

int kalwhost_close(int handle) {
    try {
        {
            std::lock_guard<std::mutex> l(verbindungensperre);
            // The number leaves the set before the descriptor is closed. The system may hand it
            // out again at once, and a later erase could then remove another thread's new
            // connection. A second close finds nothing and returns -EBADF.
            if (!verbindungen.erase(handle)) return -EBADF;
        }
        ::close(handle);
        return 0;
    } catch (...) {
        return -EIO;
    }
}

} // extern "C"
