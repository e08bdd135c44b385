// The display switches of the View and Options menus: one table row per switch
// says which view member and which setting it changes, how the new value is
// chosen, what the view must do afterwards and which command line goes into the
// command memory. The code and language submenus are built from the code table
// and the languages defined.
#include "view/anzeige.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "interp/kdomem.h"
#include "interp/kdotext.h"
#include "lang/outline.h"
#include "lang/syhili.h"
#include "lang/syhilidaten.h"
#include "platform/format.h"
#include "view/kalview.h"
#include "view/schrift.h"
#include "view/viewfenster.h"

#include <string>

namespace {

// The last slot gets id 32939 + 31 = 32970, which is ID_ANZ_SPRACHE_LETZT. One slot more would
// collide with ID_ANZ_SYHILI (32971), so this limit and the id range must change together.
constexpr int SPRACHEN_MAX = 31; // language slots the submenu offers (ids up to 32970)
constexpr int MELD_KEINESPRACHE = 3447;

// What a switch does after it has set its value.
enum Folge { NEU_ZEICHNEN, NEU_MESSEN, CARETSPERRE, CARET_NEU, SCROLLBARS };

// vorlage needs exactly one %s, which takes ON or OFF: "SCALE %s" with ein set is entered as
// "SCALE ON". Callers pass the state after the change, so the line entered would bring about what
// the switch has just done.
void Merken(const char16_t* vorlage, bool ein) {
    const std::u16string t = kalw::Str_Format(vorlage, ein ? u"ON" : u"OFF");
    CmdMem_Eintragen(static_cast<int>(t.size()), t.c_str());
}

void Merken(const char16_t* text) {
    CmdMem_Eintragen(static_cast<int>(std::char_traits<char16_t>::length(text)), text);
}

// Runs last in a switch, because the steps here work from the values already stored.
void Folgen(CKalView* v, Folge f) {
    switch (f) {
    case NEU_ZEICHNEN:
        v->Invalidate_View(true);
        break;
    case NEU_MESSEN:
        v->Calc_WinSize(1);
        v->Invalidate_View(true);
        break;
    case CARETSPERRE:
        v->Set_Caretsperre();
        break;
    case CARET_NEU:
        if (v->m_fenster) v->m_fenster->Caret(CaretForm{});
        v->Check_CursPos(1);
        break;
    // The bars hang on two global flags and not on v: Show_ScrollBars reads both and passes them
    // to its window. Hence the walk over each document slot; empty slots and views of another
    // class are passed over.
    case SCROLLBARS:
        // Every view shows or hides its bars; then every area repaints at once.
        for (int i = 0; i < DOKTAB_SLOTS; ++i)
            if (CKalDoc* d = doktab[i])
                for (kalw::CViewBase* vb : d->Views())
                    if (auto* kv = dynamic_cast<CKalView*>(vb)) kv->Show_ScrollBars(1);
        alleupdate = 1;
        Update_AlleArb();
        break;
    }
}

// The line-number column: view and default; the cell size is measured anew
// unless the column goes away.
void Zeilennummern(CKalView* v, int modus, bool messen) {
    v->m_schalter.zeilnrmodus = modus;
    linenumbermode = static_cast<unsigned char>(modus);
    // Must come before Folgen, which measures the window; the other way round the window size
    // would be worked out before the font data is dropped.
    if (messen) Schrift_Vergessen();
    Folgen(v, NEU_MESSEN);
}

// Modes as the switches below use them: 0 neither, 1 full screen, 2 word mode. The view's two
// members and the global default move together.
void Eingabemodus(CKalView* v, int modus) {
    v->m_schalter.eingabemodus = modus;
    v->m_schalter.eingabeanz = modus;
    inputmode = static_cast<unsigned char>(modus);
    Folgen(v, NEU_ZEICHNEN);
}

bool Code_Wahl(CKalView* v, int code) {
    CKalDoc* doc = v->GetDocument();
    // The id was one of the code range even if nothing can be set, so the answer is still true.
    // The range has room for 48 codes, and those from anzcodes on are turned away here.
    if (!doc || code < 0 || code >= anzcodes) return true;
    doc->m_format.code = static_cast<unsigned char>(code);
    // Follows the assignment of the code, so that it finds the new one. The code belongs to the
    // document, which is why UpdateViews is called on it rather than a repaint of v alone.
    doc->Set_CodeBlank();
    doc->UpdateViews();
    const std::u16string t = kalw::Str_Format(u"CODE %s", Get_CodeAlias(code, 0, nullptr));
    CmdMem_Eintragen(static_cast<int>(t.size()), t.c_str());
    return true;
}

bool Sprach_Wahl(CKalView* v, int sprache) {
    CKalDoc* doc = v->GetDocument();
    if (!doc) return true;
    doc->m_sprache = static_cast<unsigned char>(sprache);
    // Language 0 means no highlighting and has no definition to handle; the steps after it still
    // run, so colours and outline are built anew for the document without a language.
    if (sprache > 0) Syhili_HandleFile(0, sprache);
    Syhili_LadeFarben(doc);
    Outline_Aufbau(doc, 0);
    Syhili_CppKommentare(doc);
    doc->UpdateViews();
    return true;
}

bool Toolbar_Kdo(CKalView* v, const char16_t* zeile, bool aktualisieren) {
    // Unlike Merken, this really executes the line.
    Ausf_KdoZeile(*v, zeile, 2, nullptr);
    if (aktualisieren && v->GetDocument()) v->GetDocument()->UpdateViews();
    return true;
}

} // namespace

