// The bracket check and the bracket-partner search: one walk over the area that
// counts {}, [] and () outside strings, character constants and comments. The
// search remembers, per kind and nesting depth, the last opening bracket, so
// the partner is known the moment the matching bracket is scanned.
#include "lang/klammer.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "lang/syhilidaten.h"
#include "platform/format.h"
#include "interp/kdoziel.h"

#include <array>
#include <string_view>
#include <vector>

Klammer_Fund klammerfund;

namespace {

constexpr int KLAMMER_TIEFE = 256; // remembered pairs per kind

struct Klammer_Paar {
    FarRef auf{};
    int16_t spalte = -1;
    unsigned char zustand = 0xFF; // 0xFF empty, 1 an opening bracket, 2 the searched bracket
};

// The characters the scan looks for, in the area's code: the six brackets
// (opening, closing per kind), then the quotes, slash, star and backslash.
enum { Z_DQ = 6, Z_SQ, Z_SCHRAEG, Z_STERN, Z_RUECK, Z_ANZ };
constexpr char16_t KLAMMER_UNI[Z_ANZ] = {u'{', u'}', u'[', u']', u'(', u')', u'"', u'\'', u'/', u'*', u'\\'};

std::array<char16_t, Z_ANZ> Zeichen_ImCode(int code) {
    std::array<char16_t, Z_ANZ> z;
    std::copy(std::begin(KLAMMER_UNI), std::end(KLAMMER_UNI), z.begin());
    if (code == codeunicode) return z;
    std::array<char16_t, Z_ANZ> c = z;
    const int fehler = codefehler;
    Conv_Code(c.data(), Z_ANZ, code, codeunicode);
    codefehler = fehler;
    for (int i = 0; i < Z_ANZ; ++i)
        if (c[static_cast<size_t>(i)]) z[static_cast<size_t>(i)] = c[static_cast<size_t>(i)];
    return z;
}

int Klammer_Index(const std::array<char16_t, Z_ANZ>& z, char16_t c) {
    for (int i = 0; i < 6; ++i)
        if (z[static_cast<size_t>(i)] == c) return i;
    return -1;
}

// Curly, square and round counters into the message's three numbers.
void Klammer_Melden(int nr, const int64_t zaehler[3]) {
    Syhili_ProtZeilen(kalw::Str_Format(Get_ResString(nr), static_cast<int32_t>(zaehler[0]),
                                       static_cast<int32_t>(zaehler[1]), static_cast<int32_t>(zaehler[2])));
}

} // namespace

int Klammer_Art(char16_t c) {
    const int i = Klammer_Index(Zeichen_ImCode(codeunicode), c);
    return i < 0 ? 0 : 1 + (i & 1);
}

char16_t Klammer_Partner(char16_t c) {
    const int i = Klammer_Index(Zeichen_ImCode(codeunicode), c);
    return i < 0 ? 0 : KLAMMER_UNI[i ^ 1];
}

int Syhili_PruefArt(CKalDoc* doc, KdoZiel* view) {
    if (!doc || !shlok || doc->m_sprache < 1 || doc->m_sprache > SHL_SPRACHEN || batchmodus)
        return SHLART_KEINE;
    if (!view || !view->m_schalter.syhili) return SHLART_KEINE;
    return Syhili_SprachTab[doc->m_sprache - 1].kind;
}

