// RUN with a real user-function library (tests/interp/userlib, built as a shared
// object): parameter descriptors, write-back, the result variables, messages,
// load-once caching and the load and lookup failures.
#include "proc_fixture.h"

#include "core/codetab.h"
#include "interp/userfunktion.h"
#include "interp/variablen.h"

#include <string>

namespace {

using proctest::ProzTest;
using proctest::U8;

const std::u16string LIB = kalw::Utf8ToU16(KALW_USERLIB);

std::u16string VarS(int n) {
    std::u16string s(static_cast<size_t>(maxsatzlen) + 1, u' ');
    s.resize(static_cast<size_t>(Get_VarS(n, s.data(), true)));
    return s;
}

class RunTest : public ProzTest {
  protected:
    short Run(const std::u16string& rest) { return Kdo(0, u"RUN E=" + rest); }
    std::u16string M() const { return u",M='" + LIB + u"'"; }
};

TEST_F(RunTest, SyntaxFehlerRufenNichts) {
    const std::u16string lang(65, u'a');
    const std::u16string faelle[] = {
        u"RUN",
        u"RUN X='Kal_Plus'",
        u"RUN E='" + lang + u"'" + M(),
        u"RUN E='Kal_Plus'" + M() + u",#I100",
        u"RUN E='Kal_Plus'" + M() + u",#I-1",
        u"RUN E='Kal_Plus'" + M() + u",#I5x",
        u"RUN E='Kal_Plus'" + M() + u",#S100",
    };
    Set_VarI(5, 41);
    for (const std::u16string& f : faelle) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, f)) << U8(f);
        EXPECT_EQ("Ungültige oder fehlende Parameter", Boxen()) << U8(f);
    }
    EXPECT_EQ(41, Get_VarI(5)); // nothing was called
    // 64 characters are allowed (the function is then not found).
    host.boxesShown.clear();
    EXPECT_EQ(1, Run(u"'" + std::u16string(64, u'a') + u"'" + M()));
    EXPECT_NE(std::string::npos, Boxen().find("konnte in der Bibliothek")) << Boxen();
}

TEST_F(RunTest, ReferenzenWerdenZurueckgeschriebenLiteraleNie) {
    Set_VarI(5, 41);
    Set_VarS(3, u"abc", 3);
    Set_VarS(4, u"xy", 2);
    Set_VarI(99, 12);
    EXPECT_EQ(0, Run(u"'Kal_Plus'" + M() + u",#I5,#S3,'lit',#S4*2")) << Boxen();
    EXPECT_EQ(42, Get_VarI(5));
    EXPECT_EQ(u"abc!", VarS(3));
    EXPECT_EQ(u"xy", VarS(4)); // "#S4*2" is a text operand passed by value
    EXPECT_EQ(0, Get_VarI(99));
    EXPECT_EQ("", Boxen());
}

TEST_F(RunTest, DeskriptorenUndInfoBlock) {
    Set_VarS(2, u"xyz", 3);
    EXPECT_EQ(0, Run(u"'Kal_Zeige'" + M() + u",'ab',#I7,#S2")) << Boxen();
    const std::u16string erwartet_ende = u" S -1/2/-1 IR7/8/-1 SR2/3/-1";
    const std::u16string s99 = VarS(99);
    ASSERT_GE(s99.size(), erwartet_ende.size()) << U8(s99);
    EXPECT_EQ(erwartet_ende, s99.substr(s99.size() - erwartet_ende.size())) << U8(s99);
    // Version 1, 'C' and the code's name for an area in a code other than UNICODE.
    EXPECT_EQ(u"1CANSI", s99.substr(0, s99.size() - erwartet_ende.size()));
    // The function's message on success is a warning and stays in #S99.
    EXPECT_EQ(U8(s99), Boxen());

    Arb(0)->m_format.code = codeunicode;
    EXPECT_EQ(0, Run(u"'Kal_Zeige'" + M())) << Boxen();
    EXPECT_EQ(u"1UUNICODE", VarS(99));
}

