// Pages 1, 4, 14, 15, 17 and 18 of the options sheet. Each control is a row naming
// its setting by section and key, so the pages keep no list of defaults or
// globals of their own: loading and applying go through the key table
// (Opt_Zahl, Opt_SetzeZahl). A row without a key is a value the page binds itself:
// the dock setting (kept with the window layout, not in the key table), the
// working display record's font filters, and the values of the running program.
#include "dialogs/optseiten_allg.h"

#include "core/fensterlage.h"
#include "core/inisektionen.h"
#include "core/optionen.h"
#include "interp/kdoziel.h"

#include <cassert>
#include <climits>
#include <cstdlib>

// Value of the running program, not a setting of the key table: page 14 copies it into a field in
// Laden and back in Anwenden.
int writeohnenameueberschreib = 0;
// This and optzellgroesse are the values behind two number fields of page 17. The start value
// 32767 is also the upper limit of its field, whose range is 64 to 32767.
int optmaxsatzlen = 32767;
int optzellgroesse = 64;

namespace {

// Short form of a check-box row. Group, range and radio lists stay at their defaults; a null key
// makes the table loops pass the row over, so the page has to bind the value itself.
constexpr OptSchalter Check(int id, const char16_t* text, const char16_t* sek, const char16_t* key) {
    return {id, OptFeldArt::Check, text, sek, key};
}

} // namespace

// ---- the table pages ----

OptSchalterSeite::OptSchalterSeite(int nummer, std::vector<OptSchalter> zeilen)
    : OptSeite(nummer), m_zeilen(std::move(zeilen)), m_werte(m_zeilen.size(), 0) {}

// Fills m_werte, which runs parallel to m_zeilen: index i belongs to row i in both. A row without
// a key keeps the 0 from the constructor, and a derived page loads the real value into a member of
// its own.
void OptSchalterSeite::Laden() {
    for (size_t i = 0; i < m_zeilen.size(); ++i)
        if (m_zeilen[i].key) m_werte[i] = Opt_Zahl(m_zeilen[i].sek, m_zeilen[i].key);
}

// Mirror of Laden with the same key test, so a value kept outside the key table is never written
// from its unused slot in m_werte.
void OptSchalterSeite::Anwenden() {
    for (size_t i = 0; i < m_zeilen.size(); ++i)
        if (m_zeilen[i].key) Opt_SetzeZahl(m_zeilen[i].sek, m_zeilen[i].key, m_werte[i]);
}

// Builds the list anew on each call, but the value pointers lead into m_werte of this page. They
// hold only as long as the page lives and m_werte is not resized.
std::vector<OptBindung> OptSchalterSeite::Bindungen() {
    std::vector<OptBindung> b;
    for (size_t i = 0; i < m_zeilen.size(); ++i) {
        const OptSchalter& z = m_zeilen[i];
        OptBindung x;
        x.id = z.id;
        x.art = z.art;
        x.text = z.text;
        x.gruppe = z.gruppe;
        // Static texts and buttons carry no value and keep a null pointer. Text rows get an int
        // pointer here too, which the derived page must replace by its string, as COptSuchen does
        // for 1069.
        if (z.art != OptFeldArt::Hinweis && z.art != OptFeldArt::Knopf) x.wert = &m_werte[i];
        x.min = z.min;
        x.max = z.max;
        x.ids = z.ids;
        x.texte = z.texte;
        b.push_back(std::move(x));
    }
    return b;
}

// Gives a reference, so callers both read and change the field through it. The id must be that of
// a row: a radio group is found by its first button only, 1217 but not 1218.
int& OptSchalterSeite::Wert(int id) {
    for (size_t i = 0; i < m_zeilen.size(); ++i)
        if (m_zeilen[i].id == id) return m_werte[i];
    // Reached only through an id the page does not have. With asserts compiled out the first row's
    // value is returned, so a mistyped id shows up only in a debug build.
    assert(!"no such control");
    return m_werte.front();
}

