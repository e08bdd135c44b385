// The main window's menu table without a window: every id dispatches to its
// handling (walked with a recording target), the enable and tick rules of the
// menus, the keys the window binds, the list of what is not built yet, and the
// engine's handlings carried out on a real work area.
#include "startup_fixture.h"

#include "commands/fenster.h"
#include "core/inisektionen.h"
#include "core/inispeicher.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/undo.h"
#include "dialogs/zeichentabelle.h"
#include "dialogs/dialoghost.h"
#include "dialogs/filetrans.h"
#include "dialogs/ftwartpan.h"
#include "dialogs/optneu.h"
#include "interp/arbfenster.h"
#include "interp/kdonochnicht.h"
#include "lang/syhilidaten.h"
#include "platform/format.h"
#include "shell/hauptfenster.h"
#include "shell/hilfe.h"
#include "shell/menue.h"
#include "transfer/ftprofil.h"
#include "tree/drivedata.h"
#include "tree/eigenschaften.h"
#include "core/fensterlage.h"
#include "view/kontextmenue.h"
#include "view/multidatei.h"
#include "shell/zuletzt.h"
#include "view/anzeige.h"
#include "view/kalview.h"
#include "view/schrift.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace starttest;

namespace {

using H = MenueHandlung;

// Records what the table hands on instead of doing it.
class Aufzeichner : public MenueZiel {
  public:
    MenueLage lage;
    std::vector<std::pair<H, int>> ausgefuehrt;
    std::vector<std::pair<H, int>> fenster; // the window's part of the default handlings
    int zustaende = 0;
    bool aufzeichnen = true; // false: the engine's handlings run

    MenueLage Menue_Lage() const override { return lage; }
    void Menue_Fenster(H h, int id) override { fenster.emplace_back(h, id); }
    void Menue_Zustaende() override { ++zustaende; }
    void Menue_Ausfuehren(H h, int id) override {
        if (aufzeichnen)
            ausgefuehrt.emplace_back(h, id);
        else
            MenueZiel::Menue_Ausfuehren(h, id);
    }
};

class MenueTabelle : public StartFixture {
  protected:
    HauptFensterStumm haupt;
    CKalDoc* doc = nullptr;
    CKalView* view = nullptr;

