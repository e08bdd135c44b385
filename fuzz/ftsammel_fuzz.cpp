// Fuzz target for the record collector of the openFT receive side: the input
// is taken as collected unit data and written out by FtNeu_AusgTutot for each
// record form and as a listing, into a temporary file. The collect area is an
// exactly sized heap copy, so a read or write past it is caught by the address
// sanitizer. The first input byte chooses lrecl and the conversion.
//
// Built with -fsanitize=fuzzer it is a libFuzzer target; otherwise main() runs
// the same check over the files named as arguments.
#include "openft/ftdaten.h"
#include "openft/ftelement.h"
#include "openft/ftneu.h"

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
    if (size == 0 || size > 1 << 20) return 0;
    ftneuauftrag = &auftrag;
    std::memcpy(ftneu_asc_ebc, FTNEU_ASC_EBC_STD, 256);
    std::memcpy(ftneu_ebc_asc, FT_EBCDIC_LATIN1, 256);
    const unsigned char wahl = data[0];
    ++data;
    --size;

    std::unique_ptr<FtNeuElementBereich> liste(ftndms_getbuff());
    std::unique_ptr<FtNeuElementBereich> anfrage(ftndms_getbuff());
    if (!liste || !anfrage || ftndms_malloc(liste.get()) || ftndms_malloc(anfrage.get())) return 0;

    for (int form = 0; form <= 6; ++form) { // 0: a listing
        std::FILE* f = std::tmpfile();
        if (!f) break;
        auftrag = FtNeuAuftrag{};
        auftrag.art = form == 0 ? 4 : 1;
        auftrag.satzform = static_cast<unsigned char>(form == 0 ? 1 : form);
        auftrag.lrecl = static_cast<uint16_t>(wahl & 0x3F);
        auftrag.ohnewandlung = wahl & 0x40 ? 1 : 0;
        auftrag.leerersatz = wahl & 0x80 ? 1 : 0;
        std::snprintf(auftrag.ccsname, sizeof auftrag.ccsname, "%s", wahl & 1 ? "UTF8" : "EDF041");
        std::unique_ptr<unsigned char[]> bereich(new unsigned char[size ? size : 1]);
        if (size) std::memcpy(bereich.get(), data, size);
        FtNeuSammel s;
        s.bereich = bereich.get();
        s.raum = static_cast<int>(size);
        s.fuellung = static_cast<int>(size);
        // Collected in two steps, the second the end of the data.
        FtNeu_AusgTutot(f, s, form == 0 ? liste.get() : nullptr, anfrage.get());
        if (s.fuellung < 0 || s.fuellung > static_cast<int>(size)) std::abort();
        s.ende = true;
        FtNeu_AusgTutot(f, s, form == 0 ? liste.get() : nullptr, anfrage.get());
        if (s.fuellung < 0 || s.fuellung > static_cast<int>(size)) std::abort();
        std::fclose(f);
    }
    FtNeu_ElemFree(liste.get());
    FtNeu_ElemFree(anfrage.get());
    ftneuauftrag = nullptr;
    return 0;
}

#include "fuzz/dateilauf.h"