namespace {

// Finds the binding of control id in a list the page built.
OptBindung& Bindung(std::vector<OptBindung>& b, int id) {
    // The reference points into b and is valid until b grows or goes away; callers adjust the
    // entries only after the base class has completed the list.
    for (OptBindung& x : b)
        if (x.id == id) return x;
    assert(!"no such binding");
    return b.front();
}

// ---- page 1 ----

class COptBearbeiten : public OptSchalterSeite {
  public:
    // All rows have keys, so the base class loads and stores them. The two radio rows hold the
    // index of the chosen button, not its id: with DragDrop at 1 the button 1218, "nach
    // Rückfrage", is on.
    COptBearbeiten()
        : OptSchalterSeite(
              OPTS_BEARBEITEN,
              {
                  Check(1041, u"Indent-Modus bei Eingabe", SEK_SETTINGS, u"IndentMode"),
                  Check(1042, u"Rücksetzen Einfügen bei Enter", SEK_SETTINGS, u"InsertReset"),
                  Check(1052, u"Einfügemodus zu Beginn", SEK_SETTINGS, u"InsertMode"),
                  Check(1216, u"Eingabe ersetzt markierte Daten", SEK_SETTINGS, u"DataSelectDelete"),
                  Check(1220, u"Markierungsspalte bleibt beim Scrollen erhalten", SEK_SETTINGS,
                        u"MarkColumnAll"),
                  Check(1241, u"Cursor nach Einfügung", SEK_SETTINGS, u"CursorAfterData"),
                  {1217,
                   OptFeldArt::Radio,
                   u"",
                   SEK_SETTINGS,
                   u"DragDrop",
                   u"Datenänderung mit Drag && Drop",
                   0,
                   0,
                   {1217, 1218, 1219},
                   {u"ja", u"nach Rückfrage", u"nein"}},
                  {1285,
                   OptFeldArt::Radio,
                   u"",
                   SEK_SETTINGS,
                   u"ProtectPositioning",
                   u"Positionieren in geschütztem Bereich",
                   0,
                   0,
                   {1285, 1286, 1287},
                   {u"nein", u"ja, außer Pfeil auf und ab", u"ja"}},
              }) {}

    // The view the sheet works for takes the indent mode at once; the other views
    // keep theirs until they are made again.
    void Anwenden() override {
        OptSchalterSeite::Anwenden();
        // m_blatt is set by the sheet after the page is made, and m_view is null when the sheet
        // runs without a view; in both cases only the stored setting changes.
        if (KdoZiel* view = m_blatt ? m_blatt->m_view : nullptr) {
            // The switches are set as a whole record, so the view's present ones are copied first
            // and only the indent mode is replaced; the others keep their values.
            ViewSchalter s = view->m_schalter;
            s.einrueck = static_cast<unsigned char>(Wert(1041));
            view->Set_Schalter(s);
        }
    }
};

// ---- page 15 ----

std::unique_ptr<OptSeite> Neu_Zusatz1() {
    constexpr const char16_t* SEQ = u"Standardwerte für Kdo. SEQUENCE";
    constexpr const char16_t* REN = u"Standardwerte für Kdo. RENUMBER";
    // Unsigned numbers without a limit of their own.
    auto zahl = [](int id, const char16_t* text, const char16_t* key, const char16_t* gruppe) {
        // The range 0 to INT_MAX makes Felder_Nehmen refuse negative numbers only. That includes
        // OPT_KEINEZAHL (INT32_MIN), which the form stores for a text that is no number.
        return OptSchalter{id, OptFeldArt::Zahl, text, SEK_SETTINGS, key, gruppe, 0, INT_MAX};
    };
    // Each row with a value has a key, so the plain table page does all the work and no class of
    // its own is needed.
    return std::make_unique<OptSchalterSeite>(
        OPTS_ZUSATZ1, std::vector<OptSchalter>{
                          zahl(1479, u"Spalte", u"SeqCol", SEQ),
                          zahl(1480, u"Startwert *)", u"SeqStart", SEQ),
                          zahl(1481, u"Schrittweite *)", u"SeqStep", SEQ),
                          zahl(1482, u"Startwert *)", u"RenStart", REN),
                          zahl(1484, u"Schrittweite *)", u"RenStep", REN),
                          {0, OptFeldArt::Hinweis, u"*) in Einheiten von 0.0001 (1 = 0.0001, 10000 = 1.0000)",
                           nullptr, nullptr},
                      });
}

// ---- page 18 ----

class COptEclipse : public OptSchalterSeite {
  public:
    // Loading and applying are left to the base class; the page adds only the extra showing of its
    // fields.
    COptEclipse()
        : OptSchalterSeite(
              OPTS_ECLIPSE,
              {
                  {1671, OptFeldArt::Check, u"@SDFTEST Prozedur Syntax-Check", SEK_SETTINGS, u"ButtonSdfTest",
                   GRUPPE},
                  {1672, OptFeldArt::Check, u"@UPPER / @LOWER für Markierung", SEK_SETTINGS, u"ButtonUpLow",
                   GRUPPE},
                  {0, OptFeldArt::Hinweis, u"Diese Einstellungen werden erst beim nächsten Start wirksam !",
                   nullptr, nullptr},
              }) {}
    // Has no effect until a form has installed m_zeigen, since Felder_Zeigen tests for it.
    void Vorbereiten() override { Felder_Zeigen(); }
    void Gezeigt() override { Felder_Zeigen(); }

