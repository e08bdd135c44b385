// Stand-in for the last-used-files list until the File-menu module is in place.
#include "fileio/letztedateien.h"
#include "core/optionen.h"
#include "core/progobjekte.h"

#include <algorithm>

namespace {
// Only a to z are raised, by 32; accented letters stay as they are, so names that differ in the
// case of such a letter count as two entries.
std::u16string Gross(std::u16string s) {
    for (char16_t& c : s)
        if (c >= u'a' && c <= u'z') c -= 32;
    return s;
}
} // namespace

void Update_LastUsedFiles(const char16_t* name, int hinzu) {
    if (lastrecentfiles == 0) return;
    std::list<std::u16string>& letztedateien = Prog_Objekte().letztedateien;
    const std::u16string gross = Gross(name);
    auto it = std::find_if(letztedateien.begin(), letztedateien.end(),
                           [&](const std::u16string& e) { return Gross(e) == gross; });
    // A name already listed frees its own place; the tail goes only for one not found.
    if (it != letztedateien.end())
        letztedateien.erase(it);
    else if (!letztedateien.empty() && static_cast<int>(letztedateien.size()) >= lastrecentfiles)
        letztedateien.pop_back();
    if (hinzu) letztedateien.push_front(name);
}
