// Work areas and windows. Creating an area goes through the application's
// document list (File New with the number preselected in vorwahldoknum), so the
// shell gets to make its frame and view; windows are reached through UiHost.
#include "interp/arbfenster.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/fensterlage.h"
#include "core/progobjekte.h"
#include "interp/kdoziel.h"
#include "interp/msgpump.h"
#include "platform/uihost.h"
#include "view/kalview.h"

#include <algorithm>

CKalView* Get_ErsteView(CKalDoc* doc) {
    if (!doc || doc->Views().empty()) return nullptr;
    return dynamic_cast<CKalView*>(doc->Views().front());
}

KdoZiel* Get_ErstesZiel(CKalDoc* doc) {
    if (!doc || doc->Views().empty()) return nullptr;
    return dynamic_cast<KdoZiel*>(doc->Views().front());
}

int Create_Arb(int n) {
    if (n < 0 || n > ARB_INTERNLETZT) return -1;
    if (CKalDoc* doc = doktab[n]) {
        doc->m_schliessen = 0;
        return 0;
    }
    vorwahldoknum = static_cast<short>(n);
    kalw::CDocBase* neu = Prog_Objekte().dokumente.OpenNewDocument();
    vorwahldoknum = -1;
    if (!neu || doktab[n] != neu) return -1;
    if (n == ARB_DATENVORB || n == ARB_INPUTERST) {
        CKalDoc* vorher =
            lastaktdoknum >= 0 && lastaktdoknum < DOKTAB_SLOTS ? doktab[lastaktdoknum] : nullptr;
        if (vorher) {
            Zeige_ArbFenster(vorher);
            if (uwintyp) {
                if (CKalView* v = Get_ErsteView(vorher)) kalw::Ui().ShowFrame(v, kalw::FrameShow::Maximize);
                Msg_Pump(0);
            }
        }
    }
    return 1;
}

int Aktiv_Arb(int n) {
    if (n < 0 || n > ARB_PROTOKOLL) return -1;
    if (doktab[n]) {
        Zeige_ArbFenster(doktab[n]);
        return 0;
    }
    return Create_Arb(n) == 1 ? 1 : -1;
}

int Zeige_ArbFenster(CKalDoc* doc) {
    if (!doc) return 1;
    CKalView* v = Get_ErsteView(doc);
    if (!v) return 0;
    BringFrameToTop(v);
    // Without windows no frame takes the focus, which is what makes its area the
    // current one; so the area becomes current here. focusview stays: it names a
    // view that took keyboard input, and there is none.
    if (!kalw::Ui().IsInteractive()) {
        aktdoc = lastfocusdoc = doc;
        lastaktdoknum = doc->m_doknum;
    }
    return 0;
}

void BringFrameToTop(kalw::CViewBase* fenster) {
    if (fenster) kalw::Ui().ShowFrame(fenster, kalw::FrameShow::Top);
}

int Hide_ArbFenster(CKalDoc* doc, int verstecken) {
    if (!doc) return 1;
    if (CKalView* v = Get_ErsteView(doc))
        kalw::Ui().ShowFrame(v, verstecken ? kalw::FrameShow::Hide : kalw::FrameShow::Minimize);
    return 0;
}

int Anz_FreieArb() {
    return static_cast<int>(std::count(doktab, doktab + ARB_USERANZ, nullptr));
}
