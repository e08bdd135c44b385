// ZIP archives through libzip. libzip keeps all changes in memory and writes
// the archive anew at zip_close, so the only place a change can reach the disk
// is Schliessen. The archive file is libzip's source through a source of our
// own: libzip's file source would write the new archive into a temporary file
// under a name nothing records ("<archive>.XXXXXX"), ours writes through
// SicherSpeichern, whose temporary file is locked and noted in the journal, so
// what a killed run leaves is found again.
// An extracted entry is written to a temporary file in its target folder and
// renamed into place, and entry names that would leave the target folder are
// refused: an archive is outside input.
#include "platform/ziparchiv.h"

#include "platform/fehler.h"
#include "platform/native_int.h"
#include "platform/sicherspeichern.h"
#include "platform/ustring.h"

#include <zip.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace kalw {

namespace {

// errno value of a libzip error, with libzip's text as the detail.
int Zip_Fehler(const zip_error_t* ze) {
    int code = EIO;
    switch (zip_error_code_zip(ze)) {
    case ZIP_ER_NOENT:
        code = ENOENT;
        break;
    case ZIP_ER_EXISTS:
        code = EEXIST;
        break;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        code = EILSEQ;
        break;
    case ZIP_ER_MEMORY:
        code = ENOMEM;
        break;
    case ZIP_ER_INVAL:
        code = EINVAL;
        break;
    case ZIP_ER_RDONLY:
        code = EROFS;
        break;
    default:
        if (zip_error_system_type(ze) == ZIP_ET_SYS && zip_error_code_system(ze) != 0)
            code = zip_error_code_system(ze);
        break;
    }
    // zip_error_strerror needs a non-const error; a copy keeps the caller's intact.
    zip_error_t kopie;
    zip_error_init_with_code(&kopie, zip_error_code_zip(ze));
    std::u16string text = Utf8ToU16(zip_error_strerror(&kopie));
    zip_error_fini(&kopie);
    return Fehler_Set(code, text);
}

int Archiv_Fehler(zip* z) {
    return Zip_Fehler(zip_get_error(z));
}

// Entry names are handed to libzip and taken from it in UTF-8.
std::string Zip_NameBytes(std::u16string_view name) {
    return U16ToUtf8(name);
}

// The components of an entry name that may be placed below a folder: no
// absolute name, no "..", nothing empty at all.
bool Sichere_Teile(std::string_view name, std::vector<std::string>& teile) {
    if (name.empty() || name.front() == '/') return false;
    size_t pos = 0;
    while (pos <= name.size()) {
        size_t ende = name.find('/', pos);
        if (ende == std::string_view::npos) ende = name.size();
        const std::string_view teil = name.substr(pos, ende - pos);
        if (teil == "..") return false;
        if (!teil.empty() && teil != ".") teile.emplace_back(teil);
        pos = ende + 1;
    }
    return !teile.empty();
}

// Makes sure pfad is a real folder (created when missing; a symbolic link is refused).
int Sicher_Ordner(const std::string& pfad) {
    if (::mkdir(pfad.c_str(), 0777) == 0) return 0;
    if (errno != EEXIST) return intern::SysFehler();
    struct stat st {};
    if (::lstat(pfad.c_str(), &st) != 0) return intern::SysFehler();
    if (!S_ISDIR(st.st_mode)) return Fehler_Set(ENOTDIR);
    return 0;
}

// The archive file as libzip's source: read through a descriptor opened once,
// written through SicherSpeichern.
struct ArchivQuelle {
    std::string pfad;         // the archive (native name)
    int fd = -1;              // the archive read; -1 while there is none
    zip_uint64_t groesse = 0; // its size and time when opened
    std::time_t zeit = 0;
    zip_uint64_t pos = 0; // read position
    SicherSpeichern neu;  // the archive being written
    zip_error_t fehler;

