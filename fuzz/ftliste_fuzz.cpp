// Fuzz target for the openFT listing entries: the input is one listing record
// (an element header of code 1 in front of its groups, from an exactly sized
// heap copy) for FtNeu_ListEintrag, into a temporary file and into the job
// fields, for plain and library requests. The first input byte chooses the
// partner, the request kind and the host version.
//
// Built with -fsanitize=fuzzer it is a libFuzzer target; otherwise main() runs
// the same check over the files named as arguments.
#include "openft/ftelement.h"
#include "openft/ftneu.h"
#include "openft/ftsitzung.h"

#include "core/optionen.h"
#include "platform/uihost.h"
#include "transfer/ftmeldung.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kalw::HeadlessUiHost host;
    static FtNeuAuftrag auftrag;
    static const bool still = (host.echoToStderr = false, host.keepLog = false, kalw::SetUi(&host),
                               msgtype = 1, ftmeldstufe = 1, true);
    (void)still;
    if (size == 0) return 0;
    const unsigned char wahl = data[0];
    ++data;
    --size;
    auftrag = FtNeuAuftrag{};
    ftneuauftrag = &auftrag;
    auftrag.art = 4;
    auftrag.unixpartner = wahl & 1;
    auftrag.libmodus = wahl & 2 ? 1 : 0;
    auftrag.typlistda = wahl & 4 ? 1 : 0;
    auftrag.typanzahl = wahl & 8 ? 89 : 0;
    HostFtVersion = wahl & 0x10 ? 11 : 8;

    std::unique_ptr<FtNeuElementBereich> bereich(ftndms_getbuff());
    std::unique_ptr<FtNeuElementBereich> anfrage(ftndms_getbuff());
    if (!bereich || !anfrage || ftndms_malloc(bereich.get()) || ftndms_malloc(anfrage.get())) return 0;
    static const char* const GELISTET[] = {"", "X.", "/home/x/", "LIB/S", "LIB/S/E(", "./a"};
    std::string name = GELISTET[(wahl >> 5) % 6];
    for (char& c : name)
        c = static_cast<char>(FTNEU_ASC_EBC_STD[static_cast<unsigned char>(c)]);
    FtNeu_ElemSetzText(anfrage.get(), FTE_VFD_FILE_ID, name);

    std::unique_ptr<unsigned char[]> satz(new unsigned char[size ? size : 1]);
    if (size) std::memcpy(satz.get(), data, size);
    std::FILE* f = std::tmpfile();
    FtNeu_ListEintrag(satz.get(), static_cast<int>(size), bereich.get(), anfrage.get(), f);
    if (f) std::fclose(f);
    FtNeu_ListEintrag(satz.get(), static_cast<int>(size), bereich.get(), anfrage.get(), nullptr);
    // The values left in the area, as the attributes of a reply.
    FtNeu_ListEintrag(nullptr, 0, bereich.get(), anfrage.get(), nullptr);
    if (auftrag.typanzahl > 90) std::abort();
    FtNeu_ElemFree(bereich.get());
    FtNeu_ElemFree(anfrage.get());
    ftneuauftrag = nullptr;
    return 0;
}

#include "fuzz/dateilauf.h"
