// The mark column of a directory listing on a real folder: digits read a file
// or list a folder into that area, F into a new area, N lists in place, A
// appends, E erases after its question, K copies the name into the command field.
#include "ansicht_fixture.h"

#include "core/meldnr.h"
#include "core/meldung.h"
#include "fileio/zipzugriff.h"
#include "platform/uihost.h"
#include "fileio/dateiliste.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using ansichttest::AnsichtTest;
using ansichttest::U8;
namespace fs = std::filesystem;

class DateilisteKdoTest : public AnsichtTest {
  protected:
    std::string ordner;
    const std::string quotedatei = "b'c d.txt"; // a quote and a blank in the name
    const std::string quoteordner = "sub dir'x";

    void SetUp() override {
        AnsichtTest::SetUp();
        ordner = verz + "/liste";
        fs::create_directories(ordner + "/" + quoteordner);
        std::ofstream(ordner + "/a.txt") << "zeile1\nzeile2\n";
        std::ofstream(ordner + "/" + quotedatei) << "quote\n";
        std::ofstream(ordner + "/" + quoteordner + "/innen.txt") << "innen\n";
        Liste();
    }
    // FSTAT of the folder into area 9, shown.
    void Liste() {
        ASSERT_EQ(0, Kdo(1, u"FSTAT '" + kalw::Utf8ToU16(ordner) + u"/*.*'")) << Boxen();
        ASSERT_NE(nullptr, doktab[9]);
        ASSERT_EQ(1, doktab[9]->m_arbstand.arbart);
        Zeige(9, 100, 20);
    }
    // The listing line whose text contains the name.
    FarRef Zeile(int n, const std::string& name) {
        for (FarRef r = doktab[n]->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, doktab[n], nullptr)) {
            const SatzKopf* k = Get_Satz(r, doktab[n]);
            if (!k || k->laenge <= 0) continue;
            std::u16string t(static_cast<size_t>(k->laenge), u' ');
            Get_SatzText(r, doktab[n], t.data());
            if (U8(t).find("/" + name + " ") != std::string::npos) return r;
        }
        return nullref;
    }
    void Markiere(int n, const std::string& name, char16_t c) {
        SatzKopf* k = Get_Satz(Zeile(n, name), doktab[n]);
        ASSERT_NE(nullptr, k) << name << "\n" << Bild(n);
        k->markzeichen = c;
    }
    int Enter(int n) {
        CKalView* v = View(n);
        std::fill(std::begin(v->m_kdofeld), std::end(v->m_kdofeld), u' ');
        EXPECT_EQ(0, v->Check_WinSaetze(1));
        short lief = 0;
        const int c = v->Mark_Pruefen(&lief);
        v->Check_WinSaetze(4);
        return c;
    }
};

TEST_F(DateilisteKdoTest, ADigitReadsTheFileAfterTheOverwriteQuestion) {
    Markiere(9, "a.txt", u'3');
    EXPECT_EQ(0, Enter(9));
    ASSERT_NE(nullptr, doktab[3]);
    EXPECT_EQ("zeile1\nzeile2", Bild(3));
    EXPECT_EQ(ordner + "/a.txt", U8(doktab[3]->m_dateiname));
    EXPECT_EQ(u' ', Get_Satz(Zeile(9, "a.txt"), doktab[9])->markzeichen);

    // Area 3 modified: the question comes first; No keeps the line's digit.
    doktab[3]->Set_Modif();
    host.boxesShown.clear();
    host.boxAnswers.push_back(kalw::ID_NO);
    Markiere(9, quotedatei, u'3');
    EXPECT_EQ(0, Enter(9));
    EXPECT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ("zeile1\nzeile2", Bild(3));
    EXPECT_EQ(u'3', Get_Satz(Zeile(9, quotedatei), doktab[9])->markzeichen);
    // Yes reads the file whose name holds a quote and a blank.
    host.boxAnswers.push_back(kalw::ID_YES);
    EXPECT_EQ(0, Enter(9));
    EXPECT_EQ("quote", Bild(3));
}

