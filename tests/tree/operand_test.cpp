// The texts a tree item stands for (Tree_Operand), one row per node shape:
// - local: drive, directory (the root gives "/*"), file, below "/" and below a home folder;
// - ZIP: nested directories give "archive(d1/d2/e)", which the READ route splits back;
// - profile tree: profile of type 7 and others, library, old library, partitioned
//   library, directory (with prefix and type 1), link, and the files of each;
//   apostrophes of names doubled inside quoted listing operands;
// - MY profiles: file profiles' read values, write values with the created directory,
//   and remote names that would climb out of the write directory refused;
// - walks that reach the root and unknown kinds: the box and -1.
#include <gtest/gtest.h>

#include "baumtest.h"
#include "fileio/zipzugriff.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "tempverz.h"
#include "tree/operand.h"
#include "ziptest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using baumtest::U8;

// Builds small trees by hand and compares what Tree_Operand says about single nodes with expected
// texts. The three trees are members, so each test starts with empty ones. Lokal, Fern, Profil and
// FileProfil hang nodes into them, and Op turns one call into an Ergebnis that the tables compare
// as a whole. Message boxes land in the headless host, where a test either expects none or the one
// refusal text. Only the ZIP and write-directory cases touch the disk, below the temporary folder.
class TreeOperand : public ::testing::Test {
  protected:
    kalw::HeadlessUiHost host;
    CEigTree laufwerke{BAUM_LAUFWERKE}, profile{BAUM_PROFILE}, my{BAUM_MY};
    TempVerz tmp;

    void SetUp() override {
        host.echoToStderr = false;
        kalw::SetUi(&host);
    }
    // The host is a member and dies with the fixture, so the global pointer to it has to be
    // dropped first.
    void TearDown() override { kalw::SetUi(nullptr); }

    // Local nodes carry their name in m_such.name, while Fern fills m_name; a node made with the
    // wrong helper would have no name where the path is put together. A drive gets neither, its
    // path is set in m_text by the test.
    static CDriveData* Lokal(CEigTree& b, CDriveData* v, int art, std::u16string_view name) {
        CDriveData* k = b.Neu_Kind(v, art);
        k->m_such.name = name;
        return k;
    }
    // The profile type is stored on the node itself and is not taken from the parent here: below a
    // profile of type 7 or 1 the caller must pass the type again, or the node says 3. Passing
    // nullptr as parent gives a node whose upward walk finds no profile.
    static CDriveData* Fern(CEigTree& b, CDriveData* v, int art, int unterart, std::u16string_view name,
                            int proftyp = 3) {
        CDriveData* k = b.Neu_Kind(v, art);
        k->m_unterart = unterart;
        k->m_name = name;
        k->m_ebene = u'1';
        k->m_proftyp = proftyp;
        return k;
    }
    // Each call makes its own level head, so several profiles named PROF can stand side by side in
    // one tree. The prefix is set on the profile node only; nodes below must reach it through
    // their parents.
    CDriveData* Profil(int proftyp, std::u16string_view praefix = u"") {
        CDriveData* kopf = profile.Neu_Kind(nullptr, KN_EBENE);
        kopf->m_ebene = u'1';
        CDriveData* p = Fern(profile, kopf, KN_PROFIL, 2, u"PROF", proftyp);
        p->m_praefix = praefix;
        return p;
    }
    // A MY profile's file profile of the kind with its read and write values.
    CDriveData* FileProfil(int art, std::u16string_view lesen, std::u16string_view schreiben = u"") {
        // The chain is level head, MY profile, file profile. The values sit in m_zusatz, which
        // Neu_Kind's other users here leave unset, and the file profile names itself as its own
        // m_fpknoten. For a remote one the read value holds two words, the profile and the name to
        // read, as in "PROF /home/u".
        CDriveData* kopf = my.Neu_Kind(nullptr, KN_MYEBENE);
        CDriveData* myp = Fern(my, kopf, KN_MYPROFIL, 2, u"MYP");
        CDriveData* fp = Fern(my, myp, art, 2, u"FP");
        fp->m_zusatz = std::make_unique<CDriveZusatz>();
        fp->m_zusatz->m_valuer = lesen;
        fp->m_zusatz->m_valuew = schreiben;
        fp->m_fptyp = art == KN_FP_FERN ? 1 : 0;
        fp->m_fpknoten = fp;
        return fp;
    }

