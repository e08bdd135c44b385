// Lookup in the built-in German table and the parser of the table file format.
// The format keeps one entry a line with visible quotes, so trailing blanks of a
// text survive editors, and it has only the three escapes the texts need.
#include "core/meldtab.h"

#include "platform/ustring.h"

#include <algorithm>

const char16_t* MeldTab_SucheDe(int nr) {
    const MeldEintrag* ende = meldtab_de + meldtab_de_anz;
    const MeldEintrag* e =
        std::lower_bound(meldtab_de, ende, nr, [](const MeldEintrag& a, int n) { return a.nr < n; });
    return (e != ende && e->nr == nr) ? e->text : nullptr;
}

void Meld_Kuerze(std::u16string& s, size_t n) {
    if (s.size() <= n) return;
    if (n > 0 && (s[n - 1] & 0xFC00) == 0xD800) --n;
    s.resize(n);
}

namespace {

// One entry line; false when it is malformed.
bool ParseZeile(std::string_view z, int& nr, std::u16string& text) {
    size_t i = 0;
    long n = 0;
    while (i < z.size() && z[i] >= '0' && z[i] <= '9' && n <= 65535)
        n = n * 10 + (z[i++] - '0');
    if (i == 0 || n < 1 || n > 65535 || i >= z.size() || z[i] != ' ') return false;
    const size_t auf = z.find('"', i);
    const size_t zu = z.rfind('"');
    if (auf == std::string_view::npos || z.find_first_not_of(' ', i) != auf || zu == auf ||
        z.find_first_not_of(" \r", zu + 1) != std::string_view::npos)
        return false;
    std::string roh;
    for (size_t k = auf + 1; k < zu; ++k) {
        char c = z[k];
        if (c == '\\') {
            if (++k >= zu) return false;
            switch (z[k]) {
            case 'n':
                c = '\n';
                break;
            case 't':
                c = '\t';
                break;
            case '\\':
                c = '\\';
                break;
            default:
                return false;
            }
        }
        roh.push_back(c);
    }
    bool ok = true;
    text = kalw::Utf8ToU16(roh, &ok);
    nr = static_cast<int>(n);
    return ok;
}

} // namespace

size_t MeldTab_Parse(std::string_view datei, std::map<int, std::u16string>& tab) {
    tab.clear();
    size_t zeilennr = 0;
    size_t pos = 0;
    if (datei.substr(0, 3) == "\xEF\xBB\xBF") pos = 3; // a byte-order mark from an editor
    while (pos < datei.size()) {
        size_t nl = datei.find('\n', pos);
        if (nl == std::string_view::npos) nl = datei.size();
        std::string_view z = datei.substr(pos, nl - pos);
        pos = nl + 1;
        ++zeilennr;
        if (!z.empty() && z.back() == '\r') z.remove_suffix(1);
        if (z.empty() || z[0] == '#') continue;
        int nr = 0;
        std::u16string text;
        if (!ParseZeile(z, nr, text) || !tab.emplace(nr, std::move(text)).second) {
            tab.clear();
            return zeilennr;
        }
    }
    return 0;
}
