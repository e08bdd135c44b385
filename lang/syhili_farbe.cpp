// Colouring of one display line for the languages without an engine of their
// own (none, COBOL, assembler, C/C++): comments, strings, keywords by the
// language's index, digits and COBOL paragraph names. SDF lines go to the SDF
// engine after the code conversion.
#include "lang/syhili_farbe.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "interp/kdotext.h"
#include "lang/syhili.h"
#include "lang/sdfparam.h"
#include "lang/syhili_arbeit.h"
#include "lang/syhilidaten.h"

#include <algorithm>

// Colours a display line in fixed passes, where an earlier pass wins because a position that
// already has a class is skipped. Syhili_ColorZeile copies the line, converts it to Unicode, cuts
// it down to the columns that hold source, then marks remarks and block comments, strings, line
// comments and finally words. The words come from two parallel buffers, one with the text as it is
// and one with the delimiters blanked. These buffers live in one static object shared by every
// call, so pointers into them hold only until the next line is prepared.
Syhili_Arbeit& Syhili_Puffer() {
    static Syhili_Arbeit p;
    return p;
}

// Grows the three buffers together and never shrinks them, which is why testing w1 alone is
// enough. The 4 spare places hold the blank and the NUL behind the text, so looking one character
// past a word stays inside the buffer.
void Syhili_Arbeit::Bereit(int n) {
    const size_t groesse = static_cast<size_t>(std::max(n, 0)) + 4;
    if (w1.size() >= groesse) return;
    w1.resize(groesse, u' ');
    w2.resize(groesse, u' ');
    kopie.resize(groesse);
}

// Class 0 means no class and leaves the array alone. The caller must keep bis within the array, as
// only the lower bound is clamped here.
void Syhili_Faerben(uint16_t* klassen, int von, int bis, uint16_t klasse) {
    if (!klasse) return;
    for (int i = std::max(von, 0); i < bis; ++i)
        if (!klassen[i]) klassen[i] = klasse;
}

uint16_t Syhili_KlassenWort(const Syhili_Sprache& sp, int klasse) {
    return klasse >= 1 && klasse <= SHL_KLASSEN ? sp.classes[klasse - 1].classword : 0;
}

// Fills w1 with the text and w2 with the same text with delimiters turned to blanks, so an index
// means the same place in both. Behind the text come one blank and a NUL.
void Syhili_Arbeit::Zeilen(const char16_t* text, int laenge, const std::u16string& trenner) {
    Bereit(laenge);
    const size_t n = static_cast<size_t>(std::max(laenge, 0));
    // Blanks out what a longer previous line left behind. After a line of 5 characters benutzt is
    // 7, so a following line of 2 clears places 2 to 6 before the NUL goes to place 3.
    const size_t ende = std::max(benutzt, n + 2);
    std::fill(w1.begin() + static_cast<std::ptrdiff_t>(n), w1.begin() + static_cast<std::ptrdiff_t>(ende),
              u' ');
    std::copy(text, text + n, w1.begin());
    w1[n + 1] = 0;
    std::copy(w1.begin(), w1.begin() + static_cast<std::ptrdiff_t>(ende), w2.begin());
    benutzt = n + 2;
    // The table for characters below 256 is rebuilt only when the delimiter set changes; higher
    // characters are searched in the set itself. NUL always counts as a delimiter.
    if (!trennerbau || trenner != trennerfuer) {
        trennerfuer = trenner;
        std::fill(std::begin(trenntab), std::end(trenntab), false);
        trenntab[0] = true;
        for (const char16_t c : trenner)
            if (c < 256) trenntab[c] = true;
        trennerbau = true;
    }
    for (size_t i = 0; i <= n; ++i) {
        char16_t& c = w2[i];
        if (c < 256 ? trenntab[c] : trenner.find(c) != std::u16string::npos) c = u' ';
    }
}

