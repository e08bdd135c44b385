// Fixture of the settings tests: the shipped code page, the four settings files in
// a fresh folder (the private one in use), the environment that decides run-time
// defaults fixed, a 1000 x 800 screen, no main frame, and helpers to look at files
// and lists.
#pragma once

#include <gtest/gtest.h>

#include "core/codetab.h"
#include "core/einstlisten.h"
#include "core/fensterlage.h"
#include "core/inispeicher.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/optionen_intern.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "fileio/letztedateien.h"
#include "interp/kdomem.h"
#include "kalcode/kodedatei.h"
#include "platform/profile.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "tempverz.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>
#include "testtext.h"

// Sets an environment variable for the life of the object and restores it afterwards.
class UmgebungsWert {
  public:
    UmgebungsWert(const char* name, const char* wert) : m_name(name) {
        if (const char* alt = std::getenv(name)) m_alt = alt;
        if (wert)
            setenv(name, wert, 1);
        else
            unsetenv(name);
    }
    ~UmgebungsWert() {
        if (m_alt)
            setenv(m_name, m_alt->c_str(), 1);
        else
            unsetenv(m_name);
    }

  private:
    const char* m_name;
    std::optional<std::string> m_alt;
};

class Optionen : public ::testing::Test {
  protected:
    TempVerz tmp;
    std::string prv = tmp / "privat.ini";
    std::string std_ = tmp / "standard.ini";
    std::string sys = tmp / "KALW.INI";
    std::string zub = tmp / "KALW-ZUB.INI";
    kalw::HeadlessUiHost host;
    UmgebungsWert zustand{"XDG_STATE_HOME", "/zustand"};

    void SetUp() override {
        codepagefile = U(KALW_BINARY_DIR + "/codepage.txt");
        ASSERT_EQ(0, Get_CodePageFile());
        // The buffers of the table live for the whole run, as in the program.
        static const bool puffer = Handle_Areas(1) == 1;
        ASSERT_TRUE(puffer);
        CmdMem_Leeren();
        host.echoToStderr = false;
        kalw::SetUi(&host);
        Ini_SetzePfade(U(prv), U(std_), U(sys), U(zub));
        std::fill(std::begin(inifehler), std::end(inifehler), 0);
        prozstufe = batchmodus = 0;
        embeddingmodus = 0;
        bildschirmbreite = 1000;
        bildschirmhoehe = 800;
        hauptrahmen = nullptr;
        Prog_Objekte().letztedateien.clear();
        lastrecentfiles = 4;
        iniversion = u"0.00.00";
    }
    void TearDown() override {
        kalw::SetUi(nullptr);
        Ini_SetzePfade(u"", u"", u"", u"");
        hauptrahmen = nullptr;
        std::string fehler;
        Kod_SetzeSchluessel(u"", fehler);
    }

    // Start-up order: version and language, early keys, then everything.
    void LiesAlles() {
        Ini_LeseVersion();
        Ini_Einstellungen(OPT_START);
        Ini_Einstellungen(OPT_LESEN);
    }
    // What the options page's "save now" writes.
    void SchreibAlles() {
        Ini_Bars(BARS_SCHREIBEN);
        Ini_Einstellungen(OPT_SCHREIBEN);
        Ini_Einstellungen(OPT_SPLITWND);
        Ini_KdoMem(EINST_SCHREIBEN);
        Ini_ProgTasten(EINST_SCHREIBEN);
    }
    // The stored text of a key in one file, or "<fehlt>".
    std::string Roh(const std::string& datei, std::u16string_view sektion, std::u16string_view schluessel) {
        std::u16string v;
        return kalw::Profile_GetString(U(datei), sektion, schluessel, v) ? kalw::U16ToUtf8(v) : "<fehlt>";
    }
};

// Copies a text into a buffer of the buffer table, as reading would.
inline void Setze(char16_t* puffer, std::u16string_view text) {
    puffer[text.copy(puffer, text.size())] = 0;
    Einst_PufferGefuellt(puffer);
}

// The command memory's entries, oldest first.
inline std::vector<std::u16string> KdoMemInhalt() {
    std::vector<std::u16string> inhalt;
    if (kdomemanz <= 0) return inhalt;
    KdoMemPos pos{0, 0};
    KdoMemEintrag e = CmdMem_EintragBei(pos);
    do
        inhalt.emplace_back(e.text, static_cast<size_t>(e.laenge));
    while (CmdMem_Blaettern(false, pos, &e) == 0);
    return inhalt;
}
