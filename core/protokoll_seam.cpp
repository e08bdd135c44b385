// Stand-in for the output protocol until it is built: lines are collected in
// protseamzeilen, where tests read them.
#include "core/protokoll.h"
#include "core/kalglobals.h"

#include <string>
#include <vector>

std::vector<std::u16string> protseamzeilen;
static bool protseamoffen = false; // last line still open (mode 0)

static std::u16string SeamText(const char16_t* t, int n) {
    if (!t) return {};
    if (n > 0) return std::u16string(t, static_cast<size_t>(n));
    return std::u16string(t);
}

int Prot_PrefixText(const char16_t* prefix, int prefixlen, const char16_t* text, int textlen, int mode) {
    std::u16string zeile = SeamText(prefix, prefixlen) + SeamText(text, textlen);
    if (zeile.size() > static_cast<size_t>(maxsatzlen)) zeile.resize(static_cast<size_t>(maxsatzlen));
    if (protseamoffen && !protseamzeilen.empty())
        protseamzeilen.back() += zeile;
    else
        protseamzeilen.push_back(zeile);
    protseamoffen = (mode == 0);
    return 0;
}

int Prot_ZeitText(const char16_t* text) {
    return Prot_PrefixText(u"00:00:00  ", 0, text, 0, 1);
}
