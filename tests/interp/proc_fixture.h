// Fixture of the procedure tests: a clean program context with the headless
// host, work areas made through File New (each gets a view, as the frames do),
// the global buffers, a fresh temporary folder for page files, and helpers
// that fill an area from a procedure file of tests/data/proc or from lines,
// run a command line in an area and show an area as text.
#pragma once

#include <gtest/gtest.h>

#include "tempverz.h"
#include "codepage_env.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "interp/prozedur.h"
#include "interp/satzhilf.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "view/kalview.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace proctest {

inline std::string U8(std::u16string_view s) {
    return kalw::U16ToUtf8(std::u16string(s));
}

class ProzTest : public ::testing::Test {
  protected:
    kalw::HeadlessUiHost host;
    std::vector<std::unique_ptr<CKalView>> views;
    std::string verz;

    void SetUp() override {
        static const bool puffer = Handle_Areas(1) == 1;
        ASSERT_TRUE(puffer);
        verz = Neues_TempVerz("kalw-proc-test-");
        ASSERT_FALSE(verz.empty());
        ::setenv("TMP", verz.c_str(), 1);
        host.echoToStderr = false;
        kalw::SetUi(&host);
        kdohandlerwahl = nullptr;
        Neustart();
    }
    // A clean program context; new areas get views as the frames give them.
    void Neustart() {
        Reset_ProgKontext();
        views.clear();
        Prog_Objekte().dokumente.onNewFrame = [this](kalw::CDocBase* d) {
            views.push_back(std::make_unique<CKalView>());
            views.back()->AttachDocument(d);
            return true;
        };
    }
    void TearDown() override {
        host.onPump = nullptr;
        Reset_ProgKontext();
        views.clear();
        kalw::SetUi(nullptr);
        ::unsetenv("TMP");
        std::error_code ec;
        std::filesystem::remove_all(verz, ec);
    }

    // Work area n, made when missing.
    CKalDoc* Arb(int n) {
        if (!doktab[n]) Create_Arb(n);
        return doktab[n];
    }
    CKalView* View(int n) { return Get_ErsteView(Arb(n)); }

    // Appends lines to area n, numbered erst, erst + schritt, ... (1/10000 units).
    void Fuelle(int n, const std::vector<std::u16string>& zeilen, int32_t erst = 10000,
                int32_t schritt = 10000) {
        CKalDoc* d = Arb(n);
        int32_t z = erst;
        for (const std::u16string& t : zeilen) {
            ASSERT_EQ(0,
                      Einf_SatzMitNummer(z, t.data(), static_cast<int>(t.size()), d, 0, nullptr, 0, nullptr));
            z += schritt;
        }
    }
    // Reads tests/data/proc/<name> into area n with READ (lines numbered 1, 2, 3 ...).
    void Lade(int n, const std::string& name) {
        const std::u16string pfad = kalw::Utf8ToU16(std::string(KALW_TEST_DATA) + "/proc/" + name);
        ASSERT_EQ(0, Kdo(n, u"READ '" + pfad + u"'")) << name << " " << Boxen();
        ASSERT_GT(doktab[n]->m_liste.satzanz, 0) << name;
    }

    // Runs a command line in area n as procedures and command files do.
    short Kdo(int n, const std::u16string& zeile) {
        return Ausf_KdoZeile(*View(n), zeile.c_str(), KDOMODUS_INTERN, nullptr);
    }

    // The texts of an area's records, one a line; with nummern "zeilnum:text".
    std::string Bild(int n, bool nummern = false) {
        CKalDoc* d = doktab[n];
        std::string s;
        if (!d) return s;
        bool erst = true;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
            const SatzKopf* k = Get_Satz(r, d);
            if (!k || k->laenge < 0) continue;
            const int32_t z = k->zeilnum;
            std::u16string t(static_cast<size_t>(k->laenge), u' ');
            if (k->laenge) Get_SatzText(r, d, t.data());
            if (!erst) s += '\n';
            erst = false;
            if (nummern) s += std::to_string(z) + ":";
            s += U8(t);
        }
        return s;
    }
    // The output protocol (work area 32).
    std::string Protokoll() { return Bild(ARB_PROTOKOLL); }
    // The protocol lines that begin with a prefix, that prefix cut off.
    std::vector<std::string> Zeilen(const std::string& prefix) {
        std::vector<std::string> v;
        std::istringstream in(Protokoll());
        for (std::string z; std::getline(in, z);)
            if (z.starts_with(prefix)) v.push_back(z.substr(prefix.size()));
        return v;
    }
    std::string Boxen() const {
        std::string s;
        for (const auto& b : host.boxesShown)
            s += (s.empty() ? "" : "|") + U8(b.text);
        return s;
    }
};

} // namespace proctest
