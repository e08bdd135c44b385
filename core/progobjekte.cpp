// The program's global objects live in one struct, so that the language's rule
// for members (built in declaration order, destroyed in reverse) gives the fixed
// order, and so that a reset can destroy and rebuild them all at once. The struct
// is built during static initialisation, before main, and destroyed at exit.
#include "core/progobjekte.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/modulreset.h"

#include <optional>

namespace {

std::optional<ProgObjekte>& Speicher() {
    static std::optional<ProgObjekte> objekte;
    return objekte;
}

// Builds the objects before main, as the application expects them to exist.
[[maybe_unused]] const bool vorMain = (Prog_Objekte(), true);

} // namespace

ProgObjekte::ProgObjekte() : dokumente([]() -> kalw::CDocBase* { return new CKalDoc; }) {}

ProgObjekte& Prog_Objekte() {
    std::optional<ProgObjekte>& o = Speicher();
    if (!o) o.emplace();
    return *o;
}

void Reset_ProgKontext() {
    std::optional<ProgObjekte>& o = Speicher();
    // The areas go first and on their own, while the globals they touch on the
    // way out (doktab, lastfocusdoc) still describe them.
    beendenlaeuft = 0;
    if (o) o->dokumente.CloseAllDocuments();
    o.reset();
    // Every module whose state outlives a command, in the order of its rank.
    Modul_ResetsAusfuehren();
    o.emplace();
}
