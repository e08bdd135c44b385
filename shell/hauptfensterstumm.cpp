// The main window of a run without a display. Its screen is a nominal one, so that
// positions computed from the screen size stay plausible in the settings it writes.
#include "shell/hauptfenster.h"

namespace {
constexpr int STUMM_BREITE = 1024; // pixels of the nominal screen
constexpr int STUMM_HOEHE = 768;
} // namespace

bool HauptFensterStumm::Erstellen(std::u16string_view titel) {
    m_titel.assign(titel);
    return true;
}

void HauptFensterStumm::Bildschirm(int& breite, int& hoehe) {
    breite = STUMM_BREITE;
    hoehe = STUMM_HOEHE;
}
