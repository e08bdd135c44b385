// The switch commands: display and input modes of the view (EL, SCALE, EF, EW,
// EI, HEXA, SHOWLOW/SL/SHOWNIL, INDEX), program-wide switches (ES, RESINS, ERPR,
// TRACE), EDIT that reaches them by letter, SEARCH-OPTION and BEEP.
//
// RESINS, ERPR and TRACE set the very globals the settings store reads and
// writes, so a stored value and the command agree. SEARCH-OPTION sets only the
// case switch in force; the stored copy stays as the settings have it.
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/schriftmass.h"
#include "interp/kdohandler.h"
#include "platform/uihost.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The first n characters of the operand, upper-cased.
std::u16string Gross(const char16_t* text, int laenge, int n) {
    std::u16string g;
    if (!text || laenge <= 0) return g;
    g.resize(static_cast<size_t>(std::min(laenge, n)));
    Conv_UpperUni(g.data(), text, static_cast<int>(g.size()));
    return g;
}

// The on/off operand: 1 on, 0 off, -1 invalid. Nothing is on; "ON..." is on;
// any other word beginning with O (OFF, OF, O) is off.
int Ausw_EinAus(const char16_t* text, int laenge) {
    if (!text || laenge <= 0) return 1;
    const std::u16string g = Gross(text, laenge, 5);
    if (g.starts_with(u"ON")) return 1;
    if (g[0] == u'O') return 0;
    return -1;
}

void Neu_Zeichnen(CKalDoc* doc) {
    if (doc) doc->UpdateViews(nullptr, HINT_ALLESNEU, nullptr);
}

// One rule for every on/off switch: the target takes ein or aus; an invalid
// operand is refused and changes nothing.
template <class T> int Setze_Schalter(const char16_t* text, int laenge, T* ziel, T ein, T aus) {
    const int wert = Ausw_EinAus(text, laenge);
    if (wert < 0) return Meld_Fehler(MELD_3021);
    if (ziel) *ziel = wert ? ein : aus;
    return 0;
}

// A switch of the view (none without a view): the view takes the changed set.
template <class T>
int Setze_ViewSchalter(KdoZiel* view, const char16_t* text, int laenge, T ViewSchalter::*glied, T ein,
                       T aus) {
    if (!view) return Setze_Schalter<T>(text, laenge, nullptr, ein, aus);
    ViewSchalter s = view->m_schalter;
    if (Setze_Schalter<T>(text, laenge, &(s.*glied), ein, aus)) return 1;
    view->Set_Schalter(s);
    return 0;
}

// A switch of the view's display: repainted afterwards.
int Setze_Anzeige(CKalDoc* doc, KdoZiel* view, const char16_t* text, int laenge,
                  unsigned char ViewSchalter::*glied) {
    if (Setze_ViewSchalter(view, text, laenge, glied, static_cast<unsigned char>(1),
                           static_cast<unsigned char>(0)))
        return 1;
    Neu_Zeichnen(doc);
    return 0;
}

// The operand after one optional '='.
void Ohne_Gleich(char16_t*& text, int& laenge) {
    if (text && laenge > 0 && *text == u'=') ++text, --laenge;
}

// An operand of the form n or n,count,duration: the number at p, or keep when
// nothing readable stands there; p moves to the next comma.
int64_t Lies_Zahl(const char16_t*& p, const char16_t* ende, int64_t sonst) {
    int64_t wert = sonst;
    if (p < ende && *p != u',') {
        const std::u16string teil(p, static_cast<size_t>(std::find(p, ende, u',') - p));
        int fehler = 0;
        const char16_t* rest = nullptr;
        const int64_t z = Get_ZahlInt(teil.c_str(), &rest, &fehler);
        if (!fehler) wert = z;
    }
    p = std::find(p, ende, u',');
    return wert;
}

} // namespace

int Kdo_El(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    return Setze_Anzeige(doc, view, text, laenge, &ViewSchalter::lang);
}

int Kdo_Scale(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    return Setze_Anzeige(doc, view, text, laenge, &ViewSchalter::skala);
}

int Kdo_Hexa(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    return Setze_Anzeige(doc, view, text, laenge, &ViewSchalter::hexa);
}

int Kdo_Ef(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    KdoZiel* view = ziel.Sicht();
    return Setze_ViewSchalter(view, text, laenge, &ViewSchalter::eingabemodus, 1, 0);
}

// Word mode off leaves full-screen input on.
int Kdo_Ew(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    KdoZiel* view = ziel.Sicht();
    return Setze_ViewSchalter(view, text, laenge, &ViewSchalter::eingabemodus, 2, 1);
}

int Kdo_Ei(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    KdoZiel* view = ziel.Sicht();
    return Setze_ViewSchalter<unsigned char>(view, text, laenge, &ViewSchalter::einrueck, 1, 0);
}

int Kdo_Es(KdoZiel&, const char16_t*, char16_t* text, int laenge) {
    return Setze_Schalter<unsigned char>(text, laenge, &seqmodus, 1, 0);
}

int Kdo_Resins(KdoZiel&, const char16_t*, char16_t* text, int laenge) {
    return Setze_Schalter<unsigned char>(text, laenge, &insertreset, 1, 0);
}

int Kdo_Erpr(KdoZiel&, const char16_t*, char16_t* text, int laenge) {
    return Setze_Schalter<unsigned char>(text, laenge, &protokollerase, 1, 0);
}

int Kdo_Trace(KdoZiel&, const char16_t*, char16_t* text, int laenge) {
    return Setze_Schalter<unsigned char>(text, laenge, &debugwrite, 1, 0);
}