  private:
    static constexpr const char16_t* GRUPPE = u"Schaltflächen der Symbolleiste in Eclipse";
};

} // namespace

// ---- page 4 ----

COptSuchen::COptSuchen()
    : OptSchalterSeite(OPTS_SUCHEN,
                       {
                           Check(1053, u"Frühere Treffer rücksetzen", SEK_FIND, u"AutoFindReset"),
                           Check(1067, u"Klein/Großschreibung beachten", SEK_FIND, u"CaseSensitive"),
                           Check(1066, u"Exakte Pattern-Suche", SEK_FIND, u"PatternExact"),
                           Check(1313, u"Alle Treffer im Satz finden", SEK_FIND, u"FindAll"),
                           Check(1659, u"Sätze ohne Daten ganz löschen", SEK_FIND, u"DeleteEmptyRecords"),
                           {1068, OptFeldArt::Zahl, u"Treffer-Position ab Bild-Anfang", SEK_FIND,
                            u"FindPosition", u"", 0, 20},
                           {1069, OptFeldArt::Text, u"Delimiters", SEK_FIND, nullptr},
                       }) {}

void COptSuchen::Laden() {
    OptSchalterSeite::Laden();
    // Brings a negative stored position into the field's range 0 to 20: -5 becomes 5. Apply_Werte
    // checks the fields of all pages, shown or not, so a negative value left here would block
    // every "OK" until it was corrected.
    Wert(1068) = std::abs(Wert(1068));
    // m_werte holds numbers only, so row 1069 has no key and its text is loaded and stored by hand
    // under the same section and key.
    m_delimiters = Opt_Text(SEK_FIND, u"Delimiters");
}

// The stored and the active value of the two switches that commands change while
// the program runs: both take the page's.
void COptSuchen::Anwenden() {
    OptSchalterSeite::Anwenden();
    autofindreset = static_cast<unsigned char>(Wert(1053));
    casesensitive = static_cast<unsigned char>(Wert(1067));
    Opt_SetzeText(SEK_FIND, u"Delimiters", m_delimiters);
}

std::vector<OptBindung> COptSuchen::Bindungen() {
    std::vector<OptBindung> b = OptSchalterSeite::Bindungen();
    OptBindung& d = Bindung(b, 1069);
    // Turns the row from a number into a text binding. For a text field max is the greatest length
    // in characters, not the top of a range.
    d.wert = nullptr;
    d.textwert = &m_delimiters;
    d.max = static_cast<int>(OPT_DELIMITERS_MAX);
    return b;
}

// ---- page 14 ----

