// The system's version line for the trace's start block and the system-kind
// letter, from uname and the distribution's os-release file.
#pragma once

#include <string>

// 'W' for a desktop or workstation system, 'S' for a server variant; set by
// Get_SystemVersion ('W' before).
extern char16_t systemart;

// The line "<sysname> <release>, Build <version>, <machine>" followed, when the
// os-release file can be read, by ", <PRETTY_NAME> (<VERSION_ID>), Typ W
// (Workstation)" or "Typ S (Server)" (VARIANT_ID or VARIANT naming a server
// variant). Sets systemart. With trace 1 the line goes to the trace as
// "System Version   : " (category 0). osrelease is read as a plain file; a
// missing or unreadable one leaves the uname part alone.
std::u16string Get_SystemVersion(int trace, const std::string& osrelease = "/etc/os-release");
