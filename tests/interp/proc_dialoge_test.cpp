// The question form and the small dialogs of procedures, through the real
// interpreter and a headless dialog host with scripted answers.
//  - WINDEF: every statement and its range errors, the 17th row, the title
//  - WINOUT: the fields prefilled from the variables, OK stores and sets #I99 0,
//    Abbrechen and a run without a user change nothing and set #I99 1, the
//    widths, nothing defined
//  - INPUT ... PROMPT: the declared parameters in the form, the answers (a quote
//    inside a value) reach the procedure, Cancel runs nothing, no PARAMS line,
//    a first data line, more than 16 parameters, the live variables and the
//    procedure's own form stay
//  - DIALOG: outside a -i run, nested, a second DIALOG
//  - DIALOGBOX: the kinds and variable forms, Cancel, several files, the list file
//  - UPDATE: the column range, writing into columns, a missing line, the
//    save-all inside a procedure
#include "proc_fixture.h"

#include "core/meldung.h"
#include "dialogs/definedialog.h"
#include "dialogs/dialoghost.h"
#include "interp/kdowindef.h"
#include "interp/variablen.h"

#include <fstream>
#include <functional>
#include <source_location>

using namespace proctest;
using namespace std::string_literals;

namespace {

// Reads string variable n at its full length. The buffer holds maxsatzlen + 1 characters and is
// then cut to the length Get_VarS returns, so embedded line breaks or NULs survive the comparison.
std::u16string DlgVarS(int n) {
    std::u16string puf(static_cast<size_t>(maxsatzlen) + 1, u'\0');
    puf.resize(static_cast<size_t>(Get_VarS(n, puf.data(), false)));
    return puf;
}

// Adds scripted dialogs to the procedure fixture. A test queues answers with Antwort, runs a
// command through Kdo, then checks the variables, the message boxes and the copies in formen.
class ProzDialoge : public ProzTest {
  protected:
    kalw::HeadlessDialogHost dialoge;
    std::vector<CDefineDialog> formen; // what each form showed when it was asked

