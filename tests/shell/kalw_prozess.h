// The kalw program run as a separate process without a display, in a fresh
// folder that holds its home, configuration, state, runtime and temporary
// folders: what a user meets who runs kalw -c or -i from a script.
#pragma once

#include <gtest/gtest.h>

#include "tempverz.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct Ergebnis {
    int rc = -1;
    int signal = 0;     // the signal that ended the run, 0 when it exited
    std::string fehler; // standard error
    std::string ausgabe; // standard output
};

class Kalw : public ::testing::Test {
  protected:
    TempVerz tmp;
    // A program (absolute path first) that runs kalw: its path and arguments follow.
    std::vector<std::string> huelle;
    // The kalw that runs.
    std::string programm = KALW_BINARY_DIR + "/kalw";

    void SetUp() override {
        ASSERT_FALSE(tmp.pfad.empty());
        for (const char* v : {"home", "cfg", "state", "run", "tmp"})
            ASSERT_EQ(0, ::mkdir((tmp / v).c_str(), 0700));
    }

    // Runs kalw with the arguments in the test folder, without a display.
    Ergebnis Starte(const std::vector<std::string>& args, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> umg = {"HOME=" + tmp / "home",
                                        "XDG_CONFIG_HOME=" + tmp / "cfg",
                                        "XDG_STATE_HOME=" + tmp / "state",
                                        "XDG_RUNTIME_DIR=" + tmp / "run",
                                        "TMPDIR=" + tmp / "tmp",
                                        "PATH=/usr/bin:/bin",
                                        "LANG=C.UTF-8"};
        umg.insert(umg.end(), extra.begin(), extra.end());
        // the sanitizer build's settings reach the program too
        for (const char* v : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* w = std::getenv(v)) umg.push_back(std::string(v) + "=" + w);
        std::vector<std::string> argv = huelle;
        argv.push_back(programm);
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> a, e;
        for (std::string& s : argv)
            a.push_back(s.data());
        a.push_back(nullptr);
        for (std::string& s : umg)
            e.push_back(s.data());
        e.push_back(nullptr);
        const std::string fehlerdatei = tmp / "stderr.txt";
        const std::string ausgabedatei = tmp / "stdout.txt";
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(fehlerdatei.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int nichts = ::open("/dev/null", O_RDWR);
            const int aus = ::open(ausgabedatei.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || nichts < 0 || aus < 0 || ::chdir(tmp.pfad.c_str()) != 0) ::_exit(126);
            ::dup2(nichts, 0);
            ::dup2(aus, 1);
            ::dup2(fd, 2);
            ::execve(a[0], a.data(), e.data());
            ::_exit(127);
        }
        Ergebnis erg;
        int status = 0;
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
            if (WIFEXITED(status)) erg.rc = WEXITSTATUS(status);
            if (WIFSIGNALED(status)) erg.signal = WTERMSIG(status);
        }
        erg.fehler = LiesDatei(fehlerdatei);
        erg.ausgabe = LiesDatei(ausgabedatei);
        return erg;
    }
    // Runs the command lines as the -c file of kalw -e.
    Ergebnis StarteKdo(const std::string& zeilen) {
        SchreibDatei(tmp / "kdo.txt", zeilen);
        return Starte({"-e", "-c", "kdo.txt"});
    }
    static bool Enthaelt(const std::string& text, const std::string& teil) {
        return text.find(teil) != std::string::npos;
    }
    static size_t Anzahl(const std::string& text, const std::string& teil) {
        size_t n = 0;
        for (size_t p = text.find(teil); p != std::string::npos; p = text.find(teil, p + 1))
            ++n;
        return n;
    }
};
