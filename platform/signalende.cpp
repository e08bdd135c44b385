// Signals that ask the program to end, recorded by an async-signal-safe handler:
// it stores the number and writes one byte into a non-blocking pipe (the self-pipe
// trick), so that nothing but those two calls runs inside the handler.
#include "platform/signalende.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace kalw {

namespace {

volatile sig_atomic_t empfangen = 0;
int rohr[2] = {-1, -1}; // read end, write end

void Handler(int sig) {
    const int alt = errno;
    if (!empfangen) empfangen = sig;
    const char byte = 1;
    (void)!::write(rohr[1], &byte, 1);
    errno = alt;
}

} // namespace

int Signal_Einrichten() {
    if (rohr[0] >= 0) return rohr[0];
    if (::pipe2(rohr, O_CLOEXEC | O_NONBLOCK) != 0) {
        rohr[0] = rohr[1] = -1;
        return -1;
    }
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction alt {};
        if (::sigaction(sig, nullptr, &alt) != 0 || alt.sa_handler == SIG_IGN) continue;
        struct sigaction neu {};
        neu.sa_handler = Handler;
        sigemptyset(&neu.sa_mask);
        // Restarted calls keep blocking reads and writes whole; the handler is
        // taken once, so a second signal ends the program at once.
        neu.sa_flags = SA_RESTART | SA_RESETHAND;
        ::sigaction(sig, &neu, nullptr);
    }
    return rohr[0];
}

int Signal_Empfangen() {
    return empfangen;
}

void Signal_Leeren() {
    char puffer[64];
    if (rohr[0] >= 0)
        while (::read(rohr[0], puffer, sizeof puffer) > 0) {
        }
}

void Signal_Beenden(int sig) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(sig, &standard, nullptr);
    sigset_t menge;
    sigemptyset(&menge);
    sigaddset(&menge, sig);
    ::sigprocmask(SIG_UNBLOCK, &menge, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

} // namespace kalw
