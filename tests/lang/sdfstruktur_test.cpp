// The SDF structure check (STRUCT and STRUCT SDF through the real interpreter)
// and the SDF partner search of the view.
#include "struktur_fixture.h"

#include "core/speicher.h"
#include "interp/kdohandler.h"

using namespace strukturtest;

namespace {

// "   n.0000" as the line texts of the messages show line n.
std::string Z(int n) {
    std::string s = std::to_string(n) + ".0000";
    return std::string(9 - s.size(), ' ') + s;
}

TEST_F(StrukturTest, SdfStructureCheckReportsTheFirstFault) {
    struct Fall {
        const char* name;
        std::vector<std::u16string> zeilen;
        std::string box;
    } faelle[] = {
        {"IF, ELSE-IF, ELSE and END-IF",
         {u"/IF (&A = 1)", u"/  SHOW-FILE X", u"/ELSE-IF (&A = 2)", u"/ELSE", u"/END-IF"},
         "Es wurde kein Fehler festgestellt"},
        {"loops and blocks with labels and a parameter head",
         {u"/BEGIN-PARAMETER-DECLARATION", u"/DECLARE-PARAMETER A", u"/END-PARAMETER-DECLARATION",
          u"/.L1 WHILE (&A < 3)", u"/  REPEAT", u"/  UNTIL (&B)", u"/END-WHILE", u"/BEGIN-BLOCK",
          u"/  EXIT-BLOCK", u"/END-BLOCK", u"/FOR I = *LIST(X)", u"/END-FOR"},
         "Es wurde kein Fehler festgestellt"},
        {"an EXIT-BLOCK outside any structure is passed over",
         {u"/EXIT-BLOCK"},
         "Es wurde kein Fehler festgestellt"},
        {"continued records are one statement: the END-IF in the operands is none",
         {u"/IF (&A = 1) -", u"/   THEN", u"/SHOW-FILE FILE-NAME=X, -  # comment", u"/END-IF", u"/END-IF"},
         "Es wurde kein Fehler festgestellt"},
        {"two statements in one record", {u"/BEGIN-BLOCK ; END-BLOCK"}, "Es wurde kein Fehler festgestellt"},
        {"ELSE twice",
         {u"/IF (&A)", u"/ELSE", u"/ELSE", u"/END-IF"},
         "Mehrfaches ELSE in Zeile " + Z(3) + " vorhanden\nzu öffnendem IF in Zeile " + Z(1)},
        {"ELSE-IF after WHILE",
         {u"/WHILE (&A)", u"/ELSE-IF (&B)", u"/END-WHILE"},
         "Schliessendes Element ELSE-IF in Zeile " + Z(2) +
             " unpassend\nzu öffnendem Element WHILE in Zeile " + Z(1)},
        {"REPEAT closed by END-WHILE",
         {u"/REPEAT", u"/END-WHILE"},
         "Schliessendes Element END-WHILE in Zeile " + Z(2) +
             " unpassend\nzu öffnendem Element REPEAT in Zeile " + Z(1)},
        {"a closer without opener",
         {u"/SHOW-FILE X", u"/END-IF"},
         "Kein öffnendes Element vorhanden bei END-IF in Zeile " + Z(2)},
        {"an IF left open",
         {u"/BEGIN-BLOCK", u"/IF (&A)", u"/END-BLOCK"},
         "Schliessendes Element END-BLOCK in Zeile " + Z(3) +
             " unpassend\nzu öffnendem Element IF in Zeile " + Z(2)},
        {"structures open at the end",
         {u"/BEGIN-BLOCK", u"/IF (&A)", u"/ELSE"},
         "Es sind nicht alle Strukturen abgeschlossen\n" + Z(1) + " - BEGIN-BLOCK\n" + Z(2) + " - IF\n"},
        {"a continued END-IF reported at its own record",
         {u"/IF (&A)", u"/.L2 -", u"/ END-IF", u"/END-IF"},
         "Kein öffnendes Element vorhanden bei END-IF in Zeile " + Z(4)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Frisch();
        Bereich(SDF, f.zeilen);
        EXPECT_EQ(0, Kdo(1, u"STRUCT"));
        EXPECT_EQ(f.box, Boxen());
        EXPECT_EQ(0, sdfpruefmodus);
        EXPECT_TRUE(sdfstrukturliste.empty());
    }
}

TEST_F(StrukturTest, SdfStructureListingInTheProtocol) {
    Bereich(SDF,
            {u"/IF (&A)", u"/  BEGIN-BLOCK ; EXIT-BLOCK", u"/  END-BLOCK", u"/ELSE", u"/END-IF", u"/END-IF"});
    EXPECT_EQ(0, Kdo(1, u"STRUCT SDF"));
    const std::vector<std::string> erwartet = {
        Z(1) + "  IF",
        Z(2) + "(4)   BEGIN-BLOCK",
        Z(2) + "(18)    EXIT-BLOCK",
        Z(3) + "   END-BLOCK",
        Z(4) + "  ELSE",
        Z(5) + "  END-IF",
        "Fehler aufgetreten - Ab hier keine strukturierte Darstellung möglich",
        Z(6) + "  END-IF",
        Z(6) + " - Kein öffnendes Element vorhanden - END-IF",
    };
    EXPECT_EQ(erwartet, ProtZeilen());
    EXPECT_EQ("Kein öffnendes Element vorhanden bei END-IF in Zeile " + Z(6), Boxen());
}

TEST_F(StrukturTest, SdfNestingLimit) {
    for (const int tiefe : {257, 258}) {
        SCOPED_TRACE(tiefe);
        Frisch();
        std::vector<std::u16string> zeilen(static_cast<size_t>(tiefe), u"/BEGIN-BLOCK");
        zeilen.insert(zeilen.end(), static_cast<size_t>(tiefe), u"/END-BLOCK");
        Bereich(SDF, zeilen);
        EXPECT_EQ(0, Kdo(1, u"STRUCT"));
        EXPECT_EQ(tiefe == 257 ? "Es wurde kein Fehler festgestellt"
                               : "Zu hohe Schachtelung bei BEGIN-BLOCK in Zeile " + Z(258),
                  Boxen());
    }
}

// From an opener, a middle part or a closer the search selects from the opener
// to its closer.
TEST_F(StrukturTest, SdfPartnerSearch) {
    Bereich(SDF, {u"/IF (&A = 1)", u"/  WHILE (&B)", u"/  END-WHILE", u"/ELSE-IF (&A = 2)", u"/ELSE",
                  u"/  REPEAT", u"/  UNTIL (&C) ; SHOW-FILE X", u"/END-IF", u"/.L1 -", u"/ BEGIN-BLOCK",
                  u"/END-BLOCK", u"/SHOW-FILE X"});
    struct Fall {
        int satz, spalte;
        std::string auswahl; // "" the search is not possible there
    } faelle[] = {
        {0, 1, "0:1-7:7"},   // on IF
        {0, 3, "0:1-7:7"},   // just right of it
        {4, 3, "0:1-7:7"},   // ELSE stands for its IF
        {3, 6, "0:1-7:7"},   // ELSE-IF too
        {7, 2, "0:1-7:7"},   // from END-IF back
        {1, 5, "1:3-2:12"},  // a nested WHILE
        {6, 4, "5:3-6:8"},   // UNTIL closes REPEAT
        {9, 3, "9:2-10:10"}, // a statement continued from a label record
        {1, 11, ""},         // an operand
        {11, 2, ""},         // a command that is no structure statement
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(f.satz) + ":" + std::to_string(f.spalte));
        View(1)->Reset_SeleDok(3, 1);
        Cursor(f.satz, f.spalte);
        EXPECT_EQ(f.auswahl.empty() ? 1 : 0, View(1)->SucheSDFPartner(2));
        EXPECT_EQ(f.auswahl.empty() ? 1 : 0, View(1)->SucheSDFPartner(1)) << Boxen();
        EXPECT_EQ(f.auswahl, Auswahl());
        EXPECT_EQ("", Boxen());
    }
}

// More statements than one block of the list holds (52,428): faults and
// partners are found between entries far apart, by their positions in the list.
TEST_F(StrukturTest, SdfStatementsBeyondOneListBlock) {
    const std::u16string paare =
        u"/IF (&A) ; END-IF ; IF (&A) ; END-IF ; IF (&A) ; END-IF ; IF (&A) ; END-IF";
    std::vector<std::u16string> zeilen = {u"/BEGIN-BLOCK"};
    zeilen.insert(zeilen.end(), 7000, paare); // 56,002 statements in all
    for (const char16_t* schluss : {u"/END-WHILE", u"/END-BLOCK"}) {
        SCOPED_TRACE(U8(schluss));
        Frisch();
        std::vector<std::u16string> z = zeilen;
        z.push_back(schluss);
        Bereich(SDF, z);
        EXPECT_EQ(0, Kdo(1, u"STRUCT"));
        if (std::u16string_view(schluss) == u"/END-WHILE") {
            EXPECT_EQ("Schliessendes Element END-WHILE in Zeile " + Z(7002) +
                          " unpassend\nzu öffnendem Element BEGIN-BLOCK in Zeile " + Z(1),
                      Boxen());
            continue;
        }
        EXPECT_EQ("Es wurde kein Fehler festgestellt", Boxen());
        const std::vector<std::string> prot = ProtZeilen();
        ASSERT_GE(prot.size(), 56002u);
        const size_t letztes = paare.rfind(u"END-IF");
        EXPECT_EQ(Z(1) + "  BEGIN-BLOCK", prot[0]);
        EXPECT_EQ(Z(7001) + "(" + std::to_string(letztes + 1) + ")   END-IF", prot[56000]);
        EXPECT_EQ(Z(7002) + "  END-BLOCK", prot[56001]);
        struct Fall {
            int satz, spalte;
            std::string auswahl;
        } faelle[] = {
            {0, 1, "0:1-7001:10"},
            {7001, 3, "0:1-7001:10"},
            {6600, 12, "6600:1-6600:17"}, // both in the list's second block
        };
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.satz);
            View(1)->Reset_SeleDok(3, 1);
            Cursor(f.satz, f.spalte);
            // as Ctrl+5 does: the word test finds the statement word first
            EXPECT_EQ(0, View(1)->SucheSDFPartner(2));
            EXPECT_EQ(0, View(1)->SucheSDFPartner(1)) << Boxen();
            EXPECT_EQ(f.auswahl, Auswahl());
        }
    }
}

