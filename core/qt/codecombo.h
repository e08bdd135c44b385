// Filling a combo box with the codes of the code table.
#pragma once

class QComboBox;

// Adds one line per code (main name, two blanks, the note in parentheses), the
// line index being the code number; with mitauto a last line "Auto".
void Fill_CodeCombo(QComboBox* box, bool mitauto);
