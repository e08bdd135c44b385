// Context help (see hilfe.h). All requests end in CKalApp::Help_Kontext, which
// turns the generic view context into the context of the view's cursor, takes a
// popup text where the table has one, and hands the rest to Help_Zeigen.
#include "shell/hilfe.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/modulreset.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "dialogs/optneu.h"
#include "interp/kdotab.h"
#include "platform/format.h"
#include "shell/kalapp.h"
#include "shell/pfade.h"
#include "view/kalview.h"
#include "view/schrift.h"

#include <algorithm>

unsigned char hilfeverschluckt = 0;
// Set on each request that reaches Help_Zeigen, even in a run where no help window is installed.
int hilfebenutzt = 0;

namespace {

constexpr int KATEGORIE_HILFE = 7;
constexpr int KDOWORT_HILFE = 20; // characters of the command field looked up
// Help_Zeigen only tests for non-zero; the value itself matters nowhere else here.
constexpr int POPUPART_TEXT = 3;

// Stays null until Set_HilfeAnzeige is called, so Help_Zeigen must test it before each use.
HilfeAnzeige* anzeige = nullptr;

struct PopupZeile {
    uint32_t id;
    const char16_t* text;
};

// Short texts shown beside the pointer instead of a page.
constexpr PopupZeile popuptab[] = {
    {0x55001, u"Schließt die Dialogbox und übernimmt die vorgenommenen Änderungen."},
    {0x55002, u"Schließt die Dialogbox ohne die vorgenommenen Änderungen zu speichern."},
    {0x553F7, u"Übernimmt die vorgenommenen Änderungen, die Dialogbox bleibt geöffnet."},
    {0x63146, u"Zeigt die Hilfe-Informationen zu diesem Thema an."},
    {0x1E140, u"Zeigt Versionsnummer, Benutzer und Lizenzen des Programms an."},
    {0x1E132, u"Ordnet die Fenster überlappend an."},
    {0x1E133, u"Ordnet die Fenster untereinander an."},
    {0x1E134, u"Ordnet die Fenster nebeneinander an."},
    {0x2800E, u"Diese Zeile enthält eine Skala mit den Spaltennummern."},
    {0x40000, u""},
};

// Field kind of the edit view -> context; kinds outside 1..20 take 0x28011.
constexpr uint32_t feldtab[] = {0x28002, 0x28003, 0x28004, 0x28005, 0x28006, 0x28007, 0x28008,
                                0x28009, 0x2800A, 0x2800B, 0x2800C, 0x2800D, 0x28015, 0x28016,
                                0x28017, 0x28018, 0x2800E, 0x2800F, 0x28010, 0x28012};
constexpr uint32_t FELD_SONST = 0x28011;
constexpr uint32_t FELD_MARKE = 0x28002, FELD_MARKE_LISTE = 0x28013;
// The list variants have no row in feldtab. Hilfe_HitTest swaps them in after the lookup, and
// Hilfe_ViewKontext picks the mark one directly.
constexpr uint32_t FELD_DATEN_NUE = 0x28009, FELD_DATEN_NUE_LISTE = 0x28014;

// Areas whose records are file names or listings: their mark column has help of its own.
bool IstListenArb(const CKalDoc* doc) {
    return doc && doc->m_arbstand.arbart >= 1 && doc->m_arbstand.arbart <= 5;
}

// These contexts lie inside the range that starts at HILFE_KDOWORT, so Hilfe_Seite has to ask this
// before it tests that range.
bool IstViewFeld(uint32_t id) {
    return id >= 0x28002 && id <= 0x28018;
}

// The anchor is "h" plus the context in hex: 0x28006 on ansicht.html gives "ansicht.html#h28006".
// The pages must carry matching anchor names.
std::u16string Anker(const char16_t* seite, uint32_t id) {
    return kalw::Str_Format(u"%s#h%x", std::u16string_view(seite), static_cast<int>(id));
}

} // namespace

void Set_HilfeAnzeige(HilfeAnzeige* a) {
    anzeige = a;
}

const char16_t* Hilfe_PopupText(uint32_t id) {
    for (const PopupZeile& z : popuptab)
        if (z.id == id) return z.text;
    return nullptr;
}