// The names, words and labels the list keeps, each cut to 130 characters: a
// name and a label at and beyond that limit, words written otherwise than
// their names, and a statement word far into a long record.
TEST_F(StrukturTest, SdfStatementTextsKeptExactly) {
    const std::u16string lang = u"LONG-" + std::u16string(125, u'X'); // 130
    const std::u16string laenger = lang + u"YYYYY";                   // 135
    Syhili_Sprache& sp = Syhili_SprachTab[SDF - 1];
    for (const std::u16string& w : {lang, laenger}) {
        Syhili_ParamSatz& p = kdos.emplace_back();
        Testsprachen::Param(p, w.c_str(), 5, {});
        SprachBau::Eintrag(sp.keywords, K_KDO, w, &p);
    }
    SprachBau::Index(sp.keywords);
    const std::u16string marke = u"." + std::u16string(139, u'M'); // 140
    Bereich(SDF, {u"/" + lang, u"/" + laenger, u"/" + marke + u" if (&A)", u"/IF (&B)", u"/If (&C)",
                  u"/END-IF" + std::u16string(300, u' ') + u"; end-if ; END-IF"});
    ASSERT_EQ(0, Check_SDFNeu(doktab[1], View(1), nullref, 0, 0, 2, 0));
    struct Soll {
        std::u16string name, text, marke;
        int satz, spalte;
    } soll[] = {
        {lang, lang, u"", 0, 1},
        {lang, lang, u"", 1, 1}, // the longer name and word cut to the limit
        {u"IF", u"if", marke.substr(0, 130), 2, 142},
        {u"IF", u"IF", u"", 3, 1},
        {u"IF", u"If", u"", 4, 1},
        {u"END-IF", u"END-IF", u"", 5, 1},
        {u"END-IF", u"end-if", u"", 5, 309},
        {u"END-IF", u"END-IF", u"", 5, 318},
    };
    ASSERT_EQ(std::size(soll), sdfstrukturliste.size());
    for (size_t i = 0; i < std::size(soll); ++i) {
        SCOPED_TRACE(i);
        const SDF_StrukturEintrag& e = sdfstrukturliste[i];
        EXPECT_EQ(U8(soll[i].name), U8(std::u16string(e.Name())));
        EXPECT_EQ(U8(soll[i].text), U8(std::u16string(e.Text())));
        EXPECT_EQ(U8(soll[i].marke), U8(std::u16string(e.Marke())));
        EXPECT_EQ(static_cast<int>(soll[i].text.size()), e.Laenge());
        EXPECT_EQ(soll[i].satz, Nr(e.satz));
        EXPECT_EQ(soll[i].spalte, e.spalte);
    }
    // The check itself answers from a fresh list with the same texts.
    EXPECT_EQ(0, Kdo(1, u"STRUCT"));
    EXPECT_EQ("Es wurde kein Fehler festgestellt", Boxen());
    EXPECT_TRUE(sdfstrukturliste.empty());
}

