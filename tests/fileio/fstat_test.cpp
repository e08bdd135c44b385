// FSTAT and ADS on real folders: files of known sizes and times in a fresh
// temporary folder, listed through the execution entry (times shown in UTC).
#include "interp/proc_fixture.h"

#include "core/meldung.h"
#include "core/satzliste.h"
#include "fileio/kdoread.h"
#include "fileio/fstat.h"
#include "core/satz.h"
#include "interp/satzhilf.h"
#include "interp/kdohandler.h"
#include "platform/verzeichnis.h"

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

using proctest::U8;

// Checks what FSTAT and ADS list by building a small folder on disk and comparing the result as
// text. The fixture's helpers make files, folders and streams of chosen size and time. Voll and
// Kompakt build the expected lines, while Zeilen9 and Liste0 fetch the actual ones from an area or
// from record list 0. The tests run command lines through Kdo or call the handler directly with
// another keyword, which decides whether a question comes and where the lines go. Area 9 and the
// counters keep their state between commands, so the order of runs within a test matters.
class FstatTest : public proctest::ProzTest {
  protected:
    std::string dir;    // the folder listed
    std::string altetz; // TZ before the test

    void SetUp() override {
        ProzTest::SetUp();
        // The value is copied because setenv may invalidate the pointer from getenv. An unset TZ
        // leaves altetz empty, which TearDown takes as the sign to unset it again.
        if (const char* tz = std::getenv("TZ")) altetz = tz;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        dir = verz + "/liste";
        std::filesystem::create_directory(dir);
    }
    void TearDown() override {
        // With an error code the permissions call cannot throw, so the time zone is restored even
        // if the folder is gone.
        std::error_code ec;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        if (altetz.empty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", altetz.c_str(), 1);
        ::tzset();
        ProzTest::TearDown();
    }
    // A file of groesse bytes, last changed at the UTC time zeit.
    void Datei(const std::string& name, size_t groesse, std::time_t zeit = 1709618828) {
        const std::string p = dir + "/" + name;
        // The temporary stream is closed at the end of this statement. The time must be set after
        // that, because a later write would replace it with the current time.
        std::ofstream(p, std::ios::binary) << std::string(groesse, 'x');
        // Access and change time get the same value. The default 1709618828 is 05.03.2024 06:07:08
        // UTC, the text Voll uses when no time is given.
        const timespec t[2] = {{zeit, 0}, {zeit, 0}};
        ASSERT_EQ(0, ::utimensat(AT_FDCWD, p.c_str(), t, 0)) << p;
    }
    void Ordner(const std::string& name, std::time_t zeit = 1709618828) {
        const std::string p = dir + "/" + name;
        // Missing parents are created too, so "d1/tief" also makes d1, but only the last folder
        // gets the time zeit.
        std::filesystem::create_directories(p);
        // An entry created in the folder later changes its time again, so a test that compares the
        // time must leave the folder empty.
        const timespec t[2] = {{zeit, 0}, {zeit, 0}};
        ::utimensat(AT_FDCWD, p.c_str(), t, 0);
    }
    bool Stream(const std::string& name, const std::string& stream, const std::string& wert) {
        // Streams are stored as extended attributes in the user namespace. A false result means
        // the attribute could not be set; the tests then skip instead of failing.
        return ::setxattr((dir + "/" + name).c_str(), ("user." + stream).c_str(), wert.data(), wert.size(),
                          0) == 0;
    }
    std::u16string Dir() const { return kalw::Utf8ToU16(dir); }
    std::vector<std::string> Zeilen9(int n = 9) {
        std::vector<std::string> v;
        // Splits the area's picture at the line feeds. An empty picture gives an empty vector, so
        // callers that take element 0 need a listing with at least one line.
        std::istringstream in(Bild(n));
        for (std::string z; std::getline(in, z);)
            v.push_back(z);
        return v;
    }
    // The F/M line of the listing: name in 256 columns, size, attributes, date, time.
    static std::string Voll(const std::string& name, long groesse, const std::string& attr,
                            const std::string& wann = "05.03.2024  06:07:08") {
        char puf[400];
        // A line is 256 + 1 + 10 + 2 + 5 + 2 + 20 = 296 characters. The width 256 pads but does
        // not cut, so a longer name would push the other columns to the right.
        std::snprintf(puf, sizeof puf, "%-256s %10ld  %s  %s", name.c_str(), groesse, attr.c_str(),
                      wann.c_str());
        return puf;
    }
    // A listing of F/M lines as an interactive FSTAT leaves it: the blank columns
    // 3 behind the longest name up to column 253 deleted.
    static std::vector<std::string> Kompakt(std::vector<std::string> zeilen) {
        size_t c = 0;
        // The search starts at index 256, the blank between name and size, and goes backwards; c
        // becomes the index of the last character of the longest name.
        for (const std::string& z : zeilen)
            c = std::max(c, z.find_last_not_of(' ', 256));
        // Each line keeps the longest name plus one blank and continues at index 253, four blanks
        // before the size field. With a longest name of 10 characters c is 9, and 11 + 43 = 54
        // characters remain of 296. The lines must be at least 253 long and c at most 251, or
        // columns would appear twice.
        for (std::string& z : zeilen)
            z = z.substr(0, c + 2) + z.substr(253);
        return zeilen;
    }
    // Texts and marks of record list 0 after a listing for READ.
    std::vector<std::pair<std::string, int>> Liste0() {
        std::vector<std::pair<std::string, int>> v;
        SatzListe* l = &satzlisten[0];
        // List 0 is walked with a null document in every call, where records of an area are
        // reached through their document.
        for (FarRef r = l->erstsatz; !Ref_Null(r); r = Get_NextSatz(r, nullptr, nullptr)) {
            const SatzKopf* k = Get_Satz(r, nullptr);
            std::u16string t(static_cast<size_t>(k->laenge), u' ');
            // The buffer has exactly laenge units, and an empty record skips the call and keeps
            // its empty text.
            if (k->laenge) Get_SatzText(r, nullptr, t.data());
            v.emplace_back(U8(t), k->listart);
        }
        return v;
    }
};

TEST_F(FstatTest, ListsAFolderInEveryKind) {
    Datei("b.txt", 12345);
    Datei("a.dat", 5, 946684799); // 31.12.1999 23:59:59
    Datei("nurlesen", 0);
    Datei(".versteckt", 7);
    Ordner("sub", 1700000000); // 14.11.2023 22:13:20
    // This replaces all permission bits, so no write permission is left and the listing shows R
    // for the file.
    std::filesystem::permissions(dir + "/nurlesen", std::filesystem::perms::owner_read);
    const std::string v = dir + "/";
    struct Fall {
        const char16_t* kind;
        std::vector<std::string> zeilen;
    } faelle[] = {
        {u"",
         Kompakt({Voll(v + ".versteckt", 7, "H----"), Voll(v + "a.dat", 5, "-----", "31.12.1999  23:59:59"),
                  Voll(v + "b.txt", 12345, "-----"), Voll(v + "nurlesen", 0, "--R--"),
                  Voll(v + "sub", 0, "----D", "14.11.2023  22:13:20")})},
        {u",M",
         {Voll(".versteckt", 7, "H----"), Voll("a.dat", 5, "-----", "31.12.1999  23:59:59"),
          Voll("b.txt", 12345, "-----"), Voll("nurlesen", 0, "--R--"),
          Voll("sub", 0, "----D", "14.11.2023  22:13:20")}},
        {u",L", {v + ".versteckt", v + "a.dat", v + "b.txt", v + "nurlesen", v + "sub"}},
        {u",S", {".versteckt", "a.dat", "b.txt", "nurlesen", "sub"}},
    };
    for (const Fall& f : faelle) {
        ASSERT_EQ(0, Kdo(0, u"FSTAT '" + Dir() + u"'" + f.kind)) << U8(f.kind) << " " << Boxen();
        EXPECT_EQ(f.zeilen, Zeilen9()) << U8(f.kind);
        EXPECT_EQ(1, doktab[9]->m_arbstand.arbart);
        // An empty kind has the terminator as its first character and stands for F; otherwise the
        // letter behind the comma is the kind expected in the area.
        EXPECT_EQ(f.kind[0] ? f.kind[1] : u'F', doktab[9]->m_fstatart);
        // Four files and the folder sub make five entries; hidden and empty files count as well.
        EXPECT_EQ(5, fstatanz);
        EXPECT_EQ(12345 + 5 + 7, fstatbytes); // the folder adds nothing
        // The listing must not count as a change, or the next round would ask before overwriting
        // area 9.
        EXPECT_FALSE(doktab[9]->m_geaendert);
    }
    // Without a kind and outside procedures the listing may be compacted; with one it keeps its width.
    EXPECT_EQ(1, doktab[9]->m_fstatvoll);
    ASSERT_EQ(0, Kdo(0, u"FSTAT '" + Dir() + u"'"));
    EXPECT_EQ(0, doktab[9]->m_fstatvoll);
    EXPECT_EQ(faelle[0].zeilen, Zeilen9());
}

// Matching respects case and the order is by character code: "*.txt" leaves out a.TXT, T sorts
// before t, and the dot sorts before b, which puts a.txt ahead of ab.txt.
TEST_F(FstatTest, WildcardsSelectTheNames) {
    for (const char* n : {"a.txt", "b.txt", "ab.txt", "a.TXT", "noext"})
        Datei(n, 1);
    struct Fall {
        const char16_t* muster;
        std::vector<std::string> namen;
    } faelle[] = {
        {u"/*.txt", {"a.txt", "ab.txt", "b.txt"}},
        {u"/?.txt", {"a.txt", "b.txt"}},
        {u"/a*", {"a.TXT", "a.txt", "ab.txt"}},
        {u"/*.*", {"a.TXT", "a.txt", "ab.txt", "b.txt", "noext"}}, // also names without a dot
        {u"/", {"a.TXT", "a.txt", "ab.txt", "b.txt", "noext"}},    // a trailing slash names the folder
    };
    for (const Fall& f : faelle) {
        ASSERT_EQ(0, Kdo(0, u"FSTAT '" + Dir() + f.muster + u"',S")) << U8(f.muster) << " " << Boxen();
        EXPECT_EQ(f.namen, Zeilen9()) << U8(f.muster);
    }
    // Nothing matches, or the folder is missing: message 3017, failure, area 9 unchanged.
    for (const std::u16string& muster : {Dir() + u"/*.xyz", Dir() + u"/fehlt/*.*"}) {
        // Cleared in each round, so that the comparison sees this round's message alone.
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, u"FSTAT '" + muster + u"',S")) << U8(muster);
        EXPECT_EQ(U8(Get_ResString(3017)), Boxen());
        // The five names are those of the last pattern "/", which a failed search must leave in
        // place.
        EXPECT_EQ(5u, Zeilen9().size());
    }
}

