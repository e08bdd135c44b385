// Child processes on fork/execve. Everything the child needs (argument and
// environment arrays, descriptors) is prepared before fork, because between fork
// and exec only async-signal-safe calls are allowed. The child closes every
// descriptor but 0..2 (no file, socket or flock leaks into it) and reports a failed
// chdir or exec through a close-on-exec pipe, so Start returns the real error
// instead of a child that exits 127. A start without waiting forks twice: the
// grandchild is adopted by init and never becomes a zombie of the editor.
#include "platform/prozess.h"
#include "platform/fehler.h"
#include "platform/native_int.h"
#include "platform/umgebung.h"
#include "platform/ustring.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kalw {

using intern::NativName;
using intern::SysFehler;

namespace {

// Longest pause between two callback calls while Wait idles in poll, and the longest delay before
// an exit is noticed when no pidfd exists to wake poll.
constexpr auto WARTETAKT = std::chrono::milliseconds(50);

// What the child does after fork, prepared completely before it.
struct KindPlan {
    std::string programm;
    std::vector<std::string> argSpeicher;
    // Points into the strings of argSpeicher, as envp does into envSpeicher. The string vectors
    // must be complete before a pointer is taken, because growing them moves the strings, and the
    // plan must not be copied afterwards.
    std::vector<char*> argv;
    std::vector<std::string> envSpeicher;
    std::vector<char*> envp;
    std::string verz;
    int ein = -1, aus = -1, fehler = -1; // descriptors for 0, 1, 2; -1 keeps the program's own
    bool fehlerWieAus = false;
    int meldung = -1; // write end of the error pipe
    int maxFd = 1024; // for closing descriptors where close_range is missing
};

// Descriptors closed at the end of Start unless taken out.
struct FdListe {
    // Entries set to -1 by Gib stay in the list and are skipped by the destructor, so each early
    // return in Start closes what was opened up to then.
    std::vector<int> fds;
    ~FdListe() {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    int Nimm(int fd) {
        fds.push_back(fd);
        return fd;
    }
    int Gib(int fd) { // stops closing fd; returns it
        for (int& f : fds)
            if (f == fd) f = -1;
        return fd;
    }
};

// Moves fd to 3 or above: a program started with a closed standard stream gets
// descriptors 0..2 for its pipes, which setting up the child's 0..2 would overwrite.
int HochFd(int fd) {
    // A failed open arrives here as -1 and passes through, so callers can wrap the open call
    // directly and test the result once.
    if (fd < 0 || fd > 2) return fd;
    const int neu = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return neu;
}

// Runs in the child only. The errno value travels as one int through the pipe, where the read in
// Start picks it up. _exit skips exit handlers and stdio buffers inherited from the parent, which
// would otherwise run or be flushed twice.
[[noreturn]] void KindMeldeFehler(const KindPlan& p) {
    // Saved first, since the write below may change errno.
    const int e = errno;
    (void)!::write(p.meldung, &e, sizeof e);
    ::_exit(127);
}

void KindSchliesseRest(const KindPlan& p) {
    // The error pipe must survive until exec, so the range is closed in two parts around it. With
    // m = 7 these are 3..6 and 8 upwards. With m = 3 the first part would be 3..2, which the
    // kernel rejects, so it is left out.
    const unsigned m = static_cast<unsigned>(p.meldung);
    bool ok = true;
    if (m > 3) ok = ::syscall(SYS_close_range, 3u, m - 1, 0u) == 0;
    if (ok) ok = ::syscall(SYS_close_range, m + 1, ~0u, 0u) == 0;
    if (ok) return;
    // Reached when close_range is missing or fails. It covers only numbers below maxFd, which
    // BauePlan takes from the soft descriptor limit if that is below 65536.
    for (int fd = 3; fd < p.maxFd; ++fd)
        if (fd != p.meldung) ::close(fd);
}

[[noreturn]] void KindLauf(const KindPlan& p) {
    // The signal mask is inherited through fork and exec, so signals blocked in the calling thread
    // would stay blocked in the new program.
    sigset_t leer;
    sigemptyset(&leer);
    ::sigprocmask(SIG_SETMASK, &leer, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &standard, nullptr); // an ignored SIGPIPE would survive exec
    ::setpgid(0, 0);
    // The sources are all 3 or above thanks to HochFd, so no dup2 here overwrites a source still
    // needed. The copies lose the close-on-exec flag and stay open in the new program.
    if (p.ein >= 0 && ::dup2(p.ein, 0) < 0) KindMeldeFehler(p);
    if (p.aus >= 0 && ::dup2(p.aus, 1) < 0) KindMeldeFehler(p);
    if (p.fehlerWieAus) {
        // Copies descriptor 1 as it is now, so output must already be redirected at this point.
        if (::dup2(1, 2) < 0) KindMeldeFehler(p);
    } else if (p.fehler >= 0 && ::dup2(p.fehler, 2) < 0) {
        KindMeldeFehler(p);
    }
    // Only after the dup2 calls, because it closes their sources.
    KindSchliesseRest(p);
    if (!p.verz.empty() && ::chdir(p.verz.c_str()) != 0) KindMeldeFehler(p);
    ::execve(p.programm.c_str(), p.argv.data(), p.envp.data());
    // execve returns only when it failed.
    KindMeldeFehler(p);
}

bool IstAusfuehrbar(const std::string& pfad) {
    struct stat st {};
    // The check for a regular file is needed because folders usually carry the execute bit too and
    // would pass access.
    return ::stat(pfad.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(pfad.c_str(), X_OK) == 0;
}

// Puts the caller's variables first, then the inherited ones whose names the caller did not set.
// With LANG=C given and LANG=de_DE inherited, the child sees only LANG=C.
int BaueUmgebung(const ProzessStart& s, KindPlan& plan) {
    std::vector<std::string> namen;
    for (const auto& [name, wert] : s.umgebung) {
        std::string n, w;
        // A name holding '=' would shift the border: name A=B with value c gives A=B=c, which
        // reads as A with the value B=c.
        if (name.empty() || name.find(u'=') != std::u16string::npos) return Fehler_Set(EINVAL);
        if (int rc = NativName(name, n)) return rc;
        if (int rc = NativName(wert, w)) return rc;
        namen.push_back(n);
        plan.envSpeicher.push_back(n + "=" + w);
    }
    for (char** e = environ; e && *e; ++e) {
        const std::string_view eintrag(*e);
        const std::string_view name = eintrag.substr(0, eintrag.find('='));
        bool ersetzt = false;
        for (const auto& n : namen)
            ersetzt = ersetzt || n == name;
        if (!ersetzt) plan.envSpeicher.emplace_back(eintrag);
    }
    for (auto& e : plan.envSpeicher)
        plan.envp.push_back(e.data());
    plan.envp.push_back(nullptr);
    return 0;
}

int BauePlan(const ProzessStart& s, KindPlan& plan) {
    std::u16string suchPfad;
    bool pfadGesetzt = false;
    // The program is looked up in the PATH the child will get, not in the parent's, when the
    // caller sets one. If neither yields a value, suchPfad stays empty and Proz_FindProgramm picks
    // its own fallback.
    for (const auto& [name, wert] : s.umgebung)
        if (name == u"PATH") {
            suchPfad = wert;
            pfadGesetzt = true;
        }
    if (!pfadGesetzt && Umg_Get(u"PATH", suchPfad) != 0) suchPfad.clear();
    std::u16string programm;
    if (int rc = Proz_FindProgramm(s.argumente[0], programm, suchPfad)) return rc;
    // The found path goes only to execve; argv[0] remains the name as the caller wrote it.
    plan.programm = NameToNative(programm);
    for (const auto& a : s.argumente) {
        std::string n;
        if (int rc = NativName(a, n)) return rc;
        plan.argSpeicher.push_back(std::move(n));
    }
    for (auto& a : plan.argSpeicher)
        plan.argv.push_back(a.data());
    plan.argv.push_back(nullptr);
    if (int rc = NativName(s.arbeitsVerz, plan.verz)) return rc;
    struct rlimit rl {};
    if (::getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < 65536)
        plan.maxFd = static_cast<int>(rl.rlim_cur);
    return BaueUmgebung(s, plan);
}

int OeffneAusgabe(std::u16string_view name, int& fd) {
    std::string pfad;
    if (int rc = NativName(name, pfad)) return rc;
    fd = HochFd(::open(pfad.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd < 0) return SysFehler();
    return 0;
}

// Sets up the child's descriptor for one stream; lesePipe receives the parent's
// end of a capture pipe.
int BereiteStrom(AusgabeZiel ziel, std::u16string_view datei, FdListe& fds, int& kindFd, int& lesePipe) {
    switch (ziel) {
    case AusgabeZiel::Erben:
    // Nothing to open: kindFd stays -1. Start rejects this target for the output and handles it
    // for the error stream through fehlerWieAus.
    case AusgabeZiel::WieAusgabe:
        return 0;
    case AusgabeZiel::Verwerfen:
        kindFd = fds.Nimm(HochFd(::open("/dev/null", O_WRONLY | O_CLOEXEC)));
        return kindFd < 0 ? SysFehler() : 0;
    case AusgabeZiel::Datei:
        if (int rc = OeffneAusgabe(datei, kindFd)) return rc;
        fds.Nimm(kindFd);
        return 0;
    case AusgabeZiel::Text: {
        int p[2];
        if (::pipe2(p, O_CLOEXEC) != 0) return SysFehler();
        // Both ends enter the list before either is tested, so the good one is closed when moving
        // the other fails. Only the parent's end becomes non-blocking, which lets LesePipes drain
        // it without hanging; the child's writes still block as usual.
        lesePipe = fds.Nimm(HochFd(p[0]));
        kindFd = fds.Nimm(HochFd(p[1]));
        if (lesePipe < 0 || kindFd < 0) return SysFehler();
        ::fcntl(lesePipe, F_SETFL, O_NONBLOCK);
        return 0;
    }
    }
    return Fehler_Set(EINVAL);
}

int PidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    // A pidfd becomes readable when the process ends, which wakes the poll in Wait at once. On -1
    // Wait relies on its tick instead.
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

} // namespace

// Destroying an object whose child still runs kills the child and blocks until it is reaped, so no
// zombie is left.
Prozess::~Prozess() {
    if (m_pid > 0) {
        Kill();
        int status;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    SchliessePipes();
}

int Prozess::Start(const ProzessStart& s) {
    if (m_pid > 0) return Fehler_Set(EBUSY);
    SchliessePipes();
    m_ausgabe.clear();
    m_fehlerAusgabe.clear();
    const bool text = s.ausgabe == AusgabeZiel::Text || s.fehlerAusgabe == AusgabeZiel::Text;
    // Captured output needs a later Wait to read it, and a start without waiting leaves no pid to
    // wait for.
    if (s.argumente.empty() || s.ausgabe == AusgabeZiel::WieAusgabe || (text && s.ohneWarten))
        return Fehler_Set(EINVAL);
    KindPlan plan;
    if (int rc = BauePlan(s, plan)) return rc;
    FdListe fds;
    // The child's input is /dev/null, so a program that reads from it sees the end of input at
    // once instead of waiting.
    plan.ein = fds.Nimm(HochFd(::open("/dev/null", O_RDONLY | O_CLOEXEC)));
    if (plan.ein < 0) return SysFehler();
    int ausPipe = -1, fehlerPipe = -1;
    if (int rc = BereiteStrom(s.ausgabe, s.ausgabeDatei, fds, plan.aus, ausPipe)) return rc;
    // With the same file for both streams, two separate opens would have separate write positions
    // and overwrite each other. Sharing one descriptor keeps a common position.
    plan.fehlerWieAus = s.fehlerAusgabe == AusgabeZiel::WieAusgabe ||
                        (s.fehlerAusgabe == AusgabeZiel::Datei && s.ausgabe == AusgabeZiel::Datei &&
                         NameToNative(s.fehlerDatei) == NameToNative(s.ausgabeDatei));
    if (!plan.fehlerWieAus)
        if (int rc = BereiteStrom(s.fehlerAusgabe, s.fehlerDatei, fds, plan.fehler, fehlerPipe)) return rc;
    int meldung[2];
    if (::pipe2(meldung, O_CLOEXEC) != 0) return SysFehler();
    const int meldungLesen = fds.Nimm(HochFd(meldung[0]));
    plan.meldung = fds.Nimm(HochFd(meldung[1]));
    if (meldungLesen < 0 || plan.meldung < 0) return SysFehler();

    const pid_t pid = ::fork();
    if (pid < 0) return SysFehler();
    if (pid == 0) {
        // The middle process exits at once, which orphans the grandchild. The grandchild still
        // holds the error pipe, so its chdir or exec errors reach the parent.
        if (s.ohneWarten) {
            const pid_t enkel = ::fork();
            if (enkel < 0) KindMeldeFehler(plan);
            if (enkel > 0) ::_exit(0);
        }
        KindLauf(plan);
    }
    ::setpgid(pid, pid); // also in the parent, so Kill works before the child got that far
    ::close(fds.Gib(plan.meldung));
    int kindFehler = 0;
    ssize_t n;
    // Blocks until exec succeeds or fails. A successful exec closes the last write end and read
    // returns 0; a failure delivers the errno value. The parent must have closed its own write end
    // before, or the end would never come.
    while ((n = ::read(meldungLesen, &kindFehler, sizeof kindFehler)) < 0 && errno == EINTR) {
    }
    // Reaps the middle process, or a child that reported an error and is exiting. A child that
    // runs normally is left for Wait or the destructor.
    if (s.ohneWarten || n > 0) {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (n > 0) return Fehler_Set(kindFehler != 0 ? kindFehler : EIO);
    if (!s.ohneWarten) m_pid = pid;
    // The read ends must leave the list, or returning would close them. The child's ends stay in
    // it and are closed here, so that end of file can arrive later.
    m_ausgabePipe = ausPipe >= 0 ? fds.Gib(ausPipe) : -1;
    m_fehlerPipe = fehlerPipe >= 0 ? fds.Gib(fehlerPipe) : -1;
    return 0;
}

void Prozess::LesePipes() {
    char puffer[65536];
    for (auto [fd, text] :
         {std::pair{&m_ausgabePipe, &m_ausgabe}, std::pair{&m_fehlerPipe, &m_fehlerAusgabe}}) {
        while (*fd >= 0) {
            const ssize_t n = ::read(*fd, puffer, sizeof puffer);
            if (n > 0) {
                text->append(puffer, static_cast<size_t>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                // At end of file or on a real error the pipe is closed and drops out of the poll
                // set; otherwise poll would return at once every time. EAGAIN means merely empty
                // for now, so the pipe stays open.
                if (n == 0 || errno != EAGAIN) {
                    ::close(*fd);
                    *fd = -1;
                }
                break;
            }
        }
    }
}

void Prozess::SchliessePipes() {
    for (int* fd : {&m_ausgabePipe, &m_fehlerPipe})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

// Alternates between checking for the exit, calling the callback at each tick and draining the
// pipes. The draining is essential: a child that fills a pipe nobody reads would block and never
// exit.
int Prozess::Wait(const WarteRueckruf& rueckruf, int& exitCode) {
    exitCode = -1;
    if (m_pid <= 0) return Fehler_Set(ECHILD);
    const int pidfd = PidFd(m_pid);
    auto takt = std::chrono::steady_clock::now() + WARTETAKT;
    int status = 0;
    int rc = 0;
    for (;;) {
        const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) break;
        if (r < 0 && errno != EINTR) {
            rc = SysFehler();
            break;
        }
        const auto jetzt = std::chrono::steady_clock::now();
        if (jetzt >= takt) {
            takt = jetzt + WARTETAKT;
            // A false result cancels: the child is killed and then reaped with a blocking wait.
            // exitCode is still filled from its status, typically 137 for SIGKILL (128 + 9).
            if (rueckruf && !rueckruf()) {
                Kill();
                while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
                }
                rc = ECANCELED;
                break;
            }
            // The callback may have taken a while, so look for the exit again before sleeping.
            continue;
        }
        pollfd pf[3];
        nfds_t anz = 0;
        for (int fd : {m_ausgabePipe, m_fehlerPipe, pidfd})
            if (fd >= 0) pf[anz++] = pollfd{fd, POLLIN, 0};
        // Rounded up, because 0.4 ms cut down to 0 would make poll return immediately and spin
        // until the tick.
        const auto rest = std::chrono::ceil<std::chrono::milliseconds>(takt - jetzt).count();
        ::poll(pf, anz, static_cast<int>(rest));
        LesePipes();
    }
    // The child's own output is complete in the pipes now; a grandchild that keeps
    // them open must not hold the editor, so read what is there and stop.
    LesePipes();
    SchliessePipes();
    if (pidfd >= 0) ::close(pidfd);
    m_pid = -1;
    // When waitpid failed there is no status to decode, so exitCode keeps its -1. The pid is
    // cleared all the same, which allows a new Start.
    if (rc != 0 && rc != ECANCELED) return rc;
    if (WIFEXITED(status))
        exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        exitCode = 128 + WTERMSIG(status);
    return rc ? Fehler_Set(rc) : 0;
}

// Signals the child's whole process group first, reaching its descendants that stayed in it, then
// the child itself in case the group does not exist. It does not reap; m_pid stays set until Wait
// or the destructor does.
int Prozess::Kill() {
    if (m_pid <= 0) return Fehler_Set(ECHILD);
    ::kill(-m_pid, SIGKILL);
    if (::kill(m_pid, SIGKILL) != 0 && errno != ESRCH) return SysFehler();
    return 0;
}

int Proz_FindProgramm(std::u16string_view name, std::u16string& pfad, std::u16string_view suchPfad) {
    std::string n;
    if (int rc = NativName(name, n)) return rc;
    if (n.empty()) return Fehler_Set(ENOENT);
    // A name with a slash is checked as given and never searched for.
    if (n.find('/') != std::string::npos) {
        if (!IstAusfuehrbar(n)) return Fehler_Set(ENOENT);
        pfad.assign(name);
        return 0;
    }
    std::string liste = NameToNative(suchPfad);
    if (suchPfad.empty()) {
        liste = NameToNative(Umg_GetWert(u"PATH"));
        if (liste.empty()) {
            // confstr counts the terminating zero, which the resize below cuts off again.
            const size_t laenge = ::confstr(_CS_PATH, nullptr, 0);
            liste.assign(laenge, '\0');
            ::confstr(_CS_PATH, liste.data(), laenge);
            liste.resize(laenge > 0 ? laenge - 1 : 0);
        }
    }
    size_t anfang = 0;
    // Tries the folders in order and the first executable hit wins. The list /usr/bin::/opt is
    // tried as /usr/bin, the current folder, /opt.
    for (;;) {
        const size_t ende = liste.find(':', anfang);
        const std::string_view verz = std::string_view(liste).substr(
            anfang, ende == std::string::npos ? std::string::npos : ende - anfang);
        // An empty entry means the current folder.
        const std::string kandidat = (verz.empty() ? std::string(".") : std::string(verz)) + "/" + n;
        if (IstAusfuehrbar(kandidat)) {
            pfad = NameFromNative(kandidat);
            return 0;
        }
        if (ende == std::string::npos) break;
        anfang = ende + 1;
    }
    return Fehler_Set(ENOENT);
}

// Copies one character, or two for a backslash escape, tracks the open quote and returns the index
// to go on from. i must be below text.size(). Inside single quotes a backslash is ordinary text,
// as in the shell.
size_t ShellQuoteLage::Uebernehmen(std::u16string_view text, size_t i, std::u16string& aus) {
    const char16_t c = text[i++];
    aus += c;
    if (c == u'\\' && quote != u'\'' && i < text.size()) {
        aus += text[i++]; // escaped: no quote, no variable
    } else if (quote == 0 && (c == u'\'' || c == u'"')) {
        quote = c;
    } else if (c == quote) {
        quote = 0;
    }
    return i;
}

// Closes the surrounding quote, adds the value in its own single quotes and reopens it. For the
// value c d inside "a X b" in place of X this gives "a "'c d'" b", still one word to the shell.
void ShellQuoteLage::Einfuegen(std::u16string& aus, std::u16string_view wert) const {
    if (quote) aus += quote;
    aus += Proz_ShellQuote(wert);
    if (quote) aus += quote;
}

// Nothing is special between single quotes except the quote itself, so each one ends the string,
// adds an escaped quote and starts again: it's becomes 'it'\''s'. An empty value gives '', which
// the shell keeps as an empty argument.
std::u16string Proz_ShellQuote(std::u16string_view wert) {
    std::u16string q = u"'";
    for (char16_t c : wert) {
        if (c == u'\'')
            q += u"'\\''";
        else
            q += c;
    }
    return q + u"'";
}

// Splits param at blanks and tabs, without regard to quotes, and passes text as one last argument.
// Shell /bin/sh, param -e -c and text ls *.txt give four arguments, the last being ls *.txt.
std::vector<std::u16string> Proz_ShellArgumente(std::u16string_view shell, std::u16string_view param,
                                                std::u16string_view text) {
    std::vector<std::u16string> argv{std::u16string(shell)};
    size_t i = 0;
    while (i < param.size()) {
        while (i < param.size() && (param[i] == u' ' || param[i] == u'\t'))
            ++i;
        const size_t anfang = i;
        while (i < param.size() && param[i] != u' ' && param[i] != u'\t')
            ++i;
        // Blanks at the end of param leave an empty piece, which must not become an argument.
        if (i > anfang) argv.emplace_back(param.substr(anfang, i - anfang));
    }
    argv.emplace_back(text);
    return argv;
}

} // namespace kalw
