// INI profile functions.
// - Reading: case-insensitive names, trimming, one pair of quotes, ';' comments,
//   first of duplicate keys, empty values, missing sections, same-named sections.
// - Integers as the Windows function reads them; section and key lists.
// - Files written on Windows in CP1252 and UTF-16 with BOM, written back in their
//   own encoding and line ends; the CP1252 table against glibc's iconv.
// - Writing: in place, unknown lines and order kept, new keys and sections,
//   deletes, names and values that would break the file refused.
// - Safety: a failing write at every step leaves the old file whole; read-only
//   files and folders refuse; links and permissions survive.
// - Concurrency: writers in several processes lose no key; a batch writes once at
//   its end and keeps other processes' writes out until then.
#include <gtest/gtest.h>

#include "platform/profile.h"
#include "platform/ustring.h"
#include "tempverz.h"

#include <cerrno>
#include <dirent.h>
#include <iconv.h>
#include <optional>
#include <poll.h>
#include <source_location>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "testtext.h"

using namespace kalw;

namespace {

// Turns a missing key or file into "<fehlt>", so that the tests can tell it from a key with an
// empty value, which gives "".
std::string Wert(const std::string& datei, std::u16string_view sektion, std::u16string_view schluessel) {
    std::u16string v;
    if (!Profile_GetString(U(datei), sektion, schluessel, v)) return "<fehlt>";
    return U16ToUtf8(v);
}

// Entries of the folder but the lock files that writes leave beside a file.
int AnzahlEintraege(const std::string& verz) {
    int n = 0;
    if (DIR* d = opendir(verz.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            const bool sperre = name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0;
            if (name != "." && name != ".." && !sperre) ++n;
        }
        closedir(d);
    }
    return n;
}

// UTF-16 bytes with BOM of a text.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string b = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t c : text) {
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        b += bigEndian ? hi : lo;
        b += bigEndian ? lo : hi;
    }
    return b;
}

// Starts fn in a child process that ends with fn's result.
template <class F> pid_t Kind(F fn) {
    const pid_t pid = fork();
    // _exit ends the child without destructors or exit handlers, so it does not clean up what
    // belongs to the parent's test or flush copied output buffers. The parent sees the low 8 bits
    // of fn's result, enough for the small error numbers returned here.
    if (pid == 0) _exit(fn());
    return pid;
}