// The place of an option matters: T and ADS may follow the closing quote directly, and ADS may
// also come after the kind, but neither may stand where the kind belongs. A step of 0 is refused.
TEST_F(FstatTest, InvalidOptionsAreRefused) {
    Datei("a.txt", 1);
    const std::u16string p = u"'" + Dir() + u"'";
    for (const char16_t* rest : {u",ADS", u",T5", u"T5(0)", u",M,A", u"A,M", u",S,XY", u",F,R,Q"}) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, u"FSTAT " + p + rest)) << U8(rest);
        EXPECT_EQ(U8(Get_ResString(3021)), Boxen()) << U8(rest);
        // Area 9 does not exist yet, so a null entry shows that the refusal comes before the
        // target is created. The accepted forms must therefore run after this loop.
        EXPECT_EQ(nullptr, doktab[9]) << U8(rest);
    }
    // The same options in the places they belong are accepted.
    for (const char16_t* rest : {u"ADS", u",F,ADS", u"T5", u",L,SUB", u"R", u",S,NF"}) {
        EXPECT_EQ(0, Kdo(0, u"FSTAT " + p + rest)) << U8(rest) << " " << Boxen();
    }
}

TEST_F(FstatTest, ToLineNumberGoesIntoTheCallingArea) {
    Datei("a.txt", 1);
    Datei("b.txt", 2);
    ASSERT_EQ(0, Kdo(1, u"FSTAT '" + Dir() + u"'T100(5),S"));
    // Line numbers count in ten-thousandths: T100(5) starts at 1000000, and the step of 5 adds
    // 50000.
    EXPECT_EQ("1000000:a.txt\n1050000:b.txt", Bild(1, true));
    Datei("0.txt", 3);
    // Already a listing area: no question, the new lines join at 200 step 5, not sorted in.
    host.boxAnswers.push_back(kalw::ID_NO);
    ASSERT_EQ(0, Kdo(1, u"FSTAT '" + Dir() + u"/0*'T200(5),S")) << Boxen();
    // The queued NO would show up as a refused command if a question came; the empty box list
    // proves that none did.
    EXPECT_TRUE(host.boxesShown.empty());
    EXPECT_EQ("1000000:a.txt\n1050000:b.txt\n2000000:0.txt", Bild(1, true));
    EXPECT_EQ(nullptr, doktab[9]);
}

