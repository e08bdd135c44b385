// The search dialogs: the ON command line each composes from its fields (the
// option words leave their blanks, the quoting of terms, the scope character
// decided when composing), the Multi-String expression and its reading back,
// the search memory, the proposal from a selection, and the road through the
// real interpreter: a failing search comes back with the values, a query
// replace waits for the per-hit answers.
#include "commands/on_fixture.h"

#include "commands/on.h"
#include "core/meldnr.h"
#include "dialogs/dialoghost.h"
#include "dialogs/suchbegriff.h"
#include "dialogs/suchdialoge.h"
#include "testtext.h"

#include <functional>
#include <optional>

namespace {

using kalw::HeadlessDialogHost;
using proctest::U8;

// Fills the dialogs' models in code, as a user would fill the forms, and checks the ON text,
// messages, record contents and hit marks that result. Some tests call Kommando directly; others
// queue button presses in the headless host and start a view handler, which shows the dialogs and
// consumes the queue in order. The fixture registers that host after the base set-up and takes it
// out again before the base tear-down. The dialogs share remembered terms and options in globals,
// so a test that runs several cases against them calls Neustart or sets the globals it depends on.
class SuchDialoge : public ontest::OnTest {
  protected:
    HeadlessDialogHost dialoge;
    void SetUp() override {
        OnTest::SetUp();
        Set_ResSprache(SPRACHE_DEU, {});
        kalw::SetDialogs(&dialoge);
    }
    void TearDown() override {
        kalw::SetDialogs(nullptr);
        OnTest::TearDown();
    }
    // The messages shown since the last call, "|"-separated.
    std::string NeueBoxen() {
        std::string s = Boxen();
        host.boxesShown.clear();
        return s;
    }
    // Runs a view handler with LOWER ON, as the OnTest commands run.
    void Lauf(int n, void (CKalView::*handler)()) {
        View(n);
        for (auto& v : views)
            v->m_schalter.klein = 1;
        (View(n)->*handler)();
    }
    template <class M> static HeadlessDialogHost::Answer Antwort(int knopf, std::function<void(M&)> fill) {
        if (!fill) return {knopf, nullptr};
        return {knopf, [fill](kalw::DialogModel& m) { fill(dynamic_cast<M&>(m)); }};
    }
};

// Composes without running anything. An empty result means the dialog refused, and the reason is
// then in the message boxes. The default button is the asking one, which is why the replace, copy
// and delete cases that leave it out expect Query in their line.
std::optional<std::u16string> Text(const CCmdSuchBasis& dlg, int knopf = IDC_SUCH_SUCHEN, bool sele = false) {
    return dlg.Kommando(knopf, sele);
}

TEST_F(SuchDialoge, EachDialogComposesItsOnLine) {
    struct Fall {
        const char* name;
        // The dialog is built inside the function, not in the table, so its constructor reads the
        // globals and its messages appear only when the loop reaches this case.
        std::function<std::optional<std::u16string>()> kommando;
        const char16_t* erwartet; // nullptr: no command, the message follows
        int meldung = 0;
    };
    casesensitive = 0; // the dialogs start with the setting in force
    // One term with both quote characters shows that the two fields follow different rules: as
    // search term it becomes V'a''b""c', as replacement 'a''b"c'.
    const std::u16string beide = u"a'b\"c";
    const Fall faelle[] = {
        {"case ignored: V, both quote characters doubled",
         [&] {
             CCmdSuchen d(false);
             d.m_begriff = beide;
             return Text(d);
         },
         u"ON &  Find     V'a''b\"\"c'"},
        {"hexadecimal ignores the case box",
         [] {
             // The kind letter stands where V or L would, so X wins even with m_gross set.
             CCmdSuchen d(false);
             d.m_art = SUCHART_HEXA;
             d.m_begriff = u"C1";
             d.m_gross = true;
             return Text(d);
         },
         u"ON &  Find     X'C1'"},
        {"column, every word, case respected, selection still there",
         [] {
             // The filled counterpart of the first case: column, All, Pattern, Reverse and Not are
             // separate slots joined by single blanks. With the four option words empty, their
             // five separators remain, hence five blanks between Find and the term, and the empty
             // column leaves two blanks after the scope character.
             CCmdSuchen d(true);
             d.m_begriff = u"x";
             d.m_spalten = u"1-10";
             d.m_alle = d.m_pattern = d.m_reverse = d.m_ungleich = d.m_gross = true;
             return Text(d, IDC_SUCH_SUCHEN, true);
         },
         u"ON | :1-10: Find All Pattern Reverse Not L'x'"},
        {"Markierung chosen but the selection went: the whole area",
         [] {
             // The constructor argument presets the selection as scope, but the flag given to
             // Kommando decides: true gives |, false falls back to & even though the preset still
             // stands.
             CCmdSuchen d(true);
             d.m_begriff = u"x";
             return Text(d, IDC_SUCH_SUCHEN, false);
         },
         u"ON &  Find     V'x'"},
        {"Multi-String: no column position, the expression as it is",
         [] {
             // The rows of a Multi-String expression carry their own columns, so m_spalten is
             // dropped here. The verb is Search instead of Find, and the expression gets neither a
             // letter nor further quotes.
             CCmdSuchen d(false);
             d.m_art = SUCHART_MULTI;
             d.m_spalten = u"5";
             d.m_begriff = u"'a','b'";
             return Text(d);
         },
         u"ON & Search     'a','b'"},
        {"search file",
         [] {
             CCmdSuchen d(false);
             d.m_art = SUCHART_DATEI;
             d.m_alle = true;
             d.m_begriff = u"liste.txt";
             return Text(d);
         },
         u"ON & Search All    (liste.txt)"},
        {"record length",
         [] {
             CCmdSuchen d(false);
             d.m_art = SUCHART_LAENGE;
             d.m_begriff = u"80";
             return Text(d);
         },
         u"ON & Find Length 80"},
        {"empty records",
         [] {
             // No term is needed: empty records are simply those of length 0, so this kind shares
             // the form of the record length search.
             CCmdSuchen d(false);
             d.m_art = SUCHART_LEER;
             return Text(d);
         },
         u"ON & Find Length 0"},
        {"Search for hits has no command",
         [] {
             CCmdSuchen d(false);
             d.m_art = SUCHART_TREFFER;
             return Text(d);
         },
         nullptr, MELD_3409},
        {"Alle ersetzen, no options: the empty words keep their blanks",
         [] {
             // The button for replacing everything leaves out Query and its blank, so five blanks
             // stand before the term, as in a plain search.
             CCmdErsetzen d(false);
             d.m_begriff = u"a";
             d.m_ersetz = u"b";
             return Text(d, IDC_ALLE_ERSETZEN);
         },
         u"ON &  Change     V'a' To 'b'"},
        {"the replacement has no letter and only the apostrophe doubled",
         [&] {
             CCmdErsetzen d(false);
             d.m_begriff = u"a";
             d.m_ersetz = beide;
             return Text(d);
         },
         u"ON &  Change    Query V'a' To 'a''b\"c'"},
        {"insert after the term, hexadecimal replacement",
         [] {
             // Position 4 turns the replacement into an insertion: the verb changes from Change to
             // Find and the second term moves behind Insert Suffix. m_ersetzart 1 gives that term
             // the X, independently of the kind of the search term.
             CCmdErsetzen d(false);
             d.m_begriff = u"a";
             d.m_ersetz = u"F0";
             d.m_ersetzart = 1;
             d.m_position = 4;
             return Text(d);
         },
         u"ON &  Find      Query V'a' Insert Suffix X'F0'"},
        {"copy into (3) after line 12",
         [] {
             // Copy mode 6 is the one here that uses the line number, so "After" and "12" fill the
             // last two slots.
             CCmdSuchKopieren d(false);
             d.m_begriff = u"a";
             d.m_ziel = 3;
             d.m_kopierart = 6;
             d.m_zeilennr = u"12";
             return Text(d, IDC_ALLE_KOPIEREN);
         },
         u"ON &  Find        V'a' Copy To (3) After 12"},
        {"copy with mode 0: the target and two blanks",
         [] {
             // Mode word and line number are both empty, so only their separators follow the
             // target: "(3)" and two blanks. With a mode word but no number, as in the next case,
             // one blank is left at the end.
             CCmdSuchKopieren d(false);
             d.m_begriff = u"a";
             d.m_ziel = 3;
             d.m_zeilennr = u"12"; // not for this mode
             return Text(d, IDC_ALLE_KOPIEREN);
         },
         u"ON &  Find        V'a' Copy To (3)  "},
        {"copy of the hit records, asking",
         [] {
             // Hit records are found by their mark, so the word Mark takes the place of a term.
             // The search dialog refuses this same kind with 3409.
             CCmdSuchKopieren d(false);
             d.m_art = SUCHART_TREFFER;
             d.m_ziel = 2;
             d.m_kopierart = 4;
             return Text(d);
         },
         u"ON & Find Query Mark Copy To (2) First "},
        {"copy of empty records has no command",
         [] {
             // Empty records can be searched and deleted but not copied; the copy dialog answers
             // with the same message as the search does for hits.
             CCmdSuchKopieren d(false);
             d.m_art = SUCHART_LEER;
             return Text(d);
         },
         nullptr, MELD_3409},
        {"delete only the term",
         [] {
             // Deleting just the term has its own verb, Delete. Mode 2 below keeps Find and
             // appends what is to go, Delete Prefix, behind the term.
             CCmdSuchLoeschen d(false);
             d.m_begriff = u"a";
             d.m_loeschart = 1;
             return Text(d, IDC_ALLE_LOESCHEN);
         },
         u"ON &  Delete      V'a'"},
        {"delete the text before the term, asking, Not",
         [] {
             CCmdSuchLoeschen d(false);
             d.m_begriff = u"a";
             d.m_loeschart = 2;
             d.m_ungleich = true;
             return Text(d);
         },
         u"ON &  Find      Not Query V'a' Delete Prefix"},
        {"delete empty records without asking",
         [] {
             // The second blank after Find is the place of the absent Query.
             CCmdSuchLoeschen d(false);
             d.m_art = SUCHART_LEER;
             return Text(d, IDC_ALLE_LOESCHEN);
         },
         u"ON & Find  Empty Records Delete"},
        {"a delete mode other than the record wants a string",
         [] {
             // A part of a record can be deleted only relative to a string term, so mode 3
             // together with a Multi-String expression is turned down.
             CCmdSuchLoeschen d(false);
             d.m_art = SUCHART_MULTI;
             d.m_begriff = u"'a'";
             d.m_loeschart = 3;
             return Text(d);
         },
         nullptr, MELD_3224},
        {"a term too long for a command is refused, not cut",
         [] {
             // The length limit applies after quoting. Each apostrophe doubles, so a term the
             // field still accepts can outgrow the command: 250 of them would become 500, and only
             // 496 fit.
             CCmdSuchen d(false);
             d.m_begriff = std::u16string(SUCH_BEGRIFF_MAX, u'\'');
             return Text(d);
         },
         nullptr, MELD_3641},
    };
    for (const Fall& f : faelle) {
        // Cleared for each case, so that a message left by the case before cannot be taken for
        // this one's.
        host.boxesShown.clear();
        const std::optional<std::u16string> t = f.kommando();
        if (f.erwartet) {
            // An ASSERT, because the next line dereferences the optional.
            ASSERT_TRUE(t.has_value()) << f.name << " " << Boxen();
            EXPECT_EQ(std::u16string(f.erwartet), *t) << f.name;
            // A composed command must also be silent; a message beside a valid line would be an
            // error.
            EXPECT_EQ("", Boxen()) << f.name;
        } else {
            EXPECT_FALSE(t.has_value()) << f.name;
            EXPECT_EQ(Meldung(f.meldung), Boxen()) << f.name;
        }
    }
}

TEST_F(SuchDialoge, QuotingRefusesWhatDoesNotFitInsteadOfCuttingIt) {
    // V, two apostrophes and the terminator leave room for 496 characters.
    const std::u16string passt(248, u'\'');
    // 248 apostrophes double to 496. With V, the two enclosing quotes and the terminator that
    // makes exactly 500 characters, the largest result that fits.
    const char16_t* q = Kdo_QuoteSuchbegriff(passt.c_str(), false, false, 0);
    // Must stop the test on null, since the string built from q below would read through the
    // pointer.
    ASSERT_NE(nullptr, q);
    EXPECT_EQ(u"V'" + std::u16string(496, u'\'') + u"'", std::u16string(q));
    // One apostrophe more costs two characters: 1 + 2 + 498 + 1 = 502, which is over 500, so the
    // result is null instead of a shortened term.
    const std::u16string zuviel(249, u'\'');
    EXPECT_EQ(nullptr, Kdo_QuoteSuchbegriff(zuviel.c_str(), false, false, 0));
    // Called this way the limit is one character higher, which fits a result without a kind
    // letter: 2 + 497 + 1 = 500 passes, 498 gives 501 and is refused.
    EXPECT_EQ(nullptr, Kdo_QuoteSuchbegriff(std::u16string(498, u'a').c_str(), true, false, 2));
    EXPECT_NE(nullptr, Kdo_QuoteSuchbegriff(std::u16string(497, u'a').c_str(), true, false, 2));
}

// Goes one step further than the comparison of texts: the composed line is run by the interpreter
// and the records are compared, so a line that looks right but means something else fails here.
TEST_F(SuchDialoge, TheComposedLinesDoWhatTheDialogSaid) {
    struct Fall {
        const char* name;
        std::function<std::optional<std::u16string>()> kommando;
        const char* bild1;
        // An empty string means the case does not look at file 3.
        const char* bild3; // the copy target
    };
    const Fall faelle[] = {
        {"replace all",
         [] {
             // m_alle, not the button, makes it every hit in a record: "xaa" becomes "xq'q'". The
             // button only switches off the asking. The capital A finds the small letters because
             // m_gross is false, and the apostrophe in the replacement has to survive its
             // doubling.
             CCmdErsetzen d(false);
             d.m_begriff = u"A";
             d.m_ersetz = u"q'";
             d.m_alle = true;
             d.m_gross = false;
             return Text(d, IDC_ALLE_ERSETZEN);
         },
         "xq'q'\nb\nyq'", ""},
        {"delete the term only",
         [] {
             // Without m_alle only the first hit of a record goes: "xaa" keeps one a, "ya" becomes
             // "y".
             CCmdSuchLoeschen d(false);
             d.m_begriff = u"a";
             d.m_loeschart = 1;
             return Text(d, IDC_ALLE_LOESCHEN);
         },
         "xa\nb\ny", ""},
        {"copy the records without the term after line 1",
         [] {
             CCmdSuchKopieren d(false);
             d.m_begriff = u"a";
             d.m_ungleich = true;
             d.m_ziel = 3;
             d.m_kopierart = 6;
             d.m_zeilennr = u"1";
             return Text(d, IDC_ALLE_KOPIEREN);
         },
         "xaa\nb\nya", "z1\nb\nz2"},
    };
    for (const Fall& f : faelle) {
        // The commands change the records, so each case starts again from a reset program and
        // freshly filled files.
        Neustart();
        Standard();
        Fuelle(1, {u"xaa", u"b", u"ya"});
        Fuelle(3, {u"z1", u"z2"});
        const std::optional<std::u16string> t = f.kommando();
        ASSERT_TRUE(t.has_value()) << f.name;
        EXPECT_EQ(0, Kdo(1, *t)) << f.name << " " << U8(*t) << " " << Boxen();
        EXPECT_EQ(f.bild1, Bild(1)) << f.name;
        if (*f.bild3) {
            EXPECT_EQ(f.bild3, Bild(3)) << f.name;
        }
    }
    // The Multi-String expression searches as the rows say.
    Neustart();
    Standard();
    Fuelle(1, {u"abc", u"Ab", u"xyz", u"A"});
    CCmdSuchWeitereBed m;
    // Reads: no x in column 1, and the character X'41', a capital A, somewhere. "abc" has only the
    // small a, "xyz" fails on both rows, so "Ab" and "A" are the hits.
    m.m_zeilen[0] = {1, u"1-1", u"x", 1};
    m.m_zeilen[1] = {0, u"", u"X'41'", 0};
    CCmdSuchen d(false);
    d.m_art = SUCHART_MULTI;
    d.m_begriff = m.Ausdruck();
    EXPECT_EQ(u":1-1:-'x'+X'41'", d.m_begriff);
    ASSERT_EQ(0, Kdo(1, *Text(d))) << Boxen();
    // In this notation the bar separates records, the asterisk marks a hit record and the brackets
    // enclose the text found.
    EXPECT_EQ("abc|*[A]b|xyz|*[A]", Marken(1));
}

TEST_F(SuchDialoge, TheMultiStringExpressionAndItsRows) {
    using Z = CCmdSuchWeitereBed::Zeile;
    struct Fall {
        const char* name;
        // A row is operator, columns, term, conjunction. The expected texts show the codes:
        // operators 1, 2 and 3 write -, < and >, while 0 writes nothing; conjunctions 0, 1 and 2
        // write a comma, + and *.
        std::vector<Z> zeilen;
        std::u16string erwartet;
    };
    const std::u16string lang(SUCH_BEGRIFF_MAX, u'w');
    // A written row is two characters longer than its term. With terms of 250 characters, three
    // rows and two commas take 758; a fourth would bring it to 1,011, so it is left out whole and
    // no half-quoted term remains.
    const std::u16string zeile = u"'" + lang + u"'";
    const Fall faelle[] = {
        {"column part, !=, und, then an already quoted term",
         {{1, u"1-10", u"abc", 1}, {0, u"", u"X'41'", 2}},
         u":1-10:-'abc'+X'41'"},
        {"the rows end at the first empty term; no conjunction after the last",
         {{2, u"", u"a", 2}, {3, u"", u"b", 1}, {0, u"", u"", 0}, {0, u"", u"c", 0}},
         u"<'a'*>'b'"},
        {"quoted terms are written as typed, a plain one has its quote doubled",
         {{0, u"", u"\"q\"", 0}, {0, u"", u"x'b'", 0}, {0, u"", u"it's", 0}},
         u"\"q\",x'b','it''s'"},
        {"whole rows up to 1,004 characters",
         {{0, u"", lang, 0}, {0, u"", lang, 0}, {0, u"", lang, 0}, {0, u"", lang, 0}},
         zeile + u"," + zeile + u"," + zeile},
        {"eleven rows", std::vector<Z>(MULTI_ZEILEN, Z{0, u"", u"a", 1}),
         u"'a'+'a'+'a'+'a'+'a'+'a'+'a'+'a'+'a'+'a'+'a'"},
    };
    for (const Fall& f : faelle) {
        CCmdSuchWeitereBed m;
        // Rows not listed keep their empty term, and that is what ends the expression.
        for (size_t i = 0; i < f.zeilen.size(); ++i)
            m.m_zeilen[i] = f.zeilen[i];
        const std::u16string a = m.Ausdruck();
        EXPECT_EQ(f.erwartet, a) << f.name;
        EXPECT_LE(a.size(), MULTI_AUSDRUCK_MAX) << f.name;
    }
    CCmdSuchWeitereBed leer;
    // The combo texts have to stand at the index of their code, as the row stores just the number:
    // operator 0 is "=", conjunction 2, written as *, is "und danach".
    EXPECT_EQ(u"=", leer.m_ops[0]);
    EXPECT_EQ(u"und danach", leer.m_verkns[2]);
}

TEST_F(SuchDialoge, ARememberedExpressionIsReadBackIntoTheRows) {
    struct Fall {
        const char16_t* gemerkt;
        std::vector<CCmdSuchWeitereBed::Zeile> zeilen; // the rows filled
        bool fehler;                                   // 3257
    };
    // Terms come back with their quotes, so X'41' and 'abc' stay distinguishable. The last row
    // gets conjunction 0, and one trailing comma is accepted. On an error the rows read so far
    // remain, including a conjunction already seen: "'abc'+'offen" leaves 'abc' with conjunction
    // 1.
    const Fall faelle[] = {
        {u":1-10:-'abc'+X'41'", {{1, u"1-10", u"'abc'", 1}, {0, u"", u"X'41'", 0}}, false},
        {u"<'a''b'*>x'c',", {{2, u"", u"'a''b'", 2}, {3, u"", u"x'c'", 0}}, false},
        {u"'abc',def", {{0, u"", u"'abc'", 0}}, true},
        {u"'abc'+'offen", {{0, u"", u"'abc'", 1}}, true},
        {u"'a'x", {{0, u"", u"'a'", 0}}, true},
        {u"", {}, false},
    };
    for (const Fall& f : faelle) {
        host.boxesShown.clear();
        // Split_MultiString takes its input from this remembered term, not from a parameter; the
        // parameter only says whether an error is reported.
        Prog_Objekte().suchbegriff[SUCHART_MULTI] = f.gemerkt;
        CCmdSuchWeitereBed m;
        m.Split_MultiString(true);
        for (size_t i = 0; i < MULTI_ZEILEN; ++i) {
            // Rows past the expected ones are compared with a default row, so leftovers from the
            // faulty part would be noticed.
            const CCmdSuchWeitereBed::Zeile z =
                i < f.zeilen.size() ? f.zeilen[i] : CCmdSuchWeitereBed::Zeile{};
            EXPECT_EQ(z.op, m.m_zeilen[i].op) << U8(f.gemerkt) << " row " << i;
            EXPECT_EQ(z.spalten, m.m_zeilen[i].spalten) << U8(f.gemerkt) << " row " << i;
            EXPECT_EQ(z.begriff, m.m_zeilen[i].begriff) << U8(f.gemerkt) << " row " << i;
            EXPECT_EQ(z.verkn, m.m_zeilen[i].verkn) << U8(f.gemerkt) << " row " << i;
        }
        EXPECT_EQ(f.fehler ? Meldung(3257) : "", Boxen()) << U8(f.gemerkt);
        // A silent reading reports nothing.
        host.boxesShown.clear();
        m.Split_MultiString(false);
        EXPECT_EQ("", Boxen());
    }
    // Read back and written again, a well-formed expression stays as it was.
    Prog_Objekte().suchbegriff[SUCHART_MULTI] = u":1-10:-'abc'+X'41'*'it''s'";
    CCmdSuchWeitereBed m;
    m.Split_MultiString(false);
    EXPECT_EQ(u":1-10:-'abc'+X'41'*'it''s'", m.Ausdruck());
}

TEST_F(SuchDialoge, KindsKeepTheirTermsAndTheMultiStringButtonMakesTheExpression) {
    CCmdSuchen d(false);
    d.m_begriff = u"abc";
    // A change of kind puts the current term away under the old kind and fetches the one kept for
    // the new kind, here still none. The global suchart follows at once, without waiting for
    // Merken.
    d.Art_Wechseln(SUCHART_HEXA);
    EXPECT_EQ(u"", d.m_begriff);
    EXPECT_EQ(SUCHART_HEXA, suchart);
    d.m_begriff = u"C1";
    d.Art_Wechseln(SUCHART_CHAR);
    EXPECT_EQ(u"abc", d.m_begriff);
    // Hits have no term, so the field is empty, yet the hexadecimal term put away by this change
    // is there again two lines on.
    d.Art_Wechseln(SUCHART_TREFFER);
    EXPECT_EQ(u"", d.m_begriff);
    d.Art_Wechseln(SUCHART_HEXA);
    EXPECT_EQ(u"C1", d.m_begriff);
    EXPECT_EQ(250u, d.BegriffMax());

    // Cancelled: nothing changes but the term kept under its kind.
    dialoge.answers.push_back({kalw::ID_CANCEL, nullptr});
    EXPECT_FALSE(d.Multi_String());
    EXPECT_EQ(SUCHART_HEXA, d.m_art);
    // Confirmed: the rows become the term, of kind Multi-String.
    dialoge.answers.push_back(Antwort<CCmdSuchWeitereBed>(kalw::ID_OK, [](CCmdSuchWeitereBed& m) {
        m.m_zeilen[0] = {0, u"3-4", u"ab", 0};
        m.m_zeilen[1] = {1, u"", u"c", 0};
    }));
    EXPECT_TRUE(d.Multi_String());
    EXPECT_EQ(u":3-4:'ab',-'c'", d.m_begriff);
    EXPECT_EQ(SUCHART_MULTI, d.m_art);
    EXPECT_EQ(SUCHART_MULTI, suchart);
    EXPECT_EQ(MULTI_AUSDRUCK_MAX, d.BegriffMax()) << "the edit must not cut an expression";
    EXPECT_EQ(0u, CCmdSuchLoeschen(false).BegriffMax());
    // The new Multi-String dialog below reads the remembered expression, not the field of d.
    d.Merken();
    // The next Multi-String dialog starts from the expression.
    CCmdSuchWeitereBed m;
    m.Split_MultiString(false);
    EXPECT_EQ(u"'ab'", m.m_zeilen[0].begriff);
    EXPECT_EQ(u"3-4", m.m_zeilen[0].spalten);
    EXPECT_EQ(1, m.m_zeilen[1].op);
    // A Replace dialog begins with a string kind again.
    CCmdErsetzen e(false);
    // suchart still says Multi-String, but the replace dialog offers only two kinds, so it cannot
    // take that over and falls back to the character string.
    EXPECT_EQ(SUCHART_CHAR, e.m_art);
    EXPECT_EQ(2u, e.m_arten.size());
    EXPECT_EQ(2u, e.m_ersetzarten.size());
}

TEST_F(SuchDialoge, TheMemoryPresetsTheNextDialogsAndTheCaseBoxIsTheSetting) {
    CCmdSuchKopieren k(false);
    k.m_begriff = u"t";
    k.m_spalten = u"2-3";
    k.m_alle = k.m_reverse = k.m_ungleich = true;
    k.m_gross = false;
    k.m_reset = true;
    k.m_ziel = 5;
    k.m_kopierart = 7;
    // Merken writes the fields to the globals; the two checks after it show that the case box and
    // the reset box are stored as program settings.
    k.Merken();
    EXPECT_EQ(0, casesensitive);
    EXPECT_EQ(1, autofindreset);
    // A dialog of another class, to show that term, columns and options are shared. Scope and
    // availability of the selection are not remembered: they come from the constructor argument.
    CCmdSuchLoeschen l(true);
    EXPECT_EQ(u"t", l.m_begriff);
    EXPECT_EQ(u"2-3", l.m_spalten);
    EXPECT_TRUE(l.m_alle && l.m_reverse && l.m_ungleich && l.m_reset && !l.m_pattern && !l.m_gross);
    EXPECT_EQ(1, l.m_bereich);
    EXPECT_TRUE(l.m_markierungfrei);
    // The delete dialog keeps its "ungleich" to itself.
    l.m_ungleich = false;
    l.m_loeschart = 2;
    l.Merken();
    // Still the 1 stored by the copy dialog, although l was remembered with m_ungleich false; its
    // delete mode, however, is stored.
    EXPECT_EQ(1, suchnot);
    EXPECT_EQ(2, loeschart);
    CCmdSuchKopieren k2(false);
    EXPECT_EQ(5, k2.m_ziel);
    EXPECT_EQ(7, k2.m_kopierart);
    // Mode 7 takes a line number, mode 5 further down does not.
    EXPECT_TRUE(k2.ZeilenNr_Frei());
    EXPECT_EQ(32u, k2.m_ziele.size());
    EXPECT_EQ(0, k2.m_bereich);
    EXPECT_FALSE(k2.m_markierungfrei);
    k2.m_kopierart = 5;
    EXPECT_FALSE(k2.ZeilenNr_Frei());
    // The program's reset forgets it all.
    Neustart();
    CCmdSuchKopieren neu(false);
    EXPECT_EQ(u"", neu.m_begriff);
    EXPECT_EQ(u"", neu.m_spalten);
    EXPECT_FALSE(neu.m_alle || neu.m_ungleich);
    EXPECT_EQ(0, neu.m_ziel);
    EXPECT_EQ(0, neu.m_kopierart);
}

TEST_F(SuchDialoge, TheSearchProposesTheCharactersSelectedInOneRecord) {
    struct Fall {
        const char* name;
        bool hexa;
        int von, bis; // the character selection's columns, either order
        bool zweiSaetze;
        std::optional<std::u16string> erwartet;
    };
    // With tab width 8 the columns count from 0: a is at 0, the tab fills 1 to 7, b is at 8 and c
    // at 9. The right end is exclusive, so 8 to 10 gives "bc" and 9 to 40 just "c". In hexadecimal
    // view the tab is one stored character, which puts b and c at 2 and 3.
    const Fall faelle[] = {
        {"display columns after the tab", false, 10, 8, false, u"bc"},
        {"hexadecimal: the stored characters", true, 2, 4, false, u"bc"},
        {"up to the end of the text", false, 9, 40, false, u"c"},
        {"several records: no proposal", false, 8, 10, true, std::nullopt},
    };
    for (const Fall& f : faelle) {
        Neustart();
        Fuelle(1, {u"a\tbc", u"zz"});
        CKalView* v = View(1);
        CKalDoc* d = doktab[1];
        v->m_schalter.tabweite = 8;
        v->m_schalter.hexa = f.hexa ? 1 : 0;
        v->m_sele.art = 2;
        v->m_sele.anf.Setze(d, d->m_liste.erstsatz);
        v->m_sele.end.Setze(d, f.zweiSaetze ? Get_NextSatz(d->m_liste.erstsatz, d, nullptr)
                                            : d->m_liste.erstsatz);
        v->m_sele.anfspalte = f.von;
        v->m_sele.endspalte = f.bis;
        // Filled beforehand, so that a proposal has to replace the text and not add to it.
        std::u16string t = u"vorher";
        EXPECT_EQ(f.erwartet.has_value(), v->Such_Vorschlag(t)) << f.name;
        if (f.erwartet) {
            EXPECT_EQ(*f.erwartet, t) << f.name;
        }
    }
    // The handler: the proposal is the term, a selection over records only sets the scope.
    Neustart();
    Fuelle(1, {u"a\tbc", u"zz"});
    Prog_Objekte().suchbegriff[SUCHART_CHAR] = u"gemerkt";
    CKalView* v = View(1);
    CKalDoc* d = doktab[1];
    v->m_schalter.tabweite = 8;
    v->m_sele.art = 2;
    v->m_sele.anf.Setze(d, d->m_liste.erstsatz);
    // The end lies in the second record, so there is no proposal: the dialog shows the remembered
    // term, but its scope is preset to the selection.
    v->m_sele.end.Setze(d, Get_NextSatz(d->m_liste.erstsatz, d, nullptr));
    v->m_sele.anfspalte = 8;
    v->m_sele.endspalte = 1;
    std::vector<std::pair<std::u16string, int>> gesehen;
    // Notes what the dialog opened with and cancels, so no search runs and the selection can be
    // used for the second call.
    auto merke = Antwort<CCmdSuchen>(kalw::ID_CANCEL,
                                     [&](CCmdSuchen& m) { gesehen.emplace_back(m.m_begriff, m.m_bereich); });
    dialoge.answers = {merke};
    v->OnKdoSuchen();
    v->m_sele.end.Setze(d, d->m_liste.erstsatz);
    // Start and end are now in the same record, columns 8 to 10, and "bc" takes precedence over
    // the remembered term.
    v->m_sele.endspalte = 10;
    dialoge.answers = {merke};
    v->OnKdoSuchen();
    ASSERT_EQ(2u, gesehen.size());
    EXPECT_EQ(u"gemerkt", gesehen[0].first);
    EXPECT_EQ(1, gesehen[0].second);
    EXPECT_EQ(u"bc", gesehen[1].first);
}

TEST_F(SuchDialoge, AFailingSearchBringsTheDialogBackWithTheValues) {
    Fuelle(1, {u"abc", u"xyz"});
    std::vector<std::u16string> gesehen;
    // Three rounds of one handler call: "qqq" is not found (3047), the kind without a command is
    // refused (3409), and "y" succeeds and ends the loop. Each answer sees the model as the round
    // before left it.
    dialoge.answers = {
        Antwort<CCmdSuchen>(IDC_SUCH_SUCHEN,
                            [](CCmdSuchen& m) {
                                m.m_begriff = u"qqq";
                                m.m_alle = true;
                            }),
        Antwort<CCmdSuchen>(IDC_SUCH_SUCHEN,
                            [&](CCmdSuchen& m) {
                                gesehen.push_back(m.m_begriff + (m.m_alle ? u"+All" : u""));
                                m.Art_Wechseln(SUCHART_TREFFER); // no command: 3409, shown again
                            }),
        Antwort<CCmdSuchen>(IDC_SUCH_SUCHEN,
                            [&](CCmdSuchen& m) {
                                // Empty because the round before switched to hits, a kind without
                                // a term.
                                gesehen.push_back(m.m_begriff);
                                m.Art_Wechseln(SUCHART_CHAR);
                                m.m_begriff = u"y";
                            }),
    };
    Lauf(1, &CKalView::OnKdoSuchen);
    EXPECT_EQ(3u, dialoge.shown.size());
    EXPECT_EQ((std::vector<std::u16string>{u"qqq+All", u""}), gesehen);
    EXPECT_EQ(Meldung(3047) + "|" + Meldung(3409), NeueBoxen());
    EXPECT_EQ("abc|*x[y]z", Marken(1));
    // The kinds' terms and the options were kept for the next dialog.
    CCmdSuchen danach(false);
    EXPECT_EQ(u"y", danach.m_begriff);
    // Set in the first round only; it lasted through both failures and was then remembered.
    EXPECT_TRUE(danach.m_alle);
}

TEST_F(SuchDialoge, TheButtonsOfOtherDialogsOpenThemWithTheirOwnValues) {
    Fuelle(1, {u"abc"});
    suchnot = 0;
    Prog_Objekte().suchbegriff[SUCHART_CHAR] = u"gemerkt";
    std::u16string kopierbegriff;
    // Starts as true so that the false expected later must come from the copy dialog.
    bool kopierungleich = true;
    // One queue for two handler calls: the first uses two answers, the second the remaining three.
    dialoge.answers = {
        Antwort<CCmdSuchen>(IDC_SUCH_KOPIEREN,
                            [](CCmdSuchen& m) {
                                m.m_begriff = u"neu";
                                m.m_ungleich = true;
                            }),
        Antwort<CCmdSuchKopieren>(kalw::ID_CANCEL,
                                  [&](CCmdSuchKopieren& m) {
                                      kopierbegriff = m.m_begriff;
                                      kopierungleich = m.m_ungleich;
                                  }),
        Antwort<CCmdSuchen>(IDC_SUCH_ERSETZEN, nullptr),
        Antwort<CCmdErsetzen>(IDC_SUCH_LOESCHEN, nullptr),
        Antwort<CCmdSuchLoeschen>(kalw::ID_CANCEL, nullptr),
    };
    Lauf(1, &CKalView::OnKdoSuchen);
    // The copy dialog shows the remembered term, not "neu": leaving through another dialog's
    // button neither hands over nor remembers what was typed, so suchnot stays 0 too.
    EXPECT_EQ(u"gemerkt", kopierbegriff);
    EXPECT_FALSE(kopierungleich);
    EXPECT_EQ(0, suchnot);
    Lauf(1, &CKalView::OnKdoSuchen);
    using K = kalw::DialogKind;
    std::vector<K> arten;
    for (const auto& s : dialoge.shown)
        arten.push_back(s.kind);
    EXPECT_EQ(
        (std::vector<K>{K::CmdSuchen, K::CmdSuchKopieren, K::CmdSuchen, K::CmdErsetzen, K::CmdSuchLoeschen}),
        arten);
    EXPECT_EQ("", Boxen());
    EXPECT_EQ("abc", Marken(1));
}

TEST_F(SuchDialoge, TheDeleteDialogRefusesAPartialDeleteOfANonString) {
    Fuelle(1, {u"abc", u"", u"x"});
    // The first answer asks for a partial delete of empty records and is refused with 3224. The
    // second only corrects the mode; the kind is still set from the first round, so the empty
    // record is the one deleted.
    dialoge.answers = {
        Antwort<CCmdSuchLoeschen>(IDC_ALLE_LOESCHEN,
                                  [](CCmdSuchLoeschen& m) {
                                      m.Art_Wechseln(SUCHART_LEER);
                                      m.m_loeschart = 1;
                                  }),
        Antwort<CCmdSuchLoeschen>(IDC_ALLE_LOESCHEN, [](CCmdSuchLoeschen& m) { m.m_loeschart = 0; }),
    };
    Lauf(1, &CKalView::OnKdoSuchenLoeschen);
    EXPECT_EQ(2u, dialoge.shown.size());
    // Compares just the beginning, which leaves open whether the successful second round adds a
    // message of its own.
    EXPECT_EQ(Meldung(3224), Boxen().substr(0, Meldung(3224).size()));
    EXPECT_EQ("abc\nx", Bild(1));
}

TEST_F(SuchDialoge, AQueryReplaceWaitsForTheAnswersOfTheQuestionWindow) {
    // A window that stays open: the answers come later, through the window's buttons.
    class Fenster : public kalw::HeadlessUiHost {
      public:
        std::vector<std::pair<kalw::OnArt, int>> gezeigt;
        // No value means not answered yet: the command stops at the hit and is continued later by
        // OnQuery_Antwort.
        std::optional<int> ShowOnQuery(kalw::OnArt art, int arbnr, bool) override {
            gezeigt.emplace_back(art, arbnr);
            return std::nullopt;
        }
    } fenster;
    fenster.echoToStderr = false;
    kalw::SetUi(&fenster);
    Fuelle(1, {u"xa", u"b", u"ya", u"za"});
    CKalDoc* d = doktab[1];
    dialoge.answers = {Antwort<CCmdErsetzen>(IDC_SUCH_SUCHEN, [](CCmdErsetzen& m) {
        m.m_begriff = u"a";
        m.m_ersetz = u"Q";
    })};
    Lauf(1, &CKalView::OnKdoErsetzen);
    EXPECT_EQ(1u, dialoge.shown.size()) << "the dialog ends while the question waits";
    ASSERT_EQ(1u, fenster.gezeigt.size());
    EXPECT_EQ(kalw::ONART_CHANGE, fenster.gezeigt[0].first);
    EXPECT_EQ(1, fenster.gezeigt[0].second);
    // Set while a question is open; the record must still be unchanged at this point.
    EXPECT_EQ(1, d->m_on.onfrage);
    EXPECT_EQ("xa\nb\nya\nza", Bild(1));
    // Yes replaces the hit in question and moves on to the next one, "ya", so the question stays
    // open.
    EXPECT_EQ(0, OnQuery_Antwort(ONANTWORT_JA, d));
    EXPECT_EQ("xQ\nb\nya\nza", Bild(1));
    EXPECT_EQ(1, d->m_on.onfrage);
    // Replaces the pending hit and the remaining ones without asking again, which ends the command
    // and clears onfrage.
    EXPECT_EQ(0, OnQuery_Antwort(ONANTWORT_ALLE, d));
    EXPECT_EQ("xQ\nb\nyQ\nzQ", Bild(1));
    EXPECT_EQ(0, d->m_on.onfrage);
    // The window is local to this test, so the fixture's host has to be back in place before it is
    // destroyed and the tear-down runs.
    kalw::SetUi(&host);
}

} // namespace
