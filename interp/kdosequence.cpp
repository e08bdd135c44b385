// SEQUENCE: writes ascending numbers (a counter, or each record's line number)
// into a fixed column of the records of a range, or in CHECK mode lists and
// marks the records whose field there does not ascend.
// Operand: [range] [":" column [":" start]] ["(" step ")"] [L] [C[width]].
#include "commands/satztext_intern.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/satz.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Turns the operand into one parameter set, fills its gaps from the global sequence settings, and
// then hands the records of each range to one lambda that compares a field or writes a number. The
// lambda works on tab-expanded text, so that a column counts screen places rather than stored
// characters; in hexa mode it takes the stored characters as they are. The column and width checks
// must come before the run, because the lambda copies into record-sized buffers without checking
// again.
constexpr int BREITE_STANDARD = 8;
// Limits the digits of a start value, so the largest one, 99999999, fits the 32-bit counter. The
// width given with C has its own limit.
constexpr int BREITE_MAX = 8;

enum class SeqArt { Zaehler, Zeilennummer, Pruefen };

struct SeqParam {
    SeqArt art = SeqArt::Zaehler;
    int spalte = 0; // 1-based, 0 none given
    int breite = BREITE_STANDARD;
    int64_t start = 0;
    int64_t schritt = 0;
};

// Digits at p (at most max + 1 read, so that too many are seen): their count.
int Lies_Ziffern(const std::u16string& s, size_t& p, int64_t& wert, int max) {
    int n = 0;
    wert = 0;
    while (p < s.size() && Ist_Ziffer(s[p]) && n <= max) {
        wert = wert * 10 + (s[p] - u'0');
        ++p, ++n;
    }
    return n;
}

// Parses everything after the range; the range text is returned in bereich. false: 3021.
bool Lies_Param(const std::u16string& arg, SeqParam& sp, std::u16string& bereich) {
    size_t modus = std::u16string::npos;
    for (size_t i = 0; i < arg.size(); ++i) {
        const char16_t c = arg[i];
        // An L right after the variable sign belongs to a variable name in the range and does not
        // select the mode.
        if (((c == u'L' || c == u'l') && (i == 0 || arg[i - 1] != variablesign[0])) || c == u'C' ||
            c == u'c') {
            modus = i;
            break;
        }
    }
    std::u16string rest = arg;
    if (modus != std::u16string::npos) {
        size_t e = modus + 1;
        if (arg[modus] == u'C' || arg[modus] == u'c') {
            sp.art = SeqArt::Pruefen;
            if (e < arg.size() && Ist_Ziffer(arg[e])) {
                int64_t w = 0;
                const int n = Lies_Ziffern(arg, e, w, 5);
                if (n > 5 || w <= 0) return false;
                sp.breite = static_cast<int>(w);
            }
        } else {
            sp.art = SeqArt::Zeilennummer;
        }
        // The mode is cut out and the text around it joined, so it may stand before or after the
        // column: "1-9C4:5" gives width 4 and leaves "1-9:5".
        rest = arg.substr(0, modus) + arg.substr(e);
    }
    const size_t grenze = rest.find_first_of(u":(");
    bereich = rest.substr(0, grenze);
    size_t p = grenze == std::u16string::npos ? rest.size() : grenze;
    if (p < rest.size() && rest[p] == u':') {
        ++p;
        int64_t w = 0;
        const int n = Lies_Ziffern(rest, p, w, 5);
        if (n == 0) {
            // An empty column is accepted only when a second colon follows, as in "::0010"; spalte
            // then stays 0 and the caller puts in seqcol.
            if (p >= rest.size() || rest[p] != u':') return false;
        } else {
            if (n > 5 || w < 1 || w > maxsatzlen - 9) return false;
            sp.spalte = static_cast<int>(w);
        }
        if (sp.art == SeqArt::Zaehler && p < rest.size() && rest[p] == u':') {
            ++p;
            const int stellen = Lies_Ziffern(rest, p, w, BREITE_MAX);
            if (stellen == 0 || stellen > BREITE_MAX) return false;
            // The digits as typed, leading zeros included, set the field width: "0010" means start
            // 10 in 4 columns.
            sp.breite = stellen;
            sp.start = w;
        }
    }
    if (sp.art == SeqArt::Zaehler && p < rest.size() && rest[p] == u'(') {
        ++p;
        bool minus = false;
        if (p < rest.size() && (rest[p] == u'-' || rest[p] == u'+')) minus = rest[p++] == u'-';
        int64_t w = 0;
        const int n = Lies_Ziffern(rest, p, w, 10);
        if (n == 0 || n > 10 || p >= rest.size() || rest[p] != u')' || w == 0 || w > INT32_MAX) return false;
        sp.schritt = minus ? -w : w;
    }
    if (sp.art == SeqArt::Pruefen) {
        // CHECK has no default column, and its field must end within maxsatzlen, since it is read
        // from and saved into buffers of record size.
        if (sp.spalte == 0 || sp.spalte - 1 + sp.breite > maxsatzlen) return false;
    }
    return true;
}

} // namespace

