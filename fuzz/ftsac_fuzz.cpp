// Fuzz target for the evaluation of S_ACCEPT: every input is an S_ACCEPT
// (from an exactly sized heap copy, so a read past it is caught by the
// address sanitizer) evaluated into a fresh security block; every length the
// block then holds must lie within its field.
//
// Built with -fsanitize=fuzzer it is a libFuzzer target; otherwise main() runs
// the same check over the files named as arguments.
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
    ftneuauftrag = &auftrag;

    std::unique_ptr<unsigned char[]> kopie(new unsigned char[size ? size : 1]);
    if (size) std::memcpy(kopie.get(), data, size);
    auto s = std::make_unique<FtSicherheit>();
    FtSacWerte w;
    FtNeu_AuswertSAC(kopie.get(), *s, static_cast<int>(size), w);
    if (s->hostmodlang < 0 || s->hostmodlang > 257 || s->hostexplang < 0 || s->hostexplang > 10 ||
        s->keybestlang < 0 || s->keybestlang > static_cast<int>(sizeof s->keybest) ||
        s->bestaetighashlang < 0 || s->bestaetighashlang > 80 || s->challengelang < 0 ||
        s->challengelang > 257 || s->integwertlang < 0 ||
        s->integwertlang > static_cast<int>(sizeof s->integwert) || w.drittelang < 0 || w.drittelang > 10)
        std::abort();
    if (w.integpos >= 0 && (w.integpos < 8 || static_cast<size_t>(w.integpos) + s->integwertlang > size))
        std::abort();
    return 0;
}

#include "fuzz/dateilauf.h"
