// The window of the view benchmarks: a client area of a given size that
// ignores every request (nothing is shown).
#pragma once

#include "view/viewfenster.h"

struct BenchFenster : ViewFenster {
    int breite = 0, hoehe = 0;
    int ClientBreite() override { return breite; }
    int ClientHoehe() override { return hoehe; }
    void Ungueltig(const Rechteck*, bool) override {}
    void Verschieben(int, int, const Rechteck&) override {}
    void Caret(const CaretForm&) override {}
    void ScrollBars(bool, bool) override {}
    void ScrollPos(int, int) override {}
    void Tooltips_Leeren() override {}
    void Tooltip(int, const Rechteck&, const std::u16string&) override {}
};
