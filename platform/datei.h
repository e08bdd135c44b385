// Files: an open file with 64-bit positions, and the operations on names (status
// and attributes, exists, delete, rename, copy, read-only flag, times). Names are
// UTF-16 and reach the system through the lossless name mapping of ustring.h, so
// every existing name opens under its own bytes. All functions return 0 or an
// errno code, which is also the last error (fehler.h).
#pragma once

#include "platform/zeit.h"

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>
#include <string_view>

namespace kalw {

// Deleter of a std::unique_ptr<std::FILE, DateiZu>.
struct DateiZu {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

// How Datei::Open opens, combined with |.
enum DateiModus : unsigned {
    DM_LESEN = 0x01,
    DM_SCHREIBEN = 0x02,
    DM_ANLEGEN = 0x04,     // create the file when it is missing
    DM_LEEREN = 0x08,      // cut an existing file to 0 bytes
    DM_EXKLUSIV = 0x10,    // with DM_ANLEGEN: EEXIST when the name exists (a symlink too)
    DM_ANHAENGEN = 0x20,   // every write goes to the end of the file
    DM_NICHTWARTEN = 0x40, // the open does not wait for the other end of a named pipe (a writer
                           // gets ENXIO while there is no reader); reads and writes wait as usual
};

enum class SeekBasis { Anfang, Aktuell, Ende };

// One open file; closed by Close or the destructor. Move-only.
class Datei {
  public:
    Datei() = default;
    ~Datei();
    Datei(Datei&& andere) noexcept;
    Datei& operator=(Datei&& andere) noexcept;
    Datei(const Datei&) = delete;
    Datei& operator=(const Datei&) = delete;

    // Opens name; rechte are the permission bits of a new file (the umask applies).
    // An open Datei is closed first. EINVAL for a name with a NUL character.
    int Open(std::u16string_view name, unsigned modus, unsigned rechte = 0666);

    // Reads up to anzahl bytes; gelesen < anzahl only at the end of the file.
    int Read(void* puffer, size_t anzahl, size_t& gelesen);

    // Writes all anzahl bytes or fails (ENOSPC, EIO ...); a failed write may have
    // written a part.
    int Write(const void* daten, size_t anzahl);

    // Moves the position; neuePos, when given, receives the new position.
    int Seek(int64_t abstand, SeekBasis basis, int64_t* neuePos = nullptr);

    int GetGroesse(int64_t& groesse) const;

    // Forces the file's data and status to the disk.
    int Sync();

    // Takes an exclusive flock on the file without waiting: EWOULDBLOCK while another
    // open of the file holds one. It lasts until Close; children never inherit it.
    int LockExklusiv();

    // Closes the file; reports the error of the last delayed write (NFS, full disk).
    int Close();

    // Hands the descriptor to the caller, who closes it from then on; -1 when closed.
    int Freigeben();

    bool IsOpen() const { return m_fd >= 0; }
    int GetHandle() const { return m_fd; } // the descriptor, -1 when closed; stays owned by this Datei

  private:
    friend int Datei_OeffneRegulaer(std::u16string_view, int64_t, Datei&);
    int m_fd = -1;
};

// Opens name for reading a file that is read whole (settings, definitions, text
// elements): the open never waits for the writer of a named pipe, and only a
// regular file of at most maxGroesse bytes stays open. 0; EISDIR for a folder,
// ENODEV for any other kind of file (a named pipe, a device, a socket), EFBIG for
// a larger file, or the system's code (ENOENT, EACCES ...). A regular file may
// still grow while it is read, so the reader stops at maxGroesse bytes as well.
int Datei_OeffneRegulaer(std::u16string_view name, int64_t maxGroesse, Datei& datei);

// Attribute bits of DateiInfo; the values follow the traditional attribute word.
enum DateiAttr : uint32_t {
    ATTR_NURLESEN = 0x01,    // no write permission bit for the owner
    ATTR_VERSTECKT = 0x02,   // the name begins with '.'
    ATTR_VERZEICHNIS = 0x10, // a folder (a symlink to one too)
    ATTR_LINK = 0x400,       // the name is a symbolic link
};

struct DateiInfo {
    std::u16string name;    // the last component of the path (listings: the entry's name)
    int64_t groesse = 0;    // bytes; what a symlink points to
    DateiZeit aenderung;    // last change of the content
    DateiZeit zugriff;      // last access
    DateiZeit erstellung;   // creation; 0 when the file system does not keep it
    uint32_t attribute = 0; // DateiAttr bits
    uint32_t modus = 0;     // the system's file type and permission bits (st_mode)
    uint64_t links = 0;     // number of hard links
};

// True when the name exists (a dangling symlink exists too).
bool Datei_Exists(std::u16string_view name);

// Status of a file or folder; a symlink is followed (a dangling one reports itself).
int Datei_GetInfo(std::u16string_view name, DateiInfo& info);

// Deletes a file (not a folder: EISDIR).
int Datei_Delete(std::u16string_view name);

// Renames alt to neu. With ersetzen an existing neu is replaced in one step, else
// the rename fails with EEXIST and nothing changes.
int Datei_Rename(std::u16string_view alt, std::u16string_view neu, bool ersetzen);

// Copies content, permission bits and times of quelle to ziel. ziel is written
// through a temporary file and replaced in one step, so it is never left half
// written. Without ersetzen an existing ziel gives EEXIST.
int Datei_Copy(std::u16string_view quelle, std::u16string_view ziel, bool ersetzen);

// Sets (removes every write bit) or clears (adds the owner's write bit) read-only.
int Datei_SetNurLesen(std::u16string_view name, bool nurLesen);

// Sets the times of last change and last access; a null pointer leaves that time.
int Datei_SetZeiten(std::u16string_view name, const DateiZeit* aenderung, const DateiZeit* zugriff);

} // namespace kalw
