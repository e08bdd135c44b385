// A font source with fixed metrics for runs that measure no real font: every
// character is breite x hoehe pixels and every glyph is there, except those
// listed in fehlt. Tests and benchmarks use it in place of the Qt measurements.
#pragma once

#include "view/schrift.h"

#include <string>
#include <vector>

struct FesteSchrift : SchriftQuelle {
    int breite = 8, hoehe = 16;
    std::u16string fehlt;     // characters without a glyph
    std::vector<int> breiten; // when set: the widths of characters 0..255 (a proportional font)
    int Dpi() override { return 96; }
    bool Metrik(const SchriftWahl&, int* h, int* b) override {
        *h = hoehe;
        *b = breite;
        return true;
    }
    bool AbcBreiten(const SchriftWahl&, AbcBreite abc[256]) override {
        for (int i = 0; i < 256; ++i)
            abc[i] = {0, breiten.empty() ? breite : breiten[static_cast<size_t>(i)], 0};
        return true;
    }
    bool Breiten(const SchriftWahl&, int32_t b[256]) override {
        for (int i = 0; i < 256; ++i)
            b[i] = breite;
        return true;
    }
    bool Glyphen(const SchriftWahl&, std::vector<uint8_t>& hat) override {
        hat.assign(65536, 1);
        for (char16_t c : fehlt)
            hat[c] = 0;
        return true;
    }
};