// Returns true when the id was dealt with, even if it had no effect, and false for a foreign id or
// a null view. A toggle starts from the view's own value, not from the global default: with the
// view at 0 and the default at 1, both are 1 afterwards. The chained assignments set the global
// first and hand the same value on to the view.
bool Ansicht_Schalter(CKalView* v, int id) {
    if (!v) return false;
    switch (id) {
    case ID_ANZ_KLEIN:
        v->m_schalter.kleinanz = showlowmode = v->m_schalter.kleinanz ? 0 : 1;
        Folgen(v, NEU_ZEICHNEN);
        Merken(u"LOWER DISP %s", v->m_schalter.kleinanz);
        return true;
    // Only the view changes here, with no global default and no line for the command memory. It
    // needs new measuring, a repaint and the caret lock together, which no single Folge offers.
    case ID_ANZ_HEXA:
        v->m_schalter.hexa = v->m_schalter.hexa ? 0 : 1;
        v->Calc_WinSize(1);
        v->Invalidate_View(true);
        v->Set_Caretsperre();
        return true;
    // The flag is the view's own, yet the repaint goes through the document and so needs one.
    case ID_ANZ_SYHILI:
        v->m_schalter.syhili = v->m_schalter.syhili ? 0 : 1;
        if (v->GetDocument()) v->GetDocument()->UpdateViews();
        return true;
    case ID_ANZ_EINF_VOLL:
    case ID_ANZ_EINF_SENK:
    case ID_ANZ_EINF_WAAG:
        // The ids do not run in the order of the values (32857, 32859, 32858 stand for 0, 1, 2),
        // so the value is chosen by comparison and not by subtraction.
        v->m_schalter.curstype = cursortype = id == ID_ANZ_EINF_VOLL ? 0 : id == ID_ANZ_EINF_SENK ? 1 : 2;
        Folgen(v, CARET_NEU);
        return true;
    case ID_ANZ_UEB_VOLL:
    case ID_ANZ_UEB_SENK:
    case ID_ANZ_UEB_WAAG:
        v->m_schalter.curstypu = cursortypu = id == ID_ANZ_UEB_VOLL ? 0 : id == ID_ANZ_UEB_SENK ? 1 : 2;
        Folgen(v, CARET_NEU);
        return true;
    case ID_ANZ_NUMMER6:
        Zeilennummern(v, 1, true);
        Merken(u"INDEX 6");
        return true;
    case ID_ANZ_NUMMER8:
        Zeilennummern(v, 2, true);
        Merken(u"INDEX 8");
        return true;
    case ID_ANZ_NUMMERAUS:
        Zeilennummern(v, 0, false);
        Merken(u"INDEX OFF");
        return true;
    case ID_ANZ_NUMMERSCHRITT:
        // Steps 0, 1, 2 and back to 0, as (2 + 1) % 3 = 0.
        Zeilennummern(v, (v->m_schalter.zeilnrmodus + 1) % 3, true);
        return true;
    case ID_ANZ_ENDEKEIN:
    case ID_ANZ_ENDEZEICHEN:
    case ID_ANZ_ENDENIL:
        v->m_schalter.satzendeanz = id == ID_ANZ_ENDEKEIN ? 0 : id == ID_ANZ_ENDEZEICHEN ? 2 : 1;
        recordendmode = static_cast<unsigned char>(v->m_schalter.satzendeanz);
        Folgen(v, NEU_ZEICHNEN);
        return true;
    case ID_ANZ_SKALA:
        v->m_schalter.skala = scalemode = v->m_schalter.skala ? 0 : 1;
        Folgen(v, CARETSPERRE);
        Merken(u"SCALE %s", v->m_schalter.skala);
        return true;
    case ID_ANZ_LANG:
        v->m_schalter.lang = longmode = v->m_schalter.lang ? 0 : 1;
        Folgen(v, CARETSPERRE);
        Merken(u"EDIT LONG %s", v->m_schalter.lang);
        return true;
    case ID_ANZ_SCROLLSENK:
        // There is no view member for the bars; the global flag must be flipped before Folgen has
        // the views read it.
        scrollbarvert = scrollbarvert ? 0 : 1;
        Folgen(v, SCROLLBARS);
        return true;
    case ID_ANZ_SCROLLWAAG:
        scrollbarhori = scrollbarhori ? 0 : 1;
        Folgen(v, SCROLLBARS);
        return true;
    case ID_ANZ_WORT: {
        // Word mode off lands in full-screen mode, not in mode 0.
        const bool ein = v->m_schalter.eingabemodus != 2;
        Eingabemodus(v, ein ? 2 : 1);
        Merken(u"EDIT WORD %s", ein);
        return true;
    }
    case ID_ANZ_VOLLBILD: {
        // Taken before Eingabemodus overwrites the mode it is read from. Mode 0 goes to 1, while 1
        // and 2 both go to 0, so switching full screen off also ends word mode.
        const bool ein = v->m_schalter.eingabemodus == 0;
        Eingabemodus(v, ein ? 1 : 0);
        Merken(u"EDIT FULL %s", ein);
        return true;
    }
    case ID_ANZ_LOWER:
        v->m_schalter.klein = lowmode = v->m_schalter.klein ? 0 : 1;
        Folgen(v, NEU_ZEICHNEN);
        Merken(u"LOWER %s", v->m_schalter.klein);
        return true;
    case ID_ANZ_RECHTECK:
        v->m_sele.rechteck = v->m_sele.rechteck ? 0 : 1;
        Folgen(v, NEU_ZEICHNEN);
        return true;
    case ID_ANZ_SDFTEST:
        return Toolbar_Kdo(v, u"@sdftest", false);
    case ID_ANZ_KLEINSCHR:
        return Toolbar_Kdo(v, u"@lower |", true);
    case ID_ANZ_GROSSSCHR:
        return Toolbar_Kdo(v, u"@upper |", true);
    default:
        break;
    }
    // The two id ranges become plain numbers by subtracting their first id: 32872 is code 2, and
    // 32939 is language 0.
    if (id >= ID_ANZ_CODE && id <= ID_ANZ_CODE_LETZT) return Code_Wahl(v, id - ID_ANZ_CODE);
    if (id >= ID_ANZ_SPRACHE && id <= ID_ANZ_SPRACHE_LETZT) return Sprach_Wahl(v, id - ID_ANZ_SPRACHE);
    return false;
}

