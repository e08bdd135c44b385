// Stand-in for the transfer message channel until it is built: level filter,
// output-protocol line for what passes, trace category 7 for everything.
#include "transfer/ftmeldung.h"

#include "core/protokoll.h"
#include "interp/msgpump.h"
#include "platform/ustring.h"

#include <string>

int ftmeldstufe = 1;

void Ft_Meldung(std::u16string_view text, int stufe) {
    if (stufe >= 99) return;
    if (stufe <= ftmeldstufe || (stufe == 1 && ftmeldstufe == 0)) {
        const std::u16string t(text);
        Prot_ZeitText(t.c_str());
    }
    Trace_FtText(text, 7);
}

int Ft_MeldungA(const char* text, int stufe) {
    Ft_Meldung(kalw::Latin1ToU16(text ? text : ""), stufe);
    return 1;
}

int Ft_MsgPump(int modus) {
    return Msg_Pump(modus);
}
