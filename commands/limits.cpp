// LIMITS [S]: one information message on the work area: records, first and
// last line number, current line and step, structure, code; with S also the
// total data length.
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "core/satz.h"
#include "fileio/dateiatt.h"
#include "commands/dateiname.h"
#include "interp/kdohandler.h"
#include "interp/kdoziel.h"
#include "interp/kdotext.h"
#include "interp/satzhilf.h"
#include "platform/format.h"

#include <cstdint>
#include <string>

namespace {

std::u16string Zeilnum(int32_t zeilnum) {
    return Format_Zeilennummer(zeilnum, 4);
}

std::u16string Res(int id) {
    return Get_ResString(id);
}

} // namespace

// Every part is appended to one string, so the user gets a single message at the end. Without a
// work area the command ends with 0 and shows nothing.
int Kdo_Limits(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    if (!doc) return 0;
    Set_BottomTab(2);
    std::u16string meld;
    const FarRef erst = Get_ErsterSatz(doc);
    const FarRef letzt = Get_LetzterSatz(doc);
    // The record count is tested before the first record is fetched. In an empty area ek stays
    // null, which keeps lk null too, so the line numbers are read only when both records exist.
    const SatzKopf* ek = doc->m_liste.satzanz > 0 ? Get_Satz(erst, doc) : nullptr;
    const int32_t erstnum = ek ? ek->zeilnum : 0;
    const SatzKopf* lk = ek ? Get_Satz(letzt, doc) : nullptr;
    if (lk)
        meld = kalw::Str_Format(Res(3037), static_cast<int>(doc->m_doknum), doc->m_liste.satzanz,
                                Zeilnum(erstnum), Zeilnum(lk->zeilnum));
    else
        meld = kalw::Str_Format(Res(3010), static_cast<int>(doc->m_doknum));
    meld += kalw::Str_Format(Res(3233), Zeilnum(doc->m_format.zeilschritt[0]),
                             Zeilnum(doc->m_format.zeilschritt[1]));

    if (doc->m_dateistand.binaer) {
        meld += Res(3219);
    } else {
        meld += Res(3220);
        static const char16_t* const enden[] = {u"", u"DOS", u"UNIX", u"MAC", u"MIXED"};
        // The bound keeps the index inside the five names; code 0 or one of 5 and above adds no
        // name, only the line break.
        if (doc->m_formstand.satzende < 5) meld += enden[doc->m_formstand.satzende];
        meld += u"\n";
    }
    if (doc->m_dateistand.keinconv) meld += Res(3221);
    if (doc->m_dateistand.nurlesen) meld += Res(3222);

    std::u16string zusatz = u"   ";
    std::u16string enc;
    // The encoding name is asked for only in a Unicode area; if that call returns nonzero, the
    // blanks stay.
    if (doc->m_format.code == codeunicode && Get_EncodingName(doc->m_dateiatt, enc, 1) == 0)
        zusatz = u" - " + enc;
    const std::u16string codename = Get_CodeAlias(doc->m_format.code, 0, nullptr);
    meld += kalw::Str_Format(Res(3223), codename, zusatz);

    if (text && laenge > 0) {
        char16_t s;
        Conv_UpperUni(&s, text, 1);
        // Only the first character counts, in either case, so "s" and "Sum" both ask for the
        // total.
        if (s == u'S') {
            int64_t summe = 0;
            for (FarRef r = doc->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, doc, nullptr)) {
                const SatzKopf* k = Get_Satz(r, doc);
                // Negative lengths must not reduce the total: 80, 0, -1 and 20 give 100.
                if (k && k->laenge > 0) summe += k->laenge;
            }
            meld += kalw::Str_Format(Res(3322), Format_ByteCount(summe, 1));
            // The second form appears only above 1024: a total of 1024 prints one figure, 1025
            // prints two.
            if (summe > 1024) meld += u"(" + Format_ByteCount(summe, 0x1C0) + u")";
        }
    }
    Meld_INF(meld);
    return 0;
}
