// One record deleted for COPY/MOVE and DELETE. The area is marked modified
// before the record goes, since an area that has just become empty no longer
// takes the mark (and the record store resets it).
#include "commands/satzloeschen.h"

#include "core/kaldoc.h"
#include "core/undo.h"
#include "interp/bereich.h"

int Loesche_Satz(CKalDoc* doc, const FarRef& satz) {
    SatzKopf* k = Get_Satz(satz, doc);
    if (!doc || !k) return 1;
    Bereich_SatzWeg(doc, satz);
    doc->Set_Modif();
    // Copies: the undo writer may take the header's cache slot for its item.
    if (!(k = Get_Satz(satz, doc))) return 1;
    const FarRef text = k->text;
    const int16_t laenge = k->laenge;
    const int32_t zeilnum = k->zeilnum;
    const uint8_t satzende = k->satzende;
    const bool behalten = Undo_EintrLoesch(text, laenge, zeilnum, satz, doc, satzende) == 0;
    Unlink_Satz(doc, satz);
    if (!behalten) Mem_FreeSatz(satz, 1, doc);
    return 0;
}
