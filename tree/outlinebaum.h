// What the work-area tree asks of an area's outline: its "Outline" head (kind 40)
// and entries (kind 41) are built by the language support, which installs its
// answers here. Without them the outline items do nothing but beep.
#pragma once

#include "tree/drivedata.h"

#include <string>

class CKalDoc;

class OutlineBaum {
  public:
    virtual ~OutlineBaum() = default;
    // Shows the entry (mode 0 select, 1 go to, 2 go to and select) or, for the head, refreshes.
    virtual void Goto(CDriveData* knoten, int modus);
    // Builds the area's outline anew (mode 0: at once); 333 when aborted.
    virtual int Aufbau(CKalDoc* doc, int modus);
    // The tool tip of an entry; empty for none.
    virtual std::u16string TipText(CDriveData* knoten);
    // "Markieren": selects the SDF structure of the entry; false when it cannot.
    virtual bool Markieren(CDriveData* knoten);
    // "Referenzen": adds the entry's reference name; false when it cannot.
    virtual bool Referenz(CDriveData* knoten);
    // Whether the outline's reference setting is on ("Referenzen" in the menu).
    virtual bool ReferenzenAn();
    // Whether the double click on an entry also selects (outlinedblclk).
    virtual bool DoppelklickWaehlt();
};
// The installed outline (a default that does nothing until one is installed).
OutlineBaum& Outline_Baum();
void Set_OutlineBaum(OutlineBaum* outline);
