// Least forms of the services declared in fileio/leser_seam.h. Each does what
// the reader and READ rely on and nothing more; the owners' code replaces
// them. Remote files answer that they are not available yet.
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

int FernCall(CKalDoc*, CKalView*, const char16_t*, const char16_t* text, int laenge, char16_t, int, int,
             int) {
    Meld_ERR(u"Ferndateien über Übertragungsprofile sind noch nicht verfügbar\n" +
             Kuerz_Pfad(std::u16string_view(text, static_cast<size_t>(std::max(laenge, 0)))));
    return 1;
}
