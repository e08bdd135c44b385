// The transfer message channel: every module of the remote file access reports
// through it, filtered by the transfer message level.
#pragma once

#include <string_view>

// Transfer message level in force (setting Filetransfer/LogLevel, default 1).
extern int ftmeldstufe;

// Message of the transfer code at level stufe (1 errors ... 9 detail, 99 the
// second status pane).
void Ft_Meldung(std::u16string_view text, int stufe);
// The same for narrow text (each byte one character).
int Ft_MeldungA(const char* text, int stufe);
// Runs the application's message pump with the same mode.
int Ft_MsgPump(int modus);
