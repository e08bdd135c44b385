// The font commands of the edit views (keyboard accelerators): size, weight,
// slant and the cell width of a proportional font. The font itself, what is
// measured of it and the glyph map are in core/schriftmass.h.
#pragma once

#include "core/schriftmass.h"

class CKalView;

// Font commands of the views (keyboard accelerators).
// Changes the window font size by delta tenths of a point (Ctrl + numeric +/-, 0
// after a weight or slant change), measures the font anew, places the caret of
// view and updates every work area.
void OnFontChange(CKalView* view, int delta);
// Ctrl+Shift+B: weight 700 <-> 400 (anything below 700 becomes 700), then OnFontChange(0).
void Font_Fett(CKalView* view);
// Ctrl+Shift+I: the slant flips, then OnFontChange(0).
void Font_Kursiv(CKalView* view);
// Ctrl+Shift+numeric +/-: only for a proportional font, the cell width in per
// cent of the widest character moves by delta within 30..500 (else nothing), the
// cell size is measured anew at the next geometry computation and every work
// area is updated.
void Font_Schritt(int delta);

// Command ids of the font commands (accelerators of the menus).
constexpr int ID_SCHRIFT_GROESSER = 33031;
constexpr int ID_SCHRIFT_KLEINER = 33032;
constexpr int ID_SCHRIFT_BREITER = 33033;
constexpr int ID_SCHRIFT_SCHMALER = 33034;
constexpr int ID_SCHRIFT_FETT = 33035;
constexpr int ID_SCHRIFT_KURSIV = 33036;
// Runs one of the font commands above for the view; false for another id.
bool Schrift_Kommando(CKalView* view, int id);
