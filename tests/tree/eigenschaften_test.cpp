// "Eigenschaften" of tree items: the texts for archive elements, remote files,
// local files and drives, and which dialog a profile gets.
#include <gtest/gtest.h>

#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/satzliste.h"
#include "core/satz.h"
#include "dialogs/dialoghost.h"
#include "fileio/zipzugriff.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "tempverz.h"
#include "transfer/ftebenen.h"
#include "transfer/ftprofil.h"
#include "tree/eigenschaften.h"
#include "tree/klick.h"
#include "tree/oeffnen.h"
#include "tree/profilbaum.h"
#include "tree/qt/dienste_qt.h"
#include "ziptest.h"

#include <sys/stat.h>

namespace {

// The tests build paths as narrow strings, while the Zip and Eigen functions take UTF-16 text.
std::u16string U(const std::string& s) {
    return kalw::NameFromNative(s);
}

// Replaces the UI and dialog hosts with headless ones that record what would be shown, so a test
// can read boxes and dialogs back. The base fixture is set up first and torn down last.
struct Eigenschaften : FtEbenenTest {
    kalw::HeadlessUiHost host;
    kalw::HeadlessDialogHost dialoge;
    LaufwerkInfoDienst alt = nullptr;
    void SetUp() override {
        FtEbenenTest::SetUp();
        host.echoToStderr = false;
        kalw::SetUi(&host);
        kalw::SetDialogs(&dialoge);
    }
    void TearDown() override {
        Set_LaufwerkInfoDienst(nullptr);
        // Tree_Baum hands out trees that outlive a single test, so nodes left here would still be
        // present in the next one. They go while the headless hosts are still installed.
        for (int m = BAUM_ARB; m <= BAUM_MY; ++m)
            Tree_Baum(m).Alles_Loeschen();
        kalw::SetDialogs(nullptr);
        kalw::SetUi(nullptr);
        FtEbenenTest::TearDown();
    }
};

// Shared between a test and Info: the test fills it before each call, and Info returns it whatever
// path is asked for.
LaufwerkInfo info;
LaufwerkInfo Info(const std::string&) {
    return info;
}

// A drive shows its volume name only when it has one, then the file system
// type and the logical sizes; the box is captioned "Eigenschaften", OK only.
TEST_F(Eigenschaften, ADriveWithoutVolumeNameHasNoNameLine) {
    Set_LaufwerkInfoDienst(Info);
    CEigTree& l = Tree_Baum(BAUM_LAUFWERKE);
    // Tree_Eigenschaften works on the tree's m_knoten, which is set directly here instead of
    // through a click.
    l.m_knoten = l.Neu_Item(nullptr, KN_LAUFWERK, u"/");
    const std::u16string logisch = u"Logical Information\n"
                                   u"Free for User\t3221225472 (Bytes) = 3072 (Mb) = 3 (Gb)\n"
                                   u"Total on Disk\t10737418240 (Bytes) = 10240 (Mb) = 10 (Gb)\n"
                                   u"Free on Disk\t4294967296 (Bytes) = 4096 (Mb) = 4 (Gb)\n";
    const struct {
        const char16_t* name;
        std::u16string text;
    } faelle[] = {
        {u"", u"File-System-Type\text4\n" + logisch},
        {u"DATEN", u"Volume-Name\tDATEN\nFile-System-Type\text4\n" + logisch},
    };
    for (const auto& f : faelle) {
        // The last three values are free for user, total and free on disk. 3ull << 30 is
        // 3221225472 bytes, shown as 3072 Mb and 3 Gb; the ull suffix is needed because these
        // values do not fit a 32-bit int.
        info = {true, f.name, u"ext4", true, 3ull << 30, 10ull << 30, 4ull << 30};
        // The host collects boxes, so without clearing, the second case would find two and fail
        // the count.
        host.boxesShown.clear();
        Tree_Eigenschaften(l);
        ASSERT_EQ(1u, host.boxesShown.size());
        EXPECT_EQ(f.text, host.boxesShown[0].text);
        EXPECT_EQ(u"Eigenschaften", host.boxesShown[0].caption);
        EXPECT_EQ(kalw::BOX_OK, host.boxesShown[0].buttons);
    }
    // Without the window's storage information the system answers for the root.
    Set_LaufwerkInfoDienst(nullptr);
    const LaufwerkInfo wurzel = Laufwerk_Info("/");
    EXPECT_TRUE(wurzel.gelesen);
    EXPECT_FALSE(wurzel.typ.empty());
    EXPECT_GT(wurzel.gesamt, 0u);
}

// A ZIP element shows both sizes, read from the archive listing's columns.
TEST_F(Eigenschaften, AZipElementShowsBothSizes) {
    const std::string a = tmp / "a.zip";
    // 3000 equal characters compress well, which is why the packed size must lie strictly between
    // 0 and 3000. The value 0x01 is the read-only bit behind the "--R--" expected below.
    ASSERT_TRUE(ziptest::Baue(a, {{"x.txt", std::string(3000, 'x'), 0x01}}));
    SatzListe* liste = Get_SatzListe(1);
    int anzahl = 0;
    ASSERT_EQ(0, Zip_ListDir(U(a), liste, &anzahl, u'S'));
    SatzKopf* kopf = Get_Satz(liste->erstsatz, nullptr);
    // Get_SatzText receives only a pointer, so the string must already have the record's full
    // length. The text is copied out before the chain is freed.
    std::u16string zeile(static_cast<size_t>(kopf->laenge), u' ');
    Get_SatzText(liste->erstsatz, nullptr, zeile.data());
    Free_SatzKette(liste);
    // The name fills the first 256 columns and the attributes follow. A shorter record would make
    // substr(256) throw or leave no attributes.
    ASSERT_GT(zeile.size(), 256u);
    CDriveData elem(KN_ZIPELEM);
    elem.m_attr = zeile.substr(256);
    const std::u16string text = Eigen_ZipText(elem, U(a) + u"(x.txt)");
    const std::u16string kopfzeile =
        u"ZIP-Element: \t" + U(a) + u"(x.txt)\n\nSize uncompressed: \t       3000\n";
    EXPECT_EQ(kopfzeile, text.substr(0, kopfzeile.size())) << kalw::U16ToUtf8(text);
    const size_t gepackt = text.find(u"Size compressed: \t");
    ASSERT_NE(std::u16string::npos, gepackt);
    // The label "Size compressed: \t" is 18 characters long and the number is right-aligned in 11
    // columns; stoi skips the leading blanks.
    const std::u16string groesse = text.substr(gepackt + 18, 11);
    const int bytes = std::stoi(kalw::U16ToUtf8(groesse));
    EXPECT_GT(bytes, 0);
    EXPECT_LT(bytes, 3000);
    EXPECT_NE(std::u16string::npos, text.find(u"\nAttr: \t\t--R--\nDate: \t\t")) << kalw::U16ToUtf8(text);
    // The text ends with the time and no line break, so the third character from the end is the
    // last colon.
    EXPECT_EQ(u':', text[text.size() - 3]);
    EXPECT_EQ(u"ZIP-Directory: \td", Eigen_ZipText(CDriveData(KN_ZIPVERZ), u"d").substr(0, 17));
}

// A remote file: the common lines, then the lines of the profile type.
TEST_F(Eigenschaften, RemoteFileByProfileType) {
    CDriveData k(KN_FERNDATEI_NEU);
    std::u16string a(80, u' ');
    // Overwrites exactly as many characters as the text has, so the record stays 80 columns long
    // and later columns do not shift.
    const auto setze = [&](size_t spalte, std::u16string_view t) { a.replace(spalte, t.size(), t); };
    // Leading blanks are dropped and trailing ones kept: this size appears as "12345" followed by
    // six blanks, " 2048" as "2048", and "EDF041  " unchanged.
    setze(0, u"       12345");
    setze(13, u"rwx--");
    setze(20, u"01.02.2024");
    setze(32, u"10:11:12");
    setze(41, u"NONE");
    setze(46, u"  PAM");
    setze(52, u"B");
    setze(54, u" 2048");
    setze(60, u"EDF041  ");
    setze(69, u"USERID01");
    k.m_attr = a;
    // Has no line break at the end, so the lines of a profile type start with their own.
    const std::u16string gemeinsam =
        u"Profil: \t\tP\nFile: \t\t:A:$U.F\nSize: \t\t12345      \nAttr: \t\trwx--\n"
        u"Date: \t\t01.02.2024\nTime: \t\t10:11:12";
    EXPECT_EQ(gemeinsam + u"\nPSWord Share: \tNONE\nFcbType: \t\tPAM\nRecForm: \tB\nRecSize: \t\t2048\n"
                          u"CCSName: \tEDF041  \nUserId: \t\tUSERID01\n\n\t\t*** Migrated ***",
              Eigen_FernText(k, u"P", u":A:$U.F", FTTYP_OPENFT_BS2));
    k.m_art = KN_FERNDATEI;
    // Blanks column 41 up to the end (41 + 39 = 80). The columns before it stay, since the common
    // lines are built from them.
    a.replace(41, 39, std::u16string(39, u' '));
    setze(41, u"-rw-r--r--");
    setze(52, u"      3");
    setze(60, u"benutzer");
    setze(69, u"gruppe  ");
    k.m_attr = a;
    EXPECT_EQ(gemeinsam +
                  u"\nAttributes: \t-rw-r--r--\nLinkCount: \t3\nUser: \t\tbenutzer\nGroup: \t\tgruppe  ",
              Eigen_FernText(k, u"P", u":A:$U.F", FTTYP_FTP_UNIX));
    // The same record without extra lines: the profile type, not the content of the columns,
    // decides whether they appear.
    EXPECT_EQ(gemeinsam, Eigen_FernText(k, u"P", u":A:$U.F", FTTYP_FTP_BS2));
}

// A local file or folder: size, links, the three times and the attribute words.
TEST_F(Eigenschaften, LocalFileStatus) {
    // The leading dot is what makes the folder "Hidden"; the file inside it has no dot and does
    // not get that word.
    const std::string d = tmp / ".versteckt";
    std::filesystem::create_directory(d);
    SchreibDatei(d + "/f.txt", "12345");
    const std::u16string t = Eigen_LokalText(d + "/f.txt");
    // The first 35 characters end right after the "Last Modification" label, which leaves out the
    // time that changes with each run.
    EXPECT_EQ(u"Size\t\t5\nLinks\t\t1\nLast Modification\t", t.substr(0, 35)) << kalw::U16ToUtf8(t);
    EXPECT_NE(std::u16string::npos, t.find(u"\nCreation\t\t"));
    EXPECT_NE(std::u16string::npos, t.find(u"\nLast Access\t"));
    EXPECT_NE(std::u16string::npos, t.find(u"\nAttributes\t\tReadAccess WriteAccess \n"));
    const std::u16string v = Eigen_LokalText(d);
    EXPECT_NE(std::u16string::npos,
              v.find(u"Attributes\t\tDirectory ReadAccess WriteAccess ExecAccess Hidden \n"))
        << kalw::U16ToUtf8(v);
    EXPECT_TRUE(Eigen_LokalText(d + "/fehlt").empty());
}

// A profile on a level with a maintenance password shows the password panel, never the profile.
TEST_F(Eigenschaften, AProtectedProfileIsNotShown) {
    CFtProf prof;
    prof.m_profilname = u"P";
    prof.m_host = u"h";
    ASSERT_NE(0, prof.SchreibProfil(3));
    CEigTree& p = Tree_Baum(BAUM_PROFILE);
    CDriveData* k = p.Neu_Item(nullptr, KN_PROFIL, u"P");
    k->m_name = u"P";
    // The node holds its level as the character '3', while SchreibProfil and FtProf_WartPass take
    // the number 3. Both must mean the same level for the profile and its password to be found.
    k->m_ebene = u'3';
    p.m_knoten = k;
    Tree_Eigenschaften(p);
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::FtProf, dialoge.shown[0].kind);

