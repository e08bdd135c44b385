// Fixture of the REWRITE and file-menu tests: the procedure fixture (headless
// host, areas with views, command lines through the real execution entry) plus
// a folder of real files, a multi-file area read from some of them, and helpers
// that change a record by its text and look at files on disk.
#pragma once

#include "interp/proc_fixture.h"

#include "core/kalglobals.h"
#include "core/meldung.h"
#include "interp/dateihilfen.h"
#include "platform/fehler.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace rewritetest {

using proctest::U8;
namespace fs = std::filesystem;

class RewriteTest : public proctest::ProzTest {
  protected:
    std::string daten;

    void SetUp() override {
        ProzTest::SetUp();
        Set_ResSprache(SPRACHE_DEU, {});
        daten = verz + "/daten";
        fs::create_directories(daten);
        kalw::Fehlersim_Set(0, 0);
    }
    void TearDown() override {
        kalw::Fehlersim_Set(0, 0);
        ProzTest::TearDown();
    }

    std::string Pfad(const std::string& name) const { return daten + "/" + name; }
    static void Schreib(const std::string& pfad, const std::string& inhalt) {
        fs::create_directories(fs::path(pfad).parent_path());
        std::ofstream(pfad, std::ios::binary) << inhalt;
    }
    static std::string Lies(const std::string& pfad) {
        std::ifstream in(pfad, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static ino_t Inode(const std::string& pfad) {
        struct stat st {};
        return ::stat(pfad.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // Moves the file's modification time by sekunden.
    static void Verschiebe(const std::string& pfad, int sekunden) {
        fs::last_write_time(pfad, fs::last_write_time(pfad) + std::chrono::seconds(sekunden));
    }

    // Writes the files and reads them into area n as one multi-file area.
    void Multi(int n, const std::vector<std::pair<std::string, std::string>>& dateien) {
        std::vector<std::u16string> namen;
        for (const auto& [name, inhalt] : dateien) {
            Schreib(Pfad(name), inhalt);
            // Older than anything written by the test, so a rewrite shows in crea=.
            Verschiebe(Pfad(name), -1000);
            namen.push_back(kalw::Utf8ToU16(Pfad(name)));
        }
        ASSERT_EQ(static_cast<int>(namen.size()), Oeffne_MehrfachDateien(namen, Arb(n), false)) << Boxen();
        Arb(n)->Reset_Modif();
    }
    // Replaces the text of the first record of area n whose text is alt.
    void Aendere(int n, std::u16string_view alt, std::u16string_view neu) {
        CKalDoc* d = Arb(n);
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
            const SatzKopf* k = Get_Satz(r, d);
            if (!k || k->laenge != static_cast<int>(alt.size())) continue;
            std::u16string t(alt.size(), u' ');
            Get_SatzText(r, d, t.data());
            if (t != alt) continue;
            const int32_t z = k->zeilnum;
            const uint8_t ende = k->satzende;
            ASSERT_EQ(0, Einf_SatzMitNummer(z, neu.data(), static_cast<int>(neu.size()), d, ende, nullptr, 1,
                                            nullptr));
            return;
        }
        FAIL() << "no record " << U8(alt);
    }
    // The protocol lines between the begin and end lines of the last run.
    std::vector<std::string> Lauf() {
        std::vector<std::string> v;
        std::istringstream in(Protokoll());
        bool drin = false;
        for (std::string z; std::getline(in, z);) {
            if (z.find("Beginn KALW - REWRITE") != std::string::npos) {
                v.clear();
                drin = true;
                continue;
            }
            if (drin) v.push_back(z);
        }
        return v;
    }
    std::string LaufText() {
        std::string s;
        for (const std::string& z : Lauf())
            s += z + "\n";
        return s;
    }
};

} // namespace rewritetest
