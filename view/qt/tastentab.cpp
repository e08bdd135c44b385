// The table from Qt keys to virtual-key codes.
#include "view/qt/tastentab.h"

namespace {

// Translates Qt key events in two forms: one integer code with modifier bits, and the ordered list
// of key messages for a press or release. Both go through the same base lookup, which knows
// nothing of Shift, Ctrl or Alt, so each caller adds the modifiers in its own way. Nothing is kept
// between calls; a result depends on the arguments alone.
struct Paar {
    int qt, vk;
};

// Keys whose code is not their character.
constexpr Paar TABELLE[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Backtab, 0x09}, {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},     {Qt::Key_Pause, 0x13},    {Qt::Key_Escape, 0x1B},  {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},     {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},      {Qt::Key_Up, 0x26},       {Qt::Key_Right, 0x27},   {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C},     {Qt::Key_Insert, 0x2D},   {Qt::Key_Delete, 0x2E},  {Qt::Key_Help, 0x2F},
};

constexpr int VK_F1 = 0x70, VK_F10 = 0x79;
constexpr int VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18;
// Message flag for Alt. It has the same value as TASTE_STEUERUNG, which means Ctrl in a key code,
// so the two must not be mixed.
constexpr unsigned FLAG_ALT = 0x2000;
constexpr int VK_NUM0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F;

// The table is searched first, so keypad Enter and keypad arrows get the same code as their
// main-block twins. The keypad test must precede the plain digits: Key_5 gives 0x65 from the
// keypad but 0x35 otherwise.
int Grundtaste(int qtkey, bool ziffernblock) {
    for (const Paar& p : TABELLE)
        if (p.qt == qtkey) return p.vk;
    if (qtkey >= Qt::Key_F1 && qtkey <= Qt::Key_F24) return VK_F1 + (qtkey - Qt::Key_F1);
    if (ziffernblock) {
        if (qtkey >= Qt::Key_0 && qtkey <= Qt::Key_9) return VK_NUM0 + (qtkey - Qt::Key_0);
        switch (qtkey) {
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return VK_DECIMAL;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        default:
            break;
        }
    }
    // Qt numbers digits and capital letters by their ASCII values, which are also their
    // virtual-key codes.
    if (qtkey >= Qt::Key_0 && qtkey <= Qt::Key_9) return qtkey;
    if (qtkey >= Qt::Key_A && qtkey <= Qt::Key_Z) return qtkey;
    return 0;
}

} // namespace

// Ctrl+Shift+F5 gives 0x74 | 0x4000 | 0x2000 = 0x6074. A key without a base code gives 0 whatever
// is held, so modifier bits never stand alone.
int Taste_AusQt(int qtkey, Qt::KeyboardModifiers mod) {
    const int vk = Grundtaste(qtkey, mod.testFlag(Qt::KeypadModifier));
    if (!vk) return 0;
    int code = vk;
    if (mod.testFlag(Qt::ShiftModifier)) code |= TASTE_UMSCHALT;
    if (mod.testFlag(Qt::ControlModifier)) code |= TASTE_STEUERUNG;
    if (mod.testFlag(Qt::AltModifier)) code |= TASTE_ALT;
    return code;
}

std::vector<TastAufruf> Tasten_Folge(int qtkey, Qt::KeyboardModifiers mod, const QString& text,
                                     bool gedrueckt) {
    std::vector<TastAufruf> folge;
    // The Alt key counts as Alt itself, so its own press and release are system messages even if
    // the modifiers lack it.
    const bool alt = mod.testFlag(Qt::AltModifier) || qtkey == Qt::Key_Alt;
    const bool strg = mod.testFlag(Qt::ControlModifier);
    const unsigned flags = alt ? FLAG_ALT : 0;
    int vk = 0;
    switch (qtkey) {
    case Qt::Key_Shift:
        vk = VK_SHIFT;
        break;
    case Qt::Key_Control:
        vk = VK_CONTROL;
        break;
    case Qt::Key_Alt:
        vk = VK_MENU;
        break;
    default:
        vk = Grundtaste(qtkey, mod.testFlag(Qt::KeypadModifier));
        break;
    }
    const bool system = alt || vk == VK_F10;
    if (!gedrueckt) {
        if (vk) folge.push_back({system ? TastRuf::SysUp : TastRuf::Up, static_cast<unsigned>(vk), flags});
        return folge;
    }
    if (vk) folge.push_back({system ? TastRuf::SysDown : TastRuf::Down, static_cast<unsigned>(vk), flags});
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) return folge;
    const TastRuf zeichen = alt ? TastRuf::SysChar : TastRuf::Char;
    // Keys whose character is fixed, whatever text the platform gives them.
    unsigned fest = 0;
    switch (qtkey) {
    case Qt::Key_Backspace:
        fest = 8;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        fest = 9;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        fest = 13;
        break;
    case Qt::Key_Escape:
        fest = 27;
        break;
    case Qt::Key_Delete:
        return folge;
    default:
        break;
    }
    // With Ctrl held these keys send their key-down only.
    if (fest) {
        if (!strg) folge.push_back({zeichen, fest, flags});
        return folge;
    }
    // This runs even when vk is 0: a key such as ö has no code here, yet its text still arrives as
    // a character. A character beyond 16 bits becomes two entries, one per surrogate.
    for (const QChar c : text) {
        const unsigned u = c.unicode();
        if (u < 0x20 || u == 0x7F) continue;
        folge.push_back({zeichen, u, flags});
    }
    return folge;
}