    ArchivQuelle() { zip_error_init(&fehler); }
    ~ArchivQuelle() {
        if (fd >= 0) ::close(fd);
        zip_error_fini(&fehler);
    }
    zip_int64_t Fehler(int zipcode, int syscode) {
        zip_error_set(&fehler, zipcode, syscode);
        return -1;
    }
};

zip_int64_t Quelle_Lesen(ArchivQuelle* q, void* daten, zip_uint64_t len) {
    if (q->fd < 0) return 0;
    ssize_t n;
    do {
        n = ::pread(q->fd, daten, static_cast<size_t>(len), static_cast<off_t>(q->pos));
    } while (n < 0 && errno == EINTR);
    if (n < 0) return q->Fehler(ZIP_ER_READ, errno);
    q->pos += static_cast<zip_uint64_t>(n);
    return n;
}

zip_int64_t Quelle_Stat(ArchivQuelle* q, void* daten, zip_uint64_t len) {
    // libzip takes ZIP_ER_READ with ENOENT for "no archive yet".
    if (q->fd < 0) return q->Fehler(ZIP_ER_READ, ENOENT);
    auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, daten, len, &q->fehler);
    if (!st) return -1;
    zip_stat_init(st);
    st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    st->size = q->groesse;
    st->mtime = q->zeit;
    return sizeof(zip_stat_t);
}

zip_int64_t Quelle_SeekSchreiben(ArchivQuelle* q, void* daten, zip_uint64_t len) {
    auto* arg = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, daten, len, &q->fehler);
    if (!arg) return -1;
    const SeekBasis basis = arg->whence == SEEK_SET   ? SeekBasis::Anfang
                            : arg->whence == SEEK_CUR ? SeekBasis::Aktuell
                                                      : SeekBasis::Ende;
    if (int rc = q->neu.GetDatei().Seek(arg->offset, basis)) return q->Fehler(ZIP_ER_SEEK, rc);
    return 0;
}

zip_int64_t Quelle_Befehl(void* ud, void* daten, zip_uint64_t len, zip_source_cmd_t befehl) {
    auto* q = static_cast<ArchivQuelle*>(ud);
    switch (befehl) {
    case ZIP_SOURCE_OPEN:
        q->pos = 0;
        return 0;
    case ZIP_SOURCE_READ:
        return Quelle_Lesen(q, daten, len);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT:
        return Quelle_Stat(q, daten, len);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&q->fehler, daten, len);
    case ZIP_SOURCE_FREE:
        delete q;
        return 0;
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t neu = zip_source_seek_compute_offset(q->pos, q->groesse, daten, len, &q->fehler);
        if (neu < 0) return -1;
        q->pos = static_cast<zip_uint64_t>(neu);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(q->pos);
    case ZIP_SOURCE_BEGIN_WRITE:
        if (int rc = q->neu.Begin(NameFromNative(q->pfad))) return q->Fehler(ZIP_ER_TMPOPEN, rc);
        return 0;
    case ZIP_SOURCE_WRITE:
        if (int rc = q->neu.GetDatei().Write(daten, static_cast<size_t>(len)))
            return q->Fehler(ZIP_ER_WRITE, rc);
        return static_cast<zip_int64_t>(len);
    case ZIP_SOURCE_SEEK_WRITE:
        return Quelle_SeekSchreiben(q, daten, len);
    case ZIP_SOURCE_TELL_WRITE: {
        int64_t p = 0;
        if (int rc = q->neu.GetDatei().Seek(0, SeekBasis::Aktuell, &p)) return q->Fehler(ZIP_ER_TELL, rc);
        return p;
    }
    case ZIP_SOURCE_COMMIT_WRITE:
        if (int rc = q->neu.Commit(true)) return q->Fehler(ZIP_ER_RENAME, rc);
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        q->neu.Discard();
        return 0;
    case ZIP_SOURCE_REMOVE: // the last entry went: libzip removes the archive
        if (::unlink(q->pfad.c_str()) != 0 && errno != ENOENT) return q->Fehler(ZIP_ER_REMOVE, errno);
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE,
            ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
            ZIP_SOURCE_REMOVE, ZIP_SOURCE_SUPPORTS, -1);
    default:
        return q->Fehler(ZIP_ER_OPNOTSUPP, 0);
    }
}

} // namespace