    void SetUp() override {
        StartFixture::SetUp();
        hauptfenster = &haupt;
        prvinifile.clear();
        prviniverz.clear();
        SchreibDatei(tmp / "a.txt", "eins\nzwei\ndrei\n");
        theApp.m_cmdzeile = U(tmp / "a.txt");
        ASSERT_TRUE(theApp.InitInstance());
        Prog_Objekte().letztedateien.clear();
        doc = doktab[0];
        ASSERT_NE(nullptr, doc);
        view = Get_ErsteView(doc);
        ASSERT_NE(nullptr, view);
    }
    void TearDown() override {
        Programm_Beenden();
        hauptfenster = nullptr;
        StartFixture::TearDown();
    }
    void Selektion_Weg() {
        view->m_sele.kdosel = 0;
        view->m_sele.zeilen = 0;
        view->m_sele.art = 0;
    }
};

std::set<int> Eintraege() {
    std::set<int> ids;
    for (const Menue& m : Menue_Leiste())
        for (const MenueZeile& z : m.zeilen)
            if (z.art == MenueArt::Eintrag || z.art == MenueArt::Leiste) ids.insert(z.id);
    return ids;
}

// Every id of the menus, toolbars and keys reaches exactly one handling, and the
// ones that are not built yet are exactly the rows of the one list.
TEST_F(MenueTabelle, EveryIdDispatchesToItsHandling) {
    const std::vector<int> alle = Menue_AlleIds();
    const std::set<int> bekannt(alle.begin(), alle.end());
    EXPECT_EQ(alle.size(), bekannt.size()) << "an id has two rows";
    for (int id : Eintraege())
        EXPECT_TRUE(bekannt.count(id)) << "entry " << id << " has no row";
    for (const std::span<const KnopfZeile> leiste : {Menue_HauptToolbar(), Menue_AnsichtToolbar()})
        for (const KnopfZeile& k : leiste)
            EXPECT_TRUE(!k.id || bekannt.count(k.id)) << "button " << k.id << " has no row";
    // (or an entry of the view's context menu only)
    for (int id : NochNicht_MenueIds())
        EXPECT_TRUE(Eintraege().count(id) || id == ID_KLAMMERSUCHE || id == ID_SONDERZEICHEN)
            << id << " is listed as not built but is no entry";

    // A recording target with a view that has a selection and both undo stacks,
    // so the rules tested again when a command runs let every id through.
    ASSERT_EQ(0, Ausf_KdoZeile(*view, u"DELETE 1", 0, nullptr));
    ASSERT_EQ(0, Ausf_KdoZeile(*view, u"DELETE 2", 0, nullptr));
    ASSERT_EQ(0, Ausf_KdoZeile(*view, u"UNDO", 0, nullptr));
    ASSERT_GT(doc->m_undo.undoanz, 0);
    ASSERT_GT(doc->m_undo.redoanz, 0);
    view->m_sele.zeilen = 1;
    Aufzeichner ziel;
    ziel.lage.view = view;
    for (int id : alle) {
        ziel.ausgefuehrt.clear();
        Menue_Befehl(ziel, id);
        ASSERT_EQ(1u, ziel.ausgefuehrt.size()) << id;
        EXPECT_EQ(id, ziel.ausgefuehrt[0].second);
        EXPECT_NE(H::Keine, ziel.ausgefuehrt[0].first) << id;
        EXPECT_EQ(NochNicht_Menue(id), ziel.ausgefuehrt[0].first == H::NochNicht) << id;
    }

    const std::pair<int, H> erwartet[] = {
        {ID_DATEI_NEU, H::DateiNeu},
        {ID_DATEI_OEFFNEN, H::DateiOeffnen},
        {ID_DATEI_ANHAENGEN, H::DateiAnhaengen},
        {ID_DATEI_SCHLIESSEN, H::DateiSchliessen},
        {ID_DATEI_SPEICHERN, H::DateiSpeichern},
        {ID_DATEI_SPEICHERNUNTER, H::DateiSpeichernUnter},
        {ID_DATEI_ALLESSPEICHERN, H::AllesSpeichern},
        {ID_DATEI_DRUCKEN, H::Drucken},
        {ID_DRUCK_STRGP, H::Drucken},
        {ID_DRUCK_DIREKT, H::Drucken},
        {ID_DATEI_VORSCHAU, H::Drucken},
        {ID_DATEI_DRUCKEREINR, H::DruckerEinrichtung},
        {ID_DATEI_WEITERE, H::Zuletzt},
        {ID_DATEI_ZULETZT1 + 1, H::Zuletzt},
        {ID_BEENDEN, H::Beenden},
        {ID_RUECKGAENGIG, H::Rueckgaengig},
        {ID_WIEDERHERSTELLEN, H::Wiederherstellen},
        {ID_KOPIEREN, H::Kopieren},
        {ID_AUSSCHNEIDEN, H::Ausschneiden},
        {ID_SELE_LOESCHEN, H::SeleLoeschen},
        {ID_EINFUEGEN, H::Einfuegen},
        {ID_UEBERSCHREIBEN, H::Einfuegen},
        {ID_KONTEXT_EINFUEGEN, H::KontextEinfuegen},
        {ID_KONTEXT_UEBERSCHREIBEN, H::KontextEinfuegen},
        {ID_SATZ_LOESCHEN, H::SatzLoeschen},
        {ID_TABS_SCHALTER, H::TabsSchalter},
        {ID_DESELEKTIEREN, H::Deselektieren},
        {ID_RADIEREN, H::Radieren},
        {ID_ANZ_RECHTECK, H::Schalter},
        {ID_ANZ_HEXA, H::Schalter},
        {ID_ANZ_CODE + 3, H::Schalter},
        {ID_ANZ_SPRACHE + 1, H::Schalter},
        {ID_ANZ_SDFTEST, H::Schalter},
        {ID_HAUPTTOOLBAR, H::HauptToolbar},
        {ID_HAUPTTOOLBAR_SCHALTER, H::HauptToolbar},
        {ID_ANSICHTTOOLBAR, H::AnsichtToolbar},
        {ID_USERTOOLBAR, H::UserToolbar},
        {32973, H::UserDialog},
        {32980, H::UserKnopf},
        {33011, H::UserKnopf},
        {ID_STATUSZEILE, H::Statuszeile},
        {ID_LEISTE_REITER, H::Leiste},
        {ID_LEISTE_BAUM, H::Leiste},
        {ID_LEISTE_AUSGABE, H::Leiste},
        {ID_FENSTER_NEU, H::FensterNeu},
        {ID_FENSTER_TEILEN, H::FensterTeilen},
        {ID_FENSTER_SYMBOLE, H::FensterSymbole},
        {ID_FENSTER_UNTEREINANDER, H::FensterAnordnen},
        {ID_NAECHSTER_ARBVIEW, H::FensterWechsel},
        {ID_VORHERIGE_VIEW, H::FensterWechsel},
        {ID_ABBRECHEN, H::Abbrechen},
        {ID_HILFE_F1, H::Hilfe},
        {ID_HILFE_MODUS, H::Hilfe},
        {ID_INFO, H::Info},
        {ID_SCHRIFT_KURSIV, H::Schrift},
        {ID_TEXTELEMENT, H::TextElement},
        {ID_PROGTASTE, H::ProgTaste},
        {ID_PROGTASTE0, H::ProgTaste},
        {ID_PROGTASTWAHL, H::ProgTastWahl},
        {32810, H::KdoDialog}, // Vergleichen
        {ID_DATEI_OEFFNENMEHRFACH, H::OeffnenMehrfach},
        {ID_DATEI_LOESCHEN, H::DateiLoeschen},
        {ID_DATEI_SPEICHERNMEHRFACH, H::RewriteDialog},
        {32822, H::RewriteListe},
        {32839, H::Filetransfer},
        {32975, H::MyProfile},
        {32805, H::SuchDialog},
        {32806, H::SuchDialog},
        {32832, H::SuchDialog},
        {32831, H::SuchDialog},
        {32783, H::TrefferSuche},
        {32785, H::TrefferSuche},
        {ID_MULTI_SELEKTIEREN, H::MultiArb},
        {ID_MULTI_FREIKOPIEREN, H::MultiArb},
        {ID_SONDERZEICHEN, H::Sonderzeichen},
        {ID_SONDERZEICHEN_MENUE, H::Sonderzeichen},
    };
    for (const auto& [id, h] : erwartet)
        EXPECT_EQ(h, Menue_Handlung(id)) << id;
    // An id of nobody does nothing.
    ziel.ausgefuehrt.clear();
    Menue_Befehl(ziel, 1);
    ASSERT_EQ(1u, ziel.ausgefuehrt.size());
    EXPECT_EQ(H::Keine, ziel.ausgefuehrt[0].first);
}

// The rules of the menus' update handlers, one row each: what the row sets up,
// the id, and whether its entry is enabled and ticked then.
TEST_F(MenueTabelle, TheEnableAndTickRulesOfTheMenus) {
    struct Fall {
        const char* was;
        std::function<void(MenueLage&)> lage;
        int id;
        bool frei;
        bool gehakt;
    };
    auto nichts = [](MenueLage&) {};
    auto ohneview = [](MenueLage& l) { l.view = nullptr; };
    auto kdosel = [this](MenueLage&) {
        view->m_sele.kdosel = 1;
        view->m_sele.kdoanf = 0;
        view->m_sele.kdoend = 2;
    };
    auto zeilen = [this](MenueLage&) { view->m_sele.zeilen = 1; };
    auto zeichen = [this](MenueLage&) { view->m_sele.art = 2; };
    auto undo = [this](MenueLage&) { ASSERT_EQ(0, Ausf_KdoZeile(*view, u"DELETE 1", 0, nullptr)); };
    auto redo = [this](MenueLage&) {
        ASSERT_EQ(0, Ausf_KdoZeile(*view, u"DELETE 1", 0, nullptr));
        ASSERT_EQ(0, Ausf_KdoZeile(*view, u"UNDO", 0, nullptr));
    };
    auto hexa = [this](MenueLage&) { view->m_schalter.hexa = 1; };
    // The start-up read the shipped languages: these rows stand for a run without any.
    auto keinesprache = [] {
        for (Syhili_Sprache& s : Syhili_SprachTab)
            s = Syhili_Sprache{};
    };
    auto syhili = [this, keinesprache](MenueLage&) {
        keinesprache();
        view->m_schalter.syhili = 1;
    };
    auto ohnesprache = [keinesprache](MenueLage&) { keinesprache(); };
    auto wort = [this](MenueLage&) { view->m_schalter.eingabemodus = 2; };
    auto vollbild = [this](MenueLage&) { view->m_schalter.eingabemodus = 1; };
    auto einfuegen = [this](MenueLage&) { view->m_schalter.eingabemodus = 0; };
    auto ablage = [](MenueLage& l) { l.zwischenablage = true; };
    auto kontextziel = [this](MenueLage& l) {
        l.zwischenablage = true;
        view->m_kontextziel.art = 3;
    };
    auto kontextzeichen = [this](MenueLage& l) {
        l.zwischenablage = true;
        view->m_kontextziel.art = 3;
        view->m_sele.art = 2;
    };
    auto wait = [](MenueLage&) { waitlaeuft = 1; };
    auto rahmen = [](MenueLage& l) { l.rahmen = true; };
    auto zuletzt = [](MenueLage&) { Prog_Objekte().letztedateien.push_front(u"/x/y.txt"); };
    auto knoepfe = [](MenueLage& l) { l.usertoolbarknoepfe = true; };
    auto alles_sichtbar = [](MenueLage& l) {
        l.haupttoolbar = l.ansichttoolbar = l.usertoolbar = l.statuszeile = true;
        l.leistereiter = l.leistebaum = l.leisteausgabe = true;
    };
    const Fall faelle[] = {
        // Undo and redo: exactly while their stack is not empty.
        {"empty undo stack", nichts, ID_RUECKGAENGIG, false, false},
        {"an edit to undo", undo, ID_RUECKGAENGIG, true, false},
        {"empty redo stack", undo, ID_WIEDERHERSTELLEN, false, false},
        {"an undo to redo", redo, ID_WIEDERHERSTELLEN, true, false},
        {"undo without a view", ohneview, ID_RUECKGAENGIG, false, false},
        // Copy, Cut, Delete, Deselect and Erase: greyed while neither the data area
        // nor the command field holds a selection.
        {"no selection", nichts, ID_KOPIEREN, false, false},
        {"no selection", nichts, ID_AUSSCHNEIDEN, false, false},
        {"no selection", nichts, ID_SELE_LOESCHEN, false, false},
        {"no selection", nichts, ID_DESELEKTIEREN, false, false},
        {"no selection", nichts, ID_RADIEREN, false, false},
        {"command field", kdosel, ID_KOPIEREN, true, false},
        {"command field", kdosel, ID_AUSSCHNEIDEN, true, false},
        {"command field", kdosel, ID_SELE_LOESCHEN, true, false},
        {"command field", kdosel, ID_DESELEKTIEREN, true, false},
        {"command field", kdosel, ID_RADIEREN, true, false},
        {"records", zeilen, ID_KOPIEREN, true, false},
        {"records", zeilen, ID_RADIEREN, true, false},
        {"selection without a view", ohneview, ID_KOPIEREN, false, false},
        // Überschreibbar: records or characters selected, not the command field.
        {"command field", kdosel, ID_UEBERSCHREIBBAR, false, false},
        {"records", zeilen, ID_UEBERSCHREIBBAR, true, false},
        {"characters", zeichen, ID_UEBERSCHREIBBAR, true, false},
        // Paste and overwrite: while the clipboard holds data.
        {"empty clipboard", nichts, ID_EINFUEGEN, false, false},
        {"empty clipboard", nichts, ID_UEBERSCHREIBEN, false, false},
        {"clipboard", ablage, ID_EINFUEGEN, true, false},
        {"clipboard", ablage, ID_UEBERSCHREIBEN, true, false},
        // The context menu's pastes: a target the right click prepared, and
        // overwrite only without a character selection.
        {"clipboard without a target", ablage, ID_KONTEXT_EINFUEGEN, false, false},
        {"a target", kontextziel, ID_KONTEXT_EINFUEGEN, true, false},
        {"a target", kontextziel, ID_KONTEXT_UEBERSCHREIBEN, true, false},
        {"characters selected", kontextzeichen, ID_KONTEXT_EINFUEGEN, true, false},
        {"characters selected", kontextzeichen, ID_KONTEXT_UEBERSCHREIBEN, false, false},
        // The cancel entry: while something runs that it cancels.
        {"nothing runs", nichts, ID_ABBRECHEN, false, false},
        {"WAIT counts down", wait, ID_ABBRECHEN, true, false},
        // The area's commands want an active frame.
        {"no frame", nichts, ID_DATEI_SPEICHERN, false, false},
        {"no frame", nichts, ID_DATEI_SCHLIESSEN, false, false},
        {"no frame", nichts, ID_FENSTER_TEILEN, false, false},
        {"a frame", rahmen, ID_DATEI_SPEICHERN, true, false},
        {"a frame", rahmen, ID_FENSTER_NEU, true, false},
        // Further files and the first recent file: while the list is not empty.
        {"no recent files", nichts, ID_DATEI_WEITERE, false, false},
        {"no recent files", nichts, ID_DATEI_ZULETZT1, false, false},
        {"a recent file", zuletzt, ID_DATEI_WEITERE, true, false},
        // The user toolbar's entry: while it has buttons; the toolbars, the status
        // bar and the docking bars are ticked while shown.
        {"no buttons", nichts, ID_USERTOOLBAR, false, false},
        {"buttons", knoepfe, ID_USERTOOLBAR, true, false},
        {"hidden", nichts, ID_HAUPTTOOLBAR, true, false},
        {"hidden", nichts, ID_LEISTE_BAUM, true, false},
        {"shown", alles_sichtbar, ID_HAUPTTOOLBAR, true, true},
        {"shown", alles_sichtbar, ID_ANSICHTTOOLBAR, true, true},
        {"shown", alles_sichtbar, ID_STATUSZEILE, true, true},
        {"shown", alles_sichtbar, ID_LEISTE_REITER, true, true},
        {"shown", alles_sichtbar, ID_LEISTE_BAUM, true, true},
        {"shown", alles_sichtbar, ID_LEISTE_AUSGABE, true, true},
        // The view's switches: ticked by the view's state, disabled without a view;
        // highlighting's entries disabled while no language is defined.
        {"hexadecimal", hexa, ID_ANZ_HEXA, true, true},
        {"not hexadecimal", nichts, ID_ANZ_HEXA, true, false},
        {"switch without a view", ohneview, ID_ANZ_HEXA, false, false},
        {"word mode", wort, ID_ANZ_WORT, true, true},
        {"word mode", wort, ID_ANZ_VOLLBILD, true, true},
        {"full-screen mode", vollbild, ID_ANZ_WORT, true, false},
        {"full-screen mode", vollbild, ID_ANZ_VOLLBILD, true, true},
        {"insert mode", einfuegen, ID_ANZ_VOLLBILD, true, false},
        {"no language, switched on", syhili, ID_ANZ_SYHILI, false, true},
        {"no language", ohnesprache, ID_ANZ_SPRACHE + 1, false, false},
        {"the area's code", nichts, ID_ANZ_CODE + doc->m_format.code, true, true},
        // Commands that need nothing.
        {"always", ohneview, ID_DATEI_NEU, true, false},
        {"always", ohneview, ID_HILFE_F1, true, false},
        {"always", ohneview, ID_SCHRIFT_GROESSER, true, false},
        {"always", ohneview, 32973, true, false}, // Extras > User-Toolbar...
        // Printing needs a view.
        {"print with a view", nichts, ID_DATEI_DRUCKEN, true, false},
        {"print without a view", ohneview, ID_DATEI_DRUCKEN, false, false},
        {"Ctrl+P without a view", ohneview, ID_DRUCK_STRGP, false, false},
        {"toolbar print without a view", ohneview, ID_DRUCK_DIREKT, false, false},
        {"preview without a view", ohneview, ID_DATEI_VORSCHAU, false, false},
    };
    for (const Fall& f : faelle) {
        // Each row on a fresh area: the edits of one row do not reach the next.
        while (doc->m_undo.undoanz > 0)
            ASSERT_EQ(0, Ausf_KdoZeile(*view, u"UNDO", 0, nullptr)) << f.was;
        Clear_Redo(doc, 1);
        ASSERT_EQ(3, doc->m_liste.satzanz) << f.was;
        Selektion_Weg();
        view->m_schalter.hexa = 0;
        view->m_schalter.eingabemodus = 0;
        waitlaeuft = 0;
        view->m_kontextziel = {};
        Prog_Objekte().letztedateien.clear();
        MenueLage l;
        l.view = view;
        f.lage(l);
        const MenueZustand z = Menue_Zustand(l, f.id);
        EXPECT_EQ(f.frei, z.frei) << f.was << ": " << f.id;
        EXPECT_EQ(f.gehakt, z.gehakt) << f.was << ": " << f.id;
    }
    waitlaeuft = 0;
    view->m_kontextziel = {};
}

// A command whose entry showed a stale state is tested again when it runs: a key
// may come before the menu noticed that the selection went.
TEST_F(MenueTabelle, AStaleEntryIsTestedAgainWhenChosen) {
    Aufzeichner ziel;
    ziel.lage.view = view;
    Menue_Befehl(ziel, ID_RADIEREN);
    EXPECT_TRUE(ziel.ausgefuehrt.empty());
    EXPECT_EQ(1, ziel.zustaende);
    Menue_Befehl(ziel, ID_RUECKGAENGIG); // nothing to undo
    EXPECT_TRUE(ziel.ausgefuehrt.empty());
    view->m_sele.zeilen = 1;
    Menue_Befehl(ziel, ID_RADIEREN);
    EXPECT_EQ(1u, ziel.ausgefuehrt.size());
    // The window's rules are its display only: the command decides itself.
    Menue_Befehl(ziel, ID_DATEI_SPEICHERN);
    EXPECT_EQ(2u, ziel.ausgefuehrt.size());
}

// The keys the window binds: a menu text's Strg key or F1; a text naming what the
// view does itself binds nothing; no key is bound twice.
TEST_F(MenueTabelle, TheKeysComeFromTheTextsAndNoneIsBoundTwice) {
    const std::pair<int, const char16_t*> tasten[] = {
        {ID_DATEI_NEU, u"Ctrl+N"},
        {ID_DATEI_SPEICHERN, u"Ctrl+S"},
        {ID_DRUCK_STRGP, u"Ctrl+P"}, // the entry's text names the key of 57607
        {ID_DATEI_DRUCKEN, u""},
        {ID_RUECKGAENGIG, u"Ctrl+Z"},
        {ID_RADIEREN, u"Ctrl+Space"},
        {ID_HILFE_F1, u"F1"},
        {ID_DESELEKTIEREN, u""},
        {ID_ANZ_RECHTECK, u""},
        {ID_UEBERSCHREIBBAR, u""},
        {32834, u""},
        {ID_DATEI_SCHLIESSEN, u""},
        {ID_SCHRIFT_GROESSER, u"Ctrl+Num++"},
        {ID_SCHRIFT_SCHMALER, u"Ctrl+Shift+Num+-"},
        {ID_SCHRIFT_FETT, u"Ctrl+Shift+B"},
        {ID_TEXTELEMENT, u"Ctrl+E"},
        {ID_PROGTASTE0, u"F7"},
        {ID_PROGTASTWAHL, u"F8"},
        {ID_PROGTASTE, u""},
        {32805, u"Ctrl+F"},
        {32806, u"Ctrl+R"},
        {32832, u"Ctrl+K"},
        {32831, u"Ctrl+L"},
        {32783, u""},
    };
    for (const auto& [id, taste] : tasten)
        EXPECT_EQ(std::u16string(taste), Menue_Taste(id)) << id;
    std::map<std::u16string, int> belegt;
    EXPECT_EQ(u"Ctrl+Ins", Menue_Zweittaste(ID_KOPIEREN));
    EXPECT_EQ(u"", Menue_Zweittaste(ID_RADIEREN));
    for (int id : Menue_AlleIds())
        for (const std::u16string& t : {Menue_Taste(id), Menue_Zweittaste(id)}) {
            if (t.empty()) continue;
            const auto [it, neu] = belegt.emplace(t, id);
            EXPECT_TRUE(neu) << id << " and " << it->second << " share a key";
        }
    EXPECT_EQ(u"Drucken...", Menue_Name(ID_DATEI_DRUCKEN));
    EXPECT_EQ(u"Rückgängig", Menue_Name(ID_RUECKGAENGIG));
    EXPECT_EQ(u"Baum-Fenster", Menue_Name(ID_LEISTE_BAUM));
}

// Every entry of the menus is built: none stands on the not-built list, so none
// answers with message 3592 instead of doing its work.
TEST_F(MenueTabelle, NoMenuEntryIsLeftOnTheNotBuiltList) {
    EXPECT_TRUE(NochNicht_MenueIds().empty());
    Aufzeichner ziel;
    ziel.aufzeichnen = false;
    ziel.lage.view = view;
    for (const Menue& m : Menue_Leiste())
        for (const MenueZeile& z : m.zeilen) {
            if (z.art != MenueArt::Eintrag) continue;
            EXPECT_FALSE(NochNicht_Menue(z.id)) << z.id;
            EXPECT_NE(MenueHandlung::NochNicht, Menue_Handlung(z.id)) << z.id;
        }
}

// "Einstellungen..." runs the options sheet for the active view.
TEST_F(MenueTabelle, TheSettingsEntryRunsTheSheetForTheView) {
    kalw::HeadlessDialogHost dialoge;
    KdoZiel* blattview = nullptr;
    dialoge.answers.push_back(
        {kalw::ID_CANCEL, [&](kalw::DialogModel& d) { blattview = static_cast<COptNeu&>(d).m_view; }});
    kalw::SetDialogs(&dialoge);
    Aufzeichner ziel;
    ziel.aufzeichnen = false;
    ziel.lage.view = view;
    Menue_Befehl(ziel, 32774);
    kalw::SetDialogs(nullptr);
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::OptNeu, dialoge.shown[0].kind);
    EXPECT_EQ(view, blattview);
}

