// Stand-in until the outline is built: there is no outline to refresh, but a
// C/C++ area's directives are collected for the structure-partner search.
#include "lang/outline_seam.h"

#include "core/kaldoc.h"
#include "lang/klammer.h"
#include "lang/syhilidaten.h"

int Outline_Aufbau(CKalDoc* doc, int) {
    if (doc && shlok && doc->m_sprache >= 1 && doc->m_sprache <= SHL_SPRACHEN &&
        Syhili_SprachTab[doc->m_sprache - 1].kind == SHLART_CPP)
        Outline_CppStruktur(doc, 0);
    return 0;
}
