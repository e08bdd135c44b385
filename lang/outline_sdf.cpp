// The outline of SDF procedures. The structure check, run in its outline mode,
// collects every command (structure statements with their levels, all other
// commands, error lines beginning with "!") and the comment lines; they become
// the groups STRUCTURE, COMMANDs and COMMENTs. A walk of its own finds the
// labels (".label" and "label:"), and in the idle refresh the lines that use a
// label the user asked for are listed below it.
#include "lang/outline.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/speicher_seiten.h"
#include "interp/arbfenster.h"
#include "interp/msgpump.h"
#include "lang/sdfstruktur.h"
#include "lang/syhilidaten.h"

#include <algorithm>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int SDF_EBENEN = 256;        // parents by nesting level
constexpr size_t SDF_KDOTEXTMAX = 120; // text of a command call
constexpr int16_t SDF_ANDERE = 300;    // a command that is no structure statement

// The groups in the order they are made: name, image, sub-kind, kept in
// source order, plug-in kind. The plug-in host gets them as events 1 to 6.
struct SdfGruppe {
    std::u16string_view name;
    int bild, unterart;
    bool quellfolge;
    int plugart;
};
constexpr SdfGruppe SDF_GRUPPEN[] = {
    {u"TYPE", 228, 1, true, 50},    {u"PARAMETERs", 228, 2, true, 51}, {u"COMMANDs", 237, 3, false, 52},
    {u"LABELs", 238, 4, false, 53}, {u"STRUCTURE", 239, 5, true, 54},  {u"COMMENTs", 231, 6, true, 55},
};
enum : int { G_TYPE, G_PARAMETER, G_KOMMANDOS, G_LABELS, G_STRUKTUR, G_KOMMENTARE, G_ANZAHL };
constexpr int PLUG_WURZEL = 0; // "SDF-Outline"

// Letters and digits end a reference: a name must stand on its own.
bool Ist_Wortzeichen(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}
bool Sdf_Grenze(char16_t vor, char16_t nach) {
    return !Ist_Wortzeichen(vor) && !Ist_Wortzeichen(nach);
}

// One parse: where entries go (model nodes or plug-in events) and what was made.
struct SdfOutline {
    OutlineModell* modell; // null: plug-in mode
    CKalDoc* doc;
    int gruppe[G_ANZAHL] = {};    // model nodes or event numbers of the groups
    int plugindex[G_ANZAHL] = {}; // plug-in mode: the queue index of each group's event, -1 dropped
    int kdoeintraege = 0, labeleintraege = 0;
    Outline_LabelListe gruppen, labels;

    SdfOutline(OutlineModell* m, CKalDoc* d) : modell(m), doc(d) {}
    bool Baum() const { return modell != nullptr; }

    // An entry below vater (node or event number); its node or number, -1 none.
    int Eintrag(std::u16string_view name, int vater, int bild, int32_t zeile, int unterart, int plugart,
                std::u16string_view extra = {}) {
        if (!Baum()) return Outline_PluginEintrag(name, vater, zeile, doc, plugart);
        const int32_t k = Outline_NeuKnoten(*modell, name, vater, bild, zeile, doc, unterart, extra);
        if (k >= 0) ++modell->eintraege;
        return k;
    }
    void Gruppen() {
        if (!Baum()) {
            doc->Plugin_AddOutline(PLUG_WURZEL, -1, 0, 0, u"SDF-Outline");
            for (int i = 0; i < G_ANZAHL; ++i) {
                const SdfGruppe& g = SDF_GRUPPEN[i];
                plugindex[i] = doc->Plugin_AddOutline(i + 1, -1, 0, g.plugart, g.name);
                gruppe[i] = i + 1;
            }
            return;
        }
        for (int i = 0; i < G_ANZAHL; ++i) {
            const SdfGruppe& g = SDF_GRUPPEN[i];
            gruppe[i] = Outline_NeuKnoten(*modell, g.name, 0, g.bild, 0, doc, g.unterart);
            if (gruppe[i] >= 0 && g.quellfolge)
                modell->knoten[static_cast<size_t>(gruppe[i])].nosort = OUTLINE_KEINSORT;
        }
    }
};