uint32_t Hilfe_FeldKontext(int feldart) {
    // Kinds count from 1, the table from 0: kind 1 gives 0x28002, kind 20 gives 0x28012, and 0 or
    // 21 falls back to FELD_SONST.
    if (feldart < 1 || feldart > static_cast<int>(std::size(feldtab))) return FELD_SONST;
    return feldtab[feldart - 1];
}

// Goes from the most specific place to the least: command field, mark column, then segment kind.
// Without a view the generic context comes back unchanged.
uint32_t Hilfe_ViewKontext(CKalView* view) {
    if (!view) return HILFE_ANSICHT;
    if (view->m_cursor.imkdofeld) {
        const char16_t* feld = view->m_kdofeld;
        // A field that is empty or starts with a blank gets the help of the field itself, without
        // a table lookup.
        if (feld[0] == u' ' || feld[0] == 0) return HILFE_KDOFELD;
        char16_t wort[KDOWORT_HILFE + 1] = {};
        // At most 20 characters are taken, so the terminator written at wort[n] still fits the 21
        // element buffer.
        const int n =
            static_cast<int>(std::find(feld, feld + KDOWORT_HILFE, char16_t{0}) - feld); // NUL ends it early
        Conv_UpperUni(wort, feld, n);
        wort[n] = 0;
        const KdoTabEintrag* zeile = nullptr;
        // A keyword found without a help context of its own (hilfeid 0) is treated like an unknown
        // one.
        if (KdoTab_Suchen(wort, &zeile) > 0 && zeile && zeile->hilfeid) return zeile->hilfeid;
        return HILFE_KDOFELD;
    }
    if (view->m_cursor.inmarkspalte) return IstListenArb(view->GetDocument()) ? FELD_MARKE_LISTE : FELD_MARKE;
    switch (view->m_cursor.art) {
    case SEG_HEX12:
        return 0x2800A;
    case SEG_HEX8:
        return 0x2800C;
    case SEG_HEX4:
        return 0x28015;
    case SEG_HEX0:
        return 0x28017;
    case SEG_HEXTEXT:
        return 0x2800F;
    default:
        return 0x28004;
    }
}

uint32_t Hilfe_HitTest(CKalView* view, int x, int y) {
    // The cell sizes are divisors below, so a font without valid sizes has to be turned away
    // first.
    if (!view || bildschrift.zellbreite <= 0 || bildschrift.zellhoehe <= 0) return FELD_SONST;
    // Pixels become cells by integer division: with cells 16 high, y = 35 falls in row 2.
    int zeile = y / bildschrift.zellhoehe;
    int spalte = x / bildschrift.zellbreite;
    uint32_t id = Hilfe_FeldKontext(view->GetSegFromPos(zeile, spalte, nullptr, nullptr));
    if (IstListenArb(view->GetDocument())) {
        if (id == FELD_MARKE) id = FELD_MARKE_LISTE;
        if (id == FELD_DATEN_NUE) id = FELD_DATEN_NUE_LISTE;
    }
    if (debugwrite)
        Trace_Schreib(u"Helpkey:",
                      kalw::Str_Format(u"OnHelpHitTest: Feld = %lld", static_cast<long long>(id)),
                      KATEGORIE_HILFE);
    return id;
}

// The order of the tests matters. The command wins over the context, and single contexts come
// before the ranges that contain them: HILFE_INHALT_ID is 0x28C59, within the keyword range, and
// HILFE_BENUTZEN_ID is 0x1E145, within the menu range.
std::u16string Hilfe_Seite(uint32_t id, int befehl) {
    if (befehl == HILFE_INHALT) return u"index.html";
    if (befehl == HILFE_BENUTZEN) return u"hilfe.html";
    if (id == HILFE_INHALT_ID || id == HILFE_HAUPTRAHMEN) return u"index.html";
    if (id == HILFE_BENUTZEN_ID) return u"hilfe.html";
    if (id == HILFE_ANSICHT) return u"ansicht.html";
    if (IstViewFeld(id)) return Anker(u"ansicht.html", id);
    if (id >= HILFE_KDOWORT && id < HILFE_KDOWORT + 0x1000) return Anker(u"kommandos.html", id);
    // Control contexts share the dialog page without an anchor; a dialog such as 0x20064 gets
    // "dialoge.html#h20064".
    if (id >= HILFE_STEUER && id < HILFE_STEUER + 0x10000) return u"dialoge.html";
    if (id >= HILFE_DIALOG && id < HILFE_KDOWORT) return Anker(u"dialoge.html", id);
    if (id >= HILFE_MENUE && id < HILFE_DIALOG) return Anker(u"menue.html", id);
    // Contexts outside all ranges, for example 0x29000, end on the contents page.
    return u"index.html";
}