    void SetUp() override {
        ProzTest::SetUp();
        // LOWER ON, as views start in the program: texts keep their case
        Prog_Objekte().dokumente.onNewFrame = [this](kalw::CDocBase* d) {
            views.push_back(std::make_unique<CKalView>());
            views.back()->AttachDocument(d);
            views.back()->m_schalter.klein = 1;
            return true;
        };
        // The interpreter reaches the dialogs through this global pointer, which refers to a
        // member of the fixture. TearDown therefore sets it back to null before the fixture dies.
        kalw::SetDialogs(&dialoge);
        // The tests compare whole message texts, so the language must be fixed before the first
        // command runs.
        Set_ResSprache(SPRACHE_DEU, {});
        Arb(0);
    }
    void TearDown() override {
        kalw::SetDialogs(nullptr);
        ProzTest::TearDown();
    }
    // The next form is answered with result; fill types into its fields.
    void Antwort(int result, std::function<void(CDefineDialog&)> fill = {}) {
        // The callback runs later, inside the command that opens the form, so fill is captured by
        // value. The cast is unchecked: queue such an answer only for commands that open a
        // CDefineDialog.
        dialoge.answers.push_back({result, [this, fill](kalw::DialogModel& m) {
                                       auto& d = static_cast<CDefineDialog&>(m);
                                       // The copy is taken before fill runs. formen thus holds the
                                       // prefilled values the user would see, not the answers
                                       // typed afterwards.
                                       formen.push_back(d);
                                       if (fill) fill(d);
                                   }});
    }
    // Writes the rows as text, each as prompt/variable/prompt lines x answer lines, with P for a
    // password: 'Text',2/5 on #S2 becomes "Text/2/2x5;". A count of 0 or -1 gives an empty string.
    // The name hides the Zeilen(prefix) of the DO tests inside this class.
    static std::string Zeilen(const WinDefSatz& s) {
        std::string t;
        for (int i = 0; i < s.anz; ++i) {
            const WinDefZeile& z = s.tab[i];
            t += U8(z.prompt) + "/" + std::to_string(z.varnr) + "/" + std::to_string(z.promptzeilen) + "x" +
                 std::to_string(z.antwortzeilen) + (z.passwort ? "P" : "") + ";";
        }
        return t;
    }
    // Writes the bytes unchanged (binary, so \n stays one byte) and replaces a file of the same
    // name. The temporary stream closes at the end of its statement, so the content is complete
    // before a command opens the path.
    std::string Datei(const std::string& name, const std::string& inhalt) {
        const std::string pfad = verz + "/" + name;
        std::ofstream(pfad, std::ios::binary) << inhalt;
        return pfad;
    }
};

// Compared with the complete result of Boxen(), so a second message box would fail the test as
// well.
const std::string FEHLER = "Ungültige oder fehlende Parameter";

TEST_F(ProzDialoge, WindefStatementsAndTheirErrors) {
    // In the tables, ort takes the source position of the row that leaves it to its default.
    // SCOPED_TRACE can then name the failing row although the checks stand in one shared loop.
    struct Fall {
        std::vector<std::u16string> befehle; // the last one is judged
        short rc;
        std::string boxen;  // messages of the last command
        std::string zeilen; // the rows afterwards
        std::string titel = "";
        std::source_location ort = std::source_location::current();
    };
    // The pairs of rows mark the limits: line counts from 1 to 16 on both sides of the slash,
    // variables up to #S99, a title of at most 500 characters. One number is accepted only behind
    // P, where it sets the prompt lines and leaves one answer line ('p,3' gives 3x1P). WINDEF
    // alone clears rows and title just as CLEAR does.
    const Fall faelle[] = {
        {{u"WINDEF #S1='Name'"}, 0, "", "Name/1/1x1;"},
        {{u"WINDEF #s2 = 'Text' , 2/5"}, 0, "", "Text/2/2x5;"},
        {{u"WINDEF #S3='Passwort',P"}, 0, "", "Passwort/3/1x1P;"},
        {{u"WINDEF #S3='Passwort',p,3"}, 0, "", "Passwort/3/3x1P;"},
        {{u"WINDEF #S99='x',16/16"}, 0, "", "x/99/16x16;"},
        {{u"WINDEF #S0='a'", u"WINDEF #S1='b'"}, 0, "", "a/0/1x1;b/1/1x1;"},
        {{u"WINDEF #S1='x',2"}, 1, FEHLER, ""},
        {{u"WINDEF #S1='x',17/1"}, 1, FEHLER, ""},
        {{u"WINDEF #S1='x',1/0"}, 1, FEHLER, ""},
        {{u"WINDEF #S1='x',1/17"}, 1, FEHLER, ""},
        {{u"WINDEF #S100='x'"}, 1, FEHLER, ""},
        {{u"WINDEF #S1=''"}, 1, FEHLER, ""},
        {{u"WINDEF #S1"}, 1, FEHLER, ""},
        {{u"WINDEF #I1='x'"}, 1, FEHLER, ""},
        {{u"WINDEF X"}, 1, FEHLER, ""},
        // an error leaves the rows defined before
        {{u"WINDEF #S1='a'", u"WINDEF #S2='b',0/1"}, 1, FEHLER, "a/1/1x1;"},
        {{u"WINDEF T='Titel'", u"WINDEF #S1='a'"}, 0, "", "a/1/1x1;", "Titel"},
        {{u"WINDEF T=''"}, 1, FEHLER, ""},
        {{u"WINDEF T='" + std::u16string(501, u'x') + u"'"}, 1, FEHLER, ""},
        {{u"WINDEF T='" + std::u16string(500, u'x') + u"'"}, 0, "", "", std::string(500, 'x')},
        {{u"WINDEF #S1='a'", u"WINDEF T='t'", u"WINDEF CLEAR"}, 0, "", ""},
        {{u"WINDEF #S1='a'", u"WINDEF"}, 0, "", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.ort.line());
        // Rows and title stay defined from one command to the next, so each case has to start from
        // a cleared form.
        Kdo(0, u"WINDEF CLEAR");
        short rc = 0;
        for (const std::u16string& b : f.befehle) {
            // Cleared before each command, so that boxes and rc describe the last one only.
            // Earlier commands of a case just prepare the rows.
            host.boxesShown.clear();
            rc = Kdo(0, b);
        }
        EXPECT_EQ(f.rc, rc);
        EXPECT_EQ(f.boxen, Boxen());
        EXPECT_EQ(f.zeilen, Zeilen(windefsatz[0]));
        EXPECT_EQ(f.titel, U8(windefsatz[0].titel));
        EXPECT_EQ(-1, windefsatz[1].anz); // the second set is INPUT's
    }
}

// #S0 to #S15 fill the 16 rows. #S16 is a valid variable number, so its refusal can only come from
// the row count, which must stay at 16.
TEST_F(ProzDialoge, TheSeventeenthRowIsRefused) {
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(0, Kdo(0, u"WINDEF #S" + kalw::AsciiToU16(std::to_string(i)) + u"='p'"));
    EXPECT_EQ(1, Kdo(0, u"WINDEF #S16='p'"));
    EXPECT_EQ(FEHLER, Boxen());
    EXPECT_EQ(16, windefsatz[0].anz);
}

TEST_F(ProzDialoge, WinoutShowsTheVariablesAndOkStoresTheAnswers) {
    Set_VarS(1, u"Meier", 5);
    Set_VarS(3, u"alt", 3);
    // Starts at 7, so that the 0 found after OK must have been written by WINOUT.
    Set_VarI(99, 7);
    Kdo(0, u"WINDEF T='Anmeldung'");
    Kdo(0, u"WINDEF #S1='Name'");
    Kdo(0, u"WINDEF #S2='Text',2/5");
    Kdo(0, u"WINDEF #S3='Passwort',P");
    // The second answer contains a line break, which must reach #S2 unchanged as \r\n.
    Antwort(kalw::ID_OK, [](CDefineDialog& d) {
        d.m_zeilen[0].antwort = u"Müller";
        d.m_zeilen[1].antwort = u"eins\r\nzwei";
        d.m_zeilen[2].antwort = u"geheim";
    });
    EXPECT_EQ(0, Kdo(0, u"WINOUT"));
    ASSERT_EQ(1u, formen.size());
    const CDefineDialog& f = formen[0];
    EXPECT_EQ(u"Anmeldung", f.Fenstertitel());
    // Without an argument both widths are 30.
    EXPECT_EQ(30, f.m_promptbreite);
    EXPECT_EQ(30, f.m_antwortbreite);
    ASSERT_EQ(3u, f.m_zeilen.size());
    EXPECT_EQ(u"Meier", f.m_zeilen[0].antwort);
    EXPECT_EQ(u"", f.m_zeilen[1].antwort);
    EXPECT_EQ(5, f.m_zeilen[1].antwortzeilen);
    EXPECT_TRUE(f.m_zeilen[2].passwort);
    EXPECT_EQ(u"Müller", DlgVarS(1));
    EXPECT_EQ(u"eins\r\nzwei", DlgVarS(2));
    EXPECT_EQ(u"geheim", DlgVarS(3));
    EXPECT_EQ(0, Get_VarI(99));

    // Abbrechen, and a run nobody answers, change no variable
    Antwort(kalw::ID_CANCEL, [](CDefineDialog& d) { d.m_zeilen[0].antwort = u"verworfen"; });
    EXPECT_EQ(0, Kdo(0, u"WINOUT"));
    EXPECT_EQ(u"Müller", formen[1].m_zeilen[0].antwort); // the same form again
    EXPECT_EQ(u"Müller", DlgVarS(1));
    EXPECT_EQ(1, Get_VarI(99));
    // Cancel has just set #I99 to 1. Setting it back to 0 shows that the next run, which has no
    // answer queued, sets it again by itself.
    Set_VarI(99, 0);
    EXPECT_EQ(0, Kdo(0, u"WINOUT"));
    EXPECT_EQ(u"Müller", DlgVarS(1));
    EXPECT_EQ(1, Get_VarI(99));
    // The form nobody answered counts as shown, too. The recorded question is the title followed
    // by the prompts, one per line.
    EXPECT_EQ(3u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::DefineDialog, dialoge.shown[0].kind);
    EXPECT_EQ(u"Anmeldung\nName\nText\nPasswort", dialoge.shown[0].question);
    EXPECT_EQ("", Boxen());
}

TEST_F(ProzDialoge, WinoutWidths) {
    struct Fall {
        std::u16string arg;
        short rc;
        int prompt, antwort; // the form's widths; 0: not shown
        std::source_location ort = std::source_location::current();
    };
    // The limits show in neighbouring cases: 8/800 is accepted, while 7/30 and 30/801 are refused.
    // Both numbers are needed, blanks around them are allowed, and anything behind the second
    // number is an error.
    const Fall faelle[] = {
        {u"", 0, 30, 30},        {u"8/800", 0, 8, 800}, {u" 12 / 40 ", 0, 12, 40}, {u"7/30", 1, 0, 0},
        {u"30/801", 1, 0, 0},    {u"30", 1, 0, 0},      {u"30/", 1, 0, 0},         {u"30/40x", 1, 0, 0},
        {u"#I5/#I5", 0, 20, 20}, // numbers may be integer variables
    };
    // Makes "#I5/#I5" mean 20/20.
    Set_VarI(5, 20);
    Kdo(0, u"WINDEF #S1='Name'");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.ort.line());
        formen.clear();
        host.boxesShown.clear();
        Antwort(kalw::ID_CANCEL);
        EXPECT_EQ(f.rc, Kdo(0, u"WINOUT " + f.arg));
        EXPECT_EQ(f.rc ? FEHLER : "", Boxen());
        if (f.prompt) {
            ASSERT_EQ(1u, formen.size());
            EXPECT_EQ(f.prompt, formen[0].m_promptbreite);
            EXPECT_EQ(f.antwort, formen[0].m_antwortbreite);
        } else {
            EXPECT_TRUE(formen.empty());
            // A refused WINOUT opens no form and so leaves its answer in the queue. It is dropped
            // here so that the next case starts with its own answer only.
            dialoge.answers.clear();
        }
    }
}

