// Fixture of the code-conversion tests: the record-store fixture (fresh folder,
// headless host, areas on the real store) plus the shipped code-page file,
// the standard code and the command record at their defaults.
#pragma once

#include "store_fixture.h"

#include "core/codeconv.h"
#include "core/codetab.h"
#include "interp/kdohandler.h"
#include "interp/kdokontext.h"

#include <string>

class CodeconvTest : public storetest::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        codepagefile = kalw::NameFromNative(KALW_BINARY_DIR + "/codepage.txt");
        ASSERT_EQ(0, Get_CodePageFile());
        stdcode = codeansi;
        prozstufe = batchmodus = startkdomodus = 0;
        Reset_CodeFehler();
        m_kontextalt = *kdokontext;
    }
    void TearDown() override {
        *kdokontext = m_kontextalt;
        stdcode = codeansi;
        prozstufe = batchmodus = startkdomodus = 0;
        StoreTest::TearDown();
    }

    // A new area in data location ort and code code holding the texts, line
    // numbers 1.0000, 2.0000, ...
    CKalDoc* Arb(int ort, int code, const std::vector<std::u16string>& texte) {
        CKalDoc* d = Neue_Arb(ort);
        d->m_format.code = static_cast<unsigned char>(code);
        d->Set_CodeBlank();
        int32_t nr = 10000;
        for (const auto& t : texte) {
            Satz_Neu(d, nr, t);
            nr += 10000;
        }
        return d;
    }

    // The texts of all records, in order.
    std::vector<std::u16string> Texte(CKalDoc* d) {
        std::vector<std::u16string> v;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr))
            v.push_back(Text(d, r));
        return v;
    }

    // Runs CODE with the argument (as the dispatcher hands it: a writable buffer).
    int Code(CKalDoc* d, std::u16string arg, const char16_t* wort = u"CODE", CKalView* view = nullptr) {
        return Kdo_Aufruf(Kdo_Code, d, view, wort, arg.data(), static_cast<int>(arg.size()));
    }

  private:
    KdoKontext m_kontextalt;
};
