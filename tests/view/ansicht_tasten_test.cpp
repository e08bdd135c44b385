// Typing into the edit view: scripts of keys sent as the window sends them
// (key-down, character, key-up, each followed by the paint the window does at
// once), checked against the records, the screen rows, the cursor, the
// command field (an ON typed there puts the window on its first hit), the
// messages and the undo texts.
#include "ansicht_fixture.h"

#include "core/codetab.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/undo.h"
#include "interp/kdoausf.h"
#include "interp/kdomem.h"
#include "interp/kdotext.h"

#include <functional>
#include <string>

namespace {

using ansichttest::AnsichtTest;
using proctest::U8;

constexpr unsigned ALT = TASTFLAG_ALT;

class Tasten : public AnsichtTest {
  protected:
    short maxsatzlenalt = 0;
    void SetUp() override {
        AnsichtTest::SetUp();
        maxsatzlenalt = maxsatzlen;
        einfmodus = 0;
    }
    void TearDown() override {
        maxsatzlen = maxsatzlenalt;
        tabsein = 0;
        kdolaeuft = 0;
        AnsichtTest::TearDown();
    }
    // Area 1 with the records given, in a window of spalten x zeilen cells.
    CKalView* Bereit(const std::vector<std::u16string>& saetze, int spalten = 40, int zeilen = 6) {
        if (!saetze.empty()) Fuelle(1, saetze);
        einfmodus = 0;
        View(1)->m_schalter.klein = 0; // typed text is upper-cased
        Zeige(1, spalten, zeilen);
        return View(1);
    }
    // One key by name as the window sends it: {Enter} {Tab} {Esc} {BS} {Del}
    // {Ins} {Home} {End} {Left} {Right} {Up} {Down} {PgDn} {F2} {F3}, with the
    // prefixes S+ (Shift), C+ (Ctrl), A+ (Alt); any other text is characters.
    void Taste(const std::string& name) {
        CKalView* v = View(1);
        std::string n = name;
        bool umsch = false, strg = false, alt = false;
        for (;;) {
            if (n.starts_with("S+"))
                umsch = true;
            else if (n.starts_with("C+"))
                strg = true;
            else if (n.starts_with("A+"))
                alt = true;
            else
                break;
            n = n.substr(2);
        }
        static const std::map<std::string, std::pair<unsigned, unsigned>> tab = {
            {"Enter", {0x0D, 13}}, {"Tab", {0x09, 9}},    {"Esc", {0x1B, 27}}, {"BS", {0x08, 8}},
            {"Del", {0x2E, 0}},    {"Ins", {0x2D, 0}},    {"Home", {0x24, 0}}, {"End", {0x23, 0}},
            {"Left", {0x25, 0}},   {"Right", {0x27, 0}},  {"Up", {0x26, 0}},   {"Down", {0x28, 0}},
            {"PgDn", {0x22, 0}},   {"F2", {0x71, 0}},     {"F3", {0x72, 0}},   {"F5", {0x74, 0}},
            {"F6", {0x75, 0}},     {"Space", {0x20, 32}},
        };
        const unsigned flags = alt ? ALT : 0;
        if (umsch) v->OnKeyDown(16, 1, flags), Male(1);
        if (strg) v->OnKeyDown(17, 1, flags), Male(1);
        if (alt) v->OnSysKeyDown(18, 1, flags), Male(1);
        const auto [vk, zeichen] = tab.at(n);
        if (alt)
            v->OnSysKeyDown(vk, 1, flags);
        else
            v->OnKeyDown(vk, 1, flags);
        Male(1);
        if (zeichen && !alt) {
            v->OnChar(zeichen, 1, flags);
            Male(1);
        }
        if (alt)
            v->OnSysKeyUp(vk, 1, flags), v->OnSysKeyUp(18, 1, 0);
        else
            v->OnKeyUp(vk, 1, flags);
        if (strg) v->OnKeyUp(17, 1, 0);
        if (umsch) v->OnKeyUp(16, 1, 0);
        Male(1);
    }
    void Tippe(const std::string& skript) {
        const std::u16string s = kalw::Utf8ToU16(skript);
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == u'{') {
                const size_t ende = s.find(u'}', i);
                Taste(U8(s.substr(i + 1, ende - i - 1)));
                i = ende;
                continue;
            }
            View(1)->OnChar(s[i], 1, 0);
            Male(1);
        }
    }
    std::string Kdofeld() {
        std::u16string t(View(1)->m_kdofeld, KDOFELD_LEN);
        while (!t.empty() && (t.back() == u' ' || t.back() == 0))
            t.pop_back();
        return U8(t);
    }
    // Undo texts, newest first.
    std::vector<std::string> Undos() {
        std::vector<std::string> v;
        CKalDoc* d = doktab[1];
        for (int i = d->m_undo.undoanz - 1; i >= 0; --i)
            v.push_back(U8(d->m_undo.undotab[static_cast<size_t>(i)].text.get()));
        return v;
    }
    std::string Meldungen() { return Boxen(); }
    // The text cells of screen row z (the data columns behind the line number).
    std::string Reihe(int z) {
        const bildtest::Schirm b = Male(1);
        std::string t = b.text[static_cast<size_t>(z)];
        t = t.substr(9);
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        return t;
    }
};

