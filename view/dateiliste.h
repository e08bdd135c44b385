// File-list areas as the edit view shows them (FSTAT listings).
#pragma once

class CKalDoc;
class CKalView;

// Narrows a file-list area unless its m_fstatvoll is 1: deletes the blank
// columns behind the longest name and keeps the new column in the view's
// m_kompaktspalte.
void Kompakt_Dateiliste(CKalDoc* doc, CKalView* view);
