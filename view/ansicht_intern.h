// Helpers shared by the sources of the edit view (view/*.cpp only).
#pragma once

#include "core/satz.h"
#include "view/canvas.h"

class CKalDoc;
class CKalView;

// Record modes of the record header's display byte (set by the mark-column commands).
constexpr uint8_t SATZMODUS_X = 1; // open for input
constexpr uint8_t SATZMODUS_S = 2; // split at the cursor on the next Enter
constexpr uint8_t SATZMODUS_I = 3; // insertion continues
constexpr uint8_t SATZMODUS_H = 4; // open for input in hexadecimal form

// Length of a placeholder the view appends below the last record.
constexpr int16_t LAENGE_BILDPLATZ = -2;
// Length of a placeholder that is not shown (a paste target).
constexpr int16_t LAENGE_VERSTECKT = -3;

// Appends an empty placeholder record (record mode X) at the end of the area; its
// line number is the next multiple of the area's step above the last record's.
// Null when no header could be had. Placeholders are never recorded for undo.
FarRef Platzhalter_Anhaengen(CKalDoc* doc);

// Deletes the command field's selection of view (view/loeschsele.cpp); 1.
int Loesch_SelKdo(CKalView* view);

// Painting of the command row inside a paint (view/zeichnen.cpp).
void Maler_Position(CKalView& view, Canvas& canvas);
void Maler_KdoFeld(CKalView& view, Canvas& canvas);

// Makes satz (the nummer-th record of the list, from 0) the view's record in the
// middle: the top moves back from it by up to half the rows shown. The rows the
// top stands above it.
int View_SatzInDieMitte(CKalView* view, CKalDoc* doc, const FarRef& satz, int32_t nummer);

// A line number of the form the protocol and listings write ("  1200.50"),
// blanks read as zeros, from laenge characters of t; -1 when the text is none.
int32_t Text_Zeilnum(const char16_t* t, int laenge);
