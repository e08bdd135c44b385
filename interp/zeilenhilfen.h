// Text helpers of the interpreter: trimming command and data lines, the comment
// cut of command and procedure files, note texts of markers, and two view
// helpers of the positioning keys and the mouse.
#pragma once

// Removes a line feed or carriage return at the end of the NUL-terminated line,
// then one more when one now ends it (CR LF, LF LF ...). Returns the new length.
int Entf_CrLf(char16_t* zeile);

// laenge minus the trailing characters that equal fuell or the character a typed
// tab enters in the views (setting "Tabulator"/"Input", a blank by default); 0
// when all are such.
int Laenge_OhneEndBlanks(const char16_t* text, int laenge, char16_t fuell);

// Cuts the NUL-terminated line at the first doubled comment character (setting
// "Commentar") outside quotes (the quote character switches). Lines of fewer
// than 3 characters stay.
void Entf_Kommentar(char16_t* zeile);

// The first character of text (laenge units, 0: up to the terminator) that is
// neither blank nor tab; null when there is none.
const char16_t* Skip_Blanks(const char16_t* text, int laenge);

// Longest note text Conv_NotizText takes; a longer one is cut.
constexpr int NOTIZ_MAX = 1150;
// The note text for display: each backslash-n becomes "; ". The result lies in
// one static buffer that the next call overwrites.
const char16_t* Conv_NotizText(const char16_t* text);

// The column (from 0) of a pixel offset x in cells of zellbreite pixels; with
// runden one more when the rest is more than half a cell. 0 for a width below 1.
int Pixel_ZuSpalte(int x, int runden, int zellbreite);