// Only reads, so a menu may ask as often as it likes. A null view gets the defaults, enabled and
// not ticked, and so does an id that is not listed.
AnsichtZustand Ansicht_Zustand(const CKalView* v, int id) {
    AnsichtZustand z;
    if (!v) return z;
    const CKalDoc* doc = v->GetDocument();
    // The switches need sound definitions with a language (they have no gaps).
    const bool syhili = shlok && Syhili_SprachName(1)[0] != 0;
    switch (id) {
    case ID_ANZ_KLEIN:
        z.gehakt = v->m_schalter.kleinanz;
        break;
    case ID_ANZ_HEXA:
        z.gehakt = v->m_schalter.hexa;
        break;
    case ID_ANZ_SYHILI:
        z.aktiv = syhili;
        z.gehakt = v->m_schalter.syhili;
        break;
    case ID_ANZ_EINF_VOLL:
    case ID_ANZ_EINF_SENK:
    case ID_ANZ_EINF_WAAG:
        // The caret ticks follow the global default, so they show the choice made last in
        // whichever view it was made.
        z.gehakt = cursortype == (id == ID_ANZ_EINF_VOLL ? 0 : id == ID_ANZ_EINF_SENK ? 1 : 2);
        break;
    case ID_ANZ_UEB_VOLL:
    case ID_ANZ_UEB_SENK:
    case ID_ANZ_UEB_WAAG:
        z.gehakt = cursortypu == (id == ID_ANZ_UEB_VOLL ? 0 : id == ID_ANZ_UEB_SENK ? 1 : 2);
        break;
    case ID_ANZ_NUMMER6:
        z.gehakt = v->m_schalter.zeilnrmodus == 1;
        break;
    case ID_ANZ_NUMMER8:
        z.gehakt = v->m_schalter.zeilnrmodus == 2;
        break;
    case ID_ANZ_NUMMERAUS:
        z.gehakt = v->m_schalter.zeilnrmodus == 0;
        break;
    case ID_ANZ_NUMMERSCHRITT:
        z.gehakt = v->m_schalter.zeilnrmodus != 0;
        break;
    case ID_ANZ_ENDEKEIN:
        z.gehakt = v->m_schalter.satzendeanz == 0;
        break;
    case ID_ANZ_ENDEZEICHEN:
        z.gehakt = v->m_schalter.satzendeanz == 2;
        break;
    case ID_ANZ_ENDENIL:
        z.gehakt = v->m_schalter.satzendeanz == 1;
        break;
    case ID_ANZ_SKALA:
        z.gehakt = v->m_schalter.skala;
        break;
    case ID_ANZ_LANG:
        z.gehakt = v->m_schalter.lang;
        break;
    case ID_ANZ_SCROLLSENK:
        z.gehakt = scrollbarvert;
        break;
    case ID_ANZ_SCROLLWAAG:
        z.gehakt = scrollbarhori;
        break;
    case ID_ANZ_WORT:
        z.gehakt = v->m_schalter.eingabemodus == 2;
        break;
    case ID_ANZ_VOLLBILD:
        // Word mode counts as full screen too, in step with the switch, which turns either of them
        // off.
        z.gehakt = v->m_schalter.eingabemodus == 1 || v->m_schalter.eingabemodus == 2;
        break;
    case ID_ANZ_LOWER:
        z.gehakt = v->m_schalter.klein;
        break;
    case ID_ANZ_RECHTECK:
        z.gehakt = v->m_sele.rechteck;
        break;
    default:
        if (id >= ID_ANZ_CODE && id <= ID_ANZ_CODE_LETZT)
            z.gehakt = doc && doc->m_format.code == id - ID_ANZ_CODE;
        if (id >= ID_ANZ_SPRACHE && id <= ID_ANZ_SPRACHE_LETZT) {
            // The "no language" entry is disabled together with the others when the definitions
            // are not usable. Without a document an entry stays unticked.
            z.aktiv = syhili;
            z.gehakt = doc && doc->m_sprache == id - ID_ANZ_SPRACHE;
        }
        break;
    }
    return z;
}

