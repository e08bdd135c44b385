// INI profile functions.
// - Reading: case-insensitive names, trimming, one pair of quotes, ';' comments,
//   first of duplicate keys, empty values, missing sections, same-named sections.
// - Integers as the Windows function reads them; section and key lists.
// - Files written on Windows in CP1252 and UTF-16 with BOM; the CP1252 table
//   against glibc's iconv.
// - Writing: in place, unknown lines and order kept, new keys and sections,
//   deletes, names and values that would break the file refused.
// - Safety: a failing write at every step leaves the old file whole; read-only
//   files and folders refuse; links and permissions survive.
#include <gtest/gtest.h>

#include "platform/profile.h"
#include "platform/ustring.h"
#include "tempverz.h"

#include <cerrno>
#include <dirent.h>
#include <iconv.h>
#include <source_location>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kalw;

namespace {

std::u16string U(const std::string& s) {
    return NameFromNative(s);
}

std::string Wert(const std::string& datei, std::u16string_view sektion, std::u16string_view schluessel) {
    std::u16string v;
    if (!Profile_GetString(U(datei), sektion, schluessel, v)) return "<fehlt>";
    return U16ToUtf8(v);
}

int AnzahlEintraege(const std::string& verz) {
    int n = 0;
    if (DIR* d = opendir(verz.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
        closedir(d);
    }
    return n;
}

// Runs fn as an ordinary user: as root in a child process that drops to "nobody",
// because root may write into any folder. Returns fn's result.
template <class F> int AlsBenutzer(F fn) {
    if (geteuid() != 0) return fn();
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(255);
        _exit(fn());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Profile : public ::testing::Test {
  protected:
    TempVerz tmp;
    std::string ini = tmp / "test.ini";
};

const char* const kLeseDatei = "; comment=1\n"
                               "top=before any section\n"
                               "[Main]\n"
                               "Key=value\n"
                               "  spaced key   =   spaced value  \n"
                               "quoted1='single'\n"
                               "quoted2=\"double\"\n"
                               "quoted3=''twice''\n"
                               "mixed='mixed\"\n"
                               "lonequote='\n"
                               "empty=\n"
                               "dup=first\n"
                               "DUP=second\n"
                               "noequals line\n"
                               ";commented=yes\n"
                               "\xC3\x9C"
                               "bel=\xC3\x84rger\n"
                               "[ Blank Name ]\n"
                               "x=1\n"
                               "[main]\n"
                               "later=from second block\n"
                               "[Other]\n"
                               "dup=other\n";

} // namespace

TEST_F(Profile, ReadsByWindowsRules) {
    SchreibDatei(ini, kLeseDatei);
    struct Fall {
        std::u16string_view sektion, schluessel;
        std::string erwartet;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"Main", u"Key", "value"},
        {u"MAIN", u"kEY", "value"},
        {u"main", u"spaced key", "spaced value"},
        {u"Main", u"quoted1", "single"},
        {u"Main", u"quoted2", "double"},
        {u"Main", u"quoted3", "'twice'"},
        {u"Main", u"mixed", "'mixed\""},
        {u"Main", u"lonequote", "'"},
        {u"Main", u"empty", ""},
        {u"Main", u"dup", "first"},
        {u"Main", u"Dup", "first"},
        {u"Main", u"noequals line", "<fehlt>"},
        {u"Main", u";commented", "<fehlt>"},
        {u"Main", u"; comment", "<fehlt>"},
        {u"Main", u"top", "<fehlt>"},
        {u"", u"top", "<fehlt>"},
        {u"Main", u"\u00FCBEL", "\xC3\x84rger"},
        {u"blank name", u"x", "1"},
        {u"Main", u"later", "from second block"},
        {u"Other", u"dup", "other"},
        {u"Missing", u"Key", "<fehlt>"},
        {u"Main", u"missing", "<fehlt>"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.erwartet, Wert(ini, f.sektion, f.schluessel)) << "row at line " << f.wo.line();
    EXPECT_EQ("<fehlt>", Wert(tmp / "nothere.ini", u"Main", u"Key"));
}

TEST_F(Profile, ReadsIntegersLikeWindows) {
    SchreibDatei(ini, "[N]\na=42\nb=-7\nc=+5\nd=12abc\ne=abc\nf=\ng='5'\nh=0x1F\ni=2147483648\nj=  -3  \n"
                      "k=4294967297\n");
    struct Fall {
        std::u16string_view schluessel;
        int32_t erwartet;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"a", 42}, {u"b", -7}, {u"c", 5},         {u"d", 12}, {u"e", 0}, {u"f", 99},
        {u"g", 5},  {u"h", 0},  {u"i", INT32_MIN}, {u"j", -3}, {u"k", 1}, {u"missing", 99},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.erwartet, Profile_GetInt(U(ini), u"N", f.schluessel, 99))
            << "row at line " << f.wo.line();
}

TEST_F(Profile, ListsSectionsAndKeysOnce) {
    SchreibDatei(ini, kLeseDatei);
    EXPECT_EQ((std::vector<std::u16string>{u"Main", u"Blank Name", u"Other"}), Profile_GetSections(U(ini)));
    EXPECT_EQ((std::vector<std::u16string>{u"Key", u"spaced key", u"quoted1", u"quoted2", u"quoted3",
                                           u"mixed", u"lonequote", u"empty", u"dup", u"\u00DCbel", u"later"}),
              Profile_GetKeys(U(ini), u"MAIN"));
    EXPECT_TRUE(Profile_GetKeys(U(ini), u"None").empty());
    EXPECT_TRUE(Profile_GetSections(U(tmp / "nothere.ini")).empty());
}

TEST_F(Profile, ReadsAndRewritesFilesFromWindows) {
    // The same settings saved on Windows in three encodings, with CRLF line ends.
    const std::string utf8 = "; Einstellungen vom Windows-Rechner\r\n"
                             "[Allgemein]\r\n"
                             "Name=Gr\xC3\xB6\xC3\x9F"
                             "e \xC3\x9C"
                             "bergang\r\n"
                             "Waehrung=\xE2\x82\xAC 5\r\n"
                             "Zitat=\xE2\x80\x9E"
                             "Anf\xC3\xBChrung\xE2\x80\x9C\r\n"
                             "Zahl=7\r\n"
                             "\r\n"
                             "[Ordner]\r\n"
                             "Pfad='C:\\Programme\\KALW'\r\n";
    for (const char* name : {"windows_cp1252.ini", "windows_utf16le_bom.ini", "windows_utf16be_bom.ini"}) {
        SCOPED_TRACE(name);
        const std::string kopie = tmp / name;
        SchreibDatei(kopie, LiesDatei(std::string(KALW_TEST_DATA) + "/settings/" + name));
        EXPECT_EQ("Gr\xC3\xB6\xC3\x9F"
                  "e \xC3\x9C"
                  "bergang",
                  Wert(kopie, u"allgemein", u"NAME"));
        EXPECT_EQ("\xE2\x82\xAC 5", Wert(kopie, u"Allgemein", u"Waehrung"));
        EXPECT_EQ("\xE2\x80\x9E"
                  "Anf\xC3\xBChrung\xE2\x80\x9C",
                  Wert(kopie, u"Allgemein", u"Zitat"));
        EXPECT_EQ(-42, Profile_GetInt(U(kopie), u"Allgemein", u"Zahl", 0));
        EXPECT_EQ("C:\\Programme\\KALW", Wert(kopie, u"Ordner", u"Pfad"));
        // Written back as UTF-8 with its own line ends; every other line unchanged.
        ASSERT_EQ(0, Profile_WriteString(U(kopie), u"Allgemein", u"Zahl", u"7"));
        EXPECT_EQ(utf8, LiesDatei(kopie));
        EXPECT_EQ("\xE2\x82\xAC 5", Wert(kopie, u"Allgemein", u"Waehrung"));
    }
}

TEST(ProfileCp1252, MatchesGlibcIconv) {
    const iconv_t cd = iconv_open("UTF-16LE", "CP1252");
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "glibc has no CP1252 converter here";
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        char* ip = &in;
        char* op = reinterpret_cast<char*>(out);
        size_t il = 1, ol = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
        const std::u16string ours = Cp1252ToU16(std::string(1, in));
        ASSERT_EQ(1u, ours.size());
        if (ok) {
            EXPECT_EQ(static_cast<char16_t>(out[0] | (out[1] << 8)), ours[0]) << "byte " << b;
        } else {
            // The code page leaves these five bytes undefined; they keep their number.
            EXPECT_TRUE(b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) << "byte " << b;
            EXPECT_EQ(static_cast<char16_t>(b), ours[0]);
        }
    }
    iconv_close(cd);
}

