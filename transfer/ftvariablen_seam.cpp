// Stand-in for the file search of the remote file access until it is built: the
// search order it will keep, over plain files only. Lists in PATH are separated
// by ':', those in DEREDIDI by ';' as they always were (':' is accepted as well).
#include "transfer/ftvariablen.h"

#include "core/kalglobals.h"
#include "platform/datei.h"
#include "platform/ustring.h"
#include "platform/verzeichnis.h"

#include <cstdlib>
#include <string_view>

namespace {

bool IstDatei(const std::u16string& pfad) {
    kalw::DateiInfo info;
    return kalw::Datei_GetInfo(pfad, info) == 0 && !(info.attribute & kalw::ATTR_VERZEICHNIS);
}

std::u16string ImVerz(std::u16string_view verz, const std::u16string& name) {
    std::u16string p(verz);
    if (!p.empty() && p.back() != u'/') p += u'/';
    return p + name;
}

} // namespace

int SuchDateiPfad(std::u16string_view name, std::u16string* pfad, const char16_t* endung) {
    if (name.empty()) return 0;
    std::u16string n(name);
    if (endung && *endung && !n.ends_with(endung)) n += endung;
    std::u16string gefunden;
    auto probe = [&](const std::u16string& p) {
        if (!IstDatei(p)) return false;
        gefunden = p;
        return true;
    };
    bool ok = false;
    if (n.front() == u'/') {
        ok = probe(n);
    } else {
        ok = probe(n) || (!benutzerverz.empty() && probe(ImVerz(benutzerverz, n))) ||
             (!loadpath.empty() && probe(ImVerz(loadpath, n)));
        for (const char* var : {"PATH", "DEREDIDI"}) {
            const char* liste = ok ? nullptr : std::getenv(var);
            const std::u16string l = liste ? kalw::NameFromNative(liste) : std::u16string();
            for (size_t anf = 0; !ok && anf < l.size();) {
                size_t ende = l.find_first_of(u":;", anf);
                if (ende == std::u16string::npos) ende = l.size();
                if (ende > anf) ok = probe(ImVerz(std::u16string_view(l).substr(anf, ende - anf), n));
                anf = ende + 1;
            }
        }
    }
    // A name found relative to the current directory is given back in full, so it
    // still names the file after a change of directory.
    std::u16string aktuell;
    if (ok && gefunden.front() != u'/' && kalw::Verz_GetAktuell(aktuell) == 0)
        gefunden = ImVerz(aktuell, gefunden);
    if (ok && pfad) *pfad = gefunden;
    return ok ? 1 : 0;
}