namespace {

bool Nur_Ziffern(const char16_t* w, int n) {
    for (int i = 0; i < n; ++i)
        if (!Ist_Ziffer(w[i])) return false;
    return n > 0;
}

// Assembler strings: only the apostrophe counts; L'name is a length attribute.
void Ass_Strings(const char16_t* t, int laenge, uint16_t* klassen, uint16_t klasse) {
    bool drin = false;
    for (int i = 0; i < laenge; ++i) {
        if (t[i] != u'\'') {
            if (drin && !klassen[i]) klassen[i] = klasse;
            continue;
        }
        if (!drin) {
            drin = !(i > 0 && t[i - 1] == u'L');
        } else if (i + 1 < laenge && t[i + 1] == u'\'') {
            if (!klassen[i]) klassen[i] = klasse;
            if (!klassen[i + 1]) klassen[i + 1] = klasse;
            ++i;
        } else {
            drin = false;
        }
    }
}

// C/C++ strings: a string ends at the character that opened it, a backslash
// escapes the next character, and no string starts inside a comment.
void Cpp_Strings(const Syhili_Sprache& sp, const char16_t* t, int laenge, uint16_t* klassen,
                 uint16_t klasse) {
    const std::u16string_view lc = sp.linecomment;
    char16_t auf = 0;
    for (int i = 0; i < laenge; ++i) {
        const char16_t c = t[i];
        if (auf) {
            if (c == auf) {
                auf = 0;
                continue;
            }
            if (!klassen[i]) klassen[i] = klasse;
            // The escaped character is consumed here, so an escaped quote cannot close the string.
            if (c == u'\\' && i + 1 < laenge) {
                ++i;
                if (!klassen[i]) klassen[i] = klasse;
            }
            continue;
        }
        // Relies on the block comments having been coloured before this runs; a quote inside one
        // must not open a string.
        if (klassen[i]) continue; // a block comment
        if (!lc.empty() && std::u16string_view(t + i, static_cast<size_t>(laenge - i)).starts_with(lc))
            return;
        if (sp.stringsigns.find(c) != std::u16string::npos) auf = c;
    }
}

// Each string sign toggles the state and stays uncoloured itself. A doubled sign closes and
// reopens, so 'IT''S' colours places 1, 2 and 5.
void Andere_Strings(const Syhili_Sprache& sp, const char16_t* t, int laenge, uint16_t* klassen,
                    uint16_t klasse) {
    bool drin = false;
    for (int i = 0; i < laenge; ++i) {
        if (sp.stringsigns.find(t[i]) != std::u16string::npos)
            drin = !drin;
        else if (drin && !klassen[i])
            klassen[i] = klasse;
    }
}

} // namespace

bool Syhili_UeberZeilen(const CKalDoc* doc) {
    // Languages are numbered from 1, so the table index is one less; 0 and numbers past the table
    // mean no language.
    if (!doc || doc->m_sprache < 1 || doc->m_sprache > SHL_SPRACHEN) return false;
    const uint8_t kind = Syhili_SprachTab[doc->m_sprache - 1].kind;
    return kind == SHLART_CPP || kind == SHLART_SDF || doc->m_sprachstand.listart != 0;
}

// Example: in "LOOP  MVC   A(3),=C'X Y'  copy" the operation is at 6, the operand at 12 and the
// remark at 26. A line starting with a blank has no name field.
void Syhili_AssFelder(const char16_t* zeile, int laenge, int* opspalte, int* operandspalte, int* bemspalte) {
    *opspalte = *operandspalte = *bemspalte = -1;
    int i = 0;
    if (laenge > 0 && zeile[0] != u' ')
        while (i < laenge && zeile[i] != u' ')
            ++i; // the name field
    while (i < laenge && zeile[i] == u' ')
        ++i;
    if (i >= laenge) return;
    *opspalte = i;
    while (i < laenge && zeile[i] != u' ')
        ++i;
    while (i < laenge && zeile[i] == u' ')
        ++i;
    if (i >= laenge) return;
    *operandspalte = i;
    bool drin = false;
    int tiefe = 0;
    // A blank ends the operand only outside apostrophes and parentheses. A doubled apostrophe
    // closes and reopens, which leaves the state right.
    for (; i < laenge; ++i) {
        const char16_t c = zeile[i];
        if (c == u'\'') {
            if (drin || !(i > 0 && zeile[i - 1] == u'L')) drin = !drin;
        } else if (drin) {
            continue;
        } else if (c == u'(') {
            ++tiefe;
        } else if (c == u')') {
            if (tiefe > 0) --tiefe;
        } else if (c == u' ' && tiefe == 0) {
            while (i < laenge && zeile[i] == u' ')
                ++i;
            if (i < laenge) *bemspalte = i;
            return;
        }
    }
}

