// The main window's menu table: the layout of the menu bar and toolbars, one row
// per command with what it does and the rule that enables or ticks it, and the
// dispatch of a chosen id. The window's own parts (toolbars, bars, frames, the
// about box) are reached through MenueZiel, so the table tests walk every id with
// a recording target.
#include "shell/menue.h"

#include "commands/fenster.h"
#include "core/arbhilf.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "dialogs/filetrans.h"
#include "dialogs/kdofragen.h"
#include "dialogs/optneu.h"
#include "dialogs/progtast.h"
#include "dialogs/syhilidialog.h"
#include "fileio/arbmenue.h"
#include "fileio/dateimenue.h"
#include "fileio/sichern.h"
#include "interp/kdonochnicht.h"
#include "interp/kdotext.h"
#include "interp/msgpump.h"
#include "platform/format.h"
#include "shell/hauptfenster.h"
#include "shell/hilfe.h"
#include "shell/kalapp.h"
#include "shell/custowa.h"
#include "shell/treeaktion.h"
#include "shell/usertoolbar.h"
#include "shell/zuletzt.h"
#include "core/fensterlage.h"
#include "tree/klick.h"
#include "tree/myprofil.h"
#include "view/anzeige.h"
#include "view/kalview.h"
#include "view/kontextmenue.h"
#include "view/multidatei.h"
#include "view/schrift.h"
#include "core/meldtab.h"
#include "dialogs/zeichentabelle.h"
#include "core/meldung.h"

#include <algorithm>
#include <iterator>

