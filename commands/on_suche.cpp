// The search primitives of ON: literal hits within column ranges with word
// bounds and tab fills, wildcard patterns, and the per-character mark bits of
// a record's second text. They run once per record of a walk over possibly
// millions of records, so they allocate nothing and touch each character a
// few times at most.
#include "commands/on.h"

#include "core/codetab.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "interp/bereich.h"
#include "interp/kdotext.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---- Mark bits ----

void Set_CharMarks(uint16_t* worte, int anzahl, uint16_t bit) {
    for (int i = 0; i < anzahl; ++i)
        worte[i] |= bit;
}

int Reset_CharMarks(uint16_t* worte, int anzahl, uint16_t bit) {
    int n = 0;
    for (int i = 0; i < anzahl; ++i)
        if (worte[i] & bit) {
            worte[i] = static_cast<uint16_t>(worte[i] & ~bit);
            ++n;
        }
    return n;
}

bool Test_TabFuell(const char* arten, int spalte, int anzahl) {
    if (!arten) return false;
    for (int i = 0; i < anzahl; ++i) {
        const char a = arten[spalte + i];
        if (a == 0) return false; // past the end of the kinds
        if (a == TABART_FUELL) return true;
    }
    return false;
}

// ---- Wildcard patterns ----

int Comp_Muster(const char16_t* muster, int laenge, MusterSegment* seg, short* anzahl, int code) {
    char16_t wc[2] = {singlepatternakt && *singlepatternakt ? *singlepatternakt : u'/',
                      multipatternakt && *multipatternakt ? *multipatternakt : u'*'};
    Conv_Code(wc, 2, code, codestandard);
    const char16_t einzel = wc[0], viele = wc[1];
    int n = 0;
    int i = 0;
    while (i < laenge) {
        if (n >= MUSTER_MAX) return 1;
        const char16_t c = muster[i];
        if (c == viele) {
            if (n > 0 && !seg[n - 1].text) return 3; // next to another wildcard
            if (i + 1 < laenge && (muster[i + 1] == viele || muster[i + 1] == einzel)) return 3;
            seg[n++] = {nullptr, 0};
            ++i;
        } else if (c == einzel) {
            int k = i;
            while (k < laenge && muster[k] == einzel)
                ++k;
            seg[n++] = {nullptr, static_cast<int16_t>(k - i)};
            i = k;
        } else {
            int k = i;
            while (k < laenge && muster[k] != einzel && muster[k] != viele)
                ++k;
            seg[n++] = {muster + i, static_cast<int16_t>(k - i)};
            i = k;
        }
    }
    *anzahl = static_cast<short>(n);
    return 0;
}

namespace {

bool Ist_Viele(const MusterSegment& s) {
    return !s.text && s.anzahl == 0;
}

// First position >= von where the literal stands in text, -1 when none.
int Finde_Literal(const char16_t* text, int laenge, int von, const char16_t* lit, int litlen) {
    if (litlen == 0) return von <= laenge ? von : -1;
    const char16_t erst = lit[0];
    for (int p = von; p + litlen <= laenge; ++p) {
        if (text[p] != erst) continue;
        if (std::memcmp(text + p + 1, lit + 1, sizeof(char16_t) * static_cast<size_t>(litlen - 1)) == 0)
            return p;
    }
    return -1;
}

// Matches the segments with the match starting at start: the end (exclusive) or -1.
int Muster_Ab(const MusterSegment* seg, short anzahl, const char16_t* text, int laenge, int start,
              bool exakt) {
    int p = start;
    bool nachviele = false;
    for (int i = 0; i < anzahl; ++i) {
        const MusterSegment& s = seg[i];
        if (Ist_Viele(s)) {
            nachviele = true;
            if (i == anzahl - 1) p = laenge; // a trailing many wildcard takes the rest
            continue;
        }
        if (!s.text) { // single wildcards
            p += s.anzahl;
            if (p > laenge) return -1;
            nachviele = false;
            continue;
        }
        if (nachviele) {
            int q;
            if (exakt && i == anzahl - 1) {
                // the match must reach the end: the literal stands there or nowhere
                q = laenge - s.anzahl;
                if (q < p || std::memcmp(text + q, s.text, sizeof(char16_t) * static_cast<size_t>(s.anzahl)))
                    return -1;
            } else {
                q = Finde_Literal(text, laenge, p, s.text, s.anzahl);
                if (q < 0) return -1;
            }
            p = q + s.anzahl;
        } else {
            if (p + s.anzahl > laenge ||
                std::memcmp(text + p, s.text, sizeof(char16_t) * static_cast<size_t>(s.anzahl)))
                return -1;
            p += s.anzahl;
        }
        nachviele = false;
    }
    if (exakt && (anzahl == 0 || !Ist_Viele(seg[anzahl - 1])) && p != laenge) return -1;
    return p;
}

} // namespace