TEST_F(StrukturTest, SdfWordTest) {
    Bereich(SDF, {u"/X"});
    struct Fall {
        const char16_t* text;
        int spalte, rc, wortspalte;
    } faelle[] = {
        {u"/END-IF", 3, 0, 1},    {u"/END-IF", 7, 1, 0},  {u"/ IF-", 4, 0, 2}, {u"/IF", 0, 1, 0},
        {u"/SHOW-FILE", 2, 3, 1}, {u"/NOTHING", 2, 2, 1}, {u"/ = ", 2, 1, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(U8(f.text) + " " + std::to_string(f.spalte));
        sdfwortspalte = 0;
        const std::u16string t = f.text;
        EXPECT_EQ(f.rc, SDF_PruefeWort(doktab[1], t.data(), static_cast<int>(t.size()), f.spalte));
        if (!f.rc) {
            EXPECT_EQ(f.wortspalte, sdfwortspalte);
        }
    }
}

// SDFTEST mode: each fault becomes S marks with notes at the records it
// concerns, set through MARK; nothing goes to the protocol or a message box.
TEST_F(StrukturTest, SdfTestModeSetsMarks) {
    struct Fall {
        const char* name;
        std::vector<std::u16string> zeilen;
        std::vector<std::pair<int, std::string>> marken; // record (from 0), marker and note
    } faelle[] = {
        {"sound", {u"/IF (&A)", u"/END-IF"}, {}},
        {"structures open at the end",
         {u"/BEGIN-BLOCK", u"/IF (&A)", u"/SHOW-FILE X"},
         {{0, "S:SDFTEST: BEGIN-BLOCK - Struktur ist nicht abgeschlossen"},
          {1, "S:SDFTEST: IF - Struktur ist nicht abgeschlossen"}}},
        {"ELSE twice",
         {u"/IF (&A)", u"/ELSE", u"/ELSE", u"/END-IF"},
         {{0, "S:SDFTEST: Mehrfaches ELSE zu diesem IF in Zeile " + Z(3)},
          {2, "S:SDFTEST: Mehrfaches ELSE zu öffnendem IF in Zeile " + Z(1)}}},
        {"ELSE twice in one record: the note names the column, the mark finds the record",
         {u"/SHOW-FILE X", u"/IF (&A) ; ELSE ; ELSE ; END-IF"},
         {{1, "S:SDFTEST: Mehrfaches ELSE zu diesem IF in Zeile " + Z(2) + "(19)"}}},
        {"a closer that does not fit",
         {u"/WHILE (&A)", u"/END-IF"},
         {{0,
           "S:SDFTEST: Öffnendes Element WHILE unpassend zu schliessendem Element END-IF in Zeile " + Z(2)},
          {1,
           "S:SDFTEST: Schliessendes Element END-IF unpassend zu öffnendem Element WHILE in Zeile " + Z(1)}}},
        {"a closer without opener",
         {u"/END-FOR"},
         {{0, "S:SDFTEST: END-FOR - Kein öffnendes Element vorhanden"}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Frisch();
        Bereich(SDF, f.zeilen);
        View(1)->m_schalter.klein = 1; // LOWER ON: MARK keeps the notes' case
        sdffehler = 0;
        EXPECT_EQ(0, Check_SDFNeu(doktab[1], View(1), nullref, 0, 1, 1, 0));
        std::vector<std::pair<int, std::string>> marken;
        for (int i = 0; i < static_cast<int>(f.zeilen.size()); ++i) {
            SatzKopf* k = Get_Satz(Satz(1, i), doktab[1]);
            if (!k->markerbits) continue;
            std::string m(1, static_cast<char>(k->markerbits));
            if (const uint32_t n = Satz_Zusatz(*k).notiz)
                m += ":" + U8(static_cast<const char16_t*>(Mem_HandleZeiger(n)));
            marken.emplace_back(i, m);
        }
        EXPECT_EQ(f.marken, marken);
        EXPECT_EQ(f.marken.empty() ? 0 : 1, sdffehler);
        EXPECT_EQ("", Boxen());
        EXPECT_TRUE(sdfstrukturliste.empty());
    }
    // 258 nested openers: the one too deep is marked.
    Frisch();
    std::vector<std::u16string> zeilen(258, u"/BEGIN-BLOCK");
    Bereich(SDF, zeilen);
    View(1)->m_schalter.klein = 1;
    EXPECT_EQ(0, Check_SDFNeu(doktab[1], View(1), nullref, 0, 1, 1, 0));
    SatzKopf* k = Get_Satz(Satz(1, 257), doktab[1]);
    ASSERT_NE(0u, Satz_Zusatz(*k).notiz);
    EXPECT_EQ("SDFTEST: BEGIN-BLOCK - Zu hohe Schachtelungstiefe",
              U8(static_cast<const char16_t*>(Mem_HandleZeiger(Satz_Zusatz(*k).notiz))));
    EXPECT_EQ(0, Get_Satz(Satz(1, 0), doktab[1])->markerbits);
}

// The MARK operands: the plain line number with at most three leading blanks
// dropped, the note in a literal whose quotes are doubled.
TEST_F(StrukturTest, SdfTestMarkCommand) {
    struct Fall {
        int32_t zeile;
        const char16_t* notiz;
        std::string kdo;
    } faelle[] = {
        {10000, u"IF - x", "1.0000,S,'SDFTEST: IF - x'"},
        {123456, u"a", "12.3456,S,'SDFTEST: a'"},
        {123450000, u"b", "12345.0000,S,'SDFTEST: b'"},
        {20000, u"it's 'quoted''", "2.0000,S,'SDFTEST: it''s ''quoted'''''"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.kdo);
        EXPECT_EQ(f.kdo, U8(SDF_MarkKommando(f.zeile, f.notiz)));
    }
    // A quote in a note reaches the record's note as it was.
    Bereich(SDF, {u"/X"});
    View(1)->m_schalter.klein = 1;
    std::u16string kdo = SDF_MarkKommando(10000, u"a'b) ,c");
    ASSERT_EQ(0, Kdo_Aufruf(Kdo_Mark, doktab[1], View(1), u"MARK", kdo.data(), static_cast<int>(kdo.size())));
    const SatzKopf* k = Get_Satz(Satz(1, 0), doktab[1]);
    ASSERT_NE(0u, Satz_Zusatz(*k).notiz);
    EXPECT_EQ("SDFTEST: a'b) ,c", U8(static_cast<const char16_t*>(Mem_HandleZeiger(Satz_Zusatz(*k).notiz))));
}

// The outline run leaves its lists to the outline parser and tells it by the
// area's running flag whether the structure was sound.
TEST_F(StrukturTest, SdfOutlineRunLeavesItsLists) {
    struct Fall {
        std::vector<std::u16string> zeilen;
        int lauf;
        std::vector<std::string> namen;
    } faelle[] = {
        {{u"/IF (&A)", u"/SHOW-FILE X", u"/END-IF"}, 0, {"IF", "SHOW-FILE", "END-IF"}},
        {{u"/IF (&A)", u"/SHOW-FILE X"},
         1,
         {"IF", "SHOW-FILE", "!Es sind nicht alle Strukturen abgeschlossen", "!" + Z(1) + " - IF "}},
    };
    for (const Fall& f : faelle) {
        Frisch();
        Bereich(SDF, f.zeilen);
        EXPECT_EQ(0, Check_SDFNeu(doktab[1], View(1), nullref, 0, 0, 2, 0));
        EXPECT_EQ(f.lauf, doktab[1]->m_outline.m_sdflauf);
        std::vector<std::string> namen;
        for (size_t i = 0; i < sdfstrukturliste.size(); ++i)
            namen.push_back(U8(std::u16string(sdfstrukturliste[i].Name())));
        EXPECT_EQ(f.namen, namen);
        EXPECT_EQ("", Boxen());
        EXPECT_EQ(0, sdfpruefmodus);
    }
    sdfstrukturliste.Leeren(true);
    sdfkommentarliste.clear();
}

} // namespace
