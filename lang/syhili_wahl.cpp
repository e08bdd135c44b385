// The automatic choice of a work area's highlighting language after a read.
#include "lang/syhili_wahl.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/satz.h"
#include "lang/syhili.h"
#include "lang/syhili_sdfworte.h"
#include "lang/syhilidaten.h"

#include <algorithm>
#include <string_view>
#include <vector>

using std::u16string;
using std::u16string_view;

unsigned char sdfzeilenmodus = 0;

namespace {

// Each word carries its own blanks, so a plain substring search finds only whole operation codes;
// " DS  " and " DC  " even need two blanks behind them.
constexpr u16string_view ASS_WORTE[] = {
    u" BALR ",  u" USING ", u" START ", u" CSECT ", u" DSECT ", u" DROP ",  u" STM ",  u" PRINT ",
    u" SPACE ", u" EJECT ", u" ORG ",   u" LTORG ", u" STH ",   u" CLI ",   u" MVI ",  u" CLC ",
    u" MVC ",   u" CNOP ",  u" BAL ",   u" BNE ",   u" DS  ",   u" CLCL ",  u" MVCL ", u" LTR ",
    u" DC  ",   u" BNL ",   u" BNH ",   u" BCT ",   u" BCTR ",  u" MACRO ", u" MEND ", u" MEXIT ",
    u" ANOP ",  u" AGO ",   u" AGOB ",  u" AIF ",   u" AIFB ",  u" SET ",   u" SETA ", u" SETB ",
    u" SETC ",  u" GBLA ",  u" GBLB ",  u" GBLC ",  u" LCLA ",  u" LCLB ",  u" LCLC "};
// The counts pin the tables: adding or dropping a word stops the build until the number here is
// changed too.
static_assert(std::size(ASS_WORTE) == 47);

constexpr u16string_view C_WORTE[] = {u"#include", u"struct",  u"break",    u"for",    u"char",   u"int",
                                      u"continue", u"#pragma", u"typedef",  u"#ifdef", u"sizeof", u"#endif",
                                      u"#if",      u"signed",  u"unsigned", u"if",     u"else",   u"long",
                                      u"short",    u"float",   u"return",   u"while",  u"void",   u"switch",
                                      u"static",   u"bool",    u"const",    u"#elif",  u"catch",  u"NULL"};
static_assert(std::size(C_WORTE) == 30);
static_assert(std::size(SYHILI_SDFWORTE) == 533);

constexpr u16string_view C_TRENNER = u" ;,.:-+*#'()=/&%$\u00a7\"![]{}";

// Outweighs any sum of ordinary scores: COBOL reads at most 600 records at 999 each, 599400 in
// all, so one marker line beats them. Even 600 marker lines at 999999 + 999 stay near 600 million
// and fit an int.
constexpr int MARKE = 999999;

// Position of w in t from ab (0-based index into t), npos when absent.
size_t Finde(u16string_view t, u16string_view w, size_t ab = 0) {
    // A start column beyond the end counts as not found, so callers can pass fixed columns for
    // short lines.
    return ab > t.size() ? u16string_view::npos : t.find(w, ab);
}
bool Hat(u16string_view t, u16string_view w, size_t ab = 0) {
    return Finde(t, w, ab) != u16string_view::npos;
}

// Stores a listing marker: the kind always, a line number only when none is stored.
void Listen_Marke(CKalDoc* doc, int art, int32_t* ziel, int32_t zeilnum) {
    // The last marker met decides the kind, but the first one met keeps the line number. Zero
    // means no line stored yet, which is why Syhili_ErmInhalt clears these fields before it scans.
    doc->m_sprachstand.listart = static_cast<unsigned char>(art);
    if (ziel && !*ziel) *ziel = zeilnum;
}

// The listing markers of assembler and COBOL listings; MARKE on a marker line.
// z is the line with its added blanks: index n is text position n.
int Marken(u16string_view z, int kind, CKalDoc* doc, int32_t zeilnum) {
    if (kind == SHLART_ASS) {
        if (Hat(z, u" LOCTN  OBJECT CODE    ADDR1    ADDR2 ", 2)) {
            Listen_Marke(doc, 1, &doc->m_sprachstand.listbeg, zeilnum);
            return MARKE;
        }
        if (Hat(z, u"THIS PROGRAM WAS ASSEMBLED BY ASSEMB", 2)) {
            Listen_Marke(doc, 1, nullptr, zeilnum);
            return MARKE;
        }
        if (Hat(z, u"FLAGS IN ", 2) && Hat(z, u" STATEMENTS,", 16)) {
            Listen_Marke(doc, 1, &doc->m_sprachstand.listend, zeilnum);
            return MARKE;
        }
        return 0;
    }
    if (Hat(z, u"ACOBOL85  ") && Hat(z, u" SOURCE LISTING ", 56)) {
        Listen_Marke(doc, 2, &doc->m_sprachstand.listbeg, zeilnum);
        return MARKE;
    }
    if (Hat(z, u"ACOBOL2000  ") && Hat(z, u" SOURCE LISTING ", 56)) {
        Listen_Marke(doc, 3, &doc->m_sprachstand.listbeg, zeilnum);
        return MARKE;
    }
    if (Hat(z, u"SOURCE LIBRARY", 3)) {
        Listen_Marke(doc, 3, &doc->m_sprachstand.listend, zeilnum);
        return MARKE;
    }
    return 0;
}

bool Ist_CTrenner(char16_t c) {
    return C_TRENNER.find(c) != u16string_view::npos;
}

int Pruef_C(u16string z, Syhili_ErkennBeschr& b) {
    // Strings are blanked, so that their characters neither separate nor count.
    bool imstring = false;
    for (size_t i = 0; i < z.size(); ++i) {
        if (z[i] == u'"' && !(i > 0 && z[i - 1] == u'\\')) {
            imstring = !imstring;
            z[i] = u' ';
        } else if (imstring) {
            z[i] = u' ';
        }
    }
    // This test comes first, so wortzeilen counts only lines without a semicolon or brace.
    // Syhili_ErmInhalt asks for more than five of those, and a file whose hits all come from here
    // is not taken for C.
    if (z.find_first_of(u";{}") != u16string::npos) {
        ++b.trennzeilen;
        return 1;
    }
    // Later occurrences are tried as well: in "printf int x" the "int" inside "printf" fails for
    // want of a separator, the second one counts. The blanks added around the line serve as
    // separators for a word at either end.
    for (const u16string_view w : C_WORTE)
        for (size_t p = z.find(w); p != u16string::npos; p = z.find(w, p + 1)) {
            const bool vorn = p > 0 && Ist_CTrenner(z[p - 1]);
            const bool hinten = p + w.size() < z.size() && Ist_CTrenner(z[p + w.size()]);
            if (vorn && hinten) {
                ++b.wortzeilen;
                return 1;
            }
        }
    return 0;
}

// Adds 999 to the marker score c for a division header or a picture clause. With a threshold of 0
// percent, one such line is enough to pass it.
int Pruef_Cobol(u16string_view z, int c) {
    const size_t id = Finde(z, u"ID ");
    const size_t ident = Finde(z, u"IDENTIFICATION ");
    if (id != u16string_view::npos && ident != u16string_view::npos) return c;
    const size_t anf = id != u16string_view::npos ? id : ident;
    if (anf != u16string_view::npos && Hat(z, u" DIVISION", anf)) {
        const bool quote = z.find_first_of(u"\"'") != u16string_view::npos;
        // Index 7 is text position 7, where COBOL marks comment lines with "*" and page breaks
        // with "/". Such a header, or one with a quote in the line, earns nothing, and the picture
        // test below is not reached either.
        const bool spalte7 = z.size() > 7 && (z[7] == u'/' || z[7] == u'*');
        return quote || spalte7 ? c : c + 999;
    }
    if (Hat(z, u" PIC ") || Hat(z, u" PICTURE ")) return c + 999;
    return c;
}

int Pruef_Ass(u16string_view z, int c) {
    // z holds the leading blank: index 1 is text position 1.
    const char16_t erst = z.size() > 1 ? z[1] : u'\0';
    const char16_t klein = static_cast<char16_t>(erst | 0x20);
    if (!(erst == u' ' || erst == u'.' || (klein >= u'a' && klein <= u'z'))) return c;
    // Only text positions 1 to 17 are looked at, and the search starts at index 9. In "NAME
    // MVC   A,B" the name fills positions 1 to 4 and " MVC " is found at index 9. The blank
    // appended here closes a word that ends at position 17.
    u16string kurz(z.substr(0, std::min<size_t>(z.size(), 18)));
    kurz.push_back(u' ');
    for (const u16string_view w : ASS_WORTE)
        if (Hat(kurz, w, 9)) return c + 1;
    return c;
}

// The SDF words sorted for a binary search. None holds a blank, so a word found
// between two blanks is exactly one blank-separated token of the line.
const std::vector<u16string_view>& Sdf_Sortiert() {
    static const std::vector<u16string_view> worte = [] {
        std::vector<u16string_view> v(std::begin(SYHILI_SDFWORTE), std::end(SYHILI_SDFWORTE));
        std::sort(v.begin(), v.end());
        return v;
    }();
    return worte;
}

int Pruef_Sdf(u16string z) {
    // The test gets the text without its two added blanks. It also overwrites sdfzeilenmodus, so
    // after a detection by content that variable describes the last line scored here.
    if (Syhili_IstSDFZeile(z.data() + 1, static_cast<int>(z.size()) - 2)) return 1;
    // Whatever stands in position 1 is dropped, so "*ABC" is looked up as "ABC"; a word that
    // itself starts there loses its first letter. The lookup is exact, upper and lower case
    // differ.
    if (z.size() > 1) z[1] = u' ';
    // A word counts with a blank before and after it: each token that has both.
    const std::vector<u16string_view>& worte = Sdf_Sortiert();
    for (size_t p = 1; p < z.size(); ++p) {
        if (z[p] == u' ' || z[p - 1] != u' ') continue;
        const size_t e = z.find(u' ', p);
        if (e == u16string::npos) break;
        if (std::binary_search(worte.begin(), worte.end(), u16string_view(z).substr(p, e - p))) return 1;
        p = e;
    }
    return 0;
}

// The counters live in this shared table and are cleared at the start of each descriptor's scan,
// so two detections must not run at once. The order matters: on equal scores the earlier entry
// wins, and SHLART_CPP has to stay last because its win does not raise best.
Syhili_ErkennBeschr Beschreiber[] = {
    {SHLART_SDF, 200, 200, 10},
    {SHLART_COBOL, 300, 300, 0},
    {SHLART_ASS, 300, 300, 5},
    {SHLART_CPP, 500, 200, 20},
};

// Last path component: the host's "(J/" element name or a folder's dot is no extension.
u16string_view Letzte_Komponente(u16string_view n) {
    const size_t s = n.rfind(u'/');
    return s == u16string_view::npos ? n : n.substr(s + 1);
}

u16string Endung(u16string_view n) {
    const size_t p = n.rfind(u'.');
    // A name without a dot or with a dot at its end has no extension; ".abc" yields "abc".
    if (p == u16string_view::npos || p + 1 >= n.size()) return {};
    return u16string(n.substr(p + 1));
}

bool Wort_In(u16string_view liste, u16string_view wort) {
    return Syhili_JedesWort(liste, [&](u16string_view w) { return Syhili_GleichOhneFall(w, wort); });
}

} // namespace

