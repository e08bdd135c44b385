// The record-text writer (core/textschreiber.h). The header takes the new text
// before the undo writer runs: the undo writer may reuse the header's page
// slot, and once it has taken the old text over, a header still naming that
// text would give it two owners. Written in this order, a header that cannot
// be resolved again leaves nothing behind.
#include "core/textschreiber.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "core/undo.h"
#include "interp/kdokontext.h"

#include <algorithm>
#include <string_view>

void Satz_MeldUeberlauf(CKalDoc* doc) {
    const char16_t* wort = kdokontext->kdowort ? kdokontext->kdowort : u"";
    std::u16string_view param;
    const char16_t* puffer = Kdo_ParamPuffer(*kdokontext);
    if (puffer && kdokontext->paramlaenge > 0)
        param =
            std::u16string_view(puffer, static_cast<size_t>(std::min(kdokontext->paramlaenge, KDOPARAM_LEN)));
    Meld_SatzlaengeUeber(doc, wort, param);
}

int Satztext_Ersetzen(CKalDoc* doc, const FarRef& satz, const char16_t* text, int n, unsigned art,
                      int satzende) {
    if (!doc || n < 0) return 1;
    if (n > maxsatzlen) {
        Satz_MeldUeberlauf(doc);
        return 1;
    }
    const FarRef neu = Mem_StoreText(text, n, doc);
    if (Ref_Null(neu)) return 1;
    SatzKopf* k = Get_Satz(satz, doc);
    if (k && ((art & SCHREIB_MARKENWEG) || k->laenge != n) && !Ref_Null(k->text2)) {
        Free_SatzText2(satz, doc); // the marks count one word a character of the old text
        k = Get_Satz(satz, doc);
    }
    if (!k) {
        Mem_FreeZellen(neu, n, doc);
        return 1;
    }
    const FarRef alt = k->text;
    const int16_t altlaenge = k->laenge;
    const uint8_t altende = k->satzende;
    const int32_t zeilnum = k->zeilnum;
    k->text = neu;
    k->laenge = static_cast<int16_t>(n);
    if (satzende >= 0) k->satzende = static_cast<uint8_t>(satzende);
    if (altlaenge == LAENGE_OHNETEXT) doc->m_satzanz++; // a placeholder became a record
    Undo_EintrModif(alt, altlaenge, zeilnum, satz, doc, altende);
    if (altlaenge != n) doc->m_maxsatzgueltig = 0;
    if (art & SCHREIB_MODIF) doc->Set_Modif();
    if (art & SCHREIB_CHECK) Check_ProtSatz(text, n, zeilnum, doc, satz);
    return 0;
}