namespace {

// FensterNeu compares the area's view count with this before it creates a window. With 7 views an
// eighth is made; with 8 the command ends without a message.
constexpr size_t VIEWS_MAX = 8; // views of one area

// When an entry is enabled and ticked.
enum class Regel : uint8_t {
    Immer,           // always enabled
    // Kept apart from View because a frame and a view for the menus are separate values of
    // MenueLage. An entry under this rule can therefore be enabled while the command finds no
    // view, and Menue_Ausfuehren tests the document again.
    Rahmen,          // while a frame is active
    View,            // while the menus have a view
    Selektion,       // the view's selection (data area or command field)
    Ueberschreibbar, // records or characters selected
    UeberKontext,    // as Ueberschreibbar, or a record lies under the last right click
    Undo,            // the area's undo stack is not empty
    Redo,            // its redo stack
    Zwischenablage,  // the clipboard holds data
    KontextEinf,     // a context-menu target and the clipboard holds data
    KontextUeber,    // the same, without a character selection
    Abbruch,         // something runs that the entry cancels
    // The one rule where both enabled and ticked come from outside this table; Schalter_Zustand
    // asks for them by id.
    Schalter,        // the switch's own state (view/anzeige.h), only with a view
    HauptToolbar,    // ticked while the toolbar or bar is shown
    AnsichtToolbar,
    UserToolbar, // also enabled only while the user toolbar has buttons
    Statuszeile,
    LeisteReiter,
    LeisteBaum,
    LeisteAusgabe,
    Zuletzt,      // while the last-used list is not empty
    Klammersuche, // a partner search can run at the view's cursor
};

// Rules about the view's state hold when the command runs too: a key may come
// before the entry's state was shown again.
bool Gilt_BeimAufruf(Regel r) {
    // Rules left out here only govern how an entry looks. Their commands still reach
    // Menue_Ausfuehren, so a handler behind Rahmen or View has to cope with a null view or
    // document itself. A new rule that depends on selection, cursor or undo state belongs in this
    // list, or its key will run on a stale display.
    return r == Regel::Selektion || r == Regel::Ueberschreibbar || r == Regel::UeberKontext ||
           r == Regel::Undo || r == Regel::Redo || r == Regel::Klammersuche;
}

// One fixed command. Menu texts are kept out of this struct: they stand in the MenueZeile tables,
// and the id is the only link between the two. A row whose id has no menu text is still a valid
// command for keys, toolbars and context menus.
struct Befehl {
    int id;
    MenueHandlung handlung; // Keine: the not-built list has the row
    // Read by Menue_Zustand for display and by Menue_Befehl before running.
    Regel regel;
    // Null and empty differ. Null lets Menue_Taste take the key from the menu text; an empty
    // string says the command has no key of its own, even if its text shows one.
    const char16_t* taste = nullptr; // a key without a menu text naming it
    const char16_t* zweit = nullptr; // a second key of the command
};

using H = MenueHandlung;
using R = Regel;

// Finde takes the first row with a matching id, so a second row for the same id would have no
// effect. Several ids may share one action; the handler then tells them apart by the id it is
// given, as Einfuegen does for insert and overwrite. A new row needs an action handled in
// Menue_Ausfuehren and, if it carries a key but no menu entry, a place in TASTEN_OHNE_EINTRAG too.
constexpr Befehl BEFEHLE[] = {
    {ID_DATEI_NEU, H::DateiNeu, R::Immer},
    {ID_DATEI_OEFFNEN, H::DateiOeffnen, R::Immer},
    {ID_DATEI_OEFFNENMEHRFACH, H::OeffnenMehrfach, R::Immer},
    {ID_DATEI_ANHAENGEN, H::DateiAnhaengen, R::Rahmen},
    {ID_DATEI_SCHLIESSEN, H::DateiSchliessen, R::Rahmen},
    {ID_DATEI_SPEICHERN, H::DateiSpeichern, R::Rahmen},
    {ID_DATEI_SPEICHERNUNTER, H::DateiSpeichernUnter, R::Rahmen},
    {ID_DATEI_SPEICHERNMEHRFACH, H::RewriteDialog, R::View},
    {ID_DATEI_ALLESSPEICHERN, H::AllesSpeichern, R::Immer},
    {ID_DATEI_LOESCHEN, H::DateiLoeschen, R::Immer},
    // Printing: Ctrl+P is the key of 57607, which the entry's text names.
    {ID_DATEI_DRUCKEN, H::Drucken, R::View, u""},
    {ID_DRUCK_MENUE2, H::Drucken, R::View},
    {ID_DRUCK_STRGP, H::Drucken, R::View, u"Ctrl+P"},
    {ID_DRUCK_DIREKT, H::Drucken, R::View},
    {ID_DATEI_VORSCHAU, H::Drucken, R::View},
    {ID_DRUCK_LISTVORSCHAU, H::Drucken, R::View},
    {ID_DATEI_DRUCKEREINR, H::DruckerEinrichtung, R::View},
    {ID_DATEI_WEITERE, H::Zuletzt, R::Zuletzt},
    {ID_BEENDEN, H::Beenden, R::Immer},
    {ID_RUECKGAENGIG, H::Rueckgaengig, R::Undo},
    {ID_WIEDERHERSTELLEN, H::Wiederherstellen, R::Redo},
    {ID_AUSSCHNEIDEN, H::Ausschneiden, R::Selektion},
    {ID_KOPIEREN, H::Kopieren, R::Selektion, nullptr, u"Ctrl+Ins"},
    {ID_EINFUEGEN, H::Einfuegen, R::Zwischenablage},
    {ID_UEBERSCHREIBEN, H::Einfuegen, R::Zwischenablage},
    {ID_SELE_LOESCHEN, H::SeleLoeschen, R::Selektion},
    {ID_KONTEXT_EINFUEGEN, H::KontextEinfuegen, R::KontextEinf},
    {ID_KONTEXT_UEBERSCHREIBEN, H::KontextEinfuegen, R::KontextUeber},
    {ID_SATZ_LOESCHEN, H::SatzLoeschen, R::View, u"Ctrl+D"},
    {ID_TABS_SCHALTER, H::TabsSchalter, R::View, u"Ctrl+T"},
    {ID_DESELEKTIEREN, H::Deselektieren, R::Selektion},
    {ID_RADIEREN, H::Radieren, R::Selektion},
    {ID_ANZ_RECHTECK, H::Schalter, R::Schalter},
    {ID_UEBERSCHREIBBAR, H::Ueberschreibbar, R::Ueberschreibbar},
    {ID_KONTEXT_UEBERSCHREIBBAR, H::Ueberschreibbar, R::UeberKontext},
    {ID_ALLES_MARKIEREN, H::AllesMarkieren, R::View},
    // Suchen, Ersetzen, Suchen und kopieren, Suchen und löschen; the toolbar's next and previous hit
    {32805, H::SuchDialog, R::View},
    {32806, H::SuchDialog, R::View},
    {32832, H::SuchDialog, R::View},
    {32831, H::SuchDialog, R::View},
    {32783, H::TrefferSuche, R::View},
    {32785, H::TrefferSuche, R::View},
    {32834, H::KdoDialog, R::View}, // Gehe zu
    {32804, H::KdoDialog, R::View}, // Treffer deselektieren
    {ID_HAUPTTOOLBAR, H::HauptToolbar, R::HauptToolbar},
    {ID_HAUPTTOOLBAR_SCHALTER, H::HauptToolbar, R::HauptToolbar},
    {ID_ANSICHTTOOLBAR, H::AnsichtToolbar, R::AnsichtToolbar},
    {ID_USERTOOLBAR, H::UserToolbar, R::UserToolbar},
    {32973, H::UserDialog, R::Immer}, // the user toolbar's dialog
    {ID_STATUSZEILE, H::Statuszeile, R::Statuszeile},
    {ID_LEISTE_REITER, H::Leiste, R::LeisteReiter},
    {ID_LEISTE_BAUM, H::Leiste, R::LeisteBaum},
    {ID_LEISTE_AUSGABE, H::Leiste, R::LeisteAusgabe},
    {ID_ANZ_KLEIN, H::Schalter, R::Schalter},
    {ID_ANZ_HEXA, H::Schalter, R::Schalter},
    {ID_ANZ_SYHILI, H::Schalter, R::Schalter},
    {ID_ANZ_EINF_VOLL, H::Schalter, R::Schalter},
    {ID_ANZ_EINF_SENK, H::Schalter, R::Schalter},
    {ID_ANZ_EINF_WAAG, H::Schalter, R::Schalter},
    {ID_ANZ_UEB_VOLL, H::Schalter, R::Schalter},
    {ID_ANZ_UEB_SENK, H::Schalter, R::Schalter},
    {ID_ANZ_UEB_WAAG, H::Schalter, R::Schalter},
    {ID_ANZ_NUMMER6, H::Schalter, R::Schalter},
    {ID_ANZ_NUMMER8, H::Schalter, R::Schalter},
    {ID_ANZ_NUMMERAUS, H::Schalter, R::Schalter},
    {ID_ANZ_NUMMERSCHRITT, H::Schalter, R::Schalter},
    {ID_ANZ_ENDEKEIN, H::Schalter, R::Schalter},
    {ID_ANZ_ENDEZEICHEN, H::Schalter, R::Schalter},
    {ID_ANZ_ENDENIL, H::Schalter, R::Schalter},
    {ID_ANZ_SKALA, H::Schalter, R::Schalter},
    {ID_ANZ_LANG, H::Schalter, R::Schalter},
    {ID_ANZ_SCROLLSENK, H::Schalter, R::Schalter},
    {ID_ANZ_SCROLLWAAG, H::Schalter, R::Schalter},
    {ID_ANZ_SDFTEST, H::Schalter, R::Schalter},
    {ID_ANZ_KLEINSCHR, H::Schalter, R::Schalter},
    {ID_ANZ_GROSSSCHR, H::Schalter, R::Schalter},
    {32825, H::KdoDialog, R::View}, // the Functions menu's dialogs
    {32826, H::KdoDialog, R::View},
    {32844, H::KdoDialog, R::View},
    {32835, H::KdoDialog, R::View},
    {32815, H::KdoDialog, R::View},
    {32807, H::KdoDialog, R::View},
    {32816, H::KdoDialog, R::View},
    {32808, H::KdoDialog, R::View},
    {32809, H::KdoDialog, R::View},
    {32810, H::KdoDialog, R::View},
    {32822, H::RewriteListe, R::View}, // the Extras menu's dialogs
    {32824, H::KdoMemZeigen, R::View},
    {32821, H::ProgTasten, R::Immer},
    {32839, H::Filetransfer, R::View},
    {32975, H::MyProfile, R::View}, // the MY profiles' dialog
    {32774, H::Optionen, R::View},  // the settings sheet
    {32972, H::SyhiliDialog, R::View},
    {ID_ABBRECHEN, H::Abbrechen, R::Abbruch},
    {ID_ANZ_WORT, H::Schalter, R::Schalter},
    {ID_ANZ_VOLLBILD, H::Schalter, R::Schalter},
    {ID_ANZ_LOWER, H::Schalter, R::Schalter},
    {ID_FENSTER_NEU, H::FensterNeu, R::Rahmen},
    {ID_FENSTER_TEILEN, H::FensterTeilen, R::Rahmen},
    {ID_FENSTER_UEBERLAPPEND, H::FensterAnordnen, R::Immer},
    {ID_FENSTER_UNTEREINANDER, H::FensterAnordnen, R::Immer},
    {ID_FENSTER_NEBENEINANDER, H::FensterAnordnen, R::Immer},
    {ID_FENSTER_SYMBOLE, H::FensterSymbole, R::Immer},
    {ID_NAECHSTER_ARB, H::FensterWechsel, R::Immer},
    {ID_VORHERIGER_ARB, H::FensterWechsel, R::Immer},
    {ID_NAECHSTE_VIEW, H::FensterWechsel, R::Immer},
    {ID_VORHERIGE_VIEW, H::FensterWechsel, R::Immer},
    {ID_NAECHSTER_ARBVIEW, H::FensterWechsel, R::Immer},
    {ID_VORHERIGER_ARBVIEW, H::FensterWechsel, R::Immer},
    {ID_HILFE_INHALT, H::Hilfe, R::Immer},
    {ID_HILFE_BENUTZEN, H::Hilfe, R::Immer},
    {ID_HILFE_F1, H::Hilfe, R::Immer},
    {ID_HILFE_MODUS, H::Hilfe, R::Immer},
    {ID_HILFE_RAHMEN, H::Hilfe, R::Immer},
    {ID_INFO, H::Info, R::Immer},
    // The font keys act on the window font; they have no entries.
    {ID_SCHRIFT_GROESSER, H::Schrift, R::Immer, u"Ctrl+Num++"},
    {ID_SCHRIFT_KLEINER, H::Schrift, R::Immer, u"Ctrl+Num+-"},
    {ID_SCHRIFT_BREITER, H::Schrift, R::Immer, u"Ctrl+Shift+Num++"},
    {ID_SCHRIFT_SCHMALER, H::Schrift, R::Immer, u"Ctrl+Shift+Num+-"},
    {ID_SCHRIFT_FETT, H::Schrift, R::Immer, u"Ctrl+Shift+B"},
    {ID_SCHRIFT_KURSIV, H::Schrift, R::Immer, u"Ctrl+Shift+I"},
    // Keys of the view without entries: text elements and program keys.
    {ID_TEXTELEMENT, H::TextElement, R::View, u"Ctrl+E"},
    {ID_PROGTASTE0, H::ProgTaste, R::View, u"F7"},
    {ID_PROGTASTWAHL, H::ProgTastWahl, R::View, u"F8"},
    {ID_PROGTASTE, H::ProgTaste, R::View},
    // The character table of the view: Functions menu and context menu.
    {ID_SONDERZEICHEN_MENUE, H::Sonderzeichen, R::View},
    {ID_SONDERZEICHEN, H::Sonderzeichen, R::View},
    // The partner searches: context menu and key.
    {ID_KLAMMERSUCHE, H::Klammersuche, R::Klammersuche, u"Ctrl+5"},
    // The trees' context menus; the tree disables what its node does not offer.
    {ID_TREE_OEFFNEN, H::Baum, R::Immer},
    {ID_TREE_STANDARDPROG, H::Baum, R::Immer},
    {ID_TREE_OEFFNENANDERS, H::Baum, R::Immer},
    {ID_TREE_AKTUALISIEREN, H::Baum, R::Immer},
    {ID_TREE_SORT_ERSTER, H::Baum, R::Immer},
    {ID_TREE_SORT_ERSTER + 1, H::Baum, R::Immer},
    {ID_TREE_SORT_ERSTER + 2, H::Baum, R::Immer},
    {ID_TREE_SORT_ERSTER + 3, H::Baum, R::Immer},
    {ID_TREE_SORT_ERSTER + 4, H::Baum, R::Immer},
    {ID_TREE_SORT_LETZTER, H::Baum, R::Immer},
    {ID_TREE_AUSWAHL, H::Baum, R::Immer},
    {ID_TREE_AUSWAHLAUS, H::Baum, R::Immer},
    {ID_TREE_MARKIEREN, H::Baum, R::Immer},
    {ID_TREE_REFERENZEN, H::Baum, R::Immer},
    {ID_TREE_EIGENSCHAFTEN, H::Baum, R::Immer},
};

// Each id here has its key in the taste column of BEFEHLE and no row in the menu bar tables, so a
// walk over the menu rows alone would miss its key. ID_DRUCK_STRGP is the special case: the menu
// shows Strg+P beside ID_DATEI_DRUCKEN, but the key belongs to this id.
constexpr int TASTEN_OHNE_EINTRAG[] = {
    ID_SCHRIFT_GROESSER, ID_SCHRIFT_KLEINER, ID_SCHRIFT_BREITER, ID_SCHRIFT_SCHMALER, ID_SCHRIFT_FETT,
    ID_SCHRIFT_KURSIV,   ID_SATZ_LOESCHEN,   ID_TABS_SCHALTER,   ID_TEXTELEMENT,      ID_PROGTASTE0,
    ID_PROGTASTWAHL,     ID_DRUCK_STRGP,     ID_KLAMMERSUCHE};

// The ranges whose ids are numbered at run time.
struct Bereich {
    // Both ends belong to the range, which is why a range given by a count ends at first + count -
    // 1.
    int erste, letzte;
    MenueHandlung handlung;
    Regel regel;
};
// Searched only after BEFEHLE, so a single row there would win over a range that covers the same
// id. Ids in a range have no key and share one action; which file, code, language or button is
// meant follows from the id passed along.
constexpr Bereich BEREICHE[] = {
    {ID_DATEI_ZULETZT1, ID_DATEI_ZULETZT1 + 15, H::Zuletzt, R::Zuletzt}, // 57616..57631
    {ID_ANZ_CODE, ID_ANZ_CODE_LETZT, H::Schalter, R::Schalter},
    {ID_ANZ_SPRACHE, ID_ANZ_SPRACHE_LETZT, H::Schalter, R::Schalter},
    {ID_MULTI_SELEKTIEREN, ID_MULTI_FREIKOPIEREN, H::MultiArb, R::View}, // the context menu's popup
    {UTB_ERSTER_BEFEHL, UTB_ERSTER_BEFEHL + UTB_BEFEHLE_MAX - 1, H::UserKnopf, R::View}, // the user toolbar
};

// The result of a lookup by id, whichever table it came from. The defaults describe an id that no
// table knows: no action, and the rule Immer, so its state is enabled while running it does
// nothing.
struct Fund {
    MenueHandlung handlung = H::Keine;
    Regel regel = R::Immer;
    const char16_t* taste = nullptr;
    const char16_t* zweit = nullptr;
    bool da = false;
};

// The single lookup behind state, action and keys, so these cannot disagree about an id. It
// returns a copy; the key pointers in it refer to string literals and stay valid.
Fund Finde(int id) {
    for (const Befehl& b : BEFEHLE)
        if (b.id == id) return {b.handlung, b.regel, b.taste, b.zweit, true};
    // Range rows have no key columns, hence the two nulls.
    for (const Bereich& b : BEREICHE)
        if (id >= b.erste && id <= b.letzte) return {b.handlung, b.regel, nullptr, nullptr, true};
    return {};
}

using Z = MenueArt;

// An & marks the access letter, and the part after the tab is the key as the user reads it. That
// part is more than decoration: Menue_Taste derives the real key from it, so changing Strg+N here
// changes the key reported for ID_DATEI_NEU. The Zuletzt row only marks where the last-used files
// go; Menue_Text skips it, so its placeholder text never serves as a command name.
constexpr MenueZeile DATEI[] = {
    {Z::Eintrag, ID_DATEI_NEU, u"&Neu\tStrg+N"},
    {Z::Eintrag, ID_DATEI_OEFFNEN, u"Ö&ffnen...\tStrg+O"},
    {Z::Eintrag, ID_DATEI_OEFFNENMEHRFACH, u"Öffnen &mehrfach..."},
    {Z::Eintrag, ID_DATEI_ANHAENGEN, u"An&hängen...\tStrg+H"},
    {Z::Eintrag, ID_DATEI_SCHLIESSEN, u"S&chließen"},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_DATEI_SPEICHERN, u"&Speichern\tStrg+S"},
    {Z::Eintrag, ID_DATEI_SPEICHERNUNTER, u"Speichern &unter..."},
    {Z::Eintrag, ID_DATEI_SPEICHERNMEHRFACH, u"Speichern meh&rfach..."},
    {Z::Eintrag, ID_DATEI_ALLESSPEICHERN, u"Alles s&peichern"},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_DATEI_LOESCHEN, u"&Löschen..."},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_DATEI_DRUCKEN, u"&Drucken...\tStrg+P"},
    {Z::Eintrag, ID_DATEI_VORSCHAU, u"Druckbild&vorschau"},
    {Z::Eintrag, ID_DATEI_DRUCKEREINR, u"D&ruckereinrichtung..."},
    {Z::Trenner, 0, nullptr},
    {Z::Zuletzt, ID_DATEI_ZULETZT1, u"Zuletzt benutzte Datei"},
    {Z::Eintrag, ID_DATEI_WEITERE, u"&Weitere Dateien..."},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_BEENDEN, u"&Beenden"},
};

