// Transfer variables, their substitution and the name functions.
#include "transfer/ftvariablen.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "platform/umgebung.h"
#include "platform/ustring.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The variables live in one table shared by the whole program, so it is emptied before each test
// and again afterwards for whatever runs next.
struct FtVarTest : ::testing::Test {
    void SetUp() override { Ft_VarLoeschen(); }
    void TearDown() override { Ft_VarLoeschen(); }
};

std::string A(std::u16string_view s) {
    return kalw::U16ToUtf8(s);
}

TEST_F(FtVarTest, SubstitutionWithoutRescanning) {
    Ft_VarSetzen(u"LName", u"datei.txt");
    Ft_VarSetzen(u"A", u"B");
    Ft_VarSetzen(u"B", u"C");
    Ft_VarSetzen(u"LocFile", u"/tmp/x");
    Ft_VarSetzen(u"RemFile", u"&LocFile"); // a value is never scanned again
    // A variable that exists but is empty is not replaced in this kind of substitution: "&Leer"
    // stays in the text just like the unknown "&Fehlt".
    Ft_VarSetzen(u"Leer", u"");
    Ft_VarSetzen(u"RFile", u"R1");
    Ft_VarSetzen(u"RFileLang", u"R2"); // after RFile: the shorter name wins
    struct Fall {
        const char16_t* ein;
        const char16_t* aus;
    };
    // A name is matched without regard to case and as the beginning of what follows the ampersand,
    // so "&LNameX" gives the value and then X. In "&RFileLang" the earlier entry RFile matches
    // first, which leaves "Lang" behind its value R1. An ampersand with no name after it stays, as
    // in "&&A".
    const Fall faelle[] = {
        {u"&LNAME", u"datei.txt"},
        {u"&lname", u"datei.txt"},
        {u"&LNameX", u"datei.txtX"},
        {u"&A", u"B"},
        {u"x&A&B", u"xBC"},
        {u"&RemFile", u"&LocFile"},
        {u"&Leer &Fehlt &", u"&Leer &Fehlt &"},
        {u"&&A", u"&B"},
        {u"&RFileLang", u"R1Lang"},
        {u"", u""},
    };
    for (const Fall& f : faelle) {
        std::u16string t = f.ein;
        Ft_VarErsetz(t);
        EXPECT_EQ(f.aus, t) << A(f.ein);
    }
    // Setting a name again replaces its value in place.
    Ft_VarSetzen(u"A", u"Z");
    std::u16string t = u"&A";
    Ft_VarErsetz(t);
    EXPECT_EQ(u"Z", t);
}

TEST_F(FtVarTest, SubstitutionLimitAndFullTable) {
    const std::u16string gross(1000, u'v');
    Ft_VarSetzen(u"G", gross);
    std::u16string t;
    for (int i = 0; i < 30; ++i)
        t += u"&G";
    Ft_VarErsetz(t);
    // Thirty values of 1000 characters would give 30000, so the result is cut at the limit and
    // does not grow past it.
    EXPECT_EQ(FTVAR_ERSETZ_MAX, t.size());
    EXPECT_EQ(std::u16string(FTVAR_ERSETZ_MAX, u'v'), t);

    // The variable G would take up one of the places counted next.
    Ft_VarLoeschen();
    for (int i = 0; i < FTVAR_ANZAHL + 5; ++i)
        Ft_VarSetzen(u"V" + kalw::AsciiToU16(std::to_string(i)), u"w");
    // V149 is the 150th name and the last that fits. The five names beyond it are dropped without
    // an error, and the entries already there stay.
    ASSERT_NE(nullptr, Ft_VarWert(u"V149"));
    EXPECT_EQ(nullptr, Ft_VarWert(u"V150"));
}

