// Shared helpers of the record text commands: working buffers, the range
// operand, and the rewrite of one record. Every command that changes a text
// goes through Satztext_Ersetzen, so undo, the modified mark, the second text
// and the CHECK protocol are handled in one place.
#include "commands/satztext_intern.h"

#include "commands/check.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "core/speicher.h"
#include "core/undo.h"
#include "core/kalglobals.h"
#include "interp/kdotext.h"
#include "view/kalview.h"

#include <cstring>

namespace {
constexpr char16_t EBCDIC_BLANK = 0x40;
constexpr char16_t EBCDIC_TAB = 0x05;
} // namespace

SatztextPuffer::SatztextPuffer(size_t bytes) : m_p(Mem_AllocTab(bytes)) {}

SatztextPuffer::~SatztextPuffer() {
    if (m_p) Mem_FreeTab(m_p);
}

SatztextArbeit::SatztextArbeit()
    : altpuf(static_cast<size_t>(satzpuflen) * sizeof(char16_t)),
      neupuf(static_cast<size_t>(satzpuflen) * sizeof(char16_t)), artpuf(static_cast<size_t>(satzpuflen)) {}

int Satztext_ParamFehler() {
    Meld_ERRNr(MELD_3021);
    return 1;
}

int Satztext_Bereich(const char16_t* text, int spalten, CKalView* view, int svzulassen) {
    const int rc = Ausw_Bereich(text, spalten, view, svzulassen);
    if (rc == BEREICH_OK) return 0;
    if (rc == BEREICH_KEINEAUSWAHL) return 1;
    return Satztext_ParamFehler();
}

char16_t Satztext_TabZeichen(const CKalDoc* doc) {
    return doc && doc->m_fuellzeichen == EBCDIC_BLANK ? EBCDIC_TAB : u'\t';
}

int Satztext_Tabweite(const CKalView* view) {
    return view && view->m_tabweite > 0 ? view->m_tabweite : 8;
}

int Satztext_Ersetzen(CKalDoc* doc, const FarRef& satz, const char16_t* text, int n, bool mitcheck) {
    const FarRef neu = Mem_StoreText(text, n, doc);
    if (Ref_Null(neu)) return 1;
    SatzKopf* kopf = Get_Satz(satz, doc);
    if (!kopf) {
        Mem_FreeZellen(neu, n, doc);
        return 1;
    }
    const int32_t zeilnum = kopf->zeilnum;
    // The marks of the second text count one word per character: with another
    // length they would be read past their end.
    if (mitcheck || kopf->laenge != n) {
        Free_SatzText2(satz, doc);
        kopf = Get_Satz(satz, doc);
    }
    Undo_EintrModif(kopf->text, kopf->laenge, zeilnum, satz, doc, kopf->satzende);
    kopf = Get_Satz(satz, doc); // the undo writer may have reused a paged slot
    if (!kopf) {
        Mem_FreeZellen(neu, n, doc);
        return 1;
    }
    kopf->text = neu;
    kopf->laenge = static_cast<int16_t>(n);
    doc->Set_Modif();
    if (mitcheck) Check_ProtSatz(text, n, zeilnum, doc, satz);
    return 0;
}

bool Satztext_Beginnt(std::u16string_view text, std::u16string_view wort) {
    if (text.size() < wort.size()) return false;
    for (size_t i = 0; i < wort.size(); ++i)
        if (casetab2[text[i]] != wort[i]) return false;
    return true;
}

int Satztext_Expand(char16_t* anzeige, char* arten, const char16_t* text, int laenge, const CKalView* view,
                    const CKalDoc* doc, bool* expandiert) {
    const char16_t blank = doc ? doc->m_fuellzeichen : u' ';
    // One more than the record length, so a line that expands to exactly the
    // maximum is still expanded.
    const int n = Expand_Tabs(anzeige, text, arten, nullptr, laenge, maxsatzlen + 1, Satztext_Tabweite(view),
                              blank, view, doc);
    *expandiert = std::memchr(arten, TABART_TAB, static_cast<size_t>(n)) != nullptr;
    return n;
}
