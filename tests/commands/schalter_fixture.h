// Fixture of the switch, scroll, LIMITS and STATUS tests: the procedure fixture
// with views that keep the update hints they receive.
#pragma once

#include "interp/proc_fixture.h"

#include "core/meldung.h"
#include "core/optionen.h"
#include "core/progobjekte.h"
#include "interp/variablen.h"

#include <string>
#include <vector>

namespace schaltertest {

using proctest::U8;

// A view that keeps the hints it receives.
struct MerkView : CKalView {
    std::vector<intptr_t> hints;
    void OnUpdate(kalw::CViewBase* sender, intptr_t hint, void* obj) override {
        hints.push_back(hint);
        CKalView::OnUpdate(sender, hint, obj);
    }
};

class SchalterTest : public proctest::ProzTest {
  protected:
    void SetUp() override {
        proctest::ProzTest::SetUp();
        MerkViews();
        Leere_Variablen();
        insertreset0 = insertreset;
        inicasesensitive0 = inicasesensitive;
    }
    void TearDown() override {
        Leere_Variablen();
        insertreset = insertreset0;
        inicasesensitive = inicasesensitive0;
        proctest::ProzTest::TearDown();
    }
    // A clean program context whose new areas get hint-keeping views.
    void Neu() {
        Neustart();
        MerkViews();
    }
    MerkView* Merk(int n) { return static_cast<MerkView*>(View(n)); }
    std::string Fehlertext() const { return U8(Get_ResString(3021)); }

  private:
    unsigned char insertreset0 = 0, inicasesensitive0 = 0;
    // The variables and stored sets live for the whole process: each test starts without.
    static void Leere_Variablen() {
        for (int n = 0; n < VARI_ANZ; ++n) {
            Set_VarF(n, 0);
            Set_VarI(n, 0);
            Set_VarL(n, 0);
            Set_VarS(n, u"", 0);
        }
        while (varisets.anfang) {
            VariSetKnoten* k = varisets.anfang;
            varisets.anfang = k->naechst;
            Free_VariData(k->set);
            delete k;
        }
        varisets.ende = nullptr;
    }
    void MerkViews() {
        Prog_Objekte().dokumente.onNewFrame = [this](kalw::CDocBase* d) {
            views.push_back(std::make_unique<MerkView>());
            views.back()->AttachDocument(d);
            return true;
        };
    }
};

} // namespace schaltertest
