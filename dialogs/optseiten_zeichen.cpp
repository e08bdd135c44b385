// The pages "Tabulator", "Sonderzeichen 1" and "Sonderzeichen 2" of the options
// sheet. The characters of "SingleChars" go through the one key table as
// numbers; the tab characters through the working display record, because the
// font pages copy that record as a whole (Set_Fonts) and apply makes it active.
//
// The character table is shared with the edit views (33037, 33039). The pages
// mark a table they took over (zeichbesitzer): only such a table follows the
// sheet's page changes, and it closes when its pages go, so it never calls
// into a page that is gone.
#include "dialogs/optseiten_zeichen.h"

#include "core/inisektionen.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "dialogs/kdodialoge.h"
#include "dialogs/zeichentabelle.h"
#include "interp/kdotab.h"
#include "interp/kdoziel.h"

#include <algorithm>

namespace {

constexpr int ID_EXPAND = 1000;
constexpr int ID_TABSCMDO = 1065;
constexpr int ID_TABEIN = 1083;
constexpr int ID_TABAUS = 1084;
constexpr int ID_NILPUNKT = 1072;
constexpr int ID_NILPIXEL = 1472;
constexpr int ID_ZEICHENSATZ = 1265;
constexpr int ZEICH_MAX = 3;      // the character or its three-digit code
constexpr int TABSCMDO_MAX = 128; // length of the standard tab definition

constexpr OptZeichFeld SONDZEICH1[] = {
    {1074, u"CmdSplit", u"Kommando-Trennzeichen"},
    {1077, u"VariableSign", u"Variablen-Kennzeichen"},
    {1078, u"WholeArea", u"Gesamter Arbeitsbereich"},
    {1081, u"SinglePattern", u"Pattern für ein Zeichen"},
    {1082, u"MultiPattern", u"Pattern für mehrere Zeichen"},
    {1085, u"Label", u"Label-Beginn"},
    {1075, u"CmdChar1", u"Kommandozeichen 1"},
    {1076, u"CmdChar2", u"Kommandozeichen 2"},
    {1086, u"MarkArea", u"Markierter Bereich"},
};
constexpr OptZeichFeld SONDZEICH2[] = {
    {1070, u"OutNotPrintable", u"Nicht abdruckbare Zeichen"},
    {1071, u"OutRecordEnd", u"Satzende-Zeichen"},
    {ID_NILPUNKT, u"OutNilPoint", u"Nil-Punkt"},
    {1073, u"DosCmd", u"DOS-Kommando"},
    {1079, u"FirstRecord", u"Erster Satz"},
    {1080, u"LastRecord", u"Letzter Satz"},
    {1087, u"StringSubst", u"String-Ersetzung"},
    {1088, u"Commentar", u"Kommentar-Beginn"},
};

// The sheet (or the page itself when it has none) whose pages took the open
// table over; null while the table is the views' or none is open.
const void* zeichbesitzer = nullptr;

const void* Besitzer(const OptSeite& seite) {
    return seite.m_blatt ? static_cast<const void*>(seite.m_blatt) : static_cast<const void*>(&seite);
}

// The character pages of the sheet of seite (seite alone without a sheet).
std::vector<OptZeichSeite*> Zeich_Seiten(OptSeite& seite) {
    std::vector<OptZeichSeite*> seiten;
    if (!seite.m_blatt) {
        if (auto* z = dynamic_cast<OptZeichSeite*>(&seite)) seiten.push_back(z);
        return seiten;
    }
    for (const int nr : {OPTS_TABULATOR, OPTS_SONDZEICH1, OPTS_SONDZEICH2})
        if (auto* z = dynamic_cast<OptZeichSeite*>(&seite.m_blatt->Seite(nr))) seiten.push_back(z);
    return seiten;
}

// The buttons of the three pages show optzeichknopf. The page's own fields
// are taken first so that what the user typed stays.
void Knoepfe_Zeigen(OptSeite& seite) {
    for (OptZeichSeite* z : Zeich_Seiten(seite)) {
        if (z->m_nehmen) z->m_nehmen();
        if (z->m_zeigen) z->m_zeigen();
    }
}

std::u16string Zeich_Text(char16_t c) {
    return std::u16string(1, c ? c : u' ');
}

// A one-character setting: the character and its terminator.
void Zeichen_Schreiben(char16_t* ziel, char16_t c) {
    ziel[0] = c;
    ziel[1] = 0;
}

} // namespace

bool optzeichknopf = true;

OptZeichSeite::OptZeichSeite(int nummer, std::span<const OptZeichFeld> felder, bool tabs)
    : OptSeite(nummer), m_def(felder), m_felder(felder.size()), m_tabs(tabs) {
    // A new sheet starts with the buttons on; a table it did not open is the views'.
    optzeichknopf = true;
}