COptVerschiedene::COptVerschiedene()
    : OptSchalterSeite(
          OPTS_VERSCHIEDENE,
          {
              Check(1040, u"Akustisches Zeichen", SEK_SETTINGS, u"Beep"),
              Check(1202, u"Datum in deutschem Format", SEK_SETTINGS, u"DateGerman"),
              Check(1089, u"Verwendung der gespeicherten Anzeige-Eigenschaften", SEK_SETTINGS, u"UseLrfData"),
              Check(1283, u"Kommando Write ändert Dateiname", SEK_SETTINGS, u"NameChangeWrite"),
              Check(1284, u"Speichern unter ändert Dateiname", SEK_SETTINGS, u"NameChangeSaveAs"),
              Check(1388, u"Dock-Fenster können ungedockt werden", SEK_BARS, nullptr),
              Check(1438, u"Ersetzung in Zeichenfolgen", SEK_SETTINGS, u"StringSubstOn"),
              Check(1453, u"Nur Fonts mit fixer Buchstabenbreite", nullptr, nullptr),
              Check(1631, u"Nur TrueType-Fonts", nullptr, nullptr),
              Check(1483, u"Find-True/False-Schalter global", SEK_SETTINGS, u"TrueFalseGlobal"),
              Check(1639, u"Outline-DblClk - Zeile überschreiben", SEK_FIND, u"OutlineDblClk"),
              Check(1670, u"Kommano Write ohne Dateiname überschreibt immer", nullptr, nullptr),
          }) {}

// The base class passes over four keyless rows (1388, 1453, 1631, 1670); their values come from
// globals and the working display record. Load_Werte has refreshed that record from the one in
// force before it calls this.
void COptVerschiedene::Laden() {
    OptSchalterSeite::Laden();
    m_tundock = tundock;
    m_writeimmer = writeohnenameueberschreib;
    Filter_Laden();
}

void COptVerschiedene::Filter_Laden() {
    m_nurfix = fensterschrift2.nurfix;
    m_nurtruetype = fensterschrift2.nurtruetype;
}

// The font pages work on the same display record, so the filters are read again each time the page
// is shown instead of relying on the copies from Laden.
void COptVerschiedene::Gezeigt() {
    Filter_Laden();
    Felder_Zeigen();
}

// A click takes effect in the working record at once, without waiting for Anwenden. The record in
// force gets it only when Apply_Werte calls Set_Fonts with mode 1; after a cancel, the next
// opening overwrites the working record.
void COptVerschiedene::Filter_Geklickt(bool truetype) {
    // The clicked box must reach its field first, otherwise the old value would be written to the
    // record below.
    if (m_nehmen) m_nehmen();
    if (truetype)
        fensterschrift2.nurtruetype = static_cast<unsigned char>(m_nurtruetype);
    else
        fensterschrift2.nurfix = static_cast<unsigned char>(m_nurfix);
    // Both fields are read back from the record, so the page shows what the record now holds, also
    // for the filter that was not clicked.
    Filter_Laden();
    Felder_Zeigen();
}

// The font filters went with the working display record before the pages apply.
void COptVerschiedene::Anwenden() {
    OptSchalterSeite::Anwenden();
    writeohnenameueberschreib = m_writeimmer;
    // The dock windows are renewed only on a real change, so an "OK" that leaves this box alone
    // does not touch them. The global is set before the call; without a main frame only the value
    // changes.
    if (m_tundock != tundock) {
        tundock = static_cast<unsigned char>(m_tundock);
        if (hauptrahmen) hauptrahmen->Dock_Erneuern();
    }
}

std::vector<OptBindung> COptVerschiedene::Bindungen() {
    std::vector<OptBindung> b = OptSchalterSeite::Bindungen();
    // Moves the four keyless rows from their slots in m_werte to the members that Laden and
    // Anwenden use. Without this, what the user enters would end in slots nobody stores.
    Bindung(b, 1388).wert = &m_tundock;
    Bindung(b, 1670).wert = &m_writeimmer;
    OptBindung& fix = Bindung(b, 1453);
    fix.wert = &m_nurfix;
    // The actions capture this page, so the bindings must not be used after it is destroyed.
    fix.aktion = [this] { Filter_Geklickt(false); };
    OptBindung& tt = Bindung(b, 1631);
    tt.wert = &m_nurtruetype;
    tt.aktion = [this] { Filter_Geklickt(true); };
    return b;
}

