// The area digits 0 to 9 and SETF: switching to a work area by number, and the
// line-number command that the digits become behind a command prefix or with a
// step in parentheses.
// 5 | 12 | @10 | 10(2) | @+1:data | SETF (n)[line[:column:]|line<..|line>..]
//
// The keyword digit and the argument form one text, so 12 is area 12 and 123
// too many digits. A line-number command positions the data line of the running
// procedure (or of the area itself); behind ':' it may leave a follow-up, which
// outside procedures has no meaning, so the positioning is
// undone there rather than left half done.
#include "commands/fenster.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/prozedur.h"
#include "interp/zeilnum.h"
#include "platform/format.h"
#include "interp/kdoziel.h"

#include <string>

namespace {

bool Ist_Ziffer(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// A number of at most zwei digits up to 32 at p; -1 otherwise. *ende behind it.
int Lies_ArbNr(const char16_t* p, const char16_t** ende) {
    int n = 0, stellen = 0;
    for (; Ist_Ziffer(*p); ++p, ++stellen)
        if (stellen < 3) n = n * 10 + (*p - u'0');
    if (ende) *ende = p;
    return stellen == 0 || stellen > 2 || n > ARB_PROTOKOLL ? -1 : n;
}

} // namespace

int Ausw_ZeilnrMitSchritt(const char16_t* text, CKalDoc* area, const char16_t** rest) {
    if (!text || !area) return 1;
    int32_t schritt = 0;
    const char16_t* e = nullptr;
    const int32_t zeile = Ausw_Zeilennummer(text, &schritt, &e, area, 1);
    if (zeile <= 0 || !e) return 1;
    if (*e == u'(') {
        const char16_t* s = nullptr;
        schritt = Ausw_Zeilennummer(e + 1, nullptr, &s, area, 0);
        if (schritt <= 0 || !s || *s != u')') return 1;
        e = s + 1;
    }
    if (schritt <= 0) return 1;
    area->m_format.zeilschritt[0] = zeile;
    area->m_format.zeilschritt[1] = schritt;
    area->m_zeilegesetzt = 1;
    area->m_proz.datengeschrieben = 0; // the next data line goes exactly there
    if (rest) *rest = e;
    return 0;
}

int Ausw_ZeilnrKdo(const char16_t* text, int laenge, CKalDoc* area, KdoZiel* view, int versatz) {
    if (prozstufe > 0 && aktdataarb) area = aktdataarb;
    if (!area || !text) return 1;
    const int32_t altzeile = area->m_format.zeilschritt[0], altschritt = area->m_format.zeilschritt[1];
    const unsigned char altgesetzt = area->m_zeilegesetzt, altgeschrieben = area->m_proz.datengeschrieben;
    const char16_t* rest = nullptr;
    if (Ausw_ZeilnrMitSchritt(text, area, &rest)) return 1;
    if (!*rest) return 0;
    auto zurueck = [&] {
        area->m_format.zeilschritt[0] = altzeile;
        area->m_format.zeilschritt[1] = altschritt;
        area->m_zeilegesetzt = altgesetzt;
        area->m_proz.datengeschrieben = altgeschrieben;
    };
    if (*rest != u':' && *rest != u'_') {
        zurueck();
        return 1;
    }
    // Only the procedure line runner takes follow-ups.
    if (prozstufe == 0) {
        zurueck();
        return 0;
    }
    // A follow-up that is running may not leave another one.
    if (folgeaktion) {
        zurueck();
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3399), kdowort));
        return -1;
    }
    const int doppelpunkt = static_cast<int>(rest - text);
    if (view && versatz >= 0 && doppelpunkt >= versatz)
        Merk_Folgeaktion(view, view->m_kdo.param, laenge - versatz, doppelpunkt - versatz);
    else
        Merk_Folgeaktion(view, text, laenge, doppelpunkt);
    return 0;
}

int Kdo_Ziffer(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    std::u16string ganz = kdowort ? kdowort : u"";
    const int versatz = static_cast<int>(ganz.size());
    if (text && laenge > 0) ganz.append(text, static_cast<size_t>(laenge));
    const bool zeilnr = (view && view->m_kdo.prefix) || ganz.find(u'(') != std::u16string::npos;
    if (zeilnr) {
        // The follow-up keeps the raw text of the view's buffer; the digit stands in front of it.
        const bool ausview = view && text == view->m_kdo.param;
        const int rc = Ausw_ZeilnrKdo(ganz.c_str(), static_cast<int>(ganz.size()), doc, view, ausview ? versatz : -1);
        if (rc > 0) return Meld_Fehler(MELD_3021);
        return rc < 0 ? 1 : 0;
    }
    const char16_t* e = nullptr;
    const int n = Lies_ArbNr(ganz.c_str(), &e);
    if (n < 0 || *e) return Meld_Fehler(MELD_3021);
    if (!doktab[n] && Create_Arb(n) < 0) return 1;
    focusdoknum = static_cast<short>(n);
    Zeige_ArbFenster(doktab[n]);
    return 0;
}

int Kdo_SetF(KdoZiel&, const char16_t*, char16_t* text, int laenge) {
    const std::u16string op(text ? text : u"", text && laenge > 0 ? static_cast<size_t>(laenge) : 0);
    if (op.empty() || op[0] != u'(') return Meld_Fehler(MELD_3021);
    const char16_t* e = nullptr;
    const int n = Lies_ArbNr(op.c_str() + 1, &e);
    if (n < 0 || *e != u')') return Meld_Fehler(MELD_3021);
    std::u16string teil(e + 1);

    // The operand is checked whole before anything happens.
    std::u16string zeile, blaettern;
    int spalte = -1;
    if (const size_t d1 = teil.find(u':'); d1 != std::u16string::npos) {
        const size_t d2 = teil.find(u':', d1 + 1);
        if (d2 == std::u16string::npos || d2 != teil.size() - 1) return Meld_Fehler(MELD_3021);
        const std::u16string s = teil.substr(d1 + 1, d2 - d1 - 1);
        if (s.empty() || s.size() > 5 || s.find_first_not_of(u"0123456789") != std::u16string::npos)
            return Meld_Fehler(MELD_3021);
        spalte = std::stoi(std::string(s.begin(), s.end()));
        if (spalte < 1 || spalte > maxsatzlen) return Meld_Fehler(MELD_3021);
        zeile = teil.substr(0, d1);
    } else if (const size_t b = teil.find_first_of(u"<>"); b != std::u16string::npos) {
        zeile = teil.substr(0, b);
        blaettern = teil.substr(b);
    } else {
        zeile = teil;
    }

    if (Aktiv_Arb(n) < 0) return 1;
    focusdoknum = static_cast<short>(n);
    CKalDoc* ziel = doktab[n];
    KdoZiel* zv = Get_ErstesZiel(ziel);
    if (!zv) return 0;
    int rc = 0;
    if (!zeile.empty()) {
        if (zeile[0] != u'+' && zeile[0] != u'-') zeile.insert(zeile.begin(), u'#');
        rc = Ausf_KdoZeile(*zv, zeile.c_str(), KDOMODUS_INTERN, nullptr) ? 1 : 0;
    }
    if (rc == 0 && !blaettern.empty())
        rc = Ausf_KdoZeile(*zv, blaettern.c_str(), KDOMODUS_INTERN, nullptr) ? 1 : 0;
    if (rc == 0 && spalte > 0) zv->Set_ErsteSpalte(spalte - 1);
    if (doktab[n]) doktab[n]->UpdateViews(nullptr, 0, nullptr);
    return rc;
}
