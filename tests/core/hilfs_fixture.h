// Fixture of the helper tests: a fresh temporary folder, a scripted headless UI
// host, the shipped code page (its case maps serve comparisons and hex digits),
// and the program-wide state and environment variables the helpers read, all
// restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include "core/codetab.h"
#include "core/kalglobals.h"
#include "tempverz.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

class HilfsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_tmp.pfad.empty());
        m_ordner = m_tmp.pfad;
        codepagefile = kalw::NameFromNative(KALW_BINARY_DIR + "/codepage.txt");
        ASSERT_EQ(0, Get_CodePageFile());
        for (const char* v : {"TMP", "TEMP", "TMPDIR"}) {
            const char* w = std::getenv(v);
            m_env[v] = w ? std::optional<std::string>(w) : std::nullopt;
        }
        host.echoToStderr = false;
        kalw::SetUi(&host);
        m_cwd = std::filesystem::current_path();
    }

    void TearDown() override {
        kalw::SetUi(nullptr);
        std::filesystem::current_path(m_cwd);
        for (const auto& [name, wert] : m_env) {
            if (wert)
                setenv(name.c_str(), wert->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        prozstufe = 0;
        batchmodus = 0;
        maxsatzlen = 1024;
        bdir.clear(), bext.clear(), adir.clear(), tdir.clear();
        *variablesign = u'#';
        verlorenezeichen = 0;
        embeddingmodus = 0;
        focusview = nullptr;
        for (auto& d : doktab)
            d = nullptr;
    }

    // A path inside the test folder, as native text and as UTF-16.
    std::string Nat(const std::string& rel = "") const {
        return rel.empty() ? m_ordner : m_ordner + "/" + rel;
    }
    std::u16string Pfad(const std::string& rel = "") const { return kalw::NameFromNative(Nat(rel)); }

    // Box texts shown so far, as UTF-8 for readable failures.
    std::string Boxen() const {
        std::string s;
        for (const auto& b : host.boxesShown)
            s += kalw::U16ToUtf8(b.text) + "\n--\n";
        return s;
    }

    kalw::HeadlessUiHost host;

  private:
    TempVerz m_tmp;
    std::string m_ordner;
    std::filesystem::path m_cwd;
    std::map<std::string, std::optional<std::string>> m_env;
};
