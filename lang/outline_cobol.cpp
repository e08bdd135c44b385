// The outline parser of COBOL sources: divisions, sections, FD, SELECT, COPY,
// data items nested by their level numbers, and paragraphs, from the first two
// words of each record. A table of 100 parents indexed by level number nests
// the data items; a division or section resets it. In a COBOL listing only the
// source part (from column 12) of the lines between the listing's markers is
// read. Without a tree the parser numbers its events for the plug-in host
// itself, from 1 on, below a root event while the program runs embedded.
#include "lang/outline.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "interp/msgpump.h"
#include "lang/syhilidaten.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int COB_SATZMIN = 1, COB_SATZMAX = 160;
constexpr size_t COB_LISTSPALTE = 11; // the source part of a listing line begins in column 12
constexpr size_t COB_TEXTSPALTE = 6;  // entries of COPY and data items show the text from column 7
constexpr int COB_STUFEN = 100;       // level numbers 0 to 99

// Entry kinds: image, sub-kind, plug-in kind.
struct Cob_Art {
    int bild, unterart, plugart;
};
constexpr Cob_Art COB_DIVISION{226, 201, 0}, COB_SECTION{227, 202, 1}, COB_FD{233, 203, 4},
    COB_SELECT{234, 204, 5}, COB_COPY{235, 205, 6}, COB_STUFE{228, 206, 3}, COB_ABSATZ{236, 207, 2};

// Sections whose data items the plug-in host sees below the section itself.
constexpr std::u16string_view COB_DATENSECTIONS[] = {u"LINKAGE-STORAGE", u"WORKING-STORAGE", u"FILE",
                                                     u"LOCAL-STORAGE"};

bool Cob_RefZeichen(char16_t c) {
    return c == 0 || std::u16string_view(u" ,;.:\"()").find(c) != std::u16string_view::npos;
}
// A reference counts where both neighbours separate words.
bool Cob_RefGrenze(char16_t vor, char16_t nach) {
    return Cob_RefZeichen(vor) && Cob_RefZeichen(nach);
}

// A word of the text used (start and length), cut at its last ".".
struct Cob_Wort {
    size_t anf = 0, len = 0;
    bool punkt = false; // the word as written contained a "."
};

// One record as the parser looks at it. The texts are views into the reader's buffers.
struct Cob_Satz {
    std::u16string_view text, gross; // the text used, as shown and upper-cased
    int32_t zeile = 0;
    int anz = 0; // words found, 1 or 2
    Cob_Wort t1, t2;
};

// Reads the records of an area one after the other with their first two
// words; records without a word, or whose first word opens a string, a comment
// or a period, are passed over.
class Cob_Leser {
  public:
    Cob_Leser(CKalDoc* doc, int abbrechbar)
        : m_leser(doc, abbrechbar, COB_SATZMIN, COB_SATZMAX, {2, 3}, COB_LISTSPALTE) {}
    bool Bereit() { return m_leser.Bereit(); }
    // The next record into s. 1 found, 0 at the end, OUTLINE_ABGEBROCHEN when input waits.
    int Naechster(Cob_Satz& s) {
        for (;;) {
            const int rc = m_leser.Naechster();
            if (rc != 1) return rc;
            const std::u16string_view gross = m_leser.gross;
            s.anz = Woerter(gross, s);
            if (s.anz == 0) continue;
            const char16_t c = gross[s.t1.anf];
            if (c == u'\'' || c == u'"' || c == u'*' || c == u'.') continue;
            s.text = m_leser.text;
            s.gross = gross;
            s.zeile = m_leser.zeile;
            return 1;
        }
    }

  private:
    Outline_SatzLeser m_leser;

    // The first two words of t into s.t1 and s.t2, each cut at its last "."; how many.
    static int Woerter(std::u16string_view t, Cob_Satz& s) {
        Outline_Wort w[2];
        const int anz = Outline_Woerter(t, w);
        Cob_Wort* ziel[2] = {&s.t1, &s.t2};
        for (int i = 0; i < anz; ++i) {
            const size_t punkt = t.substr(w[i].anf, w[i].len).rfind(u'.');
            *ziel[i] = {w[i].anf, punkt == std::u16string_view::npos ? w[i].len : punkt,
                        punkt != std::u16string_view::npos};
        }
        return anz;
    }
};