int Syhili_IstSDFZeile(const char16_t* text, int laenge) {
    sdfzeilenmodus = 0;
    if (!text || laenge <= 0 || text[0] != u'/') return 0;
    // The first character other than blank, "." and ":" decides: "/.A" gives 1, "//A" gives 2,
    // "/@A" gives 0. A line holding nothing else after the slash is no SDF line.
    for (int i = 1; i < laenge; ++i) {
        const char16_t c = text[i];
        if (c == u' ' || c == u'.' || c == u':') continue;
        if (c == u'@') return 0;
        sdfzeilenmodus = c == u'/' ? 2 : 1;
        return 1;
    }
    return 0;
}

u16string Syhili_ExtAusName(const CKalDoc* doc) {
    if (!doc) return {};
    if (!doc->m_fernname.empty()) {
        u16string e = Endung(Letzte_Komponente(doc->m_fernname));
        if (!e.empty()) return e;
    }
    return Endung(Letzte_Komponente(doc->m_dateiname));
}

int Syhili_PruefWorte(const char16_t* zeile, Syhili_ErkennBeschr& b, int laenge, CKalDoc* doc,
                      int32_t zeilnum) {
    const u16string_view z(zeile, static_cast<size_t>(std::max(laenge, 0)));
    switch (b.kind) {
    case SHLART_ASS:
        // Marken runs before the line test and its result is the base score, so a marker line
        // keeps its weight even when the test finds nothing in it.
        return Pruef_Ass(z, Marken(z, SHLART_ASS, doc, zeilnum));
    case SHLART_SDF:
        return Pruef_Sdf(u16string(z));
    case SHLART_COBOL:
        return Pruef_Cobol(z, Marken(z, SHLART_COBOL, doc, zeilnum));
    case SHLART_CPP:
        return Pruef_C(u16string(z), b);
    default:
        return 0;
    }
}

