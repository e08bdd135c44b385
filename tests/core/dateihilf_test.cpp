// Path and file helpers on real files.
// Plan:
// - Split_PathName on absolute, relative, bare and root names;
// - Check_VerzeichnisText: creates missing levels after one question, only tests with
//   flag 4, creates nothing after No, reports a file among the levels (3263) and a level
//   it cannot examine (3075), expands %NAME%, takes bare and relative names from the
//   current directory;
// - File_Copy and File_Move: content, mode and time kept, same name, missing source,
//   no plain file, an existing target kept when asked, target directory made first;
// - Get_EchtFilename resolves "." and ".." by text alone; remote names stay.
#include "hilfs_fixture.h"

#include "core/dateihilf.h"
#include "core/meldung.h"
#include "platform/format.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <cstring>
#include <fstream>
#include <sstream>

using kalw::ID_NO;
using kalw::ID_YES;
using kalw::Str_Format;

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// next line of a test can read it. An existing file is cut to the new content. A failed open goes
// unnoticed here, so the directory must exist already.
void Schreibe(const std::string& pfad, const std::string& inhalt) {
    std::ofstream(pfad, std::ios::binary) << inhalt;
}

// A missing file gives the same empty string as an empty one. Tests that care about existence
// therefore ask the file system separately.
std::string Lies(const std::string& pfad) {
    std::ifstream f(pfad, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool IsVerz(const std::string& p) {
    return std::filesystem::is_directory(p);
}

std::u16string Text(int id) {
    return Get_ResString(id);
}

} // namespace

using DateiHilf = HilfsTest;

TEST_F(DateiHilf, SplitPathName) {
    struct Fall {
        const char16_t* pfad;
        int rc;
        bool hatVerz;
        const char16_t* verz;
        const char16_t* name;
    };
    // rc is 0 for names that start at the root and 1 for the others. The root itself stays as "/"
    // for "/x.txt", while a closing slash makes the whole text the directory and leaves the name
    // empty. Only the bare name has hatVerz false.
    const Fall faelle[] = {
        {u"/home/u/x.txt", 0, true, u"/home/u", u"x.txt"},
        {u"/x.txt", 0, true, u"/", u"x.txt"},
        {u"dir/x.txt", 1, true, u"dir", u"x.txt"},
        {u"x.txt", 1, false, u"", u"x.txt"},
        {u"/a/b/", 0, true, u"/a/b", u""},
    };
    for (const Fall& f : faelle) {
        PfadTeile t;
        EXPECT_EQ(f.rc, Split_PathName(f.pfad, t)) << kalw::U16ToUtf8(f.pfad);
        EXPECT_EQ(f.hatVerz, t.hatVerz);
        EXPECT_EQ(std::u16string(f.verz), t.verz);
        EXPECT_EQ(std::u16string(f.name), t.name);
    }
}

TEST_F(DateiHilf, MissingLevelsAreCreatedAfterOneQuestion) {
    host.boxAnswers = {ID_YES};
    // With true as third argument the last part counts as a file name: "a/b/c.txt" makes a and
    // a/b, but not c.txt. Both levels are missing, yet a single answer has to do for them.
    EXPECT_EQ(0, Check_VerzeichnisText(Pfad("a/b/c.txt"), u"Titel", true, VERZ_FRAGEN | VERZ_MELDEN));
    EXPECT_TRUE(IsVerz(Nat("a/b")));
    EXPECT_FALSE(std::filesystem::exists(Nat("a/b/c.txt")));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(Str_Format(Text(3074), Pfad("a/b"), u"c.txt") + u"\n(Titel)", host.boxesShown[0].text);
    EXPECT_EQ(1, host.boxesShown[0].defaultButton); // No is the default

    // Existing: no question.
    EXPECT_EQ(0, Check_Verzeichnis(Pfad("a/b"), false, VERZ_FRAGEN | VERZ_MELDEN));
    EXPECT_EQ(1u, host.boxesShown.size());
}

TEST_F(DateiHilf, OnlyTestingOrAnsweringNoCreatesNothing) {
    // The test-only flag wins over the other two: a missing directory gives 3, without a question
    // or a message.
    EXPECT_EQ(3, Check_Verzeichnis(Pfad("x/y"), false, VERZ_FRAGEN | VERZ_MELDEN | VERZ_NURTEST));
    EXPECT_TRUE(host.boxesShown.empty());
    host.boxAnswers = {ID_NO};
    EXPECT_EQ(1, Check_Verzeichnis(Pfad("x/y"), false, VERZ_FRAGEN | VERZ_MELDEN));
    EXPECT_EQ(Str_Format(Text(3264), Pfad("x/y")), host.boxesShown.at(0).text);
    // Looks at x, not x/y, because the upper level would be made first and could be left behind
    // after a No.
    EXPECT_FALSE(std::filesystem::exists(Nat("x")));
    // Inside a procedure the question answers itself with Yes.
    prozstufe = 1;
    // x/y is still missing after the No, so this call really has to create it. The box count stays
    // at the one question from before.
    EXPECT_EQ(0, Check_Verzeichnis(Pfad("x/y"), false, VERZ_FRAGEN | VERZ_MELDEN));
    EXPECT_TRUE(IsVerz(Nat("x/y")));
    EXPECT_EQ(1u, host.boxesShown.size());
}

TEST_F(DateiHilf, AFileAmongTheLevelsIsReported) {
    Schreibe(Nat("f"), "data");
    // Reported although no flag is set: a file in the way does not depend on VERZ_MELDEN.
    EXPECT_EQ(2, Check_Verzeichnis(Pfad("f"), false, 0));
    EXPECT_EQ(Str_Format(Text(3263), Pfad("f")), host.boxesShown.at(0).text);
    host.boxAnswers = {ID_YES};
    EXPECT_EQ(2, Check_Verzeichnis(Pfad("f/g/h"), false, VERZ_FRAGEN));
    // The message names the level that is the file, f, and not the requested f/g/h.
    EXPECT_EQ(Str_Format(Text(3263), Pfad("f")), host.boxesShown.back().text);
    EXPECT_EQ("data", Lies(Nat("f")));
    // When only testing, a file in the way gives 3 like a missing directory, not 2.
    EXPECT_EQ(3, Check_Verzeichnis(Pfad("f/g"), false, VERZ_NURTEST));
}

TEST_F(DateiHilf, ALevelThatCannotBeExaminedIsReported) {
    // A name longer than the file system allows fails with another error than "missing".
    const std::string lang(300, 'n');
    EXPECT_EQ(1, Check_Verzeichnis(Pfad(lang), false, VERZ_FRAGEN)); // not reported without flag 2
    EXPECT_TRUE(host.boxesShown.empty());
    EXPECT_EQ(1, Check_Verzeichnis(Pfad(lang), false, VERZ_FRAGEN | VERZ_MELDEN));
    ASSERT_EQ(1u, host.boxesShown.size());
    const std::u16string& t = host.boxesShown[0].text;
    // Position 0 means the box text starts with the message and the name of the level. The
    // system's own error text follows as the last line, which the check below cuts out after the
    // last line break.
    EXPECT_EQ(0u, t.find(Text(3075) + u"\n" + Pfad(lang) + u"\n\n")) << Boxen();
    // errno still holds the cause after the box was shown, so a caller can read it.
    EXPECT_EQ(ENAMETOOLONG, errno);
    EXPECT_EQ(kalw::NameFromNative(std::strerror(ENAMETOOLONG)), t.substr(t.rfind(u'\n') + 1));
}

TEST_F(DateiHilf, NamesWithEnvironmentAndRelativeNames) {
    setenv("KALW_TESTVERZ", Nat().c_str(), 1);
    host.boxAnswers = {ID_YES};
    EXPECT_EQ(0, Check_Verzeichnis(u"%KALW_TESTVERZ%/env", false, VERZ_FRAGEN));
    EXPECT_TRUE(IsVerz(Nat("env")));
    unsetenv("KALW_TESTVERZ");

    // This changes the directory of the whole process; the relative names below are resolved
    // against it.
    std::filesystem::current_path(Nat());
    EXPECT_EQ(0, Check_Verzeichnis(u"bare.txt", true, VERZ_FRAGEN)); // the current directory
    host.boxAnswers = {ID_YES};
    // The file name is cut off first, so rel and rel/sub are created and x.txt is not.
    EXPECT_EQ(0, Check_Verzeichnis(u"rel/sub/x.txt", true, VERZ_FRAGEN));
    EXPECT_TRUE(IsVerz(Nat("rel/sub")));
    EXPECT_EQ(0, Check_Verzeichnis(u"", false, VERZ_FRAGEN)); // nothing configured, nothing to do
}

TEST_F(DateiHilf, CopyKeepsContentModeAndTime) {
    // The length 7 is given because the text holds a zero byte; without it the string would end
    // after "abc". The copy must not treat the content as text either.
    Schreibe(Nat("q.txt"), std::string("abc\0def", 7));
    chmod(Nat("q.txt").c_str(), 0640);
    // A fixed time far in the past: a copy that did not carry the time over would show the present
    // one.
    const struct timeval zeiten[2] = {{1000000000, 0}, {1000000000, 0}};
    utimes(Nat("q.txt").c_str(), zeiten);

    host.boxAnswers = {ID_YES};
    EXPECT_EQ(0, File_Copy(Pfad("q.txt"), Pfad("neu/z.txt"), false));
    EXPECT_EQ(std::string("abc\0def", 7), Lies(Nat("neu/z.txt")));
    struct stat st {};
    ASSERT_EQ(0, stat(Nat("neu/z.txt").c_str(), &st));
    // The mask drops the file type bits from st_mode and leaves the permissions to compare.
    EXPECT_EQ(0640u, st.st_mode & 07777);
    EXPECT_EQ(1000000000, st.st_mtime);
    EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(Nat("neu")), {})); // no temporary left

    Schreibe(Nat("neu/z.txt"), "alt");
    // With true the existing target is kept. The code 3041 also stands for other failures on the
    // target side, so errno tells this case apart with EEXIST.
    EXPECT_EQ(3041, File_Copy(Pfad("q.txt"), Pfad("neu/z.txt"), true));
    EXPECT_EQ(EEXIST, errno);
    EXPECT_EQ("alt", Lies(Nat("neu/z.txt")));
    EXPECT_EQ(0, File_Copy(Pfad("q.txt"), Pfad("neu/z.txt"), false));
    EXPECT_EQ(std::string("abc\0def", 7), Lies(Nat("neu/z.txt")));
    EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(Nat("neu")), {}));
}