TEST_F(FtVarTest, LocalAndParameterNames) {
    struct Fall {
        const char16_t* pfad;
        const char16_t *verz, *datei, *ext, *name;
    };
    // The extension starts at the last dot, so "a.b.c" splits into "a.b" and ".c". A dot at the
    // very start of the name begins no extension, and the directory keeps its closing slash.
    const Fall faelle[] = {
        {u"/home/u/daten.txt", u"/home/u/", u"daten", u".txt", u"daten.txt"},
        {u"a.b.c", u"", u"a.b", u".c", u"a.b.c"},
        {u"/v/.profile", u"/v/", u".profile", u"", u".profile"},
        {u"/v/ohne", u"/v/", u"ohne", u"", u"ohne"},
    };
    for (const Fall& f : faelle) {
        // The table is not emptied between rows. A missing extension must therefore be set to an
        // empty text, or ".c" from the second row would still be there for ".profile".
        Ft_LokalNamenVars(f.pfad);
        EXPECT_EQ(f.verz, *Ft_VarWert(u"LPath")) << A(f.pfad);
        EXPECT_EQ(f.datei, *Ft_VarWert(u"LFile")) << A(f.pfad);
        EXPECT_EQ(f.ext, *Ft_VarWert(u"LExt")) << A(f.pfad);
        EXPECT_EQ(f.name, *Ft_VarWert(u"LName")) << A(f.pfad);
    }
    // Runs of blanks count as one separator, also at the start. Only nine parameters have a
    // variable, so the tenth word is dropped.
    Ft_ParamVars(u"  eins zwei  drei 4 5 6 7 8 9 zehn");
    EXPECT_EQ(u"eins", *Ft_VarWert(u"1"));
    EXPECT_EQ(u"drei", *Ft_VarWert(u"3"));
    EXPECT_EQ(u"9", *Ft_VarWert(u"9"));
    EXPECT_EQ(nullptr, Ft_VarWert(u"10"));
}

// A value in a follow-up command line run by the shell stays one word of data,
// whatever it holds and wherever the command puts it (bare, in either quote,
// next to text); the real shell checks it.
TEST_F(FtVarTest, ShellQuotedValuesStayData) {
    const std::string marke = ::testing::TempDir() + "ftvar_shell_marke";
    // A marker left by an earlier run would look like a value that was executed.
    std::remove(marke.c_str());
    const std::u16string m = kalw::Utf8ToU16(marke);
    // The values try command substitution, a second command, each kind of quote, redirection and
    // an empty text. Those that could run something would create the marker file.
    const std::u16string werte[] = {
        u"$(touch " + m + u")",
        u"a; touch " + m,
        u"it's \"quoted\" `touch " + m + u"`",
        u"'",
        u"x'\\''y",
        u"two  blanks & | > < \\",
        u"",
    };
    struct Muster {
        const char16_t* kdo;
        const char16_t *vor, *nach; // around the value in the output
    };
    // The fourth pattern has a shell variable of the command's own, which must still be expanded.
    // It is expected to be unset, which leaves the two blanks after the a. The last pattern puts
    // the value between bare and quoted text of the same word.
    const Muster muster[] = {
        {u"printf '[%s]' &RemFile", u"[", u"]"},
        {u"printf '[%s]' '&RemFile'", u"[", u"]"},
        {u"printf '[%s]' \"&RemFile\"", u"[", u"]"},
        {u"printf '[%s]' \"a $HOME_X &RemFile b\"", u"[a  ", u" b]"},
        {u"printf '[%s]' x&RemFile'y'", u"[x", u"y]"},
    };
    // popen hands the command to the system shell, and the output is read to its end before the
    // stream is closed. If the shell cannot be started, the returned text makes the comparison
    // fail.
    const auto lauf = [](const std::u16string& kdo) {
        std::string aus;
        FILE* p = popen(kalw::U16ToUtf8(kdo).c_str(), "r");
        if (p == nullptr) return std::string("popen failed");
        char puffer[256];
        size_t n;
        while ((n = fread(puffer, 1, sizeof puffer, p)) > 0)
            aus.append(puffer, n);
        pclose(p);
        return aus;
    };
    for (const std::u16string& wert : werte)
        for (const Muster& mu : muster) {
            Ft_VarSetzen(u"RemFile", wert);
            std::u16string kdo = mu.kdo;
            ASSERT_TRUE(Ft_VarErsetz(kdo, FtErsetzArt::Shell));
            // printf repeats its format for each further argument, so a value split into words
            // would show as "[two][blanks]" instead of one pair of brackets. Unlike the plain
            // substitution, an empty value is put in here and gives "[]".
            EXPECT_EQ(A(mu.vor + wert + mu.nach), lauf(kdo)) << A(kdo);
        }
    // An escaped '&' is the command's own; a name of no variable stays as written.
    Ft_VarSetzen(u"RemFile", u"x");
    std::u16string kdo = u"printf '[%s]' \\&RemFile; printf '%s' '&Fehlt'";
    ASSERT_TRUE(Ft_VarErsetz(kdo, FtErsetzArt::Shell));
    // The shell removes the backslash and prints the name itself, although the variable is set to
    // x.
    EXPECT_EQ("[&RemFile]&Fehlt", lauf(kdo)) << A(kdo);
    FILE* f = fopen(marke.c_str(), "r");
    // Opening for reading must fail, since the marker exists only if one of the values was carried
    // out.
    EXPECT_EQ(nullptr, f) << "a value ran as a command";
    if (f) fclose(f);
}