// The engine's own handlings act on the real area; the window's part goes to the
// window.
TEST_F(MenueTabelle, TheEngineCarriesOutItsHandlings) {
    Aufzeichner ziel;
    ziel.aufzeichnen = false;
    ziel.lage.view = view;
    // A switch flips the view and asks for the entries' states.
    const unsigned char hexa = view->m_schalter.hexa;
    Menue_Befehl(ziel, ID_ANZ_HEXA);
    EXPECT_NE(hexa, view->m_schalter.hexa);
    EXPECT_EQ(1, ziel.zustaende);
    // Undo from the menu brings a deleted record back.
    ASSERT_EQ(0, Ausf_KdoZeile(*view, u"DELETE 1", 0, nullptr));
    ASSERT_EQ(2, doc->m_liste.satzanz);
    Menue_Befehl(ziel, ID_RUECKGAENGIG);
    EXPECT_EQ(3, doc->m_liste.satzanz);
    Menue_Befehl(ziel, ID_WIEDERHERSTELLEN);
    EXPECT_EQ(2, doc->m_liste.satzanz);
    // Arranging without a view: the window arranges by the arrangement chosen.
    ziel.lage.view = nullptr;
    fensteranordnung = 0;
    Menue_Befehl(ziel, ID_FENSTER_NEBENEINANDER);
    EXPECT_EQ(u'V', fensteranordnung);
    ASSERT_EQ(1u, ziel.fenster.size());
    EXPECT_EQ(H::FensterAnordnen, ziel.fenster[0].first);
    // The window's own handlings reach it unchanged; the help pages stay the engine's.
    ziel.fenster.clear();
    for (int id : {ID_BEENDEN, ID_HAUPTTOOLBAR_SCHALTER, ID_LEISTE_AUSGABE, ID_INFO, ID_HILFE_MODUS})
        Menue_Befehl(ziel, id);
    const std::vector<std::pair<H, int>> fenster = {{H::Beenden, ID_BEENDEN},
                                                    {H::HauptToolbar, ID_HAUPTTOOLBAR_SCHALTER},
                                                    {H::Leiste, ID_LEISTE_AUSGABE},
                                                    {H::Info, ID_INFO},
                                                    {H::Hilfe, ID_HILFE_MODUS}};
    EXPECT_EQ(fenster, ziel.fenster);
    fensteranordnung = 0;
    // The program keys: F8 waits for the key's letter, which the view's 32820
    // replays; F7 replays key 0. The text elements' key needs the cursor in the data.
    ziel.lage.view = view;
    Prog_Objekte().progtasttexte[0] = u"F7";
    Prog_Objekte().progtasttexte[3] = u"C3";
    Menue_Befehl(ziel, ID_PROGTASTWAHL);
    EXPECT_EQ(1, progtastwahl);
    progtastnr = 3;
    Menue_Befehl(ziel, ID_PROGTASTE);
    EXPECT_EQ(0, progtastwahl);
    Menue_Befehl(ziel, ID_PROGTASTE0);
    EXPECT_EQ(u"C3F7", std::u16string(view->m_kdofeld, 4));
    host.boxesShown.clear();
    Menue_Befehl(ziel, ID_TEXTELEMENT);
    ASSERT_EQ(1u, Boxen().size());
    EXPECT_EQ(u"Keyboard-Cursor is not in data-area", Boxen()[0]);
    // The character table: the Functions entry opens one for the view, the
    // context menu's entry finds it open; without a view nothing opens.
    kalw::HeadlessDialogHost dialoge;
    kalw::SetDialogs(&dialoge);
    Menue_Befehl(ziel, ID_SONDERZEICHEN_MENUE);
    ASSERT_NE(nullptr, zeichnsadlg);
    EXPECT_EQ(ZEICH_MENUE, zeichnsadlg->m_art);
    EXPECT_EQ(view, zeichnsadlg->m_ziel);
    Menue_Befehl(ziel, ID_SONDERZEICHEN);
    EXPECT_EQ(ZEICH_KONTEXT, zeichnsadlg->m_art);
    EXPECT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(1, dialoge.activated);
    zeichnsadlg->Schliessen();
    ziel.lage.view = nullptr;
    Menue_Befehl(ziel, ID_SONDERZEICHEN_MENUE);
    EXPECT_EQ(nullptr, zeichnsadlg);
    EXPECT_EQ(1u, dialoge.shown.size());
    kalw::SetDialogs(nullptr);
    {
        // The search entries open their dialogs in the view.
        ziel.lage.view = view;
        kalw::HeadlessDialogHost suchdialoge;
        kalw::SetDialogs(&suchdialoge);
        for (int id : {32805, 32806, 32832, 32831})
            Menue_Befehl(ziel, id);
        kalw::SetDialogs(nullptr);
        using K = kalw::DialogKind;
        std::vector<K> arten;
        for (const auto& d : suchdialoge.shown)
            arten.push_back(d.kind);
        EXPECT_EQ((std::vector<K>{K::CmdSuchen, K::CmdErsetzen, K::CmdSuchKopieren, K::CmdSuchLoeschen}),
                  arten);
    }
    {
        // The MY-profile entry opens the editor over the MY tree.
        kalw::HeadlessDialogHost mydialog;
        kalw::SetDialogs(&mydialog);
        Menue_Befehl(ziel, 32975);
        kalw::SetDialogs(nullptr);
        Tree_Baum(BAUM_MY).Alles_Loeschen();
        ASSERT_EQ(1u, mydialog.shown.size());
        EXPECT_EQ(kalw::DialogKind::MyProfile2, mydialog.shown[0].kind);
    }
}

} // namespace