TEST_F(DateiHilf, CopyFailures) {
    Schreibe(Nat("q.txt"), "x");
    // Succeeds although the target exists and is to be kept: equal names are settled before that
    // question matters.
    EXPECT_EQ(0, File_Copy(Pfad("q.txt"), Pfad("q.txt"), true));
    EXPECT_EQ(3061, File_Copy(Pfad("fehlt.txt"), Pfad("z.txt"), false));
    std::filesystem::create_directory(Nat("d"));
    EXPECT_EQ(3077, File_Copy(Pfad("d"), Pfad("z.txt"), false));
    host.boxAnswers = {ID_NO};
    // A refused target directory ends in 3041, and no part of the path is created.
    EXPECT_EQ(3041, File_Copy(Pfad("q.txt"), Pfad("nein/z.txt"), false));
    EXPECT_FALSE(std::filesystem::exists(Nat("nein")));
    // The temporary copy cannot be made: nothing is left in the target's directory.
    EXPECT_EQ(3041, File_Copy(Pfad("q.txt"), Pfad("d/" + std::string(250, 'z')), false));
    // 250 letters are within the usual limit of 255 bytes for a name, so the target name alone
    // would fit; the longer temporary name does not.
    EXPECT_EQ(ENAMETOOLONG, errno);
    EXPECT_TRUE(std::filesystem::is_empty(Nat("d")));
}