// Where the entries go: nodes of the model (an entry is named by its node) or
// events for the plug-in host (named by their numbers).
class Cob_Ziel {
  public:
    Cob_Ziel(OutlineModell* modell, CKalDoc* doc) : m_modell(modell), m_doc(doc) {}
    bool Baum() const { return m_modell != nullptr; }
    // A new entry below vater; its node or number, -1 without memory.
    int32_t Eintrag(std::u16string_view name, int32_t vater, const Cob_Art& art, int32_t zeile,
                    std::u16string_view extra = {}) {
        if (Baum()) {
            const int32_t k =
                Outline_NeuKnoten(*m_modell, name, vater, art.bild, zeile, m_doc, art.unterart, extra);
            if (k >= 0) ++eintraege;
            return k;
        }
        ++eintraege;
        return Outline_PluginEintrag(name, vater, zeile, m_doc, art.plugart);
    }
    void Label(std::u16string_view name, std::u16string_view gross, Outline_LabelListe& liste, int32_t wo,
               int32_t zeile, bool keywordtest) {
        if (name.empty() || (keywordtest && Outline_IstKeyword(gross, m_doc))) return;
        Outline_NeuLabel(name, liste, wo, wo, Baum(), zeile);
    }
    int eintraege = 0;

  private:
    OutlineModell* m_modell;
    CKalDoc* m_doc;
};

// Where the next entries hang: in the tree by node, for the plug-in host by
// event number (its parents follow rules of their own). -1 stands for the top.
struct Cob_Eltern {
    // Tree
    int32_t division = -1, section = -1, absatz = -1;
    std::array<int32_t, COB_STUFEN> stufe{};
    // Plug-in host
    int32_t pdivision = -1, pjuengst = -1, pabsatz = -1, pnachsection = -1;
    std::array<int32_t, COB_STUFEN> pstufe{};

    Cob_Eltern() {
        stufe.fill(0);
        pstufe.fill(-1);
    }
    static void Ab(std::array<int32_t, COB_STUFEN>& t, int ab, int32_t wert) {
        std::fill(t.begin() + std::min(ab, COB_STUFEN), t.end(), wert);
    }
};

// Two digits: a level number, else -1.
int Cob_Stufe(std::u16string_view w) {
    if (w.size() != 2 || !Ist_Ziffer(w[0]) || !Ist_Ziffer(w[1])) return -1;
    return (w[0] - u'0') * 10 + (w[1] - u'0');
}

