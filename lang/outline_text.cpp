// What the outline parsers share: the keyword tests of a word against the
// area's language, and the tooltip of an entry, which is the entry's record as
// the view shows it plus the records that continue it. Whether a record is
// continued depends on the kind of entry: SDF lines end with "-", a macro call
// of the assembler has a mark in column 72, a COBOL record a "-" in column 7.
#include "lang/outline.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "lang/klammer.h"
#include "lang/syhilidaten.h"

#include <algorithm>

namespace {

// The class of wort in the keywords of doc's language; -1 when the language
// has no keywords (or the area no language), 0 when the word is none of them.
int Outline_WortKlasse(std::u16string_view wort, const CKalDoc* doc) {
    if (!doc || doc->m_sprache < 1 || doc->m_sprache > SHL_SPRACHEN) return -1;
    const Syhili_WortPuffer& worte = Syhili_SprachTab[doc->m_sprache - 1].keywords;
    if (worte.index.empty()) return -1;
    if (wort.empty()) return 0;
    return Syhili_SucheIndex(worte, wort, nullptr, nullptr);
}

// Whether the record just copied (its display text t, of which n characters
// were copied) is continued by the next one, for an entry of sub-kind unterart.
bool Tip_Fortgesetzt(std::u16string_view t, size_t n, int unterart) {
    switch (unterart) {
    case 7:
    case 8:
    case 11:
    case 12:
        return n > 0 && t[n - 1] == u'-';
    case 108:
        return t.size() >= 72 && t[71] != u' ';
    default:
        return unterart >= 201 && unterart <= 299 && t.size() >= 7 && t[6] == u'-';
    }
}

} // namespace

int Outline_IstMakro(std::u16string_view wort, CKalDoc* doc) {
    const int klasse = Outline_WortKlasse(wort, doc);
    if (klasse < 0) return 0;
    return klasse == 0 || klasse == 7 || klasse == 9 || klasse == 10 ? 1 : 0;
}

int Outline_IstKeyword(std::u16string_view wort, CKalDoc* doc) {
    return Outline_WortKlasse(wort, doc) > 0 ? 1 : 0;
}

std::u16string Outline_HoleTipText(CKalDoc* doc, KdoZiel* view, int32_t zeile, int maxgesamt, int maxsatz,
                                   int unterart, bool* gefunden) {
    if (gefunden) *gefunden = false;
    if (!doc || zeile <= 0 || doc->m_liste.satzanz <= 0) return {};
    FarRef satz = Find_SatzZeilnum(doc, zeile, 0, 0);
    const SatzKopf* k = Get_Satz(satz, doc);
    if (!k || k->zeilnum != zeile) return {};
    if (gefunden) *gefunden = true;
    Syhili_Anzeige puffer;
    if (maxgesamt <= 0 || maxsatz <= 0 || !puffer.Bereit()) return {};
    std::u16string tip;
    int saetze = 0;
    for (;;) {
        const int n = puffer.Lesen(doc, view, satz);
        // The view keeps an expanded tab as its first position; a tooltip shows it blank.
        for (int i = 0; i < n; ++i)
            if (puffer.arten[static_cast<size_t>(i)] == 't') puffer.text[static_cast<size_t>(i)] = u' ';
        if (doc->m_format.code != codeunicode && n > 0) {
            // A character the display code lacks shows as 0; that is no fault of the entry.
            const int fehler = codefehler;
            Conv_Code(puffer.text.data(), n, codeunicode, doc->m_format.code);
            codefehler = fehler;
        }
        const std::u16string_view t(puffer.text.data(), static_cast<size_t>(n));
        const size_t kopie = std::min(t.size(), static_cast<size_t>(maxsatz));
        if (saetze > 0) {
            // A continuation only when it fits whole behind its CR LF.
            if (kopie + 2 > static_cast<size_t>(maxgesamt) - tip.size()) break;
            tip += u"\r\n";
        }
        tip.append(t.substr(0, std::min(kopie, static_cast<size_t>(maxgesamt) - tip.size())));
        ++saetze;
        if (!Tip_Fortgesetzt(t, kopie, unterart)) break;
        // Placeholders carry no text and continue nothing.
        SatzKopf* nk = nullptr;
        do
            satz = Get_NextSatz(satz, doc, &nk);
        while (nk && nk->laenge < 0);
        if (!nk) break;
    }
    if (saetze == 1 && unterart != 7) return {};
    return tip;
}
