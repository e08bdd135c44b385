// The per-hit question of ON. The question window is modeless: the handler
// returns while it waits, and its answer re-enters the handler with "QON".
// A host without windows answers at once; Kdo_On then resumes in a loop.
#include "commands/on_intern.h"

#include "commands/positionierung.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/undo.h"
#include "interp/arbfenster.h"
#include "interp/kdohandler.h"
#include "interp/prozedur.h"
#include "platform/uihost.h"
#include "interp/kdoziel.h"

#include <iterator>
#include <optional>

namespace {

// Question texts by kind; kind 21 (record ends) asks like the other marking kinds.
constexpr int fragetexte[] = {3205, 3138, 3139, 3140, 3044, 3135, 3136, 3137, 3150, 3151, 3141,
                              3142, 3152, 3033, 3143, 3144, 3145, 3146, 3147, 3148, 3149, 3139};

} // namespace

int OnQuery_TextNr(int art) {
    if (art < 0 || art >= static_cast<int>(std::size(fragetexte))) return fragetexte[0];
    return fragetexte[art];
}

int Frage_Treffer(int modus, const FarRef& satz, int spalte, int laenge, int art, CKalDoc* doc, KdoZiel* view,
                  const char* arten) {
    (void)arten;
    if (doc->m_on.onalle) return 1;
    if (doc->m_on.onende) return 0;
    if (doc->m_on.onja) {
        doc->m_on.onja = 0;
        return 1;
    }
    if (doc->m_on.onnein) {
        doc->m_on.onnein = 0;
        return 0;
    }
    // A window that shows no record cannot show the hit; without windows there
    // is nothing painted, and the host answers itself.
    if (kalw::Ui().IsInteractive() && view && view->m_raster.bildsaetze == 0) return 0;
    // The user sees the effect of the previous answer.
    doc->UpdateViews();
    if (CKalDoc* p = doktab[ARB_PROTOKOLL]; p && p != doc) p->UpdateViews();
    Set_TrefferPos(doc, view, satz, modus, spalte, laenge);
    SatzKopf* k = Get_Satz(satz, doc);
    if (!k) return 0;
    k->viewflag = 1; // the record shows the hit asked about
    doc->m_on.ontreffer = satz;
    doc->m_on.ontrefferzeile = k->zeilnum;
    doc->m_on.ontrefferspalte = modus == 0 ? 0 : spalte;
    doc->m_on.ontrefferlaenge = modus == 0 ? 0 : laenge;
    doc->m_on.onfrage = 1;
    doc->UpdateViews();
    if (const std::optional<int> a = kalw::Ui().ShowOnQuery(static_cast<OnArt>(art), doc->m_doknum, true))
        doc->m_on.onsofort = static_cast<short>(*a);
    return 2;
}

int OnQuery_Antwort(short antwort, CKalDoc* doc) {
    if (!doc) doc = lastfocusdoc ? lastfocusdoc : aktdoc;
    if (!doc) {
        Beep_Info();
        return 1;
    }
    if (!doc->m_on.onfrage) {
        Meld_ERRNr(MELD_3229);
        return 1;
    }
    doc->m_on.onantwort = antwort;
    if (Satz_Lebt(doc->m_on.ontreffer, doc))
        if (SatzKopf* k = Get_Satz(doc->m_on.ontreffer, doc)) k->viewflag = 0;
    const std::u16string undotext = u"ON " + doc->m_on.ontext;
    Open_UndoText(0, undotext.c_str(), doc);
    char16_t leer[1] = {0};
    const int rc = Kdo_Aufruf(Kdo_On, doc, Get_LaufView(doc), u"QON", leer, 0);
    Close_Undo(doc, 0);
    return rc;
}

void OnQuery_Schliessen() {
    for (int n = 0; n < ARB_USERANZ; ++n)
        if (CKalDoc* d = doktab[n]; d && d->m_on.onfrage) OnQuery_Antwort(ONANTWORT_ENDE, d);
    kalw::Ui().ShowOnQuery(ONART_FENSTERZU, -1, false);
}