    std::u16string pass = u"Geheim";
    // The node and the profile stay unchanged; only the password set for level 3 turns the next
    // call to the other dialog.
    FtProf_WartPass(1, pass, 3);
    dialoge.shown.clear();
    Tree_Eigenschaften(p);
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::FtWartPan, dialoge.shown[0].kind);
}

// A kind without properties says "Error occured" (a MY profile's are in tests/tree/myprofil_test.cpp).
TEST_F(Eigenschaften, OtherKinds) {
    CEigTree& m = Tree_Baum(BAUM_MY);
    m.m_knoten = m.Neu_Item(nullptr, KN_MYEBENE, u"1");
    Tree_Eigenschaften(m);
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(u"Error occured", host.boxesShown[0].text);
    EXPECT_TRUE(dialoge.shown.empty());
}

} // namespace

namespace {

// The window asks the volume itself: the root's file system and its space.
TEST(LaufwerkInfoQt, TheRootsVolumeNamesItsTypeAndSpace) {
    Installiere_TreeDienste();
    // Hides the info object that the drive test above fills, so the values come from the installed
    // service.
    const LaufwerkInfo info = Laufwerk_Info("/");
    // There is no fixture here to undo the installation, so the services are reset by hand, before
    // the checks, and do not answer in later tests.
    Set_LaufwerkInfoDienst(nullptr);
    Set_LaufwerkeDienst(nullptr);
    Set_StandardProgrammDienst(nullptr);
    EXPECT_TRUE(info.gelesen);
    EXPECT_FALSE(info.typ.empty());
    EXPECT_TRUE(info.platz);
    EXPECT_GT(info.gesamt, 0u);
    // The type depends on the machine running the test, so the expected line is built from the
    // value just read.
    EXPECT_NE(std::u16string::npos, Eigen_LaufwerkText(info).find(u"File-System-Type\t" + info.typ));
}

} // namespace
