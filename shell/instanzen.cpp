// Counting the running instances by their lock files. A process that dies, however
// it dies, drops its flock, so a leftover file never counts as a running instance,
// and a recycled process id cannot inherit an old instance's file: the new one is
// renamed over it. Lock files are made under a temporary name, locked and only
// then renamed into place, so a file under its final name is locked as long as
// its instance runs. Instance names can hold any character; in file names every
// character other than letters, digits, '-', '_' and '.' is written %XXXX.
#include "shell/instanzen.h"
#include "shell/kalapp.h"

#include "core/kalglobals.h"
#include "platform/ustring.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using kalw::NameFromNative;
using kalw::NameToNative;

std::u16string uebergabeziel;

namespace {

constexpr size_t PRAEFIXLEN = 16; // "KALW_" + ten digits + "_"
constexpr char ENDUNG[] = ".lock";

int eigenfd = -1;       // the lock file this instance holds
std::string eigendatei; // its path

// The folder, created 0700 when missing; refused when it is a link, no folder or
// not ours; a folder of ours open to others is narrowed to 0700.
int Pruefe_Verz(const std::string& verz) {
    if (mkdir(verz.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    struct stat st {};
    if (lstat(verz.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return EACCES;
    if ((st.st_mode & 077) != 0 && chmod(verz.c_str(), 0700) != 0) return errno;
    return 0;
}

std::string TempBasis() {
    for (const char* name : {"TMP", "TEMP", "TMPDIR"}) {
        const char* wert = std::getenv(name);
        if (wert && *wert == '/') return wert;
    }
    return "/tmp";
}

bool SicheresZeichen(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'_' || c == u'.';
}

std::string NameKodiert(std::u16string_view name) {
    std::string s;
    for (char16_t c : name) {
        if (SicheresZeichen(c)) {
            s.push_back(static_cast<char>(c));
        } else {
            char hex[6];
            std::snprintf(hex, sizeof hex, "%%%04X", static_cast<unsigned>(c));
            s += hex;
        }
    }
    return s;
}

std::string Praefix(int pid) {
    char puf[32];
    std::snprintf(puf, sizeof puf, "KALW_%.10d_", pid);
    return puf;
}

// Whether the file's lock is held by a running instance.
bool Gesperrt(const std::string& pfad) {
    const int fd = open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    const bool gesperrt = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return gesperrt;
}

} // namespace

int Instanz_LaufzeitVerz(std::u16string& verz) {
    std::string basis;
    const char* laufzeit = std::getenv("XDG_RUNTIME_DIR");
    if (laufzeit && *laufzeit == '/') {
        basis = std::string(laufzeit) + "/kalw";
    } else {
        basis = TempBasis() + "/kalw-" + std::to_string(geteuid());
    }
    if (const int rc = Pruefe_Verz(basis)) return rc;
    verz = NameFromNative(basis + "/");
    return 0;
}

int Instanz_Anmelden() {
    Instanz_Abmelden();
    std::u16string verz;
    if (const int rc = Instanz_LaufzeitVerz(verz)) return rc;
    const std::string ziel = NameToNative(verz) + Praefix(prozessnr) + NameKodiert(instanzname) + ENDUNG;
    std::string temp = ziel + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int rc = 0;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || rename(temp.c_str(), ziel.c_str()) != 0) rc = errno;
    if (rc) {
        unlink(temp.c_str());
        close(fd);
        return rc;
    }
    eigenfd = fd;
    eigendatei = ziel;
    return 0;
}

void Instanz_Abmelden() {
    if (eigenfd < 0) return;
    // Unlinked while still locked: no counter can see it unlocked under its name.
    unlink(eigendatei.c_str());
    close(eigenfd);
    eigenfd = -1;
    eigendatei.clear();
}

int Count_Instanzen(int modus, std::u16string_view name) {
    if (modus != 1 && modus != 2) return -1;
    std::u16string verz16;
    if (Instanz_LaufzeitVerz(verz16) != 0) return 0;
    const std::string verz = NameToNative(verz16);
    std::string gesucht;
    if (modus == 1) {
        gesucht = NameKodiert(name) + ENDUNG;
    } else {
        if (name.size() < PRAEFIXLEN) return 0;
        gesucht = NameToNative(name.substr(0, PRAEFIXLEN));
    }
    DIR* dir = opendir(verz.c_str());
    if (!dir) return 0;
    std::vector<std::string> treffer;
    while (const dirent* e = readdir(dir)) {
        const std::string datei = e->d_name;
        const size_t endlen = sizeof ENDUNG - 1;
        if (datei.size() <= PRAEFIXLEN + endlen || datei.compare(0, 5, "KALW_") != 0 ||
            datei.compare(datei.size() - endlen, endlen, ENDUNG) != 0)
            continue;
        const bool passt = modus == 1 ? datei.compare(PRAEFIXLEN, std::string::npos, gesucht) == 0
                                      : datei.compare(0, PRAEFIXLEN, gesucht) == 0;
        if (passt && Gesperrt(verz + datei)) treffer.push_back(datei);
    }
    closedir(dir);
    std::sort(treffer.begin(), treffer.end());
    if (!treffer.empty()) {
        const std::string& letzte = treffer.back();
        uebergabeziel = NameFromNative(verz + letzte.substr(0, letzte.size() - (sizeof ENDUNG - 1)));
    }
    return static_cast<int>(treffer.size());
}
