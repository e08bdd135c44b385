// kalcode: codes a file with a password into the coded-file format, or decodes a coded file.
// The input's first byte decides: 0, 1 or 2 starts a coded file and is decoded, any other
// input is coded. The result is the exit code; messages go to standard output.
// The output is written to a new temporary file beside the target and renamed over it only
// when the whole run succeeded, so a failed run leaves the output (and an input of the same
// name) as it was; SIGINT, SIGTERM and SIGHUP remove the temporary file before the program
// ends by the signal. Only a regular file is read: a pipe or a device has no end to code up to.
// Plain POSIX and the shared coded-file source; nothing else of kalw.
#include "kalcode/kodedatei.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

enum KalcodeErgebnis {
    KC_OK = 0,
    KC_PARAMETER = 1,
    KC_PASSDATEI_OEFFNEN = 2,
    KC_PASSDATEI_LEER = 3,
    KC_PASSLAENGE = 4,
    KC_PASSBLANK = 5,
    KC_EINGABE = 6,
    KC_AUSGABE = 7,
    KC_PASSFALSCH = 8,
    KC_AUSGABE_SCHLIESSEN = 9,
};

constexpr const char* SCHLUESSEL_VARIABLE = "KALCODE_KEYS";
constexpr size_t PASSDATEI_ZEILE = 125; // characters read of the password file's first line
constexpr size_t BLOCKGROESSE = 1 << 16;

struct KalcodeAufruf {
    char option = 0;                 // 'f', 'p', 'n' or 'o'
    const char* passdatei = nullptr; // -f only
    std::string passwort;            // empty for -o
    const char* eingabe = nullptr;
    const char* ausgabe = nullptr;
};

void Zeige_Gebrauch() {
    std::fputs("Error in Parameters\n", stdout);
    std::fputs("Usage: \n-f password_in_file input_file output_file\n", stdout);
    std::fputs("-p password         input_file output_file\n", stdout);
    std::fputs("-o                  input_file output_file\n", stdout);
    std::fputs("\nPrefer -f: a password given with -p is visible to other users in the process list.\n"
               "Coding is obfuscation, not encryption: whoever has the key tables can decode a\n"
               "coded file and read the password stored in it.\n"
               "Key tables: KALCODE_KEYS=\"s1,...,s15;t1,...,t15\" (standard;second table,\n"
               "1 to 15 values from 1 to 255 each); unset: built-in tables.\n",
               stdout);
}

// Option letter, then exactly the arguments that option takes.
int Lese_Aufruf(int argc, char** argv, KalcodeAufruf& aufruf) {
    if (argc < 2 || std::strlen(argv[1]) != 2 || argv[1][0] != '-') return KC_PARAMETER;
    aufruf.option = argv[1][1];
    switch (aufruf.option) {
    case 'f':
    case 'p':
    case 'n':
        if (argc != 5) return KC_PARAMETER;
        if (aufruf.option == 'f')
            aufruf.passdatei = argv[2];
        else
            aufruf.passwort = argv[2];
        aufruf.eingabe = argv[3];
        aufruf.ausgabe = argv[4];
        return KC_OK;
    case 'o':
        if (argc != 4) return KC_PARAMETER;
        aufruf.eingabe = argv[2];
        aufruf.ausgabe = argv[3];
        return KC_OK;
    default:
        return KC_PARAMETER;
    }
}

// Replaces the built-in key tables when the environment names others.
int Lade_Schluessel() {
    const char* text = std::getenv(SCHLUESSEL_VARIABLE);
    if (text == nullptr) return KC_OK;
    std::u16string breit;
    for (const char* p = text; *p != '\0'; ++p)
        breit.push_back(static_cast<unsigned char>(*p));
    std::string fehler;
    if (Kod_SetzeSchluessel(breit, fehler) != 0) {
        std::printf("Invalid key tables in environment variable %s: %s\n", SCHLUESSEL_VARIABLE,
                    fehler.c_str());
        return KC_PARAMETER;
    }
    return KC_OK;
}

