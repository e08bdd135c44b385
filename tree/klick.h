// What a tree does for the mouse, the keys and its context menu, free of the widget:
// the widget hit-tests and calls these with the node hit.
#pragma once

#include "tree/drivedata.h"

#include <string>
#include <vector>

// Hit-test flags of a click: on the item itself (icon, label) or elsewhere on its line.
constexpr uint32_t TREEHIT_ITEM = 1;

// Commands of the trees' context menus.
constexpr int ID_TREE_OEFFNEN = 33041;
constexpr int ID_TREE_STANDARDPROG = 33012;  // "Öffnen mit Standard-Programm"
constexpr int ID_TREE_OEFFNENANDERS = 33014; // inserted: "Öffnen Text" or "Öffnen Binär"
constexpr int ID_TREE_AKTUALISIEREN = 32977;
constexpr int ID_TREE_SORT_ERSTER = 32925; // name, date, size; each ascending, then descending
constexpr int ID_TREE_SORT_LETZTER = 32930;
constexpr int ID_TREE_AUSWAHL = 32931;
constexpr int ID_TREE_AUSWAHLAUS = 32934;
constexpr int ID_TREE_MARKIEREN = 33020;
constexpr int ID_TREE_REFERENZEN = 33021;
constexpr int ID_TREE_EIGENSCHAFTEN = 33042;

// The tree's click on its node leaves these for the special variables of command texts.
// (treeftininum, treeftinifile, treeftprofile, treeftname: core/kalglobals.h)

void Tree_Klick(CEigTree& baum, CDriveData* knoten, uint32_t flags);
// The double click. An item expanded before is only collapsed, one expanded once
// and collapsed only expanded again; an item never expanded is opened (actions
// 13, 15, 17 by the left bar's tab) and a container among them expanded.
void Tree_Doppelklick(CEigTree& baum, CDriveData* knoten, uint32_t flags);
// F3 (vorwaerts) and F4: the next or previous marked sibling of m_suchknoten.
void Tree_F3F4(CEigTree& baum, bool vorwaerts);
// After the widget moved the selection by a key.
void Tree_NachTaste(CEigTree& baum);

// The context menu chosen for a node: a popup of the menu table with the
// entries this node disables and an entry inserted at position 1.
struct TreeMenue {
    std::u16string popup;       // the popup's name; empty after a beep (no menu for this node)
    std::vector<int> gesperrt;  // entries shown disabled
    int einfuegen = 0;          // the id inserted at position 1, 0 for none
    std::u16string einfuegtext; // its text
};
// The right click on knoten: it becomes m_rechtsitem and m_knoten and is selected.
TreeMenue Tree_KontextMenue(CEigTree& baum, CDriveData* knoten, uint32_t flags);
// A command of the context menu (open, refresh, mark, references, properties,
// sorting, selection) on m_rechtsitem: 0, or 1 for an id the tree does not handle.
int Tree_Befehl(CEigTree& baum, int befehl);
// Lists baum.m_rechtsitem anew; waehlen selects it first.
void Refresh_TreeItem(CEigTree& baum, bool waehlen);
// The exclamation beep and the box "Error occured".
void Tree_Fehler();
// The tool tip of the item of knoten: an outline entry's text, else empty.
std::u16string Tree_TipText(CEigTree& baum, CDriveData* knoten);

// The CCS name of the next remote read (core/dokdatei.h ccsname) from a remote file node.
void Tree_CcsMerken(const CDriveData* knoten);
