// The font pages and the colour page of the options sheet, and Set_Fonts, which
// makes the working display record the one in force.
//
// The font pages change the working record with every click so that the preview
// and the other font page see it; nothing reaches the record in force before the
// sheet applies. Face, size and style are rebuilt into what the views measure
// and paint only in Set_Fonts mode 1, once per apply.
#include "dialogs/optseiten_schrift.h"

#include "core/einstlisten.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/schriftmass.h"
#include "core/strhilf.h"
#include "interp/kdotext.h"
#include "lang/syhili.h"
#include "platform/ustring.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr double REIHE_FAKTOR = 1.08; // each size about 8 % above the one before
constexpr double REIHE_ENDE = 99.0;   // the series ends once a size passes this
constexpr int GROESSE_TIPPMIN = 3;    // typed sizes must be above this many points
constexpr int TIPPZEICHEN = 5;        // characters of a typed size that are read
constexpr int GEWICHT_FETT = 700, GEWICHT_NORMAL = 400;
constexpr int FETT_AB = 700;           // weights from here on tick "Fett"
constexpr size_t SCHRIFTBREITEN = 256; // elements of a record's width table that are copied

char16_t Klein(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The line of a list box's search by the beginning of a text, case ignored; a
// line equal to the text wins over one that only begins with it. -1 none.
int Zeile_Suchen(const std::vector<std::u16string>& zeilen, const std::u16string& text) {
    int anfang = -1;
    for (size_t i = 0; i < zeilen.size(); ++i) {
        const std::u16string& z = zeilen[i];
        if (z.size() < text.size()) continue;
        if (!std::equal(text.begin(), text.end(), z.begin(),
                        [](char16_t a, char16_t b) { return Klein(a) == Klein(b); }))
            continue;
        if (z.size() == text.size()) return static_cast<int>(i);
        if (anfang < 0) anfang = static_cast<int>(i);
    }
    return anfang;
}

// The leading number of a text (as the C library reads it), 0 for none.
double Zahl_Von(const std::u16string& text) {
    const std::string s = kalw::U16ToUtf8(text);
    return std::strtod(s.c_str(), nullptr);
}

} // namespace

std::u16string Opt_GroessenText(int groesse) {
    const int betrag = std::abs(groesse);
    char text[32];
    if (betrag % 10)
        std::snprintf(text, sizeof text, "%3.1f", betrag / 10.0);
    else
        std::snprintf(text, sizeof text, "%d", betrag / 10);
    return kalw::AsciiToU16(text);
}

std::vector<std::u16string> Opt_GroessenReihe(int groesse, int* zeile) {
    const std::u16string akttext = Opt_GroessenText(groesse);
    const double akt = std::abs(groesse) / 10.0;
    std::vector<std::u16string> reihe;
    double wert = 3.0;
    int letzte = 3;
    for (;;) {
        while (static_cast<int>(wert) == letzte)
            wert *= REIHE_FAKTOR;
        const int naechste = static_cast<int>(wert);
        reihe.push_back(Opt_GroessenText(letzte * 10));
        if (akt > letzte && akt < naechste) reihe.push_back(akttext);
        if (wert > REIHE_ENDE) break;
        letzte = naechste;
    }
    if (zeile) {
        const auto it = std::find(reihe.begin(), reihe.end(), akttext);
        *zeile = it == reihe.end() ? -1 : static_cast<int>(it - reihe.begin());
    }
    return reihe;
}

// ---- Pages 5 and 8 ----

COptSchrift::COptSchrift(bool druck)
    : OptSeite(druck ? OPTS_SCHRIFTDRUCKEN : OPTS_SCHRIFTFENSTER), m_druck(druck) {}

std::u16string& COptSchrift::Name() {
    return m_druck ? fensterschrift2.druckname : fensterschrift2.bildname;
}
int& COptSchrift::Groesse() {
    return m_druck ? fensterschrift2.druckgroesse : fensterschrift2.bildgroesse;
}
int& COptSchrift::Gewicht() {
    return m_druck ? fensterschrift2.druckgewicht : fensterschrift2.bildgewicht;
}
unsigned char& COptSchrift::Kursiv() {
    return m_druck ? fensterschrift2.druckkursiv : fensterschrift2.bildkursiv;
}
int& COptSchrift::Zusatz() {
    return m_druck ? fensterschrift2.druckzusatzbreite : fensterschrift2.bildzusatzbreite;
}

void COptSchrift::Laden() {
    m_name = Name();
    m_groesse = Groesse();
    m_fett = Gewicht() >= FETT_AB ? 1 : 0;
    m_kursiv = Kursiv() ? 1 : 0;
    m_zusatz = Zusatz();
    m_nurfix = fensterschrift2.nurfix ? 1 : 0;
    m_nurtruetype = fensterschrift2.nurtruetype ? 1 : 0;
}