// Scans forward from pos to the first bracket, "=", comma or NUL, then backward over blanks for a
// "=". In "x = f()" with pos 4 the name length is 1, one ")" is counted and the result is 7;
// "f(x)" at 0 gives 3.
int Syhili_KlassOperand(const char16_t* zeile, int pos, int* namelen, int* zuanz) {
    int i = pos;
    int name = -1;
    bool auf = false, zu = false, blank = false;
    int anz = 0;
    for (;; ++i) {
        const char16_t c = zeile[i];
        if (c == 0 || c == u',') break;
        if (c == u'(' || c == u')' || c == u'=') {
            if (name < 0) name = i - pos;
            if (c == u'=') {
                // A double "==" is a comparison, so the word does not count as a name being given
                // a value.
                if (zeile[i + 1] != u'=') {
                    *namelen = name;
                    *zuanz = 0;
                    return 1;
                }
                break;
            }
            if (c == u'(') {
                auf = true;
                // Only a ")" that follows the "(" with nothing but blanks between counts as
                // closed; any argument leaves the bracket open.
                for (++i; zeile[i] == u' ' || zeile[i] == u')'; ++i)
                    if (zeile[i] == u')') {
                        zu = true;
                        ++anz;
                    }
            } else {
                zu = true;
                for (; zeile[i] == u')' || zeile[i] == u' '; ++i)
                    if (zeile[i] == u')') ++anz;
            }
            break;
        }
        if (c == u' ') {
            if (name < 0) name = i - pos;
            blank = true;
        } else if (blank) {
            // A second word has begun, so a bracket further on does not belong to the first one.
            break;
        }
    }
    if (name < 0) name = i - pos;
    *namelen = name;
    *zuanz = anz;
    int j = pos - 1;
    while (j >= 0 && zeile[j] == u' ')
        --j;
    if (j >= 0 && zeile[j] == u'=') return auf && zu ? 7 : auf ? 4 : zu ? 6 : 2;
    return auf && zu ? 8 : auf ? 3 : zu ? 5 : 16;
}

