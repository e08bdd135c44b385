// Stand-in of the openFT session driver: the transport connection is set up,
// then the run stops with the "not built yet" message.
#include "openft/ftneu.h"

#include "core/meldnr.h"
#include "core/meldung.h"
#include "platform/ustring.h"
#include "transfer/ftmeldung.h"

uint16_t FtNeu_Session() {
    if (FtNeu_TransportVerbindung()) return 1;
    Ft_MeldungA(kalw::U16ToLatin1(Get_ResString(MELD_3009)).c_str(), 1);
    return 1;
}
