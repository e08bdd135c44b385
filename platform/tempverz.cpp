// Temporary folders. The private folder is checked through a descriptor opened
// with O_NOFOLLOW, so the check applies to the very folder that was found, not to
// whatever a symlink planted in a shared /tmp would lead to. Names of temporary
// files take their random part from getrandom; exclusive creation (O_EXCL) makes a
// collision a retry, never a shared file.
#include "platform/tempverz.h"
#include "platform/fehler.h"
#include "platform/native_int.h"
#include "platform/umgebung.h"
#include "platform/ustring.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalw {

using intern::NativName;
using intern::SysFehler;

namespace {

constexpr int MAX_VERSUCHE = 1000;

bool IstOrdner(const std::u16string& name) {
    DateiInfo info;
    return Datei_GetInfo(name, info) == 0 && (info.attribute & ATTR_VERZEICHNIS);
}

int Verweigert(std::string_view pfad, const char* grund) {
    const std::u16string text = u"The folder " + NameFromNative(pfad) + Utf8ToU16(grund);
    return Fehler_Set(EPERM, text);
}

char16_t ZufallsZeichen() {
    static const char16_t zeichen[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char b = 0;
    if (::getrandom(&b, 1, 0) != 1) b = static_cast<unsigned char>(::rand());
    return zeichen[b % 62];
}

std::u16string AusVorlage(std::u16string_view verz, std::u16string_view vorlage) {
    std::u16string kandidat(verz);
    if (!kandidat.empty() && kandidat.back() != u'/') kandidat.push_back(u'/');
    for (char16_t c : vorlage)
        kandidat.push_back(c == u'?' ? ZufallsZeichen() : c);
    return kandidat;
}

// Empties the folder open at fd; entries are never followed, links are removed as
// links. 0, or the errno value of the first failure.
int Leere_Ordner(int fd) {
    const int kopie = ::dup(fd);
    DIR* d = kopie >= 0 ? ::fdopendir(kopie) : nullptr;
    if (!d) {
        const int fehler = errno;
        if (kopie >= 0) ::close(kopie);
        return fehler;
    }
    int rc = 0;
    while (const struct dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        struct stat st {};
        if (::fstatat(fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            const int unter = ::openat(fd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (unter >= 0) {
                const int urc = Leere_Ordner(unter);
                ::close(unter);
                if (urc && !rc) rc = urc;
            }
            if (::unlinkat(fd, n.c_str(), AT_REMOVEDIR) != 0 && !rc) rc = errno;
        } else if (::unlinkat(fd, n.c_str(), 0) != 0 && !rc) {
            rc = errno;
        }
    }
    ::closedir(d);
    return rc;
}

// Opens the folder pfad and takes its lock without waiting; -1 when it is no real
// folder of this user, another process holds it, or the name no longer leads to it.
int Ordner_Sperren(const std::string& pfad) {
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat offen {
    }, benannt{};
    const bool ok = ::fstat(fd, &offen) == 0 && offen.st_uid == ::geteuid() &&
                    ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(pfad.c_str(), &benannt) == 0 &&
                    benannt.st_dev == offen.st_dev && benannt.st_ino == offen.st_ino;
    if (!ok) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::u16string Temp_GetBasisVerz() {
    for (const char16_t* var : {u"TMP", u"TEMP", u"TMPDIR"}) {
        std::u16string wert = Umg_GetWert(var);
        while (wert.size() > 1 && wert.back() == u'/')
            wert.pop_back();
        if (!wert.empty() && IstOrdner(wert)) return wert;
    }
    return u"/tmp";
}

int Temp_PruefeEigenesVerz(std::u16string_view verz, VerzMangel* mangel) {
    const auto melde = [&](VerzMangel m, std::string_view pfad, const char* grund) {
        if (mangel) *mangel = m;
        return Verweigert(pfad, grund);
    };
    if (mangel) *mangel = VerzMangel::Keiner;
    std::string pfad;
    if (int rc = NativName(verz, pfad)) return rc;
    if (::mkdir(pfad.c_str(), 0700) != 0 && errno != EEXIST) return SysFehler();
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // With O_DIRECTORY a symlink reports ENOTDIR rather than ELOOP: lstat tells them apart.
        struct stat lst {};
        if ((errno == ELOOP || errno == ENOTDIR) && ::lstat(pfad.c_str(), &lst) == 0)
            return S_ISLNK(lst.st_mode) ? melde(VerzMangel::Link, pfad, " is a symbolic link and is not used")
                                        : melde(VerzMangel::KeinOrdner, pfad, " is not a folder");
        return SysFehler();
    }
    struct stat st {};
    const int rc = ::fstat(fd, &st);
    ::close(fd);
    if (rc != 0) return SysFehler();
    if (st.st_uid != ::geteuid())
        return melde(VerzMangel::Fremd, pfad, " belongs to another user and is not used");
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return melde(VerzMangel::Offen, pfad, " can be written by other users and is not used");
    return 0;
}

int Temp_PrivatVerz(std::u16string_view basis, std::u16string& verz) {
    std::u16string name(basis);
    while (name.size() > 1 && name.back() == u'/')
        name.pop_back();
    if (name != u"/") name.push_back(u'/');
    name += AsciiToU16("kalw-" + std::to_string(static_cast<unsigned long>(::geteuid())));
    if (int rc = Temp_PruefeEigenesVerz(name)) return rc;
    verz = name;
    return 0;
}

int Temp_GetPrivatVerz(std::u16string& verz) {
    return Temp_PrivatVerz(Temp_GetBasisVerz(), verz);
}

int Temp_CreateDatei(std::u16string_view verz, std::u16string_view vorlage, Datei& datei,
                     std::u16string& name) {
    const bool zufall = vorlage.find(u'?') != std::u16string_view::npos;
    for (int versuch = 0; versuch < (zufall ? MAX_VERSUCHE : 1); ++versuch) {
        const std::u16string kandidat = AusVorlage(verz, vorlage);
        const int rc = datei.Open(kandidat, DM_LESEN | DM_SCHREIBEN | DM_ANLEGEN | DM_EXKLUSIV, 0600);
        if (rc == 0) {
            name = kandidat;
            return 0;
        }
        if (rc != EEXIST) return rc;
    }
    return Fehler_Set(EEXIST);
}

TempOrdner::~TempOrdner() {
    Entfernen();
}

int TempOrdner::Anlegen(std::u16string_view verz, std::u16string_view vorlage) {
    Entfernen();
    for (int versuch = 0; versuch < MAX_VERSUCHE; ++versuch) {
        const std::u16string kandidat = AusVorlage(verz, vorlage);
        std::string pfad;
        if (int rc = NativName(kandidat, pfad)) return rc;
        if (::mkdir(pfad.c_str(), 0700) != 0) {
            if (errno == EEXIST) continue;
            return SysFehler();
        }
        // A clean-up may take the new folder before its lock is held; then try another name.
        const int fd = Ordner_Sperren(pfad);
        if (fd < 0) continue;
        m_fd = fd;
        m_name = kandidat;
        return 0;
    }
    return Fehler_Set(EEXIST);
}

void TempOrdner::Entfernen() {
    if (m_fd < 0) return;
    // Emptied and removed while still held, so no clean-up meets a half-removed folder.
    Leere_Ordner(m_fd);
    ::rmdir(NameToNative(m_name).c_str());
    ::close(m_fd);
    m_fd = -1;
    m_name.clear();
}

void TempOrdner::Behalten() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_name.clear();
}

int TempOrdner_LoescheWennFrei(const std::string& pfad) {
    struct stat st {};
    if (::lstat(pfad.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return 0;
    const int fd = Ordner_Sperren(pfad);
    if (fd < 0) return 0;
    int rc = Leere_Ordner(fd);
    if (::rmdir(pfad.c_str()) != 0 && !rc) rc = errno;
    ::close(fd);
    return rc;
}

} // namespace kalw
