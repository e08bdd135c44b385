// The message of a file that is read whole (settings, language files) and was
// refused before a byte of it was read: a folder, a named pipe or a device, or a
// file too large (kalw::Datei_OeffneRegulaer).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Message 3616 (EISDIR, ENODEV) or 3617 (EFBIG, the limit maxGroesse shown in
// MiB) naming pfad; empty for any other code, which its caller reports its own way.
std::u16string Text_DateiAbgelehnt(std::u16string_view pfad, int rc, int64_t maxGroesse);
