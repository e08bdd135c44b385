// Fuzz target for the openFT element decoder: every input is decoded as
// wrapper elements into a fresh element area (from an exactly sized heap copy,
// so a read past it is caught by the address sanitizer), its DDD group is
// reported, the area is encoded again for each kind of request into a buffer
// of exactly the room it is given, and the input is evaluated as a received
// S_ABORT_DEMAND.
//
// Built with -fsanitize=fuzzer it is a libFuzzer target; otherwise main() runs
// the same check over the files named as arguments.
#include "openft/ftdiagnose.h"
#include "openft/ftelement.h"
#include "openft/ftneu.h"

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
    ftneuauftrag = &auftrag;
    auftrag.art = 1;

    std::unique_ptr<unsigned char[]> kopie(new unsigned char[size ? size : 1]);
    if (size) std::memcpy(kopie.get(), data, size);
    std::unique_ptr<FtNeuElementBereich> b(ftndms_getbuff());
    if (!b || ftndms_malloc(b.get()) != 0) return 0;
    ftndms_extract(b.get(), kopie.get(), static_cast<int>(size));
    FtNeu_DruckDDD(b.get(), false);

    HostFtVersion = size ? data[0] : 0;
    constexpr int PLATZ = 4096;
    std::unique_ptr<unsigned char[]> aus(new unsigned char[PLATZ]);
    for (int spalte : {FTSP_SENDEN, FTSP_HOLEN, FTSP_ATTRIBUTE, FTSP_VERZEICHNIS}) {
        int n = -1;
        if (ftndms_compress(b.get(), aus.get(), PLATZ, &n, spalte) == 0 && (n < 0 || n > PLATZ)) std::abort();
        // What was encoded decodes again without a length fault.
        std::unique_ptr<unsigned char[]> huelle(new unsigned char[static_cast<size_t>(n) + 3]);
        huelle[0] = 3;
        huelle[1] = static_cast<unsigned char>(n >> 8);
        huelle[2] = static_cast<unsigned char>(n);
        std::memcpy(huelle.get() + 3, aus.get(), static_cast<size_t>(n));
        std::unique_ptr<FtNeuElementBereich> zurueck(ftndms_getbuff());
        if (zurueck && ftndms_malloc(zurueck.get()) == 0 && n <= 0x7FF &&
            ftndms_extract(zurueck.get(), huelle.get(), n + 3) != 0)
            std::abort();
        if (zurueck) FtNeu_ElemFree(zurueck.get());
    }
    FtNeu_ElemFree(b.get());

    FtNeu_AuswertSAD(kopie.get(), static_cast<int>(size) + FTNEU_KOPF);
    return 0;
}

#include "fuzz/dateilauf.h"
