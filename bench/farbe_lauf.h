// What the colouring benchmarks share: the languages read as the program reads
// them at start-up (the shl.ini installed beside the program; a copy lies beside
// the benchmark), the COBOL and SDF texts they paint, and the check that an
// area really is coloured: a benchmark of an uncoloured paint would prove
// nothing.
#pragma once

#include "core/inispeicher.h"
#include "core/kaldoc.h"
#include "lang/syhili.h"
#include "lang/syhili_farbe.h"
#include "lang/syhilidaten.h"
#include "platform/ustring.h"
#include "view/kalview.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace farbelauf {

inline const std::vector<std::string> COBOL = {
    "000100 MAIN-PARA.",
    "000200     MOVE 12 TO WS-COUNT.",
    "000300*    A COMMENT LINE HERE",
    "000400     DISPLAY 'THE VALUE IS ' WS-COUNT.",
    "000500     PERFORM CALC-PARA UNTIL WS-COUNT > 100 OR WS-FLAG = 'Y'.",
    "000600     COMPUTE WS-TOTAL = WS-TOTAL + WS-COUNT * 3."};
inline const std::vector<std::string> SDF = {"/SHOW-FILE-ATTRIBUTES FILE-NAME=ABC.DATA, -",
                                             "/   INFORMATION=*ALL",
                                             "/REMARK THIS IS A REMARK",
                                             "/SET-VARIABLE VAR='TEXT &(LENGTH(X)) MORE'; DELETE-FILE X",
                                             "/IF (A = 1) \"COMMENT\"",
                                             "/START-PROGRAM FROM-FILE=PROG1, RUN-MODE=*STD"};

// The installed definitions with nothing of the user's in their place: no
// settings file and leer, a folder of the benchmark's own, as the user's.
inline bool Sprachen(const std::string& leer) {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    Ini_SetzePfade(u"", u"", u"", u"");
    loadpath = kalw::NameFromNative(exe.parent_path().string()) + u"/";
    benutzerverz = kalw::NameFromNative(leer) + u"/";
    shlinifile = u"shl.ini";
    Syhili_HandleFile(0, 0);
    return shlok != 0;
}

inline bool Schreibe(const std::string& pfad, const std::vector<std::string>& muster, int n) {
    std::FILE* f = std::fopen(pfad.c_str(), "wb");
    if (!f) return false;
    for (int i = 0; i < n; ++i) {
        const std::string& z = muster[static_cast<size_t>(i) % muster.size()];
        std::fwrite(z.data(), 1, z.size(), f);
        std::fputc('\n', f);
    }
    return std::fclose(f) == 0;
}

// The area's language is name, as the automatic choice made it, with its
// keywords: the line is coloured at column spalte.
inline bool Gefaerbt(CKalDoc* doc, CKalView* v, const char16_t* name, std::u16string_view zeile, int spalte) {
    const char16_t* gewaehlt = doc->m_sprache ? Syhili_SprachName(doc->m_sprache) : u"";
    if (!gewaehlt || std::u16string_view(gewaehlt) != name) {
        std::fprintf(stderr, "the automatic choice did not pick %s\n", kalw::U16ToUtf8(name).c_str());
        return false;
    }
    std::vector<uint16_t> k(zeile.size() + 1, 0);
    Syhili_ColorZeile(doc, v, zeile.data(), k.data(), nullptr, static_cast<int>(zeile.size()),
                      doc->m_liste.erstsatz);
    if ((k[static_cast<size_t>(spalte)] & 0xFF) == 0) {
        std::fprintf(stderr, "%s: \"%s\" is not coloured at column %d\n", kalw::U16ToUtf8(name).c_str(),
                     kalw::U16ToUtf8(zeile).c_str(), spalte + 1);
        return false;
    }
    return true;
}

} // namespace farbelauf