// ---- A table of scripts ---------------------------------------------------------

struct Skript {
    const char* name;
    std::vector<std::u16string> saetze;
    std::function<void(CKalView*)> vorher; // switches before typing
    const char* tasten;
    const char* bild; // records afterwards ("\n" between)
    int undos;        // undo entries added
    const char* undo; // newest undo text ("" none)
    int spalte;       // cursor column afterwards (-1 not checked)
};

TEST_F(Tasten, ScriptsOfKeysEditRecordsWithOneUndoEntryPerRun) {
    const auto voll = [](CKalView* v) { v->m_schalter.eingabemodus = 1; };
    const auto wort = [](CKalView* v) {
        v->m_schalter.eingabemodus = 2;
        v->m_schalter.einrueck = 1;
    };
    const Skript faelle[] = {
        // A placeholder row below the last record becomes a record.
        {"placeholder",
         {u"AAA", u"BBB"},
         nullptr,
         "{Tab}{Tab}{Tab}xyz",
         "AAA\nBBB\nXYZ",
         1,
         "Neuerstellung von Satz Nr. 0003.0000",
         3},
        // Ten keystrokes are one undo entry.
        {"ten keys",
         {u"HELLO"},
         voll,
         "{Down}{Right}0123456789",
         "0123456789",
         1,
         "Änderung im Satz Nr. 0001.0000",
         10},
        // Overwrite, insert, Backspace and Delete in one run.
        {"insert",
         {u"ABCDE"},
         voll,
         "{Down}{Right}{Right}{Ins}xy{BS}{Del}{Ins}z",
         "AXZDE",
         1,
         "Änderung im Satz Nr. 0001.0000",
         3},
        // Backspace behind the text end only moves the cursor.
        {"bs behind end",
         {u"AB"},
         voll,
         "{Down}{Right}{End}{Right}{Right}{BS}",
         "AB",
         1,
         "Änderung im Satz Nr. 0001.0000",
         3},
        // Alt+Delete cuts at the cursor, Ctrl+Delete empties and goes to column 0.
        {"alt del",
         {u"ABCDEFG"},
         voll,
         "{Down}{Right}{Right}{Right}{Right}{A+Del}",
         "ABC",
         1,
         "Änderung im Satz Nr. 0001.0000",
         3},
        {"ctrl del",
         {u"ABCDEFG"},
         voll,
         "{Down}{Right}{Right}{Right}{C+Del}",
         "",
         1,
         "Änderung im Satz Nr. 0001.0000",
         0},
        // Lower case is kept with LOWER ON.
        {"lower",
         {u"..."},
         [](CKalView* v) { v->m_schalter.eingabemodus = 1, v->m_schalter.klein = 1; },
         "{Down}{Right}ab",
         "ab.",
         1,
         "Änderung im Satz Nr. 0001.0000",
         2},
        // Word mode: Enter splits with the indentation, Backspace at column 0 joins.
        {"split",
         {u"  HELLO WORLD", u"NEXT"},
         wort,
         "{Down}{Right}{End}{Left}{Left}{Left}{Left}{Left}{Enter}",
         "  HELLO \n  WORLD\nNEXT",
         1,
         "Teilen Satz durch \"Enter\"",
         2},
        {"join back",
         {u"ABC", u"DEF"},
         wort,
         "{Down}{Down}{Right}{BS}",
         "ABCDEF",
         1,
         "Verbinden Satz durch \"Backspace\"",
         3},
        {"join del",
         {u"ABC", u"DEF"},
         wort,
         "{Down}{Right}{End}{Del}",
         "ABCDEF",
         1,
         "Verbinden Satz durch \"Entfernen\"",
         3},
    };
    for (const Skript& f : faelle) {
        Neu();
        CKalView* v = Bereit(f.saetze);
        if (f.vorher) f.vorher(v);
        Male(1);
        const int undovorher = doktab[1]->m_undo.undoanz;
        Tippe(f.tasten);
        EXPECT_EQ(f.bild, Bild(1)) << f.name;
        EXPECT_EQ(f.undos, doktab[1]->m_undo.undoanz - undovorher) << f.name;
        if (f.undos) {
            EXPECT_EQ(f.undo, Undos().front()) << f.name;
        }
        if (f.spalte >= 0) {
            EXPECT_EQ(f.spalte, v->m_cursor.spalte) << f.name;
        }
        EXPECT_FALSE(v->m_cursor.imkdofeld) << f.name;
        // Undo brings back the text before the run.
        if (f.undos == 1) {
            std::string vorher;
            for (const auto& s : f.saetze)
                vorher += (vorher.empty() ? "" : "\n") + U8(s);
            ASSERT_EQ(0, Exec_Undo(doktab[1], v, 0)) << f.name;
            EXPECT_EQ(vorher, Bild(1)) << f.name;
        }
    }
}

