// Qt's keys as the program's key codes: the virtual-key codes the program keys
// and the settings store, plus 0x4000 for Shift, 0x2000 for Ctrl and 0x1000 for
// Alt. The one table between Qt and the view's keyboard handling.
#pragma once

#include <Qt>

constexpr int TASTE_UMSCHALT = 0x4000;
constexpr int TASTE_STEUERUNG = 0x2000;
constexpr int TASTE_ALT = 0x1000;

// The key code of a Qt key with its modifiers; 0 for a key without a code.
int Taste_AusQt(int qtkey, Qt::KeyboardModifiers mod);
