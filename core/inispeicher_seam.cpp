// Stand-ins for the message pump and the question helper until their own modules exist.
#include "core/hilfen.h"
#include "core/kalglobals.h"
#include "interp/msgpump.h"

int Msg_Pump(int modus) {
    if (modus == 0 || modus == 1) kalw::Ui().PumpMessages();
    return 0;
}

int Frage_Box(const kalw::BoxRequest& frage) {
    if (prozstufe || batchmodus) return kalw::ID_YES;
    return kalw::Ui().MessageBox(frage);
}
