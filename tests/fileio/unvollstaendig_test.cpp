// A read that stops part-way and a later write over its file.
// - Memory runs short in the middle of a READ: the records so far stay, and the
//   area remembers its file as read only in part.
// - Nobody can answer (procedure, command file, no display): WRITE over the file,
//   under its name or another name of it, and Save are refused with an error
//   and exit code 1; the file stays whole. Another target is written as ever.
// - With a display: question 3580 with No as the default; No keeps the file,
//   Yes writes it, and from then on the file is the area's like any other.
// - The page-file folder runs full in the middle of a READ (a small file system
//   mounted as TempDir): the WRITE over the file that follows is refused the same way.
// - A ZIP element read only in part is refused the same way.
#include "interp/proc_fixture.h"
#include "fileio/sichern.h"
#include "tempverz.h"
#include "ziptest.h"

#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/speicher.h"
#include "fileio/unvollstaendig.h"
#include "platform/format.h"

#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>

namespace {

using proctest::U8;
namespace fs = std::filesystem;

const char* GESUND = "MemTotal: 8000000 kB\nMemAvailable: 4000000 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n";
const char* KNAPP = "MemTotal: 8000000 kB\nMemAvailable: 1000 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n";

// A host with a display, whose questions are answered as scripted.
struct AnzeigeHost : kalw::HeadlessUiHost {
    bool IsInteractive() const override { return true; }
};

class Unvollstaendig : public proctest::ProzTest {
  protected:
    TempVerz t;
    std::string quelle;
    std::string inhalt;

    void SetUp() override {
        ProzTest::SetUp();
        quelle = t / "gross.txt";
        for (int i = 0; i < 200000; ++i)
            inhalt += "Zeile " + std::to_string(i) + " mit etwas Text dahinter\n";
        SchreibDatei(quelle, inhalt);
    }
    void TearDown() override {
        Mem_SetStatusQuelle({});
        speichermangel = 0;
        fehlerflag = 0;
        ProzTest::TearDown();
    }
    std::u16string U(const std::string& s) const { return kalw::NameFromNative(s); }