// SHOWLOW and SL switch the lower-case display; SHOWNIL with an operand picks
// how characters without a glyph are entered (F, S or P).
int Kdo_ShowLow(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (kdowort && std::u16string_view(kdowort) == u"SHOWNIL" && text && laenge > 0) {
        const std::u16string g = Gross(text, laenge, 1);
        const size_t i = std::u16string_view(u"FSP").find(g[0]);
        if (i == std::u16string_view::npos) return Meld_Fehler(MELD_3021);
        nilmodus = static_cast<unsigned char>(i);
        return 0;
    }
    return Setze_Anzeige(doc, view, text, laenge, &ViewSchalter::kleinanz);
}

// EDIT letter[=]value hands the value to the switch the letter names; without
// operand it ends sequential editing.
int Kdo_Edit(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!text || laenge <= 0) {
        seqmodus = 0;
        return 0;
    }
    using Schalterkdo = KdoFunktion;
    struct Weiter {
        const char16_t* kuerzel; // upper-cased start of the operand
        const char16_t* wort;
        Schalterkdo kdo;
    };
    // SC before S: the ruler is named by two letters.
    static const Weiter weiter[] = {
        {u"SC", u"SCALE", Kdo_Scale}, {u"F", u"EF", Kdo_Ef}, {u"H", u"HEXA", Kdo_Hexa}, {u"I", u"EI", Kdo_Ei},
        {u"L", u"EL", Kdo_El},        {u"W", u"EW", Kdo_Ew}, {u"S", u"ES", Kdo_Es}};
    const std::u16string g = Gross(text, laenge, 2);
    for (const Weiter& w : weiter) {
        if (!g.starts_with(w.kuerzel)) continue;
        const int n = static_cast<int>(std::char_traits<char16_t>::length(w.kuerzel));
        char16_t* rest = text + n;
        int restlen = laenge - n;
        Ohne_Gleich(rest, restlen);
        return Kdo_Aufruf(w.kdo, doc, view, w.wort, rest, restlen);
    }
    return Meld_Fehler(MELD_3021);
}

// INDEX [ON|6|8|L|OFF]: the line-number column; the grid is measured anew.
int Kdo_Index(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    int modus = 1;
    if (text && laenge > 0) {
        const std::u16string g = Gross(text, laenge, 5);
        if (g.starts_with(u"ON") || g[0] == u'6')
            modus = 1;
        else if (g[0] == u'8' || g[0] == u'L')
            modus = 2;
        else if (g[0] == u'O')
            modus = 0;
        else
            return Meld_Fehler(MELD_3021);
    }
    if (!view) return 0;
    ViewSchalter s = view->m_schalter;
    s.zeilnrmodus = modus;
    view->Set_Schalter(s);
    Schrift_Vergessen();
    view->Calc_WinSize(1);
    Neu_Zeichnen(doc);
    return 0;
}

// SEARCH-OPTION CASELESS[=ON|OFF]. CASELESS alone makes searching respect case,
// as CASELESS=OFF does.
int Kdo_SearchOption(KdoZiel&, const char16_t*, char16_t* text, int laenge) {
    if (!text || laenge <= 0 || Gross(text, laenge, 8) != u"CASELESS") return Meld_Fehler(MELD_3021);
    const std::u16string_view op(text, static_cast<size_t>(laenge));
    const size_t gleich = op.find(u'=');
    if (gleich == std::u16string_view::npos) {
        casesensitive = 1;
        return 0;
    }
    const std::u16string g = Gross(text + gleich + 1, laenge - static_cast<int>(gleich) - 1, 2);
    if (g == u"ON")
        casesensitive = 0;
    else if (g == u"OF")
        casesensitive = 1;
    else
        return Meld_Fehler(MELD_3021);
    return 0;
}

// BEEP [n][,count][,duration]: n up to 50 picks a system sound, above 50 a tone
// of n Hz. Never fails.
int Kdo_Beep(KdoZiel&, const char16_t*, char16_t* text, int laenge) {
    int64_t n = -1;
    int64_t anzahl = 1, dauer = 300;
    if (text && laenge > 0) {
        const char16_t* p = text;
        const char16_t* ende = text + laenge;
        if (*p >= u'0' && *p <= u'9') n = std::max<int64_t>(0, Lies_Zahl(p, ende, 0));
        p = std::find(p, ende, u',');
        if (p < ende) {
            ++p;
            anzahl = Lies_Zahl(p, ende, 1);
            if (p < ende) {
                ++p;
                dauer = Lies_Zahl(p, ende, 300);
            }
        }
    }
    if (anzahl < 1) anzahl = 1;
    if (dauer < 1) dauer = 300;
    anzahl = std::min<int64_t>(anzahl, INT_MAX);
    dauer = std::min<int64_t>(dauer, INT_MAX);
    if (n > 50) {
        const int hz = static_cast<int>(std::min<int64_t>(n, INT_MAX));
        for (int64_t i = 0; i < anzahl; ++i)
            kalw::Ui().Tone(hz, static_cast<int>(dauer));
        return 0;
    }
    using kalw::BeepKind;
    // n = 1 .. 5: asterisk, exclamation, hand, question, default sound.
    static const BeepKind arten[] = {BeepKind::Simple, BeepKind::Info,     BeepKind::Warning,
                                     BeepKind::Error,  BeepKind::Question, BeepKind::Default};
    const BeepKind art = n >= 1 && n <= 5 ? arten[n] : BeepKind::Simple;
    for (int64_t i = 0; i < anzahl; ++i)
        kalw::Ui().Beep(art);
    return 0;
}
