// Atomic replacement of files. The permissions of the target are copied onto the
// temporary file before it is forced to the disk, so the renamed file is complete
// in data and status; the folder is synced after the rename so that the new name
// survives a crash. Symlinks are resolved by hand (not realpath) because the final
// file may not exist yet: a dangling link still gets its file created.
#include "platform/sicherspeichern.h"
#include "platform/fehler.h"
#include "platform/native_int.h"
#include "platform/tempjournal.h"
#include "platform/ustring.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalw {

using intern::NativName;
using intern::SysFehler;

namespace {

constexpr int MAX_LINKS = 40; // as the kernel's own limit for one path
constexpr size_t NAME_MAX_BYTES = 255;
constexpr int NAMEN_VERSUCHE = 100; // unique names tried before giving up

// Follows symlinks of the last component until a non-link or a missing name.
int LoeseLinks(std::string pfad, std::string& ergebnis) {
    for (int i = 0; i < MAX_LINKS; ++i) {
        struct stat st {};
        if (::lstat(pfad.c_str(), &st) != 0) {
            if (errno == ENOENT) break;
            return SysFehler();
        }
        if (!S_ISLNK(st.st_mode)) break;
        std::string ziel(PATH_MAX, '\0');
        const ssize_t n = ::readlink(pfad.c_str(), ziel.data(), ziel.size());
        if (n < 0) return SysFehler();
        ziel.resize(static_cast<size_t>(n));
        if (!ziel.empty() && ziel[0] != '/') ziel = intern::OrdnerTeil(pfad) + "/" + ziel;
        pfad = ziel;
        if (i == MAX_LINKS - 1) return Fehler_Set(ELOOP);
    }
    ergebnis = pfad;
    return 0;
}

std::string ZufallsTeil(size_t n) {
    static const char zeichen[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char roh[16] = {};
    if (::getrandom(roh, sizeof roh, 0) != static_cast<ssize_t>(sizeof roh)) {
        // Without getrandom the exclusive create still guarantees a fresh file.
        const unsigned long z = static_cast<unsigned long>(::getpid()) ^ reinterpret_cast<uintptr_t>(&roh);
        for (size_t i = 0; i < sizeof roh; ++i)
            roh[i] ^= static_cast<unsigned char>(z >> (i % 8 * 8)) + i;
    }
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s.push_back(zeichen[roh[i % sizeof roh] % (sizeof zeichen - 1)]);
    return s;
}

mode_t GetUmask() {
    // /proc avoids the set-and-restore of umask(), which would race with other threads.
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char zeile[256];
        unsigned wert = 0;
        bool gefunden = false;
        while (std::fgets(zeile, sizeof zeile, f))
            if (std::sscanf(zeile, "Umask: %o", &wert) == 1) {
                gefunden = true;
                break;
            }
        std::fclose(f);
        if (gefunden) return static_cast<mode_t>(wert);
    }
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
}

// Gives the open temporary file the target's permissions and owner (or the rights
// asked for) and forces it to the disk.
int BereiteVor(int fd, const std::string& ziel, int rechte, bool ersetzen) {
    struct stat alt {};
    const bool vorhanden = ::stat(ziel.c_str(), &alt) == 0;
    if (vorhanden && !ersetzen) return Fehler_Set(EEXIST);
    mode_t modus = static_cast<mode_t>(rechte);
    if (rechte < 0) modus = vorhanden ? (alt.st_mode & 07777) : (0666 & ~GetUmask());
    if (vorhanden) {
        struct stat neu {};
        // Keeping the owner works only where allowed (root, or a group we are in).
        if (::fstat(fd, &neu) == 0 && (neu.st_uid != alt.st_uid || neu.st_gid != alt.st_gid))
            (void)::fchown(fd, alt.st_uid, alt.st_gid);
    }
    if (::fchmod(fd, modus) != 0) return SysFehler();
    if (int rc = intern::Fehlersim_Step()) return rc;
    if (::fsync(fd) != 0) return SysFehler();
    return 0;
}

// fsync of the folder holding pfad, so that a rename in it survives a crash. The
// content is in place already, so this is only extra safety and its failure is not one.
void SyncOrdner(const std::string& pfad) {
    const int ordner = ::open(intern::OrdnerTeil(pfad).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (ordner >= 0) {
        (void)::fsync(ordner);
        ::close(ordner);
    }
}

// A unique temporary name beside the native path pfad: "<name>.<unique>.kalw.tmp",
// the name cut so that the whole stays a valid file name.
std::string TempNeben(const std::string& pfad) {
    static const std::string anhang = ".kalw.tmp";
    constexpr size_t ZUFALL = 6;
    std::string basis(intern::NamensTeil(pfad));
    if (basis.size() + 1 + ZUFALL + anhang.size() > NAME_MAX_BYTES)
        basis.resize(NAME_MAX_BYTES - 1 - ZUFALL - anhang.size());
    return intern::OrdnerTeil(pfad) + "/" + basis + "." + ZufallsTeil(ZUFALL) + anhang;
}

// Renames the finished temporary file over the target in one step.
int Umbenennen(const std::string& temp, const std::string& ziel, bool ersetzen) {
    if (int rc = intern::Fehlersim_Step()) return rc;
    if (ersetzen) {
        if (::rename(temp.c_str(), ziel.c_str()) != 0) return SysFehler();
    } else if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, ziel.c_str(), RENAME_NOREPLACE) != 0) {
        return SysFehler();
    }
    SyncOrdner(ziel);
    return 0;
}

} // namespace

