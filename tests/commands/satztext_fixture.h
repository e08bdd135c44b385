// Fixture of the record text command tests: the procedure fixture plus an exact
// image of an area (every record's line number, length, record-end type and
// text units) to prove that UNDO brings an area back unchanged, and the area's
// variables as text.
#pragma once

#include "interp/proc_fixture.h"

#include "core/meldung.h"
#include "interp/variablen.h"

#include <string>
#include <vector>

namespace satztexttest {

using proctest::U8;

struct SatzBild {
    int32_t zeilnum;
    int16_t laenge;
    uint8_t satzende;
    std::u16string text;
    bool operator==(const SatzBild&) const = default;
};

class SatztextTest : public proctest::ProzTest {
  protected:
    // Every linked record of area n, placeholders included.
    std::vector<SatzBild> Abbild(int n) {
        std::vector<SatzBild> v;
        CKalDoc* d = doktab[n];
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
            const SatzKopf* k = Get_Satz(r, d);
            SatzBild b{k->zeilnum, k->laenge, k->satzende, {}};
            if (k->laenge > 0) {
                b.text.assign(static_cast<size_t>(k->laenge), u'\0');
                Get_SatzText(r, d, b.text.data());
            }
            v.push_back(b);
        }
        return v;
    }
    std::string VarS(int n) {
        std::u16string t(static_cast<size_t>(maxsatzlen) + 1, u'\0');
        t.resize(static_cast<size_t>(Get_VarS(n, t.data(), false)));
        return U8(t);
    }
    void SetzeVarS(int n, std::u16string_view t) { Set_VarS(n, t.data(), static_cast<int>(t.size())); }
    std::string Fehler3021() { return U8(Get_ResString(3021)); }
};

} // namespace satztexttest
