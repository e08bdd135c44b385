// A record's text in display form, as erase, delete and paste edit it: tabs
// expanded with the view's tab width (the stored text itself in hexadecimal
// display), with the kind of each display position; and the selection's ends
// in the order of their records.
#pragma once

#include "core/satz.h"

#include <string>

class CKalDoc;
class CKalView;
struct EinfZiel;

struct AnzeigeText {
    std::u16string text; // the display text
    std::string arten;   // TABART_* of each position (shorter than text after an edit: 'n' then)
    uint8_t satzende = 0;
    int16_t laenge = 0;    // the stored length (negative: a placeholder)
    std::u16string anhang; // stored-form text Speichern puts behind the compressed text

    // Loads the record; false when it does not resolve or its text cannot be read.
    bool Laden(CKalView* view, CKalDoc* doc, const FarRef& satz);
    int Laenge() const { return static_cast<int>(text.size()); }
    // Pads the text with the blank up to spalte.
    void Auffuellen(int spalte, char16_t leer);
    // Stores the text and anhang (cut at the maximum record length) back into the record:
    // a start column on a fill position turns the tab it belongs to into a
    // blank, the tabs are compressed back; with suchmarke the record loses this
    // view's search mark (the text it marked changed). satzende < 0 keeps the
    // record end. 0 done, 1 no memory (3014 reported).
    // The stored form of the text from display column spalte on: fill positions
    // at its start become blanks, the others are dropped, so the tabs behind it
    // come back as they were stored.
    std::u16string Gespeichert_Ab(int spalte) const;
    int Speichern(CKalView* view, CKalDoc* doc, const FarRef& satz, int startspalte, int satzende = -1,
                  bool suchmarke = true);
};

// The piece text expanded as it would show from display column spalte on.
std::u16string Anzeige_Ab(CKalView* view, CKalDoc* doc, const std::u16string& text, int spalte);
// The display text compressed into stored form.
std::u16string Anzeige_Gespeichert(CKalView* view, CKalDoc* doc, std::u16string text);

// The ends of the character selection: erst the upper record, letzt the lower;
// rectangle or one-record stream: c1 = min and c2 = max of the columns;
// stream over several records: c1 the upper end's column, c2 the lower end's.
struct SeleEnden {
    FarRef erst, letzt;
    int c1 = 0, c2 = 0;
    bool strom = false; // a stream over more than one record
};
SeleEnden Sele_Enden(CKalView* view, CKalDoc* doc);

// Whether the TABS positions apply in the view: switched on, defined, and
// defined with the tab character.
bool Tabs_Gelten(const CKalView* view);

// Removes display columns [c1, c2) of text (length n) by the TABS fields: within
// one field only the text up to the field's end moves left; across fields the
// rest of the first field is blanked and the last field's rest moves to its
// start (with auspaste the plain removal is taken instead and the paste that
// follows, at paste when given, ignores the TABS positions). Returns the new
// length.
int Loesch_TabSpalten(std::u16string& text, int c1, int c2, CKalView* view, int auspaste, char16_t leer,
                      EinfZiel* paste);
