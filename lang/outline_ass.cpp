// The outline parser of assembler sources: one pass over the records sorts the
// statements into fixed groups by their operation (CSECT and START, DSECT,
// ENTRY, EXTRN, macro definitions, macro calls grouped by the macro's name,
// USING and DROP, labels of EQU, DS, DC and other statements). Label and
// operation are told apart by columns 1 and 10, as the assembler's fixed format
// has them. In an assembler listing only the source part (from column 54) of the
// lines between the listing's markers is read. The plug-in host receives the
// same entries as events below twelve group events of fixed numbers.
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

constexpr int ASS_SATZMIN = 2, ASS_SATZMAX = 135;
constexpr size_t ASS_LISTSPALTE = 53; // the source part of a listing line begins in column 54
constexpr size_t ASS_OPSPALTE = 9;    // column 10: where the operation of a statement without label stands
constexpr std::u16string_view ASS_LISTKOPF = u"SOURCE STATEMENT";
constexpr int ASS_BILD = 228;     // image of every entry
constexpr int ASS_PLUGART = 21;   // plug-in kind of every entry
constexpr int ASS_PROTOTYP = 120; // sub-kind of a macro prototype
constexpr int ASS_AUFRUF = 108;   // sub-kind of a macro call

// The groups in the order the outline shows them.
enum Ass_GruppeNr {
    AG_START,
    AG_DSECT,
    AG_ENTRY,
    AG_EXTRN,
    AG_MAKRODEF,
    AG_MAKROAUF,
    AG_CODE,
    AG_DATEN,
    AG_USING,
    AG_EQU,
    AG_LABEL
};
struct Ass_Gruppe {
    std::u16string_view name, plugname;
    int bild, unterart, plugart;
};
constexpr std::array<Ass_Gruppe, 11> ASS_GRUPPEN = {{
    {u"START / CSECTs", u"START / CSECTs", 240, 101, 10},
    {u"DSECTs", u"DSECTs", 241, 102, 11},
    {u"ENTRYs", u"ENTRYs", 242, 104, 12},
    {u"EXTRNs", u"EXTRNs", 243, 103, 13},
    {u"MACRO Definitions", u"MACRO Definitions", 244, 105, 14},
    {u"MACRO Calls", u"MACRO Calls", 246, 106, 15},
    {u"Coding LABELs", u"Coding Labels", 228, 109, 16},
    {u"Data Fields", u"Data Fields", 228, 110, 17},
    {u"USINGs / DROPs", u"USINGs / DROPs", 248, 111, 18},
    {u"EQUs", u"EQUs", 228, 112, 19},
    {u"LABELs", u"LABELs", 249, 113, 20},
}};
constexpr int ASS_MAKROBILD = 247, ASS_MAKROART = 107, ASS_MAKROPLUGART = 22;

// What an operation does: an entry in a group, a label, or the start of a macro definition.
enum class Ass_Wirkung { Gruppe, Label, Makro };
struct Ass_Operation {
    std::u16string_view name;
    Ass_Wirkung wirkung;
    Ass_GruppeNr gruppe;
    int unterart;
};
constexpr Ass_Operation ASS_OPERATIONEN[] = {
    {u"CSECT", Ass_Wirkung::Gruppe, AG_START, 115}, {u"START", Ass_Wirkung::Gruppe, AG_START, 115},
    {u"DSECT", Ass_Wirkung::Gruppe, AG_DSECT, 116}, {u"MACRO", Ass_Wirkung::Makro, AG_MAKRODEF, 0},
    {u"ENTRY", Ass_Wirkung::Gruppe, AG_ENTRY, 117}, {u"EXTRN", Ass_Wirkung::Gruppe, AG_EXTRN, 118},
    {u"USING", Ass_Wirkung::Gruppe, AG_USING, 121}, {u"DROP", Ass_Wirkung::Gruppe, AG_USING, 121},
    {u"EQU", Ass_Wirkung::Label, AG_LABEL, 119},    {u"DS", Ass_Wirkung::Label, AG_LABEL, 119},
    {u"DC", Ass_Wirkung::Label, AG_LABEL, 119},
};
constexpr int ASS_LABELART = 119;

bool Ass_Namenszeichen(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'#' ||
           c == u'$' || c == u'_' || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}
// A reference counts where neither neighbour could belong to a name.
bool Ass_RefGrenze(char16_t vor, char16_t nach) {
    return !Ass_Namenszeichen(vor) && !Ass_Namenszeichen(nach);
}

using Ass_Wort = Outline_Wort;

// One statement as the parser looks at it. The texts are views into the reader's buffers.
struct Ass_Satz {
    std::u16string_view text, gross; // the text used, as shown and upper-cased
    int32_t zeile = 0;
    bool mitlabel = false;
    Ass_Wort label, op;
};

