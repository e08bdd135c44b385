// Services of other modules that the reader and READ call, in the least form
// they need until their owners' code is in the tree (leser_seam.cpp): progress,
// ISAM keys and byte counts of the editing commands, record helpers of the
// interpreter, and the remote and ZIP entries.
#pragma once

#include "core/satz.h"
#include "fileio/zipname.h"
#include "interp/bereich.h"
#include "interp/satzhilf.h"

#include <cstdint>
#include <string>
#include <string_view>

class CKalDoc;
class CKalView;
struct SatzListe;

// ---- Editing-command services ----

#include "commands/dateidienst.h" // Show_Progress, Get_IsamKey
#include "commands/dateiname.h" // Format_ByteCount

// ---- Record helpers of the interpreter ----
// Laenge_OhneEndBlanks (interp/zeilenhilfen.h), Merke_DateiZeit, Is_FernDatei and
// Show_WeitereFiles (interp/dateihilfen.h).
#include "interp/dateihilfen.h"
#include "interp/zeilenhilfen.h"

// ---- Remote file access ----

// Puts the area's file-name prefix in front of a quoted remote name: 2 when the
// name was changed, 0 otherwise.
int Prefix_Dateiname(CKalDoc* doc, std::u16string_view name, std::u16string& ergebnis);
void Add_RecentQuoted(std::u16string_view name);
// Runs a remote file operation; 0, or a failure it has reported.
int FernCall(CKalDoc* doc, CKalView* view, const char16_t* operation, const char16_t* text, int laenge,
             char16_t modus, int prefixgeaendert, int bereich, int key);

// ---- ZIP elements ----

// 1 when name is "archive(element)" with an archive part that is a container.
int Zip_SplitName(std::u16string_view name, ZipName* split);
// Reads an element into doc: 0, or a failure it has reported.
int Zip_ReadElement(const ZipName& split, CKalDoc* doc, char16_t modus, int multi, int bereich, int key);
// Deletes one element from an archive: 0, or a failure it has reported.
int Zip_DeleteElement(std::u16string_view archiv, std::u16string_view element);
// Lists an archive's elements into liste: 0, or a failure it has reported.
int Zip_ListDir(std::u16string_view archiv, SatzListe* liste, int* anzahl, char16_t art);

// ---- Directory listing ----

// Set by FSTAT: entries listed and bytes of the plain files listed.
extern int64_t fstatanz, fstatbytes;
