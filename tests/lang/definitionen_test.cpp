// Language definitions read from and written to the settings, and where they
// come from when the settings have none.
#include "syhili_fixture.h"

#include "platform/profile.h"

#include <functional>

namespace shltest {
namespace {

// One case of the table test: ini goes through Definitionen as the settings, the two numbers and
// the box text are compared, and pruefe then looks at what the read left in Syhili_SprachTab.
struct DefFall {
    const char* name;
    std::string ini;
    int sprachen;    // languages read
    int shlok;       // the definitions are sound
    const char* box; // a box text expected (empty: none)
    std::function<void()> pruefe;
};

TEST_F(SyhiliTest, DefinitionenAusDenEinstellungen) {
    const DefFall faelle[] = {
        {"a missing SHL3 ends the languages",
         Sektion(1, "A", "", {"K||"}) + Sektion(2, "B", "", {"K||"}) + Sektion(4, "D", "", {"K||"}), 2, 1, "",
         [] { EXPECT_TRUE(Syhili_SprachTab[3].namelong.empty()); }},
        {"a missing Color3Name ends the classes",
         "[SHL1]\nNameShort=A\nNameLong=A\nColor1Name=eins\nColor2Name=zwei\nColor4Name=vier\n", 1, 1, "",
         [] {
             // The settings count from 1 and the tables from 0, so Color2Name lands in classes[1].
             // Color4Name would be classes[3], but reading stopped at the missing Color3Name.
             EXPECT_EQ(u"zwei", Syhili_SprachTab[0].classes[1].name);
             EXPECT_TRUE(Syhili_SprachTab[0].classes[3].name.empty());
         }},
        {"colours as red green blue",
         "[SHL1]\nNameShort=A\nNameLong=A\nColor1Name=k\nColor1FC=255 0 0\nColor1BC=1 2 3\n", 1, 1, "",
         [] {
             // A colour is kept with red in the low byte: 255 0 0 becomes 0x0000FF, and 1 2 3
             // becomes 0x030201.
             EXPECT_EQ(0x0000FFu, Syhili_SprachTab[0].classes[0].fc);
             EXPECT_EQ(0x030201u, Syhili_SprachTab[0].classes[0].bc);
             EXPECT_EQ(0xFFFFFFu, Syhili_SprachTab[0].classes[1].bc); // unnamed classes keep white
         }},
        {"Type in lower case", Sektion(1, "P", "sdf", {"K||"}), 1, 1, "",
         [] {
             EXPECT_EQ(SHLART_SDF, Syhili_SprachTab[0].kind);
             EXPECT_EQ(u"sdf", Syhili_SprachTab[0].typetext);
         }},
        {"an unknown Type", Sektion(1, "P", "PL1", {"K||"}), 1, 0, "Error: Type=PL1",
         [] { EXPECT_EQ(SHLART_KEINE, Syhili_SprachTab[0].kind); }},
        {"an unknown class Type", Sektion(1, "P", "", {"K|KOMMENTAR|"}), 1, 0, "Error ColorType: KOMMENTAR",
         [] {}},
        {"the nine special classes; a later class of a type wins",
         Sektion(1, "P", "SDF",
                 {"a|COMMENT|", "b|STRING|", "c|PARAGRAPH|", "d|CMDPAR|", "e|CMDVAL|", "f|FCTPAR|",
                  "g|FCTVAL|", "h|COMMAND|", "i|FUNCTION|", "j|COMMENT|", "k|---|"}),
         1, 1, "",
         [] {
             const Syhili_Sprache& s = Syhili_SprachTab[0];
             // Special classes are kept as class numbers from 1. Class 1 (a) and class 10 (j) both
             // say COMMENT and the later one stays, so 10; b to i give 2 to 9.
             EXPECT_EQ(10, s.commentclass);
             EXPECT_EQ((std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}),
                       (std::vector<int>{s.stringclass, s.paragraphclass, s.cmdparclass, s.cmdvalclass,
                                         s.fctparclass, s.fctvalclass, s.commandclass, s.functionclass}));
         }},
        {"style bits and the rest of a language",
         "[SHL1]\nNameShort=A\nNameLong=A\nLineComment=//\nCase=1\nFileExtensions=c h\nStringSigns=\"'\n"
         "Delimiters=;,\nColor1Name=k\nColor1Bold=1\nColor1Underscore=1\nColor1Column=2\n",
         1, 1, "",
         [] {
             const Syhili_Sprache& s = Syhili_SprachTab[0];
             EXPECT_EQ(u"//", s.linecomment);
             EXPECT_EQ(2, s.linecommentlen);
             EXPECT_EQ(1, s.gross);
             EXPECT_EQ(1, s.keywords.gross);
             EXPECT_EQ(u"c h", s.fileextensions);
             EXPECT_EQ(u"\"'", s.stringsigns);
             EXPECT_EQ(u";,", s.delimiters);
             // classword joins the class number and the style bits by OR, so class 1 in bold and
             // underscored keeps its 1 in the low bits.
             EXPECT_EQ(1 | SHL_FETT | SHL_UNTERSTRICHEN, s.classes[0].classword);
             EXPECT_EQ(u"2", s.classes[0].column);
             EXPECT_EQ(2, s.classes[1].classword); // the class number without style
         }},
        {"no NameLong ends the languages", "[SHL1]\nNameShort=A\n", 0, 1, "", [] {}},
    };
    for (const DefFall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The loop resets nothing itself, so a case counts on Definitionen to replace what the one
        // before left: after the unknown class Type, the next case expects shlok 1 and no box
        // again.
        Definitionen(f.ini);
        EXPECT_EQ(f.sprachen, Sprachen());
        EXPECT_EQ(f.shlok, shlok);
        EXPECT_EQ(f.box, Boxen());
        f.pruefe();
    }
}

TEST_F(SyhiliTest, SchreibenSchliesstLueckenUndLoeschtAlteSektionen) {
    // Color1FC is appended behind the third section and so belongs to SHL3; its red is looked for
    // under SHL2 further down.
    Definitionen(Sektion(1, "A", "COB", {"k||"}) + Sektion(2, "B", "", {"k||"}) +
                 Sektion(3, "C", "", {"eins||", "zwei||", "drei||inc.txt"}) + "Color1FC=255 0 0\n");
    ASSERT_EQ(3, Sprachen());
    // An empty namelong marks a language as deleted though its entry stays in the table; an empty
    // class name does the same for a class.
    Syhili_SprachTab[1].namelong.clear();        // language 2 deleted
    Syhili_SprachTab[2].classes[1].name.clear(); // and class 2 of language 3
    // A first argument of 1 writes the table to the settings, 0 reads it back.
    Syhili_HandleFile(1, 0);
    EXPECT_EQ(1, shlok);
    const std::u16string datei = kalw::Utf8ToU16(ini);
    const auto sektionen = kalw::Profile_GetSections(datei);
    // Language 3 moves up to SHL2, because a gap would end the languages at the next read. The old
    // SHL3 has to go too, or C would be read twice.
    EXPECT_EQ((std::vector<std::u16string>{u"SHL1", u"SHL2"}), sektionen);
    std::u16string w;
    ASSERT_TRUE(kalw::Profile_GetString(datei, u"SHL2", u"NameShort", w));
    EXPECT_EQ(u"C", w);
    kalw::Profile_GetString(datei, u"SHL2", u"Color1FC", w);
    // Colour parts are written with three digits, so 255 0 0 comes back as 255 000 000; the read
    // further down must still take them as decimal numbers.
    EXPECT_EQ(u"255 000 000", w);
    kalw::Profile_GetString(datei, u"SHL2", u"Color2Name", w);
    EXPECT_EQ(u"drei", w);
    kalw::Profile_GetString(datei, u"SHL2", u"Color2Inc1", w);
    EXPECT_EQ(u"inc.txt", w);
    EXPECT_FALSE(kalw::Profile_GetString(datei, u"SHL2", u"Color1Inc1", w)); // written only when set
    EXPECT_FALSE(kalw::Profile_GetString(datei, u"SHL2", u"Type", w));       // no kind, no Type
    kalw::Profile_GetString(datei, u"SHL1", u"Type", w);
    EXPECT_EQ(u"COB", w);
    // Read back, the table is the same.
    Syhili_HandleFile(0, 0);
    EXPECT_EQ(2, Sprachen());
    EXPECT_EQ(u"drei", Syhili_SprachTab[1].classes[1].name);
    EXPECT_EQ(0x0000FFu, Syhili_SprachTab[1].classes[0].fc);
}

TEST_F(SyhiliTest, EinstellungenSchreibenDieDefinitionenNurNachAenderung) {
    Definitionen(Sektion(1, "A", "", {"k||"}) + "[Syntax]\nTSOS=1\nAutodetect=0\n");
    // Mode 1 reads the settings and mode 2 writes them.
    Syhili_Einstellungen(1);
    EXPECT_EQ(1, shltsos);
    EXPECT_EQ(0, shlautodetect);
    Syhili_SprachTab[0].nameshort = u"NEU";
    Syhili_Einstellungen(2);
    std::u16string w;
    kalw::Profile_GetString(kalw::Utf8ToU16(ini), u"SHL1", u"NameShort", w);
    // The table says NEU but shlgeaendert is still 0, so the write leaves the definitions in the
    // settings as they were.
    EXPECT_EQ(u"A", w);
    shlgeaendert = 1;
    Syhili_Einstellungen(2);
    kalw::Profile_GetString(kalw::Utf8ToU16(ini), u"SHL1", u"NameShort", w);
    EXPECT_EQ(u"NEU", w);
    EXPECT_EQ(0, shlgeaendert);
}

// The settings store wins as a whole over the user's shl.ini, which wins over the installed one.
TEST_F(SyhiliTest, QuelleDerDefinitionen) {
    // The installed file has two languages and the other sources one each, so a count of 1 later
    // shows that the sources are not merged.
    Datei("inst/shl.ini", Sektion(1, "INST", "", {"k||"}) + Sektion(2, "ZWEI", "", {"k||"}));
    Definitionen("");
    EXPECT_EQ(u"INST", Syhili_SprachTab[0].nameshort);
    EXPECT_EQ(2, Sprachen());
    Datei("benutzer/shl.ini", Sektion(1, "USER", "", {"k||"}));
    Definitionen("");
    EXPECT_EQ(u"USER", Syhili_SprachTab[0].nameshort);
    EXPECT_EQ(1, Sprachen());
    Definitionen(Sektion(1, "INI", "", {"k||"}));
    EXPECT_EQ(u"INI", Syhili_SprachTab[0].nameshort);
    EXPECT_EQ(1, Sprachen());
}

// The shipped definitions read without an error, and every keyword file they name loads.
TEST_F(SyhiliTest, MitgelieferteDefinitionen) {
    // The definitions come from the build folder; with the user folder cleared, no shl.ini of the
    // user can win over them.
    loadpath = kalw::Utf8ToU16(KALW_BINARY_DIR + "/");
    benutzerverz.clear();
    Definitionen("");
    ASSERT_EQ(1, shlok) << Boxen();
    ASSERT_EQ(4, Sprachen());
    const int kinds[] = {SHLART_COBOL, SHLART_ASS, SHLART_SDF, SHLART_CPP};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(kinds[n - 1], Syhili_SprachTab[n - 1].kind);
        // With a language number, counted from 1, as second argument, the call loads that
        // language's keywords, so shlok is checked again after it.
        Syhili_HandleFile(0, n);
        EXPECT_EQ(1, shlok) << Boxen();
        EXPECT_FALSE(Syhili_SprachTab[n - 1].keywords.Leer());
        for (const Syhili_FarbKlasse& k : Syhili_SprachTab[n - 1].classes) {
            if (k.name.empty()) continue;
            // Readable on white: no text colour lighter than mid grey.
            const uint32_t r = k.fc & 0xFF, g = (k.fc >> 8) & 0xFF, b = (k.fc >> 16) & 0xFF;
            // The weights add up to 1000, so 128000 stands for brightness 128 of 255: a blue of
            // 192 gives 192 * 114 = 21888 and passes, full green gives 255 * 587 = 149685 and does
            // not.
            EXPECT_LT(r * 299 + g * 587 + b * 114, 128000u) << U8(k.name);
        }
    }
    EXPECT_EQ(u"'\"", Syhili_SprachTab[0].stringsigns);
    EXPECT_EQ(u"\"'", Syhili_SprachTab[3].stringsigns);
    EXPECT_NE(0, Klasse(1, u"PERFORM"));
    EXPECT_NE(0, Klasse(2, u"BALR"));
    EXPECT_NE(0, Klasse(4, u"typedef"));
    EXPECT_EQ(0, Klasse(4, u"TYPEDEF")); // C keeps case
    EXPECT_NE(0, Klasse(3, u"ADD-FILE-LINK"));
    // The bracket is part of the word in the SDF list, so the name alone on the next line is not
    // found.
    EXPECT_NE(0, Klasse(3, u"SUBSTRING("));
    EXPECT_EQ(0, Klasse(3, u"SUBSTRING"));
}

} // namespace
} // namespace shltest
