// Libraries loaded at run time (user-function libraries and the like): load,
// look up a symbol, unload, and the loader's text of the last failure.
#pragma once

#include <string>
#include <string_view>

namespace kalw {

class Bibliothek {
  public:
    Bibliothek() = default;
    ~Bibliothek(); // unloads
    Bibliothek(const Bibliothek&) = delete;
    Bibliothek& operator=(const Bibliothek&) = delete;

    // Loads the library (a path, or a name the loader searches for); a loaded one is
    // unloaded first. ELIBACC when the loader refuses; GetFehlerText says why.
    int Load(std::u16string_view name);

    // The address of a symbol, or null (ENOENT as last error, GetFehlerText says why).
    void* GetSymbol(std::u16string_view name);

    int Unload();
    bool IsLoaded() const { return m_handle != nullptr; }

    // The loader's text of the last failure of this object, empty when none.
    const std::u16string& GetFehlerText() const { return m_fehlerText; }

  private:
    void* m_handle = nullptr;
    std::u16string m_fehlerText;
};

} // namespace kalw