// Return code 1 without a message box sets missing rows apart from wrong widths, which do show
// one. The second call passes the valid widths 8/8, so the 1 can only come from the missing rows.
TEST_F(ProzDialoge, WinoutWithoutRowsReturnsOneSilently) {
    EXPECT_EQ(1, Kdo(0, u"WINOUT"));
    Kdo(0, u"WINDEF #S1='a'");
    Kdo(0, u"WINDEF CLEAR");
    EXPECT_EQ(1, Kdo(0, u"WINOUT 8/8"));
    EXPECT_TRUE(dialoge.shown.empty());
    EXPECT_EQ("", Boxen());
}

// ---- INPUT ... PROMPT ----

const std::string PROZ = "@PARAMS &A,&B,&MODUS='kurz'\n"
                         "A=&A B=&B M=&MODUS\n";

TEST_F(ProzDialoge, InputPromptAsksTheParametersAndRunsWithTheAnswers) {
    const std::string pfad = Datei("frage.proc", PROZ);
    // #S0 and #I99 get known values because the form of INPUT must store nothing in the variables.
    // A WINOUT answered with OK would have set #I99 to 0.
    Set_VarS(0, u"bleibt", 6);
    Set_VarI(99, 42);
    Kdo(0, u"WINDEF #S7='eigene Frage'"); // the procedure's own form stays
    Antwort(kalw::ID_OK, [](CDefineDialog& d) {
        // These answers contain characters that have a meaning in a parameter list: a quote, a
        // comma, a closing parenthesis and a value in quotes. Put into a list unprotected, they
        // would end or split a value.
        d.m_zeilen[0].antwort = u"it's";
        d.m_zeilen[1].antwort = u"x,y)";
        d.m_zeilen[2].antwort = u"'lang'";
    });
    EXPECT_EQ(0, Kdo(0, u"INPUT '" + kalw::Utf8ToU16(pfad) + u"'('eins',MODUS='zwei') PROMPT")) << Boxen();
    ASSERT_EQ(1u, formen.size());
    const CDefineDialog& f = formen[0];
    // The title is the file name without its directory.
    EXPECT_EQ(u"frage.proc", f.Fenstertitel());
    ASSERT_EQ(3u, f.m_zeilen.size());
    EXPECT_EQ(u"&A", f.m_zeilen[0].prompt);
    EXPECT_EQ(u"&MODUS", f.m_zeilen[2].prompt);
    // 'eins' is positional and goes to &A, &B has neither a value nor a default and stays empty,
    // and 'zwei' takes the place of the default 'kurz' of &MODUS.
    EXPECT_EQ(u"eins", f.m_zeilen[0].antwort); // the values given
    EXPECT_EQ(u"", f.m_zeilen[1].antwort);
    EXPECT_EQ(u"zwei", f.m_zeilen[2].antwort);
    EXPECT_EQ(8, f.m_promptbreite);
    EXPECT_EQ(40, f.m_antwortbreite);
    // the quote and the list characters typed reach the procedure as typed
    EXPECT_EQ("A=it's B=x,y) M='lang'", Bild(0)) << Boxen();
    EXPECT_EQ(u"bleibt", DlgVarS(0));
    EXPECT_EQ(42, Get_VarI(99));
    // INPUT builds its form in the second set, so the one row defined for #S7 is still there.
    EXPECT_EQ(1, windefsatz[0].anz);
    EXPECT_EQ(0, windefinput);
}