TEST_F(Tasten, TypedTextShowsOnTheScreenAndTheStatusLine) {
    CKalView* v = Bereit({u"AAA"});
    Tippe("{Tab}{Tab}kalw");
    EXPECT_EQ("KALW", Reihe(1));
    EXPECT_EQ(2, doktab[1]->m_liste.satzanz);
    EXPECT_EQ(1, v->m_cursor.zeile);
    EXPECT_EQ(4, v->m_cursor.spalte);
    v->OnSetFocus();
    EXPECT_EQ(u"00005    ", host.statusPanes[3]); // the cursor column, counted from 1
    EXPECT_EQ(u"000000002     ", host.statusPanes[1]);
    // The caret stands in the cell behind the text.
    EXPECT_EQ((9 + 4) * bildtest::ZB, F(1).caret.r.x);
    EXPECT_EQ(1 * bildtest::ZH, F(1).caret.r.y);
}

TEST_F(Tasten, ARunEndsWithEnterEscapeAndAnotherRecord) {
    CKalView* v = Bereit({u"AAA", u"BBB"});
    v->m_schalter.eingabemodus = 1;
    Male(1);
    const int vorher = doktab[1]->m_undo.undoanz;
    Tippe("{Down}{Right}xx{Down}yy{Up}zz{Esc}{Down}{Right}q");
    EXPECT_EQ("QXA ZZ\nBBYY", Bild(1));
    EXPECT_EQ(4, doktab[1]->m_undo.undoanz - vorher); // XX, YY, ZZ, Q: each run one entry
}

