// What is not built yet, in one list: commands of the command language (KDO, by
// the name of their handler Kdo_<name>) and entries of the main window's menus
// (MENUE, by command id). Each answers with message 3592 naming itself: a command
// fails with it as an error, so procedures stop instead of skipping work
// silently; a menu entry shows it in a box. Whoever builds one deletes its row
// here, and nothing else of this mechanism.
#pragma once

#include <span>

#define KALW_NOCHNICHT(KDO, MENUE)

// The menu ids of the list.
std::span<const int> NochNicht_MenueIds();
// Whether id's entry is not built yet.
bool NochNicht_Menue(int id);
// Tells the user that the entry or command name is not built yet (message 3592).
void NochNicht_Melden(const char16_t* name);
