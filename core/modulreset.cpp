// The registered resets of the modules. Registration runs at static
// initialisation in any order, so the list is built on first use and sorted
// by rank only when the resets run.
#include "core/modulreset.h"

#include <algorithm>
#include <vector>

namespace {

struct ModulReset {
    int rang;
    void (*reset)();
};

std::vector<ModulReset>& Resets() {
    static std::vector<ModulReset> resets;
    return resets;
}

} // namespace

void Modul_ResetMelden(int rang, void (*reset)()) {
    Resets().push_back({rang, reset});
}

void Modul_ResetsAusfuehren() {
    std::stable_sort(Resets().begin(), Resets().end(),
                     [](const ModulReset& a, const ModulReset& b) { return a.rang < b.rang; });
    for (const ModulReset& r : Resets())
        r.reset();
}
