// Lock files: a running process holds an flock on a file, and anyone can test
// whether that file is still held, that is whether its owner still runs. The kernel
// drops the lock when the owner ends in any way, so a crashed instance never leaves
// a stale lock behind, unlike a process id written into a file.
#pragma once

#include <string>
#include <string_view>

namespace kalw {

class Sperre {
  public:
    Sperre() = default;
    ~Sperre(); // releases the lock; the file stays
    Sperre(const Sperre&) = delete;
    Sperre& operator=(const Sperre&) = delete;

    // Creates the file when missing (mode 0600; a symlink in its place is refused
    // with ELOOP) and takes an exclusive lock without waiting: EWOULDBLOCK while
    // another process holds it. The lock is never inherited by child processes.
    int Lock(std::u16string_view name);

    // Releases the lock; with loeschen the file is deleted first, while still held,
    // so no other process can be holding a lock on a name that is gone.
    int Unlock(bool loeschen);

    bool IsLocked() const { return m_fd >= 0; }

  private:
    int m_fd = -1;
    std::string m_pfad; // native name of the locked file
};

// True when a process holds a lock on the file (this process too, through another
// Sperre or Datei::LockExklusiv). A missing file is held by nobody.
bool Sperre_IsGehalten(std::u16string_view name);

// Deletes the file (a native name) when it is this user's regular file (never a
// link) and nobody holds a lock on it; the lock is taken on the very file that is
// unlinked, so a file an instance is just creating or still holds stays. Returns
// 0 when deleted or left alone, else the errno value of the failed unlink.
int Sperre_LoescheWennFrei(const std::string& pfad);

// The per-user runtime folder for instance lock files and sockets: $XDG_RUNTIME_DIR/
// kalw when that folder is set and is our own, else the private temporary folder.
int Sperre_GetLaufzeitVerz(std::u16string& verz);

} // namespace kalw
