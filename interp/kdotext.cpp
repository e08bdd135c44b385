// Command-text helpers: line-number text, blank removal, tab expansion and
// compression, tab positions, program-key labels and the view-update helpers.
// Tab expansion works on display lines whose kinds array tells tabs, their fill
// and ordinary characters apart, so callers can map between text and display
// columns and store the text back without the fill.
#include "interp/kdotext.h"

#include "core/anfangswert.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/modulreset.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

unsigned char tabsein = 0;
char16_t tabzeichen = u' ';
short tabanzahl = 0;
// One entry more than the largest column count, so a 0 still follows the last position when all 32
// are in use.
short tabpositionen[TABPOS_MAX + 1] = {};
unsigned char alleupdate = 0;
unsigned char kdofeldzahlanf = 0;
short echtdoknum = 0;

namespace {
// Start values of this file's globals, taken right after their definitions above.
const auto anfangswerte_kdotext = std::make_tuple(
    Anfangswert(tabsein), Anfangswert(tabzeichen), Anfangswert(tabanzahl), Anfangswert(tabpositionen),
    Anfangswert(alleupdate), Anfangswert(kdofeldzahlanf), Anfangswert(echtdoknum));
} // namespace

// Restores only what the tuple above holds, so a new global that has to be reset must be added
// there as well.
void Reset_KdoText() {
    Anfangswerte_Zurueck(anfangswerte_kdotext);
}
KALW_MODULRESET(RESET_KDOTEXT, Reset_KdoText)

const char16_t* Format_Zeilennummer(int32_t zeilnum, int art) {
    static char16_t puffer[32];
    char roh[24];
    // At least 8 positions; a larger value keeps all its digits in front of the last four.
    std::snprintf(roh, sizeof roh, art == 3 || art == 4 ? "%.8ld" : "%8ld", static_cast<long>(zeilnum));
    // With n at least 8, ganz is at least 4, so splitting off the last four digits always leaves
    // integer positions. For 15000 the text "   15000" splits into "   1" and "5000".
    const size_t n = std::strlen(roh);
    const size_t ganz = n - 4; // integer positions
    std::string s(roh, ganz);
    s += '.';
    s.append(roh + ganz, 4);
    // The units digit and the first three decimals are never blank.
    for (size_t i : {ganz - 1, ganz + 1, ganz + 2, ganz + 3})
        if (s[i] == ' ') s[i] = '0';
    switch (art) {
    case 1:
    case 3:
        // Keeps the integer positions, the point and two decimals; the rest is cut, so 19999 gives
        // "1.99".
        s.resize(ganz + 3);
        break;
    case 5:
        s.resize(ganz + 3);
        s.erase(0, s.find_first_not_of(' '));
        break;
    case 6:
        s.erase(0, s.find_first_not_of(' '));
        break;
    case 7:
        s.erase(0, s.find_first_not_of(' '));
        // The point is still in the text here and stops the search, so zeros of the integer part
        // survive: "10.0000" becomes "10.", then "10".
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        break;
    default:
        break;
    }
    std::copy(s.begin(), s.end(), puffer);
    puffer[s.size()] = 0;
    return puffer;
}

bool Is_KdoPrefix(char16_t c) {
    return c == cmdchar1[0] || c == cmdchar2[0];
}

// The output index never passes the input index, so dst may be src. With ' as quote and a blank as
// blank character, "a 'b c' d" becomes "a'b c'd" and posmap receives 0, 2, 3, 4, 5, 6, 8. The
// quotes themselves are copied, and a doubled quote switches the state twice and so leaves it
// unchanged.
short Param_OhneBlanks(char16_t* dst, const char16_t* src, int laenge, char16_t blank, short* posmap,
                       unsigned char beidequotes) {
    // Runs before the quote state is tracked, so trailing blanks go even when a quote is left
    // open.
    while (laenge > 0 && src[laenge - 1] == blank)
        --laenge;
    const char16_t q1 = quotezeichen[0];
    const char16_t q2 = quotezeichen2[0];
    bool inquote = false;
    int n = 0;
    for (int i = 0; i < laenge; ++i) {
        const char16_t c = src[i];
        if (c == q1 || (beidequotes && c == q2))
            inquote = !inquote;
        else if (c == blank && !inquote)
            continue;
        if (posmap) posmap[n] = static_cast<short>(i);
        dst[n++] = c;
    }
    dst[n] = 0;
    return static_cast<short>(n);
}

uint16_t Kopie_OhneEndBlanks(char16_t* dst, const char16_t* src, int laenge, char16_t blank) {
    while (laenge > 0 && src[laenge - 1] == blank)
        --laenge;
    std::memmove(dst, src, static_cast<size_t>(laenge) * sizeof(char16_t));
    dst[laenge] = 0;
    return static_cast<uint16_t>(laenge);
}