TEST_F(Tasten, TabsFieldShiftsOnlyUpToTheNextTabPosition) {
    CKalView* v = Bereit({u"ABCDEFGHIJ"});
    v->m_schalter.eingabemodus = 1;
    tabsein = 1;
    v->m_schalter.tabzeichen = u'\t';
    v->m_schalter.tabanz = 1;
    v->m_schalter.tabpos[0] = 5;
    einfmodus = 1;
    Male(1);
    Tippe("{Down}{Right}{Right}x");
    EXPECT_EQ("AXBCDFGHIJ", Bild(1)); // E, before the tab position, dropped out
    Tippe("{BS}");
    EXPECT_EQ("ABCD FGHIJ", Bild(1)); // the gap fills before the tab position
    // Tab jumps to the tab position, Shift+Tab back to column 0.
    Tippe("{Tab}");
    EXPECT_EQ(5, v->m_cursor.spalte);
    Tippe("{S+Tab}");
    EXPECT_EQ(0, v->m_cursor.spalte);
}

TEST_F(Tasten, AJoinUpToTheMaximumLengthPassesOneMoreIsRefused) {
    maxsatzlen = 20;
    CKalView* v = Bereit({u"ABCDEFGHIJ", u"KLMNOPQRST", u"UVWXYZ01234"});
    v->m_schalter.eingabemodus = 2;
    Male(1);
    Tippe("{Down}{Right}{End}{Del}");
    EXPECT_EQ("ABCDEFGHIJKLMNOPQRST\nUVWXYZ01234", Bild(1));
    Tippe("{Down}{Home}{BS}");
    EXPECT_EQ("ABCDEFGHIJKLMNOPQRST\nUVWXYZ01234", Bild(1));
    EXPECT_NE(std::string::npos,
              Meldungen().find("Satz 0003.0000 kann nicht mit Satz 0001.0000 verbunden werden"))
        << Meldungen();
    // Inserting into a record of maximum length is refused too.
    einfmodus = 1;
    Tippe("{Up}x");
    EXPECT_FALSE(v->m_cursor.imkdofeld);
    EXPECT_EQ(0, v->m_cursor.zeile);
    EXPECT_EQ(0, v->m_cursor.spalte);
    EXPECT_EQ("ABCDEFGHIJKLMNOPQRST\nUVWXYZ01234", Bild(1));
    EXPECT_NE(std::string::npos, Meldungen().find("Satz hat die maximale Länge erreicht"));
}

TEST_F(Tasten, HexDigitsChangeOneNibbleAndMoveOn) {
    CKalView* v = Bereit({u"AZ"}, 40, 8);
    v->m_schalter.eingabemodus = 1;
    v->m_schalter.hexa = 1;
    Male(1);
    Tippe("{Down}{Right}{Down}");
    ASSERT_EQ(SEG_HEX4, v->m_cursor.art);
    Tippe("4");
    EXPECT_EQ(SEG_HEX0, v->m_cursor.art);
    Tippe("2");
    EXPECT_EQ("BZ", Bild(1));
    EXPECT_EQ(SEG_HEX4, v->m_cursor.art); // on to the next character's first row
    EXPECT_EQ(1, v->m_cursor.spalte);
    Tippe("g"); // no hexadecimal digit: nothing
    EXPECT_EQ("BZ", Bild(1));
    Tippe("63f3");
    EXPECT_EQ("Bc\u00f3", Bild(1)); // typing beyond the end extends the text
    // Down from the last digit row goes to the next record's character row.
    Neu();
    v = Bereit({u"A", u"B"}, 40, 12);
    v->m_schalter.eingabemodus = 1;
    v->m_schalter.hexa = 1;
    Male(1);
    Tippe("{Down}{Right}{Down}{Down}{Down}");
    EXPECT_EQ(SEG_HEXTEXT, v->m_cursor.art);
    EXPECT_EQ(1, v->m_cursor.zeile);
}

