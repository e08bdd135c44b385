// SDF parameter records, parameter files and program statement lists.
#include "syhili_fixture.h"

#include "lang/sdfparam.h"

namespace shltest {
namespace {

// An SDF language: commands (class 1) from kdo.txt, statements are class 3,
// operand names 4, values 5, functions 6 from fct.txt, their operands 7 and values 8.
std::string SdfSprache() {
    // An entry's place in this list is its class number: cmd is 1, kommentar 2, stmt 3, up to fval
    // at 8. The tests compare against these numbers, so a new entry belongs at the end. The two
    // file names must match the files Laden() writes.
    return Sektion(3, "SDF", "SDF",
                   {"cmd|COMMAND|kdo.txt", "kommentar|COMMENT|", "stmt||", "par|CMDPAR|", "val|CMDVAL|",
                    "fct|FUNCTION|fct.txt", "fpar|FCTPAR|", "fval|FCTVAL|"});
}

class SdfTest : public SyhiliTest {
  protected:
    // The table counts from 0, so language number 3, which Laden() loads, sits at index 2.
    Syhili_Sprache& S() { return Syhili_SprachTab[2]; }
    // Reads the definitions and loads the SDF language's files; grenze > 0 makes the pool small.
    void Laden(const std::string& kdo, const std::string& fct = "", int grenze = 0) {
        Datei("inst/kdo.txt", kdo);
        Datei("inst/fct.txt", fct);
        // Sections 1 and 2 are fillers that put SDF in third place.
        Definitionen(Sektion(1, "A", "", {"k||"}) + Sektion(2, "B", "", {"k||"}) + SdfSprache());
        // The limit has to be in force before the next call, since that call creates the records.
        // With 0 the current limit stays.
        if (grenze) sdfparamgrenze = grenze;
        Syhili_HandleFile(0, 3);
        // A failing ASSERT leaves just this helper, not the calling test, which then runs on with
        // a language that did not load.
        ASSERT_EQ(1, shlok) << Boxen();
    }
    Syhili_ParamSatz* Satz(std::u16string_view wort) {
        const Syhili_WortEintrag* e = nullptr;
        Syhili_SucheIndex(S().keywords, wort, nullptr, &e);
        // Null has two meanings here: the word is not in the index, or it is there without a
        // record. PoolGrenze uses Klasse() to tell them apart.
        return e ? e->param : nullptr;
    }
};

TEST_F(SdfTest, SatzUndAliasse) {
    // A :ZUB= line opens a group. The command names on one line under it are aliases sharing one
    // record, whereas the two functions on one line are expected to have separate ones.
    Laden(":ZUB=CMD\nEXECUTE EXEC EXE\n:ZUB=CMD\nLOAD\n:ZUB=OFF\nSHOW\n", ":ZUB=FCT\nLENGTH SUBSTRING\n");
    Syhili_ParamSatz* exe = Satz(u"EXE");
    ASSERT_NE(nullptr, exe);
    EXPECT_EQ(exe, Satz(u"EXECUTE"));
    EXPECT_EQ(exe, Satz(u"EXEC"));
    EXPECT_EQ(u"EXECUTE", exe->name);
    EXPECT_EQ(5, exe->mode);
    EXPECT_NE(exe, Satz(u"LOAD"));
    EXPECT_EQ(nullptr, Satz(u"SHOW")); // mode OFF: no record
    // Every function gets a record of its own.
    Syhili_ParamSatz* len = Satz(u"LENGTH(");
    // fct.txt holds the bare name, but the index key carries the opening parenthesis, so a lookup
    // of a function has to include it.
    ASSERT_NE(nullptr, len);
    EXPECT_NE(len, Satz(u"SUBSTRING("));
    EXPECT_EQ(6, len->mode);
    std::u16string voll;
    // The class is in the low byte of the result, hence the mask. The search ends at the blank,
    // ignores case and hands back the full name for the alias.
    EXPECT_EQ(1, Syhili_SucheWort(0, u"exe PROG,X", &voll, S()) & 0xFF);
    EXPECT_EQ(u"EXECUTE", voll);
    EXPECT_EQ(0, Syhili_SucheWort(0, u"SHOW", &voll, S()) & 0xFF);
    // The four are EXECUTE, LOAD, LENGTH and SUBSTRING; the aliases and SHOW add none.
    EXPECT_EQ(4, Syhili_ParamAnzahl());
}

TEST_F(SdfTest, PoolGrenze) {
    Laden(":ZUB=CMD\nEINS\n:ZUB=CMD\nZWEI\n:ZUB=CMD\nDREI\n", "", 2);
    EXPECT_NE(nullptr, Satz(u"EINS"));
    EXPECT_NE(nullptr, Satz(u"ZWEI"));
    EXPECT_EQ(nullptr, Satz(u"DREI"));
    EXPECT_EQ(1, Klasse(3, u"DREI")); // entered without a record
    EXPECT_EQ(1, sdfparamueberlauf);
}

TEST_F(SdfTest, ParameterDatei) {
    struct Fall {
        int16_t tsos;
        // Expected class of OPTION=: 0 means it was not entered, 4 that it is an operand name.
        int option;
    } faelle[] = {{0, 0}, {1, 4}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.tsos);
        Frisch();
        // Must follow Frisch() and precede the reading of the parameter file: the "+" line counts
        // just when this is set.
        shltsos = f.tsos;
        // Column 1 is a marker, column 2 the type, and the name follows. Type 1 becomes an operand
        // name stored as "LINK-NAME=", type 2 a value stored as "=*YES". The blank after *NO is
        // dropped, and the line marked x is not entered.
        Datei("inst/shl/sdf/cmd/ADD-FILE-LINK",
              " 1LINK-NAME\n 1FILE-NAME\n 2*YES\n  *NO \n+1OPTION\nx9FALSCH\n");
        Laden(":ZUB=CMD\nADD-FILE-LINK ADFL\n");
        // Fetched by its alias, yet the file is found under ADD-FILE-LINK, the name the record
        // carries.
        Syhili_ParamSatz* s = Satz(u"ADFL");
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(0, Syhili_LeseKdoParamFile(S(), *s, 5));
        EXPECT_EQ(1, s->state);
        EXPECT_EQ(4, Syhili_SucheIndex(s->params, u"LINK-NAME=", nullptr, nullptr));
        EXPECT_EQ(5, Syhili_SucheIndex(s->params, u"=*YES", nullptr, nullptr));
        EXPECT_EQ(5,
                  Syhili_SucheIndex(s->params, u"=*NO", nullptr, nullptr)); // a blank type repeats the last
        EXPECT_EQ(f.option, Syhili_SucheIndex(s->params, u"OPTION=", nullptr, nullptr));
        EXPECT_EQ(0, Syhili_SucheIndex(s->params, u"FALSCH=", nullptr, nullptr));
        // The SDF lookup: a value, an operand name, a command name in operand position.
        int laenge = 0;
        // The third argument chooses what is looked for: 1 a value, 2 an operand name, 0 a
        // command. The word is passed without the "=" of the index keys, and laenge counts the
        // word alone, 4 for "*YES".
        EXPECT_EQ(5, Syhili_SucheSDF(0, S(), 1, &s->params, S().keywords, u"*YES", &laenge, nullptr, false));
        EXPECT_EQ(4, laenge);
        EXPECT_EQ(
            4, Syhili_SucheSDF(0, S(), 2, &s->params, S().keywords, u"FILE-NAME", &laenge, nullptr, false));
        EXPECT_EQ(0, Syhili_SucheSDF(0, S(), 2, &s->params, S().keywords, u"ADFL", &laenge, nullptr, false));
        EXPECT_EQ(1, Syhili_SucheSDF(0, S(), 0, &s->params, S().keywords, u"ADFL", &laenge, nullptr, false));
    }
}

TEST_F(SdfTest, ParameterDateiOrte) {
    struct Fall {
        const char* datei;
        const char* wort;
        int modus;
        // 1 means the file was read, 2 that none was found.
        int state;
    } faelle[] = {
        {"benutzer/shl/sdf/cmd/KDO", "KDO", 5, 1},
        {"inst/shl/sdf/cmd/KDO", "KDO", 5, 1},
        {"benutzer/shl/sdf/cmd/KDO.txt", "KDO", 5, 1},
        {"inst/shl/sdf/cmd/KDO.txt", "KDO", 5, 1},
        {"inst/shl/sdf/fct/LEN.txt", "LEN(", 6, 1},
        {"inst/shl/sdf/cmd/FEHLT-NICHT", "KDO", 5, 2},
        // A record name never leaves its folder.
        {"inst/geheim", "../../../geheim", 5, 2},
        {"inst/shl/geheim", "../geheim", 5, 2},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.datei);
        Frisch();
        Datei(f.datei, " 1WORT\n");
        // "LEN(" becomes "LEN" for the definition file. Without a parenthesis find() returns npos
        // and substr() keeps the whole word.
        const std::string wort = std::string(f.wort).substr(0, std::string(f.wort).find('('));
        Laden(f.modus == 5 ? ":ZUB=CMD\n" + wort + "\n" : "", f.modus == 6 ? ":ZUB=FCT\n" + wort + "\n" : "");
        Syhili_ParamSatz* s = Satz(kalw::Utf8ToU16(f.wort));
        ASSERT_NE(nullptr, s);
        Syhili_LeseKdoParamFile(S(), *s, f.modus);
        EXPECT_EQ(f.state, s->state);
        EXPECT_EQ(f.state == 1 ? 1u : 0u, s->params.eintraege.size());
        // A missing file is not looked for again.
        Datei("inst/shl/sdf/cmd/" + wort, " 1WORT\n");
        // In the FEHLT-NICHT row cmd/KDO now exists, yet the state must remain 2, because the
        // first result is kept in the record.
        Syhili_LeseKdoParamFile(S(), *s, f.modus);
        EXPECT_EQ(f.state, s->state);
    }
}