TEST_F(FstatTest, ModifiedTargetIsOnlyOverwrittenAfterYes) {
    Datei("a.txt", 1);
    Fuelle(9, {u"eigene Daten"});
    doktab[9]->SetModifiedFlag(true);
    host.boxAnswers.push_back(kalw::ID_NO);
    // NO makes the command return 1 and leaves the text of area 9 as it was.
    EXPECT_EQ(1, Kdo(0, u"FSTAT '" + Dir() + u"',S"));
    EXPECT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ("eigene Daten", Bild(9));
    host.boxAnswers.push_back(kalw::ID_YES);
    EXPECT_EQ(0, Kdo(0, u"FSTAT '" + Dir() + u"',S"));
    EXPECT_EQ("a.txt", Bild(9));
}

TEST_F(FstatTest, OpeningAFolderReplacesTheListingWithoutAQuestion) {
    Datei("a.txt", 1);
    Fuelle(9, {u"alt"});
    doktab[9]->SetModifiedFlag(true);
    // The handler gets a writable buffer, so the operand is a string of its own and is built anew
    // before the second call.
    std::u16string op = u"'" + Dir() + u"',S";
    ASSERT_EQ(0, Kdo_Aufruf(Kdo_Fstat, Arb(0), View(0), u"IN", op.data(), static_cast<int>(op.size())));
    EXPECT_TRUE(host.boxesShown.empty()) << Boxen();
    EXPECT_EQ("a.txt", Bild(9));
    EXPECT_EQ(0, dateilauf);
    // Nothing found: the area stays, marked as a listing area.
    doktab[9]->m_arbstand.arbart = 0;
    op = u"'" + Dir() + u"/*.none',S";
    EXPECT_EQ(1, Kdo_Aufruf(Kdo_Fstat, Arb(0), View(0), u"IN", op.data(), static_cast<int>(op.size())));
    EXPECT_EQ("a.txt", Bild(9));
    // The mark was set to 0 just before, so the 1 can only come from the call that found nothing.
    EXPECT_EQ(1, doktab[9]->m_arbstand.arbart);
}