TEST_F(ProzDialoge, InputPromptCancelledOrWithoutAFormRunsAsThePartSays) {
    struct Fall {
        std::string inhalt;
        int antwort; // the form's result; 0: no form expected
        std::string bild;
        std::string boxen = "";
        std::source_location ort = std::source_location::current();
    };
    std::string viele = "@PARAMS &P0";
    // Adds &P1 to &P16 to &P0, which makes 17 parameters, one more than a form can hold.
    for (int i = 1; i < 17; ++i)
        viele += ",&P" + std::to_string(i);
    // Cancel, a data line before @PARAMS and too many parameters all leave the data area empty,
    // and only the last shows a message. A procedure without @PARAMS runs at once without a form.
    // The row with exactly 16 parameters is the largest form.
    const Fall faelle[] = {
        {PROZ, kalw::ID_CANCEL, ""},
        {"@VAR x\nohne Parameter\n", 0, "ohne Parameter"},
        {"daten zuerst\n@PARAMS &A\n", 0, ""},
        {viele + "\nlief\n", 0, "", "More than 16 Parameters"},
        {"@PARAMS &A,&B,&C,&D,&E,&F,&G,&H,&I,&J,&K,&L,&M,&N,&O,&P\nsechzehn &P\n", kalw::ID_OK,
         "sechzehn 16"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.ort.line());
        Kdo(0, u"DELETE");
        formen.clear();
        host.boxesShown.clear();
        // Fills the last field: with 16 parameters that is &P, so the line "sechzehn &P" becomes
        // "sechzehn 16". In the Cancel case the typed value must be lost.
        if (f.antwort) Antwort(f.antwort, [](CDefineDialog& d) { d.m_zeilen.back().antwort = u"16"; });
        const std::string pfad = Datei("p.proc", f.inhalt);
        // The return code is 0 in all these cases, even after Cancel or the parameter message.
        // Only the form count, the data area and the boxes tell them apart.
        EXPECT_EQ(0, Kdo(0, u"INPUT '" + kalw::Utf8ToU16(pfad) + u"' PROMPT"));
        EXPECT_EQ(f.antwort ? 1u : 0u, formen.size());
        EXPECT_EQ(f.bild, Bild(0));
        EXPECT_EQ(f.boxen, Boxen());
        // Whichever way INPUT ends, the form set, the nesting level and the batch mode must be
        // back at rest, or the next command would run as if still inside the file.
        EXPECT_EQ(0, windefinput);
        EXPECT_EQ(0, inputstufe);
        EXPECT_EQ(0, batchmodus);
        dialoge.answers.clear();
    }
}

