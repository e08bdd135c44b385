// The SDF engine: a statement may run over several records ("-" at the end
// continues it), holds several commands separated by ";", apostrophe strings
// with "&(" expressions, quotation-mark comments and labels, and its operands
// are coloured by the parameters of the command they belong to. So a whole
// statement is coloured at a time and the painted record takes its part.
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "interp/kdotext.h"
#include "lang/syhili_arbeit.h"
#include "lang/syhili_farbe.h"
#include "lang/sdfparam.h"
#include "lang/sdfstruktur.h"
#include "lang/syhili_wahl.h"
#include "lang/syhilidaten.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

uint16_t sdfsatzanz = 0;
FarRef sdfpruefsatz{};
unsigned char sdfzeilstatus = 0;
FarRef sdfmalsatz{};

namespace {

constexpr int SDF_SEGMENTE = 256;     // records of one statement
constexpr int SDF_STUFEN = 20;        // parameter levels: keywords, command, nested functions
constexpr int16_t SDF_VERSTECKT = -3; // the length of a record the view does not show
// Forms of the SDF word lookup: the plain word, "=value", "name=", "call(".
constexpr int SDFFORM_WORT = 0, SDFFORM_WERT = 1, SDFFORM_NAME = 2, SDFFORM_AUFRUF = 3;

struct SdfSegment {
    FarRef satz{};
    int laenge = 0;          // the record's display length
    int anteil = 0;          // characters it gives the statement (after a dropped "/")
    bool ohnestrich = false; // its leading "/" was dropped
    bool weiter = false;     // continued with "-"
    int kommentar = 0;       // start of a line comment after the "-" (laenge when none)
};

struct SdfArbeit {
    SdfSegment seg[SDF_SEGMENTE];
    int seganz = 0;
    std::u16string anweisung;         // the statement's text
    std::vector<uint16_t> klassen;    // and its classes
    std::u16string kdo;               // one command with its "/" in front
    std::vector<uint16_t> kdoklassen; // its classes
    int32_t kdoversatz = 0;           // statement position of the command's first character minus
                                      // the prefix put in front of it
    std::vector<char16_t> satztext, satzanz;
    std::u16string zeile; // the record being collected
    std::vector<char> arten;
    // The painter colours a continued statement once for all its rows: the
    // segments' texts as coloured, valid until the next paint begins (the
    // painter clears sdfzeilstatus) and only for the area and view they came from.
    std::u16string zeilen[SDF_SEGMENTE];
    bool gemerkt = false;
    bool endegueltig = false; // the last segment is this paint's or check run's
    const CKalDoc* merkdoc = nullptr;
    const KdoZiel* merkview = nullptr;
};
SdfArbeit& Sdf() {
    static SdfArbeit a;
    return a;
}

bool Beginnt_Ohne_Fall(std::u16string_view w, std::u16string_view vorsatz) {
    if (w.size() < vorsatz.size()) return false;
    for (size_t i = 0; i < vorsatz.size(); ++i) {
        char16_t c = w[i];
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        if (c != vorsatz[i]) return false;
    }
    return true;
}

// The display text of a record as the painter shows it, in Unicode; its length.
int Sdf_SatzText(CKalDoc* doc, KdoZiel* view, const FarRef& r, std::u16string& aus) {
    const SatzKopf* k = Get_Satz(r, doc);
    aus.clear();
    if (!k || k->laenge <= 0) return 0;
    SdfArbeit& a = Sdf();
    const size_t n = static_cast<size_t>(std::max<int>(satzpuflen, k->laenge) + 8);
    if (a.satzanz.size() < n) {
        a.satzanz.resize(n);
        a.satztext.resize(n);
        a.arten.resize(n + 1);
    }
    const int tab = view && !view->m_schalter.hexa ? view->m_schalter.tabweite : 0;
    int32_t laenge = 0;
    const int anz =
        std::max(0, static_cast<int>(Get_SatzTextTab(r, a.satzanz.data(), doc, tab, a.arten.data(),
                                                     a.satztext.data(), &laenge)));
    if (doc->m_format.code != codeunicode) Conv_Code(a.satzanz.data(), anz, codeunicode, doc->m_format.code);
    aus.assign(a.satzanz.data(), static_cast<size_t>(anz));
    return anz;
}

} // namespace

