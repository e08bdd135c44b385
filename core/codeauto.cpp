// Automatic choice of the code of a file just read. The detection counts, per byte code, how many of the
// file's first bytes are letters (blank, digits, A-Z, a-z) and German national letters in that code: the most
// letters decide the family (ASCII or EBCDIC, told apart by the code's blank), the most national letters the
// code within it. Counting stops after about 50,000 bytes; that is enough to decide and keeps the cost of
// reading large files flat.
#include "core/codeconv.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"

#include <cassert>

namespace {

int autocodebytes = 0; // bytes counted since the last AUTOCODE_START

void AutoCode_Start() {
    CodeEintrag* tab = Get_CodeTab();
    for (int c = 0; c < anzcodes; ++c)
        tab[c].anzbuchst = tab[c].anznational = 0;
    autocodebytes = 0;
}

void AutoCode_Zaehl(int byte) {
    if (autocodebytes > AUTOCODE_MAXBYTES) return;
    ++autocodebytes;
    CodeEintrag* tab = Get_CodeTab();
    const int b = byte & 0xFF;
    for (int c = 0; c < anzcodes; ++c) {
        if (!IstByteCode(tab[c])) continue;
        const uint8_t klasse = tab[c].zeichen[b].klasse;
        if (klasse == CODEKLASSE_BUCHST)
            ++tab[c].anzbuchst;
        else if (klasse == CODEKLASSE_NATIONAL)
            ++tab[c].anznational;
    }
}

// Ties go to the first code in table order.
int AutoCode_Wahl() {
    const CodeEintrag* tab = Get_CodeTab();
    int best = -1;
    for (int c = 0; c < anzcodes; ++c)
        if (IstByteCode(tab[c]) && (best < 0 || tab[c].anzbuchst > tab[best].anzbuchst)) best = c;
    if (best < 0 || tab[best].anzbuchst == 0) return codestandard;

    const uint8_t blank = tab[best].blank;
    int national = -1;
    for (int c = 0; c < anzcodes; ++c)
        if (IstByteCode(tab[c]) && tab[c].blank == blank &&
            (national < 0 || tab[c].anznational > tab[national].anznational))
            national = c;
    if (tab[national].anznational > 0) return national;

    const int standard = blank == 0x20 ? codeansi : codeebcdic8;
    return tab[standard].anzbuchst == tab[best].anzbuchst ? standard : best;
}

} // namespace

int Erm_AutoCode(CKalDoc* doc, int byte, int step) {
    assert(doc);
    if (doc->m_dateistand.keinconv || prozstufe != 0 || batchmodus != 0 || startkdomodus != 0 ||
        stdcode != anzcodes || doc->m_format.code == codeunicode)
        return doc->m_format.code;
    switch (step) {
    case AUTOCODE_START:
        AutoCode_Start();
        break;
    case AUTOCODE_WAHL:
    case AUTOCODE_WAHLMULTI:
        return AutoCode_Wahl();
    default:
        AutoCode_Zaehl(byte);
        break;
    }
    return doc->m_format.code;
}
