// Code tables and character conversion: the case maps of the code-page file.
#pragma once

// Upper-cases count UTF-16 characters through the upper-casing map (destination may equal source).
void Conv_UpperUni(char16_t* ziel, const char16_t* quelle, int anzahl);
