// Fuzz target for what the host says about security and the request: the
// input's first byte chooses the protocol version and the kind of request,
// the rest is evaluated as an S_ACCEPT with the security evaluations its
// fields call for (the integrity value, the public key), then as an
// S_OPEN_REPLY into a fresh element area. Every copy is exactly sized, so a
// read past the input is caught by the address sanitizer.
//
// Built with -fsanitize=fuzzer it is a libFuzzer target; otherwise main() runs
// the same check over the files named as arguments.
#include "openft/ftelement.h"
#include "openft/ftneu.h"
#include "openft/ftsession.h"
#include "openft/ftsicherheit.h"
#include "openft/ftsitzung.h"

#include "core/optionen.h"
#include "platform/uihost.h"
#include "transfer/ftmeldung.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kalw::HeadlessUiHost host;
    static FtNeuAuftrag auftrag;
    static const bool still = (host.echoToStderr = false, host.keepLog = false, kalw::SetUi(&host),
                               msgtype = 1, ftmeldstufe = 1, true);
    (void)still;
    if (size < 1) return 0;
    FtNeu_ElemTabInit();
    auftrag = FtNeuAuftrag{};
    ftneuauftrag = &auftrag;
    const unsigned char wahl = data[0];
    ProtVersion = (wahl & 1) ? 2 : 1;
    auftrag.art = static_cast<unsigned char>(1 + (wahl >> 1) % 5);
    auftrag.satzform = static_cast<unsigned char>(1 + (wahl >> 4) % 6);
    auftrag.libmodus = (wahl & 0x80) ? 1 : 0;
    const size_t n = size - 1;

    std::unique_ptr<unsigned char[]> sac(new unsigned char[n ? n : 1]);
    if (n) std::memcpy(sac.get(), data + 1, n);
    FtSicherheit& s = ftsicherheit;
    FtSicherheit_Loeschen(s);
    FtSacWerte w;
    FtNeu_AuswertSAC(sac.get(), s, static_cast<int>(n), w);
    if (w.integpos >= 0) AuswertIntegWert(s, sac.get(), static_cast<int>(n));
    // Small moduli only: a large one would spend the run in the key arithmetic.
    if (w.publickey && s.hostmodlang <= 64) AuswertPublicKey(s);

    std::unique_ptr<unsigned char[]> soy(new unsigned char[n ? n : 1]);
    if (n) std::memcpy(soy.get(), data + 1, n);
    MaxWert = 4096;
    HostFtVersion = 11;
    std::unique_ptr<FtNeuElementBereich> b(ftndms_getbuff());
    if (b && ftndms_malloc(b.get()) == 0) {
        const int rc = RecvSOY(soy.get(), b.get(), static_cast<int>(n), s);
        if (rc == 0 && auftrag.art != 5 && !ftsitzung.attributanfrage && (MaxWert <= 0 || MaxWert > 4096))
            std::abort();
        if (HostFtVersion < 7 || HostFtVersion > 11) std::abort();
        FtNeu_ElemFree(b.get());
    }
    FtNeu_SitzungReset();
    return 0;
}

#include "fuzz/dateilauf.h"
