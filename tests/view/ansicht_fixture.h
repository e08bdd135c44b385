// Fixture of the edit-view tests: the procedure fixture (a clean program
// context, areas made through File New) whose areas get views in test windows,
// created and first updated as the frames do it, with the fixed-metrics font and
// colours that all differ. The display settings start plain (no ruler, no
// record-end display, six-digit line numbers); each test switches on what it shows.
#pragma once

#include "bildtext.h"
#include "interp/proc_fixture.h"

#include "core/einstlisten.h"
#include "core/optionen.h"
#include "view/schrift.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace ansichttest {

using bildtest::Schirm;
using bildtest::TestFenster;
using bildtest::ZB;
using bildtest::ZH;
using proctest::U8;

class AnsichtTest : public proctest::ProzTest {
  protected:
    bildtest::FesteSchrift schrift;
    std::vector<std::unique_ptr<TestFenster>> fenster;

    void SetUp() override {
        proctest::ProzTest::SetUp();
        schriftalt = fensterschrift; // the font commands change it; no reset covers it
        Schlicht();
        Fenster_Views();
    }
    void TearDown() override {
        views.clear();
        // The reset of the program context puts options and colours back.
        proctest::ProzTest::TearDown();
        fensterschrift = schriftalt;
        schriftquelle = nullptr;
        Schrift_Vergessen();
        propschrift = 0;
        fenster.clear();
    }
    // A clean program context whose areas again get views in test windows.
    void Neu() {
        Neustart();
        Schlicht();
        Fenster_Views();
    }

    TestFenster& F(int n) {
        CKalView* v = View(n);
        return *static_cast<TestFenster*>(v->m_fenster);
    }
    // The window of area n made spalten x zeilen cells, then painted.
    Schirm Zeige(int n, int spalten, int zeilen) {
        TestFenster& f = F(n);
        f.breite = spalten * ZB;
        f.hoehe = zeilen * ZH;
        return Male(n);
    }
    Schirm Male(int n) { return bildtest::Malen(*View(n), F(n)); }
    // The record at 0-based position i of area n; null past the end.
    FarRef Satz(int n, int i) {
        FarRef r = doktab[n]->m_liste.erstsatz;
        while (i-- > 0 && !Ref_Null(r))
            r = Get_NextSatz(r, doktab[n], nullptr);
        return r;
    }

  private:
    AnzeigeEinst schriftalt;

    // Plain display settings, colours that all differ, the fixed-metrics font.
    void Schlicht() {
        bildtest::Farben_Unterscheidbar();
        linenumbermode = 1;
        scalemode = 0;
        recordendmode = 0;
        longmode = 0;
        showlowmode = 1;
        scrollbarvert = scrollbarhori = 1;
        schriftquelle = &schrift;
        Schrift_Vergessen();
    }

    void Fenster_Views() {
        Prog_Objekte().dokumente.onNewFrame = [this](kalw::CDocBase* d) {
            fenster.push_back(std::make_unique<TestFenster>());
            views.push_back(std::make_unique<CKalView>());
            CKalView* v = views.back().get();
            v->m_fenster = fenster.back().get();
            v->AttachDocument(d);
            if (v->OnCreate() != 0) {
                views.pop_back();
                return false;
            }
            v->OnInitialUpdate();
            return true;
        };
    }
};

// The rows of a picture joined by newlines, for messages.
inline std::string Text(const std::vector<std::string>& zeilen) {
    std::string s;
    for (const std::string& z : zeilen)
        s += "|" + z + "|\n";
    return s;
}

} // namespace ansichttest
