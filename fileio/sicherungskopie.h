// The backup copy a file gets before the writer replaces it, by the settings
// Backup/BMode, BDir and Ext.
#pragma once

#include <string>
#include <string_view>
#include <thread>

namespace kalw {
class OrdnerSyncNebenher;
}

// The older backup a new one replaces: the system frees its data when its last
// name goes, inside the rename, and for a large file that took longer than
// making the new backup. Held open across the replacement, the file is freed
// when it is closed, which Freigeben does on a thread of its own beside the
// caller's work; the caller waits for it (Warten, or the destructor) before it
// goes on past its own work. The thread touches nothing but its descriptor.
class AlteSicherung {
  public:
    AlteSicherung() = default;
    ~AlteSicherung();
    AlteSicherung(const AlteSicherung&) = delete;
    AlteSicherung& operator=(const AlteSicherung&) = delete;

    // Holds the plain file of the native name pfad when it has no other name;
    // anything else (no file, a link, a second name) is left alone.
    void Halten(const std::string& pfad);
    // Closes the held file on the thread (the replacement is done).
    void Freigeben();
    // Closes it here (nothing was replaced, so nothing is freed).
    void Loslassen();
    void Warten();

  private:
    int m_fd = -1;
    std::thread m_lauf;
};

// Copies the existing plain file datei to its backup name: with bmode 1 beside
// it, its extension replaced by bext (up to its first blank) followed by its
// own extension, cut to three characters; with bmode 2 into bdir (%NAME%
// expanded) under its own name. An older backup is replaced whole.
// backup receives the backup name (empty when none is made). Returns 0 when no
// backup is needed (bmode 0, the setting its mode needs is empty, the file is
// missing or no plain file) or it was made; 1 when the copy failed: dmsflag is
// set and the last error (kalw::Fehler_GetLetzter) says why.
// With verknuepft given, the caller promises to replace datei by a rename, never
// to change it in place: the backup is then a second name of the file itself (no
// data copied) where that is possible, and *verknuepft says whether it is one.
// The copy stays for a file that has other names or another owner, and wherever
// the link cannot be made (another file system, no hard links): the backup is the
// same either way. A backup name that is the file itself makes no backup.
// With nebenher given, the sync of the folder of a linked backup runs beside the
// caller, who waits for it (nebenher->Warten) before it replaces datei. With alt
// given, the data of an older backup that goes are freed on alt's thread.
int Make_Backup(std::u16string_view datei, std::u16string& backup, bool* verknuepft = nullptr,
                kalw::OrdnerSyncNebenher* nebenher = nullptr, AlteSicherung* alt = nullptr);

// After a failed replacement the file and its linked backup are still one: the
// backup becomes a copy of its own, so a later change of the file in place cannot
// change it. Does nothing when they are not one file (any more), and keeps errno
// and the last error of the failure.
void Trenne_Backup(std::u16string_view datei, std::u16string_view backup);
