// Running instances of kalw. Each instance holds the lock of its own lock file
// "KALW_%.10d_<instance name>.lock" (process id, instance name) in the per-user
// runtime folder for as long as it runs; a lock file nobody holds belongs to an
// instance that ended and is not counted.
#pragma once

#include <string>
#include <string_view>

// Creates and locks this instance's lock file from prozessnr and the instance name.
// Returns 0 or an errno value (the runtime folder or the file refused).
int Instanz_Anmelden(std::u16string_view name);
// Removes this instance's lock file and releases its lock.
void Instanz_Abmelden();
// This instance's lock file's path without ".lock" while it is registered, else
// empty: its hand-over socket takes its name from it.
const std::u16string& Instanz_Ziel();

// Counts the running instances. Mode 1: those whose instance name equals name
// exactly. Mode 2: those whose first 16 characters ("KALW_", ten-digit process
// id, "_") equal the first 16 characters of name, to learn whether the process
// that owns a temporary file still runs. Each match becomes the hand-over target,
// so the last in name order is. Any other mode returns -1.
int Count_Instanzen(int modus, std::u16string_view name);

// The hand-over target: its lock file's path without ".lock", from which the
// instance's endpoints take their names. Empty while none was found.
extern std::u16string uebergabeziel;
