// The message channel of the transfer code: messages by level, the dump file and
// the message pump that keeps the window alive during transfers.
#pragma once

#include <string_view>

// Message of the transfer code at level stufe (1 errors, 2 to 9 more detail, 99
// the second status-bar pane).
void Ft_Meldung(std::u16string_view text, int stufe);
// The same for narrow text (each byte one character, ISO 8859-1).
int Ft_MeldungA(const char* text, int stufe);
// Hands a wait of the transfer code to Msg_Pump with the same mode.
int Ft_MsgPump(int modus);