int32_t Zeile(CKalDoc* doc, const FarRef& satz) {
    if (Ref_Null(satz)) return 0;
    const SatzKopf* k = Get_Satz(satz, doc);
    return k ? k->zeilnum : 0;
}

// Reads records as the parser uses them: the text in Unicode for the entries
// and an upper-cased copy in the area's code for the tests.
struct SdfLeser {
    CKalDoc* doc;
    std::vector<char16_t> text, gross;
    char16_t strich = u'/', blank = u' ', punkt = u'.', doppel = u':', quote = u'"', minus = u'-';

    bool Bereit() {
        try {
            text.resize(static_cast<size_t>(std::max(satzpuflen, 1)) + 2);
            gross.resize(text.size());
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (doc->m_format.code != codeunicode) {
            char16_t z[] = {strich, blank, punkt, doppel, quote, minus};
            const int fehler = codefehler;
            Conv_Code(z, 6, doc->m_format.code, codeunicode);
            codefehler = fehler;
            strich = z[0], blank = z[1], punkt = z[2], doppel = z[3], quote = z[4], minus = z[5];
        }
        return true;
    }
    // The record's raw text; the length, -1 when it does not fit.
    int Roh(const FarRef& satz, int laenge) {
        if (laenge < 0 || static_cast<size_t>(laenge) + 2 > text.size()) return -1;
        if (laenge > 0) Get_SatzText(satz, doc, text.data());
        return laenge;
    }
    // The same and its upper-cased copy.
    int Lesen(const FarRef& satz, int laenge) {
        if (Roh(satz, laenge) < 0) return -1;
        Conv_UpperCode(gross.data(), text.data(), laenge, doc->m_format.code);
        return laenge;
    }
    // Turns n characters of buf from the area's code into Unicode.
    void Unicode(char16_t* buf, int n) const {
        if (doc->m_format.code == codeunicode || n <= 0) return;
        const int fehler = codefehler;
        Conv_Code(buf, n, codeunicode, doc->m_format.code);
        codefehler = fehler;
    }
};

// The collected structure statements with their levels and the error lines (STRUCTURE).
void Sdf_Struktur(SdfOutline& o, bool fehler) {
    CKalDoc* doc = o.doc;
    const int struktur = o.gruppe[G_STRUKTUR];
    if (fehler) {
        if (o.Baum()) {
            if (struktur >= 0) o.modell->knoten[static_cast<size_t>(struktur)].bild = 250;
        } else {
            // The queue may have held events before the build: the group's
            // event is replaced where it was queued.
            doc->Plugin_SetOutline(o.plugindex[G_STRUKTUR], struktur, -1, 0, 61, u"STRUCTURE");
        }
    }
    // The parent of a statement of level n is the last statement before it of
    // a lower level (below 256), else the group: a stack of increasing levels.
    struct Elter {
        int stufe, knoten;
    };
    std::vector<Elter> eltern;
    std::u16string name;
    // Statements without label show their name alone, and names repeat: the
    // model keeps each such name once (by its place in the collection's texts).
    std::unordered_map<uint32_t, uint32_t> namenstellen;
    const auto& liste = sdfstrukturliste;
    for (size_t i = 0; i < liste.size(); ++i) {
        const SDF_StrukturEintrag& e = liste[i];
        const std::u16string_view n = e.Name();
        const bool fehlerzeile = n.starts_with(u'!');
        if (e.art == SDF_ANDERE && !fehlerzeile) continue;
        if (fehlerzeile) {
            o.Eintrag(n.substr(1), struktur, 251, Zeile(doc, e.satz), 0, 62);
            continue;
        }
        if (e.stufe < 0) continue;
        const int stufe = std::min<int>(e.stufe, SDF_EBENEN - 1);
        while (!eltern.empty() && eltern.back().stufe >= stufe)
            eltern.pop_back();
        const int vater = eltern.empty() ? struktur : eltern.back().knoten;
        name.assign(n);
        if (!e.Marke().empty()) {
            name += u" : ";
            name += e.Marke();
        }
        const int k = o.Eintrag(name, vater, 228, Zeile(doc, e.satz), 7, 60);
        if (k < 0) continue;
        if (o.Baum()) {
            Outline_Knoten& kn = o.modell->knoten[static_cast<size_t>(k)];
            kn.satz = e.satz;
            kn.spalte = e.spalte;
            if (e.Marke().empty() && kn.namanf + kn.namlen == o.modell->texte.size()) {
                const auto [it, neu] = namenstellen.try_emplace(e.nameanf, kn.namanf);
                if (!neu) {
                    o.modell->texte.resize(kn.namanf);
                    kn.namanf = it->second;
                    kn.extraanf = kn.namanf;
                }
            }
        }
        if (e.stufe < SDF_EBENEN - 1) eltern.push_back({e.stufe, k});
    }
}

// Every collected command, structure statements included, below the group of
// its name (COMMANDs).
void Sdf_Kommandos(SdfOutline& o, SdfLeser& leser) {
    CKalDoc* doc = o.doc;
    const auto& liste = sdfstrukturliste;
    // The list stores each name once: its offset finds the group again
    // without comparing texts.
    std::unordered_map<uint64_t, int> gesehen;
    for (size_t i = 0; i < liste.size(); ++i) {
        const SDF_StrukturEintrag& e = liste[i];
        const std::u16string_view n = e.Name();
        if (n.starts_with(u'!')) continue;
        const SatzKopf* kopf = Get_Satz(e.satz, doc);
        if (!kopf) continue;
        const int len = leser.Roh(e.satz, kopf->laenge);
        if (len < 0) continue;
        const int anz = std::min<int>(len, static_cast<int>(SDF_KDOTEXTMAX));
        leser.Unicode(leser.text.data(), anz);
        const uint64_t schluessel = (uint64_t{e.namelen} << 32) | e.nameanf;
        auto it = gesehen.find(schluessel);
        if (it == gesehen.end()) {
            Outline_Label* g = Outline_SucheGruppe(n, o.gruppen);
            if (!g) {
                const int k = o.Eintrag(n, o.gruppe[G_KOMMANDOS], 237, 0, 10, 52);
                if (k < 0) continue;
                Outline_NeuLabel(n, o.gruppen, k, k, o.Baum());
                g = Outline_SucheGruppe(n, o.gruppen);
                if (!g) continue;
            }
            it = gesehen.emplace(schluessel, o.Baum() ? g->knoten : g->plugnr).first;
        }
        const int vater = it->second;
        if (o.Eintrag(std::u16string_view(leser.text.data(), static_cast<size_t>(anz)), vater, 228,
                      kopf->zeilnum, 11, 56) >= 0)
            ++o.kdoeintraege;
    }
}

void Sdf_Kommentare(SdfOutline& o) {
    for (const SDF_KommentarEintrag& c : sdfkommentarliste) {
        const bool erste = c.block != 2;
        o.Eintrag(c.Text(), o.gruppe[G_KOMMENTARE], erste ? 228 : 232, Zeile(o.doc, c.satz), erste ? 8 : 9,
                  erste ? 58 : 59);
    }
}

void Sdf_ListenFrei() {
    sdfstrukturliste.Leeren(true);
    sdfstrukturtexte.clear();
    sdfstrukturtexte.shrink_to_fit();
    sdfkommentarliste.clear();
    sdfkommentarliste.shrink_to_fit();
    sdfkommentartexte.clear();
    sdfkommentartexte.shrink_to_fit();
}

// The label a record defines: its first token after the "/" when it begins
// with "." (without it) or holds ":" (the part before it). Empty none. The
// characters looked at have no case: the raw text serves.
std::u16string_view Sdf_Label(const SdfLeser& l, int laenge) {
    const char16_t* g = l.text.data();
    int i = 1;
    while (i < laenge && g[i] == l.blank)
        ++i;
    int ende = i;
    while (ende < laenge && g[ende] != l.blank)
        ++ende;
    if (ende <= i || g[i] == l.quote) return {};
    if (g[i] == l.punkt) return {g + i + 1, static_cast<size_t>(ende - i - 1)};
    const int dp = static_cast<int>(std::find(g + i, g + ende, l.doppel) - g);
    if (dp < ende) return {g + i, static_cast<size_t>(dp - i)};
    return {};
}

// The records that define a label, noted by the walk for the labels before
// any entry is made, so that the model can make room for all entries at once.
struct SdfLabelFunde {
    struct Fund {
        FarRef satz;
        int32_t zeile, laenge;
        uint32_t anf, len; // the label in namen
    };
    std::vector<Fund> funde;
    std::u16string namen; // the labels upper-cased, in Unicode
    size_t texte = 0;     // characters their entries need
};

// The walk for the labels; false when it gave up because input waits.
bool Sdf_LabelsSuchen(SdfOutline& o, SdfLeser& l, int abbrechbar, SdfLabelFunde& f) {
    CKalDoc* doc = o.doc;
    bool fortsetzung = false; // the last "/" record ended with "-"
    SatzGang g(doc, doc->m_liste.erstsatz);
    while (g.Weiter()) {
        if (abbrechbar && Msg_Pump(3)) return false;
        const int n = l.Roh(g.Satz(), g.Kopf().laenge);
        if (n <= 0 || l.text[0] != l.strich) {
            fortsetzung = false;
            continue;
        }
        const bool weiter = fortsetzung;
        int letzt = n - 1;
        while (letzt > 0 && l.text[static_cast<size_t>(letzt)] == l.blank)
            --letzt;
        fortsetzung = l.text[static_cast<size_t>(letzt)] == l.minus && letzt > 0;
        if (weiter || n < 2) continue;
        const std::u16string_view lb = Sdf_Label(l, n);
        if (lb.empty()) continue;
        try {
            const size_t anf = f.namen.size();
            f.namen.resize(anf + lb.size());
            Conv_UpperCode(f.namen.data() + anf, lb.data(), static_cast<int>(lb.size()), doc->m_format.code);
            l.Unicode(f.namen.data() + anf, static_cast<int>(lb.size()));
            f.funde.push_back({g.Satz(), g.Kopf().zeilnum, n, static_cast<uint32_t>(anf),
                               static_cast<uint32_t>(lb.size())});
        } catch (const std::bad_alloc&) {
            break;
        }
        f.texte += static_cast<size_t>(n) + lb.size();
    }
    return true;
}

// The entries of the labels (LABELs) and the label list.
void Sdf_Labels(SdfOutline& o, SdfLeser& l, const SdfLabelFunde& f) {
    for (const SdfLabelFunde::Fund& fund : f.funde) {
        const int n = l.Roh(fund.satz, fund.laenge);
        if (n <= 0) continue;
        l.Unicode(l.text.data(), n);
        const std::u16string_view label = std::u16string_view(f.namen).substr(fund.anf, fund.len);
        const int k = o.Eintrag(std::u16string_view(l.text.data(), static_cast<size_t>(n)),
                                o.gruppe[G_LABELS], 228, fund.zeile, 12, 57, label);
        if (k < 0) continue;
        ++o.labeleintraege;
        Outline_NeuLabel(label, o.labels, k, k, o.Baum(), fund.zeile);
    }
}

// The lines that use a label the user asked for, below the label; false when
// it gave up because input waits.
bool Sdf_Referenzen(SdfOutline& o, SdfLeser& l, int abbrechbar) {
    CKalDoc* doc = o.doc;
    static constexpr Outline_RefArt ART{1, &Sdf_Grenze, 114, 21};
    SatzGang g(doc, doc->m_liste.erstsatz);
    while (g.Weiter()) {
        if (abbrechbar && Msg_Pump(3)) return false;
        const int n = l.Lesen(g.Satz(), g.Kopf().laenge);
        if (n < 2) continue;
        l.Unicode(l.text.data(), n);
        l.Unicode(l.gross.data(), n);
        Outline_RefSatz(o.modell, doc, o.labels, std::u16string_view(l.text.data(), static_cast<size_t>(n)),
                        std::u16string_view(l.gross.data(), static_cast<size_t>(n)), g.Kopf().zeilnum, ART);
    }
    return true;
}

// Makes room in the model for the entries of the collection at once and has
// their pages faulted in by one call each: growing by copying would move
// hundreds of megabytes for a long procedure, and a page fault each costs more
// than writing the page.
void Sdf_Platz(OutlineModell& m, CKalDoc* doc, const SdfLabelFunde& labels) {
    size_t knoten = 64 + sdfkommentarliste.size() + labels.funde.size(), texte = labels.texte;
    for (size_t i = 0; i < sdfstrukturliste.size(); ++i) {
        const SDF_StrukturEintrag& e = sdfstrukturliste[i];
        const bool fehlerzeile = e.Name().starts_with(u'!');
        if (fehlerzeile || (e.art != SDF_ANDERE && e.stufe >= 0)) {
            ++knoten;
            if (fehlerzeile || e.markelen) texte += e.namelen + 3u + e.markelen; // other names are kept once
        }
        if (fehlerzeile) continue;
        ++knoten;
        const SatzKopf* k = Get_Satz(e.satz, doc);
        texte +=
            k ? static_cast<size_t>(std::clamp<int32_t>(k->laenge, 0, static_cast<int32_t>(SDF_KDOTEXTMAX)))
              : 0;
    }
    for (const SDF_KommentarEintrag& c : sdfkommentarliste)
        texte += c.textlen;
    texte += 4096; // the names kept once
    try {
        m.knoten.reserve(m.knoten.size() + knoten);
        m.texte.reserve(m.texte.size() + texte);
    } catch (const std::bad_alloc&) {
        return; // the entries then find room as they come
    }
    Mem_SeitenBelegen(m.knoten.data() + m.knoten.size(), knoten * sizeof(Outline_Knoten));
    Mem_SeitenBelegen(m.texte.data() + m.texte.size(), texte * sizeof(char16_t));
}

// Clears the area's collection flags however the parse ends.
struct Sammeln {
    CKalDoc* doc;
    explicit Sammeln(CKalDoc* d) : doc(d) { doc->m_outline.m_sdfsammeln = doc->m_outline.m_sdfoutline = 1; }
    ~Sammeln() { doc->m_outline.m_sdfsammeln = doc->m_outline.m_sdfoutline = 0; }
    Sammeln(const Sammeln&) = delete;
    Sammeln& operator=(const Sammeln&) = delete;
};

} // namespace

