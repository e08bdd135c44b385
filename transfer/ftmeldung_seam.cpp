// Stand-in for the transfer message channel until it is built: level-1 messages
// go to the output protocol (the channel's default settings), every message to
// trace category 7, and the pump to Msg_Pump.
#include "transfer/ftmeldung.h"

#include "core/protokoll.h"
#include "interp/msgpump.h"

#include <string>

void Ft_Meldung(std::u16string_view text, int stufe) {
    if (stufe <= 1) Prot_ZeitText(std::u16string(text).c_str());
    Trace_Text(text, 7);
}

int Ft_MeldungA(const char* text, int stufe) {
    std::u16string w;
    for (const char* p = text; p && *p; ++p) w += static_cast<char16_t>(static_cast<unsigned char>(*p));
    Ft_Meldung(w, stufe);
    return 1;
}

int Ft_MsgPump(int modus) {
    return Msg_Pump(modus);
}
