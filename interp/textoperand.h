// Text operands of commands and the command-text helpers.
#pragma once

extern unsigned char tabsein; // tab positions in force (TABS)

// Parses a tab definition (":c:" and ascending columns, at most 32) into the global
// tab table. An empty text or one beginning with a blank clears tabsein and returns
// 0. Returns 0 ok, 2 syntax error, 3 columns not ascending, 4 more than 32 columns.
int Set_TabPositionen(const char16_t* text);
