// Window commands: VIEW, WINSIZE and DROP, the next and previous work area and
// view, and the Window-menu commands of the edit view.
// VIEW C|n | WINSIZE MAX|MIN|NORM|RES[,n[Vm]] | DROP [N] | DROP [Q][F][I][A|n[,n...]]
//
// Windows are reached only through UiHost (frames, the main window and the
// arrangement) and the document template (a further window of an area). An area
// dropped is emptied at once and closed at the next idle time; areas that serve
// a running procedure as procedure or data area are never dropped by the list
// forms, since the procedure runner still walks them.
#include "commands/fenster.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/progobjekte.h"
#include "core/satzliste.h"
#include "interp/arbfenster.h"
#include "interp/kdohandler.h"
#include "interp/prozedur.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "interp/kdoziel.h"

#include <string>
#include <string_view>

namespace {

// Bounds both the view digit in operands and the number of views VIEW will open. The parsers read
// one digit, so it cannot go above 9.
constexpr int VIEW_MAX = 8;

// Reports the message and returns 1, so that a handler can leave with "return Fehler()".
int Fehler(int nr = MELD_3021) {
    Meld_ERRNr(nr);
    return 1;
}

// The result points into the command text without copying it, so it must not outlive text. A null
// text or a length of 0 or less gives an empty operand.
std::u16string_view Operand(const char16_t* text, int laenge) {
    return {text ? text : u"", text && laenge > 0 ? static_cast<size_t>(laenge) : 0};
}

char16_t Gross(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// Empties an area and flags it to close at the next idle time.
void Drop_Arb(CKalDoc* area, bool markebehalten) {
    // The reader or writer walks the area's records while it pumps messages.
    if (area->m_liest || area->m_schreibt) {
        Meld_ERRNr(MELD_3024);
        return;
    }
    // The modified mark is reset before the records go, unless the caller asked to keep it, as
    // DROP does with Q.
    if (!markebehalten) area->Reset_Modif();
    Clear_Arb(area);
    area->m_schliessen = 1;
}

} // namespace

// A number stored in the view wins; otherwise its position in the document's view list counts,
// starting at 1. Only a null view gives 0 by default, and a view without a document or not in the
// list counts as 1.
int Get_ViewNummer(const KdoZiel* view) {
    if (!view) return 0;
    if (view->m_viewnr) return view->m_viewnr;
    const CKalDoc* doc = view->Eigen_Dok();
    if (!doc) return 1;
    const auto& v = doc->Views();
    for (size_t i = 0; i < v.size(); ++i)
        if (dynamic_cast<const KdoZiel*>(v[i]) == view) return static_cast<int>(i) + 1;
    return 1;
}

// Compares through Get_ViewNummer, so stored and positional numbers both match, and the first
// match in list order is returned.
KdoZiel* Get_ViewMitNummer(CKalDoc* area, int nummer) {
    if (!area) return nullptr;
    for (kalw::CViewBase* b : area->Views()) {
        auto* v = dynamic_cast<KdoZiel*>(b);
        if (v && Get_ViewNummer(v) == nummer) return v;
    }
    return nullptr;
}

// Searches from the area to the end of doktab and then wraps round. With areas 0, 2 and 5 open,
// forward from 5 gives 0 and backward from 0 gives 5. A null or unlisted area leaves eigen at -1,
// so forward starts at 0 and backward at ARB_PROTOKOLL.
CKalDoc* Get_NextArb(int richtung, CKalDoc* area) {
    int eigen = -1;
    for (int i = 0; i <= ARB_PROTOKOLL; ++i)
        if (area && doktab[i] == area) eigen = i;
    if (richtung > 0) {
        for (int i = eigen + 1; i <= ARB_PROTOKOLL; ++i)
            if (doktab[i]) return doktab[i];
        for (int i = 0; i <= ARB_PROTOKOLL; ++i)
            if (doktab[i] && i != eigen) return doktab[i];
    } else {
        for (int i = eigen - 1; i >= 0; --i)
            if (doktab[i]) return doktab[i];
        for (int i = ARB_PROTOKOLL; i >= 0; --i)
            if (doktab[i] && i != eigen) return doktab[i];
    }
    // Reached when no other area is open; callers recognise this by getting their own area back.
    return area;
}

int Fenster_MenueKdo(KdoZiel* view, int id) {
    CKalDoc* doc = view ? view->Eigen_Dok() : nullptr;
    // The combined commands are turned into a plain area or view command first, by the view's
    // m_umschalt, so the switch needs no cases for them.
    if (id == ID_NAECHSTER_ARBVIEW) id = view && view->m_umschalt ? ID_NAECHSTER_ARB : ID_NAECHSTE_VIEW;
    if (id == ID_VORHERIGER_ARBVIEW) id = view && view->m_umschalt ? ID_VORHERIGER_ARB : ID_VORHERIGE_VIEW;
    switch (id) {
    case ID_FENSTER_UNTEREINANDER:
    case ID_FENSTER_NEBENEINANDER:
    case ID_FENSTER_UEBERLAPPEND: {
        using kalw::FrameArrangement;
        const FrameArrangement art = id == ID_FENSTER_UNTEREINANDER   ? FrameArrangement::Stacked
                                     : id == ID_FENSTER_NEBENEINANDER ? FrameArrangement::SideBySide
                                                                      : FrameArrangement::Cascaded;
        // Remembered because VIEW later marks this arrangement as due when it opens a further
        // window.
        fensteranordnung = static_cast<char16_t>(art);
        kalw::Ui().ArrangeFrames(art);
        return 0;
    }
    case ID_NAECHSTE_VIEW:
    case ID_VORHERIGE_VIEW: {
        if (!doc) return 1;
        const bool vor = id == ID_NAECHSTE_VIEW;
        const int nr = Get_ViewNummer(view);
        // From view 1 backward this asks for number 0, which normally finds nothing and leads to
        // the wrap below.
        KdoZiel* ziel = Get_ViewMitNummer(doc, vor ? nr + 1 : nr - 1);
        if (!ziel && doc->Views().size() > 1) {
            auto* erst = dynamic_cast<KdoZiel*>(doc->Views().front());
            auto* letzt = dynamic_cast<KdoZiel*>(doc->Views().back());
            // Backward there is nothing to wrap to when the last view is view 1.
            ziel = vor ? erst : (Get_ViewNummer(letzt) == 1 ? nullptr : letzt);
        }
        if (ziel && ziel != view) {
            BringFrameToTop(ziel->Basis_View());
            kalw::Ui().FocusView(ziel->Basis_View());
            return 0;
        }
        // With no other view to go to, the command moves on to the next or previous area. id must
        // be changed before falling through, as the next case takes its direction from it.
        id = vor ? ID_NAECHSTER_ARB : ID_VORHERIGER_ARB;
        [[fallthrough]];
    }
    case ID_NAECHSTER_ARB:
    case ID_VORHERIGER_ARB: {
        if (!doc) return 1;
        CKalDoc* ziel = Get_NextArb(id == ID_NAECHSTER_ARB ? 1 : -1, doc);
        if (!ziel || ziel == doc) return 1;
        Zeige_ArbFenster(ziel);
        return 0;
    }
    default:
        return 1;
    }
}

int Kdo_View(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    const std::u16string_view op = Operand(text, laenge);
    if (op.empty() || !doc) return Fehler();
    // Only the first letter is looked at, so a longer word beginning with C closes the area as
    // well.
    if (Gross(op[0]) == u'C') {
        doc->m_schliessen = 1;
        Clear_Arb(doc);
        return 0;
    }
    if (op.size() != 1 || op[0] < u'1' || op[0] > u'0' + VIEW_MAX) return Fehler();
    if (KdoZiel* v = Get_ViewMitNummer(doc, op[0] - u'0')) {
        BringFrameToTop(v->Basis_View());
        return 0;
    }
    // A further window of the area, as the framework's New Window makes it.
    auto& neu = Prog_Objekte().dokumente.onNewFrame;
    // The limit and the handler are tested before the call, so an empty onNewFrame is not invoked.
    // One window is added whatever digit was given: VIEW 5 with two views open asks for a single
    // new one.
    if (doc->Views().size() >= VIEW_MAX || !neu || !neu(doc)) return 1;
    anordnungfaellig = fensteranordnung;
    return 0;
}

int Kdo_WinSize(KdoZiel& kziel, const char16_t*, char16_t* text, int laenge) {
    KdoZiel* view = kziel.Sicht();
    const std::u16string_view op = Operand(text, laenge);
    std::u16string gross;
    for (char16_t c : op)
        gross += Gross(c);
    kalw::FrameShow art;
    // Prefixes are compared, so longer spellings such as MAXIMIZE pass too. Without a comma the
    // main window is meant, otherwise the frame of area n.
    if (gross.starts_with(u"MAX"))
        art = kalw::FrameShow::Maximize;
    else if (gross.starts_with(u"MIN"))
        art = kalw::FrameShow::Minimize;
    else if (gross.starts_with(u"NORM") || gross.starts_with(u"RES"))
        art = kalw::FrameShow::Normal;
    else
        return Fehler();
    const size_t komma = gross.find(u',');
    if (komma == std::u16string::npos) {
        kalw::Ui().ShowMainWindow(art);
        return 0;
    }
    size_t i = komma + 1;
    int n = 0, stellen = 0;
    // All digits are counted but only the first three enter n, so a long number cannot overflow
    // and is then refused by its digit count. In "MAX,12V2" n becomes 12 and i stops at the V.
    for (; i < gross.size() && gross[i] >= u'0' && gross[i] <= u'9'; ++i, ++stellen)
        if (stellen < 3) n = n * 10 + (gross[i] - u'0');
    if (stellen == 0 || stellen > 2 || n > ARB_PROTOKOLL || !doktab[n]) return Fehler();
    KdoZiel* ziel = Get_ErstesZiel(doktab[n]);
    if (i < gross.size()) {
        // After the area number exactly V and one digit from 1 to VIEW_MAX may follow, and nothing
        // behind them.
        if (gross[i] != u'V' || i + 2 != gross.size() || gross[i + 1] < u'1' || gross[i + 1] > u'0' + VIEW_MAX)
            return Fehler();
        ziel = Get_ViewMitNummer(doktab[n], gross[i + 1] - u'0');
    }
    if (!ziel) return Fehler();
    kalw::Ui().ShowFrame(ziel->Basis_View(), art);
    if (art == kalw::FrameShow::Minimize) {
        // After minimizing another frame, the view that gave the command comes back to the top.
        if (view && view != ziel) BringFrameToTop(view->Basis_View());
    } else {
        BringFrameToTop(ziel->Basis_View());
    }
    return 0;
}

int Kdo_Drop(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    std::u16string_view op = Operand(text, laenge);
    if (!doc) return 1;
    if (op.empty() || Gross(op[0]) == u'N') {
        Drop_Arb(doc, false);
        return 0;
    }
    bool q = false, f = false, in = false;
    // The letters may come in any order but each only once: "QF3,5" sets q and f and leaves "3,5".
    // A repeated letter ends the loop and fails below as a list entry without digits.
    for (; !op.empty(); op.remove_prefix(1)) {
        const char16_t c = Gross(op[0]);
        if (c == u'Q' && !q)
            q = true;
        else if (c == u'F' && !f)
            f = true;
        else if (c == u'I' && !in)
            in = true;
        else
            break;
    }
    // From an area other than 0, the list forms need F or I.
    if (!f && !in && doc->m_doknum != 0) return Fehler(MELD_3187);
    if (op.empty()) return Fehler();
    if (Gross(op[0]) == u'A') {
        if (op.size() != 1) return Fehler();
        // Area 0 is left out of A, and areas in use by a procedure are passed over without a
        // message, unlike in the numbered list.
        for (int i = ARB_PROTOKOLL; i >= 1; --i) {
            CKalDoc* a = doktab[i];
            if (a && !a->m_proz.alsproz && !a->m_proz.alsdaten) Drop_Arb(a, q);
        }
        return 0;
    }
    int rc = 0;
    // Each entry is dropped as soon as it is read, so a syntax error further on leaves the earlier
    // drops done: "3,x" drops area 3 and then reports the error.
    for (;;) {
        int n = 0, stellen = 0;
        while (!op.empty() && op[0] >= u'0' && op[0] <= u'9') {
            if (stellen++ < 3) n = n * 10 + (op[0] - u'0');
            op.remove_prefix(1);
        }
        const int hoechst = in ? INTERN_ANZ : ARB_PROTOKOLL;
        if (stellen == 0 || stellen > 2 || n > hoechst || (in && n < 1)) return Fehler();
        if (!op.empty() && op[0] != u',') return Fehler();
        const int nr = in ? ARB_INTERNERST + n : n; // I1..I16 are areas 51..66
        // A number whose area is not open is passed over and does not change rc.
        if (CKalDoc* a = doktab[nr]) {
            if (a->m_proz.alsproz || a->m_proz.alsdaten) {
                Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3400), nr));
                // An area in use is reported, but the rest of the list is still worked through; rc
                // carries the failure to the end.
                rc = 1;
            } else {
                Drop_Arb(a, q);
            }
        }
        if (op.empty()) return rc;
        op.remove_prefix(1);
    }
}