std::vector<MenueEintrag> Ansicht_CodeMenue() {
    std::vector<MenueEintrag> m;
    // Stops at the end of the code table or of the id range, whichever comes first, so no entry
    // gets an id that Ansicht_Schalter would not take for a code.
    for (int k = 0; k < anzcodes && ID_ANZ_CODE + k <= ID_ANZ_CODE_LETZT; ++k)
        m.push_back({ID_ANZ_CODE + k,
                     std::u16string(Get_CodeAlias(k, 0, nullptr)) + u"  \t(" + Get_CodeNote(k) + u")"});
    return m;
}

std::vector<MenueEintrag> Ansicht_SprachMenue() {
    std::vector<MenueEintrag> m;
    m.push_back({ID_ANZ_SPRACHE, Get_ResString(MELD_KEINESPRACHE)});
    // Empty slots are left out but the ids are not closed up: slot 3 keeps 32942 even if slot 2 is
    // empty, because Sprach_Wahl gets the slot number back from the id. Slots count from 1 and
    // Syhili_SprachTab from 0, hence k - 1.
    for (int k = 1; k <= SPRACHEN_MAX; ++k) {
        const char16_t* name = Syhili_SprachName(k);
        if (name && *name)
            m.push_back({ID_ANZ_SPRACHE + k, Syhili_SprachTab[k - 1].namelong + u"  \t" + name});
    }
    return m;
}
