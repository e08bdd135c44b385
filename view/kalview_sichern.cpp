// CKalView: saving every modified work area at once (File > Save all, WRITE ALL).
// Each area runs its own menu save, so the question before overwriting a newer
// file, the backup copy, the modified mark and the autosave clean-up are the same
// as when the user saves it alone; an area without a file name asks for one.
#include "view/kalview.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "fileio/sichern.h"

void CKalView::Save_AllArb() {
    for (int i = 0; i <= ARB_PROTOKOLL; ++i) {
        CKalDoc* doc = doktab[i];
        if (!doc || !doc->IsModified()) continue;
        if (doc->m_dateiname.empty())
            Menue_SichernAls(doc);
        else
            Menue_Sichern(doc);
    }
}
