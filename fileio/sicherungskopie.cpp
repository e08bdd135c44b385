// Backup copies before a file is overwritten. The copy goes through the core's
// file copy, which replaces an older backup in one step, so a failed copy never
// leaves a half backup where a whole one was. When the writer replaces the file
// by a rename anyway, the old file's data need not move at all: the backup is a
// hard link to it, and the rename leaves the backup as the old file's only name.
#include "fileio/sicherungskopie.h"

#include "core/dateidienst.h"
#include "core/dateihilf.h"
#include "core/kalglobals.h"
#include "platform/datei.h"
#include "platform/fehler.h"
#include "platform/sicherspeichern.h"
#include "platform/ustring.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t ENDUNG_MAX = 3;

// name with its extension made of bext and its own extension.
std::u16string Name_MitEndung(std::u16string_view name, std::u16string_view ext) {
    // A leading dot (".profile") starts no extension.
    const size_t punkt = name.rfind(u'.');
    const bool hatEndung = punkt != std::u16string_view::npos && punkt > 0;
    std::u16string endung(ext);
    if (hatEndung) endung += name.substr(punkt + 1);
    endung.resize(std::min(endung.size(), ENDUNG_MAX));
    return std::u16string(hatEndung ? name.substr(0, punkt) : name) + u'.' + endung;
}

bool Gleich(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name backup is the file datei itself: the same name however spelt,
// the symlink datei itself, or the only name of the file datei points to. Copying
// or linking onto it would make no backup, or turn the symlink into a plain file.
bool Ist_DieDatei(const std::string& datei, const std::string& backup) {
    struct stat b {};
    struct stat d {};
    if (::lstat(backup.c_str(), &b) != 0) return false;
    if (::lstat(datei.c_str(), &d) == 0 && S_ISLNK(d.st_mode) && Gleich(b, d)) return true;
    return ::stat(datei.c_str(), &d) == 0 && d.st_nlink == 1 && Gleich(b, d);
}

// A link makes the same backup as a copy only for the file's only name (else the
// backup would stay one with the other names after the replacement) and for a
// file of the user's own (a copy is the user's).
bool Verknuepfbar(const std::string& datei) {
    struct stat st {};
    return ::stat(datei.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
           st.st_uid == ::geteuid();
}

// errno and the last error at one moment, to be put back after steps whose failure
// is not the caller's.
class FehlerStand {
  public:
    FehlerStand()
        : m_errno(errno), m_code(kalw::Fehler_GetLetzter()), m_text(kalw::Fehler_GetLetzterText()) {}
    void Zurueck() const {
        kalw::Fehler_Set(m_code, m_text);
        errno = m_errno;
    }

  private:
    int m_errno, m_code;
    std::u16string m_text;
};

int Fehlgeschlagen() {
    dmsflag = 1;
    kalw::Fehler_Set(errno ? errno : EIO);
    return 1;
}

} // namespace

AlteSicherung::~AlteSicherung() {
    Warten();
    Loslassen();
}

void AlteSicherung::Halten(const std::string& pfad) {
    Warten();
    Loslassen();
    // A path descriptor holds the file without opening it for reading: no rights
    // are needed and a pipe or device is not woken.
    const int fd = ::open(pfad.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1)
        m_fd = fd;
    else
        ::close(fd);
}

void AlteSicherung::Freigeben() {
    if (m_fd < 0) return;
    const int fd = m_fd;
    m_fd = -1;
    try {
        m_lauf = std::thread([fd] { ::close(fd); });
    } catch (...) {
        ::close(fd); // no thread: freed here
    }
}

void AlteSicherung::Loslassen() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void AlteSicherung::Warten() {
    if (m_lauf.joinable()) m_lauf.join();
}

int Make_Backup(std::u16string_view datei, std::u16string& backup, bool* verknuepft,
                kalw::OrdnerSyncNebenher* nebenher, AlteSicherung* alt) {
    backup.clear();
    if (verknuepft) *verknuepft = false;
    if (bmode != 1 && bmode != 2) return 0;
    kalw::DateiInfo info;
    if (kalw::Datei_GetInfo(datei, info) != 0 || !S_ISREG(info.modus)) return 0;
    PfadTeile teile;
    Split_PathName(datei, teile);
    if (bmode == 2) {
        // Without a folder the name would land in the root.
        if (bdir.empty()) return 0;
        backup = Expand_EnvVars(bdir) + u'/' + teile.name;
    } else {
        const std::u16string_view ext = std::u16string_view(bext).substr(0, bext.find(u' '));
        if (ext.empty()) return 0;
        if (teile.hatVerz) backup = teile.verz == u"/" ? u"/" : teile.verz + u'/';
        backup += Name_MitEndung(teile.name, ext);
    }
    // The looks and the link below leave errno and the last error as they were: a
    // failure reports what it did before, and a failed link is replaced by the copy.
    const FehlerStand vorher;
    const std::string von = kalw::NameToNative(datei), nach = kalw::NameToNative(backup);
    if (datei == backup || Ist_DieDatei(von, nach)) {
        backup.clear();
        vorher.Zurueck();
        return 0;
    }
    const bool verknuepfen = verknuepft && Verknuepfbar(von);
    if (alt) alt->Halten(nach);
    vorher.Zurueck();
    if (verknuepfen) {
        if (Check_Verzeichnis(backup, true, VERZ_FRAGEN | VERZ_MELDEN) != 0) {
            if (alt) alt->Loslassen();
            return Fehlgeschlagen();
        }
        if (kalw::Datei_LinkErsetzen(datei, backup, nebenher) == 0) {
            *verknuepft = true;
            if (alt) alt->Freigeben();
            return 0;
        }
        vorher.Zurueck();
    }
    if (File_Copy(datei, backup, false) != 0) {
        if (alt) alt->Loslassen();
        return Fehlgeschlagen();
    }
    if (alt) alt->Freigeben();
    return 0;
}

void Trenne_Backup(std::u16string_view datei, std::u16string_view backup) {
    const FehlerStand fehler;
    struct stat d {};
    struct stat b {};
    if (::stat(kalw::NameToNative(datei).c_str(), &d) == 0 &&
        ::lstat(kalw::NameToNative(backup).c_str(), &b) == 0 && Gleich(d, b))
        (void)File_Copy(datei, backup, false);
    fehler.Zurueck();
}
