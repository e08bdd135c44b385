// One record deleted for COPY/MOVE and DELETE: the range walk steps off it, then
// the store's delete (core/textschreiber.h) books it, marks the area and keeps
// an area it empties the user's file.
#include "commands/satzloeschen.h"

#include "core/textschreiber.h"
#include "interp/bereich.h"

int Loesche_Satz(CKalDoc* doc, const FarRef& satz) {
    if (!doc || !Get_Satz(satz, doc)) return 1;
    Bereich_SatzWeg(doc, satz);
    return Satz_Loeschen(doc, satz, SCHREIB_MODIF).rc;
}