TEST_F(DateilisteKdoTest, TheListingsOwnNumberIsRefused) {
    Markiere(9, "a.txt", u'9');
    EXPECT_EQ(92, Enter(9));
    ASSERT_FALSE(host.boxesShown.empty());
    EXPECT_TRUE(U8(host.boxesShown.back().text).starts_with("Fehlerhafter Inhalt"));
}

TEST_F(DateilisteKdoTest, FoldersAreListedIntoAnAreaInPlaceOrAppended) {
    // A digit on a folder line lists that folder into the area.
    Markiere(9, quoteordner, u'5');
    EXPECT_EQ(0, Enter(9));
    ASSERT_NE(nullptr, doktab[5]);
    EXPECT_NE(std::string::npos, Bild(5).find("innen.txt")) << Bild(5);
    EXPECT_EQ(1, doktab[5]->m_arbstand.arbart);
    EXPECT_FALSE(doktab[5]->IsModified());

    // A appends the folder's listing after the last line; a compacted listing
    // is widened first and compacted again.
    const int spalte = View(9)->m_kompaktspalte;
    EXPECT_GT(spalte, 0);
    const int vorher = doktab[9]->m_liste.satzanz;
    Markiere(9, quoteordner, u'A');
    EXPECT_EQ(0, Enter(9));
    EXPECT_EQ(vorher + 1, doktab[9]->m_liste.satzanz);
    const SatzKopf* l = Get_Satz(doktab[9]->m_liste.letztsatz, doktab[9]);
    std::u16string t(static_cast<size_t>(l->laenge), u' ');
    Get_SatzText(doktab[9]->m_liste.letztsatz, doktab[9], t.data());
    EXPECT_NE(std::string::npos, U8(t).find("innen.txt")) << Bild(9);
    EXPECT_GT(View(9)->m_kompaktspalte, spalte);                   // the appended name is longer
    EXPECT_EQ(static_cast<size_t>(l->laenge), Bild(9).find('\n')); // every line of the same width

    // N lists the folder in place, from line 1; the name's quote does not end the operand.
    Markiere(9, quoteordner, u'N');
    EXPECT_EQ(0, Enter(9));
    EXPECT_EQ(1, doktab[9]->m_liste.satzanz) << Bild(9);
    EXPECT_NE(std::string::npos, Bild(9).find("innen.txt"));
    EXPECT_EQ(10000, Get_Satz(doktab[9]->m_liste.erstsatz, doktab[9])->zeilnum);
}

TEST_F(DateilisteKdoTest, EraseAsksFirst) {
    const std::string pfad = ordner + "/" + quotedatei;
    host.boxAnswers.push_back(kalw::ID_NO);
    Markiere(9, quotedatei, u'E');
    EXPECT_EQ(0, Enter(9));
    EXPECT_TRUE(fs::exists(pfad));
    EXPECT_FALSE(Ref_Null(Zeile(9, quotedatei)));
    ASSERT_FALSE(host.boxesShown.empty());

    host.boxAnswers.push_back(kalw::ID_YES);
    Markiere(9, quotedatei, u'E');
    const int vorher = doktab[9]->m_liste.satzanz;
    EXPECT_EQ(0, Enter(9));
    EXPECT_FALSE(fs::exists(pfad));
    EXPECT_TRUE(Ref_Null(Zeile(9, quotedatei)));
    EXPECT_EQ(vorher - 1, doktab[9]->m_liste.satzanz);
}

TEST_F(DateilisteKdoTest, KPutsTheBareNameIntoTheCommandField) {
    Markiere(9, "a.txt", u'K');
    EXPECT_EQ(200, Enter(9));
    const std::string name = ordner + "/a.txt";
    const std::u16string feld(View(9)->m_kdofeld, name.size() + 1);
    EXPECT_EQ(name + " ", U8(feld));
}

