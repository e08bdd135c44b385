// Ending on a signal: autosave copies of the modified areas, then the end by the
// signal itself (see signalende.h). A copy is only written at a point where no
// command is half done, since the copy is what the next start offers as the area.
#include "interp/signalende.h"

#include "core/autosave.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "fileio/kdoread.h"
#include "interp/msgpump.h"
#include "platform/signalende.h"
#include "platform/uihost.h"

namespace {

bool Arbeit_Laeuft() {
    if (kdolaeuft || prozstufe || batchmodus || startkdomodus || leseaktiv || dateilauf || waitlaeuft ||
        eingabesperre > 0 || msgpumptiefe > 0)
        return true;
    for (int i = 0; i < ARB_USERANZ; ++i)
        if (const CKalDoc* d = doktab[i]; d && (d->m_liest || d->m_schreibt)) return true;
    return false;
}

// What the cancel entry stops; a read or a write is left to finish, since an area
// read in part would be copied as if it were whole.
void Stoppe_Arbeit() {
    if (prozstufe || batchmodus || startkdomodus) prozabbruch = dateiabbruch = 1;
    if (waitlaeuft) waitabbruch = 1;
    dateilauf = 0;
}

} // namespace

void Signal_Pruefen() {
    // The copies pump messages themselves (headless by then): the end runs once.
    static bool laeuft = false;
    const int sig = kalw::Signal_Empfangen();
    if (!sig || laeuft) return;
    kalw::UiHost& ui = kalw::Ui();
    // A run without a display has no copies to write (they are off in command-file
    // runs), so it ends at once, from its pump.
    if (ui.IsInteractive() && Arbeit_Laeuft()) {
        Stoppe_Arbeit();
        return;
    }
    laeuft = true;
    kalw::HeadlessUiHost stumm;
    stumm.keepLog = false;
    kalw::SetUi(&stumm);
    Autosave_Alle();
    Loesche_EigTempDateien();
    kalw::Signal_Beenden(sig);
}
