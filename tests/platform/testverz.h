// Fixture of the platform tests: a fresh folder under /tmp for every test, removed
// afterwards, with helpers for native paths and whole-file contents, and a guard
// that restores environment variables a test changes.
#pragma once

#include <gtest/gtest.h>

#include "tempverz.h"
#include "platform/ustring.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

class TestVerz : public ::testing::Test {
  protected:
    void SetUp() override {
        m_verz = Neues_TempVerz("kalw-test-");
        ASSERT_FALSE(m_verz.empty());
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_verz, ec);
    }

    // Native path of a name in the test folder.
    std::string N(const std::string& name) const { return m_verz + "/" + name; }
    // The same path as the program's UTF-16 name.
    std::u16string P(const std::string& name) const { return kalw::NameFromNative(N(name)); }

    static void Schreibe(const std::string& pfad, const std::string& inhalt) {
        std::ofstream(pfad, std::ios::binary) << inhalt;
    }
    static std::string Lies(const std::string& pfad) {
        std::ifstream f(pfad, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    static unsigned Rechte(const std::string& pfad) {
        struct stat st {};
        return ::stat(pfad.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFFu;
    }
    // Names in the folder, sorted.
    std::vector<std::string> Namen(const std::string& verz = {}) const {
        std::vector<std::string> namen;
        for (const auto& e : std::filesystem::directory_iterator(verz.empty() ? m_verz : verz))
            namen.push_back(e.path().filename().string());
        std::sort(namen.begin(), namen.end());
        return namen;
    }

    std::string m_verz; // native path of this test's folder
};

// Restores the variables it was given at the end of the scope.
class UmgebungsWache {
  public:
    explicit UmgebungsWache(std::initializer_list<const char*> namen) {
        for (const char* n : namen) {
            const char* w = std::getenv(n);
            m_alt.emplace_back(n, w ? std::optional<std::string>(w) : std::nullopt);
        }
    }
    ~UmgebungsWache() {
        for (const auto& [n, w] : m_alt) {
            if (w)
                ::setenv(n.c_str(), w->c_str(), 1);
            else
                ::unsetenv(n.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_alt;
};
