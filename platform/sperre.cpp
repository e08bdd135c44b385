// flock-based lock files. A lock is taken on an open file description, so the test
// in Sperre_IsGehalten (try to lock, release at once) sees locks of other processes
// and of other opens in this one. Unlock with delete removes the name while still
// holding the lock; Lock therefore checks after locking that the name still leads
// to the locked file and starts again if a deleting owner got in between.
#include "platform/sperre.h"
#include "platform/fehler.h"
#include "platform/native_int.h"
#include "platform/tempverz.h"
#include "platform/umgebung.h"
#include "platform/ustring.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalw {

using intern::NativName;
using intern::SysFehler;

namespace {
constexpr int SPERR_VERSUCHE = 100;

int SperreNb(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR) return errno;
    return 0;
}
} // namespace

Sperre::~Sperre() {
    Unlock(false);
}

int Sperre::Lock(std::u16string_view name) {
    Unlock(false);
    std::string pfad;
    if (int rc = NativName(name, pfad)) return rc;
    for (int versuch = 0; versuch < SPERR_VERSUCHE; ++versuch) {
        const int fd = ::open(pfad.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return SysFehler();
        if (int rc = SperreNb(fd)) {
            ::close(fd);
            return Fehler_Set(rc == EAGAIN ? EWOULDBLOCK : rc);
        }
        struct stat offen {
        }, benannt{};
        if (::fstat(fd, &offen) == 0 && ::stat(pfad.c_str(), &benannt) == 0 &&
            offen.st_dev == benannt.st_dev && offen.st_ino == benannt.st_ino) {
            m_fd = fd;
            m_pfad = pfad;
            return 0;
        }
        ::close(fd); // the owner deleted the name after we opened it: take the new one
    }
    return Fehler_Set(EWOULDBLOCK);
}

int Sperre::Unlock(bool loeschen) {
    if (m_fd < 0) return 0;
    int rc = 0;
    if (loeschen && ::unlink(m_pfad.c_str()) != 0) rc = SysFehler();
    ::close(m_fd);
    m_fd = -1;
    m_pfad.clear();
    return rc;
}

bool Sperre_IsGehalten(std::u16string_view name) {
    std::string pfad;
    if (NativName(name, pfad)) return false;
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    const int rc = SperreNb(fd);
    ::close(fd); // closing drops the test lock, if we got it
    return rc == EWOULDBLOCK;
}

int Sperre_GetLaufzeitVerz(std::u16string& verz) {
    const std::u16string laufzeit = Umg_GetWert(u"XDG_RUNTIME_DIR");
    struct stat st {};
    if (!laufzeit.empty() && laufzeit[0] == u'/' && ::stat(NameToNative(laufzeit).c_str(), &st) == 0) {
        const std::u16string eigen = laufzeit + u"/kalw";
        if (Temp_PruefeEigenesVerz(laufzeit) == 0 && Temp_PruefeEigenesVerz(eigen) == 0) {
            verz = eigen;
            return 0;
        }
    }
    return Temp_GetPrivatVerz(verz);
}

int Sperre_LoescheWennFrei(const std::string& pfad) {
    struct stat st;
    if (::lstat(pfad.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return 0;
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return 0;
    int rc = 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        struct stat offen, jetzt;
        if (::fstat(fd, &offen) == 0 && ::lstat(pfad.c_str(), &jetzt) == 0 && offen.st_dev == jetzt.st_dev &&
            offen.st_ino == jetzt.st_ino && ::unlink(pfad.c_str()) != 0)
            rc = errno;
    }
    ::close(fd);
    return rc;
}

} // namespace kalw
