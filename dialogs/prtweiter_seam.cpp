// Stand-in for the page question until the dialogs are built: a Yes/No/Cancel
// box. Yes is the next page, No all the rest, Cancel stops; a host that answers
// with OK or the button id of "A&lles" is taken at its word.
#include "dialogs/prtweiter.h"

#include "core/protokoll.h"
#include "platform/uihost.h"

int CPrtWeiter::DoModal() {
    kalw::BoxRequest box;
    box.text = u"Protokoll-Ausgabe fortsetzen ?";
    box.buttons = kalw::BOX_YESNOCANCEL;
    box.icon = kalw::BoxIcon::Question;
    const int antwort = kalw::Ui().MessageBox(box);
    if (antwort == kalw::ID_NO || antwort == IDC_PRTALLES) {
        protseitenweise = 0;
        return kalw::ID_OK;
    }
    return antwort == kalw::ID_YES ? kalw::ID_OK : antwort;
}
