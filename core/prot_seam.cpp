// Stand-in for the plug-in output queue of CKalDoc until its owner builds it.
#include "core/prot_seam.h"

#include "core/kaldoc.h"

#include <string>

void CKalDoc::Plugin_AusgZeile(std::u16string_view text1, int zahl1, int zahl2, std::u16string_view text2) {
    std::u16string e(text1);
    for (int z : {zahl1, zahl2}) {
        e += u'\x1A';
        for (char c : std::to_string(z))
            e += static_cast<char16_t>(c);
    }
    e += u'\x1A';
    e += text2;
    m_ereignis2000.push_back(std::move(e));
}

void CKalDoc::Plugin_AusgLoeschen() {
    m_ereignis2000.push_back(u"-1\x1A-1");
}
