// Stand-in for the message pump until its own module exists.
#include "core/hilfen.h"
#include "core/kalglobals.h"
#include "interp/msgpump.h"

int Msg_Pump(int modus) {
    if (modus == 0 || modus == 1) kalw::Ui().PumpMessages();
    return 0;
}