TEST_F(FstatTest, RecursiveWalkIsBreadthFirstAndSkipsLinkLoops) {
    Datei("a.txt", 1);
    Datei("x.dat", 2);
    Ordner("d1/tief");
    Ordner("d2");
    Ordner("e.txt"); // a folder that matches the pattern itself
    Datei("d1/b.txt", 3);
    Datei("d1/tief/c.txt", 4);
    Datei("d2/d.txt", 5);
    // The link leads back to the folder being listed. It appears neither as an entry nor as a
    // folder to descend into, which ends the walk.
    std::filesystem::create_directory_symlink(dir, dir + "/schleife");
    std::u16string op = u"'" + Dir() + u"/*.txt',L";
    dateilauf = 1;
    ASSERT_EQ(0, Kdo_Aufruf(Kdo_Fstat, Arb(0), View(0), u"RF", op.data(), static_cast<int>(op.size())))
        << Boxen();
    const std::string v = dir + "/";
    // Pattern pass, folder pass of each folder; folders descended into carry mark 3.
    const std::vector<std::pair<std::string, int>> erwartet = {
        {v + "a.txt", 0},   {v + "e.txt", 2},    {v + "d1", 3},
        {v + "d2", 3},      {v + "e.txt", 3},    {v + "d1/b.txt", 0},
        {v + "d1/tief", 3}, {v + "d2/d.txt", 0}, {v + "d1/tief/c.txt", 0},
    };
    // e.txt appears twice: with mark 2 as a match of the pattern and with mark 3 as a folder to
    // walk. x.dat is missing, and d1/tief comes after the contents of d1 but is itself walked only
    // after d2.
    EXPECT_EQ(erwartet, Liste0());
    EXPECT_EQ(5, fstatanz); // the folder e.txt of the pattern pass counts, not its bytes
    EXPECT_EQ(1 + 3 + 5 + 4, fstatbytes);
    EXPECT_EQ(1, dateilauf); // left to READ
    // The direct call leaves its result in list 0, so the test frees it before READ makes a walk
    // of its own.
    Free_SatzListe(0);
    // READ reads the plain files of such a walk.
    ASSERT_EQ(0, Kdo(3, u"READ '" + Dir() + u"/*.txt',SUB")) << Boxen();
    EXPECT_EQ(0, dateilauf);
}

