// Shared helpers of the record text commands: working buffers and the range
// operand. A record gets its new text through the one writer
// (core/textschreiber.h).
#include "commands/satztext_intern.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "core/speicher.h"
#include "core/kalglobals.h"
#include "interp/kdotext.h"
#include "interp/kdoziel.h"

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

int Satztext_Bereich(const char16_t* text, int spalten, KdoZiel* view, int svzulassen) {
    const int rc = Ausw_Bereich(text, spalten, view, svzulassen);
    if (rc == BEREICH_OK) return 0;
    if (rc == BEREICH_KEINEAUSWAHL) return 1;
    return Satztext_ParamFehler();
}

char16_t Satztext_TabZeichen(const CKalDoc* doc) {
    return doc && doc->m_format.fuellzeichen == EBCDIC_BLANK ? EBCDIC_TAB : u'\t';
}

int Satztext_Tabweite(const KdoZiel* view) {
    return view && view->m_schalter.tabweite > 0 ? view->m_schalter.tabweite : 8;
}

bool Satztext_Beginnt(std::u16string_view text, std::u16string_view wort) {
    if (text.size() < wort.size()) return false;
    for (size_t i = 0; i < wort.size(); ++i)
        if (casetab2[text[i]] != wort[i]) return false;
    return true;
}

int Satztext_Expand(char16_t* anzeige, char* arten, const char16_t* text, int laenge, const KdoZiel* view,
                    const CKalDoc* doc, bool* expandiert) {
    const char16_t blank = doc ? doc->m_format.fuellzeichen : u' ';
    // One more than the record length, so a line that expands to exactly the
    // maximum is still expanded.
    const int n = Expand_Tabs(anzeige, text, arten, nullptr, laenge, maxsatzlen + 1, Satztext_Tabweite(view),
                              blank, view, doc);
    *expandiert = std::memchr(arten, TABART_TAB, static_cast<size_t>(n)) != nullptr;
    return n;
}