int Syhili_SdfFortsetz(const char16_t* zeile, int laenge, const Syhili_Sprache& sp, int* blanks,
                       int* kommlen) {
    *blanks = 0;
    *kommlen = 0;
    if (!Syhili_IstSDFZeile(zeile, laenge)) return 0;
    const std::u16string_view lc = sp.linecomment;
    const std::u16string_view z(zeile, static_cast<size_t>(laenge));
    // The first character of the line-comment text (0: the language has none).
    const char16_t lc0 = lc.empty() ? char16_t{0} : lc[0];
    const char16_t hoechst = std::max<char16_t>(u'\'', lc0); // above it no character matters ('"' is lower)
    int komm = laenge;
    bool string = false, quote = false;
    for (int i = 0; i < laenge; ++i) {
        const char16_t c = zeile[i];
        if (c > hoechst) continue;
        if (c == u'\'' && !quote) {
            string = !string;
        } else if (c == u'"' && !string) {
            quote = !quote;
        } else if (c == lc0 && lc0 && !string && !quote && z.substr(static_cast<size_t>(i)).starts_with(lc)) {
            komm = i;
            break;
        }
    }
    int j = komm - 1;
    while (j >= 0 && zeile[j] == u' ') {
        --j;
        ++*blanks;
    }
    if (j <= 0 || zeile[j] != u'-') {
        *blanks = 0;
        return 0;
    }
    *kommlen = laenge - komm;
    return j + *kommlen;
}

