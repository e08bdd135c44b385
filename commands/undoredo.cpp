// UNDO and REDO: undo the last command of the work area (REDO: redo the last
// undone one), or with "?" choose entries from the list.
// Operands: UNDO [? | ON | OFF], REDO [?]. Only the first three characters of
// the operand count: ON (two) restores the configured capacity, OFF switches
// recording off and empties both stacks of every user area 0..31 together with
// their remembered positions; any other operand is a plain UNDO.
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/undo.h"
#include "core/optionen.h"
#include "interp/kdohandler.h"
#include "interp/kdoziel.h"

namespace {

constexpr int USER_AREAS = 32;

// The first three characters of the operand, upper case (ASCII is enough for the keywords).
std::u16string Operand_Kopf(const char16_t* text, int laenge) {
    std::u16string kopf;
    for (int i = 0; text && i < laenge && i < 3 && text[i]; ++i) {
        char16_t c = text[i];
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        kopf += c;
    }
    return kopf;
}

} // namespace

int Kdo_Undo(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    kalw::CViewBase* view = ziel.Basis_View();
    if (!doc) return 0;
    const std::u16string kopf = Operand_Kopf(text, laenge);
    if (!kopf.empty() && kopf[0] == u'?') {
        if (doc->m_undo.undoanz == 0) {
            Meld_MSGNr(3104);
        } else {
            List_UndoRedo(doc, view, 0);
            Refresh_NachUndo(doc, view, 0);
        }
        return 0;
    }
    if (kopf.compare(0, 2, u"ON") == 0) {
        undoanz_aktiv = numberofundos;
        return 0;
    }
    if (kopf == u"OFF") {
        for (int n = 0; n < USER_AREAS; ++n) {
            CKalDoc* d = doktab[n];
            if (!d) continue;
            Clear_Undo(d, 1);
            Clear_Redo(d, 1);
            d->m_posanz = 0;
        }
        undoanz_aktiv = 0;
        return 0;
    }
    if (doc->m_undo.undoanz == 0) {
        Meld_MSGNr(3104);
        return 0;
    }
    Exec_Undo(doc, view, 0);
    Refresh_NachUndo(doc, view, 0);
    return 0;
}

int Kdo_Redo(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    kalw::CViewBase* view = ziel.Basis_View();
    if (!doc) return 0;
    if (doc->m_undo.redoanz == 0) {
        Meld_MSGNr(3107);
        return 0;
    }
    if (laenge > 0 && text && text[0] == u'?')
        List_UndoRedo(doc, view, 1);
    else
        Exec_Redo(doc, view, 0);
    Refresh_NachUndo(doc, view, 1);
    return 0;
}
