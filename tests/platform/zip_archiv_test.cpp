// The ZIP layer over libzip: listing with sizes, attributes and directory
// entries; finding by exact name; extraction below a folder and the refusal of
// names that would leave it (absolute, "..", a symbolic link on the way);
// adding and deleting entries, which reach the disk only at Schliessen; the
// open modes and their failures.
#include <gtest/gtest.h>

#include "tempverz.h"
#include "ziptest.h"

#include "platform/fehler.h"
#include "platform/ustring.h"
#include "platform/ziparchiv.h"

#include <cerrno>
#include <filesystem>
#include <unistd.h>
#include "testtext.h"

namespace {

using kalw::ZipArchiv;
using kalw::ZipModus;

TEST(ZipArchivTest, ListsEntriesWithSizesAttributesAndDirectories) {
    TempVerz t;
    const std::string a = t / "a.zip";
    // Each row gives name, content, attribute and whether the entry is stored without compression.
    // The indexes used below follow this order.
    ASSERT_TRUE(ziptest::Baue(a, {{"dir/", "", 0x10},
                                  {"dir/x.txt", std::string(1000, 'x'), 0x01 | 0x20},
                                  {"s.bin", "12345", -1, true}}));
    ZipArchiv z;
    ASSERT_EQ(0, z.Oeffnen(U(a), ZipModus::Lesen));
    ASSERT_EQ(3, z.Anzahl());
    kalw::ZipEintrag e;
    ASSERT_EQ(0, z.Info(1, e));
    EXPECT_EQ(u"dir/x.txt", e.name);
    EXPECT_EQ(1000u, e.groesse);
    // A thousand equal characters shrink under deflate, while the stored entry below keeps its 5
    // bytes.
    EXPECT_LT(e.gepackt, 1000u); // deflated
    // 0x01 | 0x20 from the table comes back unchanged as 0x21.
    EXPECT_EQ(0x21, e.attribut);
    EXPECT_NE(-1, e.zeit);
    EXPECT_TRUE(z.IstVerzeichnis(0));
    EXPECT_FALSE(z.IstVerzeichnis(1));
    ASSERT_EQ(0, z.Info(2, e));
    EXPECT_EQ(5u, e.gepackt); // stored
    EXPECT_EQ(1, z.Finden(u"dir/x.txt"));
    // The case has to agree as well; -1 stands for not found, since 0 is a valid index.
    EXPECT_EQ(-1, z.Finden(u"DIR/X.TXT"));
    EXPECT_EQ(-1, z.Finden(u"fehlt"));
    EXPECT_EQ(0, z.Schliessen());
}

TEST(ZipArchivTest, OpenModesAndTheirFailures) {
    TempVerz t;
    // One object goes through all the attempts, so a failed opening must leave it ready for the
    // next.
    ZipArchiv z;
    EXPECT_EQ(ENOENT, z.Oeffnen(U(t / "fehlt.zip"), ZipModus::Lesen));
    EXPECT_EQ(ENOENT, z.Oeffnen(U(t / "fehlt.zip"), ZipModus::Aendern));
    // The text is made long enough for a header, so the refusal comes from the content and not
    // from a file that is too short.
    SchreibDatei(t / "text.zip", "kein Archiv, nur Text, lang genug fuer einen Kopf .....");
    EXPECT_EQ(EILSEQ, z.Oeffnen(U(t / "text.zip"), ZipModus::Lesen));
    // Neu does not overwrite: the existing file is refused, and the next line checks that its
    // content is untouched.
    EXPECT_EQ(EEXIST, z.Oeffnen(U(t / "text.zip"), ZipModus::Neu));
    EXPECT_EQ("kein Archiv, nur Text, lang genug fuer einen Kopf .....", LiesDatei(t / "text.zip"));
    // A new archive with nothing added leaves no file behind.
    ASSERT_EQ(0, z.Oeffnen(U(t / "neu.zip"), ZipModus::Neu));
    EXPECT_EQ(0, z.Schliessen());
    EXPECT_FALSE(std::filesystem::exists(t / "neu.zip"));
}

TEST(ZipArchivTest, ExtractsBelowTheTargetWithFoldersAndWithoutLeftovers) {
    TempVerz t;
    const std::string a = t / "a.zip";
    // Neither d1 nor d2 has an entry of its own, so extracting the file has to create both. The
    // closing slash makes leer/ a folder.
    ASSERT_TRUE(ziptest::Baue(a, {{"d1/d2/x.txt", "inhalt\n"}, {"leer/", ""}}));
    std::filesystem::create_directory(t / "ziel");
    ZipArchiv z;
    ASSERT_EQ(0, z.Oeffnen(U(a), ZipModus::Lesen));
    ASSERT_EQ(0, z.Extrahieren(0, U(t / "ziel")));
    EXPECT_EQ("inhalt\n", LiesDatei(t / "ziel/d1/d2/x.txt"));
    ASSERT_EQ(0, z.Extrahieren(1, U(t / "ziel")));
    EXPECT_TRUE(std::filesystem::is_directory(t / "ziel/leer"));
    // An existing file is replaced whole.
    SchreibDatei(t / "ziel/d1/d2/x.txt", "alter, laengerer Inhalt");
    // The old content is longer than the new on purpose: writing over it without cutting would
    // leave its tail behind the 7 new bytes.
    ASSERT_EQ(0, z.Extrahieren(0, U(t / "ziel")));
    EXPECT_EQ("inhalt\n", LiesDatei(t / "ziel/d1/d2/x.txt"));
    // Counts regular files through the whole target. A temporary file left by one of the
    // extractions would make it two.
    int dateien = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(t / "ziel"))
        dateien += e.is_regular_file();
    EXPECT_EQ(1, dateien);
}