    // READ of name into area 1 while memory runs short after a few allocations.
    void Lies_Knapp(const std::u16string& name) {
        static int erlaubt;
        erlaubt = 5;
        Mem_SetStatusQuelle([] { return std::string(--erlaubt >= 0 ? GESUND : KNAPP); });
        speichermangel = 0;
        const short rc = Kdo(1, u"READ '" + name + u"'");
        Mem_SetStatusQuelle({});
        speichermangel = 0;
        ASSERT_NE(0, rc);
        ASSERT_GT(Arb(1)->m_liste.satzanz, 0);
        ASSERT_LT(Arb(1)->m_liste.satzanz, 200000);
        host.boxesShown.clear();
        fehlerflag = 0;
    }
};

TEST_F(Unvollstaendig, UnattendedWritesOverThePartlyReadFileAreRefused) {
    Lies_Knapp(U(quelle));
    const std::string link = t / "verweis.txt";
    fs::create_symlink(quelle, link);
    const struct {
        const char* fall;
        std::function<bool()> schreib; // true when it reports success
    } faelle[] = {
        {"WRITE under its name", [&] { return Kdo(1, u"WRITE '" + U(quelle) + u"',O") == 0; }},
        {"WRITE through a link", [&] { return Kdo(1, u"WRITE '" + U(link) + u"',O") == 0; }},
        {"Save As",
         [&] {
             return Sichern(Arb(1), {SichernHerkunft::Datei, U(quelle)}) == 0;
         }},
    };
    const std::string verweigert = U8(Get_ResString(MELD_3581));
    for (const auto& f : faelle) {
        // A command file runs: the refusal is an error of the run, and its exit code says so.
        fehlerflag = 0;
        exitcode = 0;
        batchmodus = 1;
        const bool ok = f.schreib();
        batchmodus = 0;
        EXPECT_FALSE(ok) << f.fall;
        EXPECT_EQ(1, fehlerflag) << f.fall;
        EXPECT_EQ(1, exitcode) << f.fall;
        // No display: nobody answers either, and the error is shown.
        host.boxesShown.clear();
        EXPECT_FALSE(f.schreib()) << f.fall;
        EXPECT_NE(std::string::npos, Boxen().find(verweigert)) << f.fall << Boxen();
        EXPECT_EQ(inhalt, LiesDatei(quelle)) << f.fall;
    }
    // Another file takes the area as ever.
    ASSERT_EQ(0, Kdo(1, u"WRITE '" + U(t / "teil.txt") + u"'")) << Boxen();
    EXPECT_LT(LiesDatei(t / "teil.txt").size(), inhalt.size());
}

TEST_F(Unvollstaendig, WithADisplayTheQuestionDefaultsToNo) {
    Lies_Knapp(U(quelle));
    AnzeigeHost anzeige;
    anzeige.echoToStderr = false;
    kalw::SetUi(&anzeige);
    const short nein = Kdo(1, u"WRITE '" + U(quelle) + u"',O");
    anzeige.boxAnswers = {kalw::ID_YES};
    const short ja = Kdo(1, u"WRITE '" + U(quelle) + u"',O");
    const short nochmal = Kdo(1, u"WRITE '" + U(quelle) + u"',O");
    kalw::SetUi(&host);
    EXPECT_NE(0, nein);
    ASSERT_GE(anzeige.boxesShown.size(), 2u);
    const kalw::BoxRequest& frage = anzeige.boxesShown[0];
    EXPECT_EQ(kalw::Str_Format(Get_ResString(MELD_3580), U(quelle)), frage.text);
    EXPECT_EQ(kalw::BOX_YESNO, frage.buttons);
    EXPECT_EQ(1, frage.defaultButton); // No
    EXPECT_EQ(0, ja);
    EXPECT_EQ(0, nochmal); // the file holds what the area holds now: no more question
    const std::string geschrieben = LiesDatei(quelle);
    EXPECT_LT(geschrieben.size(), inhalt.size());
    EXPECT_EQ(0u, inhalt.find(geschrieben.substr(0, geschrieben.size() - 1)));
    size_t fragen = 0;
    for (const kalw::BoxRequest& b : anzeige.boxesShown)
        fragen += b.text == frage.text;
    EXPECT_EQ(2u, fragen);
}

// The file system of the page files is full after a few hundred kilobytes. The run
// happens in a child with a mount namespace of its own, so the mount goes with it.
TEST_F(Unvollstaendig, APageFileFolderThatRunsFullStopsTheReadAndTheWriteOverItIsRefused) {
    constexpr int KEIN_MOUNT = 77;
    const std::string voll = t / "voll";
    ASSERT_EQ(0, ::mkdir(voll.c_str(), 0700));
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(120);
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", voll.c_str(), "tmpfs", 0, "size=512k,mode=0755") != 0)
            ::_exit(KEIN_MOUNT);
        tdir = U(voll);
        const short rc = Kdo(1, u"READ '" + U(quelle) + u"',P");
        if (rc == 0) ::_exit(1);
        if (Arb(1)->m_liste.satzanz <= 0 || Arb(1)->m_liste.satzanz >= 200000) ::_exit(2);
        fehlerflag = 0;
        batchmodus = 1; // a command file runs: nobody answers
        const short wrc = Kdo(1, u"WRITE '" + U(quelle) + u"',O");
        batchmodus = 0;
        if (wrc == 0) ::_exit(3);
        if (fehlerflag != 1 || exitcode != 1) ::_exit(4);
        if (LiesDatei(quelle) != inhalt) ::_exit(5);
        if ((Boxen() + Protokoll()).find(U8(Get_ResString(MELD_3581))) == std::string::npos) ::_exit(6);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == KEIN_MOUNT) GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(inhalt, LiesDatei(quelle));
}

TEST_F(Unvollstaendig, AnElementReadOnlyInPartIsNotWrittenBack) {
    const std::string a = t / "a.zip";
    ASSERT_TRUE(ziptest::Baue(a, {{"e.txt", inhalt}}));
    const std::u16string element = U(a) + u"(e.txt)";
    Lies_Knapp(element);
    batchmodus = 1;
    const short rc = Kdo(1, u"WRITE '" + element + u"',O");
    batchmodus = 0;
    EXPECT_NE(0, rc);
    EXPECT_EQ(inhalt, ziptest::Element(a, "e.txt"));
}

} // namespace