OptZeichSeite::~OptZeichSeite() {
    // A table the pages took over goes with them, as a window goes with its owner.
    if (!zeichnsadlg || zeichbesitzer != Besitzer(*this)) return;
    zeichbesitzer = nullptr;
    optzeichknopf = true;
    zeichnsadlg->m_feldsetzen = nullptr;
    zeichnsadlg->m_seitezu = nullptr;
    zeichnsadlg->m_art = 0;
    zeichnsadlg->Schliessen();
}

std::u16string* OptZeichSeite::Feld(int id) {
    if (m_tabs && id == ID_TABEIN) return &m_tabein;
    if (m_tabs && id == ID_TABAUS) return &m_tabaus;
    for (size_t i = 0; i < m_def.size(); ++i)
        if (m_def[i].id == id) return &m_felder[i];
    return nullptr;
}

void OptZeichSeite::Zeichen_Setzen(char16_t c) {
    if (m_nehmen) m_nehmen();
    std::u16string* feld = Feld(m_fokusid);
    if (!feld) return;
    *feld = std::u16string(1, c);
    if (m_zeigen) m_zeigen();
}

void OptZeichSeite::Zeichensatz() {
    Set_Fonts(0, fensterschrift2, fensterschrift);
    const void* besitzer = Besitzer(*this);
    // Closing the table tells the pages; they turn their buttons on again.
    auto zu = [this] {
        zeichbesitzer = nullptr;
        zeichnsadlg = nullptr;
        optzeichknopf = true;
        Knoepfe_Zeigen(*this);
    };
    if (!zeichnsadlg) {
        auto dlg = std::make_unique<CZeichNsa>();
        zeichnsadlg = dlg.get();
        // Hooks before the window: a host that cannot show it closes it at
        // once, and the closing puts the buttons back on.
        zeichbesitzer = besitzer;
        dlg->m_art = m_nummer;
        dlg->m_seitezu = zu;
        optzeichknopf = false;
        Knoepfe_Zeigen(*this);
        kalw::Dialogs().ShowModeless(std::move(dlg));
        if (!zeichnsadlg) return;
    } else {
        zeichnsadlg->Aktivieren();
        if (zeichbesitzer != besitzer) {
            // The views' table serves the pages from now on.
            zeichbesitzer = besitzer;
            zeichnsadlg->m_seitezu = zu;
        }
    }
    Opt_ZeichSeite(*this);
}

void Opt_ZeichSeite(OptSeite& seite) {
    if (!zeichnsadlg || !zeichbesitzer || zeichbesitzer != Besitzer(seite)) return;
    zeichnsadlg->m_art = seite.m_nummer;
    if (auto* z = dynamic_cast<OptZeichSeite*>(&seite))
        zeichnsadlg->m_feldsetzen = [z](char16_t c) { z->Zeichen_Setzen(c); };
    else
        zeichnsadlg->m_feldsetzen = nullptr;
}

void OptZeichSeite::Tabs_Laden() {
    m_tabein = Zeich_Text(fensterschrift2.tabeingabe[0]);
    m_tabaus = Zeich_Text(fensterschrift2.tabausgabe[0]);
}

void OptZeichSeite::Laden() {
    for (size_t i = 0; i < m_def.size(); ++i)
        m_felder[i] = Zeich_Text(static_cast<char16_t>(Opt_Zahl(SEK_SINGLECHARS, m_def[i].schluessel)));
    if (m_tabs) Tabs_Laden();
    m_fokusid = 0;
}

void OptZeichSeite::Gezeigt() {
    m_fokusid = 0;
    if (!m_tabs) return;
    if (m_nehmen) m_nehmen();
    Tabs_Laden();
    if (m_zeigen) m_zeigen();
}

bool OptZeichSeite::Zeichen_Pruefen(char16_t& ein, char16_t& aus) {
    if (!Felder_Nehmen()) return false;
    char16_t c = 0;
    bool gut = std::all_of(m_felder.begin(), m_felder.end(),
                           [&](const std::u16string& f) { return Get_SondZeichen(&c, f) == 0; });
    if (m_tabs) gut = gut && Get_SondZeichen(&ein, m_tabein) == 0 && Get_SondZeichen(&aus, m_tabaus) == 0;
    if (!gut) Meld_ERRNr(MELD_3120);
    return gut;
}

int OptZeichSeite::Pruefen() {
    char16_t ein = 0, aus = 0;
    if (!Zeichen_Pruefen(ein, aus)) return 0;
    if (m_tabs) {
        Zeichen_Schreiben(fensterschrift2.tabeingabe, ein);
        Zeichen_Schreiben(fensterschrift2.tabausgabe, aus);
    }
    return 1;
}