void Syhili_PruefZeile(CKalDoc* doc, const FarRef& satz, int laenge, Syhili_ErkennBeschr& b) {
    const SatzKopf* k = Get_Satz(satz, doc);
    if (!k) return;
    const int32_t zeilnum = k->zeilnum;
    // One blank on each side puts text position n at index n, which the column tests rely on.
    // laenge must be the record's own length, since the buffer is sized by it.
    u16string t(static_cast<size_t>(laenge) + 2, u' ');
    if (Get_SatzText(satz, doc, t.data() + 1) != 0) return;
    Conv_Code(t.data() + 1, laenge, codeunicode, doc->m_format.code);
    // Set again after reading and converting, so the last word has its closing blank whatever
    // those calls left there.
    t[static_cast<size_t>(laenge) + 1] = u' ';
    const int p = Syhili_PruefWorte(t.data(), b, laenge + 2, doc, zeilnum);
    if (p > 0) b.treffer += p;
}

int Syhili_ErmInhalt(CKalDoc* doc) {
    if (!doc || doc->m_liste.satzanz <= 0 || Ref_Null(doc->m_liste.erstsatz)) return -1;
    const u16string_view letzte = Letzte_Komponente(doc->m_dateiname);
    if (Syhili_GleichOhneFall(letzte, u"shl.ini")) return -1;
    doc->m_sprachstand.listart = 0;
    doc->m_sprachstand.listbeg = doc->m_sprachstand.listend = 0;
    for (Syhili_ErkennBeschr& b : Beschreiber) {
        b.treffer = b.geprueft = b.wortzeilen = b.trennzeilen = 0;
        // Returns false when the descriptor is done (an assembler line too long).
        auto pruefe = [&](const FarRef& r) {
            const SatzKopf* k = Get_Satz(r, doc);
            if (!k) return true;
            const int laenge = k->laenge;
            // One record longer than 135 characters rules assembler out: the score returns to 0,
            // even after a marker line, and the rest of the scan is skipped.
            if (b.kind == SHLART_ASS && laenge > 135) {
                b.treffer = 0;
                return false;
            }
            // Records of at most one character are not counted, so empty lines do not lower the
            // percentage of hits.
            if (laenge > 1) {
                Syhili_PruefZeile(doc, r, laenge, b);
                ++b.geprueft;
            }
            return true;
        };
        FarRef r = doc->m_liste.erstsatz;
        bool weiter = true;
        for (int n = 0; weiter && n < b.anfang && !Ref_Null(r); ++n) {
            weiter = pruefe(r);
            r = Get_NextSatz(r, doc, nullptr);
        }
        // A null reference means the first pass has read the whole file. Otherwise the last
        // records follow, backwards; with 400 records and 300 from each end, 200 are counted
        // twice, in both treffer and geprueft.
        if (!weiter || Ref_Null(r)) continue;
        r = doc->m_liste.letztsatz;
        for (int n = 0; weiter && n < b.ende && !Ref_Null(r); ++n) {
            weiter = pruefe(r);
            r = Get_PrevSatz(r, doc, nullptr);
        }
    }
    int art = SHLART_KEINE;
    double best = 0;
    for (const Syhili_ErkennBeschr& b : Beschreiber) {
        // The percentage applies to the records tested: SDF with 400 tested needs more than 40
        // hits. Scores are then compared as they are, so a COBOL header worth 999 beats the 400
        // SDF can reach.
        const double schwelle = b.geprueft / 100.0 * (b.kind == SHLART_CPP ? 20 : b.schwelle);
        if (b.kind == SHLART_CPP) {
            if (b.treffer > best && b.treffer > schwelle && b.wortzeilen > 5) art = SHLART_CPP;
        } else if (b.treffer > best && b.treffer > schwelle) {
            art = b.kind;
            best = b.treffer;
        }
    }
    // Also -1 when the kind was recognised but no language of that kind is defined.
    return art == SHLART_KEINE ? -1 : Syhili_KindZuSprache(art);
}

