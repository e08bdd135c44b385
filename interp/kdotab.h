// The command table and its keyword lookup.
#pragma once

// Makes the given characters the keywords of the first four rows; the settings
// reader calls it after reading "SingleChars". The rows keep their length 1.
void KdoTab_SetzeSonderzeichen(char16_t doscmd, char16_t variablesign, char16_t firstrecord,
                               char16_t lastrecord);
