// Qt's keys as the program's key codes: the virtual-key codes the program keys
// and the settings store, plus 0x4000 for Shift, 0x2000 for Ctrl and 0x1000 for
// Alt. The one table between Qt and the view's keyboard handling.
#pragma once

#include <QString>
#include <Qt>

#include <vector>

constexpr int TASTE_UMSCHALT = 0x4000;
constexpr int TASTE_STEUERUNG = 0x2000;
constexpr int TASTE_ALT = 0x1000;

// The key code of a Qt key with its modifiers; 0 for a key without a code.
int Taste_AusQt(int qtkey, Qt::KeyboardModifiers mod);

// The key messages a Qt key event becomes, in the order the view takes them:
// the key going down (a system key with Alt held, and F10), then its
// characters (a system character with Alt held); a release is the key going up.
enum class TastRuf { Down, Up, SysDown, SysUp, Char, SysChar };
struct TastAufruf {
    TastRuf ruf;
    unsigned taste; // virtual key (16 Shift, 17 Ctrl, 18 Alt) or character
    unsigned flags; // 0x2000 when Alt was held
    bool operator==(const TastAufruf&) const = default;
};
// text is the event's text; Ctrl combinations that give control characters
// give none here (they are the menu's accelerators), Delete neither (its
// key-down deletes).
std::vector<TastAufruf> Tasten_Folge(int qtkey, Qt::KeyboardModifiers mod, const QString& text,
                                     bool gedrueckt);
