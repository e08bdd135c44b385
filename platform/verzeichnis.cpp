// Folder operations and listings. A listing reads the folder with readdir and
// takes each entry's status relative to the open folder (no path joins, no second
// lookup of the folder), so names with any bytes list exactly. The pattern match
// is the usual greedy scan with one backtrack point for the last '*': linear in
// practice and never exponential.
#include "platform/verzeichnis.h"
#include "platform/fehler.h"
#include "platform/native_int.h"
#include "platform/ustring.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalw {

using intern::NativName;
using intern::SysFehler;

namespace {

bool IstOrdner(const std::string& pfad) {
    struct stat st {};
    return ::stat(pfad.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int ErstelleEinen(const std::string& pfad, bool vorhandenOk) {
    if (::mkdir(pfad.c_str(), 0777) == 0) return 0;
    if (errno == EEXIST && vorhandenOk && IstOrdner(pfad)) return 0;
    return SysFehler();
}

} // namespace

int Verz_Create(std::u16string_view name, bool mitEltern) {
    std::string pfad;
    if (int rc = NativName(name, pfad)) return rc;
    if (!mitEltern) return ErstelleEinen(pfad, false);
    // Each prefix ending before a '/' is a parent; "a//b" and a leading '/' give no empty step.
    for (size_t p = pfad.find('/', 1); p != std::string::npos; p = pfad.find('/', p + 1)) {
        if (pfad[p - 1] == '/') continue;
        if (int rc = ErstelleEinen(pfad.substr(0, p), true)) return rc;
    }
    return ErstelleEinen(pfad, true);
}

int Verz_Remove(std::u16string_view name) {
    std::string pfad;
    if (int rc = NativName(name, pfad)) return rc;
    if (::rmdir(pfad.c_str()) != 0) return SysFehler();
    return 0;
}

int Verz_GetAktuell(std::u16string& verz) {
    std::string puffer(256, '\0');
    while (!::getcwd(puffer.data(), puffer.size())) {
        if (errno != ERANGE) return SysFehler();
        puffer.resize(puffer.size() * 2);
    }
    verz = NameFromNative(puffer.c_str());
    return 0;
}

int Verz_SetAktuell(std::u16string_view verz) {
    std::string pfad;
    if (int rc = NativName(verz, pfad)) return rc;
    if (::chdir(pfad.c_str()) != 0) return SysFehler();
    return 0;
}

bool Verz_MatchMuster(std::u16string_view muster, std::u16string_view name) {
    if (muster.empty() || muster == u"*" || muster == u"*.*") return true;
    size_t m = 0, n = 0;
    size_t sternM = std::u16string_view::npos, sternN = 0;
    while (n < name.size()) {
        if (m < muster.size() && (muster[m] == u'?' || muster[m] == name[n])) {
            ++m;
            ++n;
        } else if (m < muster.size() && muster[m] == u'*') {
            sternM = m++;
            sternN = n;
        } else if (sternM != std::u16string_view::npos) {
            m = sternM + 1;
            n = ++sternN;
        } else {
            return false;
        }
    }
    while (m < muster.size() && muster[m] == u'*')
        ++m;
    return m == muster.size();
}

int Verz_List(std::u16string_view verz, std::u16string_view muster, std::vector<DateiInfo>& eintraege) {
    eintraege.clear();
    std::string pfad;
    if (int rc = NativName(verz.empty() ? u"." : verz, pfad)) return rc;
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return SysFehler();
    DIR* ordner = ::fdopendir(fd);
    if (!ordner) {
        const int rc = SysFehler();
        ::close(fd);
        return rc;
    }
    int rc = 0;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(ordner);
        if (!e) {
            if (errno != 0) rc = SysFehler();
            break;
        }
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        DateiInfo info;
        info.name = NameFromNative(e->d_name);
        if (!Verz_MatchMuster(muster, info.name)) continue;
        if (intern::LeseInfo(::dirfd(ordner), e->d_name, e->d_name[0] == '.', info) != 0) continue;
        eintraege.push_back(std::move(info));
    }
    ::closedir(ordner);
    std::sort(eintraege.begin(), eintraege.end(),
              [](const DateiInfo& a, const DateiInfo& b) { return a.name < b.name; });
    return rc;
}

} // namespace kalw