TEST(ZipArchivTest, NamesThatLeaveTheTargetAreRefused) {
    TempVerz t;
    const std::string a = t / "boese.zip";
    // Four ways out of the target: straight up, up after first going down into a, an absolute
    // path, and a harmless-looking name whose folder is a link.
    ASSERT_TRUE(ziptest::Baue(
        a,
        {{"../aussen.txt", "x"}, {"a/../../aussen2.txt", "x"}, {"/tmp-abs.txt", "x"}, {"link/x.txt", "x"}}));
    const std::string ziel = t / "ziel";
    std::filesystem::create_directories(ziel);
    std::filesystem::create_directories(t / "woanders");
    // The link lies inside the target but leads to woanders, so the path of link/x.txt looks
    // correct as text; only the file system shows where it goes.
    std::filesystem::create_directory_symlink(t / "woanders", ziel + "/link");
    ZipArchiv z;
    ASSERT_EQ(0, z.Oeffnen(U(a), ZipModus::Lesen));
    const struct {
        int index;
        // The first three are refused for their names with EPERM, the last with ENOTDIR because
        // link is not a real folder.
        int code;
    } faelle[] = {{0, EPERM}, {1, EPERM}, {2, EPERM}, {3, ENOTDIR}};
    for (const auto& f : faelle)
        EXPECT_EQ(f.code, z.Extrahieren(f.index, U(ziel))) << f.index;
    // The error codes alone would not show a file written before the refusal, so each place a file
    // could have landed is looked at too.
    EXPECT_FALSE(std::filesystem::exists(t / "aussen.txt"));
    EXPECT_FALSE(std::filesystem::exists(t / "aussen2.txt"));
    EXPECT_FALSE(std::filesystem::exists("/tmp-abs.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(t / "woanders"));
}

TEST(ZipArchivTest, ChangesReachTheDiskOnlyWhenClosed) {
    TempVerz t;
    const std::string a = t / "a.zip";
    ASSERT_TRUE(ziptest::Baue(a, {{"eins.txt", "1"}, {"zwei.txt", "2"}}));
    SchreibDatei(t / "neu.txt", "neu\n");
    ZipArchiv z;
    // First round: changes are made and then dropped. The archive on disk is read separately while
    // z is still open, and must show the old state.
    ASSERT_EQ(0, z.Oeffnen(U(a), ZipModus::Aendern));
    ASSERT_EQ(0, z.Loeschen(z.Finden(u"eins.txt")));
    ASSERT_EQ(0, z.DateiHinzu(U(t / "neu.txt"), u"sub/neu.txt"));
    EXPECT_NE(0, z.DateiHinzu(U(t / "neu.txt"), u"zwei.txt")); // exists already
    EXPECT_EQ(2u, ziptest::Lies(a).size());
    EXPECT_EQ("1", ziptest::Element(a, "eins.txt"));
    // Verwerfen ends the round without writing and leaves z free to be opened again.
    z.Verwerfen();
    EXPECT_EQ("1", ziptest::Element(a, "eins.txt"));

    ASSERT_EQ(0, z.Oeffnen(U(a), ZipModus::Aendern));
    ASSERT_EQ(0, z.Loeschen(z.Finden(u"eins.txt")));
    ASSERT_EQ(0, z.DateiHinzu(U(t / "neu.txt"), u"sub/neu.txt"));
    ASSERT_EQ(0, z.Schliessen());
    const auto inhalt = ziptest::Lies(a);
    ASSERT_EQ(2u, inhalt.size());
    // The remaining entry moves up to the first place, and the added one stands at the end.
    EXPECT_EQ("zwei.txt", inhalt[0].first);
    EXPECT_EQ("sub/neu.txt", inhalt[1].first);
    EXPECT_EQ("neu\n", inhalt[1].second);
}

TEST(ZipArchivTest, AFailedCloseLeavesTheOldArchive) {
    TempVerz t;
    const std::string a = t / "a.zip";
    ASSERT_TRUE(ziptest::Baue(a, {{"x.txt", "alt"}}));
    const std::string vorher = LiesDatei(a);
    SchreibDatei(t / "neu.txt", "neu");
    ZipArchiv z;
    ASSERT_EQ(0, z.Oeffnen(U(a), ZipModus::Aendern));
    // Adding succeeds because the file is there now; its content is read only when the archive is
    // written, which the next step relies on.
    ASSERT_EQ(0, z.DateiHinzu(U(t / "neu.txt"), u"y.txt"));
    // The file to add is gone when the archive is written.
    std::filesystem::remove(t / "neu.txt");
    EXPECT_NE(0, z.Schliessen());
    // Even a failed Schliessen ends the use of the archive, so the caller has nothing left to
    // close.
    EXPECT_FALSE(z.IstOffen());
    EXPECT_EQ(vorher, LiesDatei(a));
    int dateien = 0;
    for (const auto& e : std::filesystem::directory_iterator(t.pfad))
        dateien += e.is_regular_file();
    // Only a.zip is left, since neu.txt was removed above.
    EXPECT_EQ(1, dateien); // no temporary file of libzip left
}

} // namespace
