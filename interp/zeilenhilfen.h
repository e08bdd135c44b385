// Text helpers of the interpreter for lines read from command and procedure files.
#pragma once

// Removes a line feed or carriage return at the end of the NUL-terminated line,
// then one more when it now ends the line. Returns the new length.
int Entf_CrLf(char16_t* zeile);

// Ends the NUL-terminated line at the first place outside quotes (the quote
// character switches) where the comment character is followed by a second one.
// Lines of fewer than 3 characters stay.
void Entf_Kommentar(char16_t* zeile);
