// Fuzz target for the reader of pasted data: every input is read as the private
// stream of another process (on an exactly sized heap copy, so a read past it
// is caught by the address sanitizer) and as plain text; no piece may be longer
// than the limit or name a code that is not loaded, and the check of the whole
// data before a paste agrees with the reading.
//
// Built with -fsanitize=fuzzer it is a libFuzzer target; otherwise main() runs
// the same check over the files named as arguments.
#include "view/clipleser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int MAXLEN = 1024, CODES = 7;
    std::unique_ptr<char[]> kopie(new char[size ? size : 1]);
    if (size) std::memcpy(kopie.get(), data, size);
    const std::string_view daten(kopie.get(), size);
    for (const bool privat : {true, false}) {
        ClipLeser leser(daten, privat, privat ? MAXLEN : 16, CODES, 0);
        const bool gueltig = leser.Gueltig(); // what the paste checks before it changes anything
        ClipStueck s;
        size_t stuecke = 0;
        int r;
        while ((r = leser.Naechstes(s)) == 1) {
            if (s.text.size() > static_cast<size_t>(privat ? MAXLEN : 16) || s.code >= CODES) std::abort();
            if (++stuecke > size + 1) std::abort(); // every piece takes data
        }
        if (r != 0 && (r != -1 || !privat)) std::abort(); // plain text is never faulty
        if (gueltig != (r == 0)) std::abort();
        if (leser.Naechstes(s) != r) std::abort();
    }
    return 0;
}

#include "fuzz/dateilauf.h"
