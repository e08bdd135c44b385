// Counting the running instances by their lock files. A process that dies, however
// it dies, drops its flock, so a leftover file never counts as a running instance;
// counting never deletes, so it cannot race an instance that is just starting, and
// an instance whose recycled process id finds an old file simply locks it again.
// Instance names can hold any character; in file names every character other than
// letters, digits, '-', '_' and '.' is written %XXXX, so a name stays one file name
// inside the runtime folder.
#include "core/instanzen.h"

#include "core/kalglobals.h"
#include "platform/sperre.h"
#include "platform/ustring.h"
#include "platform/verzeichnis.h"

#include <cstdio>
#include <string>
#include <vector>

std::u16string uebergabeziel;

namespace {

constexpr size_t PRAEFIXLEN = 16; // "KALW_" + ten digits + "_"
constexpr std::u16string_view ENDUNG = u".lock";

kalw::Sperre eigensperre; // the lock file this instance holds
std::u16string eigenziel; // its path without ".lock"

bool SicheresZeichen(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'_' || c == u'.';
}

std::u16string NameKodiert(std::u16string_view name) {
    std::u16string s;
    for (char16_t c : name) {
        if (SicheresZeichen(c)) {
            s += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%%%04X", static_cast<unsigned>(c));
            s += kalw::AsciiToU16(hex);
        }
    }
    return s;
}

std::u16string Praefix(int pid) {
    char puf[32];
    std::snprintf(puf, sizeof puf, "KALW_%.10d_", pid);
    return kalw::AsciiToU16(puf);
}

} // namespace

int Instanz_Anmelden(std::u16string_view name) {
    std::u16string verz;
    if (const int rc = kalw::Sperre_GetLaufzeitVerz(verz)) return rc;
    const std::u16string ziel = verz + u'/' + Praefix(prozessnr) + NameKodiert(name);
    const int rc = eigensperre.Lock(ziel + std::u16string(ENDUNG));
    eigenziel = rc == 0 ? ziel : std::u16string();
    return rc;
}

void Instanz_Abmelden() {
    eigensperre.Unlock(true);
    eigenziel.clear();
}

const std::u16string& Instanz_Ziel() {
    return eigenziel;
}

int Count_Instanzen(int modus, std::u16string_view name) {
    if (modus != 1 && modus != 2) return -1;
    std::u16string gesucht;
    if (modus == 1) {
        gesucht = NameKodiert(name) + std::u16string(ENDUNG);
    } else {
        if (name.size() < PRAEFIXLEN) return 0;
        gesucht = name.substr(0, PRAEFIXLEN);
    }
    std::u16string verz;
    std::vector<kalw::DateiInfo> eintraege; // sorted by name
    if (kalw::Sperre_GetLaufzeitVerz(verz) != 0 ||
        kalw::Verz_List(verz, u"KALW_??????????_*.lock", eintraege) != 0)
        return 0;
    verz += u'/';
    int anzahl = 0;
    for (const kalw::DateiInfo& e : eintraege) {
        const std::u16string& datei = e.name;
        const bool passt = modus == 1 ? datei.compare(PRAEFIXLEN, std::u16string::npos, gesucht) == 0
                                      : datei.compare(0, PRAEFIXLEN, gesucht) == 0;
        if (!passt || !kalw::Sperre_IsGehalten(verz + datei)) continue;
        ++anzahl;
        uebergabeziel = verz + datei.substr(0, datei.size() - ENDUNG.size());
    }
    return anzahl;
}
