// Path and file helpers (see dateihilf.h) on POSIX calls with the lossless
// name mapping. Copies go to a temporary file beside the target, are synced
// and then renamed into place, so that a failed copy never leaves a partial
// file where a good one was. A directory is created level by level so that
// each failure names the first level that could not be made.
#include "core/dateihilf.h"

#include "core/dateidienst.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "platform/format.h"
#include "platform/tempjournal.h"
#include "platform/ustring.h"
#include "interp/dateihilfen.h"
#include "platform/verzeichnis.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

using namespace kalw;

namespace {

// Keeps errno across the message calls that follow a failure.
class ErrnoSicherung {
  public:
    ErrnoSicherung() : m_errno(errno) {}
    ~ErrnoSicherung() { errno = m_errno; }

  private:
    int m_errno;
};

std::u16string Text(int id) {
    return Get_ResString(id);
}

void MeldeKeinVerz(std::u16string_view name) {
    ErrnoSicherung e;
    Meld_ERR(Str_Format(Text(3263), name));
}

void MeldeFehler(std::u16string_view verz) {
    ErrnoSicherung e;
    const std::u16string sys = Get_ErrnoText();
    Meld_ERR(Str_Format(u"%s\n%s\n\n%s", Text(3075), verz, sys));
}

// Creates every missing level of dir. Returns 0, 1 or 2 as Check_VerzeichnisText.
int ErstelleStufen(const std::u16string& verz, int flags) {
    size_t pos = (!verz.empty() && verz[0] == u'/') ? 1 : 0;
    while (true) {
        const size_t slash = verz.find(u'/', pos);
        const std::u16string stufe = verz.substr(0, slash);
        if (slash != pos) { // an empty level ("a//b") needs nothing
            const std::string nat = NameToNative(stufe);
            struct stat st {};
            if (stat(nat.c_str(), &st) == 0) {
                if (!S_ISDIR(st.st_mode)) {
                    MeldeKeinVerz(stufe);
                    return 2;
                }
            } else if (mkdir(nat.c_str(), (flags & VERZ_PRIVAT) ? 0700 : 0777) != 0 &&
                       !(errno == EEXIST && stat(nat.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
                if (flags & VERZ_MELDEN) MeldeFehler(verz);
                return 1;
            }
        }
        if (slash == std::u16string::npos) return 0;
        pos = slash + 1;
    }
}

// fsync of the directory holding path, so that a rename in it reaches the disk.
void SyncVerz(const std::string& pfad) {
    const size_t slash = pfad.rfind('/');
    const std::string verz = slash == std::string::npos ? "." : slash == 0 ? "/" : pfad.substr(0, slash);
    const int fd = open(verz.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

bool SchreibeAlles(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Puts the finished temporary file in the target's place; without replace an existing target
// stays (EEXIST).
bool Einsetzen(const std::string& tmp, const std::string& ziel, bool ersetzen) {
    if (ersetzen) return rename(tmp.c_str(), ziel.c_str()) == 0;
    if (renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, ziel.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name, too.
    if (link(tmp.c_str(), ziel.c_str()) == 0) {
        unlink(tmp.c_str());
        return true;
    }
    return false;
}

// Copies a regular file to a temporary beside the target and renames it into place.
// Returns 0, or -1 with errno set; nothing is left behind on failure.
int KopiereDatei(const std::string& von, const std::string& nach, bool ersetzen) {
    const int src = open(von.c_str(), O_RDONLY | O_CLOEXEC);
    if (src < 0) return -1;
    struct stat st {};
    if (fstat(src, &st) != 0) {
        ErrnoSicherung e;
        close(src);
        return -1;
    }
    // Named and noted as every temporary file beside a target, and held while it is
    // written, so the start-up clean-up finds what a killed copy left.
    static constexpr char ANHANG[] = ".kalw.tmp";
    std::string tmp = nach + ".XXXXXX" + ANHANG;
    const int dst = mkostemps(tmp.data(), static_cast<int>(sizeof ANHANG - 1), O_CLOEXEC);
    if (dst < 0) {
        ErrnoSicherung e;
        close(src);
        return -1;
    }
    (void)flock(dst, LOCK_EX | LOCK_NB);
    kalw::TempNotiz notiz;
    notiz.Ein(tmp);
    bool ok = true;
    std::vector<char> puffer(1 << 16);
    while (ok) {
        const ssize_t r = read(src, puffer.data(), puffer.size());
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            ok = r == 0;
            break;
        }
        ok = SchreibeAlles(dst, puffer.data(), static_cast<size_t>(r));
    }
    const struct timespec zeiten[2] = {st.st_atim, st.st_mtim};
    ok = ok && fchmod(dst, st.st_mode & 07777) == 0 && futimens(dst, zeiten) == 0 && fsync(dst) == 0;
    {
        ErrnoSicherung e;
        close(src);
        if (close(dst) != 0) ok = false;
    }
    ok = ok && Einsetzen(tmp, nach, ersetzen);
    if (!ok) {
        ErrnoSicherung e;
        unlink(tmp.c_str());
        return -1;
    }
    SyncVerz(nach);
    return 0;
}

} // namespace

int Split_PathName(std::u16string_view path, PfadTeile& teile) {
    teile = PfadTeile();
    const size_t letzter = path.rfind(u'/');
    if (letzter == std::u16string_view::npos) {
        teile.name.assign(path);
        return 1;
    }
    teile.hatVerz = true;
    teile.verz.assign(letzter == 0 ? path.substr(0, 1) : path.substr(0, letzter));
    teile.name.assign(path.substr(letzter + 1));
    return path[0] == u'/' ? 0 : 1;
}

int Check_VerzeichnisText(std::u16string_view path, std::u16string_view title, bool isfile, int flags) {
    const std::u16string pfad = Expand_EnvVars(path);
    if (pfad.empty()) return 0;
    std::u16string verz = pfad, dateiname;
    if (isfile) {
        PfadTeile t;
        Split_PathName(pfad, t);
        if (!t.hatVerz) return 0;
        verz = t.verz;
        dateiname = t.name;
    }
    struct stat st {};
    if (stat(NameToNative(verz).c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return 0;
        MeldeKeinVerz(verz);
        return 2;
    }
    // A file among the levels (ENOTDIR) is found and reported while the levels are created.
    if (errno != ENOENT && errno != ENOTDIR) {
        if (flags & VERZ_MELDEN) MeldeFehler(verz);
        return 1;
    }
    if (flags & VERZ_NURTEST) return 3;
    if (flags & VERZ_FRAGEN) {
        std::u16string frage =
            isfile ? Str_Format(Text(3074), verz, dateiname) : Str_Format(Text(3264), verz);
        if (!title.empty()) frage += Str_Format(u"\n(%s)", title);
        if (Frage_Box(frage) != ID_YES) return 1;
    }
    return ErstelleStufen(verz, flags);
}

int Check_Verzeichnis(std::u16string_view path, bool isfile, int flags) {
    return Check_VerzeichnisText(path, {}, isfile, flags);
}

int File_Move(std::u16string_view from, std::u16string_view to, bool keep) {
    const int rc = Check_Verzeichnis(to, true, VERZ_FRAGEN | VERZ_MELDEN);
    if (rc != 0) return rc;
    const std::string von = NameToNative(from), nach = NameToNative(to);
    if (keep) {
        struct stat st {};
        if (lstat(nach.c_str(), &st) == 0) {
            errno = EEXIST;
            return 1;
        }
    }
    if (rename(von.c_str(), nach.c_str()) == 0) {
        SyncVerz(nach);
        return 0;
    }
    if (errno != EXDEV) return 1;
    struct stat st {};
    if (stat(von.c_str(), &st) != 0) return 1;
    if (!S_ISREG(st.st_mode)) {
        errno = EXDEV;
        return 1;
    }
    if (KopiereDatei(von, nach, !keep) != 0) return 1;
    // The source goes only after its copy is safely on disk.
    return unlink(von.c_str()) == 0 ? 0 : 1;
}

int File_Copy(std::u16string_view from, std::u16string_view to, bool failIfExists) {
    if (from == to) return 0;
    const std::string von = NameToNative(from);
    struct stat st {};
    if (stat(von.c_str(), &st) != 0) return 3061;
    if (!S_ISREG(st.st_mode)) return 3077;
    if (Check_Verzeichnis(to, true, VERZ_FRAGEN | VERZ_MELDEN) != 0) return 3041;
    return KopiereDatei(von, NameToNative(to), !failIfExists) == 0 ? 0 : 3041;
}

bool Is_PunktVerz(std::u16string_view name) {
    return name == u"." || name == u"..";
}

std::u16string Get_VollPfad(std::u16string_view name) {
    if (name.empty()) return {};
    if (name.front() == u'/') return Get_EchtFilename(name);
    std::u16string pfad;
    if (kalw::Verz_GetAktuell(pfad) != 0 || pfad.empty() || pfad.front() != u'/') return {};
    if (pfad.back() != u'/') pfad += u'/';
    pfad += name;
    return Get_EchtFilename(pfad);
}

std::u16string Get_LokalVollPfad(std::u16string_view name) {
    std::u16string ende(name.substr(name.size() > 8 ? name.size() - 8 : 0));
    for (char16_t& c : ende)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (name.empty() || Is_FernDatei(name) || ende.ends_with(u"_stdin_") || ende.ends_with(u"_stdout_") ||
        ende.ends_with(u"_stderr_"))
        return std::u16string(name);
    std::u16string voll = Get_VollPfad(name);
    return voll.empty() ? std::u16string(name) : voll;
}

std::u16string Get_EchtFilename(std::u16string_view name) {
    if (name.empty() || name.find(u" R=") != std::u16string_view::npos) return std::u16string(name);
    const bool absolut = name[0] == u'/';
    std::vector<std::u16string_view> teile;
    size_t pos = 0;
    while (pos <= name.size()) {
        size_t slash = name.find(u'/', pos);
        if (slash == std::u16string_view::npos) slash = name.size();
        const std::u16string_view teil = name.substr(pos, slash - pos);
        if (teil == u"..") {
            if (!teile.empty() && teile.back() != u"..")
                teile.pop_back();
            else if (!absolut)
                teile.push_back(teil); // above the start of a relative name: kept
        } else if (!teil.empty() && teil != u".") {
            teile.push_back(teil);
        }
        pos = slash + 1;
    }
    std::u16string s = absolut ? u"/" : u"";
    for (size_t i = 0; i < teile.size(); ++i) {
        if (i) s += u'/';
        s += teile[i];
    }
    return s.empty() ? u"." : s;
}
