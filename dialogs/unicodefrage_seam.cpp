// Stand-in for the encoding dialog until the dialogs are built: a Yes/No/Cancel
// box. Yes takes the format found, No the requested one; a host that answers
// with a button id of the dialog (1498..1500) is taken at its word.
#include "dialogs/unicodefrage.h"
#include "platform/uihost.h"

int CUnicodeFrage::DoModal() {
    kalw::BoxRequest box;
    box.text = m_dateiname + u"\n\n" + m_fragetext;
    box.buttons = kalw::BOX_YESNOCANCEL;
    box.icon = kalw::BoxIcon::Question;
    const int antwort = kalw::Ui().MessageBox(box);
    if (antwort == kalw::ID_YES) return 1500;
    if (antwort == kalw::ID_NO) return 1499;
    return antwort;
}