// Some right-hand texts are hints and not keys: Esc, Alt+Maus, Mark. X and the Kdo. forms pass
// through Menue_Taste as empty. Strg+Space on the other hand becomes Ctrl+Space.
constexpr MenueZeile BEARBEITEN[] = {
    {Z::Eintrag, ID_RUECKGAENGIG, u"&Rückgängig\tStrg+Z"},
    {Z::Eintrag, ID_WIEDERHERSTELLEN, u"&Wiederherstellen\tStrg+Y"},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_AUSSCHNEIDEN, u"&Ausschneiden\tStrg+X"},
    {Z::Eintrag, ID_KOPIEREN, u"&Kopieren\tStrg+C"},
    {Z::Eintrag, ID_EINFUEGEN, u"Ein&fügen\tStrg+V"},
    {Z::Eintrag, ID_UEBERSCHREIBEN, u"Ü&berschreiben\tStrg+U"},
    {Z::Eintrag, ID_SELE_LOESCHEN, u"&Löschen"},
    {Z::Eintrag, ID_ALLES_MARKIEREN, u"Alles mark&ieren\tStrg+A"},
    {Z::Eintrag, ID_DESELEKTIEREN, u"&Deselektieren\tEsc"},
    {Z::Eintrag, ID_RADIEREN, u"Radiere&n\tStrg+Space"},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, 32805, u"&Suchen...\tStrg+F"},
    {Z::Eintrag, 32806, u"&Ersetzen...\tStrg+R"},
    {Z::Eintrag, 32832, u"Suchen und &kopieren...\tStrg+K"},
    {Z::Eintrag, 32831, u"Suchen und l&öschen...\tStrg+L"},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_ANZ_RECHTECK, u"Rechteck &markieren\tAlt+Maus"},
    {Z::Eintrag, ID_UEBERSCHREIBBAR, u"&Überschreibbar\tMark. X"},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, 32834, u"&Gehe zu\tKdo. #n"},
    {Z::Eintrag, 32804, u"&Treffer deselektieren\tKdo. DMA"},
};