int Kdo_Sequence(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!doc) return 1;
    SatztextArbeit arbeit;
    SatztextPuffer neupuf(static_cast<size_t>(satzpuflen + 1) * sizeof(char16_t));
    SatztextPuffer feldpuf(static_cast<size_t>(satzpuflen + 1) * sizeof(char16_t));
    if (!arbeit.ok() || !neupuf.ok() || !feldpuf.ok()) return 1;

    const std::u16string arg = text && laenge > 0 ? std::u16string(text, static_cast<size_t>(laenge)) : u"";
    SeqParam sp;
    // Set before parsing, so that an operand without start or step keeps the global values.
    sp.start = seqstart;
    sp.schritt = seqstep;
    std::u16string bereich;
    if (!Lies_Param(arg, sp, bereich)) return Satztext_ParamFehler();
    if (sp.spalte == 0) {
        if (sp.art == SeqArt::Pruefen) return Satztext_ParamFehler();
        sp.spalte = seqcol;
    }
    // Repeats the column limit because seqcol has not passed through the parser; a step of 0 can
    // likewise come only from seqstep here.
    if (sp.spalte < 1 || sp.spalte > maxsatzlen - 9 || sp.schritt == 0) return Satztext_ParamFehler();
    if (Satztext_Bereich(bereich.c_str(), 0, view, 0)) return 1;

    const bool hexa = view && view->m_schalter.hexa;
    const char16_t blank = doc->m_format.fuellzeichen;
    const int spalte = sp.spalte - 1;
    const int tabweite = Satztext_Tabweite(view);
    char16_t* alt = arbeit.alt();
    char16_t* anz = arbeit.neu();
    char* arten = arbeit.arten();
    char16_t* neu = neupuf.text();
    char16_t* vorher = feldpuf.text();
    uint32_t zaehler = static_cast<uint32_t>(sp.start);
    bool ueberlauf = false;

    auto satz = [&](const FarRef& r, SatzKopf* kopf, bool& erster) -> int {
        const int32_t zeilnum = kopf->zeilnum;
        const int altlen = kopf->laenge;
        // Empty records are passed over in CHECK and do not become the previous field, but in the
        // writing modes they do get a number.
        if (altlen < 0 || (sp.art == SeqArt::Pruefen && altlen == 0)) return 0;
        if (altlen > 0) Get_SatzText(r, doc, alt);
        int n = altlen;
        bool expandiert = false;
        if (hexa) {
            std::copy_n(alt, altlen, anz);
            std::fill_n(arten, altlen, TABART_NORMAL);
        } else {
            n = Satztext_Expand(anz, arten, alt, altlen, view, doc, &expandiert);
        }
        // Blanks up to the full record length let CHECK read a field beyond the record's end, and
        // fill the gap when a number is written behind a short text.
        std::fill(anz + n, anz + maxsatzlen, blank);
        std::fill(arten + n, arten + maxsatzlen, TABART_NORMAL);

        if (sp.art == SeqArt::Pruefen) {
            const char16_t* feld = anz + spalte;
            // The field must be strictly greater than the previous one, so an equal field is
            // reported too. The first record of a range has nothing to compare with.
            if (!erster &&
                !std::lexicographical_compare(vorher, vorher + sp.breite, feld, feld + sp.breite)) {
                const std::u16string nr = std::u16string(Format_Zeilennummer(zeilnum, 1)) + u" ";
                Prot_PrefixText(nr.c_str(), static_cast<int>(nr.size()), nullptr, 0, 0);
                Prot_CodeTextRef(alt, altlen, 1, doc->m_format.code, r);
                if (SatzKopf* k = Get_Satz(r, doc)) k->markbits |= 1;
            }
            // Saved even when the field was reported, so each record is measured against its
            // direct predecessor: of 10, 30, 20, 25 only 20 is listed.
            std::copy_n(feld, sp.breite, vorher);
            erster = false;
            return 0;
        }

        // The cast keeps a line number above INT32_MAX from being sign-extended into a huge 64-bit
        // value.
        const uint64_t wert = sp.art == SeqArt::Zeilennummer ? static_cast<uint32_t>(zeilnum) : zaehler;
        std::u16string ziffern;
        for (char c : std::to_string(wert))
            ziffern += static_cast<char16_t>(c);
        if (ziffern.size() < static_cast<size_t>(sp.breite))
            ziffern.insert(0, static_cast<size_t>(sp.breite) - ziffern.size(), u'0');
        ziffern.resize(static_cast<size_t>(sp.breite));
        Conv_Code(ziffern.data(), sp.breite, doc->m_format.code, codeunicode);
        if (sp.art == SeqArt::Zaehler) {
            // Added in 64 bits so that leaving the 32-bit range is seen before the counter wraps:
            // 5 with step -10 gives -5, sets the flag and goes on at 4294967291.
            const int64_t summe = static_cast<int64_t>(zaehler) + sp.schritt;
            if (summe < 0 || summe > static_cast<int64_t>(UINT32_MAX)) ueberlauf = true;
            zaehler = static_cast<uint32_t>(summe);
        }
        if (!hexa && arten[spalte] == TABART_FUELL) {
            // The number overwrites a tab's fill: the tab itself becomes a blank.
            for (int i = spalte - 1; i >= 0 && i >= spalte - tabweite; --i) {
                if (arten[i] == TABART_TAB) {
                    anz[i] = blank;
                    arten[i] = TABART_NORMAL;
                    break;
                }
            }
        }
        std::copy(ziffern.begin(), ziffern.end(), anz + spalte);
        // The record grows to the end of the field if needed and is never shortened: length 3 with
        // a field of 8 at offset 9 gives 17.
        const int neulen = std::max(n, spalte + sp.breite);
        int speicherlen = neulen;
        const char16_t* ergebnis = anz;
        // Only a record that had tabs expanded is compressed again; otherwise its own blanks could
        // turn into tabs.
        if (!hexa && expandiert) {
            speicherlen = Compress_Tabs(neu, anz, neulen, tabweite, blank, view, doc);
            ergebnis = neu;
        }
        return Satztext_Ersetzen(doc, r, ergebnis, speicherlen, SCHREIB_MODIF);
    };

    const int anzbereiche = bereichanz > 0 ? bereichanz : 1;
    int rc = 0;
    for (int i = 0; i < anzbereiche && rc == 0; ++i) {
        // Reset for each range, while zaehler lives outside the loop and keeps counting from one
        // range to the next.
        bool erster = true;
        rc = Satztext_LaufEintrag(
            doc, view, &bereichtab[i],
            [&](const FarRef& r, SatzKopf* kopf, BereichEintrag*) { return satz(r, kopf, erster); });
    }
    // Runs after a failed pass as well, since earlier records may already have been rewritten.
    if (sp.art != SeqArt::Pruefen) doc->UpdateViews();
    if (ueberlauf) Meld_ERRNr(MELD_3403);
    return rc ? 1 : 0;
}
