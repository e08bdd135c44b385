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
#include <fcntl.h>
#include <string>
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

int Temp_PruefeEigenesVerz(std::u16string_view verz) {
    std::string pfad;
    if (int rc = NativName(verz, pfad)) return rc;
    if (::mkdir(pfad.c_str(), 0700) != 0 && errno != EEXIST) return SysFehler();
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // With O_DIRECTORY a symlink reports ENOTDIR rather than ELOOP: lstat tells them apart.
        struct stat lst {};
        if ((errno == ELOOP || errno == ENOTDIR) && ::lstat(pfad.c_str(), &lst) == 0)
            return Verweigert(pfad, S_ISLNK(lst.st_mode) ? " is a symbolic link and is not used"
                                                         : " is not a folder");
        return SysFehler();
    }
    struct stat st {};
    const int rc = ::fstat(fd, &st);
    ::close(fd);
    if (rc != 0) return SysFehler();
    if (st.st_uid != ::geteuid()) return Verweigert(pfad, " belongs to another user and is not used");
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return Verweigert(pfad, " can be written by other users and is not used");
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
    std::u16string kandidat;
    for (int versuch = 0; versuch < (zufall ? MAX_VERSUCHE : 1); ++versuch) {
        kandidat.assign(verz);
        if (!kandidat.empty() && kandidat.back() != u'/') kandidat.push_back(u'/');
        for (char16_t c : vorlage)
            kandidat.push_back(c == u'?' ? ZufallsZeichen() : c);
        const int rc = datei.Open(kandidat, DM_LESEN | DM_SCHREIBEN | DM_ANLEGEN | DM_EXKLUSIV, 0600);
        if (rc == 0) {
            name = kandidat;
            return 0;
        }
        if (rc != EEXIST) return rc;
    }
    return Fehler_Set(EEXIST);
}

} // namespace kalw