TEST_F(Tasten, AnEbcdicAreaRefusesACharacterItsTableCannotMap) {
    CKalView* v = Bereit({});
    doktab[1]->m_format.code = static_cast<unsigned char>(codeebcdic8);
    doktab[1]->Set_CodeBlank();
    Male(1);
    Tippe("{Down}\u4e2d");
    EXPECT_EQ(0, doktab[1]->m_liste.satzanz);
    EXPECT_NE(std::string::npos, Meldungen().find("Zeichen X'4E2D' ist im Code")) << Meldungen();
    Tippe("a");
    ASSERT_EQ(1, doktab[1]->m_liste.satzanz);
    char16_t c = 0;
    Get_SatzText(doktab[1]->m_liste.erstsatz, doktab[1], &c);
    EXPECT_EQ(0xC1, c); // 'A' in EBCDIC
    EXPECT_EQ(1, v->m_cursor.spalte);
}

TEST_F(Tasten, EnterRunsTheCommandFieldAndKeepsAFailingLine) {
    CKalView* v = Bereit({u"AAA"});
    Tippe("lower on");
    EXPECT_EQ("LOWER ON", Kdofeld());
    Tippe("{Enter}");
    EXPECT_EQ("", Kdofeld());
    EXPECT_EQ(1, v->m_schalter.klein);
    EXPECT_TRUE(v->m_cursor.imkdofeld);
    Tippe("ZZZZZZ{Enter}");
    EXPECT_EQ("ZZZZZZ", Kdofeld());
    EXPECT_EQ(0, v->m_cursor.kdospalte);
    EXPECT_EQ(0, kdolaeuft);
    // Escape clears the field and the marks on screen.
    Tippe("{Down}d");
    EXPECT_EQ(u'D', Get_Satz(doktab[1]->m_liste.erstsatz, doktab[1])->markzeichen);
    Tippe("{Esc}");
    EXPECT_TRUE(v->m_cursor.imkdofeld);
    EXPECT_EQ("ZZZZZZ", Kdofeld()); // the first Escape only leaves the data area
    Tippe("{Esc}");
    EXPECT_EQ("", Kdofeld());
    EXPECT_EQ(u' ', Get_Satz(doktab[1]->m_liste.erstsatz, doktab[1])->markzeichen);
}

TEST_F(Tasten, ASecondEnterWhileACommandPumpsIsRefused) {
    CKalView* v = Bereit({u"AAA"});
    int gepumpt = 0;
    host.onPump = [&] {
        if (++gepumpt == 1) {
            // A key message dispatched by the pump of the running WAIT.
            for (char16_t c : std::u16string(u"LOWER ON"))
                v->OnChar(c, 1, 0);
            v->OnChar(13, 1, 0);
        }
        waitabbruch = 1;
    };
    Tippe("WAIT 5{Enter}");
    host.onPump = nullptr;
    EXPECT_NE(std::string::npos, Meldungen().find("ist gestartet und noch nicht abgeschlossen"))
        << Meldungen();
    EXPECT_EQ(0, v->m_schalter.klein); // the second line did not run
    EXPECT_EQ(0, kdolaeuft);
    Tippe("LOWER ON{Enter}"); // once the pass ended, Enter runs again
    EXPECT_EQ(1, v->m_schalter.klein);
}