TEST_F(Profile, WriteKeepsUnknownLinesAndOrder) {
    SchreibDatei(ini, "; header comment\n"
                      "[A]\n"
                      "one=1\n"
                      "garbage line\n"
                      "two = 2\n"
                      "\n"
                      "; about B\n"
                      "[B]\n"
                      "x=1");
    EXPECT_EQ(0, Profile_WriteString(U(ini), u"A", u"two", u"22"));
    EXPECT_EQ(0, Profile_WriteString(U(ini), u"a", u"three", u"3"));
    EXPECT_EQ(0, Profile_WriteString(U(ini), u"A", u"ONE", u"111"));
    EXPECT_EQ(0, Profile_WriteString(U(ini), u"C", u"new", u"n"));
    EXPECT_EQ("; header comment\n"
              "[A]\n"
              "one=111\n"
              "garbage line\n"
              "two=22\n"
              "three=3\n"
              "\n"
              "; about B\n"
              "[B]\n"
              "x=1\n"
              "\n"
              "[C]\n"
              "new=n\n",
              LiesDatei(ini));
    EXPECT_EQ(0, Profile_DeleteKey(U(ini), u"a", u"ONE"));
    EXPECT_EQ(0, Profile_DeleteSection(U(ini), u"b"));
    EXPECT_EQ("; header comment\n"
              "[A]\n"
              "garbage line\n"
              "two=22\n"
              "three=3\n"
              "\n"
              "; about B\n"
              "[C]\n"
              "new=n\n",
              LiesDatei(ini));
}

