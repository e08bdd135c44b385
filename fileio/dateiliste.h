// File-list areas (FSTAT listings, archives, remote directories): their
// compaction and the meanings of their mark column.
#pragma once

#include "interp/kdotext.h" // String_Quote

class CKalDoc;
class KdoZiel;
struct FarRef;

// Narrows a file-list area unless its m_fstatvoll is 1: deletes the blank
// columns behind the longest name and keeps the new column in the view's
// m_kompaktspalte.
void Kompakt_Dateiliste(CKalDoc* doc, KdoZiel* view);

#include <cstdint>
#include <string>
#include <string_view>

// A work area that holds a listing of files (FSTAT, a ZIP archive, a remote
// directory): its mark column reads, lists and erases the files named.
bool Is_Dateiliste(const CKalDoc* doc);
// Lists the folder or archive name into doc by FSTAT from line zeilnum (1/10000
// units): as a new listing (neu 1) or appended. FSTAT's result.
int Dateiliste_Fstat(CKalDoc* doc, KdoZiel* view, std::u16string_view name, int32_t zeilnum, int neu);
// The name a listing line gives: its text cut before the first run of five
// blanks; ziffer skips the leading blanks first.
std::u16string Dateiliste_Name(CKalDoc* doc, const FarRef& satz, bool ziffer);

// The file-list meanings of the line-command phases (the edit view's pass calls
// them for listing areas): digits read into that area, A appends a listing,
// F N E K (the last returns 200 after filling the command field).
int Dateiliste_Lesen(KdoZiel* view, CKalDoc* doc);
int Dateiliste_Anhaengen(KdoZiel* view, CKalDoc* doc);
int Dateiliste_Datei(KdoZiel* view, CKalDoc* doc);
