// Sorting and selection of a node's children in the drive, profile and MY-profile
// trees: the sort letters of the settings, the comparison, the texts the sort
// key shows, the selection (filter 3) applied when items are made, and the work
// the idle handler does for the trees.
#pragma once

#include "tree/drivedata.h"

#include <cstdint>
#include <string>
#include <string_view>

// Sort key (0 name, 1 date, 2 size) and direction (0 ascending, 1 descending)
// and their letters 'N', 'D', 'S' (ascending) and 'n', 'd', 's' (descending).
// Both return 1 for a value outside the table and leave the output alone, else 0.
int Get_TreeSortChar(int key, int ab, char16_t& buchstabe);
int Get_TreeSortArt(int& key, int& ab, char16_t buchstabe);
// At most 8 characters of quelle up to its first blank.
void Copy_Wort8(std::u16string& ziel, std::u16string_view quelle);

// The current sort, set by every sort and read by the comparison.
extern int treesortkey;
extern int treesortab;

// Sorts the children of baum.m_rechtsitem; a negative key or direction takes the current one.
void Sort_TreeKinder(CEigTree& baum, int key, int ab);
// The comparison of two nodes under the current sort (negative: a first).
int Tree_Vergleich(const CEigTree& baum, const CDriveData* a, const CDriveData* b);
// With a "Suchen" selection on the item's node: its first marked child becomes the tree's treetreffer.
void Tree_ErsterTreffer(CEigTree& baum, CDriveData* item);
// Makes the items of the node's child records, applying its selection.
void Tree_ZeigeKinder(CEigTree& baum, CDriveData* item);

// The context menu's sort commands 32925 to 32930 on baum.m_rechtsitem; 0, or 1 for another id.
int Tree_SortBefehl(CEigTree& baum, int befehl);
// "Auswahl ..." (32931): the selection dialog for baum.m_knoten.
void Tree_AuswahlDialog(CEigTree& baum);
// "Auswahl Aus" (32934).
void Tree_AuswahlAus(CEigTree& baum);

// Deferred work of the trees: an item that gets a placeholder child (an empty
// profile listing), an item to expand, and per tree the first marked item
// (scrolled to the top, becomes the tree's m_suchknoten). Nodes are named by
// their number, so a node deleted meanwhile is skipped.
struct TreeMerk {
    int modus = 0; // BaumModus; 0 nothing pending
    uint64_t nummer = 0;
};
extern TreeMerk treenachlist;
extern TreeMerk treeaufklapp;
TreeMerk& Tree_Treffer(int modus);
// Runs the deferred work; called by the application's idle handler.
void Tree_Leerlauf();

// Set by the FTPROFILE command while it works on the profile tree: 1 while it
// lets the tree open a profile node, 2 while it expands one; 0 otherwise. In
// mode 2 the first child shown becomes the tree's hit without a search and the
// hit's parent is not expanded at idle time; in mode 1 no child becomes the hit.
extern unsigned char ftprofilmodus;
