// Erase: the selection of a view becomes blanks instead of going away, so
// records keep their number and length and text keeps its columns.
#pragma once

class CKalDoc;
class CKalView;

// Erases the first selection kind the view has (whole records, rectangle or
// stream, columns, command field); opens its own undo entry unless undooffen.
// 1 erased, 0 nothing to erase or a storage failure (reported).
int Radier_Sel(CKalView* view, CKalDoc* doc, unsigned char undooffen);
int Radier_SelSaetze(CKalView* view, CKalDoc* doc);
int Radier_SelRechteck(CKalView* view, CKalDoc* doc);
int Radier_SelSpalten(CKalView* view, CKalDoc* doc);
int Radier_SelCmdLine(CKalView* view, CKalDoc* doc);