// Appends to ziel without clearing it. Each quote inside the text is doubled and counted: it's
// becomes 'it''s' and returns 1, so the appended length is the text's length plus 2 plus the
// result. An apostrophe serves when no quote character is set.
int String_Quote(std::u16string& ziel, std::u16string_view text) {
    const char16_t q = quotezeichen && *quotezeichen ? *quotezeichen : u'\'';
    int n = 0;
    ziel += q;
    for (const char16_t c : text) {
        ziel += c;
        if (c == q) {
            ziel += q;
            ++n;
        }
    }
    ziel += q;
    return n;
}

bool Is_TabExpand(const KdoZiel* view, const CKalDoc* doc) {
    if (view && view->m_schalter.hexa) return false;
    if (doc && (doc->m_tabaus || doc->m_format.fuellzeichen != u' ')) return false;
    return true;
}

// The fallback for lines shown as stored. It cuts at maxlen, treats a negative length as 0, and
// moves rather than copies because dst may be src.
static short Kopie_Unexpandiert(char16_t* dst, const char16_t* src, char* arten, int laenge, int maxlen) {
    const int n = std::clamp(laenge, 0, std::max(maxlen, 0));
    std::memmove(dst, src, static_cast<size_t>(n) * sizeof(char16_t));
    std::memset(arten, TABART_NORMAL, static_cast<size_t>(n));
    arten[n] = 0;
    return static_cast<short>(n);
}

// With width 4, "ab<tab>c" takes five positions of kinds "nntsn": the tab stands at 2, one fill at
// 3 and c at the stop 4. dst gets no terminating NUL; only arten does.
short Expand_Tabs(char16_t* dst, const char16_t* src, char* arten, char16_t* arbpuf, int laenge, int maxlen,
                  int tabweite, char16_t fuell, const KdoZiel* view, const CKalDoc* doc) {
    if (tabweite < 1 || !Is_TabExpand(view, doc)) return Kopie_Unexpandiert(dst, src, arten, laenge, maxlen);
    // Measure first: a line that would reach the limit is shown as stored.
    int anz = 0;
    bool tabs = false;
    for (int i = 0; i < laenge; ++i) {
        if (src[i] == u'\t') {
            // A tab always takes at least one position: with width 8 it adds 5 at column 3 and a
            // full 8 at column 8.
            anz += tabweite - anz % tabweite;
            tabs = true;
        } else {
            ++anz;
        }
    }
    if (!tabs || anz >= maxlen) return Kopie_Unexpandiert(dst, src, arten, laenge, maxlen);
    // Declared outside the branch because src may point into it until the end of the function.
    std::vector<char16_t> eigen;
    if (dst == src) {
        // dst is written ahead of src: read from a copy.
        if (!arbpuf) {
            eigen.assign(src, src + laenge);
            arbpuf = eigen.data();
        } else {
            std::memcpy(arbpuf, src, static_cast<size_t>(laenge) * sizeof(char16_t));
        }
        src = arbpuf;
    }
    int d = 0;
    for (int i = 0; i < laenge; ++i) {
        const char16_t c = src[i];
        dst[d] = c;
        if (c != u'\t') {
            arten[d++] = TABART_NORMAL;
            continue;
        }
        arten[d++] = TABART_TAB;
        // A tab on the last position before a stop gets no fill, since d is already a multiple of
        // the width.
        while (d % tabweite) {
            dst[d] = fuell;
            arten[d++] = TABART_FUELL;
        }
    }
    arten[d] = 0;
    return static_cast<short>(d);
}

short Compress_Tabs(char16_t* dst, const char16_t* src, int laenge, int tabweite, char16_t fuell,
                    const KdoZiel* view, const CKalDoc* doc) {
    if (tabweite < 1 || !Is_TabExpand(view, doc)) {
        std::memmove(dst, src, static_cast<size_t>(std::max(laenge, 0)) * sizeof(char16_t));
        return static_cast<short>(std::max(laenge, 0));
    }
    // dst never runs ahead of src, so the copy may be made in place.
    int n = 0;
    bool lauf = false;
    for (int i = 0; i < laenge; ++i) {
        const char16_t c = src[i];
        if (c == u'\t') {
            lauf = true;
        } else if (lauf && c == fuell) {
            // Here i is the display position, because src is the expanded line. Fill belonging to
            // a tab ends before the next stop, so a fill character on a stop is text. With width 4
            // and a tab at 2, a blank at 3 is dropped and one at 4 is kept.
            if (i % tabweite) continue;
            lauf = false;
        } else {
            lauf = false;
        }
        dst[n++] = c;
    }
    return static_cast<short>(n);
}