// ---- DIALOG ----

TEST_F(ProzDialoge, DialogOnlyInTheFirstLevelOfAnIRun) {
    const std::string imodus = "Command DIALOG only allowed in input-procedure started with -i\n";
    // With no -i run active, DIALOG must fail and leave dialogmodus at 0.
    EXPECT_EQ(1, Kdo(0, u"DIALOG bitte prüfen"));
    EXPECT_EQ(imodus, Boxen());
    EXPECT_EQ(0, dialogmodus);

    // the -i file: its DIALOG suspends and names the data area
    host.boxesShown.clear();
    // Sets up by hand the state of a -i run in its first level, with area 3 as data area of level
    // 1. The message names this area 3, although the command is issued in area 0.
    batchmodus = 1;
    prozstufe = 1;
    datastufe = 1;
    dataarbtab[1] = Arb(3);
    // Blanks before the text are dropped, while the double blank inside it and the blank at its
    // end are kept.
    EXPECT_EQ(0, Kdo(0, u"DIALOG  bitte  prüfen "));
    EXPECT_EQ("bitte  prüfen \n\nProzedur wurde durch Kommando DIALOG in Ebene 3 unterbrochen\n"
              "Fortsetzung der Prozedur erfolgt durch Kommando RETURN",
              Boxen());
    EXPECT_EQ(1, dialogmodus);
    EXPECT_EQ(1, dialogunterbr);
    // errors of a batch run go to the protocol
    EXPECT_EQ(1, Kdo(0, u"DIALOG"));
    EXPECT_NE(std::string::npos, Protokoll().find("Kommando ist nicht im Dialog-Modus erlaubt"))
        << Protokoll();

    // The dialog flags are cleared first, otherwise the refusal for dialog mode would hide the one
    // for the second level tested here.
    dialogmodus = dialogunterbr = 0;
    prozstufe = 2;
    EXPECT_EQ(1, Kdo(0, u"DIALOG"));
    EXPECT_NE(std::string::npos, Protokoll().find("Command DIALOG only allowed in first procedure-level"))
        << Protokoll();
    EXPECT_EQ(0, dialogmodus);
    // These are globals set by hand above, so they are put back by hand.
    batchmodus = 0;
    prozstufe = 0;
    datastufe = 0;
}

// ---- DIALOGBOX ----

