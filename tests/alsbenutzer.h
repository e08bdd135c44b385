// Permission cases for runs as root. Root reads, writes and deletes whatever the
// permission bits say, so a check that a mode refuses something runs as an
// ordinary user: as root in a child process that drops to the unprivileged
// uid and gid 65534 ("nobody") after the folders it works in were handed over.
// Runs as an ordinary user take the body as it is.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

inline constexpr uid_t OHNERECHTE_ID = 65534; // "nobody" and "nogroup" on Debian

// Drops every privilege of this process for good: uid, gid and the
// supplementary groups. False when one of them stays.
inline bool Rechte_Abgeben() {
    return ::setgroups(0, nullptr) == 0 && ::setresgid(OHNERECHTE_ID, OHNERECHTE_ID, OHNERECHTE_ID) == 0 &&
           ::setresuid(OHNERECHTE_ID, OHNERECHTE_ID, OHNERECHTE_ID) == 0 && ::geteuid() == OHNERECHTE_ID;
}

// Hands the folder and everything in it to the unprivileged user.
inline void Verz_Uebergeben(const std::string& verz) {
    std::error_code ec;
    (void)::lchown(verz.c_str(), OHNERECHTE_ID, OHNERECHTE_ID);
    for (auto it = std::filesystem::recursive_directory_iterator(verz, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        (void)::lchown(it->path().c_str(), OHNERECHTE_ID, OHNERECHTE_ID);
}

// Runs body with the rights of an ordinary user, in the folder verz that it
// works in. As root: verz is handed over, body runs in a child process without
// privileges, whose failed checks are printed there and fail the test here.
// Skips when the unprivileged user cannot reach verz (a private TMPDIR).
template <class F> void Als_Benutzer(const std::string& verz, F body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    constexpr int UNERREICHBAR = 97, OHNE_WECHSEL = 98;
    Verz_Uebergeben(verz);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!Rechte_Abgeben()) ::_exit(OHNE_WECHSEL);
        struct stat st {};
        if (::stat((verz + "/.").c_str(), &st) != 0) ::_exit(UNERREICHBAR);
        body();
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged run ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == UNERREICHBAR)
        GTEST_SKIP() << verz << " is out of reach of uid " << OHNERECHTE_ID << " (a private TMPDIR)";
    ASSERT_NE(OHNE_WECHSEL, WEXITSTATUS(status)) << "cannot drop to uid " << OHNERECHTE_ID;
    EXPECT_EQ(0, WEXITSTATUS(status)) << "the case failed as uid " << OHNERECHTE_ID << " (see above)";
}