// Reads the statements of an area one after the other, split into label and
// operation; records that hold no statement are passed over.
class Ass_Leser {
  public:
    Ass_Leser(CKalDoc* doc, int abbrechbar)
        : m_leser(doc, abbrechbar, ASS_SATZMIN, ASS_SATZMAX, {1}, ASS_LISTSPALTE) {}
    bool Bereit() { return m_leser.Bereit(); }
    // The next statement into s. 1 found, 0 at the end, OUTLINE_ABGEBROCHEN when input waits.
    int Naechster(Ass_Satz& s) {
        for (;;) {
            const int rc = m_leser.Naechster();
            if (rc != 1) return rc;
            const std::u16string_view gross = m_leser.gross;
            // The heading of a listing's source column.
            if (m_leser.liste && gross.substr(0, ASS_LISTKOPF.size()) == ASS_LISTKOPF) continue;
            Ass_Wort w[2];
            const int anz = Outline_Woerter(gross, w);
            if (anz == 0) continue;
            s.mitlabel = gross[0] != u' ';
            if (!s.mitlabel) {
                // Without a label the operation stands in column 10.
                if (gross.size() <= ASS_OPSPALTE || gross[ASS_OPSPALTE] == u' ') continue;
                s.op = w[0];
            } else {
                if (anz < 2) continue;
                s.label = w[0];
                s.op = w[1];
            }
            s.text = m_leser.text;
            s.gross = gross;
            s.zeile = m_leser.zeile;
            return 1;
        }
    }

  private:
    Outline_SatzLeser m_leser;
};

// Where the entries go: nodes of the model, or events for the plug-in host.
// An entry is named by its node (tree) or its event number (plug-in).
class Ass_Ziel {
  public:
    Ass_Ziel(OutlineModell* modell, CKalDoc* doc) : m_modell(modell), m_doc(doc) {}
    bool Baum() const { return m_modell != nullptr; }
    // The groups: nodes below the root, or the fixed events. False without memory.
    bool Gruppen() {
        if (!Baum()) {
            m_doc->Plugin_AddOutline(0, -1, 0, 0, u"ASS-Outline");
            for (size_t i = 0; i < ASS_GRUPPEN.size(); ++i) {
                const Ass_Gruppe& g = ASS_GRUPPEN[i];
                m_gruppe[i] = static_cast<int32_t>(i + 1);
                m_doc->Plugin_AddOutline(m_gruppe[i], -1, 0, g.plugart, g.plugname);
            }
            return true;
        }
        for (size_t i = 0; i < ASS_GRUPPEN.size(); ++i) {
            const Ass_Gruppe& g = ASS_GRUPPEN[i];
            m_gruppe[i] = Outline_NeuKnoten(*m_modell, g.name, 0, g.bild, 0, m_doc, g.unterart);
            if (m_gruppe[i] < 0) return false;
        }
        m_modell->knoten[static_cast<size_t>(m_gruppe[AG_USING])].nosort = OUTLINE_KEINSORT;
        return true;
    }
    int32_t Gruppe(Ass_GruppeNr g) const { return m_gruppe[g]; }
    // A new entry below vater; its node or number, -1 without memory.
    int32_t Eintrag(std::u16string_view name, int32_t vater, int bild, int32_t zeile, int unterart,
                    int plugart, std::u16string_view extra = {}) {
        if (Baum()) {
            return Outline_NeuKnoten(*m_modell, name, vater, bild, zeile, m_doc, unterart, extra);
        }
        return Outline_PluginEintrag(name, vater, zeile, m_doc, plugart);
    }
    void Label(std::u16string_view name, Outline_LabelListe& liste, int32_t wo, int32_t zeile) {
        Outline_NeuLabel(name, liste, wo, wo, Baum(), zeile);
    }

  private:
    OutlineModell* m_modell;
    CKalDoc* m_doc;
    std::array<int32_t, ASS_GRUPPEN.size()> m_gruppe{};
};

// Takes the groups without entries out of the model: the tree must not show
// them. Their nodes go from the vector, the others keep their order and links.
void Ass_LeereGruppenWeg(OutlineModell& m) {
    std::vector<Outline_Knoten>& kn = m.knoten;
    std::vector<int32_t> neu(kn.size(), -1);
    int32_t vorher = -1;
    Outline_Knoten& wurzel = kn[0];
    for (int32_t i = wurzel.erstes; i >= 0; i = kn[static_cast<size_t>(i)].naechstes) {
        if (kn[static_cast<size_t>(i)].erstes >= 0) {
            if (vorher >= 0)
                kn[static_cast<size_t>(vorher)].naechstes = i;
            else
                wurzel.erstes = i;
            vorher = i;
        } else {
            neu[static_cast<size_t>(i)] = -2; // goes
        }
    }
    if (vorher >= 0)
        kn[static_cast<size_t>(vorher)].naechstes = -1;
    else
        wurzel.erstes = -1;
    wurzel.letztes = vorher;
    int32_t anz = 0;
    for (size_t i = 0; i < kn.size(); ++i)
        if (neu[i] != -2) neu[i] = anz++;
    if (anz == static_cast<int32_t>(kn.size())) return;
    auto nr = [&neu](int32_t i) { return i < 0 ? i : neu[static_cast<size_t>(i)]; };
    for (size_t i = 0; i < kn.size(); ++i) {
        if (neu[i] < 0) continue;
        Outline_Knoten k = kn[i];
        k.vater = nr(k.vater);
        k.erstes = nr(k.erstes);
        k.letztes = nr(k.letztes);
        k.naechstes = nr(k.naechstes);
        kn[static_cast<size_t>(neu[i])] = k;
    }
    kn.resize(static_cast<size_t>(anz));
}

