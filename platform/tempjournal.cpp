// The journal of temporary files beside their targets. One line per event, "+"
// or "-" and the native path in hexadecimal (a path may hold any byte but NUL,
// newlines too). Lines are appended with one write each and never synced: the
// journal guards against killed processes, whose written data the kernel keeps.
// When no noted file is left the journal is cut back to nothing, so it stays small
// however long the program runs.
#include "platform/tempjournal.h"

#include "platform/fehler.h"
#include "platform/native_int.h"
#include "platform/sperre.h"
#include "platform/ustring.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalw {

namespace {

constexpr std::string_view ENDUNG = ".journal";
constexpr std::string_view TEMPENDUNG = ".kalw.tmp";

std::mutex sperre;
int journalfd = -1;
std::string journalpfad;
std::multiset<std::string> offen; // files noted and not yet gone

std::string Hex(const std::string& s) {
    static const char ziffern[] = "0123456789abcdef";
    std::string h;
    for (unsigned char c : s) {
        h.push_back(ziffern[c >> 4]);
        h.push_back(ziffern[c & 15]);
    }
    return h;
}

int Ziffer(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool AusHex(std::string_view h, std::string& s) {
    if (h.size() % 2) return false;
    s.clear();
    for (size_t i = 0; i < h.size(); i += 2) {
        const int a = Ziffer(h[i]), b = Ziffer(h[i + 1]);
        if (a < 0 || b < 0 || (a == 0 && b == 0)) return false;
        s.push_back(static_cast<char>(a << 4 | b));
    }
    return !s.empty();
}

void Zeile(char art, const std::string& pfad) {
    if (journalfd < 0) return;
    const std::string z = art + Hex(pfad) + "\n";
    // One write per line: O_APPEND keeps a line whole against other writers of the file.
    while (::write(journalfd, z.data(), z.size()) < 0 && errno == EINTR) {
    }
}

std::string LiesAlles(int fd) {
    std::string text;
    char puffer[4096];
    off_t pos = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, puffer, sizeof puffer, pos);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(puffer, static_cast<size_t>(n));
        pos += n;
    }
    return text;
}

bool EndetMit(const std::string& s, std::string_view ende) {
    return s.size() > ende.size() && s.compare(s.size() - ende.size(), ende.size(), ende) == 0;
}

// Deletes what the journal text still names; returns the number of files deleted.
int RaeumeEintraege(const std::string& text) {
    std::map<std::string, int> stand;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t ende = text.find('\n', pos);
        if (ende == std::string::npos) break; // a line cut by the kill is no entry
        const std::string_view zeile(text.data() + pos, ende - pos);
        pos = ende + 1;
        std::string pfad;
        if (zeile.empty() || !AusHex(zeile.substr(1), pfad)) continue;
        if (zeile[0] == '+') ++stand[pfad];
        if (zeile[0] == '-') --stand[pfad];
    }
    int geloescht = 0;
    for (const auto& [pfad, zahl] : stand) {
        // Only our own kind of name: a journal is never a licence to delete anything else.
        if (zahl <= 0 || pfad[0] != '/' || !EndetMit(pfad, TEMPENDUNG)) continue;
        struct stat vorher {};
        if (::lstat(pfad.c_str(), &vorher) != 0) continue;
        struct stat nachher {};
        if (Sperre_LoescheWennFrei(pfad) == 0 && ::lstat(pfad.c_str(), &nachher) != 0) ++geloescht;
    }
    return geloescht;
}

// Opens a journal and takes its lock; -1 when it is not a journal of ours or another
// process holds it.
int OeffneGesperrt(const std::string& pfad, bool anlegen) {
    const int flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (anlegen ? O_CREAT : 0);
    const int fd = ::open(pfad.c_str(), flags, 0600);
    if (fd < 0) return -1;
    struct stat offen {
    }, benannt{};
    bool ok = ::fstat(fd, &offen) == 0 && S_ISREG(offen.st_mode) && offen.st_uid == ::geteuid();
    ok = ok && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // The name must still lead to the locked file: a cleaner may have removed it meanwhile.
    ok = ok && ::lstat(pfad.c_str(), &benannt) == 0 && benannt.st_ino == offen.st_ino &&
         benannt.st_dev == offen.st_dev;
    if (!ok) {
        const int fehler = errno;
        ::close(fd);
        errno = fehler ? fehler : EWOULDBLOCK;
        return -1;
    }
    return fd;
}

} // namespace

int TempJournal_Oeffnen(std::u16string_view verz, int prozessnr) {
    std::lock_guard<std::mutex> g(sperre);
    std::string ordner;
    if (int rc = intern::NativName(verz, ordner)) return rc;
    char name[40];
    std::snprintf(name, sizeof name, "/KALW_%.10d", prozessnr);
    const std::string pfad = ordner + name + std::string(ENDUNG);
    if (journalfd >= 0 && pfad == journalpfad) return 0;
    int fd = -1;
    for (int versuch = 0; versuch < 3 && fd < 0; ++versuch)
        fd = OeffneGesperrt(pfad, true);
    if (fd < 0) return Fehler_Set(errno ? errno : EWOULDBLOCK);
    // Left by an ended run of the same process id: its files are leftovers too.
    const std::string alt = LiesAlles(fd);
    if (!alt.empty()) RaeumeEintraege(alt);
    if (::ftruncate(fd, 0) != 0) {
        const int rc = intern::SysFehler();
        ::close(fd);
        return rc;
    }
    if (journalfd >= 0) ::close(journalfd);
    journalfd = fd;
    journalpfad = pfad;
    offen.clear();
    return 0;
}

void TempJournal_Schliessen() {
    std::lock_guard<std::mutex> g(sperre);
    if (journalfd < 0) return;
    ::unlink(journalpfad.c_str()); // still held: nobody takes it for a leftover meanwhile
    ::close(journalfd);
    journalfd = -1;
    journalpfad.clear();
    offen.clear();
}

void TempJournal_Eintragen(const std::string& pfad) {
    std::lock_guard<std::mutex> g(sperre);
    if (journalfd < 0 || pfad.empty()) return;
    Zeile('+', pfad);
    offen.insert(pfad);
}

void TempJournal_Austragen(const std::string& pfad) {
    std::lock_guard<std::mutex> g(sperre);
    if (journalfd < 0) return;
    const auto it = offen.find(pfad);
    if (it == offen.end()) return;
    offen.erase(it);
    if (offen.empty())
        (void)::ftruncate(journalfd, 0); // nothing noted any more: start afresh
    else
        Zeile('-', pfad);
}

int TempJournal_Aufraeumen(std::u16string_view verz) {
    std::string ordner;
    if (intern::NativName(verz, ordner)) return 0;
    DIR* d = ::opendir(ordner.c_str());
    if (!d) return 0;
    std::set<std::string> journale;
    while (const struct dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n.compare(0, 5, "KALW_") == 0 && EndetMit(n, ENDUNG)) journale.insert(ordner + "/" + n);
    }
    ::closedir(d);
    int geloescht = 0;
    for (const std::string& pfad : journale) {
        {
            std::lock_guard<std::mutex> g(sperre);
            if (pfad == journalpfad) continue; // our own
        }
        const int fd = OeffneGesperrt(pfad, false);
        if (fd < 0) continue; // held: its process still runs
        geloescht += RaeumeEintraege(LiesAlles(fd));
        ::unlink(pfad.c_str());
        ::close(fd);
    }
    return geloescht;
}

} // namespace kalw
