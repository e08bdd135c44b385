// WINDEF and WINOUT. Statements of WINDEF, one per command:
//   CLEAR (or empty)            forget the rows and the title
//   T=text                      the title, 1..500 characters
//   #S<n>=text[,P][,p[/a]]      a row: prompt, variable n (0..99), password,
//                               prompt lines p and answer lines a (1..16); a
//                               password row reads p alone
// WINOUT [a/b] shows the form with prompt width a and answer width b
// (characters, 8..800, 30 each by default) and sets #I99 to 0 after OK, else 1.
#include "interp/kdowindef.h"

#include "core/arbhilf.h"
#include "core/codetab.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "interp/kdohandler.h"
#include "interp/textoperand.h"
#include "interp/variablen.h"
#include "interp/kdoziel.h"

#include <string>
#include <vector>

WinDefSatz windefsatz[2];
unsigned char windefinput = 0;

void Reset_WinDef() {
    for (WinDefSatz& s : windefsatz) {
        for (WinDefZeile& z : s.tab)
            z = WinDefZeile{};
        s.titel.clear();
        s.anz = -1;
        s.dlg = CDefineDialog{};
    }
    windefinput = 0;
}
KALW_MODULRESET(RESET_WINDEF, Reset_WinDef)

WinDefSatz& WinDef_Satz() {
    return windefsatz[windefinput ? 1 : 0];
}

namespace {

constexpr int WINDEF_TITELMAX = 500;
constexpr int WINOUT_BREITEMIN = 8;
constexpr int WINOUT_BREITEMAX = 800;
constexpr int VAR_ERGEBNIS = 99; // #I99: 0 after OK, else 1

int WinDef_Fehler() {
    Meld_ERRNr(MELD_3021);
    return 1;
}

void WinDef_Leeren(WinDefSatz& s) {
    for (WinDefZeile& z : s.tab)
        z.prompt.clear();
    s.titel.clear();
    s.anz = 0;
}

// A text operand at p; false when it does not evaluate.
bool WinDef_Text(const char16_t* p, CKalDoc* doc, std::u16string& text, const char16_t** ende) {
    std::vector<char16_t> puf(static_cast<size_t>(maxsatzlen) + 2);
    short len = 0;
    if (Ausw_TextOperand(p, puf.data(), &len, ende, doc, 0, 0) < 0 || !*ende) return false;
    text.assign(puf.data(), static_cast<size_t>(len));
    return true;
}

// A number from 1 to 16 at p; -1 when there is none or it is out of range.
int Lies_Zeilen(const char16_t*& p) {
    int fehler = 0;
    const char16_t* ende = p;
    const int64_t n = Get_ZahlInt(p, &ende, &fehler);
    if (fehler || ende == p || n < 1 || n > CDefineDialog::ZEILEN_MAX) return -1;
    p = ende;
    return static_cast<int>(n);
}

// #S<n>=operand[,P][,p[/a]] behind the "#S". 0, or 1 after ERR 3021.
int WinDef_Zeile(WinDefSatz& s, const char16_t* p, CKalDoc* doc) {
    if (s.anz >= CDefineDialog::ZEILEN_MAX) return WinDef_Fehler();
    int fehler = 0;
    const char16_t* ende = p;
    const int64_t nr = Get_ZahlInt(p, &ende, &fehler);
    if (fehler || ende == p || nr < 0 || nr >= VARI_ANZ || *ende != u'=') return WinDef_Fehler();
    WinDefZeile z;
    z.varnr = static_cast<int16_t>(nr);
    if (!WinDef_Text(ende + 1, doc, z.prompt, &p) || z.prompt.empty()) return WinDef_Fehler();
    if (*p == u',' && Gross_Ascii(p[1]) == u'P') {
        z.passwort = 1;
        p += 2;
        if (*p == u',') ++p;
    } else if (*p == u',') {
        ++p;
    }
    if (*p) {
        if ((z.promptzeilen = Lies_Zeilen(p)) < 0) return WinDef_Fehler();
        if (!z.passwort) {
            if (*p++ != u'/') return WinDef_Fehler();
            if ((z.antwortzeilen = Lies_Zeilen(p)) < 0) return WinDef_Fehler();
        }
    }
    if (*p) return WinDef_Fehler();
    s.tab[s.anz++] = std::move(z);
    return 0;
}

} // namespace

int Kdo_WinDef(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    WinDefSatz& s = WinDef_Satz();
    if (s.anz < 0) WinDef_Leeren(s);
    const std::u16string arg(text ? text : u"", text && laenge > 0 ? static_cast<size_t>(laenge) : 0);
    const char16_t* p = arg.c_str();
    if (arg.empty() || Gross_Ascii(p[0]) == u'C') {
        WinDef_Leeren(s);
        return 0;
    }
    if (Gross_Ascii(p[0]) == u'T' && p[1] == u'=') {
        std::u16string titel;
        const char16_t* ende = nullptr;
        if (!WinDef_Text(p + 2, doc, titel, &ende) || *ende || titel.empty() ||
            titel.size() > WINDEF_TITELMAX)
            return WinDef_Fehler();
        s.titel = std::move(titel);
        return 0;
    }
    if (p[0] == u'#' && Gross_Ascii(p[1]) == u'S') return WinDef_Zeile(s, p + 2, doc);
    return WinDef_Fehler();
}

int Kdo_WinOut(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    KdoZiel* view = ziel.Sicht();
    WinDefSatz& s = WinDef_Satz();
    if (s.anz <= 0) return 1;
    CDefineDialog& dlg = s.dlg;
    dlg.m_promptbreite = dlg.m_antwortbreite = CDefineDialog::BREITE_STANDARD;
    if (text && laenge > 0) {
        const std::u16string arg(text, static_cast<size_t>(laenge));
        int fehler = 0;
        const char16_t* p = arg.c_str();
        const int64_t a = Get_ZahlInt(p, &p, &fehler);
        if (fehler || *p++ != u'/') return WinDef_Fehler();
        const int64_t b = Get_ZahlInt(p, &p, &fehler);
        if (fehler || *p || a < WINOUT_BREITEMIN || a > WINOUT_BREITEMAX || b < WINOUT_BREITEMIN ||
            b > WINOUT_BREITEMAX)
            return WinDef_Fehler();
        dlg.m_promptbreite = static_cast<int>(a);
        dlg.m_antwortbreite = static_cast<int>(b);
    }
    dlg.m_zeilen.clear();
    for (int i = 0; i < s.anz; ++i) {
        const WinDefZeile& z = s.tab[i];
        dlg.m_zeilen.push_back({z.prompt, z.varnr, z.promptzeilen, z.antwortzeilen, z.passwort != 0, {}});
    }
    dlg.m_titel = s.titel;
    dlg.m_bestaetigt = false;
    dlg.Antworten_Laden();
    const int rc = dlg.DoModal();
    // A host that answered OK without the form's OK (a scripted answer) has left
    // the answers in the fields.
    if (rc == kalw::ID_OK && !dlg.m_bestaetigt) dlg.OnOK();
    Set_VarI(VAR_ERGEBNIS, rc == kalw::ID_OK ? 0 : 1);
    kalw::CViewBase* fokus = view ? view->Basis_View() : nullptr;
    Set_FocusView(fokus);
    return 0;
}