ZipArchiv::~ZipArchiv() {
    Verwerfen();
}

int ZipArchiv::Oeffnen(std::u16string_view pfad, ZipModus modus) {
    Verwerfen();
    std::string nativ;
    if (int rc = intern::NativName(pfad, nativ)) return rc;
    auto* q = new ArchivQuelle;
    q->pfad = nativ;
    q->fd = ::open(nativ.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (q->fd < 0 && errno != ENOENT) {
        const int rc = intern::SysFehler();
        delete q;
        return rc;
    }
    struct stat st {};
    if (q->fd >= 0 && (::fstat(q->fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        // A folder, device or pipe is no archive, and a pipe must not make us wait.
        const int rc = st.st_mode == 0 ? intern::SysFehler() : Fehler_Set(EILSEQ);
        delete q;
        return rc;
    }
    if (modus == ZipModus::Neu && q->fd >= 0) {
        delete q;
        return Fehler_Set(EEXIST);
    }
    q->groesse = static_cast<zip_uint64_t>(st.st_size);
    q->zeit = st.st_mtime;
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* quelle = zip_source_function_create(Quelle_Befehl, q, &ze);
    if (!quelle) {
        delete q;
        const int rc = Zip_Fehler(&ze);
        zip_error_fini(&ze);
        return rc;
    }
    int flags = 0;
    if (modus == ZipModus::Lesen) flags = ZIP_RDONLY;
    if (modus == ZipModus::Neu) flags = ZIP_CREATE;
    m_zip = zip_open_from_source(quelle, flags, &ze);
    int rc = 0;
    if (!m_zip) {
        zip_source_free(quelle); // frees q as well
        rc = Zip_Fehler(&ze);
    }
    zip_error_fini(&ze);
    return rc;
}

int64_t ZipArchiv::Anzahl() const {
    if (!m_zip) return 0;
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    return n < 0 ? 0 : n;
}

int ZipArchiv::Info(int64_t index, ZipEintrag& eintrag) const {
    if (!m_zip) return Fehler_Set(EBADF);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0) return Archiv_Fehler(m_zip);
    eintrag = ZipEintrag{};
    if (st.valid & ZIP_STAT_NAME) eintrag.name = Utf8ToU16(st.name);
    if (st.valid & ZIP_STAT_SIZE) eintrag.groesse = st.size;
    if (st.valid & ZIP_STAT_COMP_SIZE) eintrag.gepackt = st.comp_size;
    if (st.valid & ZIP_STAT_MTIME) eintrag.zeit = st.mtime;
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    // The low byte holds the DOS attributes for archives made on DOS and Windows,
    // and Info-ZIP fills it the same way on other systems.
    if (zip_file_get_external_attributes(m_zip, static_cast<zip_uint64_t>(index), 0, &opsys, &attr) == 0)
        eintrag.attribut = static_cast<uint8_t>(attr & 0xFF);
    return 0;
}

bool ZipArchiv::IstVerzeichnis(int64_t index) const {
    if (!m_zip) return false;
    const char* name = zip_get_name(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!name) return false;
    const std::string_view n(name);
    return !n.empty() && n.back() == '/';
}

int64_t ZipArchiv::Finden(std::u16string_view name) const {
    if (!m_zip || name.empty()) return -1;
    const zip_int64_t i = zip_name_locate(m_zip, Zip_NameBytes(name).c_str(), 0);
    return i < 0 ? -1 : i;
}

int ZipArchiv::Extrahieren(int64_t index, std::u16string_view ziel) const {
    if (!m_zip) return Fehler_Set(EBADF);
    const char* rohname = zip_get_name(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!rohname) return Archiv_Fehler(m_zip);
    std::vector<std::string> teile;
    if (!Sichere_Teile(rohname, teile))
        return Fehler_Set(EPERM, u"Element name leads outside the target folder: " + Utf8ToU16(rohname));
    std::string pfad;
    if (int rc = intern::NativName(ziel, pfad)) return rc;
    const bool verzeichnis = std::string_view(rohname).back() == '/';
    // The folders between; for a directory entry the entry itself as well.
    for (size_t i = 0; i + (verzeichnis ? 0 : 1) < teile.size(); ++i) {
        std::string teil;
        if (int rc = intern::NativName(Utf8ToU16(teile[i]), teil)) return rc;
        pfad += "/" + teil;
        if (int rc = Sicher_Ordner(pfad)) return rc;
    }
    if (verzeichnis) return 0;
    std::string teil;
    if (int rc = intern::NativName(Utf8ToU16(teile.back()), teil)) return rc;
    const std::string datei = pfad + "/" + teil;

    zip_file_t* zf = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!zf) return Archiv_Fehler(m_zip);
    std::string temp = datei + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        const int rc = intern::SysFehler();
        zip_fclose(zf);
        return rc;
    }
    int rc = 0;
    std::vector<char> puffer(65536);
    for (;;) {
        const zip_int64_t n = zip_fread(zf, puffer.data(), puffer.size());
        if (n < 0) {
            rc = Zip_Fehler(zip_file_get_error(zf));
            break;
        }
        if (n == 0) break;
        for (zip_int64_t ab = 0; ab < n && !rc;) {
            const ssize_t w = ::write(fd, puffer.data() + ab, static_cast<size_t>(n - ab));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0)
                rc = w < 0 ? intern::SysFehler() : Fehler_Set(EIO);
            else
                ab += w;
        }
        if (rc) break;
    }
    zip_fclose(zf);
    // mkstemp makes the file private; an extracted file gets the usual mode.
    const mode_t maske = ::umask(0);
    ::umask(maske);
    if (!rc && ::fchmod(fd, 0666 & ~maske) != 0) rc = intern::SysFehler();
    if (::close(fd) != 0 && !rc) rc = intern::SysFehler();
    // rename replaces a symbolic link of that name itself, never its target.
    if (!rc && ::rename(temp.c_str(), datei.c_str()) != 0) rc = intern::SysFehler();
    if (rc) ::unlink(temp.c_str());
    return rc;
}

