// The message pump and the cancel entry. One GUI thread runs everything, so long
// work stays responsive only by handing the window system a turn now and then;
// commands that the user starts meanwhile run nested inside the pump. The cancel
// entry therefore never stops anything itself: it raises flags, and each loop
// ends at its next test of them.
#include "interp/msgpump.h"

#include "core/arbhilf.h"
#include "core/kalglobals.h"
#include "fileio/kdoread.h"
#include "platform/signalende.h"
#include "platform/uihost.h"
#include "interp/signalende.h"

void (*msgpumpleerlauf)(long zaehler) = nullptr;
int msgpumptiefe = 0;

int Msg_Pump(int modus) {
    if (modus == 3) {
        if (!kalw::Ui().KeyInputWaiting()) return 0;
        eingabewartet = 1;
        return 1;
    }
    if (modus < 0 || modus > 2) return 0;
    // An autosave copy is one state of its area: nothing the pump could start
    // (a typed command, a hand-over, the tick) may run while it is written.
    if (eingabesperre > 0) {
        if (modus != 2) kalw::Ui().PumpPassiveEvents();
        return 0;
    }
    if (modus != 2) {
        ++msgpumptiefe;
        kalw::Ui().PumpMessages();
        --msgpumptiefe;
    }
    // A run without a display has no main loop: the signal is seen here.
    if (kalw::Signal_Empfangen() && !kalw::Ui().IsInteractive()) Signal_Pruefen();
    if (msgpumpleerlauf) msgpumpleerlauf(0);
    if (modus == 1) kalw::Ui().WaitMessage();
    return 0;
}

namespace {

bool ProzedurLaeuft() {
    return prozstufe != 0 || batchmodus != 0 || startkdomodus != 0;
}

void StoppeFernlesen() {
    // A running openFT transfer sees the request at its next wait.
    if (ftneulaeuft) ftneuabbruch = 1;
    if (!fernlesen) return;
    fernlesen = 0;
    fernabbruch = 1;
}

void StoppeWait() {
    if (!waitlaeuft) return;
    waitabbruch = 1;
    waitlaeuft = 0;
    kalw::Ui().SetStatusText(u"");
}

} // namespace

bool Abbruch_Moeglich() {
    return ProzedurLaeuft() || waitlaeuft || dateilauf || fernlesen || ftneulaeuft;
}

bool Abbruch_MitDialog() {
    return ProzedurLaeuft();
}

void Abbruch_Ausfuehren(AbbruchWahl wahl) {
    switch (wahl) {
    case ABBRUCH_PROZEDUR:
        if (ProzedurLaeuft()) prozabbruch = dateiabbruch = 1;
        break;
    case ABBRUCH_WAIT:
        StoppeWait();
        break;
    case ABBRUCH_DATEIEN:
        dateilauf = 0;
        StoppeFernlesen();
        break;
    case ABBRUCH_NICHTS:
        break;
    }
    kdolaeuft = 0;
    Set_FocusView(nullptr); // a plug-in host gets the keyboard back
}

void Abbruch_OhneDialog() {
    // Without a procedure there is no dialog to choose from; the entry is only
    // enabled when one of these runs, so it stops whichever does.
    StoppeWait();
    dateilauf = 0;
    StoppeFernlesen();
    Set_FocusView(nullptr);
}
