/*
 * Carries the FTP client's IPv4 TCP traffic with calls that look blocking but wait in short poll()
 * slices. Accept, Send and Receive wait in FtpSocket_Warte before their system call, Connect after
 * it. An empty slice runs the message pump and looks at the global fernabbruch, so a cancel ends a
 * wait that has no time limit. Member functions report failure as -1 and keep the error number in
 * m_fehler. Listen, Accept, Send and Receive need a descriptor made earlier by Create, Connect or
 * Accept.
 */
#include "transfer/ftpsocket.h"

#include "core/kalglobals.h"
#include "transfer/ftmeldung.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int SCHEIBE_MS = 20;

} // namespace

int64_t FtpSocket_JetztMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int FtpSocket_Warte(int fd, bool lesen, bool schreiben, int grenzems) {
    const int64_t start = FtpSocket_JetztMs();
    for (;;) {
        pollfd p{fd, static_cast<short>((lesen ? POLLIN : 0) | (schreiben ? POLLOUT : 0)), 0};
        const int r = ::poll(&p, 1, SCHEIBE_MS);
        // Error and hang-up events count as ready too: 1 means the next call on fd has something
        // to report, not that it will succeed.
        if (r > 0) return 1;
        if (r < 0 && errno != EINTR) return -1;
        Ft_MsgPump(0);
        if (fernabbruch) {
            // Callers copy errno into m_fehler, where a cancel then shows as ECANCELED.
            errno = ECANCELED;
            return -1;
        }
        // Checked only between slices, so a limit of 50 ms ends after the third slice, at about 60
        // ms.
        if (grenzems >= 0 && FtpSocket_JetztMs() - start >= grenzems) return 0;
    }
}

int CFtpSocket::Create(unsigned port, const std::string& ip) {
    Close();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        m_fehler = errno;
        return -1;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!ip.empty() && ::inet_pton(AF_INET, ip.c_str(), &a.sin_addr) != 1) {
        m_fehler = EINVAL;
        Close();
        return -1;
    }
    // Without a port and an address the bind is left out, and the kernel picks both later.
    if (port || !ip.empty()) {
        const int ein = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &ein, sizeof ein);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            // Saved before Close(), whose system call may overwrite errno.
            m_fehler = errno;
            Close();
            return -1;
        }
    }
    return 0;
}

int CFtpSocket::Connect(const std::string& host, unsigned port) {
    if (m_fd < 0 && Create() != 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1) {
        addrinfo hin{};
        hin.ai_family = AF_INET;
        hin.ai_socktype = SOCK_STREAM;
        addrinfo* res = nullptr;
        // getaddrinfo reports through its own codes, not errno, so a failed lookup is stored as
        // EHOSTUNREACH.
        if (::getaddrinfo(host.c_str(), nullptr, &hin, &res) != 0 || !res) {
            m_fehler = EHOSTUNREACH;
            return -1;
        }
        a.sin_addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
        ::freeaddrinfo(res);
    }
    // Connect without blocking so that the wait runs in slices, then back to blocking.
    const int fl = ::fcntl(m_fd, F_GETFL);
    ::fcntl(m_fd, F_SETFL, fl | O_NONBLOCK);
    int r = ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (r != 0 && errno == EINPROGRESS) {
        if (FtpSocket_Warte(m_fd, false, true, -1) != 1) {
            m_fehler = errno;
            ::fcntl(m_fd, F_SETFL, fl);
            return -1;
        }
        // Writable only means that the attempt is over; SO_ERROR tells how it ended.
        int e = 0;
        socklen_t l = sizeof e;
        ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &e, &l);
        if (e != 0) {
            errno = e;
        } else {
            r = 0;
        }
    }
    // Kept here because the fcntl below may change errno.
    const int err = errno;
    ::fcntl(m_fd, F_SETFL, fl);
    if (r != 0) {
        m_fehler = err;
        return -1;
    }
    return 0;
}

int CFtpSocket::Listen(int backlog) {
    if (::listen(m_fd, backlog) != 0) {
        m_fehler = errno;
        return -1;
    }
    return 0;
}

int CFtpSocket::Accept(CFtpSocket& ziel) {
    if (FtpSocket_Warte(m_fd, true, false, -1) != 1) {
        m_fehler = errno;
        return -1;
    }
    const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        m_fehler = errno;
        return -1;
    }
    // Closed only once a connection is there: a failed Accept leaves ziel as it was.
    ziel.Close();
    ziel.m_fd = fd;
    return 0;
}

// If 600 of 1000 bytes are out when a cancel comes, the result is 600 and m_fehler holds
// ECANCELED. A result below laenge is therefore a failure as well.
int CFtpSocket::Send(const void* daten, int laenge) {
    const char* p = static_cast<const char*>(daten);
    int gesendet = 0;
    while (gesendet < laenge) {
        if (FtpSocket_Warte(m_fd, false, true, -1) != 1) {
            m_fehler = errno;
            return gesendet ? gesendet : -1;
        }
        // MSG_NOSIGNAL turns a dropped connection into EPIPE instead of a signal; MSG_DONTWAIT
        // keeps all waiting in FtpSocket_Warte.
        const ssize_t n =
            ::send(m_fd, p + gesendet, static_cast<size_t>(laenge - gesendet), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            m_fehler = errno;
            return gesendet ? gesendet : -1;
        }
        gesendet += static_cast<int>(n);
    }
    return gesendet;
}

int CFtpSocket::Receive(void* puffer, int laenge) {
    for (;;) {
        if (FtpSocket_Warte(m_fd, true, false, -1) != 1) {
            m_fehler = errno;
            return -1;
        }
        const ssize_t n = ::recv(m_fd, puffer, static_cast<size_t>(laenge), MSG_DONTWAIT);
        if (n >= 0) return static_cast<int>(n);
        // The readiness can be gone again by the time of the call, so this waits anew.
        if (errno == EAGAIN || errno == EINTR) continue;
        m_fehler = errno;
        return -1;
    }
}

int CFtpSocket::GetSockName(std::string& ip, unsigned& port) {
    sockaddr_in a{};
    socklen_t l = sizeof a;
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &l) != 0) {
        m_fehler = errno;
        return -1;
    }
    char t[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a.sin_addr, t, sizeof t);
    ip = t;
    port = ntohs(a.sin_port);
    return 0;
}

void CFtpSocket::Close() {
    if (m_fd >= 0) ::close(m_fd);
    // Makes a second Close() harmless; the old number may already belong to another descriptor.
    m_fd = -1;
}
