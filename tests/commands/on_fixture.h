// Fixture of the ON tests: the procedure fixture plus a picture of an area's
// hit marks (a record with this view's hit bit starts with '*', its marked
// characters stand in brackets) and helpers for the settings ON reads.
#pragma once

#include "interp/proc_fixture.h"

#include "core/meldung.h"
#include "core/optionen.h"

#include <string>
#include <vector>

namespace ontest {

using proctest::U8;

class OnTest : public proctest::ProzTest {
  protected:
    void SetUp() override {
        ProzTest::SetUp();
        Standard();
    }
    // The settings ON depends on, at their defaults.
    void Standard() {
        findall = 1;
        casesensitive = 1;
        patternexact = 0;
        deleteemptyrecords = 1;
        autofindreset = 0;
        host.onQueryAnswers.clear();
        host.onQueriesShown.clear();
        host.boxesShown.clear();
    }
    // Tabs of area d shown expanded, and its record nr (from 0) continued by
    // the next one.
    void Tabs_Und_Fortsetzung(CKalDoc* d, int nr) {
        d->m_format.fuellzeichen = u' ';
        d->m_tabaus = 0;
        FarRef r = d->m_liste.erstsatz;
        for (int i = 0; i < nr; ++i)
            r = Get_NextSatz(r, d, nullptr);
        Get_Satz(r, d)->satzende = SATZEND_CONT;
    }
    // Area n with its marks: "*ab[c]" = record marked, its character c marked.
    std::string Marken(int n) {
        CKalDoc* d = doktab[n];
        std::string s;
        if (!d) return s;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
            const SatzKopf* k = Get_Satz(r, d);
            if (!k || k->laenge < 0) continue;
            const bool satz = k->markbits & 1;
            const bool mit2 = !Ref_Null(Satz_Zusatz(*k).text2);
            std::u16string t(static_cast<size_t>(k->laenge), u' ');
            std::vector<char16_t> w(static_cast<size_t>(k->laenge) + 1, 0);
            if (k->laenge) Get_SatzText(r, d, t.data());
            if (k->laenge && mit2) Get_SatzText2(r, d, w.data());
            std::u16string z = satz ? u"*" : u"";
            bool offen = false;
            for (size_t i = 0; i < t.size(); ++i) {
                const bool m = w[i] & 1;
                if (m != offen) z += m ? u'[' : u']';
                offen = m;
                z += t[i];
            }
            if (offen) z += u']';
            if (!s.empty()) s += '|';
            s += U8(z);
        }
        return s;
    }
    std::string Meldung(int nr) { return U8(Get_ResString(nr)); }
    // Runs a command line with LOWER ON in every view, so literals keep their case.
    short Kdo(int n, const std::u16string& zeile) {
        View(n);
        for (auto& v : views)
            v->m_schalter.klein = 1;
        return ProzTest::Kdo(n, zeile);
    }
};

} // namespace ontest
