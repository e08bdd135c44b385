// Stand-in for the window side of the run-time dialogs until the dialog window
// is built: nothing is shown.
#include "interp/eigdial.h"

int Zeige_EigDial(int16_t, int16_t, int16_t, int16_t, CKalDoc*, int) {
    return 1;
}
void EigDial_Schliessen(int) {}
void EigDial_Aktivieren(int, const EigDialCtrl&, bool) {}
void EigDial_Zeigen(int, const EigDialCtrl&, bool) {}
void EigDial_Attribute(int, const EigDialCtrl&) {}
void EigDial_Fortschritt(int, const EigDialCtrl&, std::optional<int>, std::optional<int>, int) {}
void EigDial_Text(int, const EigDialCtrl&, std::u16string_view) {}
void EigDial_Standardknopf(int, const EigDialCtrl&) {}
