// The File menu's bodies that work on one area: Open, Append and Close. Save
// and Save As are requests to fileio/sichern.h.
#pragma once

#include <string>

class CKalDoc;

// File > Open from the area: an empty, unnamed area takes the first file chosen.
void Menue_Oeffnen(CKalDoc* doc);
// File > Append: the files chosen are read behind the area's records.
void Menue_Anhaengen(CKalDoc* doc);
// File > Close: asks before a modified area closes (fileio/sichern.h); the area
// may be gone afterwards.
void Menue_Schliessen(CKalDoc* doc);

// The filter list of the settings ("name|pattern|...|" ended by one more '|') as the file dialogs take it.
std::u16string Dateidialog_Filter();
