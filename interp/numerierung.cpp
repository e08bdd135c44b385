// Line numbering. Numbers are compared unsigned, as the record store keeps
// them. Headers are changed through the pointer of the moment: a paged header
// stays valid only until its cache slot is reused, so each one is resolved
// right before it is written.
#include "interp/numerierung.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "core/undo.h"
#include "interp/arbfenster.h"
#include "interp/kdomem.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/kdoziel.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include <string>

namespace {

constexpr int32_t ZEILNUM_MAXANZ = 99999999; // records that can still get distinct numbers
constexpr int ZEILNRMODUS_LANG = 2;          // long line numbers in the view

// Takes the largest decimal step that still fits. A gap of 3332 gives 1000. A gap of 0 also gives
// 1, so the new numbers can reach the follower, and the caller then has to push the records behind
// the block up.
int32_t Schritt_AusLuecke(uint32_t luecke) {
    for (int32_t s : {10000, 1000, 100, 10})
        if (luecke >= static_cast<uint32_t>(s)) return s;
    return 1;
}

// Changes only the mode in a copy of the switches and hands the whole set back through
// Set_Schalter. An area without a view is left alone.
void Lange_Zeilnummern(CKalDoc* doc) {
    KdoZiel* view = Get_ErstesZiel(doc);
    if (!view) return;
    ViewSchalter s = view->m_schalter;
    s.zeilnrmodus = ZEILNRMODUS_LANG;
    view->Set_Schalter(s);
}

// Gives the records from r on the running number while they are not above it.
void Numer_Folgende(CKalDoc* doc, FarRef r, uint32_t lauf, int32_t schritt) {
    // Here lauf is the next number to give. The walk ends at the first record above it, which
    // relies on the records behind being in ascending order already. With lauf 30 and step 10, the
    // numbers 25, 30, 70 become 30, 40, 70.
    while (!Ref_Null(r)) {
        SatzKopf* k = Get_Satz(r, doc);
        if (!k || static_cast<uint32_t>(k->zeilnum) > lauf) return;
        k->zeilnum = static_cast<int32_t>(lauf);
        lauf += static_cast<uint32_t>(schritt);
        r = Get_NextSatz(r, doc, nullptr);
    }
}

// As Numer_Folgende, but a record above the last number keeps its own.
void Numer_Behalten(CKalDoc* doc, FarRef r, uint32_t lauf, int32_t schritt, int32_t mindestens) {
    // Here lauf is the last number given, so the step is added before writing. The first
    // mindestens records are visited even if one is already above lauf; such a record becomes the
    // new starting point. From 10000 with step 100, the numbers 0, 20000, 0 become 10100, 20000,
    // 20100.
    for (int32_t i = 0; !Ref_Null(r); ++i) {
        SatzKopf* k = Get_Satz(r, doc);
        if (!k) return;
        if (static_cast<uint32_t>(k->zeilnum) > lauf) {
            if (i >= mindestens) return;
            lauf = static_cast<uint32_t>(k->zeilnum);
        } else {
            lauf += static_cast<uint32_t>(schritt);
            k->zeilnum = static_cast<int32_t>(lauf);
        }
        r = Get_NextSatz(r, doc, nullptr);
    }
}

} // namespace

void Init_EinfNumer(CKalDoc* doc, const FarRef& basis) {
    doc->m_einfbasis = basis;
    doc->m_liste.einfanz = 0;
    doc->m_einffolge = nullref;
}

int Numer_EingefSaetze(CKalDoc* doc, const FarRef& folge, int behalten) {
    const int32_t anz = doc->m_liste.einfanz;
    doc->m_einffolge = folge;
    if (anz <= 0) return 0;
    uint32_t basis = 0;
    int32_t schritt = 10000;
    uint32_t erstenr = 0;
    FarRef erster;
    if (!Ref_Null(doc->m_einfbasis)) {
        const SatzKopf* k = Get_Satz(doc->m_einfbasis, doc);
        if (!k) return 1;
        basis = static_cast<uint32_t>(k->zeilnum);
        const SatzKopf* f = Ref_Null(folge) ? nullptr : Get_Satz(folge, doc);
        if (f && doc->m_liste.satzanz > 0) {
            // The gap is shared among the inserted records and reduced by one so that the last of
            // them stays below the follower. One record between 10000 and 20000 would otherwise
            // get step 10000 and land on 20000; with 9999 it gets step 1000 and becomes 11000.
            uint32_t luecke = (static_cast<uint32_t>(f->zeilnum) - basis) / static_cast<uint32_t>(anz);
            if (luecke > 1) --luecke;
            schritt = Schritt_AusLuecke(luecke);
        }
        // At the end the division rounds to the next whole line: 25000 and 20000 both lead to
        // 30000.
        erstenr = f ? basis + static_cast<uint32_t>(schritt) : (basis + 10000) / 10000 * 10000;
        erster = Get_NextSatz(doc->m_einfbasis, doc, nullptr);
    } else {
        if (doc->m_liste.satzanz == 0 || Ref_Null(Get_ErsterSatz(doc))) return 1;
        schritt = anz < 100 ? 100 : 1;
        erstenr = static_cast<uint32_t>(schritt);
        erster = doc->m_liste.erstsatz;
    }
    // Numer_Behalten adds the step itself, so it gets basis rather than erstenr.
    if (behalten) {
        // The inserted records and the one behind them are walked in any case.
        Numer_Behalten(doc, erster, basis, schritt, anz + 1);
        return 0;
    }
    uint32_t lauf = erstenr;
    FarRef r = erster;
    for (int32_t i = 0; i < anz && !Ref_Null(r); ++i) {
        SatzKopf* k = Get_Satz(r, doc);
        if (!k) return 0;
        k->zeilnum = static_cast<int32_t>(lauf);
        lauf += static_cast<uint32_t>(schritt);
        r = Get_NextSatz(r, doc, nullptr);
    }
    // By now lauf is one step past the last inserted number, so a follower above it keeps its
    // number and ends the walk at once.
    Numer_Folgende(doc, r, lauf, schritt);
    return 0;
}