void COptSchrift::Liste_Fuellen() {
    m_liste.clear();
    if (m_familien)
        for (const SchriftFamilie& f : m_familien()) {
            if (fensterschrift2.nurtruetype && !f.skalierbar) continue;
            if (fensterschrift2.nurfix && !f.fix) continue;
            if (Zeile_Suchen(m_liste, f.name) < 0) m_liste.push_back(f.name);
        }
    m_listenzeile = Zeile_Suchen(m_liste, Name());
}

void COptSchrift::Vorbereiten() {
    Laden();
    Liste_Fuellen();
    m_reihe = Opt_GroessenReihe(m_groesse, &m_groessezeile);
    m_initfertig = true;
    if (m_zeigen) m_zeigen();
}

void COptSchrift::Gezeigt() {
    Vorbereiten();
}

void COptSchrift::Schrift_Gewaehlt(int zeile) {
    if (zeile < 0 || zeile >= static_cast<int>(m_liste.size())) return;
    m_listenzeile = zeile;
    m_name = Name() = m_liste[static_cast<size_t>(zeile)];
}

void COptSchrift::Groesse_Gewaehlt(int zeile) {
    if (zeile < 0 || zeile >= static_cast<int>(m_reihe.size())) return;
    m_groessezeile = zeile;
    m_groesse = Groesse() = static_cast<int>(std::fabs(Zahl_Von(m_reihe[static_cast<size_t>(zeile)])) * 10);
}

void COptSchrift::Groesse_Getippt(const std::u16string& text) {
    const double wert = std::fabs(Zahl_Von(text.substr(0, TIPPZEICHEN)));
    if (!(wert > GROESSE_TIPPMIN)) return;
    m_groesse = Groesse() = static_cast<int>(wert * 10);
}

void COptSchrift::Fett_Geaendert(bool fett) {
    m_fett = fett ? 1 : 0;
    Gewicht() = fett ? GEWICHT_FETT : GEWICHT_NORMAL;
}

void COptSchrift::Kursiv_Geaendert(bool kursiv) {
    m_kursiv = kursiv ? 1 : 0;
    Kursiv() = kursiv ? 1 : 0;
}

void COptSchrift::Filter_Geaendert(bool nurfix, bool nurtruetype) {
    fensterschrift2.nurfix = nurfix ? 1 : 0;
    fensterschrift2.nurtruetype = nurtruetype ? 1 : 0;
    Vorbereiten();
}

void COptSchrift::Zusatz_Geaendert(int prozent) {
    m_zusatz = prozent;
    if (m_initfertig) Zusatz() = prozent;
}

SchriftWahl COptSchrift::Vorschau_Wahl(int dpi) const {
    SchriftWahl s;
    s.name = m_name.empty() ? std::u16string(OPT_SCHRIFT) : m_name;
    s.pixelhoehe = std::max(1, -Calc_FontHoehe(m_groesse, dpi));
    s.gewicht = m_druck ? fensterschrift2.druckgewicht : fensterschrift2.bildgewicht;
    s.kursiv = (m_druck ? fensterschrift2.druckkursiv : fensterschrift2.bildkursiv) != 0;
    return s;
}

int COptSchrift::Vorschau_Messen(SchriftQuelle* quelle, int dpi) {
    const SchriftWahl s = Vorschau_Wahl(dpi);
    int hoehe = 0, zelle = 0;
    if (quelle && !quelle->Metrik(s, &hoehe, &zelle)) zelle = 0;
    unsigned char prop = 0;
    Get_CharWidths(quelle, s, &prop, nullptr, nullptr, &zelle, Zusatz(), nullptr);
    m_zusatzaktiv = prop == 1;
    return zelle;
}

std::unique_ptr<OptSeite> Neu_OptSchriftFenster() {
    return std::make_unique<COptSchrift>(false);
}
std::unique_ptr<OptSeite> Neu_OptSchriftDrucken() {
    return std::make_unique<COptSchrift>(true);
}

// ---- Page 6 ----

