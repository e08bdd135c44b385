// SDFTEST: has the SDF procedure of a work area syntax-checked by the SDF of a
// host. The editor composes one to three calls of the command procedure
// "sdftest.zub.proc" with @INPUT; that procedure talks to the host and puts the
// host's findings into the area as MARK commands. The handler is
// Kdo_SdfTest (interp/kdohandler.h); it lives here because a missing
// profile opens the transfer-profile dialog.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CKalDoc;

// One block of "//" statement lines of one program: the program's name and
// the line-number texts of the block's first and last line.
struct SdfTestBlock {
    std::u16string programm;
    std::u16string erste;
    std::u16string letzte;
};

// Blocks the statement check sends at most (the program-block list's capacity).
inline constexpr int SDFTEST_BLOECKEMAX = 65;
// A block text that holds more than this many characters is closed and the
// next block goes into the next text (and so into the next call).
inline constexpr size_t SDFTEST_TEXTMAX = 270;
// Longest profile name that goes into a call: a name of the dialog has 16
// characters, a leading level digit adds one; this leaves room for hand-made
// settings and keeps every call far below the 1,024 characters of a line.
inline constexpr size_t SDFTEST_PROFILMAX = 64;
// The profile used when neither P= nor the area's remote profile names one.
inline constexpr char16_t SDFTEST_STDPROFIL[] = u"sdftest";

// The call texts, before the special-variable substitution: one call when stmt
// is 0 or the block list is empty (it failed or the area has no statement
// blocks); otherwise one call per block text, at most three. Blocks that do not
// fit into three texts are not sent. Inside the sdftest='...' literal each
// quote is doubled. The profile name goes in as it stands: the caller has
// checked it (SdfTest_ProfilNameOk).
std::vector<std::u16string> SdfTest_Aufrufe(std::u16string_view profil,
                                            const std::vector<SdfTestBlock>& bloecke, unsigned char stmt);

// Whether name may stand in a call as the profile name: 1 to SDFTEST_PROFILMAX
// letters, digits, '-', '_', '$' or '.'. Anything else (a quote, a comma, a
// parenthesis, a blank, a variable or special-variable sign) could change what
// the @INPUT call does.
bool SdfTest_ProfilNameOk(std::u16string_view name);

// The program blocks of doc in area order (Syhili_SdfProgBloecke). False, and
// an empty list, when the list cannot be made in full: the area has no language
// or keywords, or more than SDFTEST_BLOECKEMAX blocks.
bool SdfTest_Bloecke(CKalDoc* doc, std::vector<SdfTestBlock>& bloecke);

// 1 while a call of the procedure runs.
extern unsigned char sdftestlaeuft;
