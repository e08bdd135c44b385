// Progress, and the pump that comes with it, from the first percentage on, as in
// a read or write that runs longer than the delay; the delay is back at the end
// of the scope.
#pragma once

#include "core/dateidienst.h"

#include <utility>

struct FortschrittSofort {
    int alt = std::exchange(fortschrittverzug, 0);
    FortschrittSofort() = default;
    FortschrittSofort(const FortschrittSofort&) = delete;
    FortschrittSofort& operator=(const FortschrittSofort&) = delete;
    ~FortschrittSofort() { fortschrittverzug = alt; }
};
