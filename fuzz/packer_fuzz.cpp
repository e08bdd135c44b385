// Fuzz target for the packed-stream reader and the deciphering of openFT
// messages: every input is taken as a packed stream (read with a fixed password,
// on an exactly sized heap copy so a read past it is caught by the address
// sanitizer) and as a received enciphered message of each target kind.
//
// Built with -fsanitize=fuzzer it is a libFuzzer target; otherwise main() runs
// the same check over the files named as arguments.
#include "openft/ftschluessel.h"
#include "openft/ftsicherheit.h"
#include "core/optionen.h"
#include "openft/packer.h"
#include "platform/uihost.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Rejected inputs are reported as transfer messages, one or more per input: they
    // go to the status line (not the output protocol, which would keep every one) of
    // a host that neither prints nor logs them.
    static kalw::HeadlessUiHost host;
    static const bool still =
        (host.echoToStderr = false, host.keepLog = false, kalw::SetUi(&host), msgtype = 1, true);
    (void)still;
    packerfehlerwartezeit = 0;
    std::unique_ptr<unsigned char[]> kopie(new unsigned char[size ? size : 1]);
    if (size) std::memcpy(kopie.get(), data, size);
    PackerInhalt inh;
    const int rc = Packer_Lies(kopie.get(), size, "Passwort1", inh);
    if (rc == 0 && inh.art == 'R' && !inh.daten.empty()) std::abort(); // records never land in the byte data
    if (rc == 0 && inh.name.size() > PACKER_NAMEMAX) std::abort();

    // A message of at most the crypt area's room; the buffer is exactly its size.
    const size_t n = size < FT_CRYPTBEREICH - 200 ? size : FT_CRYPTBEREICH - 200;
    for (int ziel = 0; ziel <= 1; ++ziel) {
        std::unique_ptr<unsigned char[]> puffer(new unsigned char[n ? n : 1]);
        if (n) std::memcpy(puffer.get(), data, n);
        int klar = -1;
        if (DecryptReceive(puffer.get(), ftcryptbereich, static_cast<int>(n), &klar, ziel) == 0 &&
            (klar < 0 || static_cast<size_t>(klar) >= (n ? n : 1)))
            std::abort();
    }
    return 0;
}

#include "fuzz/dateilauf.h"