// FTP sends the commands before the transfer one by one, cut at ';': a value
// that would add a command is refused and the text stays as it was.
TEST_F(FtVarTest, FtpCommandValuesCannotAddCommands) {
    struct Fall {
        const char16_t* wert;
        bool ok;
    };
    // A semicolon or a line end, with or without a carriage return, would start another command
    // and is refused. Dollar signs, brackets and quotes pass unchanged because no shell reads this
    // text.
    const Fall faelle[] = {
        {u"datei.txt", true},  {u"x;DELE y", false},      {u"x\r\nDELE y", false},
        {u"x\nDELE y", false}, {u"$(a) 'b' \"c\"", true},
    };
    for (const Fall& f : faelle) {
        Ft_VarSetzen(u"RFile", f.wert);
        // The command has a semicolon of its own, so the check must look at the inserted value and
        // not at the finished text.
        std::u16string kdo = u"SITE CHMOD 644 &RFile;SITE UMASK 022";
        EXPECT_EQ(f.ok, Ft_VarErsetz(kdo, FtErsetzArt::FtpKdo)) << A(f.wert);
        // A refusal leaves even the placeholder in place, so the caller must look at the result
        // before sending the text.
        EXPECT_EQ(f.ok ? u"SITE CHMOD 644 " + std::u16string(f.wert) + u";SITE UMASK 022"
                       : u"SITE CHMOD 644 &RFile;SITE UMASK 022",
                  kdo)
            << A(f.wert);
    }
}

TEST_F(FtVarTest, RunPublishesItsVariables) {
    struct Fall {
        const char16_t *fern, *name;
        char16_t op;
        const char16_t* wert; // null: not set
    };
    // Each row looks at one variable of the same run, with only the remote name and the operation
    // changing. For Call, F gives R, T gives W, D and S both give F, and E stays E. RName is the
    // whole path for a UNIX name, but for "$USER1.DATEI.X" it leaves out the user id.
    const Fall faelle[] = {
        {u"/home/u/a.txt", u"RemFile", u'F', u"/home/u/a.txt"},
        {u"/home/u/a.txt", u"RName", u'F', u"/home/u/a.txt"},
        {u"/home/u/a.txt", u"Call", u'F', u"R"},
        {u"/home/u/a.txt", u"Call", u'T', u"W"},
        {u"/home/u/a.txt", u"Call", u'D', u"F"},
        {u"/home/u/a.txt", u"Call", u'S', u"F"},
        {u"/home/u/a.txt", u"Call", u'E', u"E"},
        {u"$USER1.DATEI.X", u"RName", u'F', u"DATEI.X"},
        {u"$USER1.DATEI.X", u"RUserId", u'F', u"USER1"},
        {u"LIB(S/ELEM/V1)", u"EleName", u'F', u"ELEM"},
        {u"LIB(S/ELEM/V1)", u"LibName", u'F', u"LIB"},
        {u"LIB(S/ELEM/V1)", u"EleVers", u'F', u"V1"},
        {u"x", u"LocFile", u'F', u"/tmp/t/lokal.dat"},
        {u"x", u"LName", u'F', u"lokal.dat"},
        {u"x", u"LPath", u'F', u"/tmp/t/"},
        {u"x", u"1", u'F', u"eins"},
        {u"x", u"2", u'F', u"zwei"},
        {u"x", u"3", u'F', nullptr},
        {u"x", u"LPass", u'F', u"geheim1"},
        {u"x", u"FPass", u'F', u"geheim2"},
        {u"x", u"Mode", u'F', u"B"},
        {u"x", u"Host", u'F', u"h.example"},
        {u"x", u"UserId", u'F', u"ich"},
        {u"x", u"Account", u'F', u"konto"},
        {u"x", u"FtProfil", u'F', u"PROF"},
    };
    for (const Fall& f : faelle) {
        // Without this, a value from the row before could pass for one that this run had set, and
        // the unset "3" could not be checked.
        Ft_VarLoeschen();
        Ft_LaufVarsSetzen({.lokal = u"/tmp/t/lokal.dat",
                           .fern = f.fern,
                           .param = u"eins zwei",
                           .lpass = u"geheim1",
                           .fpass = u"geheim2",
                           .host = u"h.example",
                           .userid = u"ich",
                           .account = u"konto",
                           .profil = u"PROF",
                           .operation = f.op,
                           .uebmodus = u'B'});
        const std::u16string* w = Ft_VarWert(f.name);
        // The pointer is tested before it is used, so a missing variable is reported as a failure
        // and does not end the program.
        if (f.wert == nullptr)
            EXPECT_EQ(nullptr, w) << A(f.fern) << " " << A(f.name);
        else if (w == nullptr)
            ADD_FAILURE() << A(f.fern) << " " << A(f.name) << " not set";
        else
            EXPECT_EQ(f.wert, *w) << A(f.fern) << " " << A(f.name);
    }
}

