// A small layer over libzip for the ZIP element access: open an archive, count
// and list its entries, find one by name, extract it below a folder, add a file
// as an entry, delete an entry, close. Every function returns 0 (or a value)
// and reports failures by return code and the last error (fehler.h); nothing
// throws. Changes reach the disk only at Schliessen, which writes the whole
// archive to a temporary file beside it and renames that over the old one, so
// a failed change leaves the old archive whole.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

struct zip;

namespace kalw {

// Modes of ZipArchiv::Oeffnen.
enum class ZipModus {
    Lesen,   // read-only
    Aendern, // an existing archive, for changes
    Neu,     // create a new archive (an existing file of the name is refused)
};

// What the listing needs of one entry.
struct ZipEintrag {
    std::u16string name;   // path inside the archive, '/' separated, as stored
    uint64_t groesse = 0;  // uncompressed size
    uint64_t gepackt = 0;  // compressed size
    uint8_t attribut = 0;  // Windows attribute bits of the entry (0 when made elsewhere)
    std::time_t zeit = -1; // modification time, -1 when unknown
};

class ZipArchiv {
  public:
    ZipArchiv() = default;
    ~ZipArchiv(); // an archive still open is discarded: its changes are lost
    ZipArchiv(const ZipArchiv&) = delete;
    ZipArchiv& operator=(const ZipArchiv&) = delete;

    // 0, or an error code: ENOENT no such file, EEXIST (Neu) the file exists,
    // EILSEQ the file is no ZIP archive, other errno values.
    int Oeffnen(std::u16string_view pfad, ZipModus modus);
    bool IstOffen() const { return m_zip != nullptr; }

    // Entries of the central directory (0 when none or not open).
    int64_t Anzahl() const;
    // Information of entry index; 0 or an error code.
    int Info(int64_t index, ZipEintrag& eintrag) const;
    // A directory entry (its name ends with '/').
    bool IstVerzeichnis(int64_t index) const;
    // The index of the entry of that name (compared exactly), or -1.
    int64_t Finden(std::u16string_view name) const;

    // Writes entry index to ziel plus the entry's own path, creating the folders
    // between. A name that is absolute or holds a ".." component would leave
    // ziel and is refused (EPERM); an existing symbolic link is not followed.
    // 0 or an error code; a failed extraction leaves no partial file.
    int Extrahieren(int64_t index, std::u16string_view ziel) const;
    // Adds the file datei as entry name, compressed by default (the file is
    // read at Schliessen). An entry of that name must not exist. 0 or an error code.
    int DateiHinzu(std::u16string_view datei, std::u16string_view name);
    // Deletes entry index. 0 or an error code.
    int Loeschen(int64_t index);

    // Writes the changes (when any) and releases the archive. 0 or an error
    // code; after a failure the old archive is untouched and the changes are lost.
    int Schliessen();
    // Releases the archive without writing any change.
    void Verwerfen();

  private:
    zip* m_zip = nullptr;
};

} // namespace kalw