// Printing: the entries, the toolbar button and Ctrl+P reach the view's print
// commands through the installed print port.
TEST_F(MenueTabelle, ThePrintCommandsReachThePrintPort) {
    EXPECT_EQ(u"&Drucken...\tStrg+P", Menue_Text(ID_DATEI_DRUCKEN));
    EXPECT_EQ(u"Druckbild&vorschau", Menue_Text(ID_DATEI_VORSCHAU));
    EXPECT_EQ(u"D&ruckereinrichtung...", Menue_Text(ID_DATEI_DRUCKEREINR));
    const auto knoepfe = Menue_HauptToolbar();
    const auto knopf = std::find_if(knoepfe.begin(), knoepfe.end(),
                                    [](const KnopfZeile& k) { return k.id == ID_DRUCK_DIREKT; });
    ASSERT_NE(knoepfe.end(), knopf);
    EXPECT_EQ(u"Drucken der aktuellen Datei\nDrucken", std::u16string(knopf->prompt));
    const auto tasten = Menue_TastenOhneEintrag();
    EXPECT_NE(tasten.end(), std::find(tasten.begin(), tasten.end(), ID_DRUCK_STRGP));

    struct Port : DruckPort {
        std::vector<std::string> was;
        int Drucken(CKalView&) override {
            was.push_back(Druck_Job().direkt ? "direkt" : "dialog");
            return 0;
        }
        int Vorschau(CKalView&) override {
            was.push_back(Druck_Job().list ? "listvorschau" : "vorschau");
            return 0;
        }
        void Einrichtung() override { was.push_back("einrichtung"); }
        void Posten(CKalView&, int) override {}
    } port;
    DruckPort* alt = Set_DruckPort(&port);
    Aufzeichner ziel;
    ziel.aufzeichnen = false;
    ziel.lage.view = view;
    for (int id : {ID_DATEI_DRUCKEN, ID_DRUCK_MENUE2, ID_DRUCK_STRGP, ID_DRUCK_DIREKT, ID_DATEI_VORSCHAU,
                   ID_DRUCK_LISTVORSCHAU, ID_DATEI_DRUCKEREINR})
        Menue_Befehl(ziel, id);
    Set_DruckPort(alt);
    const std::vector<std::string> erwartet = {"dialog",   "dialog",       "dialog",     "direkt",
                                               "vorschau", "listvorschau", "einrichtung"};
    EXPECT_EQ(erwartet, port.was);
    Druck_Befehl(*view, ID_DRUCK_STRGP); // without a port: says so, and the LIST flag goes
    EXPECT_FALSE(Druck_Job().list);
}