TEST_F(Profile, DeletesEveryOccurrenceAndLeavesOthersAlone) {
    SchreibDatei(ini, "[S]\nk=1\nK=2\n[T]\nk=3\n[s]\nk=4\nm=5\n");
    EXPECT_EQ(0, Profile_DeleteKey(U(ini), u"S", u"k"));
    EXPECT_EQ("[S]\n[T]\nk=3\n[s]\nm=5\n", LiesDatei(ini));
    EXPECT_EQ(0, Profile_DeleteSection(U(ini), u"S"));
    EXPECT_EQ("[T]\nk=3\n", LiesDatei(ini));
}

TEST_F(Profile, MissingFilesAndUnchangedValues) {
    EXPECT_EQ(0, Profile_DeleteKey(U(ini), u"S", u"k"));
    EXPECT_EQ(0, Profile_DeleteSection(U(ini), u"S"));
    EXPECT_EQ(0, AnzahlEintraege(tmp.pfad)) << "deleting from a missing file creates nothing";
    ASSERT_EQ(0, Profile_WriteString(U(ini), u"S", u"k", u"v"));
    EXPECT_EQ("[S]\nk=v\n", LiesDatei(ini));
    struct stat vorher, nachher;
    ASSERT_EQ(0, stat(ini.c_str(), &vorher));
    EXPECT_EQ(0, Profile_WriteString(U(ini), u"s", u"K", u"v"));
    EXPECT_EQ(0, Profile_DeleteKey(U(ini), u"S", u"other"));
    ASSERT_EQ(0, stat(ini.c_str(), &nachher));
    EXPECT_EQ(vorher.st_ino, nachher.st_ino) << "an unchanged file is not rewritten";
    EXPECT_EQ(ENOENT, Profile_WriteString(U(tmp / "no/such/dir.ini"), u"S", u"k", u"v"));
}

