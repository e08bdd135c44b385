// S: the search shortcut. Alone or with + - ++ -- it runs the positioning
// command of that key (F3, F4, Ctrl+F3, Ctrl+F4); with a count and a text it
// searches that many records from the top of the window with ON.
// S [+|-|++|--] | S [n][-][,]text
//
// The commands it runs are looked up in the command table, so they run exactly
// as typed ones would. Backward, a hit is found by positioning with - from the
// first record of the counted range.
#include "core/dateidienst.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "interp/satzhilf.h"
#include "core/undo.h"
#include "interp/kdomem.h"
#include "interp/kdoausf.h"
#include "interp/kdohandler.h"
#include "interp/kdotab.h"
#include "interp/kdotext.h"
#include "platform/format.h"
#include "interp/kdoziel.h"

#include "commands/positionierung.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

constexpr int ZEILNUM_OHNEBLANKS = 6;

// Runs the command of the table row for wort with the argument text.
int Ruf_Kdo(const char16_t* wort, CKalDoc* doc, KdoZiel* view, std::u16string arg) {
    const KdoTabEintrag* zeile = nullptr;
    if (KdoTab_Suchen(wort, &zeile) <= 0 || !zeile || !zeile->funktion) return 1;
    KdoFunktion f = zeile->funktion;
    if (kdohandlerwahl)
        if (KdoFunktion ersatz = kdohandlerwahl(zeile)) f = ersatz;
    return Kdo_Aufruf(f, doc, view, wort, arg.data(), static_cast<int>(arg.size())) ? 1 : 0;
}

} // namespace

int Kdo_S(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!doc || !view || doc->m_liste.satzanz <= 0) return 0;
    std::u16string_view op(text ? text : u"", text && laenge > 0 ? static_cast<size_t>(laenge) : 0);
    struct Taste {
        std::u16string_view op;
        int taste;
        const char16_t* wort;
    };
    static const Taste tasten[] = {{u"", TASTE_F3, u"+"},
                                   {u"+", TASTE_F3, u"+"},
                                   {u"-", TASTE_F4, u"-"},
                                   {u"++", TASTE_SHIFTF3, u"++"},
                                   {u"--", TASTE_SHIFTF4, u"--"}};
    for (const Taste& t : tasten)
        if (op == t.op) {
            letztetaste = t.taste;
            return Ruf_Kdo(t.wort, doc, view, {});
        }

    long n = -1; // -1: all records
    size_t i = 0;
    for (; i < op.size() && op[i] >= u'0' && op[i] <= u'9'; ++i)
        n = (n < 0 ? 0 : n) * 10 + (n < 100000000 ? op[i] - u'0' : 0);
    if (n == 0) {
        Meld_ERRNr(MELD_3021);
        return 1;
    }
    const bool rueckwaerts = i < op.size() && op[i] == u'-';
    if (rueckwaerts) ++i;
    if (i < op.size() && op[i] == u',') ++i;
    const std::u16string suche(op.substr(i));

    const bool multi = Check_MultiFile(doc) != 0;
    FarRef start = Ref_Null(view->m_topsatz) ? doc->m_liste.erstsatz : view->m_topsatz;
    if (rueckwaerts) start = Get_PrevSatz(start, doc, nullptr);
    FarRef erst = nullref, letzt = nullref;
    int gezaehlt = 0;
    // Records walked up to letzt, placeholders included: they hold positions too.
    int32_t schritte = 0, bisletzt = 0;
    for (FarRef r = start; !Ref_Null(r) && (n < 0 || gezaehlt < n);
         r = rueckwaerts ? Get_PrevSatz(r, doc, nullptr) : Get_NextSatz(r, doc, nullptr)) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        ++schritte;
        if (k->laenge < 0) continue;
        if (multi) Get_OpenHeaderName(doc, r, nullptr);
        if (Ref_Null(erst)) erst = r;
        letzt = r;
        bisletzt = schritte;
        ++gezaehlt;
    }
    if (Ref_Null(erst)) return 0;
    const SatzKopf* ke = Get_Satz(rueckwaerts ? letzt : erst, doc);
    const SatzKopf* kl = Get_Satz(rueckwaerts ? erst : letzt, doc);
    if (!ke || !kl) return 1;
    const std::u16string von = Format_Zeilennummer(ke->zeilnum, ZEILNUM_OHNEBLANKS);
    const std::u16string bis = Format_Zeilennummer(kl->zeilnum, ZEILNUM_OHNEBLANKS);
    const std::u16string on = kalw::Str_Format(u"%s - %s Search %s", von, bis, suche);
    const int32_t topnummer = view->m_topnummer; // before ON may move the top
    if (Ruf_Kdo(u"OS", doc, view, on)) return 1;
    if (rueckwaerts) {
        view->Set_TopSatz(letzt, topnummer > 0 ? std::max(0, topnummer - bisletzt) : 0);
        letztetaste = TASTE_F4;
        return Ruf_Kdo(u"-", doc, view, {});
    }
    return 0;
}

int Kdo_WordWrap(KdoZiel&, const char16_t*, char16_t*, int) {
    Meld_MSGNr(MELD_3009);
    return 1;
}
