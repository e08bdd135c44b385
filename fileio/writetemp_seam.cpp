// Stand-in for the report after an OPEN-mode file could not be replaced or
// reopened, until the editing commands' file services are in the tree.
#include "fileio/reformat_seam.h"

#include "core/kaldoc.h"
#include "core/meldung.h"
#include "platform/format.h"

#include <string>

void Show_WriteTempError(CKalDoc* doc, std::u16string_view dateiname, int art) {
    constexpr int MELD_TEMPBLEIBT = 3376, MELD_NICHTGEOEFFNET = 3377;
    if (doc) doc->m_schliessen = 1;
    const std::u16string text = Get_ResString(art == 1 ? MELD_TEMPBLEIBT : MELD_NICHTGEOEFFNET);
    Meld_ERR(kalw::Str_Format(text, dateiname));
}