// ---- page 17 ----

COptNext::COptNext()
    : OptSchalterSeite(
          OPTS_NEXT,
          {
              {0, OptFeldArt::Hinweis, u"Diese Einstellungen sind erst beim nächsten Start des KALW wirksam",
               nullptr, nullptr},
              {1043, OptFeldArt::Zahl, u"Anzahl Dateinamen beim Merken, 0 = keine", SEK_BACKUP,
               u"LastRecentFiles", u"", 0, 256},
              {1044, OptFeldArt::Zahl, u"Anzahl Einträge für Rückgängig-Puffer, 0 = keine", SEK_SETTINGS,
               u"NumberOfUndos", u"", 0, 128},
              {1370, OptFeldArt::Auswahl, u"Sprache", SEK_SETTINGS, u"Language"},
              {1090, OptFeldArt::Zahl, u"Maximale Satzlänge", nullptr, nullptr, u"", 64, 32767},
              {1091, OptFeldArt::Zahl, u"Zellgröße", nullptr, nullptr, u"", 32, 2048},
          }) {}

void COptNext::Laden() {
    OptSchalterSeite::Laden();
    // Rows 1090 and 1091 have no key; their fields are copies of the globals, so edits stay in the
    // page until Anwenden.
    m_maxsatz = optmaxsatzlen;
    m_zellgr = optzellgroesse;
}

void COptNext::Vorbereiten() {
    // The position in this list is the number stored as Language: 0 is Deutsch, 1 is English.
    // Reordering the lines would give stored settings another meaning. Load_Werte prepares before
    // it shows the fields, so the list is there in time.
    m_sprachen = {u"Deutsch", u"English"};
}

int COptNext::Pruefen() {
    // Takes the controls and tests every number row against its limits, with a message on refusal:
    // 128 undo entries pass, 129 keep the user on the page.
    if (!Felder_Nehmen()) return 0;
    if (m_maxsatz < 64 || m_maxsatz > 32767) return 0;
    // The language is stored as soon as the check passes, thus already when the user changes to
    // another page; a later cancel of the sheet does not take it back. Anwenden writes the field
    // again with the other keyed rows.
    Opt_SetzeZahl(SEK_SETTINGS, u"Language", Wert(1370));
    return 1;
}

void COptNext::Anwenden() {
    OptSchalterSeite::Anwenden();
    optmaxsatzlen = m_maxsatz;
    optzellgroesse = m_zellgr;
}

std::vector<OptBindung> COptNext::Bindungen() {
    std::vector<OptBindung> b = OptSchalterSeite::Bindungen();
    // The base class leaves the list pointer null. It points to the member and not to a copy, so
    // the lines set in Vorbereiten are seen through it.
    Bindung(b, 1370).eintraege = &m_sprachen;
    Bindung(b, 1090).wert = &m_maxsatz;
    Bindung(b, 1091).wert = &m_zellgr;
    return b;
}

// ---- the factories ----

std::unique_ptr<OptSeite> Neu_OptBearbeiten() {
    // The sheet finds a page by its place in its factory table, number minus one, so the OPTS_
    // number a page passes to its base must match the place of its factory there.
    return std::make_unique<COptBearbeiten>();
}
std::unique_ptr<OptSeite> Neu_OptSuchen() {
    return std::make_unique<COptSuchen>();
}
std::unique_ptr<OptSeite> Neu_OptVerschiedene() {
    return std::make_unique<COptVerschiedene>();
}
std::unique_ptr<OptSeite> Neu_OptZusatz1() {
    // Neu_Zusatz1 is local to this source; this forwards to it under the name the sheet knows.
    return Neu_Zusatz1();
}
std::unique_ptr<OptSeite> Neu_OptNext() {
    return std::make_unique<COptNext>();
}
std::unique_ptr<OptSeite> Neu_OptEclipse() {
    return std::make_unique<COptEclipse>();
}