// Unter opens a submenu and UnterEnde closes it, so the two must stay balanced or the rows that
// follow land in the wrong menu. ID_ANSICHTTOOLBAR stands here twice, in the Toolbars submenu and
// directly below it; both rows show the same state since it is found by id. Nachladen rows hold
// the place of entries that Menue_Nachladen supplies for that id.
constexpr MenueZeile ANSICHT[] = {
    {Z::Unter, 0, u"&Toolbars"},
    {Z::Eintrag, ID_HAUPTTOOLBAR, u"&Haupt-Toolbar"},
    {Z::Eintrag, ID_ANSICHTTOOLBAR, u"&Ansicht-Toolbar"},
    {Z::Eintrag, ID_USERTOOLBAR, u"&User-Toolbar"},
    {Z::UnterEnde, 0, nullptr},
    {Z::Eintrag, ID_STATUSZEILE, u"St&atuszeile"},
    {Z::Eintrag, ID_ANSICHTTOOLBAR, u"&Ansicht-Toolbar"},
    {Z::Leiste, ID_LEISTE_REITER, u"&Reiter offene Dateien"},
    {Z::Leiste, ID_LEISTE_BAUM, u"&Baum-Fenster"},
    {Z::Leiste, ID_LEISTE_AUSGABE, u"Aus&gabe-Fenster"},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_ANZ_KLEIN, u"&Kleinbuchstaben"},
    {Z::Eintrag, ID_ANZ_HEXA, u"&Hexadezimal"},
    {Z::Unter, 0, u"Syntax-Highlighting"},
    {Z::Eintrag, ID_ANZ_SYHILI, u"Aktiv"},
    {Z::Trenner, 0, nullptr},
    {Z::Nachladen, ID_SPRACHE_PLATZ, u"Neu"},
    {Z::UnterEnde, 0, nullptr},
    {Z::Unter, 0, u"&Cursor-Darstellung"},
    {Z::Eintrag, ID_ANZ_EINF_VOLL, u"Einf-&Voll"},
    {Z::Eintrag, ID_ANZ_EINF_SENK, u"Einf-&Senkrecht"},
    {Z::Eintrag, ID_ANZ_EINF_WAAG, u"Einf-&Waagrecht"},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_ANZ_UEB_VOLL, u"Ueb-V&oll"},
    {Z::Eintrag, ID_ANZ_UEB_SENK, u"Ueb-S&enkrecht"},
    {Z::Eintrag, ID_ANZ_UEB_WAAG, u"Ueb-W&aagrecht"},
    {Z::UnterEnde, 0, nullptr},
    {Z::Unter, 0, u"Zeilenn&ummern"},
    {Z::Eintrag, ID_ANZ_NUMMER6, u"&6-stellig"},
    {Z::Eintrag, ID_ANZ_NUMMER8, u"&8-stellig"},
    {Z::Eintrag, ID_ANZ_NUMMERAUS, u"&Keine"},
    {Z::UnterEnde, 0, nullptr},
    {Z::Unter, 0, u"Satz&ende-Darstellung"},
    {Z::Eintrag, ID_ANZ_ENDEKEIN, u"&Keine"},
    {Z::Eintrag, ID_ANZ_ENDEZEICHEN, u"&Satzende-Zeichen"},
    {Z::Eintrag, ID_ANZ_ENDENIL, u"&Nil-Zeichen"},
    {Z::UnterEnde, 0, nullptr},
    {Z::Eintrag, ID_ANZ_SKALA, u"Zei&lenlineal"},
    {Z::Eintrag, ID_ANZ_LANG, u"&Zeilenumbruch"},
    {Z::Eintrag, ID_ANZ_SCROLLSENK, u"Scrollbar &senkrecht"},
    {Z::Eintrag, ID_ANZ_SCROLLWAAG, u"Scrollbar &waagrecht"},
    {Z::Unter, 0, u"A&nzeige-Code"},
    {Z::Nachladen, ID_CODE_PLATZ, u"Neu"},
    {Z::UnterEnde, 0, nullptr},
};

// Apart from the character table, these rows all lead to the action KdoDialog, which hands the id
// on to the view. The character table has one id for this menu and another for the context menu,
// so that it can be opened differently from each.
constexpr MenueZeile FUNKTIONEN[] = {
    {Z::Eintrag, 32825, u"K&opieren / Verschieben..."},
    {Z::Eintrag, 32826, u"&Löschen gleicher Sätze..."},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, 32844, u"&Code-Umsetzung..."},
    {Z::Eintrag, 32835, u"&Klein- / Großbuchstaben..."},
    {Z::Eintrag, 32815, u"&Prefix / Suffix..."},
    {Z::Eintrag, 32807, u"Sp&alten..."},
    {Z::Eintrag, 32816, u"&Formatieren..."},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, 32808, u"&Numerierung..."},
    {Z::Eintrag, 32809, u"&Sortieren..."},
    {Z::Eintrag, 32810, u"&Vergleichen..."},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_SONDERZEICHEN_MENUE, u"Einfügen Sonder&zeichen ..."},
};

// Program keys and the user toolbar's dialog are enabled without a view; the other dialogs here
// need one. The cancel entry depends on neither and follows Abbruch_Moeglich.
constexpr MenueZeile EXTRAS[] = {
    {Z::Eintrag, 32822, u"&Dateienliste für Schreiben mehrfach..."},
    {Z::Eintrag, 32824, u"&Kommandogedächtnis..."},
    {Z::Eintrag, 32821, u"&Programmtasten..."},
    {Z::Eintrag, 32973, u"User-Toolbar..."},
    {Z::Eintrag, 32972, u"&Syntax-Highlighting..."},
    {Z::Eintrag, 32839, u"&Filetransfer..."},
    {Z::Eintrag, 32975, u"&MY-Profiles..."},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_ABBRECHEN, u"Pro&zedur oder WAIT abbrechen..."},
};

// The last three rows are switches under the rule Schalter, so their ticks come from the view and
// they are disabled without one.
constexpr MenueZeile OPTIONEN[] = {
    {Z::Eintrag, 32774, u"&Einstellungen..."},    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_ANZ_WORT, u"&Word-Modus"},    {Z::Eintrag, ID_ANZ_VOLLBILD, u"&Vollbild-Modus"},
    {Z::Eintrag, ID_ANZ_LOWER, u"&Klein-/Gross"},
};

