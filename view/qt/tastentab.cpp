// The table from Qt keys to virtual-key codes.
#include "view/qt/tastentab.h"

namespace {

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

constexpr int VK_F1 = 0x70;
constexpr int VK_NUM0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F;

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
    if (qtkey >= Qt::Key_0 && qtkey <= Qt::Key_9) return qtkey;
    if (qtkey >= Qt::Key_A && qtkey <= Qt::Key_Z) return qtkey;
    return 0;
}

} // namespace

int Taste_AusQt(int qtkey, Qt::KeyboardModifiers mod) {
    const int vk = Grundtaste(qtkey, mod.testFlag(Qt::KeypadModifier));
    if (!vk) return 0;
    int code = vk;
    if (mod.testFlag(Qt::ShiftModifier)) code |= TASTE_UMSCHALT;
    if (mod.testFlag(Qt::ControlModifier)) code |= TASTE_STEUERUNG;
    if (mod.testFlag(Qt::AltModifier)) code |= TASTE_ALT;
    return code;
}