void Korr_Zeilennummern(CKalDoc* doc) {
    if (prozstufe || batchmodus || !doc || doc->m_liste.satzanz == 0) return;
    if (doc->m_liste.satzanz > 99999) Lange_Zeilnummern(doc);
    bool erster = true;
    uint32_t vorher = 0;
    for (FarRef r = doc->m_liste.erstsatz; !Ref_Null(r);) {
        SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        // The first record has no predecessor and keeps its number, even 0. The numbers 5, 5, 3, 9
        // become 5, 6, 7, 9.
        if (!erster && static_cast<uint32_t>(k->zeilnum) <= vorher)
            k->zeilnum = static_cast<int32_t>(vorher + 1);
        vorher = static_cast<uint32_t>(k->zeilnum);
        erster = false;
        // The link is read while k is still valid, before the next Get_Satz can reuse the cache
        // slot.
        r = k->naechster;
    }
    doc->m_arbstand.updatefaellig = 1;
    doc->m_liste.einfanz = 0;
    doc->m_einfbasis = nullref;
    doc->m_einffolge = nullref;
}

// Each step keeps the highest number within 99999999: 9,999,999 records at step 10 end at
// 99999990.
int32_t NeuNumer_Schritt(int64_t anzahl) {
    return anzahl >= 10000000  ? 1
           : anzahl >= 1000000 ? 10
           : anzahl >= 100000  ? 100
           : anzahl >= 10000   ? 1000
                               : 0;
}

int Arb_NeuNumerieren(CKalDoc* doc, int modus, int hinweis) {
    if (hinweis) {
        const FarRef letzter = Get_LetzterSatz(doc);
        const SatzKopf* k = Ref_Null(letzter) ? nullptr : Get_Satz(letzter, doc);
        std::string ziffern = std::to_string(k ? static_cast<uint32_t>(k->zeilnum) : 0u);
        // Padding to five digits leaves at least one digit before the last four: 70 becomes 00070
        // and is shown as 0 and 0070.
        if (ziffern.size() < 5) ziffern.insert(0, 5 - ziffern.size(), '0');
        const std::u16string nr = kalw::AsciiToU16(ziffern);
        const std::u16string ganz = nr.substr(0, nr.size() - 4);
        const std::u16string dezimal = nr.substr(nr.size() - 4);
        std::u16string text = kalw::Str_Format(Get_ResString(3012), ganz, dezimal,
                                               kalw::Str_Format(u"%d", doc->m_liste.satzanz));
        text += kalw::Str_Format(Get_ResString(3011), doc->m_doknum);
        text += Get_ResString(3013);
        kalw::Ui().SetStatusText(text);
    }
    // The sum is 64-bit so the extra 300 cannot overflow. In modus 2, 9,800 records count as
    // 10,100 and already get step 0.1.
    const int64_t n = static_cast<int64_t>(doc->m_liste.satzanz) + (modus == 2 ? 300 : 0);
    if (n > ZEILNUM_MAXANZ) {
        Meld_ERR(kalw::Str_Format(u"Too many records in workarea\nto show correct line-numbers:\n%ld",
                                  static_cast<long>(doc->m_liste.satzanz)));
        return 0;
    }
    const char16_t* schritt = nullptr;
    if (n >= 10000000) {
        schritt = u"0.0001";
        Lange_Zeilnummern(doc);
    } else if (n >= 1000000) {
        schritt = u"0.001";
        Lange_Zeilnummern(doc);
    } else if (n >= 100000) {
        schritt = u"0.01";
    } else if (n >= 10000) {
        schritt = u"0.1";
    } else if (modus == 0) {
        // The request is settled here although nothing was renumbered, unlike the refusal above,
        // which leaves it set.
        doc->m_neunumer = 0;
        return 0;
    }
    // The handler may change its argument text: hand it a buffer of its own.
    char16_t argument[8] = {};
    if (schritt) {
        std::u16string_view s(schritt);
        // copy writes no terminator; the zeroed buffer supplies it, and the longest step text has
        // six characters.
        s.copy(argument, s.size());
        Kdo_Aufruf(Kdo_Renumber, doc, static_cast<KdoZiel*>(nullptr), u"DEN", argument,
                   static_cast<int>(s.size()));
    } else {
        Kdo_Aufruf(Kdo_Renumber, doc, static_cast<KdoZiel*>(nullptr), u"REN", argument, 0);
    }
    doc->m_neunumer = 0;
    return 1;
}