// Extras > Filetransfer opens the transfer settings: Cancel changes nothing, OK
// keeps the message settings and writes them; a level with a maintenance
// password stays closed unless its password is given in the panel.
TEST_F(MenueTabelle, FiletransferOpensTheTransferSettings) {
    Aufzeichner ziel;
    ziel.aufzeichnen = false;
    ziel.lage.view = view;
    kalw::HeadlessDialogHost dialoge;
    kalw::SetDialogs(&dialoge);
    loglevel = 1;
    Menue_Befehl(ziel, 32839);
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::FileTrans, dialoge.shown[0].kind);
    EXPECT_EQ(1, loglevel);

    std::u16string pass = u"wartung";
    ASSERT_NE(0, FtProf_WartPass(1, pass, 2));
    bool erlaubt2 = true;
    // The maintenance panel comes first: a wrong password, then "Fortsetzen".
    dialoge.answers.push_back(
        {kalw::ID_OK, [](kalw::DialogModel& m) { static_cast<CFtWartPan&>(m).m_pass[2] = u"falsch"; }});
    dialoge.answers.push_back({kalw::ID_OK, nullptr});
    dialoge.answers.push_back({kalw::ID_OK, [&](kalw::DialogModel& m) {
                                   auto& ft = static_cast<CFileTrans&>(m);
                                   erlaubt2 = ft.m_erlaubt[2];
                                   ft.m_meldstufe = 7;
                                   ft.m_ausgabe = 0;
                               }});
    Menue_Befehl(ziel, 32839);
    kalw::SetDialogs(nullptr);
    ASSERT_EQ(4u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::FtWartPan, dialoge.shown[1].kind);
    EXPECT_EQ(kalw::DialogKind::FtPwFehl, dialoge.shown[2].kind);
    EXPECT_FALSE(erlaubt2);
    EXPECT_EQ(7, loglevel);
    EXPECT_EQ(0, msgtype);
    EXPECT_EQ(7, Ini_LeseInt(SEK_FILETRANSFER, u"LogLevel", 1, 0));
    EXPECT_EQ(0, Ini_LeseInt(SEK_FILETRANSFER, u"MsgType", 2, 0));
    pass.clear();
    FtProf_WartPass(1, pass, 2);
    loglevel = 1;
    msgtype = 2;
}