SicherSpeichern::~SicherSpeichern() {
    Discard();
}

int SicherSpeichern::Begin(std::u16string_view ziel) {
    Discard();
    std::string nativ, endziel;
    if (int rc = NativName(ziel, nativ)) return rc;
    if (int rc = LoeseLinks(nativ, endziel)) return rc;
    if (int rc = Datei_Schreibbar(NameFromNative(endziel))) return rc;
    for (int versuch = 0; versuch < NAMEN_VERSUCHE; ++versuch) {
        const std::string temp = TempNeben(endziel);
        const int rc = m_datei.Open(NameFromNative(temp), DM_SCHREIBEN | DM_ANLEGEN | DM_EXKLUSIV, 0600);
        if (rc == EEXIST) continue;
        if (rc) return rc;
        // Held while it lives and noted in the journal: a later start can tell the
        // leftover of a killed run (unheld) from the file of a save still running.
        if (int lrc = m_datei.LockExklusiv()) {
            m_datei.Close();
            ::unlink(temp.c_str());
            return lrc;
        }
        m_notiz.Ein(temp);
        m_tempName = NameFromNative(temp);
        m_zielName = NameFromNative(endziel);
        m_rechte = -1;
        return 0;
    }
    return Fehler_Set(EEXIST);
}

void SicherSpeichern::SetRechte(unsigned rechte) {
    m_rechte = static_cast<int>(rechte & 07777);
}

int SicherSpeichern::Commit(bool ersetzen) {
    if (!m_datei.IsOpen()) return Fehler_Set(EBADF);
    const std::string ziel = NameToNative(m_zielName);
    int rc = BereiteVor(m_datei.GetHandle(), ziel, m_rechte, ersetzen);
    // Closed before the rename: a delayed write error must stop the replacement.
    if (rc == 0) rc = m_datei.Close();
    if (rc == 0) rc = Umbenennen(NameToNative(m_tempName), ziel, ersetzen);
    if (rc == 0) m_tempName.clear(); // renamed: nothing left to discard
    Discard();
    return rc;
}

void SicherSpeichern::Discard() {
    m_datei.Close();
    if (!m_tempName.empty()) ::unlink(NameToNative(m_tempName).c_str());
    m_tempName.clear();
    m_notiz.Aus();
}

int Datei_Schreibbar(std::u16string_view name) {
    std::string pfad;
    if (int rc = NativName(name, pfad)) return rc;
    struct stat st {};
    if (::stat(pfad.c_str(), &st) != 0) return errno == ENOENT ? 0 : SysFehler();
    if (!S_ISREG(st.st_mode)) return 0;
    // access() lets root write anything; a file without a single write bit is read-only for everyone.
    if ((st.st_mode & 0222) == 0) return Fehler_Set(EACCES);
    if (::access(pfad.c_str(), W_OK) != 0) return SysFehler();
    return 0;
}

int Datei_ReplaceByTemp(std::u16string_view temp, std::u16string_view ziel) {
    std::string von, nativ, endziel;
    if (int rc = NativName(temp, von)) return rc;
    if (int rc = NativName(ziel, nativ)) return rc;
    if (int rc = LoeseLinks(nativ, endziel)) return rc;
    Datei d;
    if (int rc = d.Open(temp, DM_LESEN)) return rc;
    if (int rc = BereiteVor(d.GetHandle(), endziel, -1, true)) return rc;
    d.Close();
    return Umbenennen(von, endziel, true);
}

void OrdnerSyncNebenher::Start(const std::string& pfad) {
    Warten();
    try {
        m_lauf = std::thread([pfad] { SyncOrdner(pfad); });
    } catch (...) {
        SyncOrdner(pfad); // no thread: the sync runs here
    }
}

void OrdnerSyncNebenher::Warten() {
    if (m_lauf.joinable()) m_lauf.join();
}

int Datei_LinkErsetzen(std::u16string_view datei, std::u16string_view ziel, OrdnerSyncNebenher* nebenher) {
    std::string von, nach;
    if (int rc = NativName(datei, von)) return rc;
    if (int rc = NativName(ziel, nach)) return rc;
    for (int versuch = 0; versuch < NAMEN_VERSUCHE; ++versuch) {
        const std::string temp = TempNeben(nach);
        if (::linkat(AT_FDCWD, von.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return SysFehler();
        }
        // Noted while it exists, so a start-up after a kill here removes the extra name.
        TempNotiz notiz;
        notiz.Ein(temp);
        // A rename between two names of one file does nothing and would leave the temporary name.
        struct stat neu {};
        struct stat alt {};
        if (::lstat(temp.c_str(), &neu) == 0 && ::lstat(nach.c_str(), &alt) == 0 &&
            neu.st_dev == alt.st_dev && neu.st_ino == alt.st_ino) {
            ::unlink(temp.c_str());
            return 0;
        }
        if (::rename(temp.c_str(), nach.c_str()) != 0) {
            const int rc = SysFehler();
            ::unlink(temp.c_str());
            return rc;
        }
        if (nebenher)
            nebenher->Start(nach);
        else
            SyncOrdner(nach);
        return 0;
    }
    return Fehler_Set(EEXIST);
}

} // namespace kalw