void OptZeichSeite::Anwenden() {
    // The checks accepted every field; a field refused all the same keeps its setting.
    for (size_t i = 0; i < m_def.size(); ++i) {
        char16_t c = 0;
        if (Get_SondZeichen(&c, m_felder[i]) == 0) Opt_SetzeZahl(SEK_SINGLECHARS, m_def[i].schluessel, c);
    }
}

KdoZiel* OptZeichSeite::View() const {
    return m_blatt ? m_blatt->m_view : nullptr;
}

OptBindung OptZeichSeite::Zeichen_Bindung(int id, const char16_t* text, std::u16string& feld,
                                          const char16_t* gruppe) {
    OptBindung b;
    b.id = id;
    b.art = OptFeldArt::Text;
    b.text = text;
    b.gruppe = gruppe;
    b.textwert = &feld;
    b.max = ZEICH_MAX;
    b.fokus = [this, id] { m_fokusid = id; };
    return b;
}

OptBindung OptZeichSeite::Zeichen_Knopf() {
    OptBindung b;
    b.id = ID_ZEICHENSATZ;
    b.art = OptFeldArt::Knopf;
    b.text = u"&Zeichensatz";
    b.aktiv = &optzeichknopf;
    b.aktion = [this] { Zeichensatz(); };
    return b;
}

// ---- Page 3 "Tabulator" ----

COptTabulator::COptTabulator() : OptZeichSeite(OPTS_TABULATOR, {}, true) {}

void COptTabulator::Laden() {
    OptZeichSeite::Laden();
    m_expand = Opt_Zahl(SEK_TABULATOR, u"Expand");
    m_tabscmdo = Opt_Text(SEK_TABULATOR, u"TabsCmdo");
    m_geparst = false;
}

int COptTabulator::Pruefen() {
    char16_t ein = 0, aus = 0;
    if (!Zeichen_Pruefen(ein, aus)) return 0;
    // Set_TabPositionen parses into the definition in force; that one must
    // stay until the sheet applies, so it is put back after the parse.
    const unsigned char altein = tabsein;
    const char16_t altzeichen = tabzeichen;
    const short altanzahl = tabanzahl;
    std::array<short, TABPOS_MAX + 1> altpos{};
    std::copy(std::begin(tabpositionen), std::end(tabpositionen), altpos.begin());
    const int rc = Set_TabPositionen(m_tabscmdo.c_str(), View());
    if (rc == 0) {
        m_tabzeichen = tabzeichen;
        m_tabanzahl = tabanzahl;
        std::copy(std::begin(tabpositionen), std::end(tabpositionen), m_tabpos.begin());
    }
    tabsein = altein;
    tabzeichen = altzeichen;
    tabanzahl = altanzahl;
    std::copy(altpos.begin(), altpos.end(), std::begin(tabpositionen));
    if (rc != 0) {
        Meld_ERRNr(MELD_3122);
        return 0;
    }
    m_geparst = true;
    Zeichen_Schreiben(fensterschrift2.tabeingabe, ein);
    Zeichen_Schreiben(fensterschrift2.tabausgabe, aus);
    return 1;
}

void COptTabulator::Anwenden() {
    Opt_SetzeZahl(SEK_TABULATOR, u"Expand", m_expand);
    Opt_SetzeText(SEK_TABULATOR, u"TabsCmdo", m_tabscmdo);
    KdoZiel* view = View();
    if (!view) return;
    ViewSchalter s = view->m_schalter;
    s.htzeichen = fensterschrift.tabeingabe[0];
    s.tabweite = static_cast<short>(m_expand);
    if (m_geparst) {
        tabzeichen = s.tabzeichen = m_tabzeichen;
        tabanzahl = s.tabanz = m_tabanzahl;
        std::copy(m_tabpos.begin(), m_tabpos.end(), std::begin(tabpositionen));
        std::copy(m_tabpos.begin(), m_tabpos.end(), std::begin(s.tabpos));
    }
    view->Set_Schalter(s);
}

