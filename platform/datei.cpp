// Open files on POSIX descriptors and the name operations of the file layer.
// Descriptors are opened O_CLOEXEC so that no child process inherits a file (or
// the flock on it). Read and Write loop over short transfers and EINTR, so a short
// count means end of file and a write either completes or reports an error.
// Copies go through SicherSpeichern: a half-copied target never replaces a good one.
#include "platform/datei.h"
#include "platform/fehler.h"
#include "platform/native_int.h"
#include "platform/sicherspeichern.h"
#include "platform/ustring.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kalw {

using intern::NativName;
using intern::SysFehler;

// Holds an open file as a descriptor, a negative value standing for none, and offers operations on
// files by name. The destructor closes the descriptor unless a move or Freigeben has taken it
// away. Names pass through NativName first, and a failed system call is reported through SysFehler
// before another call can change errno. Reading, writing, seeking and locking use m_fd unchecked,
// so a successful Open or Datei_OeffneRegulaer must come before them. Datei_Copy builds on these
// parts, and Datei_GetInfo leaves the attributes to LeseInfo.
Datei::~Datei() {
    if (m_fd >= 0) ::close(m_fd);
}

Datei::Datei(Datei&& andere) noexcept : m_fd(andere.m_fd) {
    // Exactly one object may own the descriptor; otherwise both destructors would close it, the
    // second perhaps hitting a number reused by another file.
    andere.m_fd = -1;
}

Datei& Datei::operator=(Datei&& andere) noexcept {
    // Without this test a self-assignment would close the object's own file.
    if (this != &andere) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = andere.m_fd;
        andere.m_fd = -1;
    }
    return *this;
}

int Datei::Open(std::u16string_view name, unsigned modus, unsigned rechte) {
    // The old file is given up first, so after a failed Open the object holds no file at all.
    if (m_fd >= 0) Close();
    std::string pfad;
    if (int rc = NativName(name, pfad)) return rc;
    int flags = O_CLOEXEC;
    if ((modus & DM_LESEN) && (modus & DM_SCHREIBEN))
        flags |= O_RDWR;
    else if (modus & DM_SCHREIBEN)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (modus & DM_ANLEGEN) flags |= O_CREAT;
    if (modus & DM_LEEREN) flags |= O_TRUNC;
    // O_EXCL has a defined meaning only together with O_CREAT, so DM_EXKLUSIV without DM_ANLEGEN
    // is ignored.
    if ((modus & DM_EXKLUSIV) && (modus & DM_ANLEGEN)) flags |= O_EXCL;
    if (modus & DM_ANHAENGEN) flags |= O_APPEND;
    if (modus & DM_NICHTWARTEN) flags |= O_NONBLOCK;
    const int fd = ::open(pfad.c_str(), flags, static_cast<mode_t>(rechte));
    if (fd < 0) return SysFehler();
    // Only the opening itself must not wait; the flag is taken off again so that later reads and
    // writes block as usual.
    if (modus & DM_NICHTWARTEN) {
        const int fl = ::fcntl(fd, F_GETFL);
        if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
            // The error is saved before close, which may overwrite errno.
            const int rc = SysFehler();
            ::close(fd);
            return rc;
        }
    }
    m_fd = fd;
    return 0;
}

// With 100 bytes asked for and 60 left in the file, this returns 0 and gelesen is 60. After an
// error gelesen still counts the bytes that arrived before it.
int Datei::Read(void* puffer, size_t anzahl, size_t& gelesen) {
    gelesen = 0;
    auto* p = static_cast<char*>(puffer);
    while (gelesen < anzahl) {
        const ssize_t n = ::read(m_fd, p + gelesen, anzahl - gelesen);
        if (n < 0) {
            if (errno == EINTR) continue;
            return SysFehler();
        }
        if (n == 0) break;
        gelesen += static_cast<size_t>(n);
    }
    return 0;
}

int Datei::Write(const void* daten, size_t anzahl) {
    // A non-zero result here ends the call before anything is written.
    if (int rc = intern::Fehlersim_Step()) return rc;
    const auto* p = static_cast<const char*>(daten);
    size_t geschrieben = 0;
    while (geschrieben < anzahl) {
        const ssize_t n = ::write(m_fd, p + geschrieben, anzahl - geschrieben);
        if (n < 0) {
            if (errno == EINTR) continue;
            return SysFehler();
        }
        // No progress without an error would otherwise keep the loop running forever.
        if (n == 0) return Fehler_Set(EIO);
        geschrieben += static_cast<size_t>(n);
    }
    return 0;
}

// The new position goes to neuePos only when a pointer is given and the seek succeeded.
int Datei::Seek(int64_t abstand, SeekBasis basis, int64_t* neuePos) {
    const int woher =
        basis == SeekBasis::Anfang ? SEEK_SET : (basis == SeekBasis::Aktuell ? SEEK_CUR : SEEK_END);
    const off_t pos = ::lseek(m_fd, static_cast<off_t>(abstand), woher);
    if (pos < 0) return SysFehler();
    if (neuePos) *neuePos = pos;
    return 0;
}