namespace {

// Strings, quotation-mark comments and labels of one command (steps that
// precede the words); w1 and w2 are already made.
void Sdf_Vorb(const char16_t* t, char16_t* w1, char16_t* w2, uint16_t* klassen, const Syhili_Sprache& sp,
              int laenge, bool sdf) {
    if (!sdf) return;
    const uint16_t string = Syhili_KlassenWort(sp, sp.stringclass);
    const uint16_t kommentar = Syhili_KlassenWort(sp, sp.commentclass);
    auto leer = [&](int i) { w1[i] = w2[i] = u' '; };
    for (int i = 0; i < laenge; ++i) {
        const char16_t c = t[i];
        if (c == u'\'') {
            for (++i; i < laenge; ++i) {
                if (t[i] == u'\'') {
                    if (i + 1 < laenge && t[i + 1] == u'\'') {
                        for (int j = 0; j < 2; ++j, ++i) {
                            if (!klassen[i]) klassen[i] = string;
                            leer(i);
                        }
                        --i;
                        continue;
                    }
                    break; // the closing apostrophe stays
                }
                if (t[i] == u'&' && i + 1 < laenge && t[i + 1] == u'(') {
                    // An expression inside the string stays searchable.
                    int tiefe = 0;
                    for (++i; i < laenge; ++i) {
                        if (t[i] == u'(') ++tiefe;
                        if (t[i] == u')' && --tiefe == 0) break;
                    }
                    continue;
                }
                if (!klassen[i]) klassen[i] = string;
                leer(i);
            }
        } else if (c == u'"') {
            leer(i);
            for (++i; i < laenge; ++i) {
                if (t[i] == u'"') {
                    if (i + 1 < laenge && t[i + 1] == u'"') {
                        for (int j = 0; j < 2; ++j, ++i) {
                            if (!klassen[i]) klassen[i] = kommentar;
                            leer(i);
                        }
                        --i;
                        continue;
                    }
                    leer(i);
                    break;
                }
                if (!klassen[i]) klassen[i] = kommentar;
                leer(i);
            }
        }
    }
    // The "/" run in front and the labels are no words.
    int i = 0;
    while (i < laenge && t[i] == u'/')
        leer(i++);
    if (i < laenge && t[i] == u'.')
        while (i < laenge && w2[i] != u' ')
            leer(i++);
    while (i < laenge && w2[i] == u' ')
        ++i;
    int ende = i;
    while (ende < laenge && w2[ende] != u' ')
        ++ende;
    if (ende > i && t[ende - 1] == u':')
        for (int j = i; j < ende; ++j)
            leer(j);
}

// The label of a command: a word beginning with "." right after the "/" run,
// or a first word that ends in ":".
std::u16string_view Sdf_Marke(const char16_t* t, int laenge) {
    int i = 0;
    while (i < laenge && t[i] == u'/')
        ++i;
    const bool punkt = i < laenge && t[i] == u'.';
    while (!punkt && i < laenge && t[i] == u' ')
        ++i;
    int ende = i;
    while (ende < laenge && t[ende] != u' ')
        ++ende;
    if (punkt || (ende > i && t[ende - 1] == u':')) return {t + i, static_cast<size_t>(ende - i)};
    return {};
}

// What the lookups of first words found during one structure check: a check
// looks up the first word of every command, and the same few command names
// come again and again. The language's keywords stay as they are during a run.
struct SdfTreffer {
    int k = 0, elen = 0;
    const Syhili_WortEintrag* e = nullptr;
};
struct SdfPruefSuche {
    bool an = false; // only while a check runs
    std::unordered_map<std::u16string, SdfTreffer> treffer;
    std::u16string schluessel; // reused: a lookup allocates nothing
};
SdfPruefSuche& Pruefsuche() {
    static SdfPruefSuche s;
    return s;
}

// Syhili_SucheSDF for a command's first word; during a check the answers
// from the language's keywords are remembered.
int Sdf_SucheErstes(unsigned char stmt, Syhili_Sprache& sp, int form, const Syhili_WortPuffer* param,
                    std::u16string_view wort, int* elen, const Syhili_WortEintrag** e) {
    SdfPruefSuche& c = Pruefsuche();
    // Only the language's own keywords are remembered: a statement list may
    // be replaced by another one in the same place while the check runs.
    if (!sdfpruefmodus || !c.an || param || (stmt && Syhili_StmtTab.aktliste))
        return Syhili_SucheSDF(stmt, sp, form, param, sp.keywords, wort, elen, e, false);
    std::u16string& key = c.schluessel; // the form and the word
    key.assign(1, static_cast<char16_t>(form));
    key += wort;
    if (const auto it = c.treffer.find(key); it != c.treffer.end()) {
        *elen = it->second.elen;
        *e = it->second.e;
        return it->second.k;
    }
    SdfTreffer t;
    t.k = Syhili_SucheSDF(stmt, sp, form, param, sp.keywords, wort, &t.elen, &t.e, false);
    try {
        c.treffer.emplace(key, t);
    } catch (const std::bad_alloc&) {
        // looked up again next time
    }
    *elen = t.elen;
    *e = t.e;
    return t.k;
}

// Colours one command of doc's language; t begins with its "/".
int Sdf_Kommando(CKalDoc* doc, Syhili_Sprache& sp, const char16_t* t, uint16_t* klassen, int laenge) {
    if (sp.keywords.index.empty()) return 1;
    Syhili_Arbeit& a = Syhili_Puffer();
    a.Zeilen(t, laenge, sp.delimiters);
    char16_t* w1 = a.w1.data();
    char16_t* w2 = a.w2.data();
    const bool sdf = Syhili_IstSDFZeile(t, laenge) != 0;
    const unsigned char modus = sdfzeilenmodus;
    Sdf_Vorb(t, w1, w2, klassen, sp, laenge, sdf);
    const uint16_t string = Syhili_KlassenWort(sp, sp.stringclass);
    const uint16_t kommentar = Syhili_KlassenWort(sp, sp.commentclass);

    const Syhili_WortPuffer* stufen[SDF_STUFEN] = {};
    int stufe = 0;
    bool erstoperand = false, deklaration = false;
    int wortnr = 0;
    for (int i = 0; i < laenge;) {
        if (w2[i] == u' ') {
            ++i;
            continue;
        }
        const int p = i;
        while (i < laenge && w2[i] != u' ')
            ++i;
        const std::u16string_view wort(w2 + p, static_cast<size_t>(i - p));
        ++wortnr;
        if (sdfpruefmodus && wortnr > 1) break;
        const bool erstes = wortnr == 1;
        if (sdf && !outlinelaeuft) {
            if (modus == 1 && wortnr <= 2) {
                int slot = 0;
                const int st = Syhili_ErmProgramm(wort, wortnr, sp, &slot);
                if (st != 1) sdfprogstatus = static_cast<unsigned char>(st);
                doc->m_sprachstand.stmtaktiv = 0;
            } else if (modus == 2 && erstes) {
                if (sdfprogstatus == 4) {
                    doc->m_sprachstand.stmtaktiv = 1;
                } else if (sdfprogstatus <= 1 && !doc->m_sprachstand.stmtgesucht) {
                    if (Syhili_SucheProgramm(doc, sp, sdfmalsatz) == 0 || sdfprogstatus == 4) {
                        doc->m_sprachstand.stmtaktiv = 1;
                    } else {
                        doc->m_sprachstand.stmtgesucht = 1;
                        doc->m_sprachstand.stmtaktiv = 0;
                    }
                }
            }
        }
        int elen = 0;
        const Syhili_WortEintrag* e = nullptr;
        int k = 0;
        if (!sdf) {
            k = Syhili_SucheIndex(sp.keywords, wort, &elen, &e);
        } else {
            int name = 0, zu = 0;
            const int art = Syhili_KlassOperand(w1, p, &name, &zu);
            const Syhili_WortPuffer* param = stufen[stufe];
            const unsigned char stmt = doc->m_sprachstand.stmtaktiv;
            // A function call: in the parameters and the language's keywords; its
            // own parameters become the next level unless the "(" closes at once.
            auto aufruf = [&]() {
                k = Syhili_SucheSDF(0, sp, SDFFORM_AUFRUF, param, sp.keywords, wort, &elen, &e, !deklaration);
                if (k && e && e->param) {
                    Syhili_LeseKdoParamFile(sp, *e->param, 6);
                    if ((art == 3 || art == 4) && stufe + 1 < SDF_STUFEN) stufen[++stufe] = &e->param->params;
                } else if (!k) {
                    k = Syhili_SucheSDF(stmt, sp, SDFFORM_WERT, param, sp.keywords, wort, &elen, &e, false);
                }
            };
            if (erstes && art == 1) {
                erstoperand = true;
                k = Sdf_SucheErstes(stmt, sp, SDFFORM_NAME, param, wort, &elen, &e);
            } else if (erstes) {
                if (modus == 2 && !stmt) continue;
                k = Sdf_SucheErstes(stmt, sp, SDFFORM_WORT, param, wort, &elen, &e);
                if (k && e && e->param) {
                    if (sdfpruefmodus) {
                        // A check looks at the first word only.
                        Syshili_EintrSDFCmdFund(Sdf().kdoversatz + p, sdfpruefsatz, e->param->name, wort,
                                                Sdf_Marke(t, laenge), sdfpruefmodus);
                    } else {
                        deklaration =
                            e->param->name == u"DECLARE-PARAMETER" || e->param->name == u"DECLARE-VARIABLE";
                        Syhili_LeseKdoParamFile(sp, *e->param, modus == 2 ? 8 : 5);
                        stufe = 1;
                        stufen[1] = &e->param->params;
                    }
                }
            } else if (art == 1) {
                k = Syhili_SucheSDF(stmt, sp, SDFFORM_NAME, param, sp.keywords, wort, &elen, &e, false);
            } else if (art == 3 || art == 8) {
                aufruf();
            } else if (art == 4 || art == 7) {
                if (!erstoperand)
                    k = Syhili_SucheSDF(stmt, sp, SDFFORM_WERT, param, sp.keywords, wort, &elen, &e, false);
                if (!k) aufruf();
            } else if (art == 2) {
                k = Syhili_SucheSDF(stmt, sp, SDFFORM_WERT, param, sp.keywords, wort, &elen, &e, false);
            } else if (art == 5 || art == 6) {
                k = Syhili_SucheSDF(stmt, sp, SDFFORM_WERT, param, sp.keywords, wort, &elen, &e, false);
                stufe = std::max(std::min(stufe, 1), stufe - zu);
            } else {
                k = Syhili_SucheSDF(stmt, sp, SDFFORM_WERT, param, sp.keywords, wort, &elen, &e, false);
                if (!k)
                    k = Syhili_SucheSDF(stmt, sp, SDFFORM_WORT, param, sp.keywords, wort, &elen, &e, false);
            }
        }
        if (!k) {
            bool ziffern = true;
            for (char16_t c : wort)
                ziffern = ziffern && Ist_Ziffer(c);
            if (ziffern) Syhili_Faerben(klassen, p, p + static_cast<int>(wort.size()), string);
            continue;
        }
        if (klassen[p]) continue;
        uint16_t cw = Syhili_KlassenWort(sp, k);
        const std::u16string& spalte = sp.classes[k - 1].column;
        const bool zwei = !spalte.empty() && spalte[0] == u'2';
        if (erstes && sdf && Beginnt_Ohne_Fall(wort, u"REMA")) {
            Syhili_Faerben(klassen, p, i, cw);
            Syhili_Faerben(klassen, i, laenge, kommentar);
            return 0;
        }
        if (erstes ? !zwei : zwei) continue;
        if (modus == 2 && doc->m_sprachstand.stmtaktiv) cw = static_cast<uint16_t>(cw & 0xFF);
        const int len = elen + (w1[p + elen] == u' ' ? 1 : 0);
        Syhili_Faerben(klassen, p, std::min(p + len, laenge), cw);
    }
    return 0;
}

// A record of a statement with a line comment goes to the outline's comment
// lines while the outline collects them.
void Sdf_KommMelden(const char16_t* text, int laenge, const FarRef& satz, CKalDoc* doc) {
    if (!doc->m_outline.m_sdfoutline || sdfpruefmodus < 2) return;
    SDF_KommentarFund(doc, text, nullptr, laenge, satz);
}

// Collects the statement that holds the painted record (its text given) into
// the segment table and colours it into a.klassen; the painted record's
// segment, -1 when it lies beyond the table.
int Sdf_Anweisung(CKalDoc* doc, KdoZiel* view, Syhili_Sprache& sp, const char16_t* text, int laenge,
                  const FarRef& satz) {
    SdfArbeit& a = Sdf();
    std::u16string& zeile = a.zeile; // kept: no allocation per record
    int blanks = 0, kommlen = 0;

    // The first record of the statement: go back while the record before is continued.
    // Not needed when the record before ended the statement coloured last.
    FarRef erste = satz;
    const bool folgt = a.endegueltig && a.seganz > 0 && a.merkdoc == doc && a.merkview == view &&
                       !a.seg[a.seganz - 1].weiter &&
                       Get_PrevSatz(satz, doc, nullptr) == a.seg[a.seganz - 1].satz;
    for (int n = 1; n < SDF_SEGMENTE && !folgt; ++n) {
        const FarRef vor = Get_PrevSatz(erste, doc, nullptr);
        if (Ref_Null(vor)) break;
        const int l = Sdf_SatzText(doc, view, vor, zeile);
        if (!Syhili_SdfFortsetz(zeile.data(), l, sp, &blanks, &kommlen)) break;
        erste = vor;
    }

    // Collect the records up to the first that is not continued.
    a.seganz = 0;
    a.anweisung.clear();
    a.gemerkt = a.endegueltig = false;
    int gemalt = -1;
    for (FarRef r = erste; !Ref_Null(r) && a.seganz < SDF_SEGMENTE; r = Get_NextSatz(r, doc, nullptr)) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        if (k->laenge == SDF_VERSTECKT) continue;
        int l;
        if (r == satz) {
            zeile.assign(text, static_cast<size_t>(laenge));
            l = laenge;
            gemalt = a.seganz;
        } else {
            l = Sdf_SatzText(doc, view, r, zeile);
        }
        if (!sdfpruefmodus)
            a.zeilen[a.seganz].assign(zeile, 0, static_cast<size_t>(l)); // the check never reuses
        SdfSegment& s = a.seg[a.seganz++];
        s = SdfSegment{};
        s.satz = r;
        s.laenge = l;
        const int f = Syhili_SdfFortsetz(zeile.data(), l, sp, &blanks, &kommlen);
        if (kommlen > 0) Sdf_KommMelden(zeile.data(), l, r, doc);
        s.weiter = f != 0;
        const int teil = s.weiter ? f - kommlen : l; // up to the "-"
        s.kommentar = s.weiter ? l - kommlen : l;
        s.ohnestrich = a.seganz > 1 && l > 0 && zeile[0] == u'/';
        const int von = s.ohnestrich ? 1 : 0;
        s.anteil = std::max(teil - von, 0);
        a.anweisung.append(zeile, static_cast<size_t>(von), static_cast<size_t>(s.anteil));
        if (!s.weiter) break;
    }
    if (gemalt < 0) return -1;

