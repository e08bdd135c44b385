// Services of other modules that the writer and WRITE call, in the least form
// they need until their owners' code is in the tree (schreib_seam.cpp): state
// of the reader, the document save and the file menu, and the entries of the
// remote file access, ZIP elements, the file-send connection and the autosave.
#pragma once

#include "core/optionen.h" // wrtemp, ftmode, namechangewrite
#include "core/satz.h"
#include "fileio/zipname.h"

#include <cstdint>
#include <string>
#include <string_view>

class CKalDoc;
class CKalView;

// ---- Reader ----

// Set by callers that write one file of a multi-file area in place: the
// records after multidateibeg up to multidateiend are written.
extern unsigned char multisichern;
extern FarRef multidateibeg, multidateiend;
// Set while the remote file access or the autosave works with an area.
extern unsigned char fernzugriff;
// Raises the area's longest-record cache to len; 1 when it did.
int Upd_LaengsterSatz(CKalDoc* doc, int len);
// Remembers the file's modification time in m_dateizeit.
void Merke_DateiZeit(CKalDoc* doc, std::u16string_view name);

// ---- Document save and the file menu ----

extern int dateiwahl;                   // how the current save was chosen; 3 = Save As
extern std::u16string letztoeffnenverz; // directory of the last file chosen in a dialog
// 0 the file on disk is not newer than remembered (or nobody can be asked), 1
// overwrite it anyway, 2 not.
int Check_FileNewer(std::u16string_view name, int64_t zeit, CKalDoc* doc);
// A short result in the status line.
void Show_StatusText(std::u16string_view text);
// Deletes the area's autosave file.
void Loesche_AutosaveArb(CKalDoc* doc);

// ---- Remote file access ----

// True when the name carries a transfer-profile suffix " R=" or " r=".
bool Is_FernDatei(std::u16string_view name);
// Puts the area's file-name prefix in front of a quoted remote name: 2 when the
// name was changed, 0 otherwise.
int Prefix_Dateiname(CKalDoc* doc, std::u16string_view name, std::u16string& ergebnis);
void Add_RecentQuoted(std::u16string_view name);
// Runs a remote file operation; 0, or a failure it has reported.
int FernCall(CKalDoc* doc, CKalView* view, const char16_t* operation, const char16_t* text, int laenge,
             char16_t modus, int prefixgeaendert, int bereich, int key);
// The remote file's status: its modification time in the 8-byte remote form
// into zeit, and the time stored when the area was read into gelesen. 0, or a
// failure it has reported.
int Get_RemoteStatus(CKalDoc* doc, CKalView* view, std::u16string_view name, unsigned char zeit[8],
                     unsigned char gelesen[8]);
// Turns the blanks of a tab expansion back into tabs (richtung 0) or expands
// them again (1) for an area read with tab expansion.
void Tab_UmsetzArb(CKalDoc* doc, CKalView* view, int richtung);

// ---- ZIP elements ----

// 1 when name is "archive(element)" with an archive part that is a container.
int Zip_SplitName(std::u16string_view name, ZipName* split);
// Writes the area into the element: 0, 1, or the writer's result.
int Zip_WriteElement(const ZipName& split, CKalDoc* doc, int anhaengen, int bereich, int key,
                     int ueberschreiben);

// ---- File-send connection ----

// 1 while the area has a connected file-send connection.
int Fsend_Verbunden(CKalDoc* doc);
// Sends the area back to the peer: 0 sent, 777 another area sends, other values failed (reported).
int Fsend_Schreiben(CKalDoc* doc);
