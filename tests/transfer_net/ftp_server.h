// A vsftpd started for one test on 127.0.0.1 and a free port, with its own
// configuration in a fresh temporary folder. The test user "kalwtest" exists
// only in a private mount namespace of the server (passwd, group and shadow
// files of the folder bound over the system's), so the machine's accounts and
// server configuration stay untouched. With tls the server offers explicit TLS
// with a self-signed certificate made by OpenSSL for 127.0.0.1.
#pragma once

#include "tempverz.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ftptest {

inline constexpr char VSFTPD[] = "/usr/sbin/vsftpd";
inline constexpr char BENUTZER[] = "kalwtest";
inline constexpr char PASSWORT[] = "Geheim-4711";
inline constexpr unsigned UID = 47110;

inline int Befehl(const std::string& kdo) {
    return std::system((kdo + " >/dev/null 2>&1").c_str());
}

inline std::string Ausgabe(const std::string& kdo) {
    std::string s;
    FILE* p = ::popen(kdo.c_str(), "r");
    if (!p) return s;
    char b[512];
    while (std::fgets(b, sizeof b, p))
        s += b;
    ::pclose(p);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

inline unsigned FreierPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t l = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
    ::close(fd);
    return ntohs(a.sin_port);
}

inline bool Erreichbar(unsigned port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// A self-signed certificate for 127.0.0.1 (no host name) in verz/name.pem and its key.
// An EC key: an RSA key of 2048 bits takes openssl a quarter of a second to make,
// once for every FTPS server of the suites.
inline bool MacheZertifikat(const std::string& verz, const std::string& name) {
    return Befehl("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                  "-subj /CN=kalw-test -addext "
                  "subjectAltName=IP:127.0.0.1 -keyout " +
                  verz + "/" + name + "-key.pem -out " + verz + "/" + name + ".pem") == 0;
}

class FtpServer {
  public:
    std::string verz;   // the server's folder
    std::string home;   // home directory of the test user
    std::string cafile; // the server's certificate, to be trusted by the client
    unsigned port = 0;
    pid_t pid = -1;
    std::string fehler;
    std::string vorspann; // shell text run before the server (limits for it and its sessions)
    std::string zusatz;   // further lines of its configuration

    bool Start(bool tls) {
        if (::access(VSFTPD, X_OK) != 0) {
            fehler = "vsftpd is not installed (scripts/install-deps.sh installs it)";
            return false;
        }
        verz = Neues_TempVerz("kalw-ftp-test-");
        if (verz.empty()) return Fehler("mkdtemp");
        ::chmod(verz.c_str(), 0755);
        home = verz + "/home";
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(verz + "/leer");
        if (::chown(home.c_str(), UID, UID) != 0) return Fehler("chown home (the test needs root)");
        const std::string hash = Ausgabe(std::string("openssl passwd -6 -salt kalwsalz '") + PASSWORT + "'");
        if (hash.empty()) return Fehler("openssl passwd");
        std::ofstream(verz + "/passwd")
            << "root:x:0:0:root:/root:/bin/sh\n"
            << "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n"
            << "ftp:x:102:105:ftp:/srv/ftp:/usr/sbin/nologin\n"
            << BENUTZER << ":x:" << UID << ":" << UID << "::" << home << ":/bin/sh\n";
        std::ofstream(verz + "/group") << "root:x:0:\nnogroup:x:65534:\nftp:x:105:\n"
                                       << BENUTZER << ":x:" << UID << ":\n";
        std::ofstream(verz + "/shadow") << BENUTZER << ":" << hash << ":19000:0:99999:7:::\n";
        ::chmod((verz + "/shadow").c_str(), 0600);
        port = FreierPort();
        std::ofstream k(verz + "/vsftpd.conf");
        k << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" << port
          << "\nbackground=NO\nanonymous_enable=NO\nlocal_enable=YES\nwrite_enable=YES\nlocal_umask=022\n"
             "pasv_enable=YES\nport_enable=YES\nconnect_from_port_20=NO\nseccomp_sandbox=NO\nisolate=NO\n"
             "isolate_network=NO\npam_service_name=vsftpd\nnopriv_user=nobody\nsecure_chroot_dir="
          << verz << "/leer\nvsftpd_log_file=" << verz << "/vsftpd.log\nxferlog_enable=YES\n";
        if (tls) {
            if (!MacheZertifikat(verz, "server")) return Fehler("openssl req");
            cafile = verz + "/server.pem";
            k << "ssl_enable=YES\nrsa_cert_file=" << cafile << "\nrsa_private_key_file=" << verz
              << "/server-key.pem\nallow_anon_ssl=NO\nforce_local_data_ssl=NO\nforce_local_logins_ssl=NO\n"
                 "ssl_tlsv1=YES\nssl_sslv2=NO\nssl_sslv3=NO\nrequire_ssl_reuse=YES\nssl_ciphers=HIGH\n";
        }
        k << zusatz;
        k.close();
        const std::string sh = "mount --bind " + verz + "/passwd /etc/passwd && mount --bind " + verz +
                               "/group /etc/group && mount --bind " + verz + "/shadow /etc/shadow && " +
                               vorspann + " exec " + VSFTPD + " " + verz + "/vsftpd.conf";
        const char* argv[] = {"unshare", "-m", "--propagation", "private", "sh", "-c", sh.c_str(), nullptr};
        if (::posix_spawnp(&pid, "unshare", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            return Fehler("spawn unshare");
        // Wait until the server answers (or has died).
        for (int i = 0; i < 200; ++i) {
            if (Erreichbar(port)) return true;
            int st = 0;
            if (::waitpid(pid, &st, WNOHANG) == pid) {
                pid = -1;
                return Fehler("vsftpd ended at start");
            }
            ::usleep(25000);
        }
        return Fehler("vsftpd does not answer");
    }

    void Stopp() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int st = 0;
            ::waitpid(pid, &st, 0);
        }
        pid = -1;
        if (!verz.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(verz, ec);
        }
    }
    ~FtpServer() { Stopp(); }

    // A file in the user's home directory as the server wrote it.
    std::string Lies(const std::string& name) const {
        std::ifstream f(home + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    void Schreib(const std::string& name, const std::string& inhalt) const {
        std::ofstream(home + "/" + name, std::ios::binary) << inhalt;
        ::chown((home + "/" + name).c_str(), UID, UID);
    }
    bool Gibt(const std::string& name) const { return std::filesystem::exists(home + "/" + name); }

  private:
    bool Fehler(const std::string& was) {
        fehler = was;
        return false;
    }
};

} // namespace ftptest