// The toolbar arrows have ids of their own, ID_NAECHSTER_ARBVIEW and ID_VORHERIGER_ARBVIEW, which
// have no row here because their meaning depends on the Shift key.
constexpr MenueZeile FENSTER[] = {
    {Z::Eintrag, ID_FENSTER_NEU, u"&Neues Fenster"},
    {Z::Eintrag, ID_FENSTER_TEILEN, u"&Teilen"},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_FENSTER_UEBERLAPPEND, u"&Überlappend"},
    {Z::Eintrag, ID_FENSTER_UNTEREINANDER, u"&Untereinander"},
    {Z::Eintrag, ID_FENSTER_NEBENEINANDER, u"N&ebeneinander"},
    {Z::Eintrag, ID_FENSTER_SYMBOLE, u"&Symbole anordnen"},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_NAECHSTER_ARB, u"N&ächster Arbeitsbereich"},
    {Z::Eintrag, ID_VORHERIGER_ARB, u"V&orheriger Arbeitsbereich"},
    {Z::Eintrag, ID_NAECHSTE_VIEW, u"Nä&chste View"},
    {Z::Eintrag, ID_VORHERIGE_VIEW, u"Vor&herige View"},
};

// F1 is the one key without Strg+ that Menue_Taste accepts from a menu text.
constexpr MenueZeile HILFE[] = {
    {Z::Eintrag, ID_HILFE_INHALT, u"&Inhalt..."},    {Z::Eintrag, ID_HILFE_BENUTZEN, u"&Hilfe benutzen..."},
    {Z::Eintrag, ID_HILFE_F1, u"&Kontexthilfe\tF1"}, {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_INFO, u"&Info über KALW..."},
};

// Menue_Text goes through the menus in this order and stops at the first row with the id, so where
// two rows of one command had different texts, the earlier one would name it.
constexpr Menue MENUES[] = {
    {u"&Datei", DATEI},   {u"&Bearbeiten", BEARBEITEN}, {u"&Ansicht", ANSICHT}, {u"&Funktionen", FUNKTIONEN},
    {u"&Extras", EXTRAS}, {u"&Optionen", OPTIONEN},     {u"F&enster", FENSTER}, {u"&Hilfe", HILFE},
};

// The trees' context menus. "Öffnen Text" or "Öffnen Binär" (33014) is inserted
// by the tree for a remote file below a profile. A container's menu refreshes,
// sorts and selects its children.
constexpr MenueZeile TREE_ARB[] = {
    {Z::Eintrag, ID_TREE_MARKIEREN, u"Markieren"},
    {Z::Eintrag, ID_TREE_REFERENZEN, u"Referenzen"},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_TREE_EIGENSCHAFTEN, u"Eigenschaften"},
};
// Ten of the popups below share these rows, among them drives, folders and libraries; a change
// here shows in all of them. The sort ids follow one another from ID_TREE_SORT_ERSTER in the order
// name, date, size, each ascending before descending. Each of them also needs its own row in
// BEFEHLE, as the tree ids are not covered by a range.
constexpr MenueZeile TREE_BEHAELTER[] = {
    {Z::Eintrag, ID_TREE_OEFFNEN, u"Öffnen"},
    {Z::Eintrag, ID_TREE_AKTUALISIEREN, u"Aktualisieren"},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_TREE_SORT_ERSTER, u"Name aufsteigend"},
    {Z::Eintrag, ID_TREE_SORT_ERSTER + 1, u"Name absteigend"},
    {Z::Eintrag, ID_TREE_SORT_ERSTER + 2, u"Datum aufsteigend"},
    {Z::Eintrag, ID_TREE_SORT_ERSTER + 3, u"Datum absteigend"},
    {Z::Eintrag, ID_TREE_SORT_ERSTER + 4, u"Größe aufsteigend"},
    {Z::Eintrag, ID_TREE_SORT_LETZTER, u"Größe absteigend"},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_TREE_AUSWAHL, u"Auswahl ..."},
    {Z::Eintrag, ID_TREE_AUSWAHLAUS, u"Auswahl Aus"},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_TREE_EIGENSCHAFTEN, u"Eigenschaften"},
};
// The only popup that offers the standard program, which is why local files do not share the rows
// of remote ones.
constexpr MenueZeile TREE_LOKALDATEI[] = {
    {Z::Eintrag, ID_TREE_OEFFNEN, u"Öffnen"},
    {Z::Eintrag, ID_TREE_STANDARDPROG, u"Öffnen mit Standard-Programm"},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_TREE_EIGENSCHAFTEN, u"Eigenschaften"},
};
// Shared by the five popups for library elements and remote files.
constexpr MenueZeile TREE_FERNDATEI[] = {
    {Z::Eintrag, ID_TREE_OEFFNEN, u"Öffnen"},
    {Z::Trenner, 0, nullptr},
    {Z::Eintrag, ID_TREE_EIGENSCHAFTEN, u"Eigenschaften"},
};
constexpr MenueZeile TREE_MYPROFIL[] = {
    {Z::Eintrag, ID_TREE_EIGENSCHAFTEN, u"Eigenschaften"},
};

// Here titel is a lookup name and not a text to show: Menue_BaumPopup compares it exactly,
// including case. The names must therefore stay the same as those the trees ask for.
constexpr Menue BAUMPOPUPS[] = {
    {u"TreeArb", TREE_ARB},
    {u"TreeDrive", TREE_BEHAELTER},
    {u"TreeDriveDir", TREE_BEHAELTER},
    {u"TreeDriveFile", TREE_LOKALDATEI},
    {u"TreeZipDir", TREE_BEHAELTER},
    {u"TreeProfil", TREE_BEHAELTER},
    {u"TreePlam", TREE_BEHAELTER},
    {u"TreePlamOld", TREE_BEHAELTER},
    {u"TreeFtpDir", TREE_BEHAELTER},
    {u"TreePOLib", TREE_BEHAELTER},
    {u"TreeFtpLink", TREE_BEHAELTER},
    {u"TreePlamElem", TREE_FERNDATEI},
    {u"TreePlamElemOld", TREE_FERNDATEI},
    {u"TreePOElem", TREE_FERNDATEI},
    {u"TreeBS2File", TREE_FERNDATEI},
    {u"TreeFtpFile", TREE_FERNDATEI},
    {u"TreeDP", TREE_MYPROFIL},
    {u"TreeFP", TREE_BEHAELTER},
};

// Each row holds the id, a short caption and a help text whose two parts are split by a line
// break, the long form first. Rows with id 0 and null texts separate groups, so code walking the
// table must test for them before it uses the strings. The print button has its own id,
// ID_DRUCK_DIREKT, so that Druck_Befehl can tell it from the menu entry.
constexpr KnopfZeile HAUPTKNOEPFE[] = {
    {ID_DATEI_NEU, u"Neu", u"Neuer Arbeitsbereich\nNeu"},
    {ID_DATEI_OEFFNEN, u"Oeffnen", u"Datei öffnen\nÖffnen"},
    {ID_DATEI_SPEICHERN, u"Speichern", u"Arbeitsbereich speichern\nSpeichern"},
    {ID_DRUCK_DIREKT, u"Drucken", u"Drucken der aktuellen Datei\nDrucken"},
    {0, nullptr, nullptr},
    {ID_VORHERIGER_ARBVIEW, u"Links",
     u"Vorheriger Arb/View\nVorherige View; Shift: vorheriger Arbeitsbereich"},
    {ID_NAECHSTER_ARBVIEW, u"Rechts", u"Nächster Arb/View\nNächste View; Shift: nächster Arbeitsbereich"},
    {0, nullptr, nullptr},
    {32783, u"Naechster", u"Suchen nach nächstem Treffer\nNächster Treffer"},
    {32785, u"Vorheriger", u"Suchen nach vorherigem Treffer\nVorheriger Treffer"},
    {0, nullptr, nullptr},
    {ID_FENSTER_UEBERLAPPEND, u"C", u"Fenster überlappend anordnen\nÜberlappend"},
    {ID_FENSTER_UNTEREINANDER, u"H", u"Fenster untereinander anordnen\nUntereinander"},
    {ID_FENSTER_NEBENEINANDER, u"V", u"Fenster nebeneinander anordnen\nNebeneinander"},
};