TEST_F(RunTest, FehlerergebnisOhneZurueckschreiben) {
    Set_VarI(5, 1);
    Set_VarS(3, u"abc", 3);
    fehlerflag = 0;
    EXPECT_EQ(1, Run(u"'Kal_Fehler'" + M() + u",#I5,#S3"));
    EXPECT_EQ(5, Get_VarI(99));
    EXPECT_EQ(1, Get_VarI(5));
    EXPECT_EQ(u"abc", VarS(3));
    EXPECT_EQ(1, fehlerflag);
    EXPECT_EQ("", Boxen()); // no message left, none shown

    EXPECT_EQ(1, Run(u"'Kal_FehlerText'" + M()));
    EXPECT_EQ(-3, Get_VarI(99));
    EXPECT_EQ(u"kaputt", VarS(99));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(kalw::BoxIcon::Error, host.boxesShown[0].icon);
}

TEST_F(RunTest, MeldungBeiErfolgIstWarnung) {
    EXPECT_EQ(0, Run(u"'Kal_Plus'" + M() + u",'msg'"));
    EXPECT_EQ(u"Hinweis", VarS(99));
    EXPECT_EQ(0, Get_VarI(99));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ("Hinweis", U8(host.boxesShown[0].text));
    EXPECT_EQ(kalw::BoxIcon::Warning, host.boxesShown[0].icon);
}

TEST_F(RunTest, BibliothekUndEintragNurEinmalGeladen) {
    Set_VarI(1, 0);
    ASSERT_EQ(0, Run(u"'Kal_Aufrufe'" + M() + u",#I1"));
    const int64_t vorher = Get_VarI(1);
    EXPECT_EQ(0, Run(u"'Kal_Plus'" + M() + u",#I2"));
    EXPECT_EQ(0, Run(u"'Kal_Plus,CDECL'" + M() + u",#I2")); // the option is not part of the name
    ASSERT_EQ(0, Run(u"'Kal_Aufrufe'" + M() + u",#I1"));
    EXPECT_EQ(vorher + 2, Get_VarI(1)); // the same loaded copy counted both calls
    int knoten = 0, plus = 0;
    for (UserDllLib* l = userdllliste; l; l = l->next) {
        if (l->name != LIB) continue;
        ++knoten;
        for (UserDllEntry* e = l->entries; e; e = e->next)
            plus += e->name == u"Kal_Plus";
    }
    EXPECT_EQ(1, knoten);
    EXPECT_EQ(1, plus);
}

TEST_F(RunTest, LadeUndSuchfehler) {
    EXPECT_EQ(1, Run(u"'Kal_Plus',M='/kalw/gibt/es/nicht.so'"));
    EXPECT_NE(std::string::npos, Boxen().find("Fehler beim Laden der Bibliothek\n/kalw/gibt/es/nicht.so"))
        << Boxen();
    host.boxesShown.clear();
    EXPECT_EQ(1, Run(u"'Kal_Plus'")); // default name, looked for by the loader's search path
    EXPECT_NE(std::string::npos, Boxen().find("libkaluser.so")) << Boxen();
    host.boxesShown.clear();
    EXPECT_EQ(1, Run(u"'Kal_Fehlt'" + M()));
    EXPECT_NE(std::string::npos, Boxen().find("Das Element\nKal_Fehlt\nkonnte in der Bibliothek\n" + U8(LIB)))
        << Boxen();
}

TEST_F(RunTest, UeberlangeAusgabelaengeWirdBegrenzt) {
    Set_VarS(1, u"kurz", 4);
    EXPECT_EQ(0, Run(u"'Kal_ZuLang'" + M() + u",#S1"));
    const std::u16string s = VarS(1);
    EXPECT_EQ(static_cast<size_t>(maxsatzlen), s.size());
    EXPECT_EQ(u"kurz", s.substr(0, 4));
}

} // namespace