int Datei::GetGroesse(int64_t& groesse) const {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return SysFehler();
    groesse = st.st_size;
    return 0;
}

int Datei::Sync() {
    if (int rc = intern::Fehlersim_Step()) return rc;
    if (::fsync(m_fd) != 0) return SysFehler();
    return 0;
}

// LOCK_NB makes a lock held elsewhere an immediate error instead of a wait; only an interrupted
// call is repeated.
int Datei::LockExklusiv() {
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return SysFehler();
    }
    return 0;
}

int Datei::Close() {
    if (m_fd < 0) return 0;
    const int fd = m_fd;
    // Cleared before the close, so that a second Close or the destructor finds nothing left to do
    // whatever the outcome.
    m_fd = -1;
    // The descriptor is gone even when close reports an error; retrying would close another file.
    if (::close(fd) != 0 && errno != EINTR) return SysFehler();
    return 0;
}

// The caller owns the returned descriptor and must close it; it is negative when no file was open.
int Datei::Freigeben() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

namespace intern {

// Returns the descriptor, or -1 with errno set. The checks use fstat on the open descriptor rather
// than the name, so they apply to the very file that is read later, even if the name is replaced
// meanwhile.
int OeffneRegulaer(const char* pfad, int64_t maxGroesse, struct stat& st) {
    // O_NONBLOCK: opening a named pipe for reading would wait for a writer.
    const int fd = ::open(pfad, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    int rc = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (rc == 0 && S_ISDIR(st.st_mode)) rc = EISDIR;
    // A pipe or device has no end a reader could wait for or count on.
    if (rc == 0 && !S_ISREG(st.st_mode)) rc = ENODEV;
    // The limit is inclusive: with maxGroesse 100 a file of 100 bytes passes and one of 101 gives
    // EFBIG.
    if (rc == 0 && st.st_size > maxGroesse) rc = EFBIG;
    if (rc == 0) {
        const int fl = ::fcntl(fd, F_GETFL);
        if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) rc = errno;
    }
    if (rc) {
        ::close(fd);
        // close may have changed errno, and the caller reads the reason from there.
        errno = rc;
        return -1;
    }
    return fd;
}

} // namespace intern

int Datei_OeffneRegulaer(std::u16string_view name, int64_t maxGroesse, Datei& datei) {
    // Closed up front, so datei holds no file after any failure.
    datei.Close();
    std::string pfad;
    if (int rc = NativName(name, pfad)) return rc;
    struct stat st {};
    const int fd = intern::OeffneRegulaer(pfad.c_str(), maxGroesse, st);
    if (fd < 0) return SysFehler();
    Datei neu;
    neu.m_fd = fd;
    datei = std::move(neu);
    return 0;
}

bool Datei_Exists(std::u16string_view name) {
    std::string pfad;
    if (NativName(name, pfad)) return false;
    struct stat st {};
    // lstat looks at the link itself, so a symbolic link whose target is gone still counts as
    // existing.
    return ::lstat(pfad.c_str(), &st) == 0;
}

int Datei_GetInfo(std::u16string_view name, DateiInfo& info) {
    std::string pfad;
    if (int rc = NativName(name, pfad)) return rc;
    const std::string_view teil = intern::NamensTeil(pfad);
    // A leading dot marks a hidden file, but "." and ".." are directory references and stay
    // visible.
    const bool versteckt = !teil.empty() && teil[0] == '.' && teil != "." && teil != "..";
    if (int rc = intern::LeseInfo(AT_FDCWD, pfad.c_str(), versteckt, info)) return rc;
    info.name = NameFromNative(teil);
    return 0;
}

int Datei_Delete(std::u16string_view name) {
    std::string pfad;
    if (int rc = NativName(name, pfad)) return rc;
    // unlink removes a symbolic link and not its target, and it refuses directories.
    if (::unlink(pfad.c_str()) != 0) return SysFehler();
    return 0;
}