TEST_F(Tasten, KeysInEachKindOfField) {
    std::u16string lang(100, u'L');
    CKalView* v = Bereit({u"HELLO", lang, u"X"});
    v->m_schalter.eingabemodus = 1;
    Male(1);
    // Command field: Home, End, Left, Right.
    Tippe("ABC{Home}");
    EXPECT_EQ(0, v->m_cursor.kdospalte);
    Tippe("{End}");
    EXPECT_EQ(3, v->m_cursor.kdospalte);
    Tippe("{Left}{Left}{Right}");
    EXPECT_EQ(2, v->m_cursor.kdospalte);
    Tippe("{Esc}{End}");
    EXPECT_EQ(0, v->m_cursor.kdospalte); // a blank field: column 0
    // Home at column 0 of the field goes to the first field: the first mark cell.
    Tippe("{Home}");
    EXPECT_FALSE(v->m_cursor.imkdofeld);
    EXPECT_TRUE(v->m_cursor.inmarkspalte);
    // Mark cell: End leaves it for the data and goes behind the text.
    Tippe("{End}");
    EXPECT_FALSE(v->m_cursor.inmarkspalte);
    EXPECT_EQ(5, v->m_cursor.spalte);
    Tippe("{Home}");
    EXPECT_EQ(0, v->m_cursor.spalte);
    // Left at column 0 goes into the mark cell, Right back at the same column.
    Tippe("{Left}");
    EXPECT_TRUE(v->m_cursor.inmarkspalte);
    Tippe("{Right}");
    EXPECT_FALSE(v->m_cursor.inmarkspalte);
    EXPECT_EQ(0, v->m_cursor.spalte);
    // End on a record longer than the window scrolls with 5 spare columns.
    Tippe("{Down}{End}");
    EXPECT_EQ(100, v->m_cursor.spalte);
    EXPECT_EQ(100 - v->m_raster.datenspalten + 5, v->m_erstespalte);
    Tippe("{Home}");
    EXPECT_EQ(0, v->m_erstespalte);
    // Shift+Right three times from column 4: a stream from 4 to 7.
    Tippe("{Up}{Right}{Right}{Right}{Right}");
    ASSERT_EQ(4, v->m_cursor.spalte);
    Tippe("{S+Right}");
    v->OnKeyDown(16, 1, 0);
    for (int i = 0; i < 2; ++i)
        v->OnKeyDown(0x27, 1, 0), Male(1);
    v->OnKeyUp(16, 1, 0);
    EXPECT_EQ(2, v->m_sele.art);
    EXPECT_EQ(7, v->m_sele.endspalte);
    // A step that scrolls sets the end once the paint has placed the cursor.
    Tippe("{Down}");
    v->OnKeyDown(16, 1, 0);
    v->OnKeyDown(0x23, 1, 0);
    EXPECT_EQ(1, v->m_sele.weiter);
    Male(1);
    EXPECT_EQ(0, v->m_sele.weiter);
    EXPECT_EQ(100, v->m_sele.endspalte);
    v->OnKeyUp(16, 1, 0);
    Tippe("{Home}{Up}");
    // Insert toggles the mode; Page Down leaves the cursor in the command field.
    const unsigned char einf = einfmodus;
    Tippe("{Ins}");
    EXPECT_NE(einf, einfmodus);
    Tippe("{PgDn}");
    EXPECT_TRUE(v->m_cursor.imkdofeld);
    EXPECT_EQ(0, v->m_cursor.kdospalte);
}

TEST_F(Tasten, FunctionKeysF2AndF3) {
    CKalView* v = Bereit({u"AAA", u"BBB"});
    // Without an input mode the records are protected: typing beeps and changes nothing.
    Tippe("{Down}{Right}x");
    EXPECT_EQ("AAA\nBBB", Bild(1));
    // F2 opens every record until the next Enter.
    Tippe("{F2}");
    EXPECT_EQ(3, v->m_schalter.eingabeanz);
    const bildtest::Schirm b = Male(1);
    EXPECT_EQ('M', b.arten[0][0]); // the mark cell is locked
    EXPECT_EQ('d', b.arten[0][9]); // the data open
    Tippe("{Esc}{Down}x");
    EXPECT_EQ("XAA\nBBB", Bild(1));
    Tippe("{Enter}");
    EXPECT_EQ(0, v->m_schalter.eingabeanz);
    // F3 blanks the marks on screen before the + command runs.
    Tippe("{Down}k{Esc}");
    Get_Satz(doktab[1]->m_liste.erstsatz, doktab[1])->markzeichen = u'K';
    Tippe("{F3}");
    EXPECT_EQ(u' ', Get_Satz(doktab[1]->m_liste.erstsatz, doktab[1])->markzeichen);
}

