// Transfer variables and name functions of the remote file access. Built so far:
// the file search along the program's search path that command files and INPUT
// use; a candidate counts only when it is a plain file.
#include "transfer/ftvariablen.h"

#include "core/kalglobals.h"
#include "platform/datei.h"
#include "platform/umgebung.h"
#include "platform/verzeichnis.h"

#include <vector>

namespace {

bool IstDatei(const std::u16string& pfad) {
    kalw::DateiInfo info;
    return kalw::Datei_GetInfo(pfad, info) == 0 && !(info.attribute & kalw::ATTR_VERZEICHNIS);
}

std::u16string Verbinde(std::u16string_view verz, std::u16string_view name) {
    std::u16string p(verz);
    if (!p.empty() && p.back() != u'/') p += u'/';
    return p + std::u16string(name);
}

} // namespace

int SuchDateiPfad(std::u16string_view name, std::u16string* pfad, const char16_t* ext) {
    std::u16string n(name);
    const std::u16string_view e = ext ? ext : u"";
    if (!e.empty() && (n.size() < e.size() || n.compare(n.size() - e.size(), e.size(), e) != 0)) n += e;
    if (n.empty()) return 0;
    std::u16string aktuell;
    if (n[0] != u'/' && kalw::Verz_GetAktuell(aktuell) != 0) aktuell.clear();
    std::vector<std::u16string> kandidaten{n[0] == u'/' ? n : Verbinde(aktuell, n)};
    if (n[0] != u'/') {
        for (const std::u16string* verz : {&benutzerverz, &loadpath})
            if (!verz->empty()) kandidaten.push_back(Verbinde(*verz, n));
        for (std::u16string_view var : {u"PATH", u"DEREDIDI"}) {
            const std::u16string liste = kalw::Umg_GetWert(var);
            size_t a = 0;
            while (a <= liste.size()) {
                size_t b = liste.find_first_of(u":;", a);
                if (b == std::u16string::npos) b = liste.size();
                if (b > a) kandidaten.push_back(Verbinde(std::u16string_view(liste).substr(a, b - a), n));
                a = b + 1;
            }
        }
    }
    for (const std::u16string& k : kandidaten)
        if (IstDatei(k)) {
            if (pfad) *pfad = k;
            return 1;
        }
    return 0;
}