int Outline_Sdf(OutlineModell* modell, CKalDoc* doc, int abbrechbar) {
    if (!doc || !shlok || doc->m_sprache < 1 || doc->m_sprache > SHL_SPRACHEN) return 1;
    SdfLeser leser{doc, {}, {}};
    if (!leser.Bereit()) return 1;
    SdfOutline o(modell, doc);
    o.Gruppen();

    SdfLabelFunde labels;
    {
        Sammeln sammeln(doc);
        const int rc = Check_SDFNeu(doc, Get_ErstesZiel(doc), nullref, 0, 0, 2, abbrechbar);
        if (rc != 0 || !Sdf_LabelsSuchen(o, leser, abbrechbar, labels)) {
            Sdf_ListenFrei();
            return rc == 0 || rc == OUTLINE_ABGEBROCHEN ? OUTLINE_ABGEBROCHEN : 1;
        }
        if (modell) Sdf_Platz(*modell, doc, labels);
        // A batch run collects nothing, so it found no fault either.
        Sdf_Struktur(o, doc->m_outline.m_sdflauf != 0 && !batchmodus);
        Sdf_Kommentare(o);
    }
    Sdf_Kommandos(o, leser);
    Sdf_ListenFrei();
    Sdf_Labels(o, leser, labels);

    const bool refs = doc->m_outline.m_refliste && !doc->m_outline.m_refliste->empty();
    if (abbrechbar && refs && !Sdf_Referenzen(o, leser, abbrechbar)) return OUTLINE_ABGEBROCHEN;
    return o.kdoeintraege == 0 && o.labeleintraege == 0 ? 2 : 0;
}
