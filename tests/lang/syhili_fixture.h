// Fixture of the language-support tests: the procedure fixture (a clean program
// context, areas with views, the headless host) plus a settings file, a user
// folder and an installation folder of their own in the test's temporary
// folder, so definitions, keyword files, parameter files and statement lists
// come from fixture files written by the test.
#pragma once

#include "interp/proc_fixture.h"

#include "core/inispeicher.h"
#include "core/kalglobals.h"
#include "lang/syhili.h"
#include "lang/syhili_datei.h"
#include "lang/syhilidaten.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace shltest {

using proctest::U8;

class SyhiliTest : public proctest::ProzTest {
  protected:
    std::string ini, benutzer, inst;
    std::u16string altload, altbenutzer, altshl;

    void SetUp() override {
        ProzTest::SetUp();
        ini = verz + "/KALW.INI";
        benutzer = verz + "/benutzer/";
        inst = verz + "/inst/";
        std::filesystem::create_directories(benutzer);
        std::filesystem::create_directories(inst);
        Ini_SetzePfade(u"", kalw::Utf8ToU16(ini), u"", u"");
        altload = loadpath;
        altbenutzer = benutzerverz;
        altshl = shlinifile;
        Pfade();
    }
    void Pfade() {
        loadpath = kalw::Utf8ToU16(inst);
        benutzerverz = kalw::Utf8ToU16(benutzer);
        shlinifile = u"shl.ini";
    }
    // A clean program context (it resets the paths too) with the test's folders.
    // The folders start empty again.
    void Frisch() {
        Neustart();
        Pfade();
        for (const std::string& v : {benutzer, inst}) {
            std::filesystem::remove_all(v);
            std::filesystem::create_directories(v);
        }
    }
    void TearDown() override {
        loadpath = altload;
        benutzerverz = altbenutzer;
        shlinifile = altshl;
        Ini_SetzePfade(u"", u"", u"", u"");
        ProzTest::TearDown();
    }

    // Writes a file below the test's folder (folders made), bytes as given.
    std::string Datei(const std::string& name, const std::string& inhalt) {
        const std::string pfad = name.starts_with('/') ? name : verz + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(pfad).parent_path());
        std::ofstream(pfad, std::ios::binary) << inhalt;
        return pfad;
    }
    // The settings file's text, read back.
    std::string IniText() {
        std::ifstream f(ini, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // Reads the definitions of the settings file text.
    void Definitionen(const std::string& text) {
        Datei("KALW.INI", text);
        host.boxesShown.clear();
        Syhili_HandleFile(0, 0);
    }
    // The number of languages in use.
    static int Sprachen() {
        int n = 0;
        for (const Syhili_Sprache& s : Syhili_SprachTab)
            if (!s.namelong.empty()) ++n;
        return n;
    }
    // Class of a word in language n's keywords (0 none) and the entry.
    static int Klasse(int n, std::u16string_view wort, const Syhili_WortEintrag** e = nullptr) {
        return Syhili_SucheIndex(Syhili_SprachTab[n - 1].keywords, wort, nullptr, e);
    }
    // Codes a file with header 2 by the kalcode program.
    void Kodiere(const std::string& ein, const std::string& aus) {
        const std::string kdo =
            "'" + KALW_BINARY_DIR + "/kalcode' -n geheimnis '" + ein + "' '" + aus + "' >/dev/null";
        ASSERT_EQ(0, std::system(kdo.c_str()));
    }
};

// One language section: the head keys and classes "name|type|inc" (fields may be empty).
inline std::string Sektion(int n, const std::string& kurz, const std::string& typ,
                           std::initializer_list<std::string> klassen, const std::string& rest = "") {
    std::string s = "[SHL" + std::to_string(n) + "]\nNameShort=" + kurz + "\nNameLong=" + kurz + " lang\n";
    if (!typ.empty()) s += "Type=" + typ + "\n";
    s += rest;
    int c = 0;
    for (const std::string& k : klassen) {
        ++c;
        const size_t a = k.find('|'), b = k.find('|', a + 1);
        const std::string p = "Color" + std::to_string(c);
        s += p + "Name=" + k.substr(0, a) + "\n";
        if (b > a + 1) s += p + "Type=" + k.substr(a + 1, b - a - 1) + "\n";
        if (b + 1 < k.size()) s += p + "Inc1=" + k.substr(b + 1) + "\n";
    }
    return s;
}

} // namespace shltest
