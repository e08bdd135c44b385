// Stand-ins until their owners' code is in the tree: the key code the view keeps,
// the sequential-editing switch of ES, the status line of a file, and the file-error
// switch of the file commands.
#include "commands/dateiname.h"
#include "commands/positionierung.h"
#include "core/kaldoc.h"
#include "core/store_seam.h"
#include "fileio/schreib_seam.h"

unsigned char seqmodus = 0;

void Show_StatusFile(CKalDoc* area) {
    if (area && !area->m_aktdateiname.empty() && Check_MultiFile(area) == 1)
        Show_StatusText(area->m_aktdateiname);
}
