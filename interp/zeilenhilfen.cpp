// Line helpers of the interpreter. The comment cut follows the quote rules of the
// command language, so a doubled comment character inside a quoted text (a
// search string, a file name) never cuts the line.
#include "interp/zeilenhilfen.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/satz.h"

#include <algorithm>
#include <string>

// Trims, cuts and scans text lines, and turns a pixel position into a column. The helpers don't
// call one another; some read the global quote, comment or tab character afresh on each call. Only
// the note conversion keeps state, a static buffer.
int Entf_CrLf(char16_t* zeile) {
    int n = static_cast<int>(std::char_traits<char16_t>::length(zeile));
    for (int i = 0; i < 2 && n > 0 && (zeile[n - 1] == u'\n' || zeile[n - 1] == u'\r'); ++i)
        zeile[--n] = 0;
    return n;
}

int Laenge_OhneEndBlanks(const char16_t* text, int laenge, char16_t fuell) {
    const char16_t tab = fensterschrift.tabeingabe[0];
    while (laenge > 0 && (text[laenge - 1] == fuell || text[laenge - 1] == tab))
        --laenge;
    return std::max(laenge, 0);
}

void Entf_Kommentar(char16_t* zeile) {
    const int n = static_cast<int>(std::char_traits<char16_t>::length(zeile));
    if (n < 3) return;
    const char16_t quote = quotezeichen[0], komm = commentar[0];
    bool inquote = false;
    // A doubled quote switches twice, so the quote state after it is unchanged.
    for (int i = 0; i + 1 < n; ++i) {
        if (zeile[i] == quote)
            inquote = !inquote;
        else if (!inquote && zeile[i] == komm && zeile[i + 1] == komm) {
            zeile[i] = 0;
            return;
        }
    }
}

const char16_t* Skip_Blanks(const char16_t* text, int laenge) {
    if (!text) return nullptr;
    // With laenge 0 the scan ends at the NUL; otherwise laenge alone bounds it.
    for (int i = 0; laenge ? i < laenge : text[i] != 0; ++i)
        if (text[i] != u' ' && text[i] != u'\t') return text + i;
    return nullptr;
}

const char16_t* Conv_NotizText(const char16_t* text) {
    // The returned pointer holds only until the next call, which refills this buffer.
    static std::u16string puffer;
    std::u16string_view t = text ? text : u"";
    // The limit may split a backslash from its n; the backslash then stays.
    t = t.substr(0, std::min<size_t>(t.find(u'\0'), NOTIZ_MAX));
    puffer.clear();
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == u'\\' && i + 1 < t.size() && t[i + 1] == u'n') {
            puffer += u"; ";
            ++i;
        } else {
            puffer += t[i];
        }
    }
    return puffer.c_str();
}

int Pixel_ZuSpalte(int x, int runden, int zellbreite) {
    if (zellbreite < 1) return 0;
    int spalte = x / zellbreite;
    // Exactly half rounds down: at width 8, x = 12 gives column 1, x = 13 gives 2.
    if (runden && 2 * (x % zellbreite) > zellbreite) ++spalte;
    return spalte;
}
