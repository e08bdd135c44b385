// Fixture of the COPY, MOVE, CUT, DELETE and DEBUG tests: the procedure
// fixture plus an area picture with line numbers ("1:a|1.5:b|0.01:c") and a
// full image of an area (line number, text and record end of every record)
// that UNDO has to give back unchanged.
#pragma once

#include "interp/proc_fixture.h"

#include "core/meldung.h"
#include "platform/format.h"

#include <source_location>
#include <string>
#include <tuple>
#include <vector>

namespace copydeltest {

using proctest::U8;

// One record as UNDO must give it back.
struct SatzBild {
    int32_t zeilnum;
    int16_t laenge;
    uint8_t satzende;
    std::u16string text;
    bool operator==(const SatzBild& o) const {
        return std::tie(zeilnum, laenge, satzende, text) == std::tie(o.zeilnum, o.laenge, o.satzende, o.text);
    }
};

inline std::ostream& operator<<(std::ostream& os, const SatzBild& s) {
    return os << s.zeilnum << "/" << s.laenge << "/" << int(s.satzende) << "/" << U8(s.text);
}

class CopyDelTest : public proctest::ProzTest {
  protected:
    // A line number as written in the pictures: 1, 1.5, 0.01.
    static std::string Nummer(int32_t z) {
        std::string s = std::to_string(z / 10000);
        if (int rest = z % 10000) {
            std::string f = std::to_string(10000 + rest).substr(1);
            while (f.back() == '0')
                f.pop_back();
            s += "." + f;
        }
        return s;
    }
    // The records with text of area n as "number:text", joined by '|'.
    std::string Zeilen(int n) {
        std::string s;
        for (const SatzBild& b : Abbild(n)) {
            if (b.laenge < 0) continue;
            if (!s.empty()) s += '|';
            s += Nummer(b.zeilnum) + ":" + U8(b.text);
        }
        return s;
    }
    // Every record of area n, placeholders included.
    std::vector<SatzBild> Abbild(int n) {
        std::vector<SatzBild> v;
        CKalDoc* d = doktab[n];
        if (!d) return v;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
            const SatzKopf* k = Get_Satz(r, d);
            if (!k) break;
            SatzBild b{k->zeilnum, k->laenge, k->satzende, {}};
            if (k->laenge > 0) {
                b.text.assign(static_cast<size_t>(k->laenge), u' ');
                Get_SatzText(r, d, b.text.data());
            }
            v.push_back(b);
        }
        return v;
    }
    // Appends records with chosen record ends, numbered 1, 2, 3 ...
    void Fuelle_Enden(int n, const std::vector<std::pair<std::u16string, int>>& saetze) {
        CKalDoc* d = Arb(n);
        int32_t z = 10000;
        for (const auto& [t, ende] : saetze) {
            ASSERT_EQ(
                0, Einf_SatzMitNummer(z, t.data(), static_cast<int>(t.size()), d, ende, nullptr, 0, nullptr));
            z += 10000;
        }
    }
    // The record of area n with the line number (1/10000 units).
    SatzKopf* Kopf(int n, int32_t zeilnum) {
        return Get_Satz(Find_SatzZeilnum(doktab[n], zeilnum, 0, 0), doktab[n]);
    }
    // The text of message nr with its arguments, as a box shows it.
    template <typename... A> static std::string Meldung(int nr, A... args) {
        if constexpr (sizeof...(A) == 0)
            return U8(Get_ResString(nr));
        else
            return U8(kalw::Str_Format(Get_ResString(nr), args...));
    }
};

} // namespace copydeltest
