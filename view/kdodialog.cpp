// The road of the command dialogs (view/kdodialog.h).
#include "view/kdodialog.h"

#include "core/arbhilf.h"
#include "core/kaldoc.h"
#include "dialogs/dialoghost.h"
#include "interp/kdotext.h"
#include "view/kalview.h"

int Kdo_DialogLauf(CKalView* view, kalw::DialogModel& dlg,
                   const std::function<KdoWahl(int ergebnis)>& compose, KdoLaufArt art, bool alle) {
    int ergebnis = 0;
    for (;;) {
        ergebnis = dlg.DoModal();
        const KdoWahl wahl = compose(ergebnis);
        if (wahl.art == KdoWahl::Ende) break;
        // Holds under Einmal too: no command has run yet, so its single run is still to come.
        if (wahl.art == KdoWahl::Wieder) continue;
        const short rc = Ausf_KdoZeile(*view, wahl.text.c_str(), 2, nullptr);
        if (alle) {
            alleupdate = 1;
            Update_AlleArb();
        } else if (CKalDoc* doc = view->GetDocument()) {
            // The document is fetched after the command, so the update goes to the one the view
            // has by then, if any.
            doc->UpdateViews();
        }
        // erfolg is asked only when rc is 0, and after the update; with rc 1, Wiederholen loops
        // without calling it.
        if ((rc == 0 && (!wahl.erfolg || wahl.erfolg())) || art == KdoLaufArt::Einmal) break;
    }
    Set_FocusView(view);
    return ergebnis;
}