int Syhili_AutoDetect(CKalDoc* doc) {
    if (!doc) return 1;
    int gewaehlt = 0;
    const u16string ext = Syhili_ExtAusName(doc);
    if (!ext.empty())
        for (int n = 1; n <= SHL_SPRACHEN && !gewaehlt; ++n) {
            // Free slots are passed over, and the first language that lists the extension wins. A
            // match here makes the content test unnecessary.
            const Syhili_Sprache& s = Syhili_SprachTab[n - 1];
            if (!s.namelong.empty() && Wort_In(s.fileextensions, ext)) gewaehlt = n;
        }
    if (!gewaehlt && shlautodetect) {
        const u16string& fern = doc->m_fernname;
        // A slot counts from 0, a language number from 1: slot 2 becomes language 3. A host name
        // starting with "|" leaves the choice open.
        int slot = -1;
        if (fern.empty())
            slot = Syhili_ErmInhalt(doc);
        else if (fern[0] == u'|')
            slot = -1;
        else if (fern.find(u"(J/") != u16string::npos || fern.find(u"(j/") != u16string::npos)
            slot = Syhili_SprachTab[2].namelong.empty() ? -1 : 2; // a procedure element of a host library
        else
            slot = Syhili_ErmInhalt(doc);
        if (slot >= 0) gewaehlt = slot + 1;
    }
    // Without a choice m_sprache keeps its former value and the function returns 1.
    if (gewaehlt) {
        doc->m_sprache = static_cast<unsigned char>(gewaehlt);
        Syhili_HandleFile(0, gewaehlt);
        Syhili_LadeFarben(doc);
    }
    Syhili_CppKommentare(doc);
    return gewaehlt ? 0 : 1;
}
