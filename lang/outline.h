// The outline of a work area: the parsers of the languages turn the records into
// a model of entries (groups, entries below them, labels that references point
// to); the builder hands the model to the tree window through an installed port
// or, for the plug-in host, queues outline events instead. All of it is free of
// the window: the tree side (tree/outlinebaum.h) turns the model into items.
#pragma once

#include "core/satz.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CKalDoc;
class KdoZiel;

// Modes of Outline_Aufbau.
constexpr int OUTLINE_BAUM = 0;          // the tree outline
constexpr int OUTLINE_PLUGIN = 1;        // events for the plug-in host, no tree
constexpr int OUTLINE_NEUAUFBAU = 2;     // the tree outline as an abortable refresh with references
constexpr int OUTLINE_PLUGINNEU = 3;     // events, abortable, with references
constexpr int OUTLINE_ABGEBROCHEN = 333; // a build gave up because input waits
constexpr int OUTLINE_KEINSORT = 99;     // no-sort mark: the children keep their source order
constexpr int OUTLINE_PLUGINSTART = 50;  // every build counts event numbers from here

// One entry of the model. Node 0 is the temporary root; the others are linked
// by index, their texts lie in the model's one text buffer.
struct Outline_Knoten {
    int32_t vater = -1, erstes = -1, letztes = -1, naechstes = -1;
    uint32_t namanf = 0, namlen = 0;     // the text shown
    uint32_t extraanf = 0, extralen = 0; // label or data name a reference can point to; empty none
    int32_t zeile = 0;                   // the record's line number in 1/10000; 0 for groups
    int16_t unterart = 0;                // sub-kind of the entry
    int16_t bild = 0;                    // image number of the tree window
    int16_t nosort = 0;                  // OUTLINE_KEINSORT: children in source order
    unsigned char einmalauf = 0;         // expand once after the next insertion
    FarRef satz{};                       // SDF structure entries: the statement's record
    int32_t spalte = 0;                  // and the column of its command word
};

class OutlineModell {
  public:
    OutlineModell() { Leeren(); }
    std::vector<Outline_Knoten> knoten; // [0] the root
    std::u16string texte;
    int art = 0;       // language kind of the parse (SHLART_*)
    int eintraege = 0; // entries made (groups not counted)

    // Only the root is left.
    void Leeren();
    std::u16string_view Name(int32_t i) const;
    std::u16string_view Extra(int32_t i) const;
    // Appends a node below vater (at the end of its children); its index, -1 without memory.
    int32_t Neu(std::u16string_view name, int32_t vater, int bild, int32_t zeile, int unterart,
                std::u16string_view extra);
    // Room for about one entry a record of doc: a dense source makes nearly that
    // many, and a model that grows step by step copies itself again and again.
    // Untouched room costs no memory; without it the model grows as it goes.
    void Platz(const CKalDoc* doc);
    // The children of i in order.
    template <class F> void Kinder(int32_t i, F&& f) const {
        for (int32_t k = knoten[static_cast<size_t>(i)].erstes; k >= 0;
             k = knoten[static_cast<size_t>(k)].naechstes)
            f(k);
    }
};

// Reads the records of an area for a parser, one after the other: those of
// min to max characters, in a listing (kind among listarten) only those
// strictly between its markers, cut to the source part from column
// listspalte (a range without end or ending before its start holds none);
// each record in Unicode (text, as entries show it) and upper-cased (gross).
class Outline_SatzLeser {
  public:
    Outline_SatzLeser(CKalDoc* doc, int abbrechbar, int min, int max, std::initializer_list<int> listarten,
                      size_t listspalte);
    // Room for the longest record; false without memory.
    bool Bereit();
    // The next record: 1 (text, gross, zeile set), 0 at the end, OUTLINE_ABGEBROCHEN when input waits.
    int Naechster();
    std::u16string_view text, gross;
    int32_t zeile = 0;
    bool liste = false; // the area holds a listing of this language

  private:
    CKalDoc* m_doc;
    int m_abbrechbar, m_min, m_max;
    size_t m_listspalte;
    SatzGang m_gang;
    std::vector<char16_t> m_text, m_gross;
};

// A word of a record's text: its start and length.
struct Outline_Wort {
    size_t anf = 0, len = 0;
};
// The first two blank-separated words of t; how many were found.
int Outline_Woerter(std::u16string_view t, Outline_Wort w[2]);

// An entry of a label or group list: a name (at most 129 units) and where it
// stands: the model node (tree) or the event number (plug-in).
struct Outline_Label {
    std::u16string name;
    int32_t knoten = -1;
    int plugnr = 0;
    int zaehler = 0;
    int32_t zeile = 0; // line number of the record that defined it
};

// A list of labels or groups, found by name ignoring case.
class Outline_LabelListe {
  public:
    std::vector<Outline_Label> eintraege;
    void Leeren();
    // The first entry of that name; null none.
    Outline_Label* Suchen(std::u16string_view name);
    const Outline_Label* Suchen(std::u16string_view name) const;
    // Every entry of that name, in list order.
    template <class F> void Alle(std::u16string_view name, F&& f) const {
        auto [a, e] = index.equal_range(Schluessel(name));
        std::vector<size_t> treffer;
        for (auto it = a; it != e; ++it)
            treffer.push_back(it->second);
        std::sort(treffer.begin(), treffer.end());
        for (size_t i : treffer)
            f(eintraege[i]);
    }
    bool Anhaengen(Outline_Label l);
    static std::u16string Schluessel(std::u16string_view name); // upper case, 129 units

