// Stand-in until the reader's status line of multi-file areas is in the tree.
#include "commands/dateiname.h"
#include "commands/positionierung.h"
#include "core/kaldoc.h"
#include "core/store_seam.h"
#include "fileio/schreib_seam.h"

void Show_StatusFile(CKalDoc* area) {
    if (area && !area->m_aktdateiname.empty() && Check_MultiFile(area) == 1)
        Show_StatusText(area->m_aktdateiname);
}
