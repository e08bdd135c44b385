// Environment variables, user and host name, process id. getenv/setenv are not
// thread-safe against each other; the program changes its environment only on the
// user-interface thread, as every caller here does. The user comes from the
// password database of the effective user id, because $USER can be stale after su.
#include "platform/umgebung.h"
#include "platform/fehler.h"
#include "platform/native_int.h"
#include "platform/ustring.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace kalw {

using intern::NativName;
using intern::SysFehler;

namespace {
int PruefeName(std::u16string_view name, std::string& nativ) {
    if (name.empty() || name.find(u'=') != std::u16string_view::npos) return Fehler_Set(EINVAL);
    return NativName(name, nativ);
}
} // namespace

int Umg_Get(std::u16string_view name, std::u16string& wert) {
    std::string nativ;
    if (int rc = PruefeName(name, nativ)) return rc;
    const char* w = std::getenv(nativ.c_str());
    if (!w) return Fehler_Set(ENOENT);
    wert = NameFromNative(w);
    return 0;
}

std::u16string Umg_GetWert(std::u16string_view name) {
    std::u16string wert;
    if (Umg_Get(name, wert) != 0) wert.clear();
    return wert;
}

int Umg_Set(std::u16string_view name, std::u16string_view wert) {
    std::string n, w;
    if (int rc = PruefeName(name, n)) return rc;
    if (int rc = NativName(wert, w)) return rc;
    if (::setenv(n.c_str(), w.c_str(), 1) != 0) return SysFehler();
    return 0;
}

std::vector<std::u16string> Umg_Liste() {
    std::vector<std::u16string> liste;
    for (char** e = environ; e && *e; ++e)
        liste.push_back(NameFromNative(*e));
    return liste;
}

int Umg_Unset(std::u16string_view name) {
    std::string n;
    if (int rc = PruefeName(name, n)) return rc;
    if (::unsetenv(n.c_str()) != 0) return SysFehler();
    return 0;
}

int Umg_GetBenutzer(std::u16string& name) {
    long groesse = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> puffer(groesse > 0 ? static_cast<size_t>(groesse) : 16384);
    struct passwd pw {};
    struct passwd* ergebnis = nullptr;
    int rc;
    while ((rc = ::getpwuid_r(::geteuid(), &pw, puffer.data(), puffer.size(), &ergebnis)) == ERANGE)
        puffer.resize(puffer.size() * 2);
    if (rc == 0 && ergebnis) {
        name = NameFromNative(ergebnis->pw_name);
        return 0;
    }
    for (const char* var : {"USER", "LOGNAME"}) {
        if (const char* w = std::getenv(var); w && *w) {
            name = NameFromNative(w);
            return 0;
        }
    }
    return Fehler_Set(rc != 0 ? rc : ENOENT);
}

int Umg_GetRechner(std::u16string& name) {
    char puffer[256] = {}; // HOST_NAME_MAX is 64; room for any system
    if (::gethostname(puffer, sizeof puffer - 1) != 0) return SysFehler();
    name = NameFromNative(puffer);
    return 0;
}

int32_t Umg_GetProzessId() {
    return static_cast<int32_t>(::getpid());
}

} // namespace kalw
