// Saving a file so that it is at every moment either the old or the new file,
// whole: the new content goes into a temporary file created exclusively in the
// target's folder, is forced to the disk, takes the target's permissions and is
// renamed over the target. The target is never deleted first. A target that is a
// symlink stays a symlink: the file it points to is replaced.
#pragma once

#include "platform/datei.h"
#include "platform/tempjournal.h"

#include <string>
#include <string_view>
#include <thread>

namespace kalw {

class SicherSpeichern {
  public:
    SicherSpeichern() = default;
    ~SicherSpeichern(); // an unfinished save is discarded: the temporary file goes, the target stays
    SicherSpeichern(const SicherSpeichern&) = delete;
    SicherSpeichern& operator=(const SicherSpeichern&) = delete;

    // Resolves symlinks of ziel and creates the temporary file (mode 0600) beside the
    // file finally written, named after it with a unique part and ".kalw.tmp"; it is
    // held with an flock and noted in the journal (tempjournal.h) until it is renamed
    // or removed. ELOOP for a symlink loop; EACCES for a target that may not be
    // written (Datei_Schreibbar); the system's code when the folder is not writable.
    int Begin(std::u16string_view ziel);

    // The open temporary file to write the new content into.
    Datei& GetDatei() { return m_datei; }
    const std::u16string& GetTempName() const { return m_tempName; }
    // The file finally replaced: ziel with its symlinks resolved.
    const std::u16string& GetZielName() const { return m_zielName; }

    // Permission bits for the result instead of the target's (or, for a new target,
    // 0666 less the umask).
    void SetRechte(unsigned rechte);

    // Forces the content to the disk, applies the permissions (and the target's owner
    // where allowed) and renames the temporary file over the target. Without ersetzen
    // an existing target gives EEXIST and stays. On any failure the temporary file is
    // removed and the target is untouched.
    int Commit(bool ersetzen = true);

    // Drops the temporary file; the target stays as it was.
    void Discard();

  private:
    Datei m_datei;
    std::u16string m_tempName;
    std::u16string m_zielName;
    int m_rechte = -1; // -1: the target's own
    TempNotiz m_notiz;
};

// The sync of a folder after a rename in it, run beside the caller on a thread
// of its own (at once where no thread can be had), so a long journal commit
// overlaps the caller's next work. Warten waits until it is done, and so does
// the destructor. The sync is only extra safety: its failure is none.
class OrdnerSyncNebenher {
  public:
    OrdnerSyncNebenher() = default;
    ~OrdnerSyncNebenher() { Warten(); }
    OrdnerSyncNebenher(const OrdnerSyncNebenher&) = delete;
    OrdnerSyncNebenher& operator=(const OrdnerSyncNebenher&) = delete;

    // Syncs the folder holding the native path pfad; a sync still running is waited for first.
    void Start(const std::string& pfad);
    void Warten();

  private:
    std::thread m_lauf;
};

// Replaces ziel by the finished file temp (which must lie in the same file system,
// usually the same folder) in one step, with the target's permissions and symlinks
// kept as SicherSpeichern::Commit does. temp is forced to the disk first. On failure
// temp stays where it is, for the caller to remove or keep.
int Datei_ReplaceByTemp(std::u16string_view temp, std::u16string_view ziel);

// Gives the file datei (a symlink followed) the name ziel as well, without copying
// its data: a hard link under a unique temporary name beside ziel (named and
// journalled as above) is renamed over ziel, so an older file of that name goes in
// the same step; then ziel's folder is synced, with nebenher given on its thread
// (the caller waits for it before anything depends on the new name surviving a
// crash). The system's code when the link cannot be made (EXDEV, EPERM, EMLINK,
// ...): ziel is then untouched and no temporary name is left.
int Datei_LinkErsetzen(std::u16string_view datei, std::u16string_view ziel,
                       OrdnerSyncNebenher* nebenher = nullptr);

// 0 when name may be replaced or written: it is missing, or not a regular file, or
// a regular file the user may write. EACCES for a file without any write permission
// bit, even for root (as the settings writer and the read-only attribute do).
int Datei_Schreibbar(std::u16string_view name);

} // namespace kalw
