// Waits for a test peer started as a child process to write its port file.
// The deadline only ends a hang.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

// True once the port file names a port (into port). False when the child
// ended first (pid becomes -1, its exit code into *exitcode when given) or
// after a minute.
inline bool Peer_PortAbwarten(pid_t& pid, const std::string& portdatei, int& port, int* exitcode = nullptr) {
    const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < frist) {
        std::ifstream in(portdatei);
        if (in >> port && port > 0) return true;
        int st = 0;
        if (::waitpid(pid, &st, WNOHANG) == pid) {
            pid = -1;
            if (exitcode) *exitcode = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
