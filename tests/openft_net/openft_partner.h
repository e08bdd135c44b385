// The openFT test peer (tests/peers/openft_peer.py) as a process of a test:
// started with a scenario, its port read from the port file once it listens,
// its exit code and JSON-lines log read when it ends. Every wait is bounded by
// a generous deadline that only ends a hang.
#pragma once

#include "peerport.h"
#include "tempverz.h"
#include "testpfade.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class OpenFtPartner {
  public:
    TempVerz verz;
    int port = 0;

    ~OpenFtPartner() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            int st = 0;
            ::waitpid(pid, &st, 0);
        }
    }

    // Starts the peer with the scenario (JSON text); false when it did not
    // come to listen (it exits at once on a scenario it cannot play).
    bool Start(const std::string& szenario) {
        std::ofstream(verz / "szenario.json") << szenario;
        const std::string peer = std::string(KALW_SOURCE_DIR) + "/tests/peers/openft_peer.py";
        const std::string s = verz / "szenario.json", p = verz / "port", l = verz / "log.jsonl";
        const char* argv[] = {"/usr/bin/python3", peer.c_str(), "--scenario", s.c_str(), "--port-file",
                              p.c_str(),          "--log",      l.c_str(),    nullptr};
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            return false;
        return Peer_PortAbwarten(pid, p, port, &exitcode);
    }

    // Waits for the peer's end: its exit code (0 every step passed).
    int Ende() {
        if (pid <= 0) return exitcode;
        const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        int st = 0;
        while (::waitpid(pid, &st, WNOHANG) != pid) {
            if (std::chrono::steady_clock::now() > frist) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &st, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid = -1;
        exitcode = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return exitcode;
    }

    // The log's records in order.
    std::vector<QJsonObject> Log() const {
        std::vector<QJsonObject> v;
        std::ifstream in(verz / "log.jsonl");
        for (std::string z; std::getline(in, z);)
            v.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(z)).object());
        return v;
    }
    std::string LogText() const {
        std::ifstream in(verz / "log.jsonl");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The records of one direction and kind ("PDU", "DT", "CR" ...).
    std::vector<QJsonObject> Records(const char* dir, const char* kind) const {
        std::vector<QJsonObject> v;
        for (const QJsonObject& o : Log())
            if (o.value("dir").toString() == dir && o.value("kind").toString() == kind) v.push_back(o);
        return v;
    }

  private:
    pid_t pid = -1;
    int exitcode = -1;
};