TEST_F(DateilisteKdoTest, FOpensTheFileInANewArea) {
    for (int n = 0; n < 9; ++n)
        Arb(n); // the first free number is 10
    Markiere(9, "a.txt", u'F');
    EXPECT_EQ(0, Enter(9));
    ASSERT_NE(nullptr, doktab[10]);
    EXPECT_EQ("zeile1\nzeile2", Bild(10));
    // No free number: 3008, nothing opened.
    for (int n = 11; n < ARB_USERANZ; ++n)
        Arb(n);
    host.boxesShown.clear();
    Markiere(9, "a.txt", u'F');
    EXPECT_EQ(0, Enter(9));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_TRUE(U8(host.boxesShown[0].text).starts_with("Kein freie")) << U8(host.boxesShown[0].text);
}

// A ZIP archive of two elements listed with FSTAT ...,A: a digit reads an
// element, E asks 3394 and erases only after Yes.
TEST_F(DateilisteKdoTest, ElementsOfAnArchiveListing) {
    const std::u16string archiv = kalw::Utf8ToU16(ordner + "/paket.zip");
    Fuelle(2, {u"erstes"});
    Fuelle(3, {u"zweites", u"element"});
    for (auto [n, name] : {std::pair{2, u"eins.txt"}, std::pair{3, u"zwei.txt"}}) {
        ZipName z;
        std::copy(archiv.begin(), archiv.end(), z.archiv);
        std::copy_n(name, std::char_traits<char16_t>::length(name), z.element);
        ASSERT_EQ(0, Zip_WriteElement(z, doktab[n], 0, 0, 0, 1)) << Boxen();
    }
    ASSERT_EQ(0, Kdo(1, u"FSTAT '" + archiv + u"',A")) << Boxen();
    ASSERT_EQ(4, doktab[9]->m_arbstand.arbart);
    Zeige(9, 100, 20);
    ASSERT_EQ(2, doktab[9]->m_liste.satzanz) << Bild(9);
    auto zeile = [&](const char* name) {
        for (FarRef r = doktab[9]->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, doktab[9], nullptr))
            if (const SatzKopf* k = Get_Satz(r, doktab[9]); k && k->laenge > 0) {
                std::u16string t(static_cast<size_t>(k->laenge), u' ');
                Get_SatzText(r, doktab[9], t.data());
                if (U8(t).find(name) != std::string::npos) return r;
            }
        return nullref;
    };
    Get_Satz(zeile("zwei.txt"), doktab[9])->markzeichen = u'5';
    EXPECT_EQ(0, Enter(9));
    ASSERT_NE(nullptr, doktab[5]);
    EXPECT_EQ("zweites\nelement", Bild(5));
    EXPECT_EQ(10, doktab[5]->m_arbstand.arbart);

    host.boxesShown.clear();
    host.boxAnswers.push_back(kalw::ID_NO);
    Get_Satz(zeile("eins.txt"), doktab[9])->markzeichen = u'E';
    EXPECT_EQ(0, Enter(9));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_TRUE(U8(host.boxesShown[0].text).starts_with("Soll das Element\neins.txt"))
        << U8(host.boxesShown[0].text);
    EXPECT_FALSE(Ref_Null(zeile("eins.txt")));
    host.boxAnswers.push_back(kalw::ID_YES);
    Get_Satz(zeile("eins.txt"), doktab[9])->markzeichen = u'E';
    EXPECT_EQ(0, Enter(9));
    EXPECT_TRUE(Ref_Null(zeile("eins.txt")));
    EXPECT_EQ(1, doktab[9]->m_liste.satzanz);
    // The archive holds the other element only.
    ASSERT_EQ(0, Kdo(1, u"FSTAT '" + archiv + u"',A"));
    EXPECT_EQ(std::string::npos, Bild(9).find("eins.txt"));
    EXPECT_NE(std::string::npos, Bild(9).find("zwei.txt"));
}

TEST(DateilisteQuote, QuotesAreDoubled) {
    std::u16string s = u"x";
    EXPECT_EQ(2, String_Quote(s, u"a'b'c"));
    EXPECT_EQ(u"x'a''b''c'", s);
}

} // namespace
