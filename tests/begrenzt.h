// A step that may block or never end when it breaks (an open that waits for a
// named pipe's writer, a read of a device that never ends) runs in a fork of the
// test process: the test gets what the step returned, or nothing when the child
// did not end within the bound and was killed. The bound only turns a hang into
// a failure; a working step ends long before it.
#pragma once

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Runs schritt in a child process and returns its text; nullopt when the child
// did not end within grenze or did not end normally. The child ends with _exit,
// so nothing of the test's own state is torn down twice.
inline std::optional<std::string> Begrenzt_Laufen(const std::function<std::string()>& schritt,
                                                  std::chrono::seconds grenze = std::chrono::seconds(60)) {
    int rohr[2];
    if (pipe(rohr) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) {
        close(rohr[0]);
        close(rohr[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        close(rohr[0]);
        const std::string text = schritt();
        size_t weg = 0;
        while (weg < text.size()) {
            const ssize_t n = write(rohr[1], text.data() + weg, text.size() - weg);
            if (n <= 0) _exit(2);
            weg += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(rohr[1]);
    std::string text;
    bool fertig = false;
    const auto ende = std::chrono::steady_clock::now() + grenze;
    while (!fertig && std::chrono::steady_clock::now() < ende) {
        pollfd p{rohr[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char puffer[4096];
        const ssize_t n = read(rohr[0], puffer, sizeof puffer);
        if (n > 0)
            text.append(puffer, static_cast<size_t>(n));
        else
            fertig = true; // the child closed its end: it is done
    }
    close(rohr[0]);
    if (!fertig) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!fertig || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}
