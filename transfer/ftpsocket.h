// The sockets of the FTP client: blocking POSIX TCP sockets whose waits are cut
// into short poll() slices, with the message pump and the cancel request of the
// remote read between the slices, so the window stays alive during a transfer.
#pragma once

#include <cstdint>
#include <string>

class CFtpSocket {
  public:
    CFtpSocket() = default;
    ~CFtpSocket() { Close(); }
    CFtpSocket(const CFtpSocket&) = delete;
    CFtpSocket& operator=(const CFtpSocket&) = delete;

    // A stream socket bound to port (0 any) at the IPv4 address ip (empty any).
    // 0 or -1 (error number in LetzterFehler).
    int Create(unsigned port = 0, const std::string& ip = {});
    // Connects to a dotted IPv4 address or a host name. 0 or -1.
    int Connect(const std::string& host, unsigned port);
    int Listen(int backlog);
    // Waits for the connection to the listening socket and hands it to ziel. 0 or -1.
    int Accept(CFtpSocket& ziel);
    // Bytes sent (all of them unless a failure cut it short), or -1.
    int Send(const void* daten, int laenge);
    // Bytes received, 0 when the peer closed, -1 on failure or cancel.
    int Receive(void* puffer, int laenge);
    // Own dotted IPv4 address. 0 or -1.
    int GetSockName(std::string& ip, unsigned& port);
    void Close();

    int Handle() const { return m_fd; }
    bool Offen() const { return m_fd >= 0; }
    int LetzterFehler() const { return m_fehler; }

  private:
    int m_fd = -1;
    int m_fehler = 0;
};

// Waits until fd is readable (lesen) or writable, in slices of 20 ms with the
// message pump between them. 1 ready, 0 after grenzems milliseconds (-1 no
// limit), -1 on a poll failure or when the remote read was cancelled.
int FtpSocket_Warte(int fd, bool lesen, bool schreiben, int grenzems);
// Milliseconds of the monotonic clock, for the deadlines of the waits.
int64_t FtpSocket_JetztMs();