int Such_Muster(const MusterSegment* seg, short anzahl, const char16_t* text, int laenge, int rueck,
                int* treflen) {
    *treflen = 0;
    if (anzahl <= 0) return -1;
    if (anzahl == 1 && Ist_Viele(seg[0])) {
        *treflen = laenge;
        return 1;
    }
    const bool exakt = patternexact != 0;
    if (exakt) {
        const int e = Muster_Ab(seg, anzahl, text, laenge, 0, true);
        if (e < 0) return -1;
        *treflen = e;
        return 1;
    }
    // The first literal is searched anywhere; a failure later on retries one
    // position behind the start of the previous try.
    const bool mitliteral = seg[0].text != nullptr;
    if (!rueck) {
        for (int s = 0; s <= laenge; ++s) {
            if (mitliteral) {
                s = Finde_Literal(text, laenge, s, seg[0].text, seg[0].anzahl);
                if (s < 0) return -1;
            }
            const int e = Muster_Ab(seg, anzahl, text, laenge, s, false);
            if (e >= 0) {
                *treflen = e - s;
                return s + 1;
            }
        }
        return -1;
    }
    for (int s = laenge; s >= 0; --s) {
        if (mitliteral &&
            (s + seg[0].anzahl > laenge ||
             std::memcmp(text + s, seg[0].text, sizeof(char16_t) * static_cast<size_t>(seg[0].anzahl))))
            continue;
        const int e = Muster_Ab(seg, anzahl, text, laenge, s, false);
        if (e >= 0) {
            *treflen = e - s;
            return s + 1;
        }
    }
    return -1;
}

// ---- Literal hits ----

void Such_Sprungtabelle(const char16_t* text, int laenge, uint16_t* sprung) {
    const auto m = static_cast<uint16_t>(std::clamp(laenge, 1, 65535));
    std::fill(sprung, sprung + SUCH_SPRUNGANZ, m);
    for (int j = 0; j + 1 < laenge && j < 65535; ++j)
        sprung[text[j] & 0xFF] = static_cast<uint16_t>(laenge - 1 - j);
}

namespace {

bool Ist_Trenner(char16_t c, const char16_t* trenner) {
    if (!trenner) return c == u' ' || c == u'\t';
    for (const char16_t* t = trenner; *t; ++t)
        if (*t == c) return true;
    return false;
}

bool Grenzen_Ok(const char16_t* text, int laenge, int pos, int len, const SuchBegriff& b) {
    if ((b.wortgrenze & 2) && pos > 0 && !Ist_Trenner(text[pos - 1], b.trenner)) return false;
    if ((b.wortgrenze & 4) && pos + len < laenge && !Ist_Trenner(text[pos + len], b.trenner)) return false;
    return true;
}

#if defined(__SSE2__)
// Eight places at a time: a place is a candidate when the term's first and last
// characters both stand there, which in real text is rare enough that the
// compare of the middle decides almost nothing. Returns the first hit at or
// after *p, or -1 with *p left at the first place not yet tested.
// A leaf of its own with no call inside: inlined into its caller, or with a
// call in the loop, the compiler kept the vectors on the stack.
[[gnu::noinline]] int Naechste_Stelle_Breit(const char16_t* text, int* p, int bis, const char16_t* term,
                                            int m) {
    const __m128i erst = _mm_set1_epi16(static_cast<short>(term[0]));
    const __m128i letzt = _mm_set1_epi16(static_cast<short>(term[m - 1]));
    int q = *p;
    for (; q + m - 1 + 7 <= bis; q += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + q));
        const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + q + m - 1));
        auto maske = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, erst), _mm_cmpeq_epi16(z, letzt))));
        while (maske) {
            const int stelle = q + __builtin_ctz(maske) / 2;
            int i = 1;
            while (i < m - 1 && text[stelle + i] == term[i])
                ++i;
            if (i >= m - 1) return stelle;
            maske &= maske - 1; // the two mask bits of this place
            maske &= maske - 1;
        }
    }
    *p = q;
    return -1;
}
#endif

