// Fixture of the writer tests: the code-conversion fixture (fresh folder with
// TMP inside it, headless host recording every box, real areas, the shipped
// code-page file, the command record restored) plus a folder for the files
// written, the writer's settings at their defaults, and helpers that build
// areas, run WRITE and look at the bytes on disk.
#pragma once

#include "core/codeconv_fixture.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/meldung.h"
#include "core/dokdatei.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/satz.h"
#include "fileio/leser.h"
#include "interp/bereich.h"
#include "fileio/schreiber.h"
#include "interp/kdohandler.h"
#include "interp/kdokontext.h"
#include "platform/fehler.h"
#include "tempverz.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace writertest {

// One record: its text (UTF-8 here, in the area's code in the area) and record-end type.
struct Satz {
    std::u16string text;
    uint8_t satzende = SATZEND_AREA;
};

class WriterTest : public CodeconvTest {
  protected:
    void SetUp() override {
        CodeconvTest::SetUp();
        Set_ResSprache(SPRACHE_DEU, {});
        bmode = 0;
        bdir.clear();
        bext.clear();
        wrtemp = 0;
        ftmode = 0;
        namechangewrite = 1;
        fernzugriff = 0;
        bereichart = 0;
        bereichanz = 0;
        kalw::Fehlersim_Set(0, 0);
        maxsatzlen = 32767;
        satzpuflen = maxsatzlen + 5;
    }
    void TearDown() override {
        kalw::Fehlersim_Set(0, 0);
        bmode = 0;
        ftmode = 0;
        bereichart = 0;
        maxsatzlen = 1024;
        satzpuflen = maxsatzlen + 5;
        CodeconvTest::TearDown();
    }

    // An area in code code (ANSI by default) holding the records, numbered 1, 2, ...
    CKalDoc* Arb(const std::vector<Satz>& saetze, int code = -1, unsigned char satzende = 1) {
        CKalDoc* d = Neue_Arb(1);
        d->m_format.code = static_cast<unsigned char>(code < 0 ? codeansi : code);
        d->Set_CodeBlank();
        d->m_formstand.satzende = satzende;
        int32_t nr = 10000;
        for (const Satz& s : saetze) {
            FarRef r = Satz_Neu(d, nr, s.text);
            Get_Satz(r, d)->satzende = s.satzende;
            nr += 10000;
        }
        kdokontext->doc = aktdoc = d;
        return d;
    }
    CKalDoc* Arb(std::initializer_list<const char16_t*> texte, int code = -1, unsigned char satzende = 1) {
        std::vector<Satz> v;
        for (const char16_t* t : texte)
            v.push_back({t});
        return Arb(v, code, satzende);
    }

    // Runs WRITE with the argument as the dispatcher hands it (blanks removed).
    int Write(CKalDoc* d, const std::u16string& arg) {
        std::u16string puf = arg;
        puf.push_back(0);
        return Kdo_Aufruf(Kdo_Write, d, static_cast<KdoZiel*>(nullptr), u"WRITE", puf.data(),
                          static_cast<int>(arg.size()));
    }
    // WRITE 'pfad' followed by the options text.
    int WriteNach(CKalDoc* d, const std::string& pfad, const std::u16string& optionen = u",O") {
        return Write(d, u"'" + kalw::NameFromNative(pfad) + u"'" + optionen);
    }

    // The writer core directly.
    short Schreib(CKalDoc* d, const std::string& pfad, WriteFileParams p = {}) {
        const std::u16string name = kalw::NameFromNative(pfad);
        p.name = name;
        p.doc = d;
        return Write_FileData(p);
    }

    // The bytes iconv gives for the UTF-8 text in the code nach (with -c, no BOM).
    static std::string Iconv(const std::string& utf8, const std::string& nach) {
        TempVerz t;
        SchreibDatei(t / "ein", utf8);
        const std::string kdo =
            "iconv -f UTF-8 -t " + nach + " '" + (t / "ein") + "' > '" + (t / "aus") + "'";
        EXPECT_EQ(0, std::system(kdo.c_str())) << kdo;
        return LiesDatei(t / "aus");
    }

    std::string Datei(const std::string& name) const { return files / name; }

    TempVerz files;
};

// A writer test whose files are read back: plain ANSI files, read without a
// guess at a UTF header and without the question about Unicode.
class WriterLeseTest : public WriterTest {
  protected:
    void SetUp() override {
        WriterTest::SetUp();
        utfheadles = 2;
        unicodeantwort = 0;
        stdcode = codeansi;
    }
};

// Bytes written as hexadecimal pairs, for readable failures.
inline std::string Hex(const std::string& s) {
    std::string h;
    char b[4];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X ", c);
        h += b;
    }
    if (!h.empty()) h.pop_back();
    return h;
}

} // namespace writertest
