// The labels the tab strip of open windows gets when a frame's title changes:
// local files, remote files and library elements, one or several views.
#include <gtest/gtest.h>

#include "platform/ustring.h"
#include "shell/treeaktion.h"
#include "tree/drivedata.h"

namespace {

struct Fall {
    const char16_t* fenstertext;
    const char16_t* fernobjekt;
    bool geaendert;
    const char16_t* reiter;
    const char16_t* view;
};

TEST(ReiterTexte, LokaleUndFerneNamen) {
    const Fall faelle[] = {
        // A local file: the name behind the last '/', after the area number.
        {u"<1> /daten/eins.txt", u"", false, u"<1> eins.txt", u"<1> /daten/eins.txt"},
        // Two views: the first tab names the file, the second only its view number.
        {u"<1> /daten/eins.txt:1", u"", false, u"<1:1> eins.txt", u"<1:1> "},
        {u"<1> /daten/eins.txt:2", u"", false, u"<1:2> ", u"<1:2> "},
        // A local name that the title shows with "R=" is cut before it.
        {u"<5> /tmp/a R=prof", u"", false, u"<5> a ", u"<5> /tmp/a R=prof"},
        // No area number: the window text as it is.
        {u"Ausgabe", u"", false, u"Ausgabe", u"Ausgabe"},
        {u"", u"", false, u"", u""},
        // A remote library element: the element's name.
        {u"<3> LIB(ELEMENT) R=p  L=/tmp/k", u"LIB(ELEMENT)", false, u"<3> ELEMENT",
         u"<3> LIB(ELEMENT) R=p  L=/tmp/k"},
        {u"<3> LIB(ELEMENT) R=p:1", u"LIB(ELEMENT)", false, u"<3:1> ELEMENT", u"<3:1> "},
        {u"<3> LIB(ELEMENT) R=p:2", u"LIB(ELEMENT)", false, u"<3:2> ", u"<3:2> "},
        // Five characters in parentheses, or a leading '*', are no element name.
        {u"<3> LIB(ABCDE) R=p", u"LIB(ABCDE)", false, u"<3> LIB(ABCDE)", u"<3> LIB(ABCDE) R=p"},
        {u"<3> LIB(*POS) R=p", u"LIB(*POS)", false, u"<3> LIB(*POS)", u"<3> LIB(*POS) R=p"},
        // A remote path: its last part, and the modified mark.
        {u"<4> /home/u/datei.txt R=p", u"/home/u/datei.txt", true, u"<4> datei.txt *",
         u"<4> /home/u/datei.txt R=p"},
        {u"<4> C:\\work\\d.txt R=p", u"C:\\work\\d.txt", false, u"<4> d.txt", u"<4> C:\\work\\d.txt R=p"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(kalw::U16ToUtf8(f.fenstertext));
        ReiterQuelle q;
        q.fenstertext = f.fenstertext;
        q.titel = u"Titel";
        q.fernobjekt = f.fernobjekt;
        q.fernprofil = q.fernobjekt.empty() ? u"" : u"p";
        q.geaendert = f.geaendert;
        const ReiterTexte t = Reiter_Texte(q);
        EXPECT_EQ(kalw::U16ToUtf8(f.reiter), kalw::U16ToUtf8(t.reiter));
        EXPECT_EQ(kalw::U16ToUtf8(f.view), kalw::U16ToUtf8(t.view));
        EXPECT_EQ("Titel", kalw::U16ToUtf8(t.arb));
    }
}

TEST(ReiterTexte, MyProfilLokalNimmtDieLokaleRegel) {
    ReiterQuelle q;
    q.fenstertext = u"<2> /lokal/kopie.txt";
    q.fernobjekt = u"LIB(ELEMENT)";
    q.fernprofil = u"p";
    q.mylokal = true;
    EXPECT_EQ("<2> kopie.txt", kalw::U16ToUtf8(Reiter_Texte(q).reiter));
}

} // namespace

namespace {

TEST(BaumBild, BlockUndZustaende) {
    // Kind 1 (block 2): collapsed without marks and without the match filter is b + 1.
    EXPECT_EQ(3, Baum_BildNummer(1, false, false, false));
    EXPECT_EQ(2, Baum_BildNummer(1, false, false, true));
    EXPECT_EQ(2 + 4 + 2 + 1, Baum_BildNummer(1, true, true, false));
    EXPECT_EQ(218 + 4, Baum_BildNummer(37, true, false, true));
    EXPECT_EQ(66 + 2 + 1, Baum_BildNummer(26, false, true, false));
    // Kinds without a block keep their image.
    for (int art : {0, 7, 15, 39, 41})
        EXPECT_EQ(-1, Baum_BildNummer(art, true, true, true)) << art;
}

} // namespace
