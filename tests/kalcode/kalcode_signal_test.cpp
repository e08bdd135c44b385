// kalcode as a process, where its run is cut short or its input is no file:
// - SIGINT, SIGTERM and SIGHUP in the middle of a run end kalcode by that signal
//   with its temporary file removed and the target untouched; a SIGHUP ignored
//   at the start (nohup) stays ignored and the run completes.
// - A named pipe (without a writer) and /dev/zero as input are refused by name
//   before anything is written.
// The run is stopped mid-way by tracing it: kalcode halts at its second write
// into the temporary file (the first block of data after the header), gets the
// signal there and goes on. No timing decides where the signal lands.
#include <gtest/gtest.h>

#include "tempverz.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string KALCODE_PROGRAMM = KALW_BINARY_DIR + "/kalcode";

// The names in the folder, but the input.
std::vector<std::string> Signal_Reste(const std::string& ordner) {
    std::vector<std::string> namen;
    for (const auto& e : std::filesystem::directory_iterator(ordner))
        if (e.path().filename() != "ein") namen.push_back(e.path().filename().string());
    return namen;
}

// Starts kalcode -p in the folder with stdout into a file; the child runs vorher first.
pid_t Signal_Starte(const std::string& ordner, const std::string& ein, const std::function<void()>& vorher) {
    const std::string aus = ordner + "/../kalcode-stdout";
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(aus.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || chdir(ordner.c_str()) != 0) _exit(126);
        dup2(fd, 1);
        vorher();
        execl(KALCODE_PROGRAMM.c_str(), "kalcode", "-p", "geheim12", ein.c_str(), "aus", nullptr);
        _exit(127);
    }
    return pid;
}

// Waits for the child; false (and the child killed) when it did not end within the bound.
bool Signal_Warte(pid_t pid, int& status) {
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < ende) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno != EINTR) return false;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

class KalcodeSignal : public ::testing::Test {
  protected:
    TempVerz tmp;
    std::string ordner;
    void SetUp() override {
        ASSERT_FALSE(tmp.pfad.empty());
        ordner = tmp / "lauf";
        std::filesystem::create_directory(ordner);
        // Four blocks of 64 KiB: the run has data left when the signal comes.
        std::ofstream(ordner + "/ein", std::ios::binary) << std::string(4 << 16, 'x');
    }
};

TEST_F(KalcodeSignal, ASignalMidRunRemovesTheTemporaryFile) {
    struct Fall {
        int signal;
        bool ignoriert; // ignored when kalcode starts
    } faelle[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGHUP, true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(strsignal(f.signal)) + (f.ignoriert ? ", ignored at the start" : ""));
        for (const std::string& n : Signal_Reste(ordner))
            std::filesystem::remove(ordner + "/" + n);
        const pid_t pid = Signal_Starte(ordner, "ein", [&] {
            if (f.ignoriert) signal(f.signal, SIG_IGN);
            if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
        });
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        if (WIFEXITED(status) && WEXITSTATUS(status) == 125)
            GTEST_SKIP() << "tracing a child is not permitted here";
        ASSERT_TRUE(WIFSTOPPED(status)) << status; // stopped at its exec
        ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
        // To the entry of the second write into a file of its own (descriptor above 2).
        int schreiben = 0, weiter = 0;
        std::vector<std::string> mittendrin;
        while (ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(weiter))) ==
                   0 &&
               waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
            weiter = 0;
            if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
                weiter = WSTOPSIG(status); // a signal of its own: deliver it
                continue;
            }
            __ptrace_syscall_info info{};
            ASSERT_GT(ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info), 0);
            if (info.op != PTRACE_SYSCALL_INFO_ENTRY || info.entry.nr != SYS_write || info.entry.args[0] <= 2)
                continue;
            if (++schreiben < 2) continue;
            mittendrin = Signal_Reste(ordner);
            kill(pid, f.signal);
            ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
            break;
        }
        ASSERT_EQ(2, schreiben) << "kalcode ended before its second write";
        ASSERT_EQ(1u, mittendrin.size());
        EXPECT_NE(std::string::npos, mittendrin[0].find("aus.kalcode-")) << mittendrin[0];
        ASSERT_TRUE(Signal_Warte(pid, status)) << "kalcode did not end";
        if (f.ignoriert) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_EQ(std::vector<std::string>{"aus"}, Signal_Reste(ordner));
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == f.signal) << status;
            EXPECT_EQ(std::vector<std::string>{}, Signal_Reste(ordner));
        }
    }
}

TEST_F(KalcodeSignal, AnInputThatIsNoRegularFileIsRefusedByName) {
    ASSERT_EQ(0, mkfifo((ordner + "/rohr").c_str(), 0600));
    for (const std::string& ein : {ordner + "/rohr", std::string("/dev/zero")}) {
        SCOPED_TRACE(ein);
        const pid_t pid = Signal_Starte(ordner, ein, [] {
            // Should the input be coded after all, the run stops at 64 MiB, not at a full disk.
            const rlimit grenze{64 << 20, 64 << 20};
            setrlimit(RLIMIT_FSIZE, &grenze);
        });
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_TRUE(Signal_Warte(pid, status)) << "kalcode did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 6) << status;
        std::ifstream aus(tmp / "kalcode-stdout");
        const std::string text{std::istreambuf_iterator<char>(aus), {}};
        EXPECT_EQ("Input-file '" + ein + "' is not a regular file (a pipe or a device) \n", text);
        EXPECT_EQ(std::vector<std::string>{"rohr"}, Signal_Reste(ordner)); // no output, no temporary file
    }
}

} // namespace
