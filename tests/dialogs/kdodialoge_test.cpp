// The command dialogs of the Functions and Edit menus: the command lines their
// fields compose, their enable rules and checks, their presets on real work
// areas, and the road through the real interpreter (a failing command brings
// the dialog back with the values kept; "Gehe zu" runs once).
#include "interp/proc_fixture.h"

#include "core/meldung.h"
#include "core/optionen.h"
#include "dialogs/dialoghost.h"
#include "dialogs/kdodialoge.h"
#include "dialogs/suchbegriff.h"
#include "fileio/satzformat.h"
#include "shell/menue.h"
#include "view/kalview.h"

#include <functional>

namespace {

using proctest::U8;

// Runs the command dialogs without a screen: each test installs a headless host, queues answers
// for it and then checks the commands composed, the texts reported or the contents of the work
// areas. Some tests drive a dialog model directly; others go through a view's menu handlers, which
// make the model, show it through the host and run its command.
class KdoDialoge : public proctest::ProzTest {
  protected:
    // Takes the queued answers from the front, one for each dialog shown, and records each showing
    // in shown. Tests count both lists to tell how often a dialog came up.
    kalw::HeadlessDialogHost dialoge;

    void SetUp() override {
        ProzTest::SetUp();
        // The checks compare German message texts, so the resource language is fixed before any
        // dialog is used.
        Set_ResSprache(SPRACHE_DEU, {});
        kalw::SetDialogs(&dialoge);
    }
    void TearDown() override {
        // The global host pointer refers to a member of this fixture, so it is cleared before the
        // member goes away.
        kalw::SetDialogs(nullptr);
        ProzTest::TearDown();
    }
    // A scripted answer that fills a model of type M.
    template <class M> void Antwort(int ergebnis, std::function<void(M&)> fill) {
        // The lambda holds its own copy of fill because it runs only when the dialog is shown. The
        // cast to a reference throws if a dialog of another type comes up, so an answer also
        // checks which dialog it meets. With a null fill only the result code is given back.
        dialoge.answers.push_back({ergebnis, [fill](kalw::DialogModel& d) {
                                       if (fill) fill(dynamic_cast<M&>(d));
                                   }});
    }
    void Datei(const std::string& name, const std::string& inhalt) {
        // Binary mode keeps CR LF exactly as given. The stream is a temporary, so the file is
        // closed at the end of this statement and a READ may follow at once.
        std::ofstream(verz + "/" + name, std::ios::binary) << inhalt;
    }
};

// Each row fills a fresh model and compares its whole command line, blanks included: an omitted
// part can leave a double or trailing blank, as in "COPY |  AFTER 20".
TEST_F(KdoDialoge, TheFieldsComposeTheCommandLines) {
    struct Fall {
        const char* name;
        std::function<std::u16string()> kommando;
        std::u16string erwartet;
    };
    // Scope 0 gives & and 1 gives |; order 0 gives A, 1 gives D and 2 gives reverse. A case choice
    // of 0 adds I, while 1 leaves a blank there. Reverse drops scope, columns and case choice,
    // even when they are set.
    const auto sort = [](int bereich, int folge, int gross, std::u16string spalten) {
        CCmdSortieren s;
        s.m_bereich = bereich;
        s.m_folge = folge;
        s.m_kleingross = gross;
        s.m_spalten = std::move(spalten);
        return s.Kommando();
    };
    // The range text is the same in every row and shows up only with QUELLE_ZEILEN. The area
    // number in parentheses appears only where arb differs from viewarb: 1 and 3 give "(3)", 2 and
    // 2 give nothing.
    const auto copy = [](int knopf, int viewarb, int arb, int quelle, int ziel, std::u16string start,
                         std::u16string schritt, std::u16string ende, std::u16string zeile) {
        CCmdCopyMove c;
        c.m_arbs = Fill_ArbCombo(-1, nullptr, -1);
        c.m_viewarb = viewarb;
        c.m_arb = arb;
        c.m_quelle = quelle;
        c.m_bereichtext = u"10-20";
        c.m_ziel = ziel;
        c.m_start = std::move(start);
        c.m_schritt = std::move(schritt);
        c.m_ende = std::move(ende);
        c.m_zeile = std::move(zeile);
        return c.Kommando(knopf);
    };
    const auto format = [](int richtung, int fmt, std::u16string param, int hexa) {
        CCmdFormat f;
        f.m_richtung = richtung;
        f.m_format = fmt;
        // Assignment runs from right to left: param moves into m_fueller and the other two fields
        // copy it from there. With the same text in all three, a row shows which field its format
        // uses: RS 80 takes the length, and DOS ignores the text altogether.
        f.m_satzlaenge = f.m_trenner = f.m_fueller = std::move(param);
        f.m_trennhexa = hexa;
        return f.Kommando();
    };
    const auto pref = [](int knopf, int bereich, std::u16string text, int hexa) {
        CCmdPrefSuffix p;
        p.m_bereich = bereich;
        p.m_text = std::move(text);
        p.m_hexa = hexa;
        return p.Kommando(knopf);
    };
    // Check length and line column are set in every mode but must appear only in their own: 6
    // after CHECK, and 81 in place of column 73 for LINE. The start and step values come from the
    // model's defaults.
    const auto numer = [](int modus, int bereich) {
        CCmdNumer n;
        n.m_modus = modus;
        n.m_bereich = bereich;
        n.m_chklaenge = 6;
        n.m_linespalte = 81;
        return n.Kommando();
    };
    const auto spalten = [](int knopf, int spalte, std::u16string text, int hexa) {
        CCmdSpalten s;
        s.m_spalte = spalte;
        s.m_text = std::move(text);
        s.m_hexa = hexa;
        return s.Kommando(knopf);
    };
    // The result area is not set here, so LIST 9 comes from the model's default.
    const auto vergleich = [](int trans) {
        CCmdVergleich v;
        v.m_erst = 1;
        v.m_zweit = 2;
        v.m_trans = trans;
        return v.Kommando();
    };
    // The command names what is deleted, not what is kept: m_erhalten 0 keeps the first line and
    // therefore gives LAST, 1 gives FIRST.
    const auto loesch = [](int erhalten, bool sele) {
        CCmdDelete d;
        d.m_erhalten = erhalten;
        d.m_sele = sele;
        return d.Kommando();
    };
    const auto klein = [](int richtung, int bereich) {
        CCmdKleinGross k;
        k.m_richtung = richtung;
        k.m_bereich = bereich;
        return k.Kommando();
    };
    using CM = CCmdCopyMove;
    // The rows capture the helpers above by reference, which holds because they are called within
    // this same function.
    const Fall faelle[] = {
        {"sort whole, ascending, case ignored", [&] { return sort(0, 0, 0, u""); }, u"SORT & A I"},
        {"sort selection, columns, descending, case kept", [&] { return sort(1, 1, 1, u"5-10"); },
         u"SORT | :5-10: D  "},
        {"sort reverse", [&] { return sort(1, 2, 0, u"5-10"); }, u"SORT reverse"},
        {"copy selection of 3 after 20",
         [&] { return copy(CM::ID_KOPIEREN, 1, 3, CM::QUELLE_MARK, CM::ZIEL_AFTER, u"", u"", u"", u"20"); },
         u"COPY | (3) AFTER 20"},
        {"copy within the view's area",
         [&] { return copy(CM::ID_KOPIEREN, 1, 1, CM::QUELLE_MARK, CM::ZIEL_AFTER, u"", u"", u"", u"20"); },
         u"COPY |  AFTER 20"},
        {"copy whole to 100 up to 500",
         [&] {
             // Start and end without a step: the end follows a colon, and no empty parentheses are
             // left for the step.
             return copy(CM::ID_KOPIEREN, 1, 3, CM::QUELLE_GESAMT, CM::ZIEL_BEREICH, u"100", u"", u"500",
                         u"");
         },
         u"COPY & (3) TO 100 :500 "},
        {"move a range with a step",
         [&] {
             // Start and step without an end: the step stands in parentheses and the colon is left
             // out.
             return copy(CM::ID_VERSCHIEBEN, 2, 2, CM::QUELLE_ZEILEN, CM::ZIEL_BEREICH, u"5", u"1", u"", u"");
         },
         u"MOVE 10-20  TO 5 (1) "},
        {"move keeping the numbers",
         [&] {
             // Keeping the numbers means that no target is written at all; the command ends after
             // the source area.
             return copy(CM::ID_VERSCHIEBEN, 2, 0, CM::QUELLE_GESAMT, CM::ZIEL_BEHALTEN, u"", u"", u"", u"");
         },
         u"MOVE & (0) "},
        {"copy before, the line number typed",
         [&] { return copy(CM::ID_KOPIEREN, 2, 2, CM::QUELLE_ZEILEN, CM::ZIEL_BEFORE, u"", u"", u"", u"7"); },
         u"COPY 10-20  BEFORE 7"},
        {"copy last",
         [&] { return copy(CM::ID_KOPIEREN, 2, 2, CM::QUELLE_GESAMT, CM::ZIEL_LAST, u"", u"", u"", u"7"); },
         u"COPY &  LAST "},
        {"copy with another button", [&] { return copy(kalw::ID_CANCEL, 2, 2, 1, 1, u"", u"", u"", u""); },
         u""},
        {"delete multiple keeps the first", [&] { return loesch(0, false); }, u"DELETE & MULTIPLE LAST"},
        {"delete multiple keeps the last", [&] { return loesch(1, true); }, u"DELETE | MULTIPLE FIRST"},
        {"prefix with an apostrophe", [&] { return pref(CCmdPrefSuffix::ID_PREFIX, 0, u"O'Neil", 0); },
         u"PREFIX & WITH 'O''Neil'"},
        {"suffix hexa", [&] { return pref(CCmdPrefSuffix::ID_SUFFIX, 1, u"C1C2", 1); },
         u"SUFFIX | WITH X'C1C2'"},
        {"prefix cancelled", [&] { return pref(kalw::ID_CANCEL, 1, u"x", 0); }, u""},
        {"column exchange", [&] { return spalten(CCmdSpalten::ID_AUSTAUSCHEN, 5, u"a'b", 0); },
         u"COLUMN 5 ON & C 'a''b'"},
        {"column insert hexa", [&] { return spalten(CCmdSpalten::ID_EINFUEGEN, 1, u"40", 1); },
         u"COLUMN 1 ON & I X'40'"},
        {"renumber", [&] { return numer(CCmdNumer::MODUS_RENUMBER, 1); },
         u"RENUMBER 0001.0000 ( 0001.0000 )"},
        {"sequence", [&] { return numer(CCmdNumer::MODUS_SEQUENCE, 1); },
         u"SEQUENCE | : 73 : 00000100 ( 00000100 )"},
        {"sequence check", [&] { return numer(CCmdNumer::MODUS_CHECK, 0); }, u"SEQUENCE & : 73 : CHECK 6"},
        {"sequence line", [&] { return numer(CCmdNumer::MODUS_LINE, 0); }, u"SEQUENCE & : 81 : LINE"},
        {"compare standard", [&] { return vergleich(0); }, u"COMPARE 1 WITH 2 LIST 9"},
        {"compare transon", [&] { return vergleich(1); }, u"COMPARE 1 WITH 2 LIST 9 TRANSON"},
        {"compare transoff", [&] { return vergleich(2); }, u"COMPARE 1 WITH 2 LIST 9 TRANSOFF"},
        {"upper", [&] { return klein(0, 0); }, u"UPPER &"},
        {"lower", [&] { return klein(1, 1); }, u"LOWER |"},
        {"reformat fixed", [&] { return format(0, CCmdFormat::FMT_RS, u"80", 1); }, u"REFORMAT RS 80"},
        {"reformat separator hexa", [&] { return format(0, CCmdFormat::FMT_ST, u"2323", 1); },
         u"REFORMAT ST X'2323'"},
        {"reformat separator char with a quote", [&] { return format(0, CCmdFormat::FMT_ST, u"a'", 0); },
         u"REFORMAT ST 'a'''"},
        {"unformat fillers", [&] { return format(1, CCmdFormat::FMT_LF2PLUS, u"4040", 1); },
         u"UNFORMAT LF2+ 4040"},
        {"unformat dos, no parameter", [&] { return format(1, CCmdFormat::FMT_DOS, u"80", 1); },
         u"UNFORMAT DOS "},
        {"go to",
         [] {
             CGeheZu g;
             g.m_zeile = u"17";
             return g.Kommando();
         },
         u"# 17"},
    };
    // Both sides are turned into UTF-8 so that a mismatch prints as readable text, with the name
    // of the row beside it.
    for (const Fall& f : faelle)
        EXPECT_EQ(U8(f.erwartet), U8(f.kommando())) << f.name;

    CCmdCodeums c;
    c.Vorbesetzen(0);
    // Index 1 is used as the target below, so the list has to be long enough before the test goes
    // on.
    ASSERT_GT(c.m_codes.size(), 2u);
    c.m_ziel = 1;
    // The expected names come from the same code table as the dialog's, so the test does not
    // depend on how the codes are called.
    const std::u16string quelle = Get_CodeName(0);
    const std::u16string ziel = Get_CodeName(1);
    EXPECT_EQ(u"CODE " + quelle + u" TO " + ziel, c.Kommando());
}

// The scope symbols and the quote character are read from global settings when a command is
// composed, so changing them changes the next command line.
TEST_F(KdoDialoge, TheSymbolsAndTheQuoteCharacterFollowTheSettings) {
    char16_t mark[] = u"!";
    char16_t ganz[] = u"*";
    char16_t quote[] = u"\"";
    // The new values are local arrays, and the globals would point at dead storage after the test;
    // the old pointers are kept here to be put back.
    char16_t* const alt[] = {markarea, wholearea, quotezeichen};
    markarea = mark;
    wholearea = ganz;
    quotezeichen = quote;
    CCmdPrefSuffix p;
    // The text holds both quote characters. Only the one in force is doubled: with the double
    // quote set, a"b'c becomes "a""b'c" and the apostrophe stays single.
    p.m_text = u"a\"b'c";
    EXPECT_EQ(u"PREFIX * WITH \"a\"\"b'c\"", p.Kommando(CCmdPrefSuffix::ID_PREFIX));
    CCmdDelete d;
    d.m_sele = true;
    EXPECT_EQ(u"DELETE ! MULTIPLE LAST", d.Kommando());
    // While ON reads its operands the second quote character ends literals too.
    markarea = alt[0];
    wholearea = alt[1];
    quotezeichen = alt[2];
    EXPECT_EQ(u"'a''\"b'", Kdo_TextLiteral(u"a'\"b", false));
    // With this switch on, the double quote is doubled too, although the apostrophe still encloses
    // the literal: a'"b becomes 'a''""b'.
    doppelquote = 1;
    EXPECT_EQ(u"'a''\"\"b'", Kdo_TextLiteral(u"a'\"b", false));
    EXPECT_EQ(u"X'C1'", Kdo_TextLiteral(u"C1", true));
    // The switch is global, so it is turned off again; the checks above do not end the test when
    // they fail, so this line is reached either way.
    doppelquote = 0;
}

TEST_F(KdoDialoge, TheRulesOfTheChoices) {
    CCmdSortieren s;
    // Reverse order and a selection exclude each other, and the later choice wins. Order 2 sets
    // the scope back to 0; choosing scope 1 then sets the order back to 0. Order 1 goes with
    // either scope, so it survives the change to scope 0.
    s.Bereich_Vorbesetzen(true, true);
    s.Folge_Waehlen(2);
    EXPECT_EQ(0, s.m_bereich);
    s.Bereich_Waehlen(1);
    EXPECT_EQ(0, s.m_folge);
    s.Folge_Waehlen(1);
    s.Bereich_Waehlen(0);
    EXPECT_EQ(1, s.m_folge);

    // Which fields each format and each numbering mode enables.
    CCmdFormat f;
    // Position i stands for format number i. L, T and F mark the length, separator and filler
    // fields, and a dash a disabled one; five of the eight formats take no parameter.
    const char* erwartet[CCmdFormat::FMT_ANZ] = {"L--", "-T-", "---", "--F", "---", "---", "---", "---"};
    for (int i = 0; i < CCmdFormat::FMT_ANZ; ++i) {
        f.m_format = i;
        const std::string frei = {f.LaengeFrei() ? 'L' : '-', f.TrennerFrei() ? 'T' : '-',
                                  f.FuellerFrei() ? 'F' : '-'};
        EXPECT_EQ(erwartet[i], frei) << i;
    }
    CCmdNumer n;
    // Column i of each string below belongs to ids[i], and each string to one numbering mode; a
    // letter marks a control which that mode has to enable.
    const int ids[] = {1340, 1341, 1339, 1342, 1345, 1337, 1338, 1336};
    const char* nerwartet[] = {"RR------", "--SSS---", "-----CC-", "-------L"};
    for (int m = 0; m < 4; ++m) {
        n.m_modus = m;
        std::string frei;
        for (int i = 0; i < 8; ++i)
            frei += n.Frei(ids[i]) ? nerwartet[m][i] : '-';
        EXPECT_EQ(nerwartet[m], frei) << m;
    }
    CCmdCopyMove c;
    const int cids[] = {1351, 1352, 1353, 1138};
    // One string for each target: S marks the start, step and end fields, needed by target 0, and
    // Z the line number, needed by targets 4 and 5.
    const char* cerwartet[] = {"SSS-", "----", "----", "----", "---Z", "---Z"};
    for (int z = 0; z < 6; ++z) {
        c.m_ziel = z;
        std::string frei;
        for (int i = 0; i < 4; ++i)
            frei += c.Frei(cids[i]) ? cerwartet[z][i] : '-';
        EXPECT_EQ(cerwartet[z], frei) << z;
    }
    for (int q = 0; q < 3; ++q) {
        c.m_quelle = q;
        // The range field is free only while typed lines are the source.
        EXPECT_EQ(q == CCmdCopyMove::QUELLE_ZEILEN, c.Frei(1364)) << q;
    }

    // The scope: "Markierung" is offered only with a selection where the dialog locks it.
    CCmdPrefSuffix p;
    // The first argument tells whether there is a selection, the second whether the dialog locks
    // the choice without one. Without a selection, the locking dialog falls back to scope 0, while
    // the other below leaves the choice open. An existing selection is preset as scope 1.
    p.Bereich_Vorbesetzen(false, true);
    EXPECT_EQ(0, p.m_bereich);
    EXPECT_FALSE(p.m_markfrei);
    CCmdKleinGross k;
    k.Bereich_Vorbesetzen(false, false);
    EXPECT_TRUE(k.m_markfrei);
    k.Bereich_Vorbesetzen(true, false);
    EXPECT_EQ(1, k.m_bereich);
}

TEST_F(KdoDialoge, TheChecksOfNumbersAndLengths) {
    CCmdNumer n;
    EXPECT_EQ(u"", n.Pruefen());
    // The check length must lie between 1 and 32000: values on both sides of the range are
    // refused, and the limit itself passes below.
    for (const int z : {0, 32001, -5}) {
        n.m_chklaenge = z;
        EXPECT_NE(u"", n.Pruefen()) << z;
    }
    n.m_chklaenge = 32000;
    EXPECT_EQ(u"", n.Pruefen());
    // Ten characters, one more than the field takes; the usual form 0001.0000 has exactly nine.
    // The check length was made valid first so that this message can only come from the start
    // number.
    n.m_renstart = u"0001.00000";
    EXPECT_EQ(u"Bitte nicht mehr als 9 Zeichen eingeben.", n.Pruefen());
    CCmdSpalten s;
    s.m_spalte = 0;
    EXPECT_EQ(u"Bitte eine ganze Zahl zwischen 1 und 32000 eingeben.", s.Pruefen());
    CGeheZu g;
    g.m_zeile = u"1234567890";
    EXPECT_NE(u"", g.Pruefen());
    CCmdCopyMove c;
    c.m_zeile = std::u16string(13, u'1');
    EXPECT_NE(u"", c.Pruefen());
    CCmdSortieren so;
    so.m_spalten = std::u16string(21, u'1');
    EXPECT_NE(u"", so.Pruefen());
}

TEST_F(KdoDialoge, SpecialCharactersOfOptionFields) {
    struct Fall {
        std::u16string text;
        int rc;
        char16_t zeichen;
    };
    // Empty text means a blank, one character means itself, and three digits a character code of
    // which the low eight bits count: 321 - 256 = 65, which is A. The text 000 is refused, while
    // 256 is accepted and yields code 0. Two or four characters are refused.
    const Fall faelle[] = {{u"", 0, u' '},    {u"x", 0, u'x'},   {u"065", 0, u'A'}, {u"321", 0, u'A'},
                           {u"000", 1, u'?'}, {u"ab", 1, u'?'},  {u"6a5", 1, u'?'}, {u"1234", 1, u'?'},
                           {u"255", 0, 0xFF}, {u"256", 0, u'\0'}};
    for (const Fall& f : faelle) {
        // Preset to a character that no accepted row yields, so a refused text also shows that the
        // target was left untouched.
        char16_t z = u'?';
        EXPECT_EQ(f.rc, Get_SondZeichen(&z, f.text)) << U8(f.text);
        EXPECT_EQ(f.zeichen, z) << U8(f.text);
    }
}

TEST_F(KdoDialoge, TheFormatPresetFollowsTheAreasRecordFormat) {
    struct Fall {
        unsigned char satzformat;
        std::u16string trenner;
        int format;
        std::u16string laenge, trennerfeld, fueller;
        int hexa;
    };
    // Among separators, LF, 0x15 and CR LF have formats of their own; others give FMT_ST. There
    // "##" is proposed as the hexadecimal digits 2323, "Ab9" as characters. The fixed length 120
    // appears only for FMT_RS, and the area's filler bytes 00 4A only for FMT_LF2PLUS; the other
    // rows propose 4040.
    const Fall faelle[] = {
        {SATZFORM_SEP, u"##", CCmdFormat::FMT_ST, u"", u"2323", u"4040", 1},
        {SATZFORM_SEP, u"Ab9", CCmdFormat::FMT_ST, u"", u"Ab9", u"4040", 0},
        {SATZFORM_SEP, u"\n", CCmdFormat::FMT_UNIX, u"", u"", u"4040", 1},
        {SATZFORM_SEP, u"\x15", CCmdFormat::FMT_BS2, u"", u"", u"4040", 1},
        {SATZFORM_SEP, u"\r\n", CCmdFormat::FMT_DOS, u"", u"", u"4040", 1},
        {SATZFORM_FIX, u"", CCmdFormat::FMT_RS, u"120", u"", u"4040", 1},
        {SATZFORM_LF2, u"", CCmdFormat::FMT_LF, u"", u"", u"4040", 1},
        {SATZFORM_BS2, u"", CCmdFormat::FMT_LF2PLUS, u"", u"", u"004A", 1},
        {SATZFORM_LF4, u"", CCmdFormat::FMT_LF4, u"", u"", u"4040", 1},
    };
    CKalDoc* d = Arb(1);
    for (const Fall& f : faelle) {
        d->m_format.satzformat = f.satzformat;
        std::copy(f.trenner.begin(), f.trenner.end(), d->m_format.satztrenner);
        // The area is reused and the separator copied without an end mark, so only this length
        // bounds it: after "Ab9", the row with "\n" leaves the old b9 behind, and length 1 keeps
        // them out.
        d->m_format.satztrennerlen = static_cast<short>(f.trenner.size());
        d->m_festlen = 120;
        d->m_rdwfueller[0] = 0x00;
        d->m_rdwfueller[1] = 0x4A;
        CCmdFormat m;
        m.Vorbesetzen(d);
        EXPECT_EQ(f.format, m.m_format) << U8(f.trenner);
        EXPECT_EQ(f.laenge, m.m_satzlaenge);
        EXPECT_EQ(f.trennerfeld, m.m_trenner);
        EXPECT_EQ(f.fueller, m.m_fueller);
        EXPECT_EQ(f.hexa, m.m_trennhexa);
    }
}

TEST_F(KdoDialoge, TheFormatPresetGivesBackWhatTheDialogsCommandSet) {
    // A file read with CR LF proposes DOS; each format the dialog composes and
    // runs is proposed again by the next dialog.
    Datei("dos.txt", "eins\r\nzwei\r\n");
    // Nothing below makes sense without the area filled from this file, so a failing READ ends the
    // test and prints the message boxes.
    ASSERT_EQ(0, Kdo(1, u"READ '" + kalw::Utf8ToU16(verz + "/dos.txt") + u"'")) << Boxen();
    CCmdFormat erst;
    erst.Vorbesetzen(doktab[1]);
    EXPECT_EQ(CCmdFormat::FMT_DOS, erst.m_format);
    struct Fall {
        int format;
        std::u16string param;
        int hexa;
    };
    // Each row starts from the format the row before left in the area. Formats without a parameter
    // must come back with an empty separator field and the hexadecimal flag set.
    const Fall faelle[] = {{CCmdFormat::FMT_UNIX, u"", 1},
                           {CCmdFormat::FMT_ST, u"2323", 1},
                           {CCmdFormat::FMT_ST, u"AB", 0},
                           {CCmdFormat::FMT_BS2, u"", 1},
                           {CCmdFormat::FMT_DOS, u"", 1}};
    for (const Fall& f : faelle) {
        CCmdFormat m;
        m.m_format = f.format;
        m.m_trenner = f.param;
        m.m_trennhexa = f.hexa;
        // Runs the composed line through the interpreter, so the preset below reads what the
        // command really stored in the area.
        ASSERT_EQ(0, Kdo(1, m.Kommando())) << U8(m.Kommando()) << Boxen();
        CCmdFormat n;
        n.Vorbesetzen(doktab[1]);
        EXPECT_EQ(f.format, n.m_format) << U8(m.Kommando());
        EXPECT_EQ(f.param, n.m_trenner) << U8(m.Kommando());
        EXPECT_EQ(f.hexa, n.m_trennhexa) << U8(m.Kommando());
    }
}

TEST_F(KdoDialoge, ThePresetsOfCompareAndCopyComeFromTheAreas) {
    for (const int n : {3, 8, 9, 10})
        Fuelle(n, {u"a", u"b"});
    CCmdVergleich v;
    // The second area is the next filled one after the first. From 8 that is 10, because 9 is the
    // protocol and serves as the result; from 10 the search starts again at the front and finds 3.
    v.Vorbesetzen(Arb(8));
    EXPECT_EQ(8, v.m_erst);
    EXPECT_EQ(10, v.m_zweit);
    EXPECT_EQ(9, v.m_ergebnis);
    // The list has one entry for each area, with the area number as index, so m_arbs[10] is area
    // 10.
    ASSERT_EQ(32u, v.m_arbs.size());
    EXPECT_TRUE(v.m_arbs[10].starts_with(u"(10) ")) << U8(v.m_arbs[10]);
    // From the last user area the search wraps round past the protocol.
    v.Vorbesetzen(Arb(10));
    EXPECT_EQ(3, v.m_zweit);

    View(3)->OnSelectAll();
    CCmdCopyMove c;
    // Area 8 has no selection, so the choice is locked and the whole area becomes the source.
    // Changing to area 3, where everything is selected, unlocks it and makes the selection the
    // source.
    c.Vorbesetzen(8);
    EXPECT_EQ(8, c.m_arb);
    EXPECT_FALSE(c.m_markfrei);
    EXPECT_EQ(CCmdCopyMove::QUELLE_GESAMT, c.m_quelle);
    c.Arb_Waehlen(3);
    EXPECT_TRUE(c.m_markfrei);
    EXPECT_EQ(CCmdCopyMove::QUELLE_MARK, c.m_quelle);
    c.m_ziel = CCmdCopyMove::ZIEL_LAST;
    EXPECT_EQ(u"COPY | (3) LAST ", c.Kommando(CCmdCopyMove::ID_KOPIEREN));
    EXPECT_EQ(u"|", c.m_bereichtext);

    // The sort dialog takes the case choice of the last one.
    sortkleingross = 0;
    CCmdSortieren s;
    s.Vorbesetzen(true);
    EXPECT_EQ(0, s.m_kleingross);
    EXPECT_EQ(1, s.m_bereich);
    EXPECT_TRUE(s.m_markfrei);
}

TEST_F(KdoDialoge, AFailingCommandBringsTheDialogBackWithItsValues) {
    Fuelle(1, {u"abc", u"def"});
    CKalView* v = View(1);
    v->m_schalter.klein = 1;
    // An odd number of hexadecimal digits fails; the same text as characters works.
    Antwort<CCmdPrefSuffix>(CCmdPrefSuffix::ID_PREFIX, [](CCmdPrefSuffix& m) {
        // As hexadecimal digits these three characters cannot form whole bytes, so the command
        // fails; as characters they are valid once the apostrophe is doubled.
        m.m_text = u"O'N";
        m.m_hexa = 1;
    });
    Antwort<CCmdPrefSuffix>(CCmdPrefSuffix::ID_PREFIX, [](CCmdPrefSuffix& m) {
        // The second showing must hold what the first one was given, text and flag alike; only the
        // flag is then changed.
        EXPECT_EQ(u"O'N", m.m_text);
        EXPECT_EQ(1, m.m_hexa);
        m.m_hexa = 0;
    });
    Antwort<CCmdPrefSuffix>(kalw::ID_CANCEL, nullptr);
    v->OnKdoPrefSuffix();
    // Two showings and one answer left over: the failure brought the dialog back once, and the
    // success ended the loop before the cancel answer was needed.
    EXPECT_EQ(2u, dialoge.shown.size());
    EXPECT_EQ(1u, dialoge.answers.size());
    // The prefix stands once on each line, so the failed attempt changed nothing.
    EXPECT_EQ("O'Nabc\nO'Ndef", Bild(1));
}

TEST_F(KdoDialoge, TheMenuEntriesRunTheirDialogsOnTheView) {
    Fuelle(1, {u"b", u"A", u"c"});
    Fuelle(3, {u"x", u"y"});
    CKalView* v = View(1);
    // A bad range fails, then the whole area 3 goes after line 1.
    Antwort<CCmdCopyMove>(CCmdCopyMove::ID_KOPIEREN, [](CCmdCopyMove& m) {
        m.m_arb = 3;
        m.m_quelle = CCmdCopyMove::QUELLE_ZEILEN;
        // A range without an end makes the command fail in the interpreter, not in the dialog.
        m.m_bereichtext = u"7-";
        m.m_ziel = CCmdCopyMove::ZIEL_AFTER;
        m.m_zeile = u"1";
    });
    Antwort<CCmdCopyMove>(CCmdCopyMove::ID_KOPIEREN, [](CCmdCopyMove& m) {
        EXPECT_EQ(u"7-", m.m_bereichtext);
        m.m_quelle = CCmdCopyMove::QUELLE_GESAMT;
    });
    v->OnKdoMenue(32825);
    EXPECT_EQ(2u, dialoge.shown.size());
    EXPECT_EQ("b\nx\ny\nA\nc", Bild(1));
    EXPECT_EQ("x\ny", Bild(3));

    // Sorting respecting case, remembered for the next sort dialog.
    dialoge.shown.clear();
    Antwort<CCmdSortieren>(kalw::ID_OK, [](CCmdSortieren& m) { m.m_kleingross = 0; });
    v->OnKdoMenue(32809);
    EXPECT_EQ("A\nb\nc\nx\ny", Bild(1));
    // Running the dialog stores its case choice in the global, from which the next sort dialog is
    // preset.
    EXPECT_EQ(0, sortkleingross);

    // "Gehe zu" runs once, even when its command fails.
    dialoge.shown.clear();
    Antwort<CGeheZu>(kalw::ID_OK, [](CGeheZu& m) { m.m_zeile = u"xyz"; });
    Antwort<CGeheZu>(kalw::ID_OK, [](CGeheZu& m) { m.m_zeile = u"2"; });
    v->OnKdoMenue(32834);
    EXPECT_EQ(1u, dialoge.shown.size());
    // The second answer must still be waiting: taking it would mean that the dialog had come back.
    EXPECT_EQ(1u, dialoge.answers.size());
    // The unused answer is removed, or the next dialog would take it in place of its own.
    dialoge.answers.clear();

    // A field out of range is reported and the dialog shown again.
    dialoge.shown.clear();
    // Emptied so that the text searched below can only come from this dialog.
    host.boxesShown.clear();
    Antwort<CCmdSpalten>(CCmdSpalten::ID_EINFUEGEN, [](CCmdSpalten& m) {
        m.m_spalte = 0;
        m.m_text = u"-";
    });
    Antwort<CCmdSpalten>(CCmdSpalten::ID_EINFUEGEN, [](CCmdSpalten& m) { m.m_spalte = 2; });
    // Column 0 is refused by the field check before any command runs. The second answer sets only
    // the column and relies on the kept "-", which then goes in at column 2 and turns "A" into
    // "A-".
    v->OnKdoMenue(32807);
    EXPECT_EQ(2u, dialoge.shown.size());
    EXPECT_NE(std::string::npos, Boxen().find("ganze Zahl")) << Boxen();
    EXPECT_EQ("A-\nb-\nc-\nx-\ny-", Bild(1));
    // Each of these menu numbers must be classed as a command dialog, including those whose
    // dialogs are not opened in this test.
    for (const int id : {32844, 32835, 32809, 32810, 32816, 32815, 32808, 32807, 32825, 32826, 32834, 32804})
        EXPECT_EQ(MenueHandlung::KdoDialog, Menue_Handlung(id)) << id;
}

} // namespace