int Datei_Rename(std::u16string_view alt, std::u16string_view neu, bool ersetzen) {
    std::string von, nach;
    if (int rc = NativName(alt, von)) return rc;
    if (int rc = NativName(neu, nach)) return rc;
    if (ersetzen) {
        if (::rename(von.c_str(), nach.c_str()) != 0) return SysFehler();
        return 0;
    }
    if (::renameat2(AT_FDCWD, von.c_str(), AT_FDCWD, nach.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only these two codes mean that the flag is not supported; others, such as EEXIST for a taken
    // name, are the real result.
    if (errno != EINVAL && errno != ENOSYS) return SysFehler();
    // File systems without RENAME_NOREPLACE: link fails on an existing name, so the
    // check and the rename are still one step for files.
    if (::link(von.c_str(), nach.c_str()) != 0) return SysFehler();
    if (::unlink(von.c_str()) != 0) return SysFehler();
    return 0;
}

namespace {
// Copies from the current position to the end; a short read is passed on as it is, since only the
// n bytes read are written.
int KopiereInhalt(int quelle, Datei& ziel) {
    std::vector<char> puffer(256 * 1024);
    for (;;) {
        const ssize_t n = ::read(quelle, puffer.data(), puffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return SysFehler();
        }
        if (n == 0) return 0;
        if (int rc = ziel.Write(puffer.data(), static_cast<size_t>(n))) return rc;
    }
}
} // namespace

int Datei_Copy(std::u16string_view quelle, std::u16string_view ziel, bool ersetzen) {
    Datei ein;
    if (int rc = ein.Open(quelle, DM_LESEN)) return rc;
    struct stat st {};
    if (::fstat(ein.GetHandle(), &st) != 0) return SysFehler();
    // Opening a directory for reading succeeds, so it has to be refused here.
    if (S_ISDIR(st.st_mode)) return Fehler_Set(EISDIR);
    // This spares copying the content when the target is already there; Commit gets the same flag
    // for the final step.
    if (!ersetzen && Datei_Exists(ziel)) return Fehler_Set(EEXIST);
    SicherSpeichern aus;
    if (int rc = aus.Begin(ziel)) return rc;
    aus.SetRechte(st.st_mode & 07777);
    if (int rc = KopiereInhalt(ein.GetHandle(), aus.GetDatei())) return rc;
    // Set after the content, because each write would renew the modification time. futimens
    // expects the access time first.
    const timespec zeiten[2] = {st.st_atim, st.st_mtim};
    if (::futimens(aus.GetDatei().GetHandle(), zeiten) != 0) return SysFehler();
    return aus.Commit(ersetzen);
}

int Datei_SetNurLesen(std::u16string_view name, bool nurLesen) {
    std::string pfad;
    if (int rc = NativName(name, pfad)) return rc;
    struct stat st {};
    if (::stat(pfad.c_str(), &st) != 0) return SysFehler();
    mode_t modus = st.st_mode & 07777;
    // Setting takes the write right from everyone, clearing gives it back to the owner alone: 0664
    // becomes 0444 and then 0644.
    modus = nurLesen ? (modus & ~static_cast<mode_t>(0222)) : (modus | S_IWUSR);
    if (::chmod(pfad.c_str(), modus) != 0) return SysFehler();
    return 0;
}

int Datei_SetZeiten(std::u16string_view name, const DateiZeit* aenderung, const DateiZeit* zugriff) {
    std::string pfad;
    if (int rc = NativName(name, pfad)) return rc;
    auto zuTs = [](const DateiZeit* z) {
        timespec ts{};
        // A null pointer leaves that time as it is.
        if (!z)
            ts.tv_nsec = UTIME_OMIT;
        else {
            ts.tv_sec = static_cast<time_t>(z->sek);
            ts.tv_nsec = z->nsek;
        }
        return ts;
    };
    // The system wants access before modification, the reverse of this function's parameters.
    const timespec zeiten[2] = {zuTs(zugriff), zuTs(aenderung)};
    if (::utimensat(AT_FDCWD, pfad.c_str(), zeiten, 0) != 0) return SysFehler();
    return 0;
}

namespace intern {

namespace {
DateiZeit ZuZeit(const struct statx_timestamp& t) {
    return DateiZeit{t.tv_sec, static_cast<int32_t>(t.tv_nsec)};
}
} // namespace

// A relative pfad is resolved against ordnerFd. The name is not filled in, and info stays
// untouched on failure.
int LeseInfo(int ordnerFd, const char* pfad, bool versteckt, DateiInfo& info) {
    const unsigned maske = STATX_BASIC_STATS | STATX_BTIME;
    struct statx sx {};
    if (::statx(ordnerFd, pfad, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, maske, &sx) != 0) return SysFehler();
    uint32_t attr = 0;
    if (S_ISLNK(sx.stx_mode)) {
        attr |= ATTR_LINK;
        struct statx ziel {};
        // For a link the target's data replace the link's own, while ATTR_LINK stays set; a link
        // that leads nowhere keeps its own data.
        if (::statx(ordnerFd, pfad, AT_NO_AUTOMOUNT, maske, &ziel) == 0) sx = ziel;
    }
    if (S_ISDIR(sx.stx_mode)) attr |= ATTR_VERZEICHNIS;
    // Judged by the owner's write bit, the one Datei_SetNurLesen restores, not by what the running
    // process may do.
    if (!(sx.stx_mode & S_IWUSR)) attr |= ATTR_NURLESEN;
    if (versteckt) attr |= ATTR_VERSTECKT;
    info.groesse = static_cast<int64_t>(sx.stx_size);
    info.aenderung = ZuZeit(sx.stx_mtime);
    info.zugriff = ZuZeit(sx.stx_atime);
    // Not every file system records a creation time; stx_mask tells whether the field was filled.
    info.erstellung = (sx.stx_mask & STATX_BTIME) ? ZuZeit(sx.stx_btime) : DateiZeit{};
    info.attribute = attr;
    info.modus = sx.stx_mode;
    info.links = sx.stx_nlink;
    return 0;
}

} // namespace intern
} // namespace kalw
