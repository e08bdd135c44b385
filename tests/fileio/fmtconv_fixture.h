// Fixture of the record-format tests: the code-conversion fixture (fresh
// folder, headless host, shipped code page, areas on the real record store)
// plus the command call as the dispatcher makes it. An area is compared as one
// picture: a line per record, "end type:text", end types A (area), C
// (continued), D (CR LF), U (LF), M (CR); a CR in a text shows as "<CR>",
// other control characters and units above 0x7E as "<xx>"/"<xxxx>".
#pragma once

#include "core/codeconv_fixture.h"
#include "reader_fixture.h"

#include "core/undo.h"
#include "core/dateidienst.h"
#include "fileio/satzformat.h"

#include <source_location>
#include <string>
#include <utility>
#include <vector>

namespace fmttest {

// Record texts shown as the reader's tests show them.
using readertest::Zeile;

// A record as the tests build it: text and record-end type.
struct TSatz {
    std::u16string text;
    int ende = SATZEND_AREA;
};

// n characters of a byte string as a record text (one byte per unit).
inline std::u16string Bytes(std::string_view b) {
    std::u16string t;
    for (char c : b)
        t += static_cast<char16_t>(static_cast<unsigned char>(c));
    return t;
}

class FmtTest : public CodeconvTest {
  protected:
    void SetUp() override {
        CodeconvTest::SetUp();
        undoaus = 0;
        debugwrite = 0;
    }

    // A new area (data location ort) with the records, line numbers 1.0000, 2.0000, ...
    CKalDoc* Arb(const std::vector<TSatz>& saetze, int ort = DATENORT_M, int code = -1) {
        CKalDoc* d = Neue_Arb(ort);
        d->m_format.code = static_cast<unsigned char>(code < 0 ? codeansi : code);
        d->Set_CodeBlank();
        int32_t nr = 10000;
        for (const auto& s : saetze) {
            const FarRef r = Satz_Neu(d, nr, s.text);
            Get_Satz(r, d)->satzende = static_cast<uint8_t>(s.ende);
            nr += 10000;
        }
        return d;
    }

    void TearDown() override {
        aktdoc = nullptr;
        CodeconvTest::TearDown();
    }

    // Runs the command as the dispatcher would: keyword, argument in a writable
    // buffer; without a view, operands are evaluated in aktdoc.
    int Kdo(CKalDoc* d, const char16_t* wort, std::u16string arg, CKalView* view = nullptr) {
        aktdoc = d;
        kdokontext->doc = d;
        kdokontext->kdowort = wort;
        return Kdo_Aufruf(Kdo_Reformat, d, view, wort, arg.data(), static_cast<int>(arg.size()));
    }

    static char Typ(int ende) {
        switch (ende) {
        case SATZEND_AREA:
            return 'A';
        case SATZEND_CONT:
            return 'C';
        case SATZEND_DOS:
            return 'D';
        case SATZEND_UNIX:
            return 'U';
        case SATZEND_MAC:
            return 'M';
        default:
            return '?';
        }
    }

    // The area's picture; records of negative length are left out.
    std::string Bild(CKalDoc* d) {
        std::string s;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
            SatzKopf* k = Get_Satz(r, d);
            if (k->laenge < 0) continue;
            const char typ = Typ(k->satzende);
            if (!s.empty()) s += '\n';
            s += typ;
            s += ':' + Zeile(Text(d, r));
        }
        return s;
    }

    // All record texts joined (the byte stream a binary write would produce).
    std::u16string Strom(CKalDoc* d) {
        std::u16string s;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr))
            s += Text(d, r);
        return s;
    }

    std::vector<int32_t> Zeilnummern(CKalDoc* d) {
        std::vector<int32_t> v;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr))
            v.push_back(Get_Satz(r, d)->zeilnum);
        return v;
    }
};

} // namespace fmttest
