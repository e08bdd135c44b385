// DEBUG: sets the debugging marks of one record, which the view paints and the
// plug-in host drives: B<d> its breakpoint kind, C<d> the current-line kind.
// The current-line mark is on one record of the area at a time; setting it
// moves it there and brings that record to about the middle of the view.
// Operands: target,B<d>[,text] | target,C<d>[,text]; target R=n (the n-th
// record, 0 = the record holding the current-line mark) or a line number; d 0..4.
//
// The remembered current-line record is used only while it is still a live
// record of the area, so a record deleted meanwhile is never written to.
#include "core/codetab.h"
#include "core/dateidienst.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/satzanker.h"
#include "core/satz.h"
#include "interp/satzhilf.h"
#include "interp/kdotext.h"
#include "core/undo.h"
#include "interp/kdomem.h"
#include "core/umrechpos.h"
#include "interp/kdohandler.h"
#include "interp/prozedur.h"
#include "interp/textoperand.h"
#include "interp/zeilnum.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int DEBUGART_MAX = 4;

struct DebugAuftrag {
    bool satznummer = false; // R= n
    int64_t n = 0;           // record count, or line number in 1/10000
    char16_t art = 0;        // 'B' or 'C'
    uint8_t wert = 0;        // the kind 0..4
};

bool Lies_Auftrag(const char16_t* p, CKalDoc* doc, DebugAuftrag& a) {
    const char16_t* e = nullptr;
    if (casetab2[p[0]] == u'R' && p[1] == u'=') {
        int fehler = 0;
        a.satznummer = true;
        a.n = Get_ZahlInt(p + 2, &e, &fehler);
        if (fehler || !e || e == p + 2 || a.n < 0) return false;
    } else {
        a.n = Ausw_Zeilennummer(p, nullptr, &e, doc, 1);
        if (a.n == 0 || !e) return false;
    }
    if (*e != u',') return false;
    p = e + 1;
    a.art = casetab2[p[0]];
    if ((a.art != u'B' && a.art != u'C') || p[1] < u'0' || p[1] > u'0' + DEBUGART_MAX) return false;
    a.wert = static_cast<uint8_t>(p[1] - u'0');
    p += 2;
    if (a.satznummer && a.n == 0 && a.art == u'B') return false;
    if (*p == 0) return true;
    if (*p != u',') return false;
    // The text is checked but has no further use.
    std::vector<char16_t> puf(static_cast<size_t>(maxsatzlen) + 1);
    short len = 0;
    return Ausw_TextOperand(p + 1, puf.data(), &len, &e, doc, 0, 0) >= 0 && e && *e == 0;
}

// The target record, walked to from the first record; the null reference when
// the walk passes where it would be.
FarRef Such_Ziel(CKalDoc* doc, const DebugAuftrag& a) {
    const bool mehrdatei = Check_MultiFile(doc) != 0;
    int64_t zaehler = 0;
    FarRef r = doc->m_liste.erstsatz;
    while (!Ref_Null(r)) {
        if (mehrdatei) Get_OpenHeaderName(doc, r, nullptr); // keeps the current file name up to date
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        if (k->laenge >= 0) {
            if (a.satznummer ? ++zaehler == a.n : k->zeilnum == a.n) return r;
            if (!a.satznummer && static_cast<uint32_t>(k->zeilnum) > static_cast<uint64_t>(a.n)) break;
        }
        r = k->naechster;
    }
    return nullref;
}

// Puts the target about in the middle of the view: up to half of its data rows
// above it.
void Positioniere(CKalDoc* doc, KdoZiel* view, const FarRef& ziel) {
    if (!view || view->Eigen_Dok() != doc) return;
    FarRef top = ziel;
    for (int i = 0; i < view->m_raster.datenzeilen / 2; ++i) {
        const SatzKopf* k = Get_Satz(top, doc);
        if (!k || Ref_Null(k->vorher)) break;
        top = k->vorher;
    }
    view->Set_TopSatz(top, std::max(0, Satz_Position(doc, top)));
}

} // namespace

int Kdo_Debug(KdoZiel& kziel, const char16_t*, char16_t* text, int) {
    CKalDoc* doc = kziel.Dok();
    KdoZiel* view = kziel.Sicht();
    DebugAuftrag a;
    if (!doc || !text || !Lies_Auftrag(text, doc, a)) {
        Meld_ERRNr(MELD_3021);
        return 1;
    }
    const bool merkgueltig = Satz_Lebt(doc->m_debugsatz, doc);
    if (a.satznummer && a.n == 0) { // C: the record that holds the current-line mark
        if (merkgueltig) {
            Zusatz_Setzen(Get_Satz(doc->m_debugsatz, doc), doc, &SatzZusatz::debugzeile, a.wert);
            doc->UpdateViews();
        }
        return 0;
    }
    const FarRef ziel = Such_Ziel(doc, a);
    if (Ref_Null(ziel)) return 0;
    if (a.art == u'B') {
        int32_t pos = static_cast<int32_t>(a.n);
        if (!a.satznummer) {
            int32_t zeilnum = static_cast<int32_t>(a.n);
            if (Umrech_PosSatz(UMRECH_ZEILNUM, doc, &pos, &zeilnum, nullptr) != 0) pos = 0;
        }
        if (SatzKopf* k = Get_Satz(ziel, doc)) {
            Zusatz_Setzen(k, doc, &SatzZusatz::debughalt, a.wert);
            Zusatz_Setzen(k, doc, &SatzZusatz::debugpos, pos);
        }
    } else {
        if (merkgueltig)
            Zusatz_Setzen(Get_Satz(doc->m_debugsatz, doc), doc, &SatzZusatz::debugzeile, uint8_t{0});
        if (SatzKopf* k = Get_Satz(ziel, doc)) Zusatz_Setzen(k, doc, &SatzZusatz::debugzeile, a.wert);
        if (a.wert != 0) {
            doc->m_debugsatz = ziel;
            Positioniere(doc, view, ziel);
        }
    }
    doc->UpdateViews();
    return 0;
}