// Regression: ON & FIND on a large file marked its hit and left the window at the
// top; only F3 went there. The first hit shows FindPosition rows below the top.
TEST_F(Tasten, OnFindShowsItsFirstHitFindPositionRowsBelowTheTop) {
    std::vector<std::u16string> saetze;
    for (int i = 1; i <= 300; ++i)
        saetze.push_back(u"R" + kalw::AsciiToU16(std::to_string(i)));
    CKalView* v = Bereit(saetze, 40, 8);
    ASSERT_EQ("R1", Reihe(0));
    Tippe("on & find 'r250'{Enter}");
    EXPECT_EQ("", Meldungen());
    std::vector<std::string> reihen;
    for (int z = 0; z < 7; ++z)
        reihen.push_back(Reihe(z));
    EXPECT_EQ((std::vector<std::string>{"R246", "R247", "R248", "R249", "R250", "R251", "R252"}), reihen);
    EXPECT_TRUE(v->TopPaar_Stimmt());
    // PARAMS FPOS=N keeps the window where it is.
    Tippe("par fpos=n{Enter}on & find 'r10'{Enter}");
    EXPECT_EQ("R246", Reihe(0));
}

TEST_F(Tasten, ProgramKeyChoiceAfterF8) {
    CKalView* v = Bereit({u"AAA"});
    progtastwahl = 1;
    Tippe("7");
    EXPECT_EQ(34, progtastnr);
    EXPECT_EQ(0, progtastwahl);
    EXPECT_EQ("", Kdofeld()); // the choice types nothing
    progtastwahl = 1;
    Tippe("#");
    EXPECT_EQ(0, progtastwahl);
    EXPECT_EQ("#", Kdofeld());
    (void)v;
}

TEST_F(Tasten, FieldsTabAndMarkColumn) {
    CKalView* v = Bereit({u"AAA", u"BBB"}, 40, 4);
    // Shift+Tab from the command field goes to the last field, Tab from the last back.
    Tippe("{S+Tab}");
    EXPECT_FALSE(v->m_cursor.imkdofeld);
    const int zeile = v->m_cursor.zeile;
    EXPECT_EQ(2, zeile); // the placeholder row below the records
    Tippe("{Tab}");
    EXPECT_TRUE(v->m_cursor.imkdofeld);
    // A mark that is no line command is stored all the same (the Enter pass reports it);
    // input goes on in the next field.
    Tippe("{Tab}q");
    EXPECT_EQ(u'Q', Get_Satz(doktab[1]->m_liste.erstsatz, doktab[1])->markzeichen);
    EXPECT_TRUE(v->m_cursor.inmarkspalte);
    EXPECT_EQ(1, v->m_cursor.zeile);
    Tippe("{Del}");
    EXPECT_EQ(
        u' ',
        Get_Satz(Get_NextSatz(doktab[1]->m_liste.erstsatz, doktab[1], nullptr), doktab[1])->markzeichen);
    // A placeholder's mark cell is locked: typing there changes nothing.
    Tippe("{Down}");
    EXPECT_EQ(2, v->m_cursor.zeile);
    EXPECT_FALSE(v->m_cursor.inmarkspalte); // it stops on the data instead
}

TEST_F(Tasten, ShowNilStoresNulForSpaceAndABlankForShiftSpace) {
    CKalView* v = Bereit({u"ABCD"});
    v->m_schalter.eingabemodus = 1;
    nilmodus = 1;
    Male(1);
    Tippe("{Down}{Right}{Space}{S+Space}");
    nilmodus = 0;
    std::u16string t(4, u'?');
    Get_SatzText(doktab[1]->m_liste.erstsatz, doktab[1], t.data());
    EXPECT_EQ(std::u16string(u"\0 CD", 4), t);
}

