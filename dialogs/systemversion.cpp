// The system's version line. os-release is a list of shell-style assignments
// (KEY=value, the value possibly quoted with backslash escapes); it is read as
// text, never run, and only the first 64 KiB are looked at.
#include "dialogs/systemversion.h"

#include "core/protokoll.h"
#include "platform/format.h"
#include "platform/ustring.h"

#include <fstream>
#include <map>
#include <sys/utsname.h>

char16_t systemart = u'W';

namespace {

constexpr std::streamsize OSRELEASE_MAX = 64 * 1024;

// The value of one assignment: quotes removed, backslash escapes resolved.
std::string OsRelease_Wert(std::string_view roh) {
    // An unquoted value is returned as it stands, backslashes included.
    if (roh.empty() || (roh.front() != '"' && roh.front() != '\'')) return std::string(roh);
    const char q = roh.front();
    std::string wert;
    // Reading ends at the matching quote and drops what follows it; if the closing quote is
    // missing, the rest of the line is the value.
    for (size_t i = 1; i < roh.size() && roh[i] != q; ++i) {
        // Escapes count only inside double quotes: "a\"b" gives a"b, while in single quotes the
        // backslash stays. A backslash at the very end is kept as a character.
        if (q == '"' && roh[i] == '\\' && i + 1 < roh.size()) ++i;
        wert += roh[i];
    }
    return wert;
}

// A file that cannot be opened gives an empty map, the same as one without assignments.
std::map<std::string, std::string> OsRelease_Lesen(const std::string& pfad) {
    std::map<std::string, std::string> werte;
    std::ifstream f(pfad, std::ios::binary);
    if (!f) return werte;
    std::string text(static_cast<size_t>(OSRELEASE_MAX), '\0');
    f.read(text.data(), OSRELEASE_MAX);
    // A shorter file leaves the rest of the buffer zero, so the text is cut to the bytes really
    // read.
    text.resize(static_cast<size_t>(f.gcount()));
    size_t pos = 0;
    while (pos < text.size()) {
        size_t ende = text.find('\n', pos);
        if (ende == std::string::npos) ende = text.size();
        std::string_view zeile(text.data() + pos, ende - pos);
        pos = ende + 1;
        while (!zeile.empty() && (zeile.back() == '\r' || zeile.back() == ' '))
            zeile.remove_suffix(1);
        const size_t gleich = zeile.find('=');
        // The test for an empty line must come before front(), which needs at least one character.
        if (zeile.empty() || zeile.front() == '#' || gleich == std::string_view::npos) continue;
        // The split is at the first '=', so a value may contain more of them. A repeated key keeps
        // its last value.
        werte[std::string(zeile.substr(0, gleich))] = OsRelease_Wert(zeile.substr(gleich + 1));
    }
    return werte;
}

// Finds "server" anywhere in the text and in any ASCII case; an empty value gives false.
bool Ist_ServerVariante(const std::string& wert) {
    std::string klein;
    for (const char c : wert)
        klein += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
    return klein.find("server") != std::string::npos;
}

} // namespace

std::u16string Get_SystemVersion(int trace, const std::string& osrelease) {
    struct utsname u {};
    std::u16string zeile = u"unknown system";
    if (::uname(&u) == 0)
        zeile = kalw::Str_Format(u"%s %s, Build %s, %s", kalw::NameFromNative(u.sysname),
                                 kalw::NameFromNative(u.release), kalw::NameFromNative(u.version),
                                 kalw::NameFromNative(u.machine));
    // Reset on each call, so an earlier 'S' does not outlast a file that no longer says so.
    systemart = u'W';
    const std::map<std::string, std::string> werte = OsRelease_Lesen(osrelease);
    if (!werte.empty()) {
        const auto wert = [&werte](const char* name) {
            const auto it = werte.find(name);
            return it == werte.end() ? std::string() : it->second;
        };
        if (Ist_ServerVariante(wert("VARIANT_ID")) || Ist_ServerVariante(wert("VARIANT"))) systemart = u'S';
        std::string name = wert("PRETTY_NAME");
        if (name.empty()) name = wert("NAME");
        // The name falls back from PRETTY_NAME to NAME to "Linux". If no assignment was read, this
        // whole part is left out and the line holds only the uname data.
        zeile += u", " + kalw::Utf8ToU16(name.empty() ? "Linux" : name);
        if (const std::string v = wert("VERSION_ID"); !v.empty()) zeile += u" (" + kalw::Utf8ToU16(v) + u")";
        zeile += systemart == u'S' ? u", Typ S (Server)" : u", Typ W (Workstation)";
    }
    if (trace == 1) Trace_Schreib(u"System Version   : ", zeile, 0);
    return zeile;
}
