// Services of other modules that undo and redo call, in the least form they
// need until their owners' code is in the tree (undo_seam.cpp).
#pragma once

#include "core/satz.h"

#include <vector>

class CKalDoc;
struct UndoEintrag;

// Insertion numbering of the interpreter: starts an insertion after satz (null:
// at the start of the area; the count m_einfanz becomes 0), and numbers the
// records inserted since between it and folge (0 done, 1 nothing to number).
void Init_EinfNumer(CKalDoc* area, const FarRef& satz);
int Numer_EingefSaetze(CKalDoc* area, const FarRef& folge, int behalten);
// Makes the area's line numbers strictly ascending.
void Korr_Zeilennummern(CKalDoc* area);
// 1 = the next global view update updates every work area.
extern unsigned char alleupdate;

// Main options: the configured NumberOfUndos and the FindPosition setting.
extern short numberofundos;
extern short findposition;

// The list dialog of an undo or redo stack: lists the texts of the first anz
// entries of tab, newest first. Returns 0 cancelled, 1 OK with the chosen list
// indices (ascending) in *auswahl, 2 "up to" with the one chosen index in *bis.
int Dlg_Undomem(const std::vector<UndoEintrag>& tab, int anz, int redo, std::vector<int>* auswahl, int* bis);