TEST_F(ProzDialoge, DialogBoxStoresTheNamesChosen) {
    const std::u16string d = kalw::Utf8ToU16(verz);
    struct Fall {
        // The rows differ in what they store. Cancel empties #S1 for open, but for openmulti it
        // keeps both strings and sets the count to 0. Several files give the directory in #S1 and
        // the names in #S2, each ended by a NUL with one more NUL at the end; a single file gives
        // its bare name and count 1. A name without a directory leaves #S1 empty and counts 0.
        std::u16string arg;
        std::vector<std::u16string> gewaehlt; // empty: Cancel
        short rc;
        std::u16string s1, s2;
        int64_t i3;
        std::string boxen = "";
        std::source_location ort = std::source_location::current();
    };
    // Expected name lists with NULs need the s suffix, since a plain literal would stop at the
    // first NUL. A name starting with a digit from 0 to 7 must not follow \0 directly, because the
    // digit would become part of the escape.
    const std::u16string d1 = d + u"/a.txt", d2 = d + u"/b.txt", d3 = d + u"/c d.txt";
    const Fall faelle[] = {
        {u"open,'Datei','C:\\','',#S1", {}, 0, u"", u"vorher2", 9},
        {u"OPEN,'Datei','/','x',#s1", {d1}, 0, d1, u"vorher2", 9},
        {u"save,'Sichern','','neu.txt',#S1", {d2}, 0, d2, u"vorher2", 9},
        {u"openmulti,'','','',#S1,#S2,#I3", {d1, d2, d3}, 0, d, u"a.txt\0b.txt\0c d.txt\0\0"s, 3},
        {u"openmulti,'','','',#S1,#S2,#I3", {d1}, 0, d, u"a.txt", 1},
        {u"openmulti,'','','',#S1,#S2,#I3", {u"ohne"}, 0, u"", u"ohne", 0},
        {u"openmulti,'','','',#S1,#S2,#I3", {}, 0, u"vorher1", u"vorher2", 0},
        {u"list,'','','',#S1", {d1}, 1, u"vorher1", u"vorher2", 9, FEHLER},
        {u"open,'','','',#S100", {d1}, 1, u"vorher1", u"vorher2", 9, FEHLER},
        {u"open,'','',#S1", {d1}, 1, u"vorher1", u"vorher2", 9, FEHLER},
        {u"open,'','','',#S1,#I3", {d1}, 1, u"vorher1", u"vorher2", 9, FEHLER},
        {u"openmulti,'','','',#S1,#S1,#I3", {d1}, 1, u"vorher1", u"vorher2", 9, FEHLER},
        {u"openmulti,'','','',#S1,#S2", {d1}, 1, u"vorher1", u"vorher2", 9, FEHLER},
        {u"openmulti,'','','',#S1", {d1}, 1, u"vorher1", u"vorher2", 9, FEHLER},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.ort.line());
        // Known values in all three variables show which of them a case wrote; a refused case must
        // change none.
        Set_VarS(1, u"vorher1", 7);
        Set_VarS(2, u"vorher2", 7);
        Set_VarI(3, 9);
        host.boxesShown.clear();
        // A refused case does not use its answer, so the leftover would otherwise be given to the
        // next case.
        host.fileAnswers.clear();
        host.fileDialogsShown.clear();
        host.fileAnswers.push_back(f.gewaehlt);
        EXPECT_EQ(f.rc, Kdo(0, u"DIALOGBOX " + f.arg));
        EXPECT_EQ(f.s1, DlgVarS(1));
        EXPECT_EQ(f.s2, DlgVarS(2));
        EXPECT_EQ(f.i3, Get_VarI(3));
        EXPECT_EQ(f.boxen, Boxen());
        // Wrong arguments must be found before the dialog opens, so the user never chooses a file
        // in vain.
        EXPECT_EQ(f.rc ? 0u : 1u, host.fileDialogsShown.size());
    }
    // what the dialog was asked
    host.fileDialogsShown.clear();
    host.fileAnswers.push_back({});
    // Only the request matters here, and it is answered with Cancel. This is the form with one
    // string and one integer variable, where #S1 names a list file.
    Kdo(0, u"DIALOGBOX openmulti,'Titel','" + d + u"','vor.txt',#S1,#I3");
    ASSERT_EQ(1u, host.fileDialogsShown.size());
    const kalw::FileDialogRequest& r = host.fileDialogsShown[0];
    EXPECT_EQ(u"Titel", r.title);
    EXPECT_EQ(d, r.initialDir);
    EXPECT_EQ(u"vor.txt", r.initialName);
    EXPECT_TRUE(r.multiSelect);
    EXPECT_FALSE(r.save);
}