int ZipArchiv::DateiHinzu(std::u16string_view datei, std::u16string_view name) {
    if (!m_zip) return Fehler_Set(EBADF);
    std::string nativ;
    if (int rc = intern::NativName(datei, nativ)) return rc;
    if (name.empty()) return Fehler_Set(EINVAL);
    zip_source_t* quelle = zip_source_file(m_zip, nativ.c_str(), 0, 0);
    if (!quelle) return Archiv_Fehler(m_zip);
    if (zip_file_add(m_zip, Zip_NameBytes(name).c_str(), quelle, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(quelle);
        return Archiv_Fehler(m_zip);
    }
    return 0;
}

int ZipArchiv::Loeschen(int64_t index) {
    if (!m_zip) return Fehler_Set(EBADF);
    if (zip_delete(m_zip, static_cast<zip_uint64_t>(index)) != 0) return Archiv_Fehler(m_zip);
    return 0;
}

int ZipArchiv::Schliessen() {
    if (!m_zip) return 0;
    if (zip_close(m_zip) == 0) {
        m_zip = nullptr;
        return 0;
    }
    const int rc = Archiv_Fehler(m_zip);
    Verwerfen();
    return rc;
}

void ZipArchiv::Verwerfen() {
    if (m_zip) zip_discard(m_zip);
    m_zip = nullptr;
}

} // namespace kalw
