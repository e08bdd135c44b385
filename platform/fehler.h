// Error codes of the platform layer. Every function of the layer returns 0 or an
// errno value and leaves that value as the calling thread's last error, with an
// optional detail text for failures that the code alone does not explain.
// Success does not clear the last error.
#pragma once

#include <string>
#include <string_view>

namespace kalw {

// Sets the calling thread's last error and returns code, so that a function can
// end with `return Fehler_Set(code)`. detail replaces the system's text of the code.
int Fehler_Set(int code, std::u16string_view detail = {});

// The calling thread's last error code (0 when nothing failed yet).
int Fehler_GetLetzter();

// The text of the last error: its detail when one was given, else the system's text.
std::u16string Fehler_GetLetzterText();

// The system's text of an errno code.
std::u16string Fehler_GetText(int code);

// Fault simulation for tests of failure paths: the n-th write step from now fails
// with code. Write steps are Datei::Write, Datei::Sync and the final rename of a
// replacement (SicherSpeichern, Datei_ReplaceByTemp). n = 0 switches it off.
void Fehlersim_Set(int n, int code);

} // namespace kalw
