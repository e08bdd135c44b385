// The tree window's selection dialog's model. The expression is compiled once
// here only to check it; the tree compiles it again for its own use.
#include "dialogs/treefilter.h"

#include "commands/selefilter.h"
#include "core/codetab.h"
#include "core/meldnr.h"
#include "core/meldung.h"

bool CTreeFilter::Pruefen() {
    const int code = m_code < 0 ? codeunicode : m_code;
    if (Save_Sele(m_ausdruck.c_str(), TREEFILTER_SELE, code, nullptr) == 0) return true;
    kalw::BoxRequest box;
    box.text = Get_ResString(MELD_3625);
    box.buttons = kalw::BOX_OK;
    box.icon = kalw::BoxIcon::Error;
    kalw::Ui().MessageBox(box);
    return false;
}
