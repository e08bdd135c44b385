// Helpers of the tests that run the real program under Xvfb: child processes with
// an environment of their own, and an X server that tells its display number.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace x11lauf {

namespace fs = std::filesystem;

inline std::string Suche_Programm(const std::string& name) {
    const char* pfad = std::getenv("PATH");
    std::string p = pfad ? pfad : "/usr/bin:/bin";
    size_t anf = 0;
    while (anf <= p.size()) {
        const size_t ende = p.find(':', anf);
        const std::string verz = p.substr(anf, ende == std::string::npos ? std::string::npos : ende - anf);
        const fs::path kandidat = fs::path(verz) / name;
        if (!verz.empty() && ::access(kandidat.c_str(), X_OK) == 0) return kandidat.string();
        if (ende == std::string::npos) break;
        anf = ende + 1;
    }
    return {};
}

// A child process with its own environment; stdout optionally into a file.
inline pid_t Starte(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                    const std::string& ausgabe = {}) {
    std::vector<std::string> umgebung;
    for (char** e = environ; *e; ++e) {
        const std::string s = *e;
        const std::string name = s.substr(0, s.find('='));
        if (!env.contains(name)) umgebung.push_back(s);
    }
    for (const auto& [k, v] : env)
        if (!v.empty()) umgebung.push_back(k + "=" + v);
    std::vector<char*> a, u;
    for (const std::string& s : argv)
        a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (std::string& s : umgebung)
        u.push_back(s.data());
    u.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!ausgabe.empty())
        posix_spawn_file_actions_addopen(&fa, 1, ausgabe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (posix_spawn(&pid, a[0], &fa, nullptr, a.data(), u.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

inline int Warte(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void Beende(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    Warte(pid);
}

inline std::string Lies(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The environment of kalw on the display, everything it keeps in the folder v.
inline std::map<std::string, std::string> Kalw_Umgebung(const std::string& anzeige, const std::string& v) {
    return {{"DISPLAY", anzeige},
            {"QT_QPA_PLATFORM", "xcb"},
            {"HOME", v},
            {"XDG_CONFIG_HOME", v + "/config"},
            {"XDG_STATE_HOME", v + "/state"},
            {"XDG_RUNTIME_DIR", v},
            {"TMP", v},
            {"APPDATA", ""},
            {"WAYLAND_DISPLAY", ""}};
}

// Runs a helper to its end and returns what it printed (kept in verz).
inline std::string Ausgabe(const std::vector<std::string>& argv,
                           const std::map<std::string, std::string>& env, const std::string& verz) {
    const std::string aus = verz + "/ausgabe.txt";
    const pid_t p = Starte(argv, env, aus);
    if (p < 0) return {};
    Warte(p);
    return Lies(aus);
}

// Starts Xvfb on a free display; *pid gets its process. The display (":n"), or
// empty when it did not start.
inline std::string Starte_Xvfb(const std::string& xvfb, pid_t* xpid) {
    // The server tells its display number through a pipe once it listens.
    int rohr[2];
    if (::pipe(rohr) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, rohr[0]);
    const std::string fd = std::to_string(rohr[1]);
    std::vector<std::string> a = {xvfb,          "-displayfd", fd,    "-screen", "0",
                                  "1024x768x24", "-nolisten",  "tcp", "-dpi",    "96"};
    std::vector<char*> av;
    for (std::string& s : a)
        av.push_back(s.data());
    av.push_back(nullptr);
    const int rc = posix_spawn(xpid, xvfb.c_str(), &fa, nullptr, av.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(rohr[1]);
    std::string nummer;
    char c;
    while (rc == 0 && ::read(rohr[0], &c, 1) == 1 && c != '\n')
        nummer += c;
    ::close(rohr[0]);
    return nummer.empty() ? std::string() : ":" + nummer;
}

} // namespace x11lauf
