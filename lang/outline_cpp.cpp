// The preprocessor directives of a C/C++ area, paired #if/#ifdef/#ifndef with
// their #elif, #else and #endif, for the structure-partner search.
#include "lang/klammer.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "interp/msgpump.h"
#include "lang/syhilidaten.h"

#include <algorithm>
#include <string_view>

// Collects the conditional directives of one work area and links each to its counterpart.
// Outline_CppStruktur walks the records, matches the first word of each against a small table and
// appends hits through Eintr_CPPFund. Cpp_Paaren then runs once over the finished list and fills
// in nesting level and partner. The list is global and is emptied at the start of a collection, so
// it describes only the area collected last.
std::vector<Outline_Eintrag> outlineliste;

namespace {

constexpr size_t CPP_TEXTMAX = 128;
constexpr size_t CPP_STAPEL = 257; // open directives at most
constexpr size_t CPP_WACHSTUM = 200;

struct Cpp_Direktive {
    int16_t art;
    std::u16string_view text;
};
// Cpp_Oeffnet tests for the range 1 to 3, so a new opening directive needs a code in that range.
constexpr Cpp_Direktive CPP_DIREKTIVEN[] = {{1, u"#if"},    {51, u"#else"},  {101, u"#endif"},
                                            {2, u"#ifdef"}, {3, u"#ifndef"}, {52, u"#elif"}};

bool Cpp_Oeffnet(int16_t art) {
    return art >= 1 && art <= 3;
}

// Pairs the entries in order; the first directive that breaks the nesting
// stops the matching and leaves the rest unmatched.
void Cpp_Paaren() {
    std::vector<int32_t> stapel;
    for (size_t i = 0; i < outlineliste.size(); ++i) {
        Outline_Eintrag& e = outlineliste[i];
        const auto nr = static_cast<int32_t>(i);
        if (Cpp_Oeffnet(e.art)) {
            // Entries from here on keep the level -1 they got when they were appended.
            if (stapel.size() >= CPP_STAPEL) return;
            e.stufe = static_cast<int16_t>(stapel.size());
            stapel.push_back(nr);
            continue;
        }
        if (stapel.empty()) return;
        Outline_Eintrag& oben = outlineliste[static_cast<size_t>(stapel.back())];
        if (e.art == 51) {
            if (!Cpp_Oeffnet(oben.art) || oben.sonst) return;
            oben.sonst = 1;
        } else if (e.art == 52) {
            if (oben.art != 1) return;
        } else if (e.art == 101) {
            if (!Cpp_Oeffnet(oben.art)) return;
            // Only the opener points forward, to its #endif; the others point back to the opener.
            // For #if, #else, #endif at 0, 1, 2 the partners become 2, 0, 0, all at level 0.
            oben.partner = nr;
            stapel.pop_back();
        }
        e.stufe = oben.stufe;
        // Still valid after the pop, since oben refers into outlineliste and not into the stack.
        e.partner = static_cast<int32_t>(&oben - outlineliste.data());
    }
}

} // namespace

int Cpp_ZeichenKlasse(char16_t c) {
    if ((c >= u'a' && c <= u'z') || c == u'#') return 1;
    return c == 0 || c == u' ' ? 2 : 0;
}

// The text must end with a null character. Returns 1 when memory runs out, else 0.
int Eintr_CPPFund(const char16_t* text, const FarRef& satz, int16_t art) {
    try {
        // Grows by doubling, but to no less than 200 entries.
        if (outlineliste.size() == outlineliste.capacity())
            outlineliste.reserve(std::max(outlineliste.size() * 2, CPP_WACHSTUM));
        Outline_Eintrag e;
        e.art = art;
        e.text = std::u16string_view(text).substr(0, CPP_TEXTMAX);
        e.satz = satz;
        e.stufe = e.text.starts_with(u'!') ? 0 : -1;
        e.nummer = static_cast<int32_t>(outlineliste.size());
        outlineliste.push_back(std::move(e));
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

// Returns 2 on every path. An interrupted walk still pairs what it has collected so far.
int Outline_CppStruktur(CKalDoc* doc, int abbrechbar) {
    if (!doc || !shlok || doc->m_sprache < 1 || doc->m_sprache > SHL_SPRACHEN) return 2;
    std::vector<char16_t> text, gross;
    try {
        text.resize(static_cast<size_t>(std::max(satzpuflen, 1)) + 2);
        gross.resize(text.size());
        outlineliste.clear();
        outlineliste.shrink_to_fit();
        outlineliste.reserve(CPP_WACHSTUM);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    // "#" and the blank in the area's code, as the upper-cased copy holds them.
    char16_t zeichen[2] = {u'#', u' '};
    if (doc->m_format.code != codeunicode) {
        // The conversion may change the global codefehler, so its earlier value is put back.
        const int fehler = codefehler;
        Conv_Code(zeichen, 2, doc->m_format.code, codeunicode);
        codefehler = fehler;
    }
    SatzGang g(doc, doc->m_liste.erstsatz);
    while (g.Weiter()) {
        if (abbrechbar && Msg_Pump(3)) break;
        const int n = g.Kopf().laenge;
        if (n <= 1) continue;
        if (static_cast<size_t>(n) + 2 > text.size()) continue; // longer than any record may be
        Get_SatzText(g.Satz(), doc, text.data());
        // A directive counts only when its "#" is the record's first character.
        if (text[0] != zeichen[0]) continue; // cheap test before the copies
        Conv_UpperCode(gross.data(), text.data(), n, doc->m_format.code);
        if (gross[0] != zeichen[0]) continue;
        // Without a blank the whole record is the word; "#ifdef X" gives 6.
        const int ende =
            static_cast<int>(std::find(gross.begin(), gross.begin() + n, zeichen[1]) - gross.begin());
        if (doc->m_format.code != codeunicode) Conv_Code(text.data(), ende, codeunicode, doc->m_format.code);
        const std::u16string_view wort(text.data(), static_cast<size_t>(ende));
        for (const Cpp_Direktive& d : CPP_DIREKTIVEN)
            if (Syhili_GleichOhneFall(wort, d.text)) {
                // The word is a slice of the record buffer with no terminator of its own, which
                // Eintr_CPPFund needs.
                const std::u16string w(wort);
                Eintr_CPPFund(w.c_str(), g.Satz(), d.art);
                break;
            }
    }
    Cpp_Paaren();
    return 2;
}
