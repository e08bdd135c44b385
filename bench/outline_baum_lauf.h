// The frame of the outline-tree benchmarks: a model of an assembler outline
// with n entries (labels under "LABELs", calls under a few macros, a group in
// source order), names in no order, as the parser would hand it over; and the
// clock.
#pragma once

#include "lang/outline.h"
#include "lang/syhilidaten.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

namespace outlinebench {

// CPU seconds of this process.
inline double Cpu() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

inline double Wand() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// n entries: half labels, a tenth USINGs (source order), the rest calls of
// eight macros. Names come from a fixed pseudo-random sequence.
inline OutlineModell Modell(int n) {
    OutlineModell m;
    m.art = SHLART_ASS;
    const int32_t cs = m.Neu(u"START / CSECTs", 0, 240, 0, 101, {});
    const int32_t us = m.Neu(u"USINGs / DROPs", 0, 248, 0, 111, {});
    m.knoten[static_cast<size_t>(us)].nosort = OUTLINE_KEINSORT;
    const int32_t mc = m.Neu(u"MACRO Calls", 0, 246, 0, 106, {});
    const int32_t lb = m.Neu(u"LABELs", 0, 249, 0, 113, {});
    m.Neu(u"PROG     START 0", cs, 228, 10000, 115, {});
    int32_t makros[8];
    for (int i = 0; i < 8; ++i)
        makros[i] =
            m.Neu(u"MAC" + std::u16string(1, static_cast<char16_t>(u'A' + 7 - i)), mc, 247, 0, 107, {});
    uint32_t zufall = 12345;
    std::u16string name;
    for (int i = 0; i < n; ++i) {
        zufall = zufall * 1103515245u + 12345u;
        name.clear();
        for (int k = 0; k < 8; ++k)
            name += static_cast<char16_t>(u'A' + (zufall >> (k * 3 + 5)) % 26);
        const int32_t zeile = (i + 2) * 10000;
        if (i % 10 == 0) {
            m.Neu(u"         USING " + name + u",12", us, 228, zeile, 121, {});
        } else if (i % 2 == 0) {
            m.Neu(name + u" DS    CL80        work field", lb, 228, zeile, 119, name);
        } else {
            m.Neu(u"         MAC CALL " + name + u",(R1)", makros[i % 8], 228, zeile, 108, {});
        }
        ++m.eintraege;
    }
    return m;
}

} // namespace outlinebench