// One button steps through the line number forms for which the menu has three separate entries.
// The last three buttons act on the selection and never stay pressed, see Menue_Abhakbar.
constexpr KnopfZeile ANSICHTKNOEPFE[] = {
    {ID_ANZ_NUMMERSCHRITT, u"#", u"Anzeigeform der Satznummern\nSatznummern"},
    {ID_ANZ_HEXA, u"0x", u"Hexadezimale Anzeige\nHexadezimal"},
    {ID_ANZ_KLEIN, u"ab", u"Anzeige in Kleinbuchstaben\nKleinbuchstaben"},
    {ID_ANZ_SKALA, u"|''|", u"Zeilenlineal\nZeilenlineal"},
    {ID_ANZ_LANG, u"\u21b5", u"Umbruch langer Sätze\nZeilenumbruch"},
    {ID_ANZ_SDFTEST, u"SDF", u"SDF-Test der Markierung\nSDF-Test"},
    {ID_ANZ_KLEINSCHR, u"a", u"Markierung in Kleinbuchstaben\nKleinbuchstaben"},
    {ID_ANZ_GROSSSCHR, u"A", u"Markierung in Großbuchstaben\nGroßbuchstaben"},
};

// Ansicht_Zustand is asked only with a view at hand; without one a switch is disabled and also
// loses its tick.
MenueZustand Schalter_Zustand(const MenueLage& l, int id) {
    if (!l.view) return {false, false};
    const AnsichtZustand z = Ansicht_Zustand(l.view, id);
    return {z.aktiv, z.gehakt};
}

// Read-only access for the state rules; the overload below returns a document that commands may
// change. Both pass a missing view on as null.
const CKalDoc* Doc(const MenueLage& l) {
    return l.view ? l.view->GetDocument() : nullptr;
}

// The area the menus act on, for the area's own File commands.
CKalDoc* Doc(CKalView* view) {
    return view ? view->GetDocument() : nullptr;
}

} // namespace

// Works out the state from the given MenueLage plus a few live queries to the view, its document,
// the last-used list and the cancel logic. Nothing is cached, so the answer is as fresh as the
// MenueLage passed in. The first value of each result is enabled, the second ticked.
MenueZustand Menue_Zustand(const MenueLage& l, int id) {
    const Fund f = Finde(id);
    switch (f.regel) {
    case R::Immer:
        // The default state is enabled and unticked. Ids that no table knows end here too, since
        // Fund starts with this rule.
        return {};
    case R::Rahmen:
        return {l.rahmen, false};
    case R::View:
        return {l.view != nullptr, false};
    case R::Selektion:
        return {l.view && l.view->OnUpdateSel(), false};
    case R::Ueberschreibbar:
        // False leaves the right click out of account; the context menu's rule below passes true,
        // so that a record under the click is enough without a selection.
        return {l.view && l.view->Ueberschreibbar_Frei(false), false};
    case R::UeberKontext:
        return {l.view && l.view->Ueberschreibbar_Frei(true), false};
    case R::Undo:
        // The null test comes first because there is no document without a view. For example,
        // undoanz 0 disables the entry and 1 enables it.
        return {Doc(l) && Doc(l)->m_undo.undoanz > 0, false};
    case R::Redo:
        return {Doc(l) && Doc(l)->m_undo.redoanz > 0, false};
    case R::Zwischenablage:
        return {l.zwischenablage, false};
    case R::KontextEinf:
        // An art of 0 means that no context-menu target is set.
        return {l.view && l.view->m_kontextziel.art != 0 && l.zwischenablage, false};
    case R::KontextUeber:
        // Three conditions on top of the view: a target, data in the clipboard and no character
        // selection. With a selection present the overwrite entry is disabled while the insert
        // entry can stay enabled.
        return {l.view && l.view->m_kontextziel.art != 0 && l.zwischenablage && l.view->m_sele.art == 0,
                false};
    case R::Abbruch:
        // Does not ask for a view, so something running can be cancelled even when no area is
        // open.
        return {Abbruch_Moeglich(), false};
    case R::Schalter:
        return Schalter_Zustand(l, id);
    case R::HauptToolbar:
        // Stays enabled while the toolbar is hidden, as the entry is also the way to bring it
        // back. The same holds for the status line and the three bars.
        return {true, l.haupttoolbar};
    case R::AnsichtToolbar:
        return {true, l.ansichttoolbar};
    case R::UserToolbar:
        // Without buttons the entry is disabled, yet it keeps its tick if the toolbar counts as
        // shown.
        return {l.usertoolbarknoepfe, l.usertoolbar};
    case R::Statuszeile:
        return {true, l.statuszeile};
    case R::LeisteReiter:
        return {true, l.leistereiter};
    case R::LeisteBaum:
        return {true, l.leistebaum};
    case R::LeisteAusgabe:
        return {true, l.leisteausgabe};
    case R::Zuletzt:
        return {!Zuletzt_MenueEintraege().empty(), false};
    case R::Klammersuche:
        return {l.view && l.view->Klammersuche_Frei(), false};
    }
    // Reached only by a value outside the enumeration. The switch has no default label, so a
    // compiler can warn when a new rule has no case.
    return {};
}

// Tells whether an id is the kind that can carry a tick at all, whatever its state at the moment.
// It needs no MenueLage, so it can be asked while menus and toolbars are being built. Ids in the
// code and language ranges count as tickable through their rule Schalter.
bool Menue_Abhakbar(int id) {
    switch (Finde(id).regel) {
    case R::Schalter:
        // The toolbar's case buttons act once.
        return id != ID_ANZ_SDFTEST && id != ID_ANZ_KLEINSCHR && id != ID_ANZ_GROSSSCHR;
    case R::HauptToolbar:
    case R::AnsichtToolbar:
    case R::UserToolbar:
    case R::Statuszeile:
    case R::LeisteReiter:
    case R::LeisteBaum:
    case R::LeisteAusgabe:
        return true;
    default:
        return false;
    }
}

// An id on the not-built list gives NochNicht even if BEFEHLE has a row for it, because that list
// is asked first. An id unknown to both gives Keine.
MenueHandlung Menue_Handlung(int id) {
    if (NochNicht_Menue(id)) return H::NochNicht;
    return Finde(id).handlung;
}