// F5 in an empty field shows the newest line and steps to older ones; F6 in an
// empty field shows the oldest.
TEST_F(Tasten, CommandMemoryKeysFillTheField) {
    CKalView* v = Bereit({u"AAA"});
    CmdMem_Leeren();
    Tippe("LOWER ON{Enter}");
    EXPECT_EQ("", Kdofeld());
    Tippe("LOWER OFF{Enter}");
    Tippe("{F5}");
    EXPECT_EQ("LOWER OFF", Kdofeld());
    EXPECT_EQ(0, v->m_cursor.kdospalte);
    Tippe("{F5}");
    EXPECT_EQ("LOWER ON", Kdofeld());
    Tippe("{Esc}{F6}");
    EXPECT_EQ("LOWER ON", Kdofeld());
    Tippe("{F6}");
    EXPECT_EQ("LOWER OFF", Kdofeld());
    // "#" puts the last keyboard line back into the field.
    Tippe("{Esc}#{Enter}");
    EXPECT_EQ("LOWER OFF", Kdofeld());
}

TEST_F(Tasten, CtrlArrowsScrollAndTheCursorKeepsItsRecord) {
    std::vector<std::u16string> t;
    for (int i = 1; i <= 20; ++i)
        t.push_back(kalw::AsciiToU16(std::to_string(i)));
    CKalView* v = Bereit(t, 40, 6);
    v->m_schalter.eingabemodus = 1;
    Male(1);
    Tippe("{Down}{Right}{Down}{Down}");
    ASSERT_EQ(2, v->m_cursor.zeile);
    Tippe("{C+Down}");
    EXPECT_EQ(1, v->m_topnummer);
    EXPECT_EQ(1, v->m_cursor.zeile); // still on record "3"
    Tippe("{C+Up}");
    EXPECT_EQ(0, v->m_topnummer);
    EXPECT_EQ(2, v->m_cursor.zeile);
    // Down on the last row scrolls one line; the cursor keeps its row.
    Tippe("{Down}{Down}{Down}");
    EXPECT_EQ(1, v->m_topnummer);
    EXPECT_EQ(4, v->m_cursor.zeile);
}

TEST_F(Tasten, UpAndDownWalkWrappedRecordsAndHexRows) {
    std::u16string lang(70, u'L');
    CKalView* v = Bereit({u"A", lang, u"B"}, 40, 10);
    v->m_schalter.eingabemodus = 1;
    v->m_schalter.lang = 1;
    Male(1);
    const int dsp = v->m_raster.datenspalten;
    ASSERT_EQ(31, dsp);
    Tippe("{Down}{Right}{Right}{Right}{Down}");
    EXPECT_EQ(1, v->m_cursor.zeile);
    EXPECT_EQ(2, v->m_cursor.spalte);
    Tippe("{Down}"); // one screen line down inside the wrapped record
    EXPECT_EQ(1, v->m_cursor.zeile);
    EXPECT_EQ(2 + dsp, v->m_cursor.spalte);
    Tippe("{Down}{Down}"); // its last line, then the next record
    EXPECT_EQ(2, v->m_cursor.zeile);
    EXPECT_EQ(2, v->m_cursor.spalte);
    Tippe("{Up}"); // into the last screen line of the wrapped record
    EXPECT_EQ(1, v->m_cursor.zeile);
    EXPECT_EQ(2 + 2 * dsp, v->m_cursor.spalte);
    Tippe("x");
    EXPECT_EQ('X', Bild(1).at(2 + 2 + 2 * dsp)); // behind "A\n"

    // Hexadecimal display: Up from a record's character row goes to the
    // previous record's last digit row.
    Neu();
    v = Bereit({u"A", u"B"}, 40, 12);
    v->m_schalter.eingabemodus = 1;
    v->m_schalter.hexa = 1;
    Male(1);
    Tippe("{Down}{Right}{Down}{Down}{Down}");
    ASSERT_EQ(1, v->m_cursor.zeile);
    ASSERT_EQ(SEG_HEXTEXT, v->m_cursor.art);
    Tippe("{Up}");
    EXPECT_EQ(0, v->m_cursor.zeile);
    EXPECT_EQ(SEG_HEX0, v->m_cursor.art);
    Tippe("{Up}{Up}");
    EXPECT_EQ(SEG_HEXTEXT, v->m_cursor.art);
}

} // namespace
