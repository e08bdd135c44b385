// Running instances of kalw. Each instance holds an exclusive lock on its own
// lock file "KALW_%.10d_<instance name>.lock" (process id, instance name) in the
// per-user runtime folder for as long as it runs; a lock file whose lock is free
// belongs to an instance that ended and is not counted.
#pragma once

#include <string>
#include <string_view>

// The runtime folder: $XDG_RUNTIME_DIR/kalw, else the program's private folder in
// the temporary directory (TMP, TEMP, TMPDIR, /tmp; "kalw-<uid>"), created with
// mode 0700. A folder that is a link, not a directory or another user's is refused.
// Returns 0 and the folder (with a trailing '/'), or an errno value.
int Instanz_LaufzeitVerz(std::u16string& verz);

// Creates and locks this instance's lock file from prozessnr and instanzname (the
// lock is not inherited by child processes). Returns 0 or an errno value.
int Instanz_Anmelden();
// Removes this instance's lock file and releases its lock.
void Instanz_Abmelden();

// Counts the running instances. Mode 1: those whose instance name equals name
// exactly. Mode 2: those whose first 16 characters ("KALW_", ten-digit process
// id, "_") equal the first 16 characters of name, to learn whether the process
// that owns a temporary file still runs. Each match becomes the hand-over target,
// so the last in name order is. Any other mode returns -1.
int Count_Instanzen(int modus, std::u16string_view name);

// The lock file of the hand-over target without ".lock"; the instance's endpoints
// take their names from it. Empty while none was found.
extern std::u16string uebergabeziel;