// The entries of one record. e holds where the next entries hang.
void Cob_Eintraege(const Cob_Satz& s, Cob_Ziel& ziel, Cob_Eltern& e, Outline_LabelListe& labels,
                   OutlineModell* modell) {
    auto wort = [&s](const Cob_Wort& w) { return s.text.substr(w.anf, w.len); };
    auto gross = [&s](const Cob_Wort& w) { return s.gross.substr(w.anf, w.len); };
    const std::u16string_view g1 = gross(s.t1);
    const std::u16string_view g2 = s.anz > 1 ? gross(s.t2) : std::u16string_view{};
    const std::u16string_view ab7 = s.text.substr(std::min(COB_TEXTSPALTE, s.text.size()));
    const bool baum = ziel.Baum();
    // The tree's parent of FD and paragraphs: the current section, else division, else the root.
    auto oben = [&e] { return e.section >= 0 ? e.section : e.division >= 0 ? e.division : 0; };
    if (s.anz > 1) {
        if (g2 == u"DIVISION") {
            const int32_t k = ziel.Eintrag(wort(s.t1), baum ? 0 : -1, COB_DIVISION, s.zeile);
            if (k >= 0) {
                if (baum) {
                    if (g1 == u"DATA" || g1 == u"PROCEDURE")
                        modell->knoten[static_cast<size_t>(k)].nosort = OUTLINE_KEINSORT;
                    e.division = k;
                    e.section = -1;
                    e.stufe.fill(k);
                } else {
                    e.pdivision = e.pjuengst = k;
                }
            }
        } else if (g2 == u"SECTION") {
            const int32_t vater = baum ? (e.division >= 0 ? e.division : 0) : e.pdivision;
            const int32_t k = ziel.Eintrag(wort(s.t1), vater, COB_SECTION, s.zeile);
            if (k >= 0) {
                if (baum) {
                    e.section = k;
                    e.stufe.fill(k);
                } else {
                    e.pjuengst = e.pnachsection = k;
                    if (std::find(std::begin(COB_DATENSECTIONS), std::end(COB_DATENSECTIONS), g1) !=
                        std::end(COB_DATENSECTIONS))
                        e.pstufe.fill(k);
                }
                ziel.Label(wort(s.t1), g1, labels, k, s.zeile, true);
            }
        } else if (g1 == u"FD") {
            const int32_t k = ziel.Eintrag(wort(s.t2), baum ? oben() : e.pjuengst, COB_FD, s.zeile);
            if (k >= 0) {
                if (!baum) e.pstufe.fill(k);
                ziel.Label(wort(s.t2), g2, labels, k, s.zeile, false);
            }
        } else if (g1 == u"SELECT") {
            const int32_t absatz = baum ? e.absatz : e.pabsatz;
            const int32_t k =
                absatz < 0 ? -1 : ziel.Eintrag(wort(s.t2), baum ? absatz : e.pjuengst, COB_SELECT, s.zeile);
            if (k >= 0) {
                if (!baum) e.pstufe.fill(k);
                ziel.Label(wort(s.t2), g2, labels, k, s.zeile, false);
            }
        } else if (g1 == u"COPY") {
            const int32_t k = ziel.Eintrag(ab7, baum ? e.stufe[1] : e.pjuengst, COB_COPY, s.zeile);
            if (k >= 0) {
                if (baum)
                    Cob_Eltern::Ab(e.stufe, 2, k);
                else
                    e.pstufe.fill(k);
                ziel.Label(wort(s.t2), g2, labels, k, s.zeile, true);
            }
        } else if (const int n = Cob_Stufe(g1); n >= 0) {
            int32_t vater = e.stufe[static_cast<size_t>(n)];
            if (!baum) {
                vater = n == 1                ? e.pjuengst
                        : e.pnachsection >= 0 ? e.pnachsection
                                              : e.pstufe[static_cast<size_t>(n)];
                e.pnachsection = -1;
            }
            const int32_t k = ziel.Eintrag(ab7, vater, COB_STUFE, s.zeile, wort(s.t2));
            if (k >= 0) {
                Cob_Eltern::Ab(baum ? e.stufe : e.pstufe, n + 1, k);
                ziel.Label(wort(s.t2), g2, labels, k, s.zeile, true);
            }
        }
    }
    // A first word with a period names a paragraph, unless it ends a statement.
    if (s.t1.punkt && g1 != u"EXIT" && !g1.starts_with(u"END-")) {
        const int32_t k = ziel.Eintrag(wort(s.t1), baum ? oben() : e.pjuengst, COB_ABSATZ, s.zeile);
        if (k >= 0) {
            (baum ? e.absatz : e.pabsatz) = k;
            ziel.Label(wort(s.t1), g1, labels, k, s.zeile, true);
        }
    }
}

} // namespace

int Outline_Cobol(OutlineModell* modell, CKalDoc* doc, int abbrechbar) {
    if (!doc || !shlok || doc->m_sprache < 1 || doc->m_sprache > SHL_SPRACHEN) return 1;
    Cob_Leser leser(doc, abbrechbar);
    if (!leser.Bereit()) return 1;
    if (modell) modell->Platz(doc);
    Cob_Ziel ziel(modell, doc);
    if (!modell) {
        // The events are numbered from 1 on, the root event being 0.
        outlineplugnr = 0;
        if (embeddingmodus) doc->Plugin_AddOutline(0, -1, 0, 0, u"COB-Outline");
    }
    Cob_Eltern eltern;
    Outline_LabelListe labels;
    Cob_Satz s;
    int rc;
    while ((rc = leser.Naechster(s)) == 1)
        Cob_Eintraege(s, ziel, eltern, labels, modell);
    if (rc == OUTLINE_ABGEBROCHEN) return OUTLINE_ABGEBROCHEN;

    const auto& refs = doc->m_outline.m_refliste;
    if (refs && !refs->empty()) {
        // A parse that cannot be interrupted leaves them to the idle refresh.
        if (abbrechbar && ziel.eintraege > 0) {
            // The uses of names from column 7 on: the columns before hold sequence numbers.
            const Outline_RefArt art{static_cast<int>(COB_TEXTSPALTE), &Cob_RefGrenze, 208, 20};
            Cob_Leser refleser(doc, abbrechbar);
            if (!refleser.Bereit()) return 1;
            while ((rc = refleser.Naechster(s)) == 1)
                Outline_RefSatz(modell, doc, labels, s.text, s.gross, s.zeile, art);
            if (rc == OUTLINE_ABGEBROCHEN) return OUTLINE_ABGEBROCHEN;
        }
    }
    if (modell) modell->eintraege = ziel.eintraege;
    return ziel.eintraege > 0 ? 0 : 2;
}
