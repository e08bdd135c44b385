// The command memory from the Extras menu. A line run from there behaves as if
// typed and entered: a failing one stays in the command field for correction.
#include "view/kalview.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/protokoll.h"
#include "interp/kdomem.h"
#include "interp/kdotext.h"
#include "platform/uihost.h"

#include <algorithm>
#include <iterator>

void CKalView::OnCmdMemShow() {
    char16_t zeile[KDOMEM_FELDLEN];
    std::fill(std::begin(zeile), std::end(zeile), u' ');
    const int sofort = CmdMem_Dialog(0, zeile, 1);
    if (zeile[0] == u' ' || zeile[0] == 0) return;
    if (sofort && kdolaeuft) return;
    std::fill(std::begin(m_kdofeld), std::end(m_kdofeld), u' ');
    std::copy(std::begin(zeile), std::end(zeile), m_kdofeld);
    std::replace(std::begin(m_kdofeld), std::end(m_kdofeld), u'\0', u' ');
    m_cursor.kdospalte = m_cursor.kdoerstespalte = 0;
    if (!sofort) {
        Invalidate_View(false);
        return;
    }
    if (embeddingmodus && protokollerase) pluginleeren = 1;
    kalw::Ui().WaitCursor(true);
    const short erg = Ausf_KdoZeile(*this, zeile, 2, nullptr);
    kalw::Ui().WaitCursor(false);
    m_cursor.imkdofeld = 1;
    m_cursor.inmarkspalte = 0;
    m_cursor.art = SEG_KDOFELD;
    const char16_t* label = u"OnCmdMemShow1";
    if (erg == 0) {
        std::fill(std::begin(m_kdofeld), std::end(m_kdofeld), u' ');
        Posit_ModusSatz();
        label = u"OnCmdMemShow2";
    }
    Show_FilePos(label);
    Posit_Caret(1, label);
    alleupdate = 1;
    Update_AlleArb();
}
