// The installed outline builder (see outlinehaken.h).
#include "core/outlinehaken.h"

namespace {
OutlineAufbauFn aufbau = nullptr;
} // namespace

OutlineAufbauFn Set_OutlineAufbau(OutlineAufbauFn fn) {
    const OutlineAufbauFn vorher = aufbau;
    aufbau = fn;
    return vorher;
}

int Outline_Neubau(CKalDoc* doc, int modus) {
    return aufbau ? aufbau(doc, modus) : 1;
}
