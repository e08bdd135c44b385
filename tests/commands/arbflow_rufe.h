// Commands that a command under test runs through the command table, caught
// there instead of run: the rows named in gefangen answer 0 and leave a note of
// keyword, argument text, area number and the last key code.
#pragma once

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "interp/kdoausf.h"
#include "interp/kdotab.h"

#include <algorithm>
#include <string>
#include <vector>

namespace arbflowtest {

struct Ruf {
    std::u16string wort, text;
    int doknum;
    int taste;
};
inline std::vector<Ruf> rufe;
inline std::vector<std::u16string> gefangen; // keywords of the rows caught

inline int Merke_Ruf(KdoZiel& ziel, const char16_t* wort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    rufe.push_back({wort, std::u16string(text ? text : u"", static_cast<size_t>(laenge)),
                    doc ? doc->m_doknum : -1, letztetaste});
    return 0;
}
inline KdoFunktion Fange(const KdoTabEintrag* zeile) {
    return std::find(gefangen.begin(), gefangen.end(), zeile->wort) != gefangen.end() ? Merke_Ruf : nullptr;
}
// Catches the rows of the keywords from now on (the fixture resets kdohandlerwahl).
inline void Fange_Rufe(std::vector<std::u16string> worte) {
    rufe.clear();
    gefangen = std::move(worte);
    kdohandlerwahl = Fange;
}

} // namespace arbflowtest
