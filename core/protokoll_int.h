// Private helpers of the protocol's own sources (protokoll.cpp, trace.cpp).
// Other code includes core/protokoll.h only.
#pragma once

#include <string>
#include <string_view>

// The expanded name of a file setting kept in a buffer of the buffer table; the
// standard name while the buffer has not been allocated yet.
std::u16string Prot_DateiName(const char16_t* puffer, std::u16string_view standard);
// Appends text to the file in UTF-8: opened, written with one call and closed, so
// that nothing stays buffered when the program dies. A file that cannot be
// opened is skipped without a message.
void Prot_DateiAnhaengen(const std::u16string& name, std::u16string_view text);
// Deletes the file without question or message.
void Prot_DateiLoeschen(const std::u16string& name);
