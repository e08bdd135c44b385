// What the record text commands (STRIP, STT/TTS, LOWER/UPPER, PREFIX/SUFFIX,
// COLUMN) share: their working buffers, the range operand with its one error
// rule and the walk over the records of the range list. A record gets its new
// text through the writer of core/textschreiber.h.
#pragma once

#include "core/satz.h"
#include "core/textschreiber.h"
#include "interp/bereich.h"
#include "interp/variablen.h"

#include <cstddef>
#include <string_view>

class CKalDoc;
class KdoZiel;

// A working buffer of the buffer table for the lifetime of the object.
class SatztextPuffer {
  public:
    explicit SatztextPuffer(size_t bytes);
    ~SatztextPuffer();
    SatztextPuffer(const SatztextPuffer&) = delete;
    SatztextPuffer& operator=(const SatztextPuffer&) = delete;
    bool ok() const { return m_p != nullptr; }
    char16_t* text() const { return static_cast<char16_t*>(m_p); }
    char* bytes() const { return static_cast<char*>(m_p); }

  private:
    void* m_p;
};

// The three buffers of a rewrite: the old text, the new (display) line and
// its kinds of positions, each for satzpuflen characters.
struct SatztextArbeit {
    SatztextArbeit();
    SatztextPuffer altpuf, neupuf, artpuf;
    bool ok() const { return altpuf.ok() && neupuf.ok() && artpuf.ok(); }
    char16_t* alt() const { return altpuf.text(); }
    char16_t* neu() const { return neupuf.text(); }
    char* arten() const { return artpuf.bytes(); }
};

// Parses the range operand (Ausw_Bereich with the command's two flags). 0 on
// success; 1 on failure, reported: a missing selection by the range parser
// alone (3169), every other fault as ERR 3021.
int Satztext_Bereich(const char16_t* text, int spalten, KdoZiel* view, int svzulassen);

// ERR 3021 "Ungültige oder fehlende Parameter"; returns 1.
int Satztext_ParamFehler();

// The tab character of the area's code: 5 in an EBCDIC area (blank 0x40), else 9.
char16_t Satztext_TabZeichen(const CKalDoc* doc);
// The tab width of the view, 8 without one.
int Satztext_Tabweite(const KdoZiel* view);

// Calls fn(satz, kopf, treffer) for every record of one entry of the range
// list, from the record of the entry's first line on; treffer is the matching
// entry with its columns (null when no range was given). A nonzero result of
// fn ends the walk and is returned; else 0. fn must not unlink records.
template <class F> int Satztext_LaufEintrag(CKalDoc* doc, KdoZiel* view, BereichEintrag* eintrag, F&& fn) {
    FarRef r = Find_SatzZeilnum(doc, static_cast<int32_t>(eintrag->zeilvon), 1, 0);
    while (!Ref_Null(r)) {
        SatzKopf* kopf = Get_Satz(r, doc);
        if (!kopf) break;
        const FarRef naechster = kopf->naechster;
        BereichEintrag* treffer = nullptr;
        const int lage = Vergl_SatzBereich(static_cast<uint32_t>(kopf->zeilnum), view, eintrag, &treffer);
        if (lage > 0) break;
        if (lage == 0) {
            if (const int rc = fn(r, kopf, treffer)) return rc;
        }
        r = naechster;
    }
    return 0;
}

// The same over every entry of the range list in list order (at least one).
template <class F> int Satztext_Lauf(CKalDoc* doc, KdoZiel* view, F&& fn) {
    const int anz = bereichanz > 0 ? bereichanz : 1;
    for (int i = 0; i < anz; ++i)
        if (const int rc = Satztext_LaufEintrag(doc, view, &bereichtab[i], fn)) return rc;
    return 0;
}

// Expands a text for work in display columns (Expand_Tabs with the view's tab
// width and the area's blank; doc may be null for string variables). anzeige
// holds satzpuflen units, arten satzpuflen bytes. Returns the display length;
// *expandiert tells whether tab positions were made, that is whether the line
// must be compressed again (Compress_Tabs) before it is stored.
int Satztext_Expand(char16_t* anzeige, char* arten, const char16_t* text, int laenge, const KdoZiel* view,
                    const CKalDoc* doc, bool* expandiert);

// Calls fn(n, treffer) for every string variable n (0..99) in the range list.
template <class F> void Satztext_VarLauf(KdoZiel* view, F&& fn) {
    for (int n = 0; n < VARI_ANZ; ++n) {
        BereichEintrag* treffer = nullptr;
        if (Check_SatzImBereich(static_cast<uint32_t>(n), &treffer, view)) fn(n, treffer);
    }
}

// The column pairs of a match, clipped to a line of laenge positions: calls
// fn(von, bis) with 0-based inclusive bounds inside the line. Without pairs
// (or without a match) the whole line.
template <class F> void Satztext_Spalten(const BereichEintrag* treffer, int laenge, F&& fn) {
    if (laenge <= 0) return;
    if (!treffer || treffer->spaltenanz <= 0 || !treffer->spalten) {
        fn(0, laenge - 1);
        return;
    }
    for (int i = 0; i < treffer->spaltenanz; ++i) {
        const int von = treffer->spalten[i].von;
        const int bis = treffer->spalten[i].bis < laenge ? treffer->spalten[i].bis : laenge - 1;
        if (von <= bis) fn(von, bis);
    }
}

// Upper-cased comparison of the first characters of text with wort (ASCII).
bool Satztext_Beginnt(std::u16string_view text, std::u16string_view wort);