std::vector<OptBindung> COptTabulator::Bindungen() {
    constexpr const char16_t* EINST = u"Einstellungen Tabulator";
    std::vector<OptBindung> b;
    OptBindung weite;
    weite.id = ID_EXPAND;
    weite.art = OptFeldArt::Zahl;
    weite.text = u"Sprung-Weite";
    weite.gruppe = EINST;
    weite.wert = &m_expand;
    weite.min = 1;
    weite.max = 256;
    weite.fokus = [this] { m_fokusid = 0; };
    b.push_back(std::move(weite));
    b.push_back(Zeichen_Bindung(ID_TABEIN, u"Eingabe-Ersetzungszeichen", m_tabein, EINST));
    b.push_back(Zeichen_Bindung(ID_TABAUS, u"Ausgabe-Darstellung", m_tabaus, EINST));
    OptBindung kdo;
    kdo.id = ID_TABSCMDO;
    kdo.art = OptFeldArt::Text;
    kdo.gruppe = u"Standard-Tabs-Kommando";
    kdo.textwert = &m_tabscmdo;
    kdo.max = TABSCMDO_MAX;
    kdo.fokus = [this] { m_fokusid = 0; };
    b.push_back(std::move(kdo));
    b.push_back(Zeichen_Knopf());
    return b;
}

// ---- Page 10 "Sonderzeichen 1" ----

COptSondZeich1::COptSondZeich1() : OptZeichSeite(OPTS_SONDZEICH1, SONDZEICH1, false) {}

void COptSondZeich1::Anwenden() {
    OptZeichSeite::Anwenden();
    // The search reads its wildcards from copies of their own.
    Zeichen_Schreiben(singlepatternakt, singlepattern[0]);
    Zeichen_Schreiben(multipatternakt, multipattern[0]);
}

std::vector<OptBindung> COptSondZeich1::Bindungen() {
    std::vector<OptBindung> b;
    for (size_t i = 0; i < m_def.size(); ++i)
        b.push_back(Zeichen_Bindung(m_def[i].id, m_def[i].text, m_felder[i]));
    b.push_back(Zeichen_Knopf());
    return b;
}

// ---- Page 11 "Sonderzeichen 2" ----

COptSondZeich2::COptSondZeich2() : OptZeichSeite(OPTS_SONDZEICH2, SONDZEICH2, true) {}

void COptSondZeich2::Laden() {
    OptZeichSeite::Laden();
    m_nilpixel = Opt_Zahl(SEK_SINGLECHARS, u"NilPixel");
    m_nilaktiv = !m_nilpixel;
}

void COptSondZeich2::Gezeigt() {
    m_fokusid = 0;
    if (m_nehmen) m_nehmen();
    Tabs_Laden();
    // An unapplied change of "Als ein Pixel" does not survive leaving the page.
    m_nilpixel = Opt_Zahl(SEK_SINGLECHARS, u"NilPixel");
    m_nilaktiv = !m_nilpixel;
    if (m_zeigen) m_zeigen();
}

void COptSondZeich2::Anwenden() {
    OptZeichSeite::Anwenden();
    Opt_SetzeZahl(SEK_SINGLECHARS, u"NilPixel", m_nilpixel ? 1 : 0);
    if (KdoZiel* view = View()) {
        ViewSchalter s = view->m_schalter;
        s.htzeichen = fensterschrift.tabeingabe[0];
        view->Set_Schalter(s);
    }
    KdoTab_SetzeSonderzeichen(doscmd[0], variablesign[0], firstrecord[0], lastrecord[0]);
}

std::vector<OptBindung> COptSondZeich2::Bindungen() {
    std::vector<OptBindung> b;
    b.push_back(Zeichen_Bindung(ID_TABEIN, u"Tabulator-Eingabe-Ersetzungszeichen", m_tabein));
    b.push_back(Zeichen_Bindung(ID_TABAUS, u"Tabulator-Ausgabe-Darstellung", m_tabaus));
    for (size_t i = 0; i < m_def.size(); ++i) {
        OptBindung z = Zeichen_Bindung(m_def[i].id, m_def[i].text, m_felder[i]);
        if (m_def[i].id == ID_NILPUNKT) z.aktiv = &m_nilaktiv;
        b.push_back(std::move(z));
        if (m_def[i].id != ID_NILPUNKT) continue;
        OptBindung pixel;
        pixel.id = ID_NILPIXEL;
        pixel.art = OptFeldArt::Check;
        pixel.text = u"Als ein Pixel";
        pixel.wert = &m_nilpixel;
        pixel.aktion = [this] {
            if (m_nehmen) m_nehmen();
            m_nilaktiv = !m_nilpixel;
            if (m_zeigen) m_zeigen();
        };
        b.push_back(std::move(pixel));
    }
    b.push_back(Zeichen_Knopf());
    return b;
}

std::unique_ptr<OptSeite> Neu_OptTabulator() {
    return std::make_unique<COptTabulator>();
}
std::unique_ptr<OptSeite> Neu_OptSondZeich1() {
    return std::make_unique<COptSondZeich1>();
}
std::unique_ptr<OptSeite> Neu_OptSondZeich2() {
    return std::make_unique<COptSondZeich2>();
}
