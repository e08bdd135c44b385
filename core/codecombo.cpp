// The code list that the dialogs' combo boxes offer: one line per code in table
// order, so that a line's index is its code number.
#include "core/codeconv.h"

#include "core/codetab.h"

std::vector<std::u16string> Get_CodeComboZeilen(bool mitauto) {
    std::vector<std::u16string> zeilen;
    for (int c = 0; c < anzcodes; ++c) {
        std::u16string z = Get_CodeName(c);
        z.append(u"  (").append(Get_CodeNote(c)).append(u")");
        zeilen.push_back(std::move(z));
    }
    if (mitauto) zeilen.push_back(u"Auto");
    return zeilen;
}