    // Return code and the three texts in UTF-8. The defaulted comparison lets one EXPECT_EQ check
    // all four at once.
    struct Ergebnis {
        int rc;
        std::string profil, datei, operand;
        bool operator==(const Ergebnis&) const = default;
    };
    // Found by argument-dependent lookup, because Ergebnis is a member of the class that declares
    // this friend. The brackets keep empty texts visible in a failure message.
    friend std::ostream& operator<<(std::ostream& o, const Ergebnis& e) {
        return o << e.rc << " [" << e.profil << "] [" << e.datei << "] [" << e.operand << "]";
    }
    // The texts start empty on each call, so an expected {-1, "", "", ""} also proves that a
    // refused node leaves nothing half filled.
    Ergebnis Op(CEigTree& b, CDriveData* k) {
        std::u16string profil, datei, operand;
        const int rc = Tree_Operand(b, k, profil, datei, operand);
        return {rc, U8(profil), U8(datei), U8(operand)};
    }
    std::string Boxen() const { return baumtest::Boxen(host); }
};

TEST_F(TreeOperand, LocalNodesGiveTheirPathJoinedWithSlashes) {
    CDriveData* wurzel = laufwerke.Neu_Kind(nullptr, KN_LAUFWERK);
    wurzel->m_text = u"/";
    CDriveData* usr = Lokal(laufwerke, wurzel, KN_VERZ, u"usr");
    CDriveData* datei = Lokal(laufwerke, usr, KN_DATEI, u"a b.txt");
    CDriveData* zip = Lokal(laufwerke, usr, KN_ZIP, u"x.zip");
    CDriveData* heim = laufwerke.Neu_Kind(nullptr, KN_LAUFWERK);
    heim->m_text = u"/home/u";
    CDriveData* projekt = Lokal(laufwerke, heim, KN_VERZ, u"p");
    const struct {
        CDriveData* knoten;
        Ergebnis soll;
    } faelle[] = {
        {wurzel, {0, "", "/", "/*"}},
        {usr, {0, "", "/usr", "/usr/*"}},
        {datei, {0, "", "/usr/a b.txt", ""}},
        {zip, {0, "", "/usr/x.zip", ""}},
        {heim, {0, "", "/home/u", "/home/u/*"}},
        {projekt, {0, "", "/home/u/p", "/home/u/p/*"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.soll.datei);
        EXPECT_EQ(f.soll, Op(laufwerke, f.knoten));
    }
    EXPECT_TRUE(host.boxesShown.empty()) << Boxen();
}

TEST_F(TreeOperand, AZipElementIsNamedAsTheReadCommandSplitsIt) {
    ASSERT_TRUE(ziptest::Baue(tmp / "a.zip", {{"d1/d2/e.txt", "inhalt"}}));
    CDriveData* wurzel = laufwerke.Neu_Kind(nullptr, KN_LAUFWERK);
    // The drive stands for the temporary folder, so the path built from the nodes is the path of
    // the real archive and can be read further down.
    wurzel->m_text = kalw::NameFromNative(tmp.pfad);
    CDriveData* zip = Lokal(laufwerke, wurzel, KN_ZIP, u"a.zip");
    CDriveData* d1 = Fern(laufwerke, zip, KN_ZIPVERZ, 8, u"d1");
    CDriveData* d2 = Fern(laufwerke, d1, KN_ZIPVERZ, 8, u"d2");
    // The walk from e goes up through d2 and d1 to the archive node: the names met on the way are
    // joined with "/" inside the parentheses, and the archive's local path stands in front.
    CDriveData* e = Fern(laufwerke, d2, KN_ZIPELEM, 27, u"e.txt");
    const std::string archiv = tmp / "a.zip";
    EXPECT_EQ((Ergebnis{0, "", archiv + "(d1/d2/e.txt)", ""}), Op(laufwerke, e));
    EXPECT_EQ((Ergebnis{0, "", archiv + "(d1/d2)", ""}), Op(laufwerke, d2));

    std::u16string profil, datei, operand;
    // Called directly instead of through Op, because Zip_SplitName needs the UTF-16 text and not
    // the converted one.
    ASSERT_EQ(0, Tree_Operand(laufwerke, e, profil, datei, operand));
    ZipName split;
    ASSERT_EQ(1, Zip_SplitName(datei, &split));
    EXPECT_EQ(archiv, U8(split.archiv));
    EXPECT_EQ("d1/d2/e.txt", U8(split.element));
    // And the reader finds the element by it.
    std::u16string temp, tempverz;
    // An assertion that ends the test, since the lines below open temp and delete tempverz, which
    // are only filled when the read succeeds.
    ASSERT_EQ(0, Zip_ReadElement(split, nullptr, u'M', 0, 0, 0, &temp, &tempverz, false));
    std::ifstream gelesen(kalw::NameToNative(temp));
    EXPECT_EQ("inhalt", std::string(std::istreambuf_iterator<char>(gelesen), {}));
    std::filesystem::remove_all(kalw::NameToNative(tempverz));

    // In the MY-profile tree the local file profile's read directory stands in front.
    CDriveData* fp = FileProfil(KN_FP_LOKAL, kalw::NameFromNative(tmp.pfad));
    // The archive has no element d1/f, yet the name is expected with code 0: it is built from the
    // nodes alone, without looking into the file.
    CDriveData* myzip = Lokal(my, fp, KN_MY_ZIP, u"a.zip");
    CDriveData* myelem = Fern(my, Fern(my, myzip, KN_MY_ZIPVERZ, 8, u"d1"), KN_MY_ZIPELEM, 27, u"f");
    EXPECT_EQ((Ergebnis{0, "", archiv + "(d1/f)", ""}), Op(my, myelem));
}

TEST_F(TreeOperand, ProfileTreeRowsGiveTheTransferServicesFormats) {
    CDriveData* p7 = Profil(7);
    CDriveData* p3 = Profil(3, u"pre");
    CDriveData* lib = Fern(profile, p3, KN_FERNVERZ, 3, u"LIB");
    CDriveData* libpfad = Fern(profile, p3, KN_FERNVERZ, 3, u"LIBP");
    // With this flag the listing operand is "R=*" where the plain library gives "R=LIB(*)"; the
    // code 3 and the name stay the same.
    libpfad->m_pfadliste = 1;
    // The name holds type and element: listing gives LIB(SRC/X), while an element E below it
    // replaces the part after the slash, giving LIB(SRC/E).
    CDriveData* alt = Fern(profile, lib, KN_FERNVERZ, 4, u"SRC/X");
    // The name brings its own apostrophes. Listing puts "(*)" before the closing one,
    // 'USER.PO(*)', then doubles both because the whole operand is quoted: R=''USER.PO(*)''' ends
    // in two doubled and one closing apostrophe. The member operand is not quoted as a whole, so
    // 'USER.PO(M)' keeps single ones.
    CDriveData* po = Fern(profile, p3, KN_FERNVERZ_NEU, 6, u"'USER.PO'");
    CDriveData* home = Fern(profile, p3, KN_FERNVERZ, 5, u"home");
    CDriveData* u = Fern(profile, home, KN_FERNVERZ, 5, u"it's");
    CDriveData* ssh = Fern(profile, p7, KN_FERNVERZ, 5, u"home", 7);
    CDriveData* p1 = Profil(1, u"/pre/");
    // The directory joins the prefix "/pre/" with a and b to "/pre/a/b" and returns 7, not its
    // sub-kind 10. Files of type 1 are expected without prefix and leading slash, as "a/f".
    CDriveData* verz1 = Fern(profile, Fern(profile, p1, KN_FERNVERZ, 10, u"a", 1), KN_FERNVERZ, 10, u"b", 1);
    const struct {
        const char* zeile;
        CDriveData* knoten;
        Ergebnis soll;
    } faelle[] = {
        {"profile of type 7", p7, {0, "PROF", "", "'1PROF R=.'T1F"}},
        {"profile of type 3", p3, {0, "PROF", "", "'1PROF R=*'T1F"}},
        {"library", lib, {3, "PROF", "LIB", "'1PROF R=LIB(*)'T1F"}},
        {"library listed by path", libpfad, {3, "PROF", "LIBP", "'1PROF R=*'T1F"}},
        {"old library", alt, {4, "PROF", "LIB(SRC/X)", "'1PROF R=LIB(SRC/X)'T1F"}},
        {"partitioned library", po, {6, "PROF", "'USER.PO", "'1PROF R=''USER.PO(*)'''T1F"}},
        {"directory", home, {5, "PROF", "/home", "'1PROF R=/home/*'T1F"}},
        {"directory with an apostrophe", u, {5, "PROF", "/home/it's", "'1PROF R=/home/it''s/*'T1F"}},
        {"directory of type 7", ssh, {5, "PROF", "/home", "'1PROF R=/home/.'T1F"}},
        {"directory of type 1 with a prefix", verz1, {7, "PROF", "/pre/a/b", "'1PROF R=/pre/a/b/*'T1F"}},
        {"link", Fern(profile, home, KN_FERNVERZ, 9, u"l"), {0, "PROF", "/home/l", "1PROF R=\"/home/l\""}},
        {"library element",
         Fern(profile, lib, KN_FERNDATEI, 22, u"E"),
         {0, "PROF", "LIB(E)", "1PROF R=LIB(E)"}},
        {"old library element",
         Fern(profile, alt, KN_FERNDATEI, 23, u"E"),
         {0, "PROF", "LIB(SRC/E)", "1PROF R=LIB(SRC/E)"}},
        {"member of a partitioned library",
         Fern(profile, po, KN_FERNDATEI, 24, u"M"),
         {0, "PROF", "'USER.PO(M)'", "1PROF R='USER.PO(M)'"}},
        {"catalogue file",
         Fern(profile, p3, KN_FERNDATEI_NEU, 25, u"CAT.F"),
         {0, "PROF", "CAT.F", "1PROF R=CAT.F"}},
        {"file of a directory",
         Fern(profile, home, KN_FERNDATEI, 26, u"f"),
         {0, "PROF", "/home/f", "1PROF R=\"/home/f\""}},
        {"file of type 1",
         Fern(profile, Fern(profile, p1, KN_FERNVERZ, 10, u"a", 1), KN_FERNDATEI, 26, u"f", 1),
         {0, "PROF", "a/f", "1PROF R=\"a/f\""}},
        {"file listed by path, with the prefix",
         Fern(profile, home, KN_FERNDATEI, 28, u"f"),
         {0, "PROF", "/home/f", "1PROF R=pre/home/f"}},
        {"file listed by path of type 1",
         Fern(profile, Fern(profile, p1, KN_FERNVERZ, 10, u"a", 1), KN_FERNDATEI, 28, u"f", 1),
         {0, "PROF", "a/f", "1PROF R=a/f"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zeile);
        EXPECT_EQ(f.soll, Op(profile, f.knoten));
    }
    EXPECT_TRUE(host.boxesShown.empty()) << Boxen();

    // The profile type goes out when asked for.
    std::u16string a, b, c;
    // Starts at a value no profile here has, so a type that was never written would show.
    int typ = -1;
    Tree_Operand(profile, ssh, a, b, c, &typ);
    EXPECT_EQ(7, typ);
}

TEST_F(TreeOperand, MyProfileRowsTakeTheFileProfilesValues) {
    // Only the text is made here; the folder w does not exist yet. The closing slash belongs to
    // the value, as names are appended directly behind it.
    const std::u16string schreib = kalw::NameFromNative(tmp.pfad) + u"/w/";
    const std::string w = tmp / "w/";
    CDriveData* lesen = FileProfil(KN_FP_FERN, u"PROF /home/u");
    CDriveData* lib = Fern(my, lesen, KN_MY_FERNVERZ, 3, u"$USER.LIB");
    // A write value adds " L=" with a local target to element operands. For "$USER.LIB" the part
    // up to the dot is dropped, so E goes to w/LIB/E; a plain library gives the directory
    // "PLAIN(E)" and the target w/PLAIN(E)/E. The catalogue file $U.CAT goes straight to w/CAT.
    CDriveData* schreiben = FileProfil(KN_FP_FERN, u"PROF $U.LIB", schreib);
    CDriveData* wlib = Fern(my, schreiben, KN_MY_FERNVERZ, 3, u"$USER.LIB");
    CDriveData* wplain = Fern(my, schreiben, KN_MY_FERNVERZ, 3, u"PLAIN");
    CDriveData* lokal = FileProfil(KN_FP_LOKAL, u"/data/in");
    CDriveData* ldir = Lokal(my, lokal, KN_MY_VERZ, u"d");
    // In the file profile rows a "*" is added only where the read value has none. It goes before
    // the closing parenthesis of LIB(X), giving LIB(X*), but to the end of A(B(C), which has two
    // opening ones. Without a second word "*" alone remains.
    const struct {
        const char* zeile;
        CDriveData* knoten;
        Ergebnis soll;
    } faelle[] = {
        {"remote file profile, a path", lesen, {0, "PROF", "", "'1PROF R=/home/u*'T1F"}},
        {"a library's elements",
         FileProfil(KN_FP_FERN, u"PROF LIB(X)"),
         {0, "PROF", "", "'1PROF R=LIB(X*)'T1F"}},
        {"a pattern stays", FileProfil(KN_FP_FERN, u"PROF A*"), {0, "PROF", "", "'1PROF R=A*'T1F"}},
        {"two parentheses", FileProfil(KN_FP_FERN, u"PROF A(B(C)"), {0, "PROF", "", "'1PROF R=A(B(C)*'T1F"}},
        {"no second word", FileProfil(KN_FP_FERN, u"PROF"), {0, "PROF", "", "'1PROF R=*'T1F"}},
        {"library", lib, {3, "PROF", "$USER.LIB", "'1PROF R=$USER.LIB(*)'T1F"}},
        {"element, no write value",
         Fern(my, lib, KN_MY_FERNDATEI, 22, u"E"),
         {0, "PROF", "$USER.LIB(E)", "1PROF R=$USER.LIB(E)"}},
        {"element, write value, '$' library",
         Fern(my, wlib, KN_MY_FERNDATEI_NEU, 22, u"E"),
         {0, "PROF", "$USER.LIB(E)", "1PROF R=$USER.LIB(E) L=" + w + "LIB/E"}},
        {"element, write value, plain library",
         Fern(my, wplain, KN_MY_FERNDATEI, 22, u"E"),
         {0, "PROF", "PLAIN(E)", "1PROF R=PLAIN(E) L=" + w + "PLAIN(E)/E"}},
        {"catalogue file, write value",
         Fern(my, schreiben, KN_MY_FERNDATEI, 25, u"$U.CAT"),
         {0, "PROF", "$U.CAT", "1PROF R=$U.CAT L=" + w + "CAT"}},
        {"local directory", ldir, {0, "", "/data/in/d", "/data/in/d/*"}},
        {"local file", Lokal(my, ldir, KN_MY_DATEI, u"f"), {0, "", "/data/in/d/f", ""}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zeile);
        // Asking for the operand has an effect on disk: the rows with a write value and a library
        // create the element's directory.
        EXPECT_EQ(f.soll, Op(my, f.knoten));
    }
    EXPECT_TRUE(host.boxesShown.empty()) << Boxen();
    // The element's directory below the write value was made.
    EXPECT_TRUE(std::filesystem::is_directory(w + "LIB"));
    EXPECT_TRUE(std::filesystem::is_directory(w + "PLAIN(E)"));
}

TEST_F(TreeOperand, ARemoteNameThatWouldLeaveTheWriteDirectoryIsRefused) {
    const std::u16string schreib = kalw::NameFromNative(tmp.pfad) + u"/w/";
    CDriveData* fp = FileProfil(KN_FP_FERN, u"PROF X", schreib);
    CDriveData* lib = Fern(my, fp, KN_MY_FERNVERZ, 3, u"LIB");
    // The offending part may sit in the element, in the library above it or in a catalogue name. A
    // slash alone is enough: "a/b" is refused although it does not climb.
    for (CDriveData* k :
         {Fern(my, lib, KN_MY_FERNDATEI, 22, u"../../etc/x"), Fern(my, lib, KN_MY_FERNDATEI, 22, u"a/b"),
          Fern(my, Fern(my, fp, KN_MY_FERNVERZ, 3, u"$U.A/../.."), KN_MY_FERNDATEI, 22, u"E"),
          Fern(my, fp, KN_MY_FERNDATEI, 25, u"$U../x")}) {
        // For the third node this prints only "E", since the offending name is its parent
        // library's.
        SCOPED_TRACE(U8(k->m_name));
        host.boxesShown.clear();
        EXPECT_EQ((Ergebnis{-1, "", "", ""}), Op(my, k));
        EXPECT_EQ("No filename from tree created;", Boxen());
    }
    // The refusal must come before any directory is made, so not even the write directory itself
    // may appear.
    EXPECT_FALSE(std::filesystem::exists(tmp / "w")) << "nothing was created";
}

TEST_F(TreeOperand, WalksThatReachTheRootAndOtherKindsShowTheBox) {
    CDriveData* ohneprofil = Fern(profile, nullptr, KN_FERNDATEI, 26, u"f");
    CDriveData* ohnelaufwerk = Lokal(laufwerke, nullptr, KN_DATEI, u"f");
    CDriveData* ohnearchiv = Fern(laufwerke, nullptr, KN_ZIPELEM, 27, u"e");
    // It hangs below a proper profile, so the sub-kind 99 is the only reason for the refusal.
    CDriveData* unbekannt = Fern(profile, Profil(3), KN_FERNDATEI, 99, u"f");
    CDriveData* gliederung = my.Neu_Kind(nullptr, KN_OUTLINE);
    // Made with Fern and not FileProfil, which leaves m_zusatz empty; the missing data must end in
    // the box and not in a null access.
    CDriveData* ohnezusatz = Fern(my, nullptr, KN_FP_FERN, 2, u"fp");
    const struct {
        const char* zeile;
        CEigTree& baum;
        CDriveData* knoten;
    } faelle[] = {
        {"remote file without a profile", profile, ohneprofil},
        {"local file without a drive", laufwerke, ohnelaufwerk},
        {"ZIP element without an archive", laufwerke, ohnearchiv},
        {"unknown sub-kind", profile, unbekannt},
        {"outline head", my, gliederung},
        {"file profile without its data", my, ohnezusatz},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zeile);
        // Cleared per row, so the comparison below sees the boxes of this one call.
        host.boxesShown.clear();
        EXPECT_EQ((Ergebnis{-1, "", "", ""}), Op(f.baum, f.knoten));
        EXPECT_EQ("No filename from tree created;", Boxen());
    }
}

} // namespace