int Syhili_ColorZeile(CKalDoc* doc, KdoZiel* view, const char16_t* text, uint16_t* klassen, const char* arten,
                      int laenge, const FarRef& satz) {
    if (!doc || doc->m_sprache < 1 || doc->m_sprache > SHL_SPRACHEN) return 1;
    Syhili_Sprache& sp = Syhili_SprachTab[doc->m_sprache - 1];
    if (sp.keywords.index.empty() || laenge <= 0) return 1;
    Syhili_Arbeit& a = Syhili_Puffer();
    // Sized for the whole line at once: t points into kopie, and the later call in Zeilen asks for
    // no more than this, so nothing is moved under t.
    a.Bereit(laenge);
    char16_t* t = a.kopie.data();
    std::copy(text, text + laenge, t);
    t[laenge] = 0;
    if (doc->m_format.code != codeunicode) Conv_Code(t, laenge, codeunicode, doc->m_format.code);

    if (sp.kind == SHLART_SDF) return Syhili_SdfZeile(doc, view, t, klassen, laenge, satz);

    const uint16_t kommentar = Syhili_KlassenWort(sp, sp.commentclass);
    const uint16_t string = Syhili_KlassenWort(sp, sp.stringclass);
    const uint16_t absatz = Syhili_KlassenWort(sp, sp.paragraphclass);
    int32_t zeilnum = 0;
    if (const SatzKopf* k = Get_Satz(satz, doc)) zeilnum = k->zeilnum;

    if (doc->m_sprachstand.listart) {
        const uint32_t z = static_cast<uint32_t>(zeilnum);
        // Both listing bounds are exclusive and 0 means no bound. Lines outside stay uncoloured.
        if (doc->m_sprachstand.listbeg && z <= static_cast<uint32_t>(doc->m_sprachstand.listbeg)) return 0;
        if (doc->m_sprachstand.listend && z >= static_cast<uint32_t>(doc->m_sprachstand.listend)) return 0;
        int schub;
        if (doc->m_sprachstand.listart == 1) {
            if (laenge > 10 && t[10] == u'>') {
                Syhili_Faerben(klassen, 0, laenge, kommentar);
                return 0;
            }
            // Without a digit in this column the listing line carries no source and stays
            // uncoloured.
            if (laenge <= 47 || !Ist_Ziffer(t[47])) return 0;
            schub = 53;
        } else {
            if (laenge <= 9 || !Ist_Ziffer(t[9])) return 0;
            schub = 11;
        }
        if (laenge <= schub) return 0;
        // From here all positions count from the start of the source: with schub 53, klassen[0] is
        // display position 53. arten may be shorter than that, so it advances no further than its
        // NUL.
        t += schub;
        klassen += schub;
        if (arten) arten += std::min<size_t>(std::char_traits<char>::length(arten), schub);
        laenge -= schub;
    }

    if (sp.kind == SHLART_ASS) {
        // Columns beyond 71 are left uncoloured; for COBOL the limit is 72.
        laenge = std::min(laenge, 71);
        if (t[0] == u'*' || (t[0] == u'.' && laenge > 1 && t[1] == u'*')) {
            Syhili_Faerben(klassen, 0, laenge, kommentar);
            return 0;
        }
    } else if (sp.kind == SHLART_COBOL) {
        laenge = std::min(laenge, 72);
        if (laenge >= 7 && (t[6] == u'*' || t[6] == u'/')) {
            Syhili_Faerben(klassen, 6, laenge, kommentar);
            return 0;
        }
    }

    a.Zeilen(t, laenge, sp.delimiters);
    char16_t* w1 = a.w1.data();
    char16_t* w2 = a.w2.data();
    // Blanks the first six columns in both buffers so that they form no words and do not count in
    // wortnr.
    if (sp.kind == SHLART_COBOL)
        for (int i = 0; i < std::min(laenge, 6); ++i)
            w1[i] = w2[i] = u' ';
    int opspalte = -1, operandspalte = -1;
    if (sp.kind == SHLART_ASS) {
        int bem = -1;
        Syhili_AssFelder(t, laenge, &opspalte, &operandspalte, &bem);
        if (bem >= 0) Syhili_Faerben(klassen, bem, laenge, kommentar);
        // Blanks the name field, so a label spelled like a keyword is not coloured as one.
        for (int i = 0; i < opspalte; ++i)
            w1[i] = w2[i] = u' ';
    }

    // Must come before the strings, which skip positions already taken by a block comment.
    if (sp.kind == SHLART_CPP) Syhili_CppFaerbe(zeilnum, laenge, klassen, arten, doc, kommentar);
    if (!sp.stringsigns.empty() && string) {
        if (sp.kind == SHLART_ASS)
            Ass_Strings(t, laenge, klassen, string);
        else if (sp.kind == SHLART_CPP)
            Cpp_Strings(sp, t, laenge, klassen, string);
        else
            Andere_Strings(sp, t, laenge, klassen, string);
    }

    if (!sp.linecomment.empty() && kommentar) {
        const std::u16string_view lc = sp.linecomment;
        // Skips coloured positions, so a comment sign inside a coloured string starts no comment.
        for (int i = 0; i + static_cast<int>(lc.size()) <= laenge; ++i)
            if (!klassen[i] && std::u16string_view(w1 + i, lc.size()) == lc) {
                Syhili_Faerben(klassen, i, laenge, kommentar);
                break;
            }
    }

    int wortnr = 0;
    for (int i = 0; i < laenge;) {
        if (w2[i] == u' ') {
            ++i;
            continue;
        }
        const int p = i;
        while (i < laenge && w2[i] != u' ')
            ++i;
        const int n = i - p;
        ++wortnr;
        // The first character decides. The word has been counted already, so wortnr still tells
        // whether a later word is the first.
        if (klassen[p]) continue;
        int elen = 0;
        const Syhili_WortEintrag* e = nullptr;
        const int k =
            Syhili_SucheIndex(sp.keywords, std::u16string_view(w2 + p, static_cast<size_t>(n)), &elen, &e);
        if (k) {
            const uint16_t cw = Syhili_KlassenWort(sp, k);
            int len = elen;
            if (sp.kind == SHLART_ASS) {
                // The column character limits where a class applies: below '1' (also when empty,
                // taken as '-') anywhere, '2' only at the operation, '3' from the operand on.
                const char16_t r = sp.classes[k - 1].column.empty() ? u'-' : sp.classes[k - 1].column[0];
                const bool ok = r < u'1' || (r == u'2' && p == opspalte) ||
                                (r == u'3' && operandspalte >= 0 && p >= operandspalte);
                if (!ok) continue;
                for (int b = 0; b < 2 && w1[p + len] == u' ' && p + len < laenge; ++b)
                    ++len;
            } else if (sp.kind == SHLART_CPP && k == sp.functionclass) {
                int name = 0, zu = 0;
                const int art = Syhili_KlassOperand(w1, p, &name, &zu);
                // A function name is coloured only when a "(" follows, blanks between allowed. For
                // "printf (x)" the name length is 6 and the blank makes it 7.
                if (art != 3 && art != 4 && art != 7 && art != 8) continue;
                len = name + (w1[p + name] == u' ' ? 1 : 0);
            } else if (w1[p + len] == u' ') {
                ++len;
            }
            // The blank added to the length may be the one behind the text, hence the limit.
            Syhili_Faerben(klassen, p, std::min(p + len, laenge), cw);
            continue;
        }
        const bool bereich_a = sp.kind == SHLART_COBOL && p >= 7 && p <= 10;
        // Numbers take the string class, except that in places 7 to 10 of a COBOL line a number
        // followed by a period is a paragraph name: "100." there gets absatz, "01 " does not.
        if (Nur_Ziffern(w2 + p, n)) {
            Syhili_Faerben(klassen, p, p + n, bereich_a && w1[p + n] == u'.' ? absatz : string);
        } else if (bereich_a && wortnr == 1) {
            // Reached only by a word the keyword index does not know, so a keyword in this area
            // keeps its own class.
            Syhili_Faerben(klassen, p, p + n, absatz);
        }
    }
    return 0;
}

// Colours by class, index 0 for class 1. Shared by all documents, so Syhili_LadeFarben has to run
// again before another language is painted.
Syhili_MalFarbe shlmalfarben[SHL_KLASSEN];

void Syhili_LadeFarben(CKalDoc* doc) {
    // Each paint and printed page looks for statement lists afresh.
    Syhili_StmtTab.fehlend.clear();
    // These defaults remain in force when there is no document or no valid language.
    for (Syhili_MalFarbe& f : shlmalfarben)
        f = {20, 255 | (235 << 8) | (255 << 16)};
    if (!doc || doc->m_sprache < 1 || doc->m_sprache > SHL_SPRACHEN) return;
    const Syhili_Sprache& sp = Syhili_SprachTab[doc->m_sprache - 1];
    for (int i = 0; i < SHL_KLASSEN; ++i)
        shlmalfarben[i] = {sp.classes[i].fc, sp.classes[i].bc};
}
