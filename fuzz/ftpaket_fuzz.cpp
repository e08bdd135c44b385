// Fuzz target for the openFT packet reader: the input arrives on a socket as
// the partner's bytes (the partner then closes), and the client reads packets
// until the receive ends, classifying each and taking it as a connection
// confirm; then the same bytes are read again as DT packets of one PDU put
// together in a small buffer. The receive area is exactly as large as the
// client allocates it, so a read or write past it is caught by the address
// sanitizer.
//
// Built with -fsanitize=fuzzer it is a libFuzzer target; otherwise main() runs
// the same check over the files named as arguments.
#include "openft/ftneu.h"

#include "core/optionen.h"
#include "platform/uihost.h"
#include "transfer/ftmeldung.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

int64_t uhr = 0;
int64_t LaufendeUhr() {
    return ++uhr;
}

// The input on the partner's end of a fresh connection, which then closes.
bool Verbinden(const uint8_t* data, size_t size) {
    int fd[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd) != 0) return false;
    size_t da = 0;
    while (da < size) {
        const ssize_t n = write(fd[1], data + da, size - da);
        if (n <= 0) break;
        da += static_cast<size_t>(n);
    }
    close(fd[1]);
    if (FtNeu_Uebernehmen(fd[0]) != 0) {
        close(fd[0]);
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Messages go to the status line of a host that neither prints nor logs them.
    static kalw::HeadlessUiHost host;
    static FtNeuAuftrag auftrag;
    static const bool still = (host.echoToStderr = false, host.keepLog = false, kalw::SetUi(&host),
                               msgtype = 1, ftmeldstufe = 1, true);
    (void)still;
    ftneuauftrag = &auftrag;
    FtNeu_Uhr = LaufendeUhr;
    if (size > 60000) size = 60000; // what one socket buffer takes without a reader

    if (!Verbinden(data, size)) return 0;
    for (int i = 0; i < 1000; ++i) {
        int n = 0;
        if (FtNeu_Receive(&n, true) != 0) break;
        if (n < 7 || n > 0xFFFF) std::abort(); // a packet is never shorter than its header
        FtNeu_PaketArt(ftneuempfber, n);
        int groesse = 0, version = 0;
        if (FtNeu_CCAuswerten(ftneuempfber, n, &groesse, &version) && (version < 1 || version > 2))
            std::abort();
    }
    FtNeu_Close();

    if (!Verbinden(data, size)) return 0;
    unsigned char* pdu = static_cast<unsigned char*>(std::malloc(300));
    int laenge = -1;
    if (FtNeu_EmpfangePdu(pdu, 300, &laenge) == 0 && (laenge < 0 || laenge > 300)) std::abort();
    std::free(pdu);
    FtNeu_Close();
    return 0;
}

#include "fuzz/dateilauf.h"
