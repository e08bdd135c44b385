// The highlighting settings dialog's model: the fields move between the
// working copy and the live table only on OK and "Anwenden"; Cancel leaves the
// live definitions as they were.
#include "interp/proc_fixture.h"
#include "sprachbau.h"

#include "core/optionen.h"
#include "dialogs/syhilidialog.h"
#include "lang/syhili_farbe.h"

using namespace sprachtest;

namespace {

// Drives the settings dialog's model without a window, against the test languages built into the
// live table before each test. Choosing a class or language carries the edited fields into the
// dialog's working copy, and Anwenden or OK carries that copy into the live table and sets
// shlgeaendert. The tests therefore compare the copy with Syhili_SprachTab before and after that
// step. The dialog host is a member of the fixture, so TearDown withdraws its pointer first, then
// resets the table and the global switches that applying may have changed.
class SyhiliDialogTest : public proctest::ProzTest {
  protected:
    Testsprachen sprachen;
    kalw::HeadlessDialogHost dialoge;
    void SetUp() override {
        proctest::ProzTest::SetUp();
        sprachen.Bauen();
        shlgeaendert = 0;
        kalw::SetDialogs(&dialoge);
    }
    void TearDown() override {
        kalw::SetDialogs(nullptr);
        Testsprachen::Weg();
        shlgeaendert = 0;
        shltsos = 0;
        shlautodetect = 1;
        proctest::ProzTest::TearDown();
    }
};

TEST_F(SyhiliDialogTest, OpensOnTheFirstLanguageAndItsFirstClass) {
    CWSyhili3 d;
    EXPECT_EQ((std::vector<std::u16string>{u"COBOL", u"Assembler", u"C/C++", u"SDF"}), d.Sprachen());
    // The dialog's selections count from 0, so language 1 is choice 0 and class K_WORT (4) is
    // choice 3.
    EXPECT_EQ(0, d.m_sprachwahl);
    EXPECT_EQ(u"COBOL", d.m_beschreibung);
    EXPECT_EQ(u"COB", d.m_typ);
    EXPECT_EQ(u" .,;()", d.m_trenner);
    EXPECT_EQ(0, d.m_klassenwahl);
    EXPECT_EQ(u"Comments", d.m_kname);
    EXPECT_EQ(u"COMMENT", d.m_ktyp);
    EXPECT_EQ(FARBE_KOMM, d.m_fc);
    EXPECT_EQ(FARBE_KOMMGRUND, d.m_bc);
}

TEST_F(SyhiliDialogTest, FieldsGoToTheCopyOnSelectionAndLiveOnApply) {
    CWSyhili3 d;
    d.Klasse_Waehlen(3); // Keywords
    EXPECT_TRUE(d.m_fett);
    d.m_kname = u"Words";
    d.m_kursiv = true;
    d.Farbe_Setzen(true, 0x123456);
    // Leaving the class is what stores the fields; without this step the list below would still
    // show the old name.
    d.Klasse_Waehlen(0);
    // The renamed class shows in the list at once; the live table is untouched.
    EXPECT_EQ(u"Words", d.Klassen()[3]);
    EXPECT_EQ(u"Keywords", Syhili_SprachTab[COB - 1].classes[3].name);
    d.Sprache_Waehlen(2); // C/C++
    d.m_zeilkomm = u"#";
    d.m_typ = u"unknown"; // keeps the kind
    d.m_tsos = true;
    d.Anwenden();
    EXPECT_EQ(1, shlgeaendert);
    EXPECT_EQ(1, shltsos);
    const Syhili_FarbKlasse& k = Syhili_SprachTab[COB - 1].classes[3];
    EXPECT_EQ(u"Words", k.name);
    EXPECT_EQ(0x123456u, k.fc);
    EXPECT_EQ(K_WORT | SHL_FETT | SHL_KURSIV, k.classword);
    EXPECT_EQ(u"#", Syhili_SprachTab[CPP - 1].linecomment);
    // The length follows the text: it was 2 for "//" and must become 1, or the colouring would
    // compare too many characters.
    EXPECT_EQ(1, Syhili_SprachTab[CPP - 1].linecommentlen);
    EXPECT_EQ(SHLART_CPP, Syhili_SprachTab[CPP - 1].kind);
    // The keywords stay.
    EXPECT_FALSE(Syhili_SprachTab[CPP - 1].keywords.index.empty());
}

TEST_F(SyhiliDialogTest, TheNewLineCommentColoursAtOnce) {
    Fuelle(1, {u"x; # y"});
    CKalDoc* doc = Arb(1);
    doc->m_sprache = CPP;
    auto bild = [&] {
        uint16_t k[6] = {};
        Syhili_ColorZeile(doc, nullptr, u"x; # y", k, nullptr, 6, doc->m_liste.erstsatz);
        return Klassenbild(k, 6);
    };
    EXPECT_EQ("......", bild());
    CWSyhili3 d;
    d.Sprache_Waehlen(2);
    d.m_zeilkomm = u"#";
    d.Anwenden();
    // The sign stands at index 3 of six characters, so the comment covers the last three.
    EXPECT_EQ("...CCC", bild());
}

TEST_F(SyhiliDialogTest, OkAppliesCancelDiscards) {
    struct {
        int ergebnis;
        bool angewandt;
    } faelle[] = {{kalw::ID_OK, true}, {kalw::ID_CANCEL, false}};
    for (const auto& f : faelle) {
        // The OK row leaves "Cobol85" in the live table, so the name is put back before the Cancel
        // row.
        Syhili_SprachTab[COB - 1].nameshort = u"COB";
        shlgeaendert = 0;
        // The queued answer edits the name in the model and then ends the dialog with the given
        // result.
        dialoge.answers.push_back(
            {f.ergebnis, [](kalw::DialogModel& m) { static_cast<CWSyhili3&>(m).m_name = u"Cobol85"; }});
        Syhili_Dialog();
        EXPECT_EQ(f.angewandt ? u"Cobol85" : u"COB", Syhili_SprachTab[COB - 1].nameshort) << f.ergebnis;
        EXPECT_EQ(f.angewandt ? 1 : 0, shlgeaendert) << f.ergebnis;
    }
    ASSERT_EQ(2u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::SyhiliDialog, dialoge.shown[0].kind);
}

TEST_F(SyhiliDialogTest, NewLanguageAndClassTakeTheFirstFreeSlot) {
    CWSyhili3 d;
    d.Neu_Sprache();
    EXPECT_EQ(u"New", d.Sprachen().back());
    EXPECT_EQ(5u, d.Sprachen().size());
    // The first four slots are taken, so the new language is in the fifth, choice 4.
    d.Sprache_Waehlen(4);
    EXPECT_TRUE(d.Klassen().empty());
    d.Neu_Klasse();
    EXPECT_EQ(std::vector<std::u16string>{u"New"}, d.Klassen());
    // With all 32 slots in use "Neu" does nothing.
    for (int i = 0; i < SHL_SPRACHEN; ++i)
        if (d.m_kopie[size_t(i)].namelong.empty()) d.m_kopie[size_t(i)].namelong = u"L";
    d.Neu_Sprache();
    EXPECT_EQ(size_t(SHL_SPRACHEN), d.Sprachen().size());
    // An unchanged last name shows that no slot was overwritten.
    EXPECT_EQ(u"L", d.Sprachen().back());
}

} // namespace