TEST_F(FstatTest, LongNamesAndMinimumRecordLength) {
    const std::string lang(250, 'n');
    Datei(lang, 9);
    ASSERT_EQ(0, Kdo(0, u"FSTAT '" + Dir() + u"',F"));
    const std::string z = Zeilen9()[0];
    // The folder path and 250 letters exceed the name column, so the name stays whole, one blank
    // follows, and the size field moves right.
    EXPECT_EQ(dir + "/" + lang + " " + "         9  -----  05.03.2024  06:07:08", z);
    EXPECT_GT(z.size(), 296u);
    const int vorher = maxsatzlen;
    // One below the 520 that the message names, so this is the largest value still refused. The
    // command nevertheless returns 0.
    maxsatzlen = 519;
    host.boxesShown.clear();
    EXPECT_EQ(0, Kdo(0, u"FSTAT '" + Dir() + u"',S"));
    // Restored before the next ASSERT, which would leave the test early and keep the small limit
    // for later tests.
    maxsatzlen = vorher;
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_NE(std::string::npos, U8(host.boxesShown[0].text).find("520"));
    EXPECT_EQ(z, Zeilen9()[0]); // nothing listed
}

TEST_F(FstatTest, StreamLinesBelowTheFiles) {
    Datei("mit", 3);
    Datei("ohne", 4);
    if (!Stream("mit", "kommentar", "12345") || !Stream("mit", "b", "xy"))
        GTEST_SKIP() << "the file system keeps no user extended attributes";
    const std::string v = dir + "/";
    ASSERT_EQ(0, Kdo(0, u"FSTAT '" + Dir() + u"',F,ADSO")) << Boxen();
    auto strom = [&](const std::string& name, const std::string& groesse) {
        std::string s = v + name;
        // The size text passed in is 11 wide, the separating blank plus the 10 digits of Voll, so
        // stream sizes line up with file sizes. Blanks then fill the line to the same 296.
        s.resize(256, ' ');
        s += groesse + "   ";
        s.resize(296, ' ');
        return s;
    };
    // ADSO leaves out the file without streams, and b comes before kommentar although it was set
    // later.
    EXPECT_EQ((std::vector<std::string>{Voll(v + "mit", 3, "-----"), strom("mit:b", "          2"),
                                        strom("mit:kommentar", "          5")}),
              Zeilen9());
    // ADS lists every file: the S kind takes the name behind the last slash.
    // A named pipe is examined without waiting for a writer.
    ASSERT_EQ(0, ::mkfifo((v + "rohr").c_str(), 0600));
    ASSERT_EQ(0, Kdo(0, u"FSTAT '" + Dir() + u"',S,ADS"));
    EXPECT_EQ((std::vector<std::string>{"mit", "mit:b", "mit:kommentar", "ohne", "rohr"}), Zeilen9());
}