    // Colour command by command; each ";" outside strings and quotation marks
    // starts a command that gets the statement's "/" prefix in front.
    const std::u16string& st = a.anweisung;
    a.klassen.assign(st.size(), 0);
    size_t vorsatz = 0;
    while (vorsatz < st.size() && st[vorsatz] == u'/')
        ++vorsatz;
    bool string = false, quote = false;
    size_t anfang = 0;
    for (size_t i = 0; i <= st.size(); ++i) {
        if (i < st.size()) {
            const char16_t c = st[i];
            if (c > u';') continue; // above ';' (and above '\'' and '"') nothing matters
            if (c == u'\'' && !quote) string = !string;
            if (c == u'"' && !string) quote = !quote;
            if (c != u';' || string || quote) continue;
        }
        const size_t extra = anfang == 0 ? 0 : vorsatz;
        a.kdo.assign(st, 0, extra);
        a.kdo.append(st, anfang, i - anfang);
        a.kdoklassen.assign(a.kdo.size() + 1, 0);
        a.kdoversatz = static_cast<int32_t>(anfang) - static_cast<int32_t>(extra);
        Sdf_Kommando(doc, sp, a.kdo.data(), a.kdoklassen.data(), static_cast<int>(a.kdo.size()));
        if (sdfpruefmodus >= 2)
            SDF_KommentarFund(doc, a.kdo.data(), a.kdoklassen.data(), static_cast<int>(a.kdo.size()), satz);
        std::copy(a.kdoklassen.begin() + static_cast<std::ptrdiff_t>(extra),
                  a.kdoklassen.begin() + static_cast<std::ptrdiff_t>(extra + (i - anfang)),
                  a.klassen.begin() + static_cast<std::ptrdiff_t>(anfang));
        anfang = i + 1;
    }

