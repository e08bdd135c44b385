// Fuzz target for encoding and header detection: every input is taken as the
// start of a file and run through the detection with each requested encoding
// and each UtfHeadLes mode, on an exactly sized heap copy so that a read past
// the input is caught by the address sanitizer.
//
// Built with -fsanitize=fuzzer it is a libFuzzer target; otherwise main() runs
// the same check over the files named as arguments.
#include "fileio/kodierung.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

void Pruefe(const CDateiAtt& a) {
    const bool ok = a.m_encoding >= ENCODING_CHAR && a.m_encoding <= ENCODING_UCL &&
                    a.m_header <= HEADER_OFF && (a.m_lenfeld == 0 || a.m_lenfeld == 2 || a.m_lenfeld == 4) &&
                    (a.m_skip == 0 || a.m_skip == 2 || a.m_skip == 3);
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t n = size < KOPF_INHALTLEN + 16 ? size : KOPF_INHALTLEN + 16;
    std::unique_ptr<unsigned char[]> kopie(new unsigned char[n ? n : 1]);
    for (size_t i = 0; i < n; ++i)
        kopie[i] = data[i];
    for (unsigned char verlangt = ENCODING_NONE; verlangt <= ENCODING_UCL; ++verlangt) {
        for (int utfmodus = 0; utfmodus <= 2; ++utfmodus) {
            CDateiAtt att;
            Erm_UnicodeHeader(kopie.get(), n, verlangt, utfmodus, att);
            Pruefe(att);
            if (att.m_skip > n) std::abort(); // the data cannot begin behind the bytes read
        }
    }
    CDateiAtt att;
    Check_LenFieldMarker(kopie.get(), n < KOPF_PRUEFLEN ? n : KOPF_PRUEFLEN, att);
    return 0;
}

#include "fuzz/dateilauf.h"
