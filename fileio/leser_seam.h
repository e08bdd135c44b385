// Services of other modules that the reader and READ call, in the least form
// they need until their owners' code is in the tree (leser_seam.cpp): progress,
// ISAM keys and byte counts of the editing commands, record helpers of the
// interpreter, and the remote entries.
#pragma once

#include "core/satz.h"
#include "interp/bereich.h"
#include "interp/satzhilf.h"

#include <cstdint>
#include <string>
#include <string_view>

class CKalDoc;
class CKalView;
struct SatzListe;

// ---- Editing-command services ----

#include "core/dateidienst.h"   // Show_Progress, Get_IsamKey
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
// Runs a remote file operation; 0, or a failure it has reported.
int FernCall(CKalDoc* doc, CKalView* view, const char16_t* operation, const char16_t* text, int laenge,
             char16_t modus, int prefixgeaendert, int bereich, int key);

// ---- ZIP elements ----

#include "fileio/zipzugriff.h"
