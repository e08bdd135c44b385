// Program keys replayed into the view: plain letters are typed as typed keys
// are; keys in angle brackets go down with their modifiers and leave none held;
// the errors of the notation stop the replay where they stand; F8 and a letter
// replay that key's text, and the view paints after every replayed key.
#include "ansicht_fixture.h"

#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "interp/kdotext.h"

#include <source_location>

namespace {

using ansichttest::AnsichtTest;
using proctest::U8;

class ProgTaste : public AnsichtTest {
  protected:
    CKalView* v = nullptr;
    void SetUp() override {
        AnsichtTest::SetUp();
        einfmodus = 0; // typing overwrites
        Fuelle(1, {u"AAAA", u"BBBB"});
        v = View(1);
        v->m_schalter.klein = 0;
        Zeige(1, 40, 6);
        F(1).malview = v;
    }
    void TearDown() override {
        kdolaeuft = 0;
        progtastwahl = 0;
        AnsichtTest::TearDown();
    }
    // The command field in lower case (typing may upper-case it).
    std::string Kdofeld() {
        std::u16string t(v->m_kdofeld, KDOFELD_LEN);
        while (!t.empty() && (t.back() == u' ' || t.back() == 0))
            t.pop_back();
        std::string s = U8(t);
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    void Kdofeld_Leeren() {
        std::fill(std::begin(v->m_kdofeld), std::end(v->m_kdofeld), u' ');
        v->m_cursor.imkdofeld = 1;
        v->m_cursor.kdospalte = v->m_cursor.kdoerstespalte = 0;
        Male(1);
    }
};

// Three plain letters are typed as if typed: the same command field and records.
TEST_F(ProgTaste, PlainLettersAreTypedAsTypedKeys) {
    for (const char16_t c : std::u16string(u"xyz")) {
        v->OnChar(c, 1, 0);
        Male(1);
    }
    const std::string getippt = Kdofeld();
    ASSERT_FALSE(getippt.empty());
    Kdofeld_Leeren();
    const int gemalt = F(1).jetztgemalt;
    EXPECT_EQ(0, v->ProgTaste_Senden(u"xyz"));
    EXPECT_EQ(getippt, Kdofeld());
    EXPECT_EQ(gemalt + 3, F(1).jetztgemalt); // a paint after every key
    EXPECT_EQ(0, progtastlauf);

    // Named keys move the cursor into the data; DELETE is sent as a character.
    Kdofeld_Leeren();
    v->m_schalter.eingabemodus = 1; // every record may be typed into
    EXPECT_EQ(0, v->ProgTaste_Senden(u"<DOWN><DOWN><RIGHT><RIGHT>q<DELETE>"));
    EXPECT_EQ("AAAA\nBQB", Bild(1));
}

// <C+S+END> sends END going down with Ctrl and Shift held, and leaves neither held.
TEST_F(ProgTaste, ModifiersHoldForTheirKeyOnly) {
    struct Fall {
        std::u16string text;
        int taste; // the key code the view composed last
        std::source_location ort = std::source_location::current();
    };
    constexpr int UMSCHALT = 0x4000, STRG = 0x2000, ALT = 0x1000;
    const Fall faelle[] = {
        {u"<C+S+END>", 0x23 | STRG | UMSCHALT},
        {u"<s+c+end>", 0x23 | STRG | UMSCHALT},
        {u"<M+HOME>", 0x24 | ALT},
        {u"<F10>", 0x79},
        {u"<C+C>", 'C' | STRG}, // a modifier letter a second time is the key
        {u"<C+x>", 'X' | STRG},
        {u"<C+S+A+M+F24>", 0x87 | STRG | UMSCHALT | ALT},
    };
    for (const Fall& f : faelle) {
        Kdofeld_Leeren();
        letztetaste = 0;
        EXPECT_EQ(0, v->ProgTaste_Senden(f.text)) << "line " << f.ort.line();
        EXPECT_EQ(f.taste, letztetaste) << "line " << f.ort.line();
        EXPECT_EQ(0, v->m_strg + v->m_umschalt + v->m_alt + v->m_altkontext) << "line " << f.ort.line();
    }
}

// The errors stop the replay where they stand; what came before was typed.
TEST_F(ProgTaste, NotationErrorsStopTheReplay) {
    struct Fall {
        std::u16string text;
        int fehler;
        std::string kdofeld;
        std::source_location ort = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"x<F7>y", 4, "x"}, // F7 is no key name: a single character without '>'
        {u"x<C+", 1, "x"},   // the text ends after '+'
        {u"x<CX>", 2, "x"},  // a modifier without its '+'
        {u"x<C", 2, "x"},    // the text ends after a modifier
        {u"x<>y", 3, "x"},   // no name
        {u"x<", 3, "x"},     // nothing after '<'
        {u"x<S+>", 3, "x"},  // a modifier and no name
        {u"<<>y", 0, "<y"},  // '<' named is a character
    };
    for (const Fall& f : faelle) {
        Kdofeld_Leeren();
        EXPECT_EQ(f.fehler, v->ProgTaste_Senden(f.text)) << "line " << f.ort.line();
        EXPECT_EQ(f.kdofeld, Kdofeld()) << "line " << f.ort.line();
        EXPECT_EQ(0, progtastlauf);
        EXPECT_EQ(0, v->m_strg + v->m_umschalt + v->m_alt + v->m_altkontext) << "line " << f.ort.line();
    }
}

// F8 then a letter replays that key's text; the menu command 32820 replays the
// key chosen, F7 key 0.
TEST_F(ProgTaste, F8AndALetterReplayThatKey) {
    Prog_Objekte().progtasttexte[0] = u"f7";
    Prog_Objekte().progtasttexte[2] = u"b<LEFT>a";
    Prog_Objekte().progtasttexte[27] = u"0";
    einfmodus = 1;
    progtastwahl = 1;
    v->OnChar(u'b', 1, 0);
    EXPECT_EQ(0, progtastwahl);
    EXPECT_EQ(2, progtastnr);
    Male(1);
    EXPECT_EQ("ab", Kdofeld());
    Kdofeld_Leeren();
    progtastnr = 27;
    v->On_ProgTaste();
    EXPECT_EQ("0", Kdofeld());
    Kdofeld_Leeren();
    v->On_ProgTaste0();
    EXPECT_EQ("f7", Kdofeld());
}

} // namespace
