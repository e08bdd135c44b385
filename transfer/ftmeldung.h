// The transfer message channel: every message of the transfer code, filtered by
// the transfer message level and shown the way the user chose.
#pragma once

// Narrow message text of the transfer code at a level (1 error .. 9 detail).
int Ft_MeldungA(const char* text, int level);