TEST_F(SdfTest, ProgrammUndAnweisungsListe) {
    const std::string liste = "; LMS\n:ZUB=STMT\nADD-ELEMENT ADD-ELEM\n:ZUB=OFF\nEND SHOW-ELEMENT\n";
    struct Fall {
        const char* name;
        const char* ort; // folder of the program's list
        std::vector<std::u16string> worte;
        int status;
        const char* programm; // also the program's folder ("LMS" when empty)
    } faelle[] = {
        {"START- command, user folder", "benutzer", {u"START-LMS"}, 4, "LMS"},
        {"START- command, installation folder", "inst", {u"START-LMS"}, 4, "LMS"},
        {"EXECUTE and a name", "inst", {u"EXEC", u"LMS"}, 4, "LMS"},
        {"ZIP-MANAGER is BS2ZIP", "inst", {u"START-ZIP-MANAGER"}, 4, "BS2ZIP"},
        {"no list", "", {u"START-LMS"}, 3, ""},
        {"a name that climbs out of its folder", "inst", {u"EXEC", u"../LMS"}, 3, "../LMS"},
        {"no program start", "inst", {u"LOGOFF"}, 1, ""},
        {"no command", "inst", {u"UNBEKANNT"}, 0, ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Frisch();
        if (*f.ort) {
            // Rows with a folder but no program still get an LMS list, so their status 1 or 0
            // comes from the command and not from an absent list.
            const std::string prog =
                std::string(f.ort) + "/shl/sdf/prog/" + (*f.programm ? f.programm : "LMS");
            Datei(prog + "/stmtlist", liste);
            Datei(prog + "/stmt/ADD-ELEMENT", " 1FROM-FILE\n");
        }
        Laden(":ZUB=CMD\nEXECUTE EXEC\n:ZUB=CMD\nSTART-LMS\n:ZUB=CMD\nSTART-ZIP-MANAGER\n:ZUB=CMD\nLOGOFF\n");
        int slot = -1, st = 0;
        // Words go in one at a time with their position counted from 1. EXEC alone leaves the
        // program open, and the next word names it, so the order matters and the last status
        // counts.
        for (size_t i = 0; i < f.worte.size(); ++i)
            st = Syhili_ErmProgramm(f.worte[i], static_cast<int>(i + 1), S(), &slot);
        EXPECT_EQ(f.status, st);
        EXPECT_EQ(f.status, sdfprogstatus);
        if (st != 4) continue;
        ASSERT_GE(slot, 0);
        EXPECT_EQ(kalw::Utf8ToU16(f.programm), Syhili_StmtTab.slots[slot].programm);
        // 1 stands for the user folder, 2 for the installation folder.
        EXPECT_EQ(std::string(f.ort) == "benutzer" ? 1 : 2, Syhili_StmtTab.slots[slot].verz);
        ASSERT_EQ(&Syhili_StmtTab.slots[slot].liste, Syhili_StmtTab.aktliste);
        // Statements match without case; a "//" lookup searches the list.
        EXPECT_EQ(
            3, Syhili_SucheSDF(1, S(), 0, nullptr, S().keywords, u"show-element", nullptr, nullptr, false));
        std::u16string voll;
        EXPECT_EQ(1, Syhili_SucheWort(1, u"ADD-ELEM X", &voll, S()) & 0xFF);
        EXPECT_EQ(u"ADD-ELEMENT", voll);
        // A statement's parameter file lies in the program's folder.
        const Syhili_WortEintrag* e = nullptr;
        Syhili_SucheIndex(*Syhili_StmtTab.aktliste, u"ADD-ELEMENT", nullptr, &e);
        ASSERT_TRUE(e && e->param);
        // Mode 8 reads a statement's file, as 5 does for a command and 6 for a function.
        Syhili_LeseKdoParamFile(S(), *e->param, 8);
        EXPECT_EQ(1, e->param->state);
        EXPECT_EQ(4, Syhili_SucheIndex(e->param->params, u"FROM-FILE=", nullptr, nullptr));
        // Met again, the slot is reused.
        const int anzahl = Syhili_StmtTab.anzahl;
        // The EXEC LMS row comes back as START-LMS, so both ways of starting a program must lead
        // to the same slot.
        EXPECT_EQ(4,
                  Syhili_ErmProgramm(f.worte.back() == u"LMS" ? u"START-LMS" : f.worte[0], 1, S(), nullptr));
        EXPECT_EQ(anzahl, Syhili_StmtTab.anzahl);
    }
}

// A program without a statement list is looked up once per paint: a list
// installed meanwhile is found once the next paint loads its colours.
TEST_F(SdfTest, FehlendeListeJeMalenEinmal) {
    Laden(":ZUB=CMD\nSTART-LMS\n");
    EXPECT_EQ(3, Syhili_ErmProgramm(u"START-LMS", 1, S(), nullptr));
    Datei("inst/shl/sdf/prog/LMS/stmtlist", "; LMS\n:ZUB=STMT\nADD-ELEMENT\n");
    Datei("inst/shl/sdf/prog/LMS/stmt/ADD-ELEMENT", " 1FROM-FILE\n");
    // The list exists by now, but the earlier miss still holds, and it holds for the lower-case
    // spelling too.
    EXPECT_EQ(3, Syhili_ErmProgramm(u"start-lms", 1, S(), nullptr));
    // Stands for the next paint, which forgets the miss.
    Syhili_LadeFarben(nullptr);
    int slot = -1;
    EXPECT_EQ(4, Syhili_ErmProgramm(u"START-LMS", 1, S(), &slot));
    ASSERT_GE(slot, 0);
    EXPECT_EQ(u"LMS", Syhili_StmtTab.slots[slot].programm);
}

TEST_F(SdfTest, DreiunddreissigsteProgramm) {
    std::string kdo = ":ZUB=CMD\nEXECUTE\n";
    for (int i = 1; i <= 33; ++i) {
        Datei("inst/shl/sdf/prog/P" + std::to_string(i) + "/stmtlist", "S\n");
        std::filesystem::create_directories(inst + "shl/sdf/prog/P" + std::to_string(i) + "/stmt");
    }
    Laden(kdo);
    for (int i = 1; i <= 33; ++i) {
        SCOPED_TRACE(i);
        // Status 2 means a program start whose name is still to come. It has to be set up again
        // before every name.
        ASSERT_EQ(2, Syhili_ErmProgramm(u"EXECUTE", 1, S(), nullptr));
        // P32 takes the last slot. P33 has a list on disk but gets 3, the same status as a program
        // without one.
        EXPECT_EQ(i <= 32 ? 4 : 3,
                  Syhili_ErmProgramm(u"P" + kalw::Utf8ToU16(std::to_string(i)), 2, S(), nullptr));
    }
    EXPECT_EQ(32, Syhili_StmtTab.anzahl);
}

TEST_F(SdfTest, ProgrammSucheUndBloecke) {
    Datei("inst/shl/sdf/prog/LMS/stmtlist", "END ADD-ELEMENT\n");
    std::filesystem::create_directories(inst + "shl/sdf/prog/LMS/stmt");
    Laden(":ZUB=CMD\nSTART-LMS\n:ZUB=CMD\nREMARK\n");
    Fuelle(1, {u"/REMARK X", u"/START-LMS", u"//ADD-ELEMENT A", u"//END", u"/REMARK Y", u"//END"});
    CKalDoc* d = Arb(1);
    d->m_sprache = 3;
    // Three steps from the first record lead to the fourth, the first //END.
    const FarRef vierter =
        Get_NextSatz(Get_NextSatz(Get_NextSatz(d->m_liste.erstsatz, d, nullptr), d, nullptr), d, nullptr);
    EXPECT_EQ(0, Syhili_SucheProgramm(d, S(), vierter));
    EXPECT_EQ(4, sdfprogstatus);
    EXPECT_EQ(1, d->m_sprachstand.stmtaktiv);
    // Nothing before the first record starts a program, so the search fails, but it is noted as
    // done until the document is modified.
    EXPECT_EQ(1, Syhili_SucheProgramm(d, S(), d->m_liste.erstsatz));
    EXPECT_EQ(1, d->m_sprachstand.stmtgesucht);
    d->SetModifiedFlag(true);
    EXPECT_EQ(0, d->m_sprachstand.stmtgesucht);

    // A block takes 59 characters, of which the test reads 58: program name at 0, first line at
    // 35, last line at 47.
    std::vector<char16_t> aus(59 * 4, u'#');
    int anzahl = -1;
    EXPECT_EQ(0, Syhili_SdfProgBloecke(d, aus.data(), 4, &anzahl));
    ASSERT_EQ(2, anzahl);
    const std::u16string erster(aus.data(), 58);
    EXPECT_EQ(u"LMS", erster.substr(0, 3));
    EXPECT_EQ(u"0003.00", erster.substr(35, 7));
    EXPECT_EQ(u"0004.00", erster.substr(47, 7));
    const std::u16string zweiter(aus.data() + 59, 58);
    // /REMARK Y in record 5 ends the first block, so the //END in record 6 forms a second.
    EXPECT_EQ(u"0006.00", zweiter.substr(35, 7));
    // With room for one block the result is 3, and the count gives the blocks delivered, not the
    // two that exist.
    EXPECT_EQ(3, Syhili_SdfProgBloecke(d, aus.data(), 1, &anzahl));
    EXPECT_EQ(1, anzahl);
}

} // namespace
} // namespace shltest
