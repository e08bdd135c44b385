// Least form of the container classification until the ZIP module is in the
// tree: kind 1 only (the listing's entry classes need nothing more).
#include "fileio/zipname.h"

#include "platform/datei.h"

#include <cstddef>

int Zip_NameTyp(std::u16string_view name, int art, char16_t*, char16_t*) {
    if (art != 1) return -1;
    static constexpr std::u16string_view endungen[] = {u".zip",  u".docx", u".xlsx", u".pptx",
                                                       u".docm", u".xlsm", u".pptm"};
    for (size_t i = 0; i < std::size(endungen); ++i) {
        const std::u16string_view e = endungen[i];
        if (name.size() < e.size()) continue;
        bool gleich = true;
        for (size_t k = 0; k < e.size() && gleich; ++k) {
            char16_t c = name[name.size() - e.size() + k];
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
            gleich = c == e[k];
        }
        if (gleich) return static_cast<int>(i) + 1;
    }
    kalw::Datei d;
    unsigned char sig[4] = {};
    size_t n = 0;
    if (d.Open(name, kalw::DM_LESEN) != 0 || d.Read(sig, 4, n) != 0 || n != 4) return 0;
    return sig[0] == 0x50 && sig[1] == 0x4B && sig[2] == 3 && sig[3] == 4 ? 4 : 0;
}