  private:
    std::unordered_multimap<std::u16string, size_t> index;
};

// What the tree window does with an outline. The shell installs it; without it
// (no window) the tree modes only parse, which still feeds the C/C++
// structure-partner search.
class OutlineAnzeige {
  public:
    virtual ~OutlineAnzeige() = default;
    // Before the parse of a tree build: locks the tree against repainting,
    // saves the state of the area's outline node or creates the node. False
    // when the area has no item in the tree (the build then only parses).
    virtual bool Beginnen(CKalDoc* doc) = 0;
    // After a parse with entries: replaces the outline's children by the model
    // (groups sorted unless marked), restores the saved state, selects and
    // scrolls as before, unlocks and repaints. mitrefs: modes 2 and above.
    virtual void Einsetzen(CKalDoc* doc, OutlineModell& modell, bool mitrefs) = 0;
    // After an aborted parse: the old outline stays; unlocks.
    virtual void Abbrechen(CKalDoc* doc) = 0;
    // After a parse with nothing to show or a failure: the outline node goes; unlocks.
    virtual void Entfernen(CKalDoc* doc) = 0;
};
void Set_OutlineAnzeige(OutlineAnzeige* anzeige);
OutlineAnzeige* Outline_Anzeige();

// Builds the outline of doc (modes above). 0 built, 1 none (removed or
// nothing to show), 333 aborted because input waits.
int Outline_Aufbau(CKalDoc* doc, int modus);

// The event counter of the build that runs (plug-in numbering).
extern int outlineplugnr;

// A new entry below vater of the model (tree mode); its index.
int32_t Outline_NeuKnoten(OutlineModell& modell, std::u16string_view name, int32_t vater, int bild,
                          int32_t zeile, CKalDoc* doc, int unterart, std::u16string_view extra = {});
// Queues an outline event for the plug-in host with the next number; that number.
int Outline_PluginEintrag(std::u16string_view text, int vater, int32_t zeile, CKalDoc* doc, int art);
// Appends a label: the node in tree mode, the event number otherwise.
void Outline_NeuLabel(std::u16string_view name, Outline_LabelListe& liste, int32_t knoten, int plugnr,
                      bool baummodus, int32_t zeile = 0);
// The first entry of that name ignoring case; null none.
Outline_Label* Outline_SucheGruppe(std::u16string_view name, Outline_LabelListe& liste);

// The reference list of an area: a name the tree command "Referenzen" asked for.
// Ref_NeuEintrag creates the list on first use, appends the name (expand-once
// set) and marks the outline stale; nothing when the name is there already.
void Ref_NeuEintrag(std::u16string_view name, CKalDoc* doc);
// The entry of that name ignoring case; null none (also without a list).
struct Ref_Eintrag;
Ref_Eintrag* Ref_SucheEintrag(std::u16string_view name, CKalDoc* doc);

// --- The parsers (outline_ass.cpp, outline_cobol.cpp, outline_sdf.cpp) ---
// modell null: plug-in mode (events instead of nodes). 0 entries made, 2
// nothing to show, 333 aborted, 1 no highlighting, no language or no buffers.
int Outline_Assembler(OutlineModell* modell, CKalDoc* doc, int abbrechbar);
int Outline_Cobol(OutlineModell* modell, CKalDoc* doc, int abbrechbar);
int Outline_Sdf(OutlineModell* modell, CKalDoc* doc, int abbrechbar);

// --- What the parsers share (outline_text.cpp) ---
// 1 when the area's language has keywords and the word is not among them or
// belongs to class 7, 9 or 10.
int Outline_IstMakro(std::u16string_view wort, CKalDoc* doc);
// 1 when the word is a keyword of the area's language (any class).
int Outline_IstKeyword(std::u16string_view wort, CKalDoc* doc);

// How a language's reference entries are made: the search starts at column ab
// of the text used; grenze says whether the characters before and after an
// occurrence (0 at the ends) let it count.
struct Outline_RefArt {
    int ab = 0;
    bool (*grenze)(char16_t vor, char16_t nach) = nullptr;
    int unterart = 114;
    int plugart = 21;
};
// The reference pass of one record (zeile its line number): for each reference
// name of doc, in list order, its first occurrence in gross (the upper-cased
// text used) that the boundaries allow adds an entry with anzeige (the text as
// shown) below every label of that name not defined in this record. A
// reference asked for anew (expand-once) opens its label's node once.
void Outline_RefSatz(OutlineModell* modell, CKalDoc* doc, const Outline_LabelListe& labels,
                     std::u16string_view anzeige, std::u16string_view gross, int32_t zeile,
                     const Outline_RefArt& art);

// The tooltip of an entry: the record of line zeile and its continuation
// records (by unterart), CR LF between them, at most maxgesamt characters in
// all and maxsatz per record. The text, or empty for no tooltip; *gefunden is
// false when the record was not found.
std::u16string Outline_HoleTipText(CKalDoc* doc, KdoZiel* view, int32_t zeile, int maxgesamt, int maxsatz,
                                   int unterart, bool* gefunden = nullptr);