// With popupart non-zero, datei holds the text to show, not a path.
void Help_Zeigen(const std::u16string& datei, int befehl, uint32_t id, int popupart) {
    if (debugwrite)
        Trace_Schreib(u"Helpkey:",
                      kalw::Str_Format(u"Help-Info: Typ = %d, Key = %ld/%lx", befehl,
                                       static_cast<int32_t>(id), static_cast<int32_t>(id)),
                      KATEGORIE_HILFE);
    hilfebenutzt = 1;
    if (!anzeige) return;
    if (popupart)
        anzeige->Popup(datei);
    else
        anzeige->Seite(datei);
}

void CKalApp::Help_Kontext(uint32_t id, int befehl) {
    // Without a focused view the context stays HILFE_ANSICHT, which leads to ansicht.html.
    if (id == HILFE_ANSICHT && Fokus_View()) id = Hilfe_ViewKontext(Fokus_View());
    if (id == HILFE_OPTIONEN) Get_OptSeiteHelpId(&id); // the options sheet: the page shown
    std::u16string datei;
    int popupart = 0;
    if (befehl == HILFE_SEITE || befehl == HILFE_POPUP) {
        // The popup table is consulted only while helpmode is set; otherwise a HILFE_POPUP request
        // shows a page too.
        if (const char16_t* text = helpmode ? Hilfe_PopupText(id) : nullptr) {
            datei = text;
            popupart = POPUPART_TEXT;
        }
        // Both commands go on as a plain page request, and the trace line shows this value.
        befehl = HILFE_SEITE;
    }
    if (!popupart) {
        // Keeps the folder with its slash. If there is no slash, npos + 1 wraps to 0 and the page
        // name stands alone.
        const std::u16string verz = standardhelpfile.substr(0, standardhelpfile.rfind(u'/') + 1);
        datei = verz + Hilfe_Seite(id, befehl);
    }
    Help_Zeigen(datei, befehl, id, popupart);
}

int Help_CtrlPopup(int steuerid) {
    theApp.Help_Kontext(HILFE_STEUER + static_cast<uint32_t>(steuerid), HILFE_POPUP);
    return 1;
}

bool Hilfe_Befehl(int kdo) {
    switch (kdo) {
    case ID_HILFE_INHALT:
        theApp.Help_Kontext(HILFE_HAUPTRAHMEN, HILFE_INHALT);
        return true;
    case ID_HILFE_BENUTZEN:
        theApp.Help_Kontext(HILFE_HAUPTRAHMEN, HILFE_BENUTZEN);
        return true;
    case ID_HILFE_F1:
        // Command 0 bypasses the popup table, so F1 leads to a page.
        theApp.Help_Kontext(HILFE_ANSICHT, 0);
        hilfeverschluckt = 1;
        return true;
    case ID_HILFE_RAHMEN:
        if (!hilfeverschluckt) theApp.Help_Kontext(HILFE_HAUPTRAHMEN, HILFE_SEITE);
        // Cleared whether or not the request was skipped, so one F1 suppresses at most one frame
        // command.
        hilfeverschluckt = 0;
        return true;
    default:
        return false;
    }
}

// The installed window is left in place; only the two flags go back to their start values.
void Reset_Hilfe() {
    hilfeverschluckt = 0;
    hilfebenutzt = 0;
}
KALW_MODULRESET(RESET_HILFE, Reset_Hilfe)