namespace {

// The trees' context menus: every popup the trees choose is in the table, each
// of its entries runs the tree's command on the tree of the tab shown.
TEST_F(MenueTabelle, TheTreeMenusRunTheTreeCommands) {
    const std::set<int> alle = [] {
        const std::vector<int> v = Menue_AlleIds();
        return std::set<int>(v.begin(), v.end());
    }();
    for (const char16_t* name :
         {u"TreeArb", u"TreeDrive", u"TreeDriveDir", u"TreeDriveFile", u"TreeZipDir", u"TreeProfil",
          u"TreePlam", u"TreePlamOld", u"TreeFtpDir", u"TreePOLib", u"TreeFtpLink", u"TreePlamElem",
          u"TreePlamElemOld", u"TreePOElem", u"TreeBS2File", u"TreeFtpFile", u"TreeDP", u"TreeFP"}) {
        const std::span<const MenueZeile> zeilen = Menue_BaumPopup(name);
        EXPECT_FALSE(zeilen.empty()) << kalw::U16ToUtf8(name);
        for (const MenueZeile& z : zeilen) {
            if (z.art != MenueArt::Eintrag) continue;
            EXPECT_TRUE(alle.count(z.id)) << z.id;
            EXPECT_EQ(H::Baum, Menue_Handlung(z.id)) << z.id;
            EXPECT_EQ(std::u16string_view(z.text), Menue_Text(z.id));
        }
    }
    EXPECT_EQ(u"Größe absteigend", Menue_Name(32930));
    EXPECT_EQ(H::Baum, Menue_Handlung(33014)); // the entry the tree inserts

    // Refresh on a file of the drive tree shown: "Error occured".
    const unsigned char altleftbar = std::exchange(tleftbar, 1);
    CEigTree& l = Tree_Baum(BAUM_LAUFWERKE);
    l.m_rechtsitem = l.Neu_Item(nullptr, KN_DATEI, u"/a.txt");
    Aufzeichner ziel;
    ziel.aufzeichnen = false;
    host.boxesShown.clear();
    Menue_Befehl(ziel, 32977);
    tleftbar = altleftbar;
    l.Alles_Loeschen();
    ASSERT_EQ(1u, Boxen().size());
    EXPECT_EQ(u"Error occured", Boxen()[0]);
}

} // namespace

namespace {

// "Eigenschaften" of an area in the work-area tree: its frame comes up and the
// limits show, whether the node holds the area or its view.
TEST_F(MenueTabelle, PropertiesOfAnAreaShowItsLimits) {
    CEigTree& a = Tree_Baum(BAUM_ARB);
    for (void* objekt : {static_cast<void*>(static_cast<kalw::CViewBase*>(view)), static_cast<void*>(doc)}) {
        CDriveData* k = a.Neu_Item(nullptr, KN_ARB, u"<1> a.txt");
        k->m_objekt = objekt;
        a.m_knoten = k;
        host.boxesShown.clear();
        host.framesShown.clear();
        Tree_Eigenschaften(a);
        a.Alles_Loeschen();
        ASSERT_EQ(1u, host.framesShown.size());
        EXPECT_EQ(static_cast<kalw::CViewBase*>(view), host.framesShown[0].first);
        EXPECT_EQ(kalw::FrameShow::Top, host.framesShown[0].second);
        ASSERT_EQ(1u, Boxen().size());
        EXPECT_TRUE(Boxen()[0].starts_with(u"Arbeitsbereich: 0\nAnzahl Sätze: 3\n"))
            << kalw::U16ToUtf8(Boxen()[0]);
    }
}

} // namespace