TEST_F(FstatTest, AdsListsStreamsWithTotals) {
    Datei("a", 1);
    Datei("b", 1);
    Datei(".punkt", 1);
    Ordner("unter");
    Datei("unter/c", 1);
    // All four attributes are needed for the totals, so one that cannot be set skips the test.
    if (!Stream("a", "eins", "123") || !Stream("a", "zwei", "4567") || !Stream(".punkt", "p", "1") ||
        !Stream("unter/c", "drei", "12"))
        GTEST_SKIP() << "the file system keeps no user extended attributes";
    std::filesystem::create_directory_symlink(dir, dir + "/unter/zurueck"); // no endless descent
    const std::string v = dir + "/";
    const auto strom = [](long n, const std::string& rest) {
        char puf[300];
        std::snprintf(puf, sizeof puf, "%12ld   %s", n, rest.c_str());
        return std::string(puf);
    };
    // The totals count only files that have streams: without SUB just a, with 3 + 4 = 7 bytes. SUB
    // adds c in the subfolder for 9 bytes, 3 streams and 2 files. The hidden .punkt is left out
    // although it has a stream.
    struct Fall {
        std::u16string kdo;
        std::vector<std::string> zeilen;
    } faelle[] = {
        {u"ADS " + Dir() + u",x",
         {strom(3, v + "a:eins"), strom(4, v + "a:zwei"), std::string(63, '-'), strom(7, "bytes found in"),
          strom(2, "streams in"), strom(1, "files")}},
        {u"LADS " + Dir() + u",SUB",
         {strom(3, v + "a:eins"), strom(4, v + "a:zwei"), strom(2, v + "unter/c:drei"), std::string(63, '-'),
          strom(9, "bytes found in"), strom(3, "streams in"), strom(2, "files")}},
        {u"ADS " + Dir() + u"/unter/c", {"No alternate data streams found in " + v + "unter/c"}},
    };
    for (const Fall& f : faelle) {
        // The protocol grows with each command, so its length beforehand marks where this
        // command's output begins.
        const size_t vorher = Protokoll().size();
        ASSERT_EQ(0, Kdo(0, f.kdo)) << U8(f.kdo) << " " << Boxen();
        std::vector<std::string> prot;
        std::istringstream in(Protokoll().substr(vorher));
        for (std::string z; std::getline(in, z);)
            if (!z.empty()) prot.push_back(z);
        // The attributes of one file come in the order the file system keeps them.
        if (prot.size() > 2 && prot[1] < prot[0]) std::swap(prot[0], prot[1]);
        EXPECT_EQ(f.zeilen, prot) << U8(f.kdo);
    }
    // Without operand: the current folder.
    std::u16string vorher;
    kalw::Verz_GetAktuell(vorher);
    ASSERT_EQ(0, kalw::Verz_SetAktuell(Dir()));
    Kdo(0, u"ADS");
    // The current folder belongs to the whole process and is put back before the result is
    // checked.
    kalw::Verz_SetAktuell(vorher);
    EXPECT_NE(std::string::npos, Protokoll().find(strom(4, v + "a:zwei")));
}

} // namespace