TEST_F(ProzDialoge, DialogBoxWritesTheListFile) {
    const std::u16string d = kalw::Utf8ToU16(verz);
    const std::string liste = verz + "/liste.txt";
    // The old content is there to show that the list file is replaced and not appended to.
    Datei("liste.txt", "alter Inhalt\nder verschwindet\n");
    // Here #S1 is input: it holds the path of the list file. The names chosen go into that file
    // and only their count into #I3.
    Set_VarS(1, kalw::Utf8ToU16(liste).c_str(), static_cast<int>(liste.size()));
    host.fileAnswers.push_back({d + u"/a.txt", d + u"/ä b.txt"});
    EXPECT_EQ(0, Kdo(0, u"DIALOGBOX openmulti,'','','',#S1,#I3"));
    EXPECT_EQ(2, Get_VarI(3));
    std::ifstream ein(liste, std::ios::binary);
    const std::string inhalt((std::istreambuf_iterator<char>(ein)), std::istreambuf_iterator<char>());
    // One full path per line in UTF-8, the last line ended by \n as well. Reading in binary keeps
    // the line ends comparable.
    EXPECT_EQ(verz + "/a.txt\n" + verz + "/ä b.txt\n", inhalt);

    // a list file that cannot be written is an error of the procedure
    for (const std::u16string& name : {d + u"/fehlt/liste.txt", std::u16string()}) {
        Set_VarS(1, name.c_str(), static_cast<int>(name.size()));
        // The 9 must survive: when the list file cannot be opened, the count is not stored either.
        Set_VarI(3, 9);
        // Reset in each pass, so that the 1 checked below comes from this command.
        dmsflag = 0;
        host.boxesShown.clear();
        host.fileAnswers.push_back({d + u"/a.txt"});
        EXPECT_EQ(1, Kdo(0, u"DIALOGBOX openmulti,'','','',#S1,#I3"));
        EXPECT_EQ("Fehler beim Öffnen der Datei\n" + U8(name), Boxen());
        EXPECT_EQ(1, dmsflag);
        EXPECT_EQ(9, Get_VarI(3));
    }
}

// ---- UPDATE ----

TEST_F(ProzDialoge, UpdateColumnRange) {
    // von and bis are the stored bounds, counted from 0, while the command counts from 1: C5-9
    // gives 4 and 8. A bis of -1 means the range has no end.
    struct Fall {
        std::u16string arg;
        short rc;
        int von, bis;
        std::source_location ort = std::source_location::current();
    };
    // With #I4 = 6, "C#I4-#I4" means column 6 alone, stored as 5 and 5.
    Set_VarI(4, 6);
    const Fall faelle[] = {
        {u"C5-9", 0, 4, 8},       {u"c5", 0, 4, -1},   {u"C", 0, 0, -1},       {u"C5-3", 1, 0, -1},
        {u"C0", 1, 0, -1},        {u"C5-x", 1, 0, -1}, {u"C#I4-#I4", 0, 5, 5}, {u"C5-5", 0, 4, 4},
        {u"COLUMN 2-3", 0, 1, 2}, // the option word as the dispatcher shortens it
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.ort.line());
        // Starts from the whole line. The refused rows expect exactly 0 and -1 again, which shows
        // that an error does not leave half a range behind.
        updspalte1 = 0;
        updspalte2 = -1;
        host.boxesShown.clear();
        EXPECT_EQ(f.rc, Kdo(0, u"UPDATE " + f.arg));
        EXPECT_EQ(f.rc ? FEHLER : "", Boxen());
        EXPECT_EQ(f.von, updspalte1);
        EXPECT_EQ(f.bis, updspalte2);
    }
}