TEST_F(FtVarTest, Bs2000Names) {
    struct Fall {
        const char16_t* name;
        int rc;
        const char16_t *cat, *user, *file; // null: not set
    };
    // Catalog and user id are optional and stay unset when absent. The last two rows are
    // malformed: one lacks the second colon, the other the dot after the user id. Both return 1
    // and set none of the three.
    const Fall faelle[] = {
        {u":ABC:$USER1.DATEI.X", 0, u"ABC", u"USER1", u"DATEI.X"},
        {u"$USER1.DATEI", 0, nullptr, u"USER1", u"DATEI"},
        {u":C:DATEI", 0, u"C", nullptr, u"DATEI"},
        {u"DATEI", 0, nullptr, nullptr, u"DATEI"},
        {u":ABC$USER.DATEI", 1, nullptr, nullptr, nullptr},
        {u"$USERDATEI", 1, nullptr, nullptr, nullptr},
    };
    for (const Fall& f : faelle) {
        // Variables not set by this name would otherwise still hold the parts of the previous one.
        Ft_VarLoeschen();
        EXPECT_EQ(f.rc, Ft_BS2NamenVars(f.name)) << A(f.name);
        const std::pair<const char16_t*, const char16_t*> werte[] = {
            {u"RCatId", f.cat}, {u"RUserId", f.user}, {u"RFile", f.file}};
        for (const auto& [var, wert] : werte) {
            const std::u16string* w = Ft_VarWert(var);
            if (wert == nullptr)
                EXPECT_EQ(nullptr, w) << A(f.name) << " " << A(var);
            else if (w == nullptr)
                ADD_FAILURE() << A(f.name) << " " << A(var) << " not set";
            else
                EXPECT_EQ(wert, *w) << A(f.name) << " " << A(var);
        }
    }
}

TEST(FtLibElement, Forms) {
    struct Fall {
        const char16_t* name;
        char16_t op;
        int rc;
        const char16_t *lib, *typ, *nam, *ver;
    };
    // One text at each limit and one just above it: 128 characters for the library and 100 for the
    // element, with 24 for the version further down.
    const std::u16string lib128(128, u'L'), lib129(129, u'L');
    const std::u16string n100(100, u'N'), n101(101, u'N');
    // The table below keeps only pointers into these strings, so they have to be named variables
    // that live as long as it does.
    const std::u16string l129 = lib129 + u"(X)";
    const std::u16string n101t = u"L(" + n101 + u")";
    const std::u16string v25 = u"L(S/N/" + std::u16string(25, u'9') + u")";
    // The result is 1 for a library element, 0 for a name to be taken as it is and -1 for a
    // malformed one, such as a missing library or text after the bracket. Without a type, reading
    // assumes S, while deleting leaves it empty. A name starting with * gives 0 for reading, but
    // is an ordinary element name for deleting.
    const Fall faelle[] = {
        {u"LIB(S/NAME/V1)", u'R', 1, u"LIB", u"S", u"NAME", u"V1"},
        {u"LIB(NAME)", u'R', 1, u"LIB", u"S", u"NAME", u""},
        {u"LIB(TYPX/NAME)", u'R', 1, u"LIB", u"TYPX", u"NAME", u""},
        {u"LIB(J/NAME)", u'W', 1, u"LIB", u"J", u"NAME", u""},
        {u"LIB(NAME/V2)", u'D', 1, u"LIB", u"", u"NAME", u"V2"},
        {u"L(*1)", u'R', 0, u"", u"", u"", u""},
        {u"L(+1)", u'W', 0, u"", u"", u"", u""},
        {u"L(*1)", u'D', 1, u"L", u"", u"*1", u""},
        {u"DATEI", u'R', 0, u"", u"", u"", u""},
        {u"(X)", u'R', -1, u"", u"", u"", u""},
        {u"L(X", u'R', -1, u"", u"", u"", u""},
        {u"L(X)Y", u'R', -1, u"", u"", u"", u""},
        {l129.c_str(), u'R', -1, u"", u"", u"", u""},
        {n101t.c_str(), u'R', -1, u"", u"", u"", u""},
        {v25.c_str(), u'R', -1, u"", u"", u"", u""},
    };
    for (const Fall& f : faelle) {
        FtLibTeile t;
        EXPECT_EQ(f.rc, Ft_LibElement(f.name, f.op, t)) << A(f.name);
        // The parts are defined only for result 1, so nothing else is compared in the other cases.
        if (f.rc != 1) continue;
        EXPECT_EQ(f.lib, t.bibliothek) << A(f.name);
        EXPECT_EQ(f.typ, t.typ) << A(f.name);
        EXPECT_EQ(f.nam, t.name) << A(f.name);
        EXPECT_EQ(f.ver, t.version) << A(f.name);
    }
    // The limits themselves are taken.
    FtLibTeile t;
    // All three parts are at their longest at once, which shows that the limits apply to each part
    // and not to the whole name.
    const std::u16string grenze = lib128 + u"(S/" + n100 + u"/" + std::u16string(24, u'9') + u")";
    EXPECT_EQ(1, Ft_LibElement(grenze, u'R', t));
}

