// The program's global objects live in one struct, so that the language's rule
// for members (built in declaration order, destroyed in reverse) gives the fixed
// order, and so that a reset can destroy and rebuild them all at once. The struct
// is built during static initialisation, before main, and destroyed at exit.
#include "core/progobjekte.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/modulreset.h"
#include "interp/kdomem.h"
#include "openft/packer.h"
#include "transfer/ftptls.h"

#include <optional>

namespace {

std::optional<ProgObjekte>& Speicher() {
    static std::optional<ProgObjekte> objekte;
    return objekte;
}

// Every module whose state outlives a command, put back in this order once the
// work areas are closed. A module that keeps state of its own adds its reset here,
// so that no test has to restore it by hand.
void (*const modulresets[])() = {
    Reset_KalGlobals,   // the program-wide variables, the protocol's state with them
    Reset_Optionen,     // the main options
    Reset_EinstListen,  // colours, filter, language, settings version
    Reset_FensterLage,  // bars and window positions
    Reset_Oeffnen,      // file opening, the remote password
    Reset_Undo,         // the undo switch and the last command
    Reset_SatzZaehler,  // page-cache slots, internal record numbers
    Reset_CodeFehler,   // the code tables' error state
    CmdMem_Leeren,      // the command memory
    Reset_Variablen,    // the variables and the stored variable sets
    Reset_KdoAusf,      // command word, follow-up command, handler choice
    Reset_Bereich,      // ranges and columns
    Reset_KdoText,      // tabs, update and protocol requests
    Reset_Leser,        // the reader's multi-file and remote switches
    Reset_KdoRead,      // READ's counters and variables
    Packer_Reset,       // the packed stream, its wait and its report
    FtpTls_CacheLeeren, // the TLS sessions kept per transfer profile
    Reset_FtMeldung,    // the transfer message channel
    Reset_Sftp,         // the known-hosts file
    Reset_KdoZeile,     // what the command line set
    Reset_KdoDatei,     // the DO runner of command files
    Reset_Schrift,      // the window font's measured cells and glyph map
    Reset_Leerlauf,     // the idle work's deferred changes and status pane
    Reset_Hilfe,        // the help flags
    Reset_Kopierpuffer, // the copy buffer of the line commands
    Reset_TreeAktion,   // the tab order and the trees' bookkeeping
};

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
    for (void (*reset)() : modulresets)
        reset();
    o.emplace();
}