int Ende(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, a value that no exit status (0 to 255) can take.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs fn as an ordinary user: as root in a child process that drops to "nobody",
// because root may write into any folder. Returns fn's result.
template <class F> int AlsBenutzer(F fn) {
    if (geteuid() != 0) return fn();
    const pid_t pid = fork();
    if (pid == 0) {
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group. If either call fails, fn is not run and 255 reports it.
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
    // Built from tmp, so it must stay declared after it: members are initialized in declaration
    // order. This is just a path; a test creates the file itself or starts without one.
    std::string ini = tmp / "test.ini";
};

// The reading and the listing test both depend on this order: dup=first stands before DUP=second,
// and [main] comes back after another section. The literal is cut before bel because \x9C followed
// by b would read as a longer hex escape.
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
    // Reading stops at the first character that is not a digit, so 12abc gives 12 and 0x1F gives
    // 0. Text without a number gives 0, but an empty value or a missing key gives the default 99.
    // Numbers that are too large keep their low 32 bits: 2147483648 becomes INT32_MIN, and
    // 4294967297, which is 2^32 + 1, becomes 1.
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
    // The two [Main] blocks are listed as one, with later at the end. Names keep the spelling and
    // place of their first appearance, so DUP does not show up beside dup; the commented line and
    // the one without = are left out.
    EXPECT_EQ((std::vector<std::u16string>{u"Key", u"spaced key", u"quoted1", u"quoted2", u"quoted3",
                                           u"mixed", u"lonequote", u"empty", u"dup", u"\u00DCbel", u"later"}),
              Profile_GetKeys(U(ini), u"MAIN"));
    EXPECT_TRUE(Profile_GetKeys(U(ini), u"None").empty());
    EXPECT_TRUE(Profile_GetSections(U(tmp / "nothere.ini")).empty());
}

TEST_F(Profile, ReadsAndRewritesFilesFromWindows) {
    // The same settings saved on Windows in three encodings, with CRLF line ends.
    for (const char* name : {"windows_cp1252.ini", "windows_utf16le_bom.ini", "windows_utf16be_bom.ini"}) {
        SCOPED_TRACE(name);
        const std::string kopie = tmp / name;
        const std::string original = LiesDatei(std::string(KALW_TEST_DATA) + "/settings/" + name);
        SchreibDatei(kopie, original);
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
        // Written back in its own encoding and line ends; every other byte unchanged,
        // so the Windows program reads it as before.
        ASSERT_EQ(0, Profile_WriteString(U(kopie), u"Allgemein", u"Zahl", u"7"));
        std::string erwartet = original;
        const bool utf16 = std::string_view(name).find("utf16") != std::string_view::npos;
        // The file name decides the byte order: windows_utf16be_bom.ini contains be_, the
        // little-endian one has le_ there and the CP1252 one has neither.
        const bool be = std::string_view(name).find("be_") != std::string_view::npos;
        // Utf16 puts a BOM in front, which the middle of the file does not have, so its 2 bytes
        // are cut off before the search.
        const std::string alt = utf16 ? Utf16(u"Zahl=-42", be).substr(2) : "Zahl=-42";
        const std::string neu = utf16 ? Utf16(u"Zahl=7", be).substr(2) : "Zahl=7";
        ASSERT_NE(std::string::npos, erwartet.find(alt));
        erwartet.replace(erwartet.find(alt), alt.size(), neu);
        EXPECT_EQ(erwartet, LiesDatei(kopie));
        EXPECT_EQ("\xE2\x82\xAC 5", Wert(kopie, u"Allgemein", u"Waehrung"));
    }
}

TEST_F(Profile, KeepsEncodingAndLineEndsOfEachFile) {
    // Each row: the file before, and after writing [A] Neu=für.
    struct Fall {
        const char* bild;
        std::optional<std::string> vorher; // nothing: no file
        std::string nachher;
        std::u16string_view wert = u"f\u00FCr";
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {"UTF-8, LF", "[A]\nx=gr\xC3\xBC\xC3\x9F\n", "[A]\nx=gr\xC3\xBC\xC3\x9F\nNeu=f\xC3\xBCr\n"},
        {"UTF-8, CR LF", "[A]\r\nx=1\r\n", "[A]\r\nx=1\r\nNeu=f\xC3\xBCr\r\n"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF[A]\nx=1\n", "\xEF\xBB\xBF[A]\nx=1\nNeu=f\xC3\xBCr\n"},
        {"CP1252, CR LF", "[A]\r\nx=gr\xFC\xDF \x80\r\n", "[A]\r\nx=gr\xFC\xDF \x80\r\nNeu=f\xFCr\r\n"},
        {"CP1252, LF", "[A]\nx=\xE4\n", "[A]\nx=\xE4\nNeu=f\xFCr\n"},
        {"UTF-16 LE with BOM, CR LF", Utf16(u"[A]\r\nx=gr\u00FC\u00DF\r\n", false),
         Utf16(u"[A]\r\nx=gr\u00FC\u00DF\r\nNeu=f\u00FCr\r\n", false)},
        {"UTF-16 BE with BOM, LF", Utf16(u"[A]\nx=1\n", true), Utf16(u"[A]\nx=1\nNeu=f\u00FCr\n", true)},
        {"no file: UTF-8, LF", std::nullopt, "[A]\nNeu=f\xC3\xBCr\n"},
        {"CP1252 and a character it lacks: UTF-16 LE", "[A]\r\nx=\xE4\r\n",
         Utf16(u"[A]\r\nx=\u00E4\r\nNeu=\u0142\u00F3d\u017A\r\n", false), u"\u0142\u00F3d\u017A"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.bild << ", row at line " << f.wo.line());
        // Removes the previous row's file, so that the row without a file really starts without
        // one. On the first row there is nothing to remove, and the result is ignored.
        unlink(ini.c_str());
        if (f.vorher) SchreibDatei(ini, *f.vorher);
        ASSERT_EQ(0, Profile_WriteString(U(ini), u"A", u"Neu", f.wert));
        EXPECT_EQ(f.nachher, LiesDatei(ini));
        EXPECT_EQ(U16ToUtf8(f.wert), Wert(ini, u"A", u"Neu"));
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
        // Puts the converter back into its initial state, so that a byte refused in one round has
        // no effect on the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
        const std::u16string ours = Cp1252ToU16(std::string(1, in));
        ASSERT_EQ(1u, ours.size());
        if (ok) {
            // out holds the low byte first: for 0x80 iconv writes AC 20, which joins to 0x20AC,
            // the euro sign.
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
    // The last line has no line end, so adding [C] later has to complete it before the blank line
    // and the new header.
    SchreibDatei(ini, "; header comment\n"
                      "[A]\n"
                      "one=1\n"
                      "garbage line\n"
                      "two = 2\n"
                      "\n"
                      "; about B\n"
                      "[B]\n"
                      "x=1");
    // The line is rebuilt as key=value, so the spaces around = go away while the line keeps its
    // place.
    EXPECT_EQ(0, Profile_WriteString(U(ini), u"A", u"two", u"22"));
    // A new key goes after the last key of its section, before the blank line and the comment that
    // lead to [B].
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
    // A section runs from its header to the next header. The blank line before [C] goes with [B],
    // but the comment about B stands in front of the header, so it counts as part of [A] and
    // stays.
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
    // S appears as two blocks, [S] and [s]. Deleting k has to remove k=1, K=2 and k=4 and leave
    // T's k=3; deleting S then takes both headers and m=5.
    SchreibDatei(ini, "[S]\nk=1\nK=2\n[T]\nk=3\n[s]\nk=4\nm=5\n");
    EXPECT_EQ(0, Profile_DeleteKey(U(ini), u"S", u"k"));
    EXPECT_EQ("[S]\n[T]\nk=3\n[s]\nm=5\n", LiesDatei(ini));
    EXPECT_EQ(0, Profile_DeleteSection(U(ini), u"S"));
    EXPECT_EQ("[T]\nk=3\n", LiesDatei(ini));
}

TEST_F(Profile, MissingFilesAndUnchangedValues) {
    EXPECT_EQ("<fehlt>", Wert(ini, u"S", u"k"));
    EXPECT_EQ(0, Profile_LeseFehler(U(ini))) << "a missing file is no read error";
    EXPECT_EQ(0, Profile_DeleteKey(U(ini), u"S", u"k"));
    EXPECT_EQ(0, Profile_DeleteSection(U(ini), u"S"));
    EXPECT_EQ(0, AnzahlEintraege(tmp.pfad)) << "deleting from a missing file creates nothing";
    ASSERT_EQ(0, Profile_WriteString(U(ini), u"S", u"k", u"v"));
    EXPECT_EQ("[S]\nk=v\n", LiesDatei(ini));
    struct stat vorher, nachher;
    // A rewrite makes a new file and renames it over the old one, so a changed inode number would
    // give it away even if the bytes were the same.
    ASSERT_EQ(0, stat(ini.c_str(), &vorher));
    EXPECT_EQ(0, Profile_WriteString(U(ini), u"s", u"K", u"v"));
    EXPECT_EQ(0, Profile_DeleteKey(U(ini), u"S", u"other"));
    ASSERT_EQ(0, stat(ini.c_str(), &nachher));
    EXPECT_EQ(vorher.st_ino, nachher.st_ino) << "an unchanged file is not rewritten";
    EXPECT_EQ(ENOENT, Profile_WriteString(U(tmp / "no/such/dir.ini"), u"S", u"k", u"v"));
    // A file missing at the last look is read once another program made it.
    const std::string spaeter = tmp / "spaeter.ini";
    EXPECT_EQ("<fehlt>", Wert(spaeter, u"S", u"k"));
    SchreibDatei(spaeter, "[S]\nk=da\n");
    EXPECT_EQ("da", Wert(spaeter, u"S", u"k"));
}

TEST_F(Profile, RefusesWhatWouldBreakTheFile) {
    SchreibDatei(ini, "[S]\nk=v\n");
    struct Fall {
        std::u16string_view sektion, schluessel, wert;
        std::source_location wo = std::source_location::current();
    };
    // Written as given, these would not read back: a line break in a value starts a new line, ]
    // ends the section name early, = ends the key early, and a key starting with ; or, once
    // trimmed, with [ turns into a comment or a header. Empty and blank keys leave no name to look
    // up.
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
    // n picks the step that fails. Steps 1, 2, 3 and so on fail in turn until n lies beyond the
    // last one and the write succeeds, so the loop needs no fixed number of steps.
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
        // Read through the profile functions as well, so that a new value kept in memory after the
        // failed write would show.
        EXPECT_EQ("old", Wert(ini, u"S", u"k"));
    }
    EXPECT_GE(n, 6) << "create, write, chmod, sync, close and rename can each fail";
}

TEST_F(Profile, ReadOnlyFileRefusesEvenForRoot) {
    SchreibDatei(ini, "[S]\nk=v\n");
    chmod(ini.c_str(), 0444);
    // Root may write to a file with mode 0444, and a rename needs rights on the folder, not on the
    // file. Under root the refusal must therefore come from the profile code looking at the mode.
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
    // The file itself is writable for everyone, so the folder without write permission is the sole
    // reason to refuse. Mode 0755 on the outer folder lets the other user reach it at all.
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
    // lstat looks at the link itself, where stat would follow it. A rename onto the given path
    // would have replaced the link by a plain file.
    ASSERT_EQ(0, lstat(ini.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(0, stat(echt.c_str(), &st));
    // The mask drops the file type bits. The replacement is a new file, so 0640 has to be carried
    // over from the old one.
    EXPECT_EQ(0640u, st.st_mode & 07777);
    EXPECT_EQ("[S]\nk=w\n", LiesDatei(echt));
}

TEST_F(Profile, FolderInPlaceOfTheFile) {
    ASSERT_EQ(0, mkdir(ini.c_str(), 0755));
    EXPECT_EQ("<fehlt>", Wert(ini, u"S", u"k"));
    EXPECT_EQ(EISDIR, Profile_WriteString(U(ini), u"S", u"k", u"v"));
}

TEST_F(Profile, WritersInSeveralProcessesLoseNoKey) {
    // Every write reads, changes and replaces the whole file; without a lock around
    // that, one process's rename drops the keys another one added meanwhile.
    constexpr int kKinder = 3, kSchluessel = 40;
    std::vector<pid_t> kinder;
    // All children are started before the first one is waited for, so their writes can overlap.
    // The file does not exist yet, which makes creating it part of the race.
    for (int k = 0; k < kKinder; ++k)
        kinder.push_back(Kind([&, k] {
            for (int n = 0; n < kSchluessel; ++n)
                if (Profile_WriteString(U(ini), u"S",
                                        AsciiToU16("k" + std::to_string(k) + "_" + std::to_string(n)),
                                        u"v") != 0)
                    return 1;
            return 0;
        }));
    for (pid_t p : kinder)
        EXPECT_EQ(0, Ende(p));
    // The names run from k0_0 to k2_39 without repeats, so 3 * 40 = 120 keys must be there.
    EXPECT_EQ(static_cast<size_t>(kKinder * kSchluessel), Profile_GetKeys(U(ini), u"S").size());
    EXPECT_EQ(1, AnzahlEintraege(tmp.pfad)) << "no temporary file left";
}

TEST_F(Profile, BatchWritesOnceAtItsEndAndKeepsOthersOut) {
    const std::string alt = "[S]\r\nk=old\r\n[T]\r\nt=1\r\n";
    SchreibDatei(ini, alt);
    // Another process that writes a key when told to, and reports when it is done.
    int los[2], fertig[2];
    ASSERT_EQ(0, pipe(los));
    ASSERT_EQ(0, pipe(fertig));
    // Forked before the batch begins, so the child inherits neither its state nor its lock. It
    // blocks in read until told to go, and reports on fertig after its write has returned, not
    // before.
    const pid_t kind = Kind([&] {
        char c = 0;
        if (read(los[0], &c, 1) != 1) return 2;
        const int rc = Profile_WriteString(U(ini), u"S", u"fremd", u"1");
        return write(fertig[1], &c, 1) == 1 ? rc : 3;
    });

    ASSERT_EQ(0, Profile_BeginBatch(U(ini)));
    for (int n = 0; n < 50; ++n)
        ASSERT_EQ(0, Profile_WriteString(U(ini), u"S", AsciiToU16("n" + std::to_string(n)), u"x"));
    ASSERT_EQ(0, Profile_WriteString(U(ini), u"S", u"k", u"new"));
    ASSERT_EQ(0, Profile_DeleteSection(U(ini), u"T"));
    EXPECT_EQ("new", Wert(ini, u"S", u"k")) << "reads inside the batch see its changes";
    EXPECT_EQ("<fehlt>", Wert(ini, u"T", u"t"));
    EXPECT_EQ(alt, LiesDatei(ini)) << "nothing written before the end";

    // The other process's write waits for the end of the batch, then adds its key.
    const char c = 1;
    ASSERT_EQ(1, write(los[1], &c, 1));
    pollfd p{fertig[0], POLLIN, 0};
    // poll returns 0 when 300 ms pass without a byte, which means the child has not reported a
    // finished write.
    EXPECT_EQ(0, poll(&p, 1, 300)) << "the other process wrote while the batch held the file";
    ASSERT_EQ(0, Profile_EndBatch(U(ini)));
    EXPECT_EQ(0, Ende(kind));
    for (int fd : {los[0], los[1], fertig[0], fertig[1]})
        close(fd);
    EXPECT_EQ("new", Wert(ini, u"S", u"k"));
    EXPECT_EQ("x", Wert(ini, u"S", u"n49"));
    // The child's key and the batch's keys stand side by side, so the waiting write worked on the
    // file as the batch left it and not on an older copy.
    EXPECT_EQ("1", Wert(ini, u"S", u"fremd"));
    EXPECT_EQ("<fehlt>", Wert(ini, u"T", u"t"));
    // Position 0 means the file still begins with these bytes: k kept its place as the first key,
    // ahead of the fifty added ones.
    EXPECT_EQ(0u, LiesDatei(ini).find("[S]\r\nk=new\r\n")) << "CR LF kept";
    EXPECT_EQ(1, AnzahlEintraege(tmp.pfad));
}

// A batch that ends with the bytes it found (values written again, or changed
// and changed back) leaves the file alone: no new file, no sync.
TEST_F(Profile, BatchThatChangesNothingLeavesTheFile) {
    const std::string alt = "[S]\nk=old\nz=1\n";
    SchreibDatei(ini, alt);
    struct stat vorher {};
    ASSERT_EQ(0, stat(ini.c_str(), &vorher));
    ASSERT_EQ(0, Profile_BeginBatch(U(ini)));
    ASSERT_EQ(0, Profile_WriteString(U(ini), u"S", u"k", u"old"));
    // z goes to 2 and back to 1, so changes were made, yet the final bytes equal those on disk.
    // Whether to write must be decided by comparing contents at the end, not by noting that a
    // change took place.
    ASSERT_EQ(0, Profile_WriteString(U(ini), u"S", u"z", u"2"));
    ASSERT_EQ(0, Profile_WriteString(U(ini), u"S", u"z", u"1"));
    ASSERT_EQ(0, Profile_EndBatch(U(ini)));
    struct stat nachher {};
    ASSERT_EQ(0, stat(ini.c_str(), &nachher));
    EXPECT_EQ(vorher.st_ino, nachher.st_ino) << "the file was replaced";
    EXPECT_EQ(alt, LiesDatei(ini));
    EXPECT_EQ(1, AnzahlEintraege(tmp.pfad));

    // A real change is written.
    ASSERT_EQ(0, Profile_BeginBatch(U(ini)));
    // Without this part, a batch that simply dropped its changes would pass the test too.
    ASSERT_EQ(0, Profile_WriteString(U(ini), u"S", u"z", u"3"));
    ASSERT_EQ(0, Profile_EndBatch(U(ini)));
    EXPECT_EQ("3", Wert(ini, u"S", u"z"));
}

TEST_F(Profile, FailedBatchLeavesTheOldFile) {
    const std::string alt = "[S]\nk=old\n";
    SchreibDatei(ini, alt);
    ASSERT_EQ(0, Profile_BeginBatch(U(ini)));
    ASSERT_EQ(0, Profile_WriteString(U(ini), u"S", u"k", u"new"));
    // Set after the batch's own write, which leaves the file on disk alone, so that the steps are
    // counted from the start of Profile_EndBatch.
    Profile_SetWriteFault(2); // the write of the temporary file
    EXPECT_EQ(EIO, Profile_EndBatch(U(ini)));
    Profile_SetWriteFault(0);
    EXPECT_EQ(alt, LiesDatei(ini));
    EXPECT_EQ("old", Wert(ini, u"S", u"k")) << "the batch's copy is gone with it";
    EXPECT_EQ(1, AnzahlEintraege(tmp.pfad));
    EXPECT_EQ(0, Profile_WriteString(U(ini), u"S", u"k", u"later")) << "the lock was released";
}
