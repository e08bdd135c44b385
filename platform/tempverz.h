// The temporary folder and the program's private folder inside it. Other users
// share the temporary folder, so the private folder (kalw-<uid>, mode 0700) is
// used only when it is really ours, and files in it are created exclusively with
// mode 0600 under unique names: nobody can plant or read our temporary files.
#pragma once

#include "platform/datei.h"

#include <string>
#include <string_view>

namespace kalw {

// The temporary folder: the first of $TMP, $TEMP, $TMPDIR that names a folder,
// else "/tmp". No trailing '/'.
std::u16string Temp_GetBasisVerz();

// The private folder <basis>/kalw-<uid>, created with mode 0700 when missing. An
// existing one is refused with EPERM and a detail text when it is a symlink, not a
// folder, owned by another user, or writable by group or others.
int Temp_PrivatVerz(std::u16string_view basis, std::u16string& verz);

// The private folder inside Temp_GetBasisVerz(), as Temp_PrivatVerz.
int Temp_GetPrivatVerz(std::u16string& verz);

// Why Temp_PruefeEigenesVerz refused a folder.
enum class VerzMangel { Keiner, Link, KeinOrdner, Fremd, Offen };

// Checks that verz is a folder of our own that nobody else can write (see above);
// creates it (0700) when missing. Used for the private, the runtime and the
// autosave folder. A refusal (EPERM) leaves its reason in mangel when given.
int Temp_PruefeEigenesVerz(std::u16string_view verz, VerzMangel* mangel = nullptr);

// Creates a new file in verz exclusively (mode 0600) from a name template: every
// '?' in vorlage becomes a random letter or digit, tried until a name is free
// (EEXIST when none is). A template without '?' is one fixed name. datei is open
// for reading and writing; name receives the full path.
int Temp_CreateDatei(std::u16string_view verz, std::u16string_view vorlage, Datei& datei,
                     std::u16string& name);

// A folder of its own for one use (the staging of a ZIP element), so that nothing
// another use or another instance puts into the temporary folder meets its files.
// It is created in verz (mode 0700) under a new name from vorlage, every '?' a
// random letter or digit, and held with an flock on the folder for as long as it
// exists: the start-up clean-up tells a running instance's folder from one a
// killed run left behind by that lock.
class TempOrdner {
  public:
    TempOrdner() = default;
    ~TempOrdner(); // Entfernen
    TempOrdner(const TempOrdner&) = delete;
    TempOrdner& operator=(const TempOrdner&) = delete;

    // 0, or an errno code (EEXIST when no free name was found).
    int Anlegen(std::u16string_view verz, std::u16string_view vorlage);
    const std::u16string& Name() const { return m_name; }
    // Deletes the folder with everything in it (links are removed, never followed)
    // and drops the lock.
    void Entfernen();
    // Drops the lock and leaves the folder to the caller, who removes it.
    void Behalten();

  private:
    int m_fd = -1;         // the folder, opened for its lock
    std::u16string m_name; // empty when none
};

// Deletes the folder pfad (a native name) with everything in it when it is this
// user's real folder and nobody holds a lock on it. 0 when deleted or left alone,
// else the errno value of the failure.
int TempOrdner_LoescheWennFrei(const std::string& pfad);

} // namespace kalw
