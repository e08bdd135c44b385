// What the outline parsers share: keyword tests and the tooltip text.
#include "lang/outline.h"

int Outline_IstMakro(std::u16string_view, CKalDoc*) {
    return 0;
}

int Outline_IstKeyword(std::u16string_view, CKalDoc*) {
    return 0;
}

std::u16string Outline_HoleTipText(CKalDoc*, KdoZiel*, int32_t, int, int, int, bool* gefunden) {
    if (gefunden) *gefunden = false;
    return {};
}
