// STT (blanks to tab characters) and TTS (tab characters to blanks) over the
// records of a range, with the view's tab width. Operand: [range] [,A]; A alone
// or ",A" turns every run of blanks and tabs into one tab (STT). The reader and
// the writer call the handler with the keywords SXT and TXS for the whole area:
// their operand text is not a range and is passed over, and they leave the
// area's tab-expanded flag alone. The conversion always uses the tab character
// 9, also where the display would show tabs as stored, and a line whose
// expansion would pass the maximum record length stays as it is. Records that
// come out the same are not rewritten.
#include "commands/satztext_intern.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/kdoziel.h"

#include <cstring>
#include <string>

namespace {

constexpr char16_t TAB = u'\t';

// TTS: the expanded line with each tab as a blank. -1 when the line cannot be
// expanded within the maximum record length.
int Tabs_ZuBlanks(const char16_t* text, int len, char16_t* aus, char* arten, int weite, char16_t blank) {
    if (!std::char_traits<char16_t>::find(text, static_cast<size_t>(len), TAB)) return -1;
    const int n = Expand_Tabs(aus, text, arten, nullptr, len, maxsatzlen + 1, weite, blank, nullptr, nullptr);
    if (!std::memchr(arten, TABART_TAB, static_cast<size_t>(n))) return -1;
    for (int i = 0; i < n; ++i)
        if (aus[i] == TAB) aus[i] = blank;
    return n;
}

// STT: in each complete segment of the tab width that ends in blanks, the
// blanks behind its last other character become one tab; then the fill
// positions behind the tabs are dropped. -1 as for Tabs_ZuBlanks.
int Blanks_ZuTabs(const char16_t* text, int len, char16_t* aus, char* arten, int weite, char16_t blank) {
    const int n = Expand_Tabs(aus, text, arten, nullptr, len, maxsatzlen + 1, weite, blank, nullptr, nullptr);
    // Compressing a line whose tabs could not be expanded would drop its blanks.
    if (std::char_traits<char16_t>::find(text, static_cast<size_t>(len), TAB) &&
        !std::memchr(arten, TABART_TAB, static_cast<size_t>(n)))
        return -1;
    for (int s = 0; s + weite <= n; s += weite) {
        const int e = s + weite - 1;
        if (aus[e] != blank) continue;
        int j = e;
        while (j >= s && aus[j] == blank)
            --j;
        if (j >= s && aus[j] == TAB) continue;
        aus[j + 1] = TAB;
    }
    return Compress_Tabs(aus, aus, n, weite, blank, nullptr, nullptr);
}

// STT with A: every run of blanks and tabs becomes one tab.
int Laeufe_ZuTabs(const char16_t* text, int len, char16_t* aus, char16_t blank) {
    int n = 0;
    bool lauf = false;
    for (int i = 0; i < len; ++i) {
        const char16_t c = text[i];
        const bool leer = c == blank || c == TAB;
        if (!leer)
            aus[n++] = c;
        else if (!lauf)
            aus[n++] = TAB;
        lauf = leer;
    }
    return n;
}

} // namespace

int Kdo_SttTts(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!doc || !kdowort) return 1;
    const bool zutabs = kdowort[0] == u'S';
    const bool intern = kdowort[0] && kdowort[1] == u'X';
    std::u16string arg;
    if (!intern) arg.assign(text, static_cast<size_t>(laenge > 0 ? laenge : 0));
    bool alle = false;
    if (arg == u"A" || arg == u"a") {
        alle = true;
        arg.clear();
    } else if (const size_t k = arg.find(u",A"); k != std::u16string::npos) {
        alle = true;
        arg.resize(k);
    } else if (const size_t k2 = arg.find(u",a"); k2 != std::u16string::npos) {
        alle = true;
        arg.resize(k2);
    }
    if (Satztext_Bereich(arg.c_str(), 0, view, 0)) return 1;

    const SatztextArbeit puf;
    if (!puf.ok()) return 1;
    char16_t* alt = puf.alt();
    char16_t* neu = puf.neu();
    const int weite = Satztext_Tabweite(view);
    const char16_t blank = doc->m_format.fuellzeichen;

    bool geaendert = false;
    const int rc = Satztext_Lauf(doc, view, [&](const FarRef& satz, SatzKopf* kopf, BereichEintrag*) {
        const int len = kopf->laenge;
        if (len < 0) return 0;
        if (Get_SatzText(satz, doc, alt)) return 1;
        int n;
        if (!zutabs)
            n = Tabs_ZuBlanks(alt, len, neu, puf.arten(), weite, blank);
        else if (alle)
            n = Laeufe_ZuTabs(alt, len, neu, blank);
        else
            n = Blanks_ZuTabs(alt, len, neu, puf.arten(), weite, blank);
        if (n < 0 || (n == len && std::memcmp(neu, alt, static_cast<size_t>(n) * sizeof(char16_t)) == 0))
            return 0;
        geaendert = true;
        return Satztext_Ersetzen(doc, satz, neu, n, SCHREIB_MODIF);
    });
    if (!intern) doc->m_formstand.tabexpandiert = 0;
    if (geaendert) doc->UpdateViews();
    return rc ? 1 : 0;
}