// Carries out one action; the id separates commands that share it. It does not check the enabling
// rule, which is the task of Menue_Befehl, so calling it directly skips the selection and undo
// tests. Commands that need a view or document do nothing without one. What belongs to the window
// itself goes on to Menue_Fenster, which lets a test target record it.
void MenueZiel::Menue_Ausfuehren(MenueHandlung h, int id) {
    // Taken once at the start: view, document and Shift state stay those of this moment for the
    // whole command, even if a dialog changes the active window meanwhile.
    const MenueLage l = Menue_Lage();
    CKalView* view = l.view;
    CKalDoc* doc = Doc(view);
    switch (h) {
    // Unknown ids end here silently, whereas commands on the not-built list below are reported to
    // the user by name.
    case H::Keine:
        return;
    case H::NochNicht:
        NochNicht_Melden(Menue_Name(id).c_str());
        return;
    case H::DateiNeu:
        theApp.File_Neu();
        return;
    case H::DateiOeffnen:
        File_OpenAllg();
        return;
    case H::DateiAnhaengen:
        // The rule for these File commands is Rahmen, and a frame does not guarantee a view, hence
        // the test of doc here and in the next three cases.
        if (doc) Menue_Anhaengen(doc);
        return;
    case H::DateiSchliessen:
        if (doc) Menue_Schliessen(doc);
        return;
    case H::DateiSpeichern:
        if (doc) Menue_Sichern(doc);
        return;
    case H::DateiSpeichernUnter:
        if (doc) Menue_SichernAls(doc);
        return;
    case H::AllesSpeichern:
        if (view) view->Save_AllArb();
        return;
    case H::Zuletzt:
        // The id decides between one of the listed files and the entry for further files, as both
        // share this action.
        Zuletzt_Befehl(id);
        return;
    case H::Rueckgaengig:
    case H::Wiederherstellen:
        if (view) {
            // Undo and redo run as command lines, the same way as the typed commands UNDO and
            // REDO. The area update must follow the command, since before it there is nothing new
            // to show.
            Ausf_KdoZeile(*view, h == H::Rueckgaengig ? u"UNDO" : u"REDO", 2, nullptr);
            // Undo positions the view and asks for an update of every area.
            Update_AlleArb();
        }
        return;
    case H::Deselektieren:
        if (view) view->Reset_SeleDok(3, 0);
        return;
    case H::Kopieren:
        if (view) view->OnKopieren();
        return;
    case H::Radieren:
        if (view) view->OnRadieren();
        return;
    case H::Ausschneiden:
        if (view) view->OnEditAusschneiden();
        return;
    case H::SeleLoeschen:
        if (view) view->OnEditLoeschen();
        return;
    case H::Einfuegen:
        // True for ID_EINFUEGEN means insert; ID_UEBERSCHREIBEN, the only other id with this
        // action, gives false and overwrites.
        if (view) view->OnEditEinfuegen(id == ID_EINFUEGEN);
        return;
    case H::KontextEinfuegen:
        if (view) view->OnKontextEinfuegen(id == ID_KONTEXT_EINFUEGEN);
        return;
    case H::SatzLoeschen:
        if (view) view->OnSatzLoeschen();
        return;
    case H::TabsSchalter:
        if (view) view->OnTabsSchalter();
        return;
    case H::AllesMarkieren:
        if (view) view->OnSelectAll();
        return;
    case H::Ueberschreibbar:
        // True lets the view fall back on the record under the last right click, matching the rule
        // UeberKontext that enabled the entry.
        if (view) view->OnUeberschreibbar(id == ID_KONTEXT_UEBERSCHREIBBAR);
        return;
    case H::OeffnenMehrfach:
        File_OpenMehrfach();
        return;
    case H::DateiLoeschen:
        File_Loeschen();
        return;
    case H::RewriteDialog:
        if (view) view->OnRewriteDialog();
        return;
    case H::RewriteListe:
        if (view) view->OnRewriteListe();
        return;
    case H::MultiArb:
        if (view) view->OnMultiArb(id);
        return;
    case H::TextElement:
        if (view) view->OnTextElement();
        return;
    case H::ProgTaste:
        if (!view) return;
        // F7 has the id ID_PROGTASTE0 and a function of its own; ID_PROGTASTE takes the other
        // branch.
        if (id == ID_PROGTASTE0)
            view->On_ProgTaste0();
        else
            view->On_ProgTaste();
        return;
    case H::ProgTastWahl:
        // Only raises a flag. No program key is run at this point.
        if (view) progtastwahl = 1;
        return;
    case H::Schalter:
        if (view) Ansicht_Schalter(view, id);
        // Refreshes entries and buttons right after the switch, so that the tick and the rest of
        // its group match the new state at once. It runs without a view as well.
        Menue_Zustaende();
        return;
    case H::Schrift:
        // Commands of the view: nothing without one.
        if (view) Schrift_Kommando(view, id);
        return;
    // The tests run from left to right and creating the window comes last, so nothing is created
    // when an earlier test fails. Only after success is anordnungfaellig set from the current
    // fensteranordnung; the windows are not rearranged here but marked as due.
    case H::FensterNeu:
        // A further window of the area, as VIEW n opens it.
        if (doc && hauptfenster && doc->Views().size() < VIEWS_MAX &&
            hauptfenster->ArbFenster_Erstellen(doc, true))
            anordnungfaellig = fensteranordnung;
        return;
    case H::FensterAnordnen:
        // With a view as the command does; the window arranges by itself without one.
        if (view) {
            // The view's path handles the whole command, so Menue_Fenster is not called as well.
            Fenster_MenueKdo(view, id);
        } else {
            // Records the choice before the window is told to arrange: H for one below the other,
            // V for side by side, C for overlapping, which is also the fallback for any other id.
            fensteranordnung = id == ID_FENSTER_UNTEREINANDER   ? u'H'
                               : id == ID_FENSTER_NEBENEINANDER ? u'V'
                                                                : u'C';
            Menue_Fenster(h, id);
        }
        return;
    case H::FensterWechsel:
        if (view) {
            // The Shift state is lent to the view for this one command. With the toolbar arrows it
            // decides between the next view and the next work area.
            view->Set_Umschalt(l.umschalt);
            Fenster_MenueKdo(view, id);
            // Must follow the command, otherwise the view would go on treating Shift as held for
            // whatever comes next.
            view->Set_Umschalt(false);
        }
        return;
    // The command dialogs of the Functions and Edit menus
    case H::KdoDialog: {
        if (view) view->OnKdoMenue(id);
        return;
    }

    // The search dialogs and the next and previous hit
    case H::SuchDialog:
        if (!view) return;
        // The last branch stands for 32831, the one remaining id with this action. A further
        // search command needs its own test before it, or it would open the dialog for search and
        // delete.
        if (id == 32805)
            view->OnKdoSuchen();
        else if (id == 32806)
            view->OnKdoErsetzen();
        else if (id == 32832)
            view->OnKdoSuchenKopieren();
        else
            view->OnKdoSuchenLoeschen();
        return;
    case H::TrefferSuche:
        if (!view) return;
        // 32783 is the next hit; the other id with this action, 32785, is the previous one.
        if (id == 32783)
            view->OnKdoNaechsterTreffer();
        else
            view->OnKdoVorherigerTreffer();
        return;

    // Command memory, program keys
    case H::KdoMemZeigen:
        if (view) view->OnCmdMemShow();
        return;
    case H::ProgTasten:
        ProgTast_Dialog();
        return;
    case H::Filetransfer:
        FileTrans_Einstellungen();
        return;
    case H::Optionen:
        if (view) OnOptionen(view);
        return;
    case H::UserDialog:
        // The rule is Immer, so view may be null here and is passed on as it is.
        Custowa_Oeffnen(view);
        return;
    case H::UserKnopf:
        if (view) UserToolbar_Ausfuehren(*view, id);
        return;
    case H::MyProfile:
        MyProfil_Dialog(nullptr);
        // The dialog had the keyboard focus; it is given back to the view that was active when the
        // command began.
        if (view) Set_FocusView(view);
        return;
    // Tree numbers start one above the tab numbers: tab 0 asks for Tree_Baum(1). Tabs after
    // LINKS_MYPROFILE are ignored, and this is the only guard, because the tree ids have the rule
    // Immer and are always let through.
    case H::Baum:
        // The tree of the tab shown (tabs and tree modes are in the same order).
        if (tleftbar <= LINKS_MYPROFILE) Tree_Befehl(Tree_Baum(tleftbar + 1), id);
        return;

    // Further files, character table
    case H::Sonderzeichen:
        // Passes on where the table was opened from: the context menu's id gives ZEICH_KONTEXT,
        // the Functions menu's id ZEICH_MENUE.
        if (view) Zeich_Oeffnen(view, id == ID_SONDERZEICHEN ? ZEICH_KONTEXT : ZEICH_MENUE);
        return;

    case H::Klammersuche:
        // When the command comes through Menue_Befehl, Klammersuche_Frei has just been asked
        // again, so a key pressed where no partner search can start does not get this far.
        if (view) view->OnKlammersuche();
        return;

    // Language support
    case H::SyhiliDialog:
        Syhili_Dialog();
        if (view) Set_FocusView(view);
        return;

    case H::Abbrechen:
        // A procedure or command file is interrupted through its dialog; what
        // runs on its own (WAIT, a file's wait or walk, a remote read) stops at once.
        Abbruch_Menue();
        return;
    // Printing
    case H::Drucken:
        // Six ids arrive here: two for the menu, the key, the direct button and two previews.
        // Druck_Befehl picks the kind of printing from the id.
        if (view) Druck_Befehl(*view, id);
        return;
    case H::DruckerEinrichtung:
        // The port can be null, and then the printer setup does nothing.
        if (Druck_Port()) Druck_Port()->Einrichtung();
        return;
    case H::Hilfe:
        // The help mode is the window's; the pages are the engine's.
        if (id == ID_HILFE_MODUS)
            Menue_Fenster(h, id);
        else
            Hilfe_Befehl(id);
        return;
    // These commands change the window and not a document, so they are handed over unchanged. The
    // id is needed to tell, for instance, the three bars of H::Leiste apart. With no default label
    // in this switch, a new action without a case can be reported by the compiler.
    case H::Beenden:
    case H::HauptToolbar:
    case H::AnsichtToolbar:
    case H::UserToolbar:
    case H::Statuszeile:
    case H::Leiste:
    case H::FensterTeilen:
    case H::FensterSymbole:
    case H::Info:
        Menue_Fenster(h, id);
        return;
    }
}