TEST_F(Profile, RefusesWhatWouldBreakTheFile) {
    SchreibDatei(ini, "[S]\nk=v\n");
    struct Fall {
        std::u16string_view sektion, schluessel, wert;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"S", u"k", u"a\nb"}, {u"S", u"k", u"a\r"}, {u"S]x", u"k", u"v"}, {u"S\n", u"k", u"v"},
        {u"S", u"a=b", u"v"},  {u"S", u";k", u"v"},  {u"S", u" [k", u"v"}, {u"S", u"", u"v"},
        {u"S", u"  ", u"v"},   {u"S", u"k\n", u"v"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(EINVAL, Profile_WriteString(U(ini), f.sektion, f.schluessel, f.wert))
            << "row at line " << f.wo.line();
    EXPECT_EQ("[S]\nk=v\n", LiesDatei(ini));
}

TEST_F(Profile, FailedWriteAtAnyStepLeavesTheOldFileWhole) {
    const std::string alt = "; keep me\r\n[S]\r\nk=old\r\n";
    SchreibDatei(ini, alt);
    int n = 1;
    for (;; ++n) {
        ASSERT_LT(n, 20) << "the write never succeeded";
        Profile_SetWriteFault(n);
        const int rc = Profile_WriteString(U(ini), u"S", u"k", u"new");
        Profile_SetWriteFault(0);
        EXPECT_EQ(1, AnzahlEintraege(tmp.pfad)) << "no temporary file left after step " << n;
        if (rc == 0) {
            EXPECT_EQ("; keep me\r\n[S]\r\nk=new\r\n", LiesDatei(ini));
            break;
        }
        EXPECT_EQ(EIO, rc);
        EXPECT_EQ(alt, LiesDatei(ini)) << "failed at step " << n;
        EXPECT_EQ("old", Wert(ini, u"S", u"k"));
    }
    EXPECT_GE(n, 6) << "create, write, chmod, sync, close and rename can each fail";
}

TEST_F(Profile, ReadOnlyFileRefusesEvenForRoot) {
    SchreibDatei(ini, "[S]\nk=v\n");
    chmod(ini.c_str(), 0444);
    EXPECT_EQ(EACCES, Profile_WriteString(U(ini), u"S", u"k", u"w"));
    EXPECT_EQ(EACCES, Profile_DeleteSection(U(ini), u"S"));
    EXPECT_EQ("[S]\nk=v\n", LiesDatei(ini));
    EXPECT_EQ("v", Wert(ini, u"S", u"k"));
}

TEST_F(Profile, ReadOnlyFolderRefuses) {
    const std::string verz = tmp / "ro";
    const std::string datei = verz + "/test.ini";
    ASSERT_EQ(0, mkdir(verz.c_str(), 0755));
    SchreibDatei(datei, "[S]\nk=v\n");
    chmod(datei.c_str(), 0666);
    chmod(verz.c_str(), 0555);
    chmod(tmp.pfad.c_str(), 0755);
    EXPECT_EQ(EACCES, AlsBenutzer([&] { return Profile_WriteString(U(datei), u"S", u"k", u"w"); }));
    EXPECT_EQ("[S]\nk=v\n", LiesDatei(datei));
}

TEST_F(Profile, KeepsLinksAndPermissions) {
    const std::string echt = tmp / "real.ini";
    SchreibDatei(echt, "[S]\nk=v\n");
    chmod(echt.c_str(), 0640);
    ASSERT_EQ(0, symlink("real.ini", ini.c_str()));
    ASSERT_EQ(0, Profile_WriteString(U(ini), u"S", u"k", u"w"));
    struct stat st;
    ASSERT_EQ(0, lstat(ini.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(0, stat(echt.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777);
    EXPECT_EQ("[S]\nk=w\n", LiesDatei(echt));
}

TEST_F(Profile, FolderInPlaceOfTheFile) {
    ASSERT_EQ(0, mkdir(ini.c_str(), 0755));
    EXPECT_EQ("<fehlt>", Wert(ini, u"S", u"k"));
    EXPECT_EQ(EISDIR, Profile_WriteString(U(ini), u"S", u"k", u"v"));
}
