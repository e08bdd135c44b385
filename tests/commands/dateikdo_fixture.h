// Fixture of the file-system command tests: the procedure fixture plus a fresh
// folder for the files the commands work on, the process's current directory
// and environment variables put back after each test, and quoting of paths as
// text operands.
#pragma once

#include "interp/proc_fixture.h"
#include "tempverz.h"

#include "core/kalglobals.h"
#include "core/meldung.h"
#include "platform/ustring.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace dateikdotest {

namespace fs = std::filesystem;

class DateiKdoTest : public proctest::ProzTest {
  protected:
    TempVerz tmp;
    fs::path altverz;
    std::vector<std::string> variablen; // environment variables the test sets, removed afterwards

    void SetUp() override {
        ProzTest::SetUp();
        ASSERT_FALSE(tmp.pfad.empty());
        altverz = fs::current_path();
        dmsflag = fehlerflag = 0;
    }
    void TearDown() override {
        std::error_code ec;
        fs::current_path(altverz, ec);
        for (const std::string& v : variablen) ::unsetenv(v.c_str());
        ProzTest::TearDown();
    }

    std::string P(const std::string& name) const { return tmp / name; }
    // name in the fresh folder as a quoted text operand.
    std::u16string Q(const std::string& name) const { return u"'" + kalw::Utf8ToU16(P(name)) + u"'"; }
    void SetVar(const std::string& name, const std::string& wert) {
        variablen.push_back(name);
        ::setenv(name.c_str(), wert.c_str(), 1);
    }
    // The last box's text, empty when none was shown.
    std::string LetzteBox() const {
        return host.boxesShown.empty() ? std::string() : proctest::U8(host.boxesShown.back().text);
    }
    static std::string Text(int nr) { return proctest::U8(Get_ResString(nr)); }
};

} // namespace dateikdotest