// The entry point for a chosen id, whether from a menu, a toolbar or a key. It repeats the check
// for rules that depend on the view's state and only then runs the command. With Ctrl+Z and an
// empty undo stack, for example, undoanz is 0, the command is dropped and only the display is
// refreshed.
void Menue_Befehl(MenueZiel& ziel, int id) {
    const Fund f = Finde(id);
    if (Gilt_BeimAufruf(f.regel) && !Menue_Zustand(ziel.Menue_Lage(), id).frei) {
        // A refused command means that the display may lag behind the real state, so it is brought
        // up to date here.
        ziel.Menue_Zustaende();
        return;
    }
    ziel.Menue_Ausfuehren(Menue_Handlung(id), id);
}

// Fills the two placeholder rows of the Ansicht menu. The entries come from the view code at each
// call, and a place id other than these two gives an empty list.
std::vector<MenueEintrag> Menue_Nachladen(int platz) {
    if (platz == ID_SPRACHE_PLATZ) return Ansicht_SprachMenue();
    if (platz == ID_CODE_PLATZ) return Ansicht_CodeMenue();
    return {};
}

// The span refers to a constant table that lives as long as the program, so it may be kept. The
// same goes for the other functions here that return spans.
std::span<const Menue> Menue_Leiste() {
    return MENUES;
}

std::span<const Menue> Menue_BaumPopups() {
    return BAUMPOPUPS;
}

// An unknown name gives an empty span, which a caller can take as no popup. Names that share a row
// table return the very same rows.
std::span<const MenueZeile> Menue_BaumPopup(std::u16string_view name) {
    for (const Menue& m : BAUMPOPUPS)
        if (name == m.titel) return m.zeilen;
    return {};
}

// Returns the raw text with & and key part, from the menu bar first and the tree popups after it.
// Only Eintrag and Leiste rows count; the check keeps out submenu titles, separators and the
// placeholders for last-used files and reloaded entries. Toolbar captions are not searched, so a
// command found only on a toolbar gives an empty text.
std::u16string_view Menue_Text(int id) {
    for (const std::span<const Menue> menues :
         {std::span<const Menue>(MENUES), std::span<const Menue>(BAUMPOPUPS)})
        for (const Menue& m : menues)
            for (const MenueZeile& z : m.zeilen)
                if (z.id == id && z.text && (z.art == Z::Eintrag || z.art == Z::Leiste)) return z.text;
    return {};
}

// Gives a name fit for messages: "Ö&ffnen...\tStrg+O" becomes "Öffnen...". If no menu has the id,
// the resource text is used, and failing that the number itself, so the result can still identify
// the command.
std::u16string Menue_Name(int id) {
    std::u16string_view text = Menue_Text(id);
    // Entries of the context menu only: the prompt string of the command id.
    if (text.empty() && MeldTab_SucheDe(id)) return Get_ResString(id);
    if (text.empty()) return kalw::Str_Format(u"%d", id);
    // Cuts the key part off. Without a tab, find returns npos and substr keeps the whole text.
    text = text.substr(0, text.find(u'\t'));
    std::u16string name;
    for (char16_t c : text)
        if (c != u'&') name.push_back(c);
    // Every & is dropped, so a doubled one meant as a visible character would vanish as well.
    return name;
}

// Gives the key in the form Ctrl+..., taken from BEFEHLE if stated there and otherwise from the
// menu text. For ID_DATEI_NEU the text "&Neu\tStrg+N" yields Ctrl+N. An empty result means that
// the id has no key to register.
std::u16string Menue_Taste(int id) {
    const Fund f = Finde(id);
    // An empty string counts as stated too. ID_DATEI_DRUCKEN returns it here, so the Strg+P in its
    // menu text is not read and Ctrl+P belongs to ID_DRUCK_STRGP alone.
    if (f.taste) return f.taste;
    const std::u16string_view text = Menue_Text(id);
    const size_t tab = text.find(u'\t');
    if (tab == std::u16string_view::npos) return {};
    const std::u16string_view taste = text.substr(tab + 1);
    constexpr std::u16string_view STRG = u"Strg+";
    // Only the prefix is translated and the rest is taken over as written, so a key name after
    // Strg+ has to be one that the key handling understands.
    if (taste.starts_with(STRG)) return u"Ctrl+" + std::u16string(taste.substr(STRG.size()));
    if (taste == u"F1") return std::u16string(taste);
    // Anything else after the tab is a hint for the reader, such as Alt+Maus or Kdo. DMA, and must
    // not be registered as a key.
    return {};
}

// Only ID_KOPIEREN has a second key, Ctrl+Ins beside the Ctrl+C of its menu text; the other ids
// return an empty string.
std::u16string Menue_Zweittaste(int id) {
    const Fund f = Finde(id);
    return f.zweit ? std::u16string(f.zweit) : std::u16string();
}

std::span<const int> Menue_TastenOhneEintrag() {
    return TASTEN_OHNE_EINTRAG;
}

std::span<const KnopfZeile> Menue_HauptToolbar() {
    return HAUPTKNOEPFE;
}

std::span<const KnopfZeile> Menue_AnsichtToolbar() {
    return ANSICHTKNOEPFE;
}

// Lists the ids of BEFEHLE in table order and then each range in full, both ends included. Ranges
// are expanded to their full width, so ids appear even when no file or button is behind them at
// the moment. Nothing is sorted and duplicates are not removed.
std::vector<int> Menue_AlleIds() {
    std::vector<int> ids;
    for (const Befehl& b : BEFEHLE)
        ids.push_back(b.id);
    for (const Bereich& b : BEREICHE)
        for (int id = b.erste; id <= b.letzte; ++id)
            ids.push_back(id);
    return ids;
}