TEST_F(ProzDialoge, UpdateWritesIntoTheColumnsOfTheRange) {
    struct Fall {
        std::u16string spalten; // UPDATE C... before, empty: none
        std::u16string befehl;
        short rc;
        std::string bild; // "zeilnum:text" lines of area 0
        std::string boxen = "";
        std::source_location ort = std::source_location::current();
    };
    const std::string alt = "10000:ABCDEFGHIJKLMN\n20000:ABC\n30000:ABCDEFGHIJKLMN";
    // The text replaces the range whatever its length. With C5-9, EFGHI gives way to XY and JKLMN
    // moves up: ABCDXYJKLMN. The short line ABC is first filled with a blank up to column 4: "ABC
    // XY". A range given in the command itself goes before the one set by UPDATE C, so 2:2-2:
    // turns ABC into AxyzC.
    const Fall faelle[] = {
        {u"C5-9", u"1 W 'XY'", 0, "10000:ABCDXYJKLMN\n20000:ABC\n30000:ABCDEFGHIJKLMN"},
        {u"C5-9", u"1-3 WITH 'XY'", 0, "10000:ABCDXYJKLMN\n20000:ABC XY\n30000:ABCDXYJKLMN"},
        {u"", u"1:5-9: w 'XY'", 0, "10000:ABCDXYJKLMN\n20000:ABC\n30000:ABCDEFGHIJKLMN"},
        {u"C5-9", u"2:2-2: W 'xyz'", 0, "10000:ABCDEFGHIJKLMN\n20000:AxyzC\n30000:ABCDEFGHIJKLMN"},
        {u"", u"3 W 'neu'", 0, "10000:ABCDEFGHIJKLMN\n20000:ABC\n30000:neu"}, // the whole rest
        {u"C3", u"5 W 'XY'", 0, alt + "\n50000:  XY"},                        // a missing line is made
        {u"C3", u"4-6 W 'XY'", 0, alt},                                       // a range makes none
        {u"C5-9", u"1 W", 1, alt, FEHLER},
        {u"C5-9", u"1 'XY'", 1, alt, FEHLER},
        {u"C5-9", u"1 W 'XY' Z", 1, alt, FEHLER},
        {u"C5-9", u"1 W 'X''Y'", 0, "10000:ABCDX'YJKLMN\n20000:ABC\n30000:ABCDEFGHIJKLMN"},
        {u"C5-9", u"x W 'XY'", 1, alt, FEHLER},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.ort.line());
        Kdo(0, u"DELETE");
        Fuelle(0, {u"ABCDEFGHIJKLMN", u"ABC", u"ABCDEFGHIJKLMN"});
        // Filling the area may have marked it as modified. Cleared here, the flag checked at the
        // end speaks for the UPDATE alone.
        doktab[0]->SetModifiedFlag(false);
        // The column range outlives a command, so C without numbers sets it back to the whole line
        // before a case sets its own.
        Kdo(0, u"UPDATE C");
        if (!f.spalten.empty()) Kdo(0, u"UPDATE " + f.spalten);
        host.boxesShown.clear();
        EXPECT_EQ(f.rc, Kdo(0, u"UPDATE " + f.befehl));
        EXPECT_EQ(f.bild, Bild(0, true));
        EXPECT_EQ(f.boxen, Boxen());
        // The flag must follow the text: refused commands and the range 4-6, which finds no line
        // to write, leave the document unmodified.
        EXPECT_EQ(f.bild != alt, doktab[0]->IsModified());
    }
}

TEST_F(ProzDialoge, UpdateCountsColumnsWithTabsExpandedUnlessHexadecimal) {
    struct Fall {
        unsigned char hexa;
        std::u16string befehl;
        std::u16string bild;
        std::source_location ort = std::source_location::current();
    };
    // With the tab filling columns 1 to 8, A stands in column 9 and B in column 10, so 10-10
    // replaces B. In hexadecimal mode the tab is one character and A is column 2. In both cases
    // the tab itself stays in the line.
    const Fall faelle[] = {
        {0, u"1:10-10: W 'X'", u"\tAX"}, // the tab fills columns 1 to 8
        {1, u"1:2-2: W 'Y'", u"\tYB"},   // hexadecimal: the stored characters
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.ort.line());
        Kdo(0, u"DELETE");
        Fuelle(0, {u"\tAB"});
        View(0)->m_schalter.hexa = f.hexa;
        EXPECT_EQ(0, Kdo(0, u"UPDATE " + f.befehl));
        EXPECT_EQ(U8(f.bild), Bild(0));
    }
    View(0)->m_schalter.hexa = 0;
}

// Unlike a missing line number in an area that has lines, which is created, an area without any
// lines gets none. The command still returns 0 and shows no message.
TEST_F(ProzDialoge, UpdateInAnEmptyAreaDoesNothing) {
    EXPECT_EQ(0, Kdo(0, u"UPDATE 1 W 'XY'"));
    EXPECT_EQ("", Bild(0));
    EXPECT_EQ("", Boxen());
}

TEST_F(ProzDialoge, UpdateWithoutOperandInsideAProcedureRefuses) {
    Fuelle(0, {u"geändert"});
    // Gives the save-all something to save. If UPDATE ran in spite of the active procedure, the
    // flag would not be expected to stay set.
    doktab[0]->SetModifiedFlag(true);
    Fuelle(5, {u"@UPDATE"});
    // DO returns 0 although the line inside it was refused, so the message box and the flag are
    // what show the refusal.
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    EXPECT_EQ("Es ist im KALW noch eine Prozedur oder ein Kommando aktiv\n"
              "Beenden Sie dieses vor Beendigung des KALW",
              Boxen());
    EXPECT_TRUE(doktab[0]->IsModified());
}

} // namespace
