// Saving a work area: one request says what is saved, where to and who asked;
// Sichern picks the route (remote profile, file-send connection, ZIP element,
// one file of a multi-file area, local file) and carries out the questions and
// the bookkeeping that go with it. The record store only supplies its records
// and its modified mark.
#pragma once

#include "core/satz.h"

#include <string>

class CKalDoc;

// Who asked for the save; together with the area's state it picks the route.
enum class SichernHerkunft : unsigned char {
    Menue,        // File > Save (the toolbar, Save all): the area's own target
    MenueAls,     // File > Save As: a name asked for in the dialog
    Eigene,       // the area's own file, remote when it has a remote name (the close question's Yes)
    Datei,        // the whole area to the local file name, nothing asked
    Mehrdatei,    // one file of a multi-file area under its own name
    MehrdateiAls, // one file of a multi-file area under a name asked for
};

struct SichernAuftrag {
    SichernHerkunft herkunft = SichernHerkunft::Menue;
    std::u16string name;     // Datei, Mehrdatei, MehrdateiAls (the name proposed): the file
    FarRef mehrbeg{};        // Mehrdatei, MehrdateiAls: the file's begin record
    FarRef mehrend{};        // ... and its end record; the records between them are written
    bool einbettung = false; // the program runs as a plug-in: its host names the file
};

// Carries out the request. 0 when the area (or the range) was written; 1 when
// it was refused by a question, cancelled or failed (failures are reported).
// The menu origins leave their outcome in doc->m_sicherergebnis as before.
int Sichern(CKalDoc* doc, const SichernAuftrag& auftrag);

// The request of the menu's Save and Save As entries (the plug-in mode taken
// from the program), carried out.
void Menue_Sichern(CKalDoc* doc);
void Menue_SichernAls(CKalDoc* doc);

// May the area close? Refused (3337) while a command or procedure runs; a
// modified area asks Yes (save) / No (discard) / Cancel (keep open).
bool Sichern_VorSchliessen(CKalDoc* doc);
