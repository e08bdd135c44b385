// Least forms of the services declared in fileio/leser_seam.h. Each does what
// the reader and READ rely on and nothing more; the owners' code replaces
// them.
#include "fileio/leser_seam.h"
#include "core/satz.h"
#include "interp/satzhilf.h"
#include "core/undo.h"
#include "interp/kdomem.h"

#include "core/kaldoc.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "platform/datei.h"
#include "platform/uihost.h"

#include <algorithm>
#include <cstdio>

// ---- Remote file access ----------------------------------------------------------

int Prefix_Dateiname(CKalDoc*, std::u16string_view name, std::u16string& ergebnis) {
    ergebnis.assign(name);
    return 0;
}
