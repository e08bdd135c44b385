// What the output protocol (area 32) holds, as text for the tests' comparisons.
#pragma once

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/protokoll.h"
#include "core/satz.h"
#include "platform/ustring.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

// Area 32's records, one a line: "line:text" and what verweis makes of the
// reference to the record each reports on.
inline std::string Prot_Saetze(const std::function<std::string(const FarRef&)>& verweis) {
    std::string s;
    CKalDoc* arb = doktab[ARB_PROTOKOLL];
    if (!arb) return s;
    for (FarRef r = arb->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, arb, nullptr)) {
        const SatzKopf* k = Get_Satz(r, arb);
        std::u16string t(static_cast<size_t>(std::max<int>(k->laenge, 0)), u' ');
        if (!t.empty()) Get_SatzText(r, arb, t.data());
        s += std::to_string(k->zeilnum) + ":" + kalw::U16ToUtf8(t) + verweis(Prot_Verweis(r, arb)) + "\n";
    }
    return s;
}

// The protocol as the end of a run without a screen writes it out.
inline std::string Prot_AlsText() {
    std::string text;
    std::FILE* f = std::tmpfile();
    if (!f) return "(no temporary file)";
    Prot_Ausgeben(f);
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(f);
    return text;
}
