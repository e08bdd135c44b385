// The machine's C headers (SystemKoepfe) are coloured line by line, each as an
// area of its own: under the sanitizer build this proves the
// colouring and the block-comment scan read and write nothing out of bounds
// on real text; in every build that comments and strings are found.
#include "interp/proc_fixture.h"
#include "sprachbau.h"
#include "systemkoepfe.h"

#include "core/satz.h"
#include "lang/syhili.h"
#include "lang/syhili_farbe.h"

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace sprachtest;

namespace {

class KopfdateienTest : public proctest::ProzTest {
  protected:
    Testsprachen sprachen;
    void SetUp() override {
        proctest::ProzTest::SetUp();
        sprachen.Bauen();
    }
    void TearDown() override {
        Testsprachen::Weg();
        proctest::ProzTest::TearDown();
    }
};

TEST_F(KopfdateienTest, EverySystemHeaderIsColouredWholly) {
    const std::vector<std::filesystem::path> dateien = SystemKoepfe();
    if (dateien.empty()) GTEST_SKIP() << "no C headers installed";

    long zeilen = 0, kommentare = 0, strings = 0, worte = 0, bloecke = 0;
    std::vector<char16_t> anz(static_cast<size_t>(satzpuflen) + 8), text(anz.size());
    std::vector<char> arten(anz.size() + 1);
    std::vector<uint16_t> k(anz.size());
    std::string inhalt;
    std::u16string z;
    for (const auto& pfad : dateien) {
        // The whole file in one read: a character at a time costs more than
        // the colouring in the sanitizer build.
        inhalt.clear();
        std::ifstream ein(pfad, std::ios::binary | std::ios::ate);
        if (const std::streamoff groesse = ein ? static_cast<std::streamoff>(ein.tellg()) : -1; groesse > 0) {
            inhalt.resize(static_cast<size_t>(groesse));
            ein.seekg(0);
            ein.read(inhalt.data(), groesse);
            inhalt.resize(static_cast<size_t>(ein.gcount()));
        }
        CKalDoc* d = Arb(1);
        d->DeleteContents();
        d->m_sprache = CPP;
        int32_t nr = 1;
        size_t anfang = 0;
        while (anfang < inhalt.size()) {
            size_t ende = inhalt.find('\n', anfang);
            if (ende == std::string::npos) ende = inhalt.size();
            z.clear();
            for (size_t i = anfang; i < ende && z.size() < static_cast<size_t>(maxsatzlen); ++i)
                if (inhalt[i] != '\r') z += static_cast<char16_t>(static_cast<unsigned char>(inhalt[i]));
            ASSERT_EQ(
                0, Einf_SatzMitNummer(nr++, z.data(), static_cast<int>(z.size()), d, 0, nullptr, 0, nullptr))
                << pfad;
            anfang = ende + 1;
        }
        ASSERT_EQ(-1, Syhili_CppKommentare(d)) << pfad;
        bloecke += static_cast<long>(d->m_sprachstand.kommliste.size());
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
            int32_t laenge = 0;
            const int n = Get_SatzTextTab(r, anz.data(), d, 8, arten.data(), text.data(), &laenge);
            std::fill_n(k.begin(), std::max(n, 0), uint16_t{0});
            Syhili_ColorZeile(d, View(1), anz.data(), k.data(), arten.data(), n, r);
            ++zeilen;
            for (int i = 0; i < n; ++i) {
                kommentare += (k[size_t(i)] & 0xFF) == K_KOMM;
                strings += (k[size_t(i)] & 0xFF) == K_STRING;
                worte += (k[size_t(i)] & 0xFF) == K_WORT;
            }
        }
    }
    EXPECT_GT(zeilen, 0);
    EXPECT_GT(bloecke, 0);
    EXPECT_GT(kommentare, 0);
    EXPECT_GT(strings, 0);
    EXPECT_GT(worte, 0);
}

} // namespace
