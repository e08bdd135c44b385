// Run-time libraries through dlopen. Symbols are bound at load time (RTLD_NOW), so
// a library with a missing dependency fails at Load with the loader's text rather
// than crashing at the first call; RTLD_LOCAL keeps its symbols out of the others'.
#include "platform/bibliothek.h"
#include "platform/fehler.h"
#include "platform/native_int.h"
#include "platform/ustring.h"

#include <cerrno>
#include <dlfcn.h>

namespace kalw {

namespace {
std::u16string LaderText() {
    const char* t = ::dlerror();
    return NameFromNative(t ? t : "");
}
} // namespace

Bibliothek::~Bibliothek() {
    Unload();
}

int Bibliothek::Load(std::u16string_view name) {
    Unload();
    m_fehlerText.clear();
    std::string pfad;
    if (int rc = intern::NativName(name, pfad)) return rc;
    m_handle = ::dlopen(pfad.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_fehlerText = LaderText();
        return Fehler_Set(ELIBACC, m_fehlerText);
    }
    return 0;
}

void* Bibliothek::GetSymbol(std::u16string_view name) {
    if (!m_handle) {
        Fehler_Set(EBADF);
        return nullptr;
    }
    ::dlerror(); // a symbol may legitimately be null: only dlerror tells a failure
    void* adresse = ::dlsym(m_handle, U16ToUtf8(name).c_str());
    if (!adresse) {
        m_fehlerText = LaderText();
        if (!m_fehlerText.empty()) Fehler_Set(ENOENT, m_fehlerText);
    }
    return adresse;
}

int Bibliothek::Unload() {
    if (!m_handle) return 0;
    const int rc = ::dlclose(m_handle);
    m_handle = nullptr;
    if (rc != 0) {
        m_fehlerText = LaderText();
        return Fehler_Set(EINVAL, m_fehlerText);
    }
    return 0;
}

} // namespace kalw
