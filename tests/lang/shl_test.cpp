// The SHL command through the real interpreter.
#include "syhili_fixture.h"

namespace shltest {
namespace {

// Feeds SHL commands to the interpreter against language definitions written as fixture settings
// text, and compares return value, message box, the area's language and the view's switch. The
// first test starts each row from a fresh context with known start values, so that a refused
// command shows as "nothing changed". The second follows one context from loading a keyword file
// to reading changed definitions. The last reaches the same state through the view menu, whose
// entries depend on whether the definitions were read without fault.
TEST_F(SyhiliTest, ShlKommando) {
    const std::string defs = Sektion(1, "COBOL", "COB", {"k||"}) + Sektion(2, "ASS", "ASS", {"k||"}) +
                             Sektion(3, "CPP", "C/C++", {"k||c.txt"});
    const std::string fehler = "Ungültige oder fehlende Parameter";
    struct Fall {
        const char* zeile;
        bool ok;
        // SHL 32 is accepted although only three sections are defined, while SHL 33 is refused:
        // the number is held against the table's size, not against the languages in use.
        int sprache; // the area's language afterwards (starts at 2)
        int ansicht; // the view's switch afterwards (starts at 1)
        int16_t tsos, autodetect;
    } faelle[] = {
        {"SHL cobol", true, 1, 1, 0, 1}, {"SHL cpp", true, 3, 1, 0, 1}, {"SHL 3", true, 3, 1, 0, 1},
        {"SHL 0", true, 0, 1, 0, 1},     {"SHL 32", true, 32, 1, 0, 1}, {"SHL 33", false, 2, 1, 0, 1},
        {"SHL 3X", false, 2, 1, 0, 1},   {"SHL", false, 2, 1, 0, 1},    {"SHL PASCAL", false, 2, 1, 0, 1},
        {"SHL OFF", true, 2, 0, 0, 1},   {"SHL on", true, 2, 1, 0, 1},  {"SHL TSOSON", true, 2, 1, 1, 1},
        {"SHL ADOFF", true, 2, 1, 0, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zeile);
        // The TSOSON row leaves shltsos at 1 and the row after it expects 0, so this reset keeps
        // the rows independent.
        Frisch();
        Datei("inst/c.txt", "int\n");
        Definitionen(defs);
        shlautodetect = 1;
        CKalDoc* d = Arb(1);
        d->m_sprache = 2;
        View(1)->m_schalter.syhili = 1;
        // Definitionen empties the boxes before it reads; emptying them again leaves only the
        // command's own message for the comparison below.
        host.boxesShown.clear();
        EXPECT_EQ(f.ok, Kdo(1, kalw::Utf8ToU16(f.zeile)) == 0);
        EXPECT_EQ(f.ok ? "" : fehler, Boxen());
        EXPECT_EQ(f.sprache, d->m_sprache);
        EXPECT_EQ(f.ansicht, View(1)->m_schalter.syhili);
        EXPECT_EQ(f.tsos, shltsos);
        EXPECT_EQ(f.autodetect, shlautodetect);
    }
}

TEST_F(SyhiliTest, ShlLaedtSchluesselUndNullLiestNeu) {
    Datei("inst/c.txt", "int\n");
    Definitionen(Sektion(1, "C", "C/C++", {"k||c.txt"}));
    ASSERT_EQ(0, Kdo(1, u"SHL c"));
    EXPECT_EQ(1, Syhili_SprachTab[0].loaded);
    EXPECT_EQ(1, Klasse(1, u"int"));
    // SHL 0 reads the definitions again: a new settings file takes effect.
    Datei("KALW.INI", Sektion(1, "NEU", "", {"k||"}));
    ASSERT_EQ(0, Kdo(1, u"SHL 0"));
    EXPECT_EQ(0, Arb(1)->m_sprache);
    EXPECT_EQ(u"NEU", Syhili_SprachTab[0].nameshort);
    EXPECT_EQ(u"NEU", std::u16string(Syhili_SprachName(1)));
    EXPECT_EQ(u"", std::u16string(Syhili_SprachName(2)));
}

} // namespace
} // namespace shltest

#include "view/anzeige.h"

namespace shltest {
namespace {

TEST_F(SyhiliTest, AnsichtMenue) {
    CKalView* v = View(1);
    // Without definitions the switches stay disabled.
    Definitionen("");
    EXPECT_FALSE(Ansicht_Zustand(v, ID_ANZ_SYHILI).aktiv);
    EXPECT_FALSE(Ansicht_Zustand(v, ID_ANZ_SPRACHE + 1).aktiv);
    // One entry belongs to no language, so two languages give three entries below and menue[2] is
    // language 2.
    EXPECT_EQ(1u, Ansicht_SprachMenue().size());
    // Faulty definitions switch them off too.
    Definitionen(Sektion(1, "C", "XX", {"k||"}));
    EXPECT_FALSE(Ansicht_Zustand(v, ID_ANZ_SYHILI).aktiv);
    Datei("inst/c.txt", "int\n");
    Definitionen(Sektion(1, "COB", "COB", {"k||"}) + Sektion(2, "C", "C/C++", {"k||c.txt"}));
    EXPECT_TRUE(Ansicht_Zustand(v, ID_ANZ_SYHILI).aktiv);
    const auto menue = Ansicht_SprachMenue();
    ASSERT_EQ(3u, menue.size());
    EXPECT_EQ(ID_ANZ_SPRACHE + 2, menue[2].id);
    EXPECT_EQ(u"C lang  \tC", menue[2].text);
    EXPECT_TRUE(Ansicht_Schalter(v, ID_ANZ_SPRACHE + 2));
    EXPECT_EQ(2, Arb(1)->m_sprache);
    EXPECT_EQ(1, Klasse(2, u"int")); // the keyword files come with the choice
    EXPECT_TRUE(Ansicht_Zustand(v, ID_ANZ_SPRACHE + 2).gehakt);
    EXPECT_FALSE(Ansicht_Zustand(v, ID_ANZ_SPRACHE + 1).gehakt);
}

} // namespace
} // namespace shltest
