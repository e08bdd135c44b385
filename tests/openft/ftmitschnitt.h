// The transfer messages of a test, read back from the dump file that the
// transfer message channel writes at level 10 (every message, one a line).
#pragma once

#include "core/optionen.h"
#include "platform/uihost.h"
#include "transfer/ftmeldung.h"
#include "tempverz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class FtMitschnitt : public ::testing::Test {
  protected:
    TempVerz verz;
    kalw::HeadlessUiHost host;
    std::string dump;

    void SetUp() override {
        host.echoToStderr = false;
        kalw::SetUi(&host);
        msgtype = 3; // shown nowhere, but every message reaches the dump
        ftmeldstufe = 10;
        dump = verz / "dump.txt";
        Ft_Dump(dump.c_str(), 0, FTDUMP_NAME);
    }
    void TearDown() override {
        Ft_Dump(nullptr, 0, FTDUMP_AUS);
        ftmeldstufe = 1;
        msgtype = 2;
        // An area a message opened (the protocol) outlives the test: it must not
        // reach this test's host when it closes at exit.
        kalw::SetUi(nullptr);
    }
    // The lines written so far; Leeren starts afresh.
    std::vector<std::string> Zeilen() const {
        std::ifstream in(dump, std::ios::binary);
        std::vector<std::string> v;
        for (std::string z; std::getline(in, z);)
            v.push_back(z);
        return v;
    }
    std::string Alles() const {
        std::ifstream in(dump, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Leeren() { std::ofstream(dump, std::ios::trunc); }
    bool Hat(const std::string& zeile) const {
        const auto z = Zeilen();
        return std::find(z.begin(), z.end(), zeile) != z.end();
    }
};