TEST_F(DateiHilf, Move) {
    Schreibe(Nat("a.txt"), "A");
    Schreibe(Nat("b.txt"), "B");
    // A refused move must leave both files as they were, so both contents are checked.
    EXPECT_EQ(1, File_Move(Pfad("a.txt"), Pfad("b.txt"), true));
    EXPECT_EQ("A", Lies(Nat("a.txt")));
    EXPECT_EQ("B", Lies(Nat("b.txt")));
    EXPECT_EQ(0, File_Move(Pfad("a.txt"), Pfad("b.txt"), false));
    EXPECT_FALSE(std::filesystem::exists(Nat("a.txt")));
    EXPECT_EQ("A", Lies(Nat("b.txt")));
    host.boxAnswers = {ID_YES};
    EXPECT_EQ(0, File_Move(Pfad("b.txt"), Pfad("sub/c.txt"), false));
    EXPECT_EQ("A", Lies(Nat("sub/c.txt")));
    host.boxAnswers = {ID_NO};
    EXPECT_EQ(1, File_Move(Pfad("sub/c.txt"), Pfad("nein/c.txt"), false)); // the check's result
    EXPECT_EQ(1, File_Move(Pfad("fehlt"), Pfad("c.txt"), false));
}

TEST_F(DateiHilf, MoveAcrossFileSystems) {
    const std::string shm = "/dev/shm";
    struct stat a {
    }, b{};
    // b is only filled once the second stat has run, so the device numbers are compared last.
    // Equal devices would let a plain rename succeed and the test would prove nothing about
    // copying.
    if (stat(shm.c_str(), &a) != 0 || stat(Nat().c_str(), &b) != 0 || a.st_dev == b.st_dev ||
        access(shm.c_str(), W_OK) != 0)
        GTEST_SKIP() << "no second writable file system";
    std::string muster = shm + "/kalw-test-XXXXXX";
    // mkdtemp replaces the X letters in the string itself, so from here on muster is the name of
    // the real directory.
    ASSERT_NE(nullptr, mkdtemp(muster.data()));
    const std::string quelle = muster + "/m.txt";
    Schreibe(quelle, "quer");
    EXPECT_EQ(0, File_Move(kalw::NameFromNative(quelle), Pfad("m.txt"), false));
    EXPECT_EQ("quer", Lies(Nat("m.txt")));
    // A rename cannot cross file systems, so the content has to be copied and the source removed
    // afterwards.
    EXPECT_FALSE(std::filesystem::exists(quelle));
    std::filesystem::remove_all(muster);
}

TEST_F(DateiHilf, EchtFilename) {
    struct Fall {
        const char16_t* name;
        const char16_t* echt;
    };
    // In "a/../../x" the first ".." cancels a and the second has nothing left to cancel, so it
    // stays: "../x". Above the root there is nothing, so "/../x" becomes "/x". A relative name
    // that cancels out completely gives ".", while an empty name stays empty.
    const Fall faelle[] = {
        {u"/a/./b/../c.txt", u"/a/c.txt"},
        {u"/../x", u"/x"},
        {u"a/../../x", u"../x"},
        {u"./x", u"x"},
        {u"a/..", u"."},
        {u"/", u"/"},
        {u"Dir/Name.TXT", u"Dir/Name.TXT"},
        {u"a//b/", u"a/b"},
        {u"x.txt R=PROF", u"x.txt R=PROF"},
        {u"", u""},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(std::u16string(f.echt), Get_EchtFilename(f.name));
    EXPECT_TRUE(Is_PunktVerz(u"."));
    EXPECT_TRUE(Is_PunktVerz(u".."));
    EXPECT_FALSE(Is_PunktVerz(u"..."));
    EXPECT_FALSE(Is_PunktVerz(u""));
}