// For kinds "nntsn", text character 3 is found at display position 4, as the fill at 3 is skipped;
// character 5, past the end, gives 6.
int Get_AnzPosAusTextPos(int n, const char* arten) {
    int text = 0;
    int i = 0;
    for (; arten[i]; ++i) {
        if (arten[i] == TABART_FUELL) continue;
        if (text == n) return i;
        ++text;
    }
    return i + (n - text);
}

int Get_TextPosAusAnzPos(int n, const char* arten) {
    int text = 0;
    int i = 0;
    for (; i < n && arten[i]; ++i)
        if (arten[i] != TABART_FUELL) ++text;
    // A position on fill counts the tab before it, so it maps to the character after the tab: for
    // "nntsn" both 3 and 4 give 3.
    return text + (n - i);
}

// ":;:5,10" sets the tab character ';' and stores positions 4 and 9. Success leaves tabsein as it
// is; switching it on is not done here.
int Set_TabPositionen(const char16_t* text, const KdoZiel* view) {
    if (!text || !*text || *text == u' ') {
        tabsein = 0;
        return 0;
    }
    const char16_t* p = text;
    if (!view) view = Fokus_Ziel();
    char16_t zeichen = view ? view->m_schalter.htzeichen : u' ';
    if (p[0] == u':' && p[1] && p[2] == u':') {
        if (p[1] == u' ') return 2;
        zeichen = p[1];
        p += 3;
    }
    // Columns are collected locally and reach the globals only after the whole text has parsed,
    // which is what leaves the old definition intact on an error.
    short pos[TABPOS_MAX + 1] = {};
    int anz = 0;
    for (;;) {
        long n = 0;
        bool ziffer = false;
        for (; *p >= u'0' && *p <= u'9'; ++p) {
            ziffer = true;
            // Further digits are read but no longer added once n reaches 100000, so a long number
            // cannot overflow.
            if (n < 100000) n = n * 10 + (*p - u'0');
        }
        // Also catches a trailing or doubled comma, where no digit follows.
        if (!ziffer || n < 2) return 2;
        if (anz == TABPOS_MAX) return 4;
        if (anz > 0 && n - 1 <= pos[anz - 1]) return 3;
        pos[anz++] = static_cast<short>(std::min(n - 1, 32767L));
        if (!*p) break;
        if (*p != u',') return 2;
        ++p;
    }
    tabzeichen = zeichen;
    tabanzahl = static_cast<short>(anz);
    std::copy(std::begin(pos), std::end(pos), tabpositionen);
    return 0;
}

std::u16string Get_ProgTastName(int n) {
    if (n == 0) return u"F7: ";
    if (n < 1 || n >= PROGTAST_ANZ) return {};
    // 1..26 map to A..Z; from 27 on, n + 21 is the code of a digit: 27 gives 48, '0', and 36 gives
    // 57, '9'.
    const char16_t c = n <= 26 ? static_cast<char16_t>(u'A' + n - 1) : static_cast<char16_t>(n + 21);
    // Character by character: GCC 12 warns wrongly about the literal's copy in
    // a concatenation here.
    return std::u16string{u'F', u'8', u'+', c, u':', u' '};
}

void Update_AlleArb() {
    for (int i = 0; i <= 32; ++i) {
        CKalDoc* doc = doktab[i];
        if (!doc || !(doc->m_arbstand.updatefaellig || alleupdate)) continue;
        doc->UpdateViews();
        doc->m_arbstand.updatefaellig = 0;
    }
    // Cleared only after the loop, since every area has to see it.
    alleupdate = 0;
}

void Set_KdoFeldZahl(KdoZiel* view) {
    // Without a view the request stays pending for a later call.
    if (!kdofeldzahlanf || !view) return;
    // From here the request is used up, even when the checks below leave the field alone.
    kdofeldzahlanf = 0;
    if (echtdoknum == 32) return;
    const char16_t* feld = view->m_kdofeld;
    const bool leer = std::all_of(feld, feld + KDOFELD_LEN, [](char16_t c) { return c == u' ' || c == 0; });
    // Other text in the field is kept; only a blank field or one starting with a digit is
    // replaced.
    if (!leer && !(feld[0] >= u'0' && feld[0] <= u'9')) return;
    char zahl[8];
    const int n = std::snprintf(zahl, sizeof zahl, "%d", echtdoknum);
    std::u16string text;
    for (int i = 0; i < n; ++i)
        text += static_cast<char16_t>(zahl[i]);
    view->Set_KdoFeld(text);
}
