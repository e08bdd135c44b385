// Least forms of the services of other modules that the record store calls
// (declared in core/store_seam.h and the class headers). Each does what the
// store relies on and nothing more; the owners' code replaces them.
#include "core/store_seam.h"

#include "core/kaldoc.h"
#include "core/satz.h"
#include "core/satzintern.h"
#include "platform/ustring.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// ---- temporary directory and environment ----------------------------------

namespace {
bool Ist_Verzeichnis(const std::string& p) {
    struct stat st;
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The private folder of this user below base: created 0700, refused when it is
// a link, another user's, or open to others.
bool Privat_Verzeichnis(const std::string& p) {
    if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 077) != 0 && ::chmod(p.c_str(), 0700) != 0) return false;
    return true;
}
} // namespace

const char16_t* Get_TempVerz(const char16_t* verz, int /*modus*/) {
    static std::u16string puffer;
    if (verz && *verz) {
        puffer = verz;
        return puffer.c_str();
    }
    std::string basis = "/tmp";
    for (const char* var : {"TMP", "TEMP", "TMPDIR"}) {
        const char* w = std::getenv(var);
        if (w && Ist_Verzeichnis(w)) {
            basis = w;
            break;
        }
    }
    while (basis.size() > 1 && basis.back() == '/')
        basis.pop_back();
    const std::string privat = basis + "/kalw-" + std::to_string(::geteuid());
    if (!Privat_Verzeichnis(privat)) return nullptr;
    puffer = kalw::NameFromNative(privat);
    return puffer.c_str();
}

// ---- identity and application services ------------------------------------

void MainFrame_TreeAktion(int, void*) {}

// ---- multi-file areas -----------------------------------------------------

const char16_t* openheaderbeg = u"$$$BEG###>>>--->>>---";
const char16_t* openheaderend = u"$$$END###>>>--->>>---";
int openheaderendlen = 21;

// ---- document ---------------------------------------------------------------

void CKalDoc::Plugin_DelMarkerZeile(int32_t) {}