const std::array<FarbTabZeile, OPT_FARBZEILEN> Farben_Tab = {{
    {MELD_3088, FARB_FCMARKOV, FARB_BCMARKOV},
    {MELD_3089, FARB_FCMARKNOV, FARB_BCMARKNOV},
    {MELD_3090, FARB_FCOVER, FARB_BCOVER},
    {MELD_3091, FARB_FCNOVER, FARB_BCNOVER},
    {MELD_3101, FARB_FCDATSEL, FARB_BCDATSEL},
    {MELD_3092, FARB_FCCMDLINE, FARB_BCCMDLINE},
    {MELD_3129, FARB_FCCMDLSEL, FARB_BCCMDLSEL},
    {MELD_3093, FARB_FCSTATUS, FARB_BCSTATUS},
    {MELD_3094, FARB_FCRECNUM, FARB_BCRECNUM},
    {MELD_3102, FARB_FCRECSEL, FARB_BCRECSEL},
    {MELD_3095, FARB_FCRECMARK, FARB_BCRECMARK},
    {MELD_3309, FARB_FCRECMARKSELE, FARB_BCRECMARKSELE},
    {MELD_3096, FARB_FCSCALE, FARB_BCSCALE},
    {MELD_3366, FARB_FCSCALESEL, FARB_BCSCALESEL},
    {MELD_3097, FARB_FCFIND, FARB_BCFIND},
    {MELD_3098, FARB_FCFINDASK, FARB_BCFINDASK},
    {MELD_3310, FARB_FCFINDSEL, FARB_BCFINDSEL},
    {MELD_3311, FARB_FCFINDASKSEL, FARB_BCFINDASKSEL},
    {MELD_3465, FARB_FCMARKINFO, FARB_BCMARKINFO},
    {MELD_3468, FARB_FCMARKWARN, FARB_BCMARKWARN},
    {MELD_3472, FARB_FCMARKSERR, FARB_BCMARKSERR},
    {MELD_3469, FARB_FCMARKERR, FARB_BCMARKERR},
    {MELD_3099, -1, FARB_BCNUSED},
}};

std::vector<std::u16string> COptFarben::Namen() {
    std::vector<std::u16string> namen;
    for (const FarbTabZeile& z : Farben_Tab)
        namen.emplace_back(Get_ResString(z.textid));
    return namen;
}

void COptFarben::Vorbereiten() {
    for (size_t i = 0; i < Farben_Tab.size(); ++i) {
        m_vorder[i] = Farben_Tab[i].vorder >= 0 ? farben[Farben_Tab[i].vorder] : 0;
        m_hinter[i] = Farben_Tab[i].hinter >= 0 ? farben[Farben_Tab[i].hinter] : 0;
    }
}

void COptFarben::Anwenden() {
    for (size_t i = 0; i < Farben_Tab.size(); ++i) {
        if (Farben_Tab[i].vorder >= 0) farben[Farben_Tab[i].vorder] = m_vorder[i];
        if (Farben_Tab[i].hinter >= 0) farben[Farben_Tab[i].hinter] = m_hinter[i];
    }
    Syhili_LadeFarben(nullptr);
}

void COptFarben::Farbe_Gewaehlt(bool vordergrund, uint32_t farbe) {
    if (m_zeile < 0 || m_zeile >= OPT_FARBZEILEN) return;
    const auto z = static_cast<size_t>(m_zeile);
    if (vordergrund && Farben_Tab[z].vorder < 0) return;
    (vordergrund ? m_vorder : m_hinter)[z] = farbe & 0xFFFFFF;
}

std::unique_ptr<OptSeite> Neu_OptFarben() {
    return std::make_unique<COptFarben>();
}

// ---- Set_Fonts ----

void Set_Fonts(int modus, AnzeigeEinst& ziel, const AnzeigeEinst& quelle) {
    ziel.tabeingabe[0] = quelle.tabeingabe[0];
    ziel.tabausgabe[0] = quelle.tabausgabe[0];
    ziel.bildname = quelle.bildname;
    ziel.aktbildname = quelle.aktbildname;
    ziel.druckname = quelle.druckname;
    ziel.aktdruckname = quelle.aktdruckname;
    ziel.nurfix = quelle.nurfix;
    ziel.nurtruetype = quelle.nurtruetype;
    ziel.bildgewicht = quelle.bildgewicht;
    ziel.druckgewicht = quelle.druckgewicht;
    ziel.bildkursiv = quelle.bildkursiv;
    ziel.druckkursiv = quelle.druckkursiv;
    ziel.bildzusatzbreite = quelle.bildzusatzbreite;
    ziel.druckzusatzbreite = quelle.druckzusatzbreite;
    ziel.bildgroesse = quelle.bildgroesse;
    ziel.druckgroesse = quelle.druckgroesse;
    // The width tables are buffers of each record; a copy of a record may share them.
    if (ziel.feld4a && quelle.feld4a && ziel.feld4a != quelle.feld4a)
        std::copy_n(quelle.feld4a, SCHRIFTBREITEN, ziel.feld4a);
    if (ziel.feld4b && quelle.feld4b && ziel.feld4b != quelle.feld4b)
        std::copy_n(quelle.feld4b, SCHRIFTBREITEN, ziel.feld4b);
    if (modus != 1) return;

    // The special variables see the screen font in force.
    schriftbildname = ziel.bildname;
    schriftbildgroesse = ziel.bildgroesse;
    Schrift_Messen();
    // The command field is drawn by the views in the window font, so the
    // repaint below brings it along.
    Syhili_CreateFonts(0);
    Syhili_CreateFonts(1);
    alleupdate = 1;
    Update_AlleArb();
}