TEST(FtEchoExpand, VariablesWithoutAShell) {
    ASSERT_EQ(0, kalw::Umg_Set(u"KALW_FT_TEST", u"wert"));
    // Removed explicitly, because the environment the tests run in might contain it.
    kalw::Umg_Unset(u"KALW_FT_FEHLT");
    struct Fall {
        const char16_t* ein;
        const char16_t* aus;
    };
    // The three spellings $NAME, ${NAME} and %NAME% are replaced. An unknown variable, backquotes,
    // "$(id)" and a lone percent or dollar sign stay as written, so no command is ever run.
    for (const Fall& f : {Fall{u"$KALW_FT_TEST/x", u"wert/x"}, Fall{u"${KALW_FT_TEST}y", u"werty"},
                          Fall{u"%KALW_FT_TEST%.z", u"wert.z"}, Fall{u"$KALW_FT_FEHLT", u"$KALW_FT_FEHLT"},
                          Fall{u"`id` $(id); echo", u"`id` $(id); echo"}, Fall{u"100% $", u"100% $"}}) {
        std::u16string t = f.ein;
        // The function returns the length of the text after expansion: "wert/x" gives 6.
        EXPECT_EQ(static_cast<int>(std::u16string_view(f.aus).size()), Ft_EchoExpand(t));
        EXPECT_EQ(f.aus, t) << A(f.ein);
    }
    // The environment belongs to the whole process, so later tests would still see the variable.
    kalw::Umg_Unset(u"KALW_FT_TEST");
}

TEST(PrefixDateiname, AreaBeforeGlobalAndLibraries) {
    CKalDoc doc;
    std::u16string aus;
    struct Fall {
        const char16_t* arb;  // the area's prefix (null: off)
        const char16_t* glob; // the global prefix (null: off)
        const char16_t* name;
        int rc;
        const char16_t* ergebnis;
    };
    // The prefix goes right behind the opening quote, and a name without quotes is left alone. The
    // area's prefix wins over the global one, but an empty one gives way to it. With "LIB(S/)" the
    // name is put inside the brackets, giving "LIB(S/ELEM)". The result is 2 when the text was
    // changed and 0 when not.
    const Fall faelle[] = {
        {nullptr, nullptr, u"'f' R=P", 0, u"'f' R=P"},
        {u"$U.", nullptr, u"'f' R=P", 2, u"'$U.f' R=P"},
        {nullptr, u"G.", u"'f' R=P", 2, u"'G.f' R=P"},
        {u"A.", u"G.", u"'f' R=P", 2, u"'A.f' R=P"},
        {u"", u"G.", u"'f' R=P", 2, u"'G.f' R=P"},
        {u"LIB(S/)", nullptr, u"'ELEM' R=P", 2, u"'LIB(S/ELEM)' R=P"},
        {u"A.", nullptr, u"f R=P", 0, u"f R=P"},
    };
    for (const Fall& f : faelle) {
        // A null pointer switches the prefix off, while an empty text leaves it on with nothing in
        // it; the fifth row depends on this difference.
        doc.m_fern.fernpraefixan = f.arb != nullptr;
        doc.m_fern.fernpraefix = f.arb ? f.arb : u"";
        fernpraefixan = f.glob != nullptr;
        fernpraefix = f.glob ? f.glob : u"";
        EXPECT_EQ(f.rc, Prefix_Dateiname(&doc, f.name, aus)) << A(f.name);
        EXPECT_EQ(f.ergebnis, aus) << A(f.name);
    }
    // These two are globals and would go on adding the last prefix in later tests.
    fernpraefixan = 0;
    fernpraefix.clear();
}

} // namespace
