// The outline of SDF procedures: the groups, the structure with its levels and
// error lines, commands grouped by name, comment blocks, labels in their two
// forms, references, the plug-in events, and what the parse leaves behind.
#include "struktur_fixture.h"

#include "core/kaldoc.h"
#include "lang/outline.h"

#include <string>
#include <vector>

using namespace strukturtest;

namespace {

class OutlineSdfTest : public StrukturTest {
  protected:
    OutlineModell modell;

    void TearDown() override {
        outlinelaeuft = 0;
        host.keyInputWaiting = false;
        StrukturTest::TearDown();
    }
    // Parses area 1 as the builder does.
    int Parse(int abbrechbar = 0, bool baum = true) {
        modell.Leeren();
        outlineplugnr = OUTLINE_PLUGINSTART;
        outlinelaeuft = 1;
        const int rc = Outline_Sdf(baum ? &modell : nullptr, doktab[1], abbrechbar);
        outlinelaeuft = 0;
        return rc;
    }
    // The model as lines: two blanks per depth, the name, "|image/sub-kind/line"
    // (the line as a whole number), "|extra" when there is one.
    std::vector<std::string> Bild(int32_t knoten = 0, int tiefe = 0) {
        std::vector<std::string> z;
        modell.Kinder(knoten, [&](int32_t k) {
            const Outline_Knoten& n = modell.knoten[static_cast<size_t>(k)];
            std::string s = std::string(static_cast<size_t>(tiefe) * 2, ' ') +
                            U8(std::u16string(modell.Name(k))) + "|" + std::to_string(n.bild) + "/" +
                            std::to_string(n.unterart) + "/" + std::to_string(n.zeile / 10000);
            if (!modell.Extra(k).empty()) s += "|" + U8(std::u16string(modell.Extra(k)));
            z.push_back(s);
            for (std::string& t : Bild(k, tiefe + 1))
                z.push_back(std::move(t));
        });
        return z;
    }
    // The lines of one group.
    std::vector<std::string> Gruppe(const std::u16string& name) {
        std::vector<std::string> z;
        modell.Kinder(0, [&](int32_t k) {
            if (modell.Name(k) == name) z = Bild(k, 0);
        });
        return z;
    }
    int32_t GruppenKnoten(const std::u16string& name) {
        int32_t g = -1;
        modell.Kinder(0, [&](int32_t k) {
            if (modell.Name(k) == name) g = k;
        });
        return g;
    }
    std::vector<std::string> Ereignisse() {
        std::vector<std::string> v;
        for (const std::u16string& e : doktab[1]->m_ereignisse.ereignis2001) {
            std::string s = U8(e);
            for (char& c : s)
                if (c == '\x1A') c = '|';
            v.push_back(s);
        }
        return v;
    }
};

TEST_F(OutlineSdfTest, GroupsStructureCommandsCommentsAndLabels) {
    Bereich(SDF, {
                     u"/.L1 BEGIN-BLOCK",      // 1
                     u"/  IF (&A = 1)",        // 2
                     u"/    SHOW-FILE X, -",   // 3
                     u"/    INFORMATION=*ALL", // 4
                     u"/  ELSE",               // 5
                     u"/L2: SHOW-FILE Y",      // 6
                     u"/  END-IF",             // 7
                     u"/END-BLOCK",            // 8
                     u"/REMARK first comment", // 9
                     u"/REMARK its second line", u"/SHOW-FILE Z",
                     u"/ \"another comment\"", // 12
                 });
    ASSERT_EQ(0, Parse());
    const std::vector<std::string> erwartet = {
        "TYPE|228/1/0",
        "PARAMETERs|228/2/0",
        "COMMANDs|237/3/0",
        "  BEGIN-BLOCK|237/10/0",
        "    /.L1 BEGIN-BLOCK|228/11/1",
        "  IF|237/10/0",
        "    /  IF (&A = 1)|228/11/2",
        "  SHOW-FILE|237/10/0",
        "    /    SHOW-FILE X, -|228/11/3",
        "    /L2: SHOW-FILE Y|228/11/6",
        "    /SHOW-FILE Z|228/11/11",
        "  ELSE|237/10/0",
        "    /  ELSE|228/11/5",
        "  END-IF|237/10/0",
        "    /  END-IF|228/11/7",
        "  END-BLOCK|237/10/0",
        "    /END-BLOCK|228/11/8",
        "LABELs|238/4/0",
        "  /.L1 BEGIN-BLOCK|228/12/1|L1",
        "  /L2: SHOW-FILE Y|228/12/6|L2",
        "STRUCTURE|239/5/0",
        "  BEGIN-BLOCK : .L1|228/7/1",
        "    IF|228/7/2",
        "    ELSE|228/7/5",
        "    END-IF|228/7/7",
        "  END-BLOCK|228/7/8",
        "COMMENTs|231/6/0",
        "  /REMARK first comment|228/8/9",
        "  /REMARK its second line|232/9/10",
        "  / \"another comment\"|228/8/12",
    };
    EXPECT_EQ(erwartet, Bild());
    // The groups that keep their source order; the commands and labels are sorted.
    std::vector<int> nosort;
    modell.Kinder(0, [&](int32_t k) { nosort.push_back(modell.knoten[static_cast<size_t>(k)].nosort); });
    EXPECT_EQ((std::vector<int>{99, 99, 0, 0, 99, 99}), nosort);
    // Structure entries keep the record and column of their word (for the partner query).
    const int32_t struktur = GruppenKnoten(u"STRUCTURE");
    const int32_t block = modell.knoten[static_cast<size_t>(struktur)].erstes;
    const int32_t wenn = modell.knoten[static_cast<size_t>(block)].erstes;
    EXPECT_EQ(Satz(1, 0), modell.knoten[static_cast<size_t>(block)].satz);
    EXPECT_EQ(5, modell.knoten[static_cast<size_t>(block)].spalte);
    EXPECT_EQ(Satz(1, 1), modell.knoten[static_cast<size_t>(wenn)].satz);
    EXPECT_EQ(3, modell.knoten[static_cast<size_t>(wenn)].spalte);
    // Nothing of the collection is left behind.
    EXPECT_TRUE(sdfstrukturliste.empty());
    EXPECT_TRUE(sdfkommentarliste.empty());
    EXPECT_TRUE(sdfstrukturtexte.empty());
    EXPECT_EQ(0, doktab[1]->m_outline.m_sdfsammeln);
    EXPECT_EQ(0, doktab[1]->m_outline.m_sdfoutline);
    EXPECT_EQ(0, doktab[1]->m_outline.m_sdflauf);
    EXPECT_EQ(0, sdfpruefmodus);
}

// Deep nesting: each statement below the last one of a lower level; a
// statement deeper than 255 levels stays below the last one of level 254.
TEST_F(OutlineSdfTest, StructureLevels) {
    std::vector<std::u16string> z(257, u"/BEGIN-BLOCK");
    z.insert(z.end(), 257, u"/END-BLOCK");
    Bereich(SDF, z);
    ASSERT_EQ(0, Parse());
    int32_t k = GruppenKnoten(u"STRUCTURE");
    int tiefe = 0;
    while (modell.knoten[static_cast<size_t>(k)].erstes >= 0) {
        k = modell.knoten[static_cast<size_t>(k)].erstes;
        ++tiefe;
    }
    EXPECT_EQ(256, tiefe); // levels 255 and 256 side by side below level 254
    EXPECT_EQ(256, modell.knoten[static_cast<size_t>(k)].zeile / 10000);
    EXPECT_EQ(u"BEGIN-BLOCK", modell.Name(k)); // a name the model keeps once for all
    EXPECT_EQ(u"", modell.Extra(k));
    int kinder = 0;
    modell.Kinder(modell.knoten[static_cast<size_t>(k)].vater, [&](int32_t) { ++kinder; });
    EXPECT_EQ(4, kinder); // BEGIN-BLOCK 256 and 257, END-BLOCK 258 and 259
}

TEST_F(OutlineSdfTest, StructureFaultsBecomeErrorLines) {
    const std::string z1 = "   1.0000", z2 = "   2.0000", z3 = "   3.0000";
    struct Fall {
        const char* name;
        std::vector<std::u16string> zeilen;
        std::vector<std::string> struktur;
    } faelle[] = {
        {"an IF left open",
         {u"/BEGIN-BLOCK", u"/IF (&A)", u"/SHOW-FILE X"},
         {"BEGIN-BLOCK|228/7/1", "  IF|228/7/2", "Es sind nicht alle Strukturen abgeschlossen|251/0/0",
          z1 + " - BEGIN-BLOCK |251/0/1", z2 + " - IF |251/0/2"}},
        {"ELSE twice",
         {u"/IF (&A)", u"/ELSE", u"/ELSE", u"/END-IF"},
         {"IF|228/7/1", "ELSE|228/7/2", z3 + " - Mehrfaches ELSE vorhanden|251/0/3",
          z1 + " - zu öffnendem IF|251/0/1"}},
        {"a closer that does not fit",
         {u"/WHILE (&A)", u"/END-IF"},
         {"WHILE|228/7/1", z2 + " - Schliessendes Element unpassend - END-IF|251/0/2",
          z1 + " - zu öffnendem Element - WHILE|251/0/1"}},
        {"a closer without opener",
         {u"/END-FOR"},
         {z1 + " - Kein öffnendes Element vorhanden - END-FOR|251/0/1"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Frisch();
        Bereich(SDF, f.zeilen);
        ASSERT_EQ(0, Parse());
        EXPECT_EQ(250, modell.knoten[static_cast<size_t>(GruppenKnoten(u"STRUCTURE"))].bild);
        EXPECT_EQ(f.struktur, Gruppe(u"STRUCTURE"));
        // The error lines are no commands.
        for (const std::string& s : Gruppe(u"COMMANDs"))
            EXPECT_EQ(std::string::npos, s.find("abgeschlossen")) << s;
        EXPECT_TRUE(sdfstrukturliste.empty());
        EXPECT_EQ(1, doktab[1]->m_outline.m_sdflauf); // the collection ended with an error
        EXPECT_EQ("", Boxen());                       // the outline reports nothing
    }
    Frisch();
    Bereich(SDF, {u"/IF (&A)", u"/END-IF"});
    ASSERT_EQ(0, Parse());
    EXPECT_EQ(239, modell.knoten[static_cast<size_t>(GruppenKnoten(u"STRUCTURE"))].bild);
}

TEST_F(OutlineSdfTest, LabelsInTheirTwoForms) {
    Bereich(SDF, {
                     u"/.L1 SHOW-FILE X",          // 1 label L1
                     u"/ L2: SHOW-FILE X",         // 2 label L2
                     u"/SHOW-FILE X, -   ",        // 3 continued (blanks after the "-")
                     u"/ .L3 INFORMATION=*ALL, -", // 4 a continuation: no label, continues again
                     u"/ L4:",                     // 5 still a continuation
                     u"/L5:X SHOW-FILE X",         // 6 the part before the ":"
                     u"/ \"L6: a comment\"",       // 7 a comment: none
                     u"/SHOW-FILE X -",            // 8 continued
                     u"no SDF line",               // 9 ends the continuation
                     u"/.L7",                      // 10 label L7 (no command)
                     u"//.L8 STMT",                // 11 a statement line: its token is "/.L8"
                     u"/",                         // 12 too short
                     u"/ .",                       // 13 an empty label
                 });
    ASSERT_EQ(0, Parse());
    EXPECT_EQ((std::vector<std::string>{"/.L1 SHOW-FILE X|228/12/1|L1", "/ L2: SHOW-FILE X|228/12/2|L2",
                                        "/L5:X SHOW-FILE X|228/12/6|L5", "/.L7|228/12/10|L7"}),
              Gruppe(u"LABELs"));
}

// An area whose records hold no command and no label has no outline.
TEST_F(OutlineSdfTest, NothingToShow) {
    struct Fall {
        const char* name;
        std::vector<std::u16string> zeilen;
    } faelle[] = {
        {"no SDF lines", {u"just text", u"more text"}},
        {"comments only", {u"/ \"a comment\"", u"/REMARK and another"}},
        {"unknown words", {u"/NO-SUCH-COMMAND X"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Frisch();
        Bereich(SDF, f.zeilen);
        EXPECT_EQ(2, Parse());
        EXPECT_EQ(1, Outline_Aufbau(doktab[1], OUTLINE_BAUM));
        EXPECT_TRUE(sdfstrukturliste.empty());
        EXPECT_TRUE(sdfkommentarliste.empty());
    }
    // A single label is enough.
    Frisch();
    Bereich(SDF, {u"/.L1", u"text"});
    EXPECT_EQ(0, Parse());
}

// Without a tree the entries go to the plug-in host as events: the root and
// the six groups with fixed numbers, entries numbered from 51; a fault
// replaces the STRUCTURE event with kind 61.
TEST_F(OutlineSdfTest, PluginEvents) {
    Bereich(SDF, {u"/.L1 IF (&A)", u"/REMARK note", u"/REMARK more", u"/SHOW-FILE X"});
    doktab[1]->m_ereignisse.ereignis2001.clear();
    ASSERT_EQ(0, Parse(0, false));
    const std::vector<std::string> erwartet = {
        "0|-1|0|0|SDF-Outline",
        "1|-1|0|50|TYPE",
        "2|-1|0|51|PARAMETERs",
        "3|-1|0|52|COMMANDs",
        "4|-1|0|53|LABELs",
        "5|-1|0|61|STRUCTURE",
        "6|-1|0|55|COMMENTs",
        "51|5|10000|60|IF : .L1",
        "52|5|0|62|Es sind nicht alle Strukturen abgeschlossen",
        "53|5|10000|62|   1.0000 - IF ",
        "54|6|20000|58|/REMARK note",
        "55|6|30000|59|/REMARK more",
        "56|3|0|52|IF",
        "57|56|10000|56|/.L1 IF (&A)",
        "58|3|0|52|SHOW-FILE",
        "59|58|40000|56|/SHOW-FILE X",
        "60|4|10000|57|/.L1 IF (&A)",
    };
    EXPECT_EQ(erwartet, Ereignisse());
    // Events the host has not fetched yet stay; the fault replaces the
    // STRUCTURE event where this build queued it.
    doktab[1]->m_ereignisse.ereignis2001.assign(1, u"-255\x1A-255\x1A-255\x1A-255\x1A");
    ASSERT_EQ(0, Parse(0, false));
    ASSERT_GE(Ereignisse().size(), 7u);
    EXPECT_EQ("-255|-255|-255|-255|", Ereignisse()[0]);
    EXPECT_EQ("4|-1|0|53|LABELs", Ereignisse()[5]);
    EXPECT_EQ("5|-1|0|61|STRUCTURE", Ereignisse()[6]);
    // A sound structure keeps kind 54.
    Frisch();
    Bereich(SDF, {u"/IF (&A)", u"/END-IF"});
    doktab[1]->m_ereignisse.ereignis2001.clear();
    ASSERT_EQ(0, Parse(0, false));
    ASSERT_GE(Ereignisse().size(), 6u);
    EXPECT_EQ("5|-1|0|54|STRUCTURE", Ereignisse()[5]);
}

// The refresh lists the lines that use a label asked for below it: the name
// must stand on its own (no letter or digit beside it), the first character
// of a record is not searched, and the defining record is left out.
TEST_F(OutlineSdfTest, References) {
    Bereich(SDF, {
                     u"/.L1 SHOW-FILE X",       // 1 defines L1
                     u"/SKIP-COMMANDS TO=L1",   // 2 uses it
                     u"/SHOW-FILE XL1",         // 3 a letter before it
                     u"/SHOW-FILE L12",         // 4 a digit after it
                     u"/GOTO (L1)",             // 5 uses it
                     u"L1 at the first column", // 6 the first character is not searched
                     u"/SHOW-FILE &L1.",        // 7 uses it
                 });
    Ref_NeuEintrag(u"l1", doktab[1]);
    ASSERT_EQ(0, Parse(1));
    const std::vector<std::string> erwartet = {
        "/.L1 SHOW-FILE X|228/12/1|L1",
        "  /SKIP-COMMANDS TO=L1|230/114/2",
        "  /GOTO (L1)|230/114/5",
        "  /SHOW-FILE &L1.|230/114/7",
    };
    EXPECT_EQ(erwartet, Gruppe(u"LABELs"));
    // The label opens once to show them.
    const int32_t label = modell.knoten[static_cast<size_t>(GruppenKnoten(u"LABELs"))].erstes;
    EXPECT_EQ(1, modell.knoten[static_cast<size_t>(label)].einmalauf);
    EXPECT_EQ(0, (*doktab[1]->m_outline.m_refliste)[0].einmalauf);
    // Not abortable (a build without the refresh): no reference pass.
    ASSERT_EQ(0, Parse(0));
    EXPECT_EQ(1u, Gruppe(u"LABELs").size());
}

// Input waiting stops the parse; the collection is freed and its flags cleared.
TEST_F(OutlineSdfTest, TypingAbortsTheParse) {
    Bereich(SDF, {u"/.L1 IF (&A)", u"/END-IF"});
    host.keyInputWaiting = true;
    EXPECT_EQ(OUTLINE_ABGEBROCHEN, Parse(1));
    EXPECT_EQ(1, eingabewartet);
    EXPECT_TRUE(sdfstrukturliste.empty());
    EXPECT_TRUE(sdfkommentarliste.empty());
    EXPECT_EQ(0, doktab[1]->m_outline.m_sdfsammeln);
    EXPECT_EQ(0, sdfpruefmodus);
    // Not abortable: input does not stop it.
    eingabewartet = 0;
    EXPECT_EQ(0, Parse(0));
}

// A continued record with a line comment after its "-" is a comment line of
// its own; the record that continues it is none.
TEST_F(OutlineSdfTest, LineCommentsOfContinuedRecords) {
    Bereich(SDF,
            {u"/SHOW-FILE X, -  # which file", u"/  INFORMATION=*ALL", u"/SHOW-FILE Y # no continuation"});
    ASSERT_EQ(0, Parse());
    EXPECT_EQ((std::vector<std::string>{"/SHOW-FILE X, -  # which file|228/8/1"}), Gruppe(u"COMMENTs"));
}

// While the outline is built the engine does not look for the program of a
// statement line: the search is left to the painting.
TEST_F(OutlineSdfTest, NoProgramSearchDuringTheBuild) {
    Bereich(SDF, {u"/SHOW-FILE X", u"//STMT A"});
    CKalDoc* d = doktab[1];
    d->m_sprachstand.stmtgesucht = 0;
    ASSERT_EQ(0, Parse());
    EXPECT_EQ(0, d->m_sprachstand.stmtgesucht);
    // The structure check itself searches.
    EXPECT_EQ(0, Check_SDFNeu(d, View(1), nullref, 0, 0, 1, 0));
    EXPECT_EQ(1, d->m_sprachstand.stmtgesucht);
}

} // namespace