void Syhili_ProtZeilen(std::u16string_view text) {
    bool erste = true;
    while (!text.empty()) {
        const size_t nl = text.find(u'\n');
        const std::u16string zeile(text.substr(0, nl));
        if (erste)
            Prot_ZeitText(zeile.c_str());
        else
            Prot_Text(zeile.c_str(), static_cast<int>(zeile.size()), 1);
        erste = false;
        if (nl == std::u16string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
}

bool Syhili_Anzeige::Bereit() {
    try {
        const size_t n = static_cast<size_t>(std::max(satzpuflen, 1)) + 8;
        text.resize(n);
        roh.resize(n);
        arten.resize(n + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int Syhili_Anzeige::Lesen(CKalDoc* doc, KdoZiel* view, const FarRef& satz) {
    const SatzKopf* k = Get_Satz(satz, doc);
    if (!k || k->laenge <= 0) return 0;
    const int tab = view && !view->m_schalter.hexa ? view->m_schalter.tabweite : 0;
    int32_t laenge = 0;
    return std::max(
        0, static_cast<int>(Get_SatzTextTab(satz, text.data(), doc, tab, arten.data(), roh.data(), &laenge)));
}

int Klammer_Pruefen(CKalDoc* doc, KdoZiel* view, const FarRef& satz, int16_t spalte) {
    if (!doc) return 1;
    Syhili_Anzeige puffer;
    if (!puffer.Bereit()) return 1;
    const int art = Syhili_PruefArt(doc, view);
    // Strings of C/C++ and SDF end with their record; elsewhere a quote runs on.
    const bool quoteprosatz = art == SHLART_CPP || art == SHLART_SDF;
    static Klammer_Paar paare[3][KLAMMER_TIEFE];
    for (auto& sorte : paare)
        for (Klammer_Paar& p : sorte)
            p = Klammer_Paar{};
    const std::array<char16_t, Z_ANZ> z = Zeichen_ImCode(doc->m_format.code);

    const bool suche = !Ref_Null(satz);
    int64_t zaehler[3] = {0, 0, 0};
    int suchsorte = -1;
    bool suchauf = false, ueberlauf = false, gefunden = false;
    if (suche) {
        // The kind of the searched bracket decides which openers are remembered
        // before its record is reached.
        const int n = puffer.Lesen(doc, view, satz);
        const int i =
            spalte >= 0 && spalte < n ? Klammer_Index(z, puffer.text[static_cast<size_t>(spalte)]) : -1;
        if (i < 0) return 2;
        suchsorte = i / 2;
        suchauf = (i & 1) == 0;
    }
    char16_t quote = 0;
    bool block = false;
    SatzGang g(doc, doc->m_liste.erstsatz);
    while (!gefunden && g.Weiter()) {
        if (g.Kopf().laenge <= 0) continue;
        const int n = puffer.Lesen(doc, view, g.Satz());
        const char16_t* t = puffer.text.data();
        const bool suchsatz = suche && g.Satz() == satz;
        bool gescannt = false;
        if (quoteprosatz) quote = 0;
        for (int i = 0; i < n && !gefunden; ++i) {
            const char16_t c = t[i];
            if (quote) {
                if (c == z[Z_RUECK])
                    ++i;
                else if (c == quote)
                    quote = 0;
                continue;
            }
            if (block) {
                if (c == z[Z_STERN] && i + 1 < n && t[i + 1] == z[Z_SCHRAEG]) {
                    block = false;
                    ++i;
                }
                continue;
            }
            if (c == z[Z_SCHRAEG] && i + 1 < n) {
                if (t[i + 1] == z[Z_SCHRAEG]) break;
                if (t[i + 1] == z[Z_STERN]) {
                    block = true;
                    ++i;
                    continue;
                }
            }
            if (c == z[Z_DQ] || c == z[Z_SQ]) {
                quote = c;
                continue;
            }
            const int k = Klammer_Index(z, c);
            if (k < 0) continue;
            const int sorte = k / 2;
            const bool oeffnet = (k & 1) == 0;
            if (oeffnet) ++zaehler[sorte];
            if (sorte == suchsorte) {
                // The depth of a pair: after counting its opening bracket,
                // before counting its closing one.
                const int64_t tiefe = zaehler[sorte];
                const bool hier = suchsatz && i == spalte;
                gescannt = gescannt || hier;
                if (tiefe >= KLAMMER_TIEFE) {
                    ueberlauf = true;
                } else if (tiefe >= 0) {
                    Klammer_Paar& p = paare[sorte][tiefe];
                    const unsigned char merke = suchauf ? 2 : 1;
                    if (oeffnet && (hier || !suchauf)) {
                        p = {g.Satz(), static_cast<int16_t>(i), merke};
                    } else if (!oeffnet && p.zustand == merke && (suchauf || hier)) {
                        klammerfund = {p.auf, g.Satz(), p.spalte, static_cast<int16_t>(i)};
                        gefunden = true;
                    }
                }
            }
            if (!oeffnet) --zaehler[sorte];
        }
        // The searched bracket stood in a string, a comment or after "//".
        if (suchsatz && !gescannt && !gefunden) return 2;
    }
    if (!suche) {
        if (!zaehler[0] && !zaehler[1] && !zaehler[2]) {
            Syhili_ProtZeilen(Get_ResString(MELD_3680));
            return 0;
        }
        Klammer_Melden(MELD_3681, zaehler);
        return 3;
    }
    if (ueberlauf) {
        Klammer_Melden(MELD_3682, zaehler);
        return 3;
    }
    return gefunden ? 4 : 0;
}
