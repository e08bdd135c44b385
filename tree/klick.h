// What a tree does for the mouse, the keys and its context menu, free of the widget:
// the widget hit-tests and calls these with the node hit.
#pragma once

#include "tree/drivedata.h"

#include <string>

// Hit-test flags of a click: on the item itself (icon, label) or elsewhere on its line.
constexpr uint32_t TREEHIT_ITEM = 1;

void Tree_Klick(CEigTree& baum, CDriveData* knoten, uint32_t flags);
void Tree_Doppelklick(CEigTree& baum, CDriveData* knoten, uint32_t flags);
// F3 (vorwaerts) and F4: the next or previous marked sibling of m_suchknoten.
void Tree_F3F4(CEigTree& baum, bool vorwaerts);
// After the widget moved the selection by a key.
void Tree_NachTaste(CEigTree& baum);
// The context menu for a right click on knoten: the popup's name in the menu
// table, or empty after a beep (no menu for this node).
std::u16string Tree_KontextMenue(CEigTree& baum, CDriveData* knoten, uint32_t flags);
// A command of the context menu (open, refresh, mark, references, properties,
// sorting, selection): 0, or 1 for an id the tree does not handle.
int Tree_Befehl(CEigTree& baum, int befehl);
// Lists baum.m_rechtsitem anew; waehlen selects it first.
void Refresh_TreeItem(CEigTree& baum, bool waehlen);
// The exclamation beep and the box "Error occured".
void Tree_Fehler();
