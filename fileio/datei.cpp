// The file object and opening a file for a work area. Reading detects the
// file's encoding and settles it against the request; writing truncates only
// after the lock is held, so a file that another opening keeps for its record
// texts is never cut.
#include "fileio/datei.h"

#include "core/arbhilf.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "dialogs/unicodefrage.h"
#include "fileio/kdoread.h"
#include "fileio/kodierung.h"
#include "interp/msgpump.h"
#include "platform/format.h"
#include "platform/ustring.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

CDatei::CDatei() : m_puffer(new unsigned char[DATEI_PUFLEN]()) {}

CDatei::~CDatei() {
    for (const int h : {m_handle, m_exklhandle})
        if (h > STDERR_FILENO) close(h);
    delete[] m_puffer;
}

namespace {

// Reads from offset 0 until len bytes or the end; -1 when nothing could be read.
ssize_t Lies_Anfang(int fd, unsigned char* puf, size_t len) {
    size_t anz = 0;
    while (anz < len) {
        const ssize_t r = pread(fd, puf + anz, len - anz, static_cast<off_t>(anz));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return anz ? static_cast<ssize_t>(anz) : -1;
        if (r == 0) break;
        anz += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(anz);
}

bool Schreib_Alles(int fd, std::string_view daten) {
    while (!daten.empty()) {
        const ssize_t r = write(fd, daten.data(), daten.size());
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            if (r == 0) errno = EIO;
            return false;
        }
        daten.remove_prefix(static_cast<size_t>(r));
    }
    return true;
}

// Opens without waiting for the other end of a named pipe: a reader waits here
// until a writer came, a writer until a reader is there (ENXIO meanwhile).
int Oeffne_OhneHaengen(const std::string& pfad, int flags) {
    const int wahl = flags & O_ACCMODE;
    int fd = -1;
    int rc = Warte_FifoPartner([&] {
        fd = open(pfad.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
        if (fd < 0) return errno == ENXIO && wahl == O_WRONLY ? EAGAIN : errno;
        return 0;
    });
    if (rc) {
        errno = rc;
        return -1;
    }
    struct stat st {};
    if (wahl == O_RDONLY && fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) {
        // Poll reports nothing until a writer came: data, or its end (POLLHUP).
        rc = Warte_FifoPartner([fd] {
            pollfd p{fd, POLLIN, 0};
            return ::poll(&p, 1, 0) > 0 ? 0 : EAGAIN;
        });
    }
    // Reads and writes wait as usual.
    const int fl = fcntl(fd, F_GETFL);
    if (!rc && (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0)) rc = errno;
    if (rc) {
        close(fd);
        errno = rc;
        return -1;
    }
    return fd;
}

// Opens pfad and takes the flock art (LOCK_EX or LOCK_SH). -1 with errno set on
// failure; EBUSY when another opening holds a conflicting lock. File systems
// that cannot lock (NFS refuses an exclusive lock on a read-only descriptor)
// are used unlocked rather than refused.
int Oeffne(const std::string& pfad, int flags, int art) {
    const int fd = Oeffne_OhneHaengen(pfad, flags);
    if (fd < 0) return -1;
    struct stat st {};
    int fehler = 0;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) fehler = EISDIR;
    while (!fehler && flock(fd, art | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) fehler = EBUSY;
        break;
    }
    if (fehler) {
        close(fd);
        errno = fehler;
        return -1;
    }
    return fd;
}

bool Ist_RegulaereDatei(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

void Lies_AbAnfang(int fd, CDateiAtt& att) {
    if (fd >= 0) lseek(fd, 0, SEEK_SET);
    att.m_skip = 0;
}

int Frage_Unicode(std::u16string_view name, const CDateiAtt& gefunden, const CDateiAtt& verlangt) {
    CUnicodeFrage frage;
    Get_EncodingName(gefunden, frage.m_headerlabel, 0);
    Get_EncodingName(verlangt, frage.m_userlabel, 0);
    frage.m_dateiname.assign(name);
    frage.m_fragetext =
        kalw::Str_Format(Get_ResString(MELD_UNICODEFRAGE), frage.m_headerlabel, frage.m_userlabel);
    const int antwort = frage.DoModal();
    Set_FocusView(nullptr); // the plug-in host's view gets the keyboard focus back
    return antwort;
}

// Settles the request in file.m_att against what detection found in the file
// open at handle. Returns 0, or 1 when the user cancelled (handle closed).
int Klaere_Encoding(int& handle, std::u16string_view name, CDatei& file, const CDateiAtt& det) {
    CDateiAtt& req = file.m_att;
    if (req.m_encoding == ENCODING_NONE) {
        req.Copy(det);
        if (utfheadles == 1 && !req.m_teilweise && det.m_encoding == ENCODING_CHAR) {
            req.m_encoding = ENCODING_UTF;
            req.m_header = HEADER_OFF;
        }
        return 0;
    }
    if (req.m_encoding == det.m_encoding) {
        req.Copy(det);
        return 0;
    }
    if (req.m_encoding == ENCODING_CHAR) { // a byte-order mark is read as data
        Lies_AbAnfang(handle, req);
        return 0;
    }
    if (det.m_encoding == ENCODING_CHAR) return 0; // the file shows nothing; it stays at 0

    int antwort = UNIFRAGE_HEADER;
    if (!Frage_Selbstbeantwortet()) {
        if (!unicodeantwort) unicodeantwort = Frage_Unicode(name, det, req);
        antwort = unicodeantwort;
    }
    switch (antwort) {
    case UNIFRAGE_HEADER:
        req.Copy(det);
        break;
    case UNIFRAGE_USER:
        // The file stays behind its mark, so the data begin there.
        req.m_skip = det.m_skip;
        break;
    case UNIFRAGE_CHAR:
        req.m_encoding = ENCODING_CHAR;
        req.m_header = HEADER_OFF;
        Lies_AbAnfang(handle, req);
        break;
    default:
        close(handle);
        handle = DATEI_KEINHANDLE;
        return 1;
    }
    return 0;
}

int Open_Lesen(int kind, std::u16string_view name, CDatei& file) {
    const bool exkl = kind == DATEI_LESEN_EXKL;
    int& handle = exkl ? file.m_exklhandle : file.m_handle;
    if (exkl) file.m_vorlesefd = DATEI_KEINHANDLE;
    handle = Oeffne(kalw::NameToNative(name), O_RDONLY, exkl ? LOCK_EX : LOCK_SH);
    if (handle < 0) return 0;
    CDateiAtt det;
    Get_UnicodeHeader(handle, det, file.m_att);
    if (det.m_encoding == ENCODING_NONE) return 0;
    return Klaere_Encoding(handle, name, file, det);
}

int Open_Schreiben(int kind, std::u16string_view name, CDatei& file, int noMark) {
    int& handle = file.m_handle;
    handle = Oeffne(kalw::NameToNative(name), O_WRONLY | O_CREAT, LOCK_SH);
    if (handle < 0) return 0;
    // Devices and pipes can be written but neither truncated nor positioned.
    const bool regulaer = Ist_RegulaereDatei(handle);
    bool ok = true;
    if (kind == DATEI_SCHREIBEN) {
        ok = !regulaer || ftruncate(handle, 0) == 0;
        const std::string_view bom = (file.m_att.m_header == HEADER_OFF || noMark)
                                         ? std::string_view()
                                         : Get_ByteOrderMark(file.m_att.m_encoding);
        ok = ok && Schreib_Alles(handle, bom);
        file.m_att.m_skip = static_cast<unsigned short>(bom.size());
    } else if (regulaer) {
        ok = lseek(handle, 0, SEEK_END) >= 0;
    }
    if (!ok) { // a file whose mark could not be written is not handed on as open
        const int fehler = errno;
        close(handle);
        handle = DATEI_KEINHANDLE;
        errno = fehler;
    }
    return 0;
}

} // namespace

int Warte_FifoPartner(const std::function<int()>& versuch) {
    constexpr int TAKT_MS = 50;
    int rc = versuch();
    if (rc != EAGAIN) return rc;
    const unsigned char vorher = dateilauf;
    dateilauf = 1; // enables the cancel entry, which clears it
    while ((rc = versuch()) == EAGAIN) {
        Msg_Pump(0);
        if (!dateilauf || prozabbruch || dateiabbruch) {
            rc = ECANCELED;
            break;
        }
        ::poll(nullptr, 0, TAKT_MS);
    }
    if (rc != ECANCELED) dateilauf = vorher;
    return rc;
}

void Get_UnicodeHeader(int handle, CDateiAtt& detected, const CDateiAtt& requested) {
    unsigned char kopf[KOPF_INHALTLEN];
    const ssize_t anz = Lies_Anfang(handle, kopf, sizeof kopf);
    if (anz < 0) {
        detected.m_encoding = ENCODING_NONE;
        detected.m_header = HEADER_DEFAULT;
        detected.m_skip = 0;
        return;
    }
    Erm_UnicodeHeader(kopf, static_cast<size_t>(anz), requested.m_encoding, utfheadles, detected);
    lseek(handle, detected.m_skip, SEEK_SET);
}

int Open_StromKopf(std::u16string_view name, CDatei& file, const unsigned char* kopf, size_t anz) {
    CDateiAtt det;
    Erm_UnicodeHeader(kopf, anz, file.m_att.m_encoding, utfheadles, det);
    // No handle to rewind or close: the caller keeps the bytes and starts at m_skip.
    int keiner = DATEI_KEINHANDLE;
    return Klaere_Encoding(keiner, name, file, det);
}

int Open_File(int kind, std::u16string_view name, CDatei& file, int noMark) {
    switch (kind) {
    case DATEI_LESEN_EXKL:
    case DATEI_LESEN:
        return Open_Lesen(kind, name, file);
    case DATEI_SCHREIBEN:
    case DATEI_ANHAENGEN:
        return Open_Schreiben(kind, name, file, noMark);
    default:
        return 1;
    }
}