    a.gemerkt = !sdfpruefmodus;
    a.endegueltig = true;
    a.merkdoc = doc;
    a.merkview = view;
    return gemalt;
}

} // namespace

int Syhili_SdfKommando(CKalDoc* doc, const char16_t* text, uint16_t* klassen, int laenge) {
    if (!doc || doc->m_sprache < 1 || doc->m_sprache > SHL_SPRACHEN) return 1;
    return Sdf_Kommando(doc, Syhili_SprachTab[doc->m_sprache - 1], text, klassen, laenge);
}

// klassen null: only the statement is collected and coloured (the structure
// check), the record's classes are not wanted.
int Syhili_SdfZeile(CKalDoc* doc, KdoZiel* view, const char16_t* text, uint16_t* klassen, int laenge,
                    const FarRef& satz) {
    if (!doc || doc->m_sprache < 1 || doc->m_sprache > SHL_SPRACHEN) return 0;
    Syhili_Sprache& sp = Syhili_SprachTab[doc->m_sprache - 1];
    SdfArbeit& a = Sdf();
    if (!sdfzeilstatus) {
        sdfprogstatus = 0; // a new paint knows no program yet
        a.gemerkt = a.endegueltig = false;
    }
    doc->m_sprachstand.sdfzeile = static_cast<unsigned char>(Syhili_IstSDFZeile(text, laenge));
    if (!doc->m_sprachstand.sdfzeile) return 0;
    sdfmalsatz = satz;
    int gemalt = -1;
    if (a.gemerkt && !sdfpruefmodus && a.merkdoc == doc && a.merkview == view)
        for (int s = 0; s < a.seganz; ++s)
            if (a.seg[s].satz == satz &&
                a.zeilen[s] == std::u16string_view(text, static_cast<size_t>(laenge)))
                gemalt = s;
    if (gemalt < 0) gemalt = Sdf_Anweisung(doc, view, sp, text, laenge, satz);
    if (gemalt < 0) return 0; // the painted record lies beyond the segment table
    sdfsatzanz = static_cast<uint16_t>(a.seganz);
    if (!klassen) {
        // The structure check reads what the statement reported, not the record's classes.
        sdfzeilstatus = static_cast<unsigned char>(std::max<int>(sdfprogstatus, 1));
        return 0;
    }

    // The painted record's part: its characters' classes, 0 for a dropped "/",
    // the "-" and the blanks, the line comment in the comment class.
    size_t ab = 0;
    for (int s = 0; s < gemalt; ++s)
        ab += static_cast<size_t>(a.seg[s].anteil);
    const SdfSegment& g = a.seg[gemalt];
    const int von = g.ohnestrich ? 1 : 0;
    for (int i = 0; i < g.anteil && von + i < laenge; ++i)
        if (!klassen[von + i]) klassen[von + i] = a.klassen[ab + static_cast<size_t>(i)];
    Syhili_Faerben(klassen, g.kommentar, laenge, Syhili_KlassenWort(sp, sp.commentclass));
    sdfzeilstatus = static_cast<unsigned char>(std::max<int>(sdfprogstatus, 1));
    return 0;
}

void Syhili_SdfPruefLauf(bool an) {
    SdfPruefSuche& c = Pruefsuche();
    c.treffer.clear();
    c.an = an;
}

int32_t Syhili_SdfSpalte(int32_t pos, FarRef* satz) {
    const SdfArbeit& a = Sdf();
    for (int i = 0; i < a.seganz; ++i) {
        const SdfSegment& s = a.seg[i];
        if (pos < s.anteil || i == a.seganz - 1) {
            *satz = s.satz;
            return pos + (s.ohnestrich ? 1 : 0);
        }
        pos -= s.anteil;
    }
    return pos;
}
