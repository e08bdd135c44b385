// The options sheet without its windows: the page table, the order in which the
// pages are loaded, checked and applied, and the page shown. The orders are not
// the page numbers: they are the orders of the sheet's child windows, on which the
// pages' side effects depend (page 3's tab definition is parsed by its check before
// page 11 sets the view's tab character; page 16 compares its flags with what the
// pages before it applied; page 17 comes last, after the settings it does not touch).
// The pages keep nothing of their own between runs; the sheet persists nothing.
#include "dialogs/optneu.h"

#include "core/arbhilf.h"
#include "core/meldnr.h"
#include "core/meldtab.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "dialogs/zeichentabelle.h"
#include "interp/kdotext.h"
#include "interp/kdoziel.h"
#include "platform/format.h"

namespace {

constexpr OptSeitenZeile Zeile(int titelid, int dialogid) {
    return {1, titelid, dialogid, nullptr};
}

// Fills in the German titles of the message table; the form asks the table in the
// language in force.
std::array<OptSeitenZeile, OPT_SEITEN> Mit_Titeln(std::array<OptSeitenZeile, OPT_SEITEN> tab) {
    for (OptSeitenZeile& z : tab)
        z.titel = MeldTab_SucheDe(z.titelid);
    return tab;
}

// Taking the controls and showing the fields: the order of the child windows.
constexpr std::array<int, OPT_SEITEN> FELDFOLGE = {1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                   10, 11, 12, 13, 14, 18, 15, 16, 17};
// Preparing after loading: the listed preparations first, each in its place.
constexpr std::array<int, OPT_SEITEN> VORBEREITFOLGE = {1,  2,  3,  4,  5,  8,  6,  7,  9,
                                                        10, 11, 12, 13, 18, 14, 15, 16, 17};
// Writing the settings; pages 5 and 8 edit the working display record, which
// Set_Fonts has made active before.
constexpr int ANWENDFOLGE[] = {1, 2, 3, 4, 6, 7, 9, 10, 11, 12, 13, 18, 14, 15, 16, 17};

} // namespace

const std::array<OptSeitenZeile, OPT_SEITEN> Opt_SeitenTab = Mit_Titeln({
    Zeile(3285, 156), // Bearbeiten
    Zeile(3286, 157), // Sicherung
    Zeile(3287, 158), // Tabulator
    Zeile(3288, 159), // Suchen
    Zeile(3289, 160), // Schrift Fenster
    Zeile(3290, 161), // Farben
    Zeile(3291, 162), // Drucken
    Zeile(3292, 172), // Schrift Drucken
    Zeile(3293, 163), // Code / Shell
    Zeile(3294, 164), // Sonderzeichen 1
    Zeile(3295, 170), // Sonderzeichen 2
    Zeile(3296, 165), // Protokoll
    Zeile(3297, 166), // Filter
    Zeile(3298, 167), // Verschiedenes
    Zeile(3372, 180), // Standard-Werte
    Zeile(3299, 168), // Sichern INI
    Zeile(3300, 173), // Nächster Start
    Zeile(3490, 482), // Eclipse
});

int optseite = 1;

void Opt_BereichMelden(int min, int max) {
    Box_Warnung(kalw::Str_Format(Get_ResString(MELD_3650), min, max));
}

bool OptSeite::Felder_Nehmen() {
    if (m_nehmen) m_nehmen();
    for (const OptBindung& b : Bindungen()) {
        if (b.art != OptFeldArt::Zahl || !b.wert) continue;
        if (*b.wert < b.min || *b.wert > b.max) {
            Opt_BereichMelden(b.min, b.max);
            return false;
        }
    }
    return true;
}

void OptSeite::Felder_Zeigen() {
    if (m_zeigen) m_zeigen();
}

COptNeu::COptNeu() {
    using Fabrik = std::unique_ptr<OptSeite> (*)();
    static constexpr Fabrik FABRIKEN[OPT_SEITEN] = {
        Neu_OptBearbeiten,     Neu_OptSicherung,    Neu_OptTabulator,  Neu_OptSuchen,
        Neu_OptSchriftFenster, Neu_OptFarben,       Neu_OptDrucken,    Neu_OptSchriftDrucken,
        Neu_OptCodeShell,      Neu_OptSondZeich1,   Neu_OptSondZeich2, Neu_OptProtokoll,
        Neu_OptFilter,         Neu_OptVerschiedene, Neu_OptZusatz1,    Neu_OptSichern,
        Neu_OptNext,           Neu_OptEclipse,
    };
    for (int i = 0; i < OPT_SEITEN; ++i) {
        m_seiten[i] = FABRIKEN[i]();
        m_seiten[i]->m_blatt = this;
    }
}

COptNeu::~COptNeu() = default;

void COptNeu::Oeffnen() {
    Load_Werte(1);
    Load_Werte(2);
    m_aktseite = 0;
    Seite_Waehlen(1);
    optseite = 1;
}

void COptNeu::Load_Werte(int modus) {
    Set_Fonts(0, fensterschrift2, fensterschrift);
    for (auto& s : m_seiten)
        s->Laden();
    if (modus != 2) return;
    for (int nr : VORBEREITFOLGE)
        Seite(nr).Vorbereiten();
    for (int nr : FELDFOLGE)
        Seite(nr).Felder_Zeigen();
}

int COptNeu::Check_Seite(int nummer) {
    if (nummer < 1 || nummer > OPT_SEITEN) return 1;
    return Seite(nummer).Pruefen() ? 1 : 0;
}

int COptNeu::Seite_Waehlen(int nummer) {
    if (nummer < 1 || nummer > OPT_SEITEN) return 0;
    if (nummer == m_aktseite) return 1;
    if (m_aktseite && !Check_Seite(m_aktseite)) return 0;
    m_aktseite = nummer;
    optseite = nummer;
    OptSeite& seite = Seite(nummer);
    if (zeichnsadlg) Opt_ZeichSeite(seite);
    seite.Gezeigt();
    return 1;
}

int COptNeu::Apply_Werte() {
    // A refused field or page leaves every setting as it was: nothing is written
    // before all pages have given their fields.
    for (int nr : FELDFOLGE)
        if (!Seite(nr).Felder_Nehmen()) return 0;
    if (m_aktseite && !Check_Seite(m_aktseite)) return 0;
    Set_Fonts(1, fensterschrift, fensterschrift2);
    Set_Fonts(0, fensterschrift2, fensterschrift);
    for (int nr : ANWENDFOLGE)
        Seite(nr).Anwenden();
    alleupdate = 1;
    Update_AlleArb();
    return 1;
}

void COptNeu::Uebernehmen() {
    Apply_Werte();
}

int COptNeu::OK() {
    return Apply_Werte() ? kalw::ID_OK : 0;
}

void Get_OptSeiteHelpId(uint32_t* kontext) {
    if (optseite < 1 || optseite > OPT_SEITEN) return;
    *kontext = 0x20000u + static_cast<uint32_t>(Opt_SeitenTab[optseite - 1].dialogid);
}

void OnOptionen(KdoZiel* view) {
    COptNeu blatt;
    blatt.m_view = view;
    blatt.DoModal();
    if (view)
        Set_FocusView(view->Basis_View());
    else
        Set_FocusView(nullptr);
}