// The first place at or after p where the term stands wholly inside text[..bis].
int Naechste_Stelle(const char16_t* text, int p, int bis, const SuchBegriff& b) {
    const int m = b.laenge;
    const size_t rest = sizeof(char16_t) * static_cast<size_t>(m - 1);
#if defined(__SSE2__)
    if (m >= 2) {
        const int treffer = Naechste_Stelle_Breit(text, &p, bis, b.text, m);
        if (treffer >= 0) return treffer;
        // fewer than eight places are left: the plain loop below takes them
    }
#endif
    if (b.sprung) {
        // Horspool: the unit under the term's last character says how far the
        // term can move; most places of a text are skipped without a compare.
        const char16_t letzt = b.text[m - 1];
        while (p + m - 1 <= bis) {
            const char16_t c = text[p + m - 1];
            if (c == letzt && std::memcmp(text + p, b.text, rest) == 0) return p;
            p += b.sprung[c & 0xFF];
        }
        return -1;
    }
    const char16_t erst = b.text[0];
    for (; p + m - 1 <= bis; ++p)
        if (text[p] == erst && std::memcmp(text + p + 1, b.text + 1, rest) == 0) return p;
    return -1;
}

// The hit inside text[von..bis] (inclusive): 0-based position or -1.
int Such_Stueck(const char16_t* text, int laenge, int von, int bis, const SuchBegriff& b, int rueck,
                int* treflen, const char* arten) {
    if (b.muster) {
        int len = 0;
        const int pos = Such_Muster(b.muster, b.musteranz, text + von, bis - von + 1, rueck, &len);
        if (pos < 0) return -1;
        *treflen = len;
        return von + pos - 1;
    }
    const int m = b.laenge;
    if (m <= 0 || bis - von + 1 < m) return -1;
    const char16_t erst = b.text[0];
    const size_t rest = sizeof(char16_t) * static_cast<size_t>(m - 1);
    if (!rueck) {
        for (int p = von; (p = Naechste_Stelle(text, p, bis, b)) >= 0; p += m) { // on behind a rejected hit
            if (!Test_TabFuell(arten, p, m) && Grenzen_Ok(text, laenge, p, m, b)) {
                *treflen = m;
                return p;
            }
        }
        return -1;
    }
    int p = bis - m + 1;
    while (p >= von) {
        if (text[p] != erst || std::memcmp(text + p + 1, b.text + 1, rest)) {
            --p;
            continue;
        }
        if (!Test_TabFuell(arten, p, m) && Grenzen_Ok(text, laenge, p, m, b)) {
            *treflen = m;
            return p;
        }
        p -= m; // go on with the text before the rejected hit
    }
    return -1;
}

} // namespace

int Such_Treffer(const char16_t* text, int laenge, const SuchBegriff& begriff, const BereichEintrag* bereich,
                 int rueck, int startspalte, int* treflen, const char* arten) {
    *treflen = 0;
    if (startspalte < 0) startspalte = 0;
    if (!bereich || bereich->spaltenanz <= 0 || !bereich->spalten) {
        if (startspalte > laenge) return -1;
        const int pos = Such_Stueck(text, laenge, startspalte, laenge - 1, begriff, rueck, treflen, arten);
        return pos < 0 ? -1 : pos + 1;
    }
    int best = -1, bestlen = 0;
    for (int i = 0; i < bereich->spaltenanz; ++i) {
        const int von = std::max<int>(bereich->spalten[i].von, startspalte);
        const int bis = std::min<int>(bereich->spalten[i].bis, laenge - 1);
        if (von > bis && !(begriff.muster && von <= laenge)) continue;
        int len = 0;
        const int pos = Such_Stueck(text, laenge, von, std::max(bis, von - 1), begriff, rueck, &len, arten);
        if (pos < 0) continue;
        if (!rueck) {
            *treflen = len;
            return pos + 1;
        }
        if (pos > best) best = pos, bestlen = len;
    }
    if (best < 0) return -1;
    *treflen = bestlen;
    return best + 1;
}
