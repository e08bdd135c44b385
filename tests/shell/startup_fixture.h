// Fixture of the start-up tests: a fresh folder per test that holds the home,
// configuration, state, runtime and temporary folders (so settings, lock files,
// page files and temporary files of a test land there), the headless UI host
// recording every box, and the DO the command-file runner starts recorded with
// its operand and data area.
#pragma once

#include <gtest/gtest.h>

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "interp/kdoziel.h"
#include "interp/prozedur.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "shell/cmdzeile.h"
#include "shell/hauptfenster.h"
#include "shell/kalapp.h"
#include "interp/kdodatei.h"
#include "tempverz.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>
#include "testtext.h"

inline std::vector<std::u16string> shellseamaufrufe; // calls the application probes record

namespace starttest {

// The DO calls of the runner: "DO <operand> @<data area>", and what a test lets
// the procedure do meanwhile.
inline std::vector<std::u16string> dolaeufe;
inline std::function<void()> dotut;

inline int Do_Recorder(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    std::u16string eintrag = u"DO " + std::u16string(text, static_cast<size_t>(laenge));
    eintrag += u" @" + kalw::AsciiToU16(doc ? std::to_string(doc->m_doknum) : "-");
    dolaeufe.push_back(eintrag);
    if (dotut) dotut();
    return 0;
}

// The texts of the records of a work area, in order.
inline std::vector<std::u16string> Texte(CKalDoc* doc) {
    std::vector<std::u16string> t;
    if (!doc) return t;
    for (FarRef r = doc->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, doc, nullptr)) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k || k->laenge < 0) continue;
        std::u16string s(static_cast<size_t>(k->laenge), u' ');
        Get_SatzText(r, doc, s.data());
        t.push_back(s);
    }
    return t;
}

// The scanner's state of a program that has not seen a command line yet.
inline void Ohne_Befehlszeile() {
    batchindex = 0;
    geoeffnet = 0;
    erstdoknum = -1;
    inputparams.clear();
    batchdatei.clear();
    startkdo.clear();
    instanzname = u"STANDARD";
    ohneuebergabe = 1;
    englisch = 0;
    prviniverz.clear();
    cmdbasisverz.clear();
}

// Everything the output protocol holds, one line each.
inline std::u16string Protokoll() {
    std::u16string s;
    for (const std::u16string& z : Texte(doktab[ARB_PROTOKOLL]))
        s += z + u'\n';
    return s;
}

// Ends a started program as the tests need it: the application's own end, the
// program context reset and the work areas given back.
inline void Programm_Beenden() {
    theApp.ExitInstance();
    Reset_ProgKontext();
    Handle_Areas(0);
}

class StartFixture : public ::testing::Test {
  protected:
    TempVerz tmp;
    kalw::HeadlessUiHost host;

    void SetUp() override {
        ASSERT_FALSE(tmp.pfad.empty());
        for (const char* v : {"home", "cfg", "state", "run", "tmp"})
            ASSERT_EQ(0, ::mkdir((tmp / v).c_str(), 0700));
        Setze("HOME", tmp / "home");
        Setze("XDG_CONFIG_HOME", tmp / "cfg");
        Setze("XDG_STATE_HOME", tmp / "state");
        Setze("XDG_RUNTIME_DIR", tmp / "run");
        Setze("TMPDIR", tmp / "tmp");
        for (const char* v : {"TMP", "TEMP", "APPDATA", "DEREDIDI"})
            Setze(v, std::nullopt);
        host.echoToStderr = false;
        kalw::SetUi(&host);
        kdodateido = Do_Recorder;
        dolaeufe.clear();
        dotut = nullptr;
        shellseamaufrufe.clear();
    }
    void TearDown() override {
        kdodateido = Kdo_Do;
        dotut = nullptr;
        kalw::SetUi(nullptr);
        for (const auto& [name, wert] : m_alt)
            if (wert)
                ::setenv(name.c_str(), wert->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }

    // Sets (or with nullopt removes) an environment variable for this test.
    void Setze(const std::string& name, const std::optional<std::string>& wert) {
        if (!m_alt.count(name)) {
            const char* alt = std::getenv(name.c_str());
            m_alt[name] = alt ? std::optional<std::string>(alt) : std::nullopt;
        }
        if (wert)
            ::setenv(name.c_str(), wert->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    std::vector<std::u16string> Boxen() const {
        std::vector<std::u16string> t;
        for (const kalw::BoxRequest& b : host.boxesShown)
            t.push_back(b.text);
        return t;
    }

  private:
    std::map<std::string, std::optional<std::string>> m_alt;
};

// The program started without a command line ("-e") on a main window without a display.
class StartMitFenster : public StartFixture {
  protected:
    HauptFensterStumm fenster;
    void SetUp() override {
        StartFixture::SetUp();
        hauptfenster = &fenster;
        theApp.m_cmdzeile = u"-e";
        ASSERT_TRUE(theApp.InitInstance());
    }
    void TearDown() override {
        Programm_Beenden();
        hauptfenster = nullptr;
        StartFixture::TearDown();
    }
};

} // namespace starttest
