// An sshd started for one test on 127.0.0.1 and a free port, with its own host
// key and configuration in the test's folder. The test account "kalwtest"
// exists only inside that sshd (a preloaded lookup shim, tests/data/sftp) with
// a fresh random password; as root sshd gets its privilege-separation
// directory in a mount namespace of its own, so the machine stays untouched.
#pragma once

#include "tempverz.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace sshdtest {

inline constexpr char SSHD[] = "/usr/sbin/sshd";
inline constexpr char BENUTZER[] = "kalwtest";

inline int Starte(const std::vector<std::string>& argv, const std::vector<std::string>& zusatzenv,
                  const std::string& log) {
    std::vector<char*> a;
    for (const std::string& s : argv)
        a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    std::vector<std::string> envtexte(zusatzenv);
    for (char** e = environ; *e; ++e)
        envtexte.emplace_back(*e);
    std::vector<char*> env;
    for (std::string& s : envtexte)
        env.push_back(s.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, a[0], &fa, nullptr, a.data(), env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

inline int Warte(pid_t pid) {
    int st = 0;
    if (waitpid(pid, &st, 0) != pid) return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

inline int Befehl(const std::vector<std::string>& argv, const std::string& log) {
    const int pid = Starte(argv, {}, log);
    return pid < 0 ? -1 : Warte(pid);
}

inline int FreierPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

inline bool Erreichbar(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

class SshdServer {
  public:
    std::string verz;     // the server's files (host key, configuration, log)
    std::string home;     // home directory of the test account
    std::string passwort; // its password, new for each server
    std::string log;
    int port = 0;
    pid_t pid = -1;
    std::string sftpoptionen; // options of its SFTP subsystem (-P refuses requests)

    static bool Vorhanden() { return ::access(SSHD, X_OK) == 0; }

    // Starts the server with its files in verz: empty, or why it did not start.
    // vorspann is shell text run before the server (limits for it and its children).
    std::string Start(const std::string& serververz, const std::string& vorspann = {}) {
        verz = serververz;
        home = verz + "/home";
        std::filesystem::create_directories(home + "/sub");
        std::random_device rd;
        passwort = "pw-" + std::to_string(rd()) + "-" + std::to_string(rd());
        log = verz + "/sshd.log";
        if (Befehl({"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", verz + "/hostkey"}, log) !=
            0)
            return "ssh-keygen: " + LiesDatei(log);
        const std::string shim = Testkonto(log);
        if (shim.empty()) return "cc: " + LiesDatei(log);
        port = FreierPort();
        if (port <= 0) return "no free port";
        SchreibDatei(
            verz + "/sshd_config",
            "Port " + std::to_string(port) + "\nListenAddress 127.0.0.1\nHostKey " + verz +
                "/hostkey\nPidFile " + verz +
                "/sshd.pid\nUsePAM no\nPasswordAuthentication yes\nKbdInteractiveAuthentication no\n"
                "PubkeyAuthentication no\nPermitRootLogin yes\nStrictModes no\nAuthorizedKeysFile none\n"
                "Subsystem sftp internal-sftp " +
                sftpoptionen + "\nLogLevel VERBOSE\nMaxStartups 50\n");
        const std::vector<std::string> env{std::string("KALWTEST_USER=") + BENUTZER, "KALWTEST_HOME=" + home,
                                           "KALWTEST_PW=" + passwort, "LD_PRELOAD=" + shim};
        const std::string start =
            vorspann + " exec " + std::string(SSHD) + " -D -e -f '" + verz + "/sshd_config'";
        if (::getuid() == 0) {
            pid = Starte({"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                          "mount -t tmpfs none /run && mkdir -m 755 /run/sshd && " + start},
                         env, log);
        } else {
            pid = Starte({"/bin/sh", "-c", start}, env, log);
        }
        if (pid <= 0) return "sshd not started";
        // Waits for the server to answer; the bound only ends a hang.
        for (int i = 0; i < 3000; ++i) {
            if (Erreichbar(port)) return {};
            int st = 0;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                pid = -1;
                return "sshd ended: " + LiesDatei(log);
            }
            ::usleep(10000);
        }
        return "sshd does not answer: " + LiesDatei(log);
    }

    // The lookup shim of the test account, compiled by the first server of the
    // test process that needs it and loaded by all of them; empty when it does
    // not compile (the compiler's words are then in log).
    static std::string Testkonto(const std::string& log) {
        static const TempVerz shimverz;
        const std::string shim = shimverz / "testkonto.so";
        if (::access(shim.c_str(), R_OK) == 0) return shim;
        const std::string quelle = std::string(KALW_TEST_DATA) + "/sftp/sshd_testkonto.c";
        if (Befehl({"/usr/bin/cc", "-shared", "-fPIC", "-o", shim, quelle, "-ldl", "-lcrypt"}, log) != 0) {
            ::unlink(shim.c_str());
            return {};
        }
        return shim;
    }

    // Ends the connections the server serves (their processes and all below
    // them), as a network that drops them would; the server itself stays.
    void TrenneVerbindungen() const {
        std::vector<pid_t> offen{pid}, alle;
        while (!offen.empty()) {
            const pid_t p = offen.back();
            offen.pop_back();
            std::istringstream kinder(
                LiesDatei("/proc/" + std::to_string(p) + "/task/" + std::to_string(p) + "/children"));
            for (pid_t k; kinder >> k;) {
                alle.push_back(k);
                offen.push_back(k);
            }
        }
        for (const pid_t k : alle)
            ::kill(k, SIGKILL);
    }

    void Stopp() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            Warte(pid);
        }
        pid = -1;
    }
    ~SshdServer() { Stopp(); }

    // The server's host key as a known-hosts line for 127.0.0.1 and its port.
    std::string KnownHostsZeile() const {
        std::string k = LiesDatei(verz + "/hostkey.pub");
        k = k.substr(0, k.find(' ', k.find(' ') + 1));
        return "[127.0.0.1]:" + std::to_string(port) + " " + k + "\n";
    }
};

} // namespace sshdtest
