// Fixture of the reader tests: a fresh temporary folder per test (TMP points
// there, so page files land in it too), the headless UI host recording every
// box, the global buffers and the shipped code page loaded once, and areas that
// are destroyed at the end. An area is compared as one picture: a line per
// record, "line number:end type:text", end types A (area), C (continued),
// D (CR LF), U (LF); a CR inside a text shows as "<CR>", other control
// characters and units above 0x7E as "<xx>"/"<xxxx>".
#pragma once

#include <gtest/gtest.h>

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "core/satzliste.h"
#include "core/dateidienst.h"
#include "shell/kalapp.h"
#include "interp/satzhilf.h"
#include "interp/kdotext.h"
#include "core/undo.h"
#include "core/optionen.h"
#include "interp/kdomem.h"
#include "fileio/kdoread.h"
#include "fileio/leser.h"
#include "interp/bereich.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "tempverz.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace readertest {

inline std::string Zeichen(char16_t c) {
    if (c == u'\r') return "<CR>";
    char puf[16];
    if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
    std::snprintf(puf, sizeof puf, c < 0x100 ? "<%02X>" : "<%04X>", static_cast<unsigned>(c));
    return puf;
}

inline std::string Zeile(const std::u16string& t) {
    std::string s;
    for (char16_t c : t)
        s += Zeichen(c);
    return s;
}

class ReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static const bool bereit = [] {
            codepagefile = kalw::NameFromNative(KALW_BINARY_DIR + "/codepage.txt");
            return Handle_Areas(1) == 1 && Get_CodePageFile() == 0;
        }();
        ASSERT_TRUE(bereit);
        ASSERT_FALSE(tmp.pfad.empty());
        ::setenv("TMP", tmp.pfad.c_str(), 1);
        host.echoToStderr = false;
        kalw::SetUi(&host);
        Set_ResSprache(SPRACHE_DEU, {});
        openmode = stdopenmode = 1;
        leseaktiv = 0;
        dmsflag = fehlerflag = 0;
        prozstufe = batchmodus = 0;
        utfheadles = 2;
        unicodeantwort = 0;
        bereichanz = 0;
        bereichart = 0;
        dateilauf = 0;
        stdcode = codeansi;
    }

    void TearDown() override {
        areas.clear();
        for (int i = 0; i < SATZLISTEN; ++i)
            Free_SatzKette(&satzlisten[i]);
        kalw::SetUi(nullptr);
        ::unsetenv("TMP");
        maxsatzlen = 1024;
        satzpuflen = maxsatzlen + 5;
        readzaehlvar = readfehlervar = 255;
    }

    // A new empty user area numbered nr (default 1, 2, ... in the test).
    CKalDoc* Arb(short nr = -1) {
        areas.push_back(std::make_unique<CKalDoc>());
        CKalDoc* d = areas.back().get();
        d->m_doknum = nr >= 0 ? nr : static_cast<short>(areas.size());
        d->m_format.code = codeansi;
        return d;
    }

    // Writes a file into the test folder and returns its path.
    std::string Datei(const std::string& name, const std::string& bytes) {
        const std::string p = tmp / name;
        SchreibDatei(p, bytes);
        return p;
    }
    static std::u16string U(const std::string& s) { return kalw::NameFromNative(s); }

    // Read_FileData with the defaults of READ for one file.
    short Lies(CKalDoc* d, const std::string& pfad, unsigned char enc = 0, char16_t modus = u'M',
               unsigned char ort = 1) {
        const std::u16string name = U(pfad);
        ReadFileParams p;
        p.name = name;
        p.doc = d;
        p.encoding = enc;
        p.modus = modus;
        p.location = ort;
        return Read_FileData(p);
    }

    static std::u16string Text(CKalDoc* d, const FarRef& r) {
        SatzKopf* k = Get_Satz(r, d);
        if (!k || k->laenge <= 0) return {};
        std::u16string t(static_cast<size_t>(k->laenge), u'?');
        Get_SatzText(r, d, t.data());
        return t;
    }

    // The area's records: "line number:end type:text" each, newline-separated.
    static std::string Bild(CKalDoc* d) {
        std::string s;
        SatzKopf* k = nullptr;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, &k)) {
            k = Get_Satz(r, d);
            if (!s.empty()) s += '\n';
            static const char ART[] = "ACDUM";
            s += std::to_string(k->zeilnum) + ":" + (k->satzende < 5 ? ART[k->satzende] : '?') + ":" +
                 Zeile(Text(d, r));
        }
        return s;
    }

    // Texts only, one line per record.
    static std::string Texte(CKalDoc* d) {
        std::string s;
        SatzKopf* k = nullptr;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, &k)) {
            if (!s.empty()) s += '\n';
            s += Zeile(Text(d, r));
        }
        return s;
    }

    // Text kinds of the records (1 cells, 2 block of either width, 3 in the file ...), as digits.
    static std::string Arten(CKalDoc* d) {
        std::string s;
        SatzKopf* k = nullptr;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, &k)) {
            k = Get_Satz(r, d);
            const int art = Ref_Art(k->text);
            s += static_cast<char>('0' + (art == TEXT_BLOCK8 ? TEXT_BLOCK : art));
        }
        return s;
    }

    // Texts of the boxes shown so far, joined by "|".
    std::string Boxen() const {
        std::string s;
        for (auto& b : host.boxesShown)
            s += (s.empty() ? "" : "|") + kalw::U16ToUtf8(b.text);
        return s;
    }

    TempVerz tmp;
    kalw::HeadlessUiHost host;
    std::vector<std::unique_ptr<CKalDoc>> areas;
};

} // namespace readertest
