// What the work-area tree asks of an area's outline: its "Outline" head (kind 40)
// and entries (kind 41) are built by the language support, which installs its
// answers here. Without them the outline items do nothing but beep.
//
// OutlineBaumAnzeige is the other direction: it puts the model a build made
// into the work-area tree and keeps the user's expanded items, selection and
// scroll position across the rebuild.
#pragma once

#include "lang/outline.h"
#include "tree/drivedata.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CKalDoc;

class OutlineBaum {
  public:
    virtual ~OutlineBaum() = default;
    // Moves the area's view to the entry's record: mode 0 only there, 1 selects
    // it, 2 puts the cursor on it. A group or the head only brings the view up.
    virtual void Goto(CDriveData* knoten, int modus);
    // After the double click on an entry: the keyboard goes to the view, which
    // drops its selection (outlinedblclk) or takes the cursor to its command field.
    virtual void NachDoppelklick(CDriveData* knoten);
    // Builds the area's outline anew (mode 0: at once); 333 when aborted.
    virtual int Aufbau(CKalDoc* doc, int modus);
    // The tool tip of an entry; empty for none.
    virtual std::u16string TipText(CDriveData* knoten);
    // "Markieren": selects the SDF structure of the entry; false when it cannot.
    virtual bool Markieren(CDriveData* knoten);
    // "Referenzen": adds the entry's reference name; false when it cannot.
    virtual bool Referenz(CDriveData* knoten);
    // Whether the outline's reference setting is on ("Referenzen" in the menu).
    virtual bool ReferenzenAn();
    // Whether the double click on an entry also selects (outlinedblclk).
    virtual bool DoppelklickWaehlt();
};
// The installed outline (a default that does nothing until one is installed).
OutlineBaum& Outline_Baum();
void Set_OutlineBaum(OutlineBaum* outline);

// Images of the outline in the tree's picture list.
constexpr int OUTLINE_BILD_KOPF = 229;

// The state of an outline's items, kept from before a rebuild to after it. One
// key per remembered item: four state characters ('E' expanded or 'C' not, 'S'
// selected or 'R' not, 'F' the first visible item or 'N' not, a blank), then
// "*", the entry's line number as ten digits (0 for items that are no entries),
// "*", and the texts of the item and its ancestors below the head, from the top
// down, each followed by "*". Everything after the first five characters (the
// key part: line, "*", path) finds the item again.
class OutlineZustand {
  public:
    // Appends the key unless one with the same key part is there (false then).
    bool Neu(std::u16string schluessel);
    // The key of that key part; null none.
    const std::u16string* Suchen(std::u16string_view teil) const;
    const std::vector<std::u16string>& Schluessel() const { return m_schluessel; }
    bool Leer() const { return m_schluessel.empty(); }
    void Leeren();

  private:
    std::vector<std::u16string> m_schluessel;
    std::unordered_map<std::u16string, size_t> m_nachteil;
};

// The key part of an item whose path (texts from the top down, each followed
// by "*") is pfad.
std::u16string Outline_Schluesselteil(const CDriveData* item, std::u16string_view pfad);

// Saves the state of the items below kopf: an item with children when it is the
// first visible one (erste), expanded or selected (its children are always
// visited); an item without children when it is the first visible or selected.
void Outline_SichereZustand(const CEigTree& baum, const CDriveData* kopf, const CDriveData* erste,
                            OutlineZustand& zustand);

// What a restore found: the item to show first and the one to select (null: none).
struct OutlineGefunden {
    CDriveData* erste = nullptr;
    CDriveData* gewaehlt = nullptr;
};
// Restores the state over the items below kopf: an item whose key part has a
// key takes it ("F" first visible, "S" selected, "E" expanded when it has
// children, whose own items are then visited); an item without a key is left
// alone, and so are its children.
OutlineGefunden Outline_SetzeZustand(CEigTree& baum, CDriveData* kopf, const OutlineZustand& zustand);

// Inserts the model's entries below kopf as items (kind 41), one insertion per
// parent. At depth 1 a group without children is left out for assembler and
// SDF outlines, and COBOL items are expanded; the children of a depth-1 group
// come sorted by their text unless the group keeps source order (99); an entry
// marked to expand once is expanded.
void Outline_InsBaum(CEigTree& baum, CDriveData* kopf, const OutlineModell& modell, CKalDoc* doc);

// The outline in the work-area tree: the port the builder calls around its parse.
class OutlineBaumAnzeige : public OutlineAnzeige {
  public:
    // An area's item in the tree, null for an area without one.
    using ArbKnoten = std::function<CDriveData*(CKalDoc*)>;
    OutlineBaumAnzeige(CEigTree& baum, ArbKnoten arbknoten);
    ~OutlineBaumAnzeige() override;
    OutlineBaumAnzeige(const OutlineBaumAnzeige&) = delete;
    OutlineBaumAnzeige& operator=(const OutlineBaumAnzeige&) = delete;

    bool Beginnen(CKalDoc* doc) override;
    void Einsetzen(CKalDoc* doc, OutlineModell& modell, bool mitrefs) override;
    void Abbrechen(CKalDoc* doc) override;
    void Entfernen(CKalDoc* doc) override;

    // The area's "Outline" head, null when it has none (or it is gone).
    CDriveData* Kopf(CKalDoc* doc) const;

  private:
    void Freigeben();
    CEigTree& m_baum;
    ArbKnoten m_arbknoten;
    OutlineZustand m_zustand;
    const CKalDoc* m_zustanddoc = nullptr; // whose state m_zustand holds
    uint64_t m_erste = 0;                  // the first visible item when the build began
    int m_sperren = 0;                     // locks of the tree this port holds
};