const Ass_Operation* Ass_SucheOperation(std::u16string_view op) {
    for (const Ass_Operation& o : ASS_OPERATIONEN)
        if (o.name == op) return &o;
    return nullptr;
}

} // namespace

int Outline_Assembler(OutlineModell* modell, CKalDoc* doc, int abbrechbar) {
    if (!doc || !shlok || doc->m_sprache < 1 || doc->m_sprache > SHL_SPRACHEN) return 1;
    Ass_Leser leser(doc, abbrechbar);
    if (!leser.Bereit()) return 1;
    if (modell) modell->Platz(doc);
    Ass_Ziel ziel(modell, doc);
    if (!ziel.Gruppen()) return 1;
    Outline_LabelListe labels, makros;
    int eintraege = 0;
    bool makro = false; // the statement before was MACRO: this one is the prototype
    Ass_Satz s;
    int rc;
    while ((rc = leser.Naechster(s)) == 1) {
        auto wort = [&s](const Ass_Wort& w) { return s.text.substr(w.anf, w.len); };
        auto neu = [&](Ass_GruppeNr g, int unterart, std::u16string_view extra = {}) {
            const int32_t e =
                ziel.Eintrag(s.text, ziel.Gruppe(g), ASS_BILD, s.zeile, unterart, ASS_PLUGART, extra);
            if (e >= 0) ++eintraege;
            return e;
        };
        if (makro) {
            makro = false;
            neu(AG_MAKRODEF, ASS_PROTOTYP);
            continue;
        }
        if (s.gross[0] == u'*' || s.gross[0] == u'.') continue;
        const std::u16string_view op = s.gross.substr(s.op.anf, s.op.len);
        const Ass_Operation* o = Ass_SucheOperation(op);
        if (o && o->wirkung == Ass_Wirkung::Makro) {
            makro = true;
            continue;
        }
        if (o && o->wirkung == Ass_Wirkung::Gruppe) {
            neu(o->gruppe, o->unterart);
            continue;
        }
        if (s.mitlabel) {
            const std::u16string_view label = wort(s.label);
            const int32_t e = neu(AG_LABEL, ASS_LABELART, label);
            if (e >= 0) ziel.Label(label, labels, e, s.zeile);
        }
        if (o || !Outline_IstMakro(op, doc)) continue;
        // A call of a macro: below the macro's own node, made at its first call.
        Outline_Label* m = Outline_SucheGruppe(op, makros);
        int32_t vater;
        if (m) {
            ++m->zaehler;
            vater = ziel.Baum() ? m->knoten : m->plugnr;
        } else {
            vater = ziel.Eintrag(wort(s.op), ziel.Gruppe(AG_MAKROAUF), ASS_MAKROBILD, 0, ASS_MAKROART,
                                 ASS_MAKROPLUGART);
            if (vater < 0) continue;
            const size_t vorher = makros.eintraege.size();
            ziel.Label(wort(s.op), makros, vater, 0);
            if (makros.eintraege.size() > vorher) makros.eintraege.back().zaehler = 1;
        }
        const int32_t e = ziel.Eintrag(s.text, vater, ASS_BILD, s.zeile, ASS_AUFRUF, ASS_PLUGART);
        if (e >= 0) ++eintraege;
    }
    if (rc == OUTLINE_ABGEBROCHEN) return OUTLINE_ABGEBROCHEN;

    const auto& refs = doc->m_outline.m_refliste;
    if (refs && !refs->empty()) {
        // A parse that cannot be interrupted leaves them to the idle refresh.
        if (abbrechbar && eintraege > 0) {
            // The labels' uses, searched from the second character: the first holds the label itself.
            const Outline_RefArt art{1, &Ass_RefGrenze, 114, 21};
            Ass_Leser refleser(doc, abbrechbar);
            if (!refleser.Bereit()) return 1;
            while ((rc = refleser.Naechster(s)) == 1)
                if (s.gross[0] != u'*' && s.gross[0] != u'.')
                    Outline_RefSatz(modell, doc, labels, s.text, s.gross, s.zeile, art);
            if (rc == OUTLINE_ABGEBROCHEN) return OUTLINE_ABGEBROCHEN;
        }
    }
    if (modell) {
        Ass_LeereGruppenWeg(*modell);
        modell->eintraege = eintraege;
    }
    return eintraege > 0 ? 0 : 2;
}
