// The forms of the options pages "Schrift Fenster", "Schrift Drucken" and
// "Farben": built by the sheet's form the first time the page is shown. Each
// installs the page's data exchange (m_nehmen, m_zeigen) and the font pages'
// list of families, and removes them when it goes.
#pragma once

class OptSeite;
class QWidget;

// The form of page 5 or page 8 (a COptSchrift).
QWidget* OptForm_SchriftFenster(OptSeite& seite, QWidget* eltern);
QWidget* OptForm_SchriftDrucken(OptSeite& seite, QWidget* eltern);
// The form of page 6 (a COptFarben).
QWidget* OptForm_Farben(OptSeite& seite, QWidget* eltern);

// Object name of the colour dialog the colour page opens.
inline constexpr char OPT_FARBDIALOG[] = "OptFarbDialog";