// -f: the first line of the file, without its line end.
int Lese_PassDatei(KalcodeAufruf& aufruf) {
    std::FILE* datei = std::fopen(aufruf.passdatei, "rb");
    if (datei == nullptr) {
        std::printf("Cannot open password-file '%s' \n", aufruf.passdatei);
        return KC_PASSDATEI_OEFFNEN;
    }
    std::string zeile;
    int c = 0;
    while (zeile.size() < PASSDATEI_ZEILE && (c = std::getc(datei)) != EOF) {
        zeile.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    const bool lesefehler = std::ferror(datei) != 0;
    std::fclose(datei);
    if (zeile.empty() || lesefehler) {
        std::printf("Cannot read password from file '%s' \n", aufruf.passdatei);
        return KC_PASSDATEI_LEER;
    }
    while (!zeile.empty() && (zeile.back() == '\n' || zeile.back() == '\r'))
        zeile.pop_back();
    const int laenge = static_cast<int>(zeile.size());
    if (laenge < KOD_PASSMIN || laenge > KOD_PASSMAX) {
        std::printf("Password from file '%s' wrong length: %d (%d...%d)\n", aufruf.passdatei, laenge,
                    KOD_PASSMIN, KOD_PASSMAX);
        return KC_PASSLAENGE;
    }
    if (zeile.find(' ') != std::string::npos) {
        std::printf("Passwort from file '%s' must not contain spaces\n", aufruf.passdatei);
        return KC_PASSBLANK;
    }
    aufruf.passwort = zeile;
    return KC_OK;
}

int Pruef_Passwort(KalcodeAufruf& aufruf) {
    if (aufruf.option == 'f') return Lese_PassDatei(aufruf);
    if (aufruf.option == 'o') return KC_OK;
    const int laenge = static_cast<int>(aufruf.passwort.size());
    if (laenge != 1 && (laenge < KOD_PASSMIN || laenge > KOD_PASSMAX)) {
        std::printf("Password from command-line wrong length: %d (%d...%d)\n", laenge, KOD_PASSMIN,
                    KOD_PASSMAX);
        return KC_PASSLAENGE;
    }
    return KC_OK;
}

uint8_t KopfArt(char option) {
    if (option == 'n') return KODKOPF_ZWEIT;
    if (option == 'o') return KODKOPF_OHNEPASSWORT;
    return KODKOPF_STANDARD;
}

// The temporary file while it exists under its own name; the signal handler removes it.
// Set and cleared only with the ending signals blocked, so the handler never sees half a change.
const char* volatile signaltemp = nullptr;

constexpr int ENDESIGNALE[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void Signal_Ende(int signal) {
    if (const char* name = signaltemp) unlink(name);
    // The default action is back (SA_RESETHAND) and the signal not held (SA_NODEFER): the
    // program ends by the signal, so its caller sees how it ended.
    raise(signal);
}

void Signale_Einrichten() {
    for (const int signal : ENDESIGNALE) {
        struct sigaction alt {};
        // A signal ignored at the start (nohup) stays ignored.
        if (sigaction(signal, nullptr, &alt) != 0 || alt.sa_handler == SIG_IGN) continue;
        struct sigaction neu {};
        neu.sa_handler = Signal_Ende;
        sigemptyset(&neu.sa_mask);
        neu.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(signal, &neu, nullptr);
    }
}

// Holds the ending signals back for its lifetime.
class SignaleSperren {
  public:
    SignaleSperren() {
        sigset_t menge;
        sigemptyset(&menge);
        for (const int signal : ENDESIGNALE)
            sigaddset(&menge, signal);
        sigprocmask(SIG_BLOCK, &menge, &m_alt);
    }
    ~SignaleSperren() { sigprocmask(SIG_SETMASK, &m_alt, nullptr); }
    SignaleSperren(const SignaleSperren&) = delete;
    SignaleSperren& operator=(const SignaleSperren&) = delete;

  private:
    sigset_t m_alt;
};

// The output file: a temporary file beside the target, renamed over it by Abschliessen.
// Until then the target is untouched; the destructor removes an unfinished temporary file.
class KodAusgabe {
  public:
    KodAusgabe() = default;
    KodAusgabe(const KodAusgabe&) = delete;
    KodAusgabe& operator=(const KodAusgabe&) = delete;
    ~KodAusgabe() {
        if (m_fd >= 0) close(m_fd);
        if (!m_tempname.empty()) {
            const SignaleSperren sperre;
            signaltemp = nullptr;
            unlink(m_tempname.c_str());
        }
    }

    // 0, or -1 when the target cannot be written (not a regular file, no write permission,
    // its folder missing or not writable).
    int Oeffne(const char* name) {
        m_ziel = name;
        struct stat st;
        bool vorhanden = lstat(name, &st) == 0;
        if (vorhanden && S_ISLNK(st.st_mode)) {
            // Write through the link, as opening the name would, and keep the link itself.
            char* echt = realpath(name, nullptr);
            if (echt == nullptr) return -1;
            m_ziel = echt;
            std::free(echt);
            vorhanden = stat(m_ziel.c_str(), &st) == 0;
        }
        if (!vorhanden && errno != ENOENT) return -1;
        // No write bit at all refuses root too, as the editor's writers do: the user can change the mode.
        if (vorhanden &&
            (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || access(m_ziel.c_str(), W_OK) != 0))
            return -1;
        const size_t schraeg = m_ziel.rfind('/');
        const std::string ordner = schraeg == std::string::npos ? "." : m_ziel.substr(0, schraeg + 1);
        // Leaves room for the suffix within the 255 bytes a name may have.
        const std::string basis =
            m_ziel.substr(schraeg == std::string::npos ? 0 : schraeg + 1).substr(0, 200);
        std::string temp = ordner + (schraeg == std::string::npos ? "/" : "") + basis + ".kalcode-XXXXXX";
        const SignaleSperren sperre;
        m_fd = mkostemp(temp.data(), O_CLOEXEC);
        if (m_fd < 0) return -1;
        m_tempname = temp;
        signaltemp = m_tempname.c_str();
        m_ordner = ordner;
        if (vorhanden) {
            m_modus = st.st_mode & 07777;
            if (fchown(m_fd, st.st_uid, st.st_gid) != 0) {
                // Not ours to give away: the new file keeps our ownership, as a copy would.
            }
        } else {
            const mode_t maske = umask(0);
            umask(maske);
            m_modus = 0666 & ~maske;
        }
        return 0;
    }

    bool Schreibe(const void* daten, size_t laenge) {
        const char* p = static_cast<const char*>(daten);
        while (laenge > 0) {
            const ssize_t n = write(m_fd, p, laenge);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            p += n;
            laenge -= static_cast<size_t>(n);
        }
        return true;
    }

    // Makes the written data the target's content. 0, or -1 with the target unchanged.
    int Abschliessen() {
        if (fchmod(m_fd, m_modus) != 0 || fsync(m_fd) != 0) return -1;
        const int fd = m_fd;
        m_fd = -1;
        if (close(fd) != 0) return -1;
        {
            const SignaleSperren sperre;
            if (rename(m_tempname.c_str(), m_ziel.c_str()) != 0) return -1;
            signaltemp = nullptr;
            m_tempname.clear();
        }
        // The rename itself survives a crash only once the folder is on disk; best effort.
        const int ordnerfd = open(m_ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (ordnerfd >= 0) {
            fsync(ordnerfd);
            close(ordnerfd);
        }
        return 0;
    }

  private:
    std::string m_ziel;     // the file to replace (links resolved)
    std::string m_ordner;   // its folder
    std::string m_tempname; // empty once renamed
    int m_fd = -1;
    mode_t m_modus = 0600; // permissions of the finished file
};

// Reads until the buffer is full or the file ends: only the last block of a file is short.
// Returns the count, or -1 on a read error.
ssize_t Lese_Block(int fd, uint8_t* puffer, size_t groesse) {
    size_t gelesen = 0;
    while (gelesen < groesse) {
        const ssize_t n = read(fd, puffer + gelesen, groesse - gelesen);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        gelesen += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(gelesen);
}

int Meld_Gekappt(const KalcodeAufruf& aufruf) {
    std::printf("Coded file '%s' is truncated: its password part is incomplete\n", aufruf.eingabe);
    return KC_PASSFALSCH;
}

// The header of a coded input against the given option, in the order a reader meets it:
// header byte, length byte, password bytes. Returns 0 when it matches, else prints why and
// returns KC_PASSFALSCH.
int Pruef_Kopf(const KalcodeAufruf& aufruf, const uint8_t* block, size_t laenge, KodKopf& kopf) {
    const int rc = Kod_LeseKopf(block, laenge, kopf);
    if (rc == 0 && kopf.art == KODKOPF_OHNEPASSWORT) return KC_OK;
    if (laenge < 2) return Meld_Gekappt(aufruf);
    // A stored length kalcode never writes means the file only looks like a coded one.
    const int gespeichert = block[1];
    if (gespeichert != 0 && gespeichert != 1 && (gespeichert < KOD_PASSMIN || gespeichert > KOD_PASSMAX)) {
        std::printf("File '%s' is not a coded file: its password length %d is impossible\n", aufruf.eingabe,
                    gespeichert);
        return KC_PASSFALSCH;
    }
    const uint8_t erwartet = KopfArt(aufruf.option);
    bool passt = erwartet == KODKOPF_OHNEPASSWORT
                     ? gespeichert == 0
                     : block[0] == erwartet && gespeichert == static_cast<int>(aufruf.passwort.size());
    if (passt && rc == 2) return Meld_Gekappt(aufruf);
    if (passt && erwartet != KODKOPF_OHNEPASSWORT)
        passt = Kod_BaueKopf(erwartet, aufruf.passwort) ==
                std::string_view(reinterpret_cast<const char*>(block), kopf.datenab);
    if (!passt) {
        std::printf("Password to decode file '%s' is wrong\n", aufruf.eingabe);
        return KC_PASSFALSCH;
    }
    return KC_OK;
}

// Codes or decodes the whole input into the output; see the file comment.
int Kodier_Datei(const KalcodeAufruf& aufruf) {
    // O_NONBLOCK: the open of a named pipe would wait for a writer; it is refused below.
    const int eingabe = open(aufruf.eingabe, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    const bool offen = eingabe >= 0 && fstat(eingabe, &st) == 0;
    if (offen && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        close(eingabe);
        std::printf("Input-file '%s' is not a regular file (a pipe or a device) \n", aufruf.eingabe);
        return KC_EINGABE;
    }
    const int flags = offen && S_ISREG(st.st_mode) ? fcntl(eingabe, F_GETFL) : -1;
    if (flags < 0 || fcntl(eingabe, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        if (eingabe >= 0) close(eingabe);
        std::printf("Cannot open input-file '%s' \n", aufruf.eingabe);
        return KC_EINGABE;
    }
    int rc = KC_OK;
    KodAusgabe ausgabe;
    if (ausgabe.Oeffne(aufruf.ausgabe) != 0) {
        std::printf("Cannot open output-file '%s' \n", aufruf.ausgabe);
        rc = KC_AUSGABE;
    }
    std::vector<uint8_t> block(BLOCKGROESSE);
    ssize_t laenge = 0;
    if (rc == KC_OK) {
        laenge = Lese_Block(eingabe, block.data(), block.size());
        if (laenge < 0) rc = KC_EINGABE;
    }
    bool dekodieren = false;
    char16_t modus = 0;
    size_t datenab = 0;
    if (rc == KC_OK) {
        KodKopf kopf;
        dekodieren = laenge > 0 && block[0] <= KODKOPF_ZWEIT;
        if (dekodieren) {
            rc = Pruef_Kopf(aufruf, block.data(), static_cast<size_t>(laenge), kopf);
            modus = Kod_Modus(kopf.art, false);
            datenab = kopf.datenab;
        } else {
            const uint8_t art = KopfArt(aufruf.option);
            const std::string kopfbytes = Kod_BaueKopf(art, aufruf.passwort);
            if (!ausgabe.Schreibe(kopfbytes.data(), kopfbytes.size())) rc = KC_AUSGABE_SCHLIESSEN;
            modus = Kod_Modus(art, true);
        }
    }
    int16_t position = 0;
    while (rc == KC_OK) {
        const size_t rest = static_cast<size_t>(laenge) - datenab;
        Kodier_Puffer(block.data() + datenab, rest, modus, position);
        if (!ausgabe.Schreibe(block.data() + datenab, rest)) {
            rc = KC_AUSGABE_SCHLIESSEN;
            break;
        }
        if (static_cast<size_t>(laenge) < block.size()) break;
        datenab = 0;
        laenge = Lese_Block(eingabe, block.data(), block.size());
        if (laenge < 0) rc = KC_EINGABE;
    }
    if (rc == KC_EINGABE) std::printf("Cannot read input-file '%s' \n", aufruf.eingabe);
    if (close(eingabe) != 0) std::printf("Cannot close input-file '%s' \n", aufruf.eingabe);
    if (rc == KC_OK && ausgabe.Abschliessen() != 0) rc = KC_AUSGABE_SCHLIESSEN;
    if (rc == KC_AUSGABE_SCHLIESSEN) std::printf("Cannot close output-file '%s' \n", aufruf.ausgabe);
    if (rc == KC_OK)
        std::printf(dekodieren ? "\nfile '%s' successfully decoded to file '%s'\n"
                               : "\nfile '%s' successfully coded to file '%s'\n",
                    aufruf.eingabe, aufruf.ausgabe);
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    KalcodeAufruf aufruf;
    int rc = Lese_Aufruf(argc, argv, aufruf);
    if (rc != KC_OK) {
        Zeige_Gebrauch();
        return rc;
    }
    Signale_Einrichten();
    rc = Lade_Schluessel();
    if (rc == KC_OK) rc = Pruef_Passwort(aufruf);
    if (rc == KC_OK) rc = Kodier_Datei(aufruf);
    return rc;
}
