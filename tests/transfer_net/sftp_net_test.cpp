// The SFTP client against a real sshd on 127.0.0.1: its own host key,
// configuration and test account in a fresh temporary folder per test.
#include "interp/proc_fixture.h"
#include "sshd_server.h"
#include "tempverz.h"

#include "core/kalglobals.h"
#include "core/puffertab.h"
#include "transfer/ftmeldung.h"
#include "transfer/sftp.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>

// Runs SSH_Session against an sshd started for the test in its temporary folder and compares the
// return code, the files on both sides and the protocol text. Auftrag builds a request from the
// server's port and account, and the tests that are not about the host key first get it accepted
// through Vertraue or NeuStart. The fixture's host stands in for the user: boxAnswers supplies
// replies, boxesShown records the questions, and onPump is called during a session, which lets a
// test cancel or cut the connection midway. Files are placed and read directly in the server's
// home, so an error in the client cannot hide itself.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using proctest::ProzTest;

using namespace sshdtest;

// Keeps copies of the server's home, password and port, because Auftrag and the tests work with
// these. After any restart they have to be fetched again, as NeuStart does.
class SftpNetz : public ProzTest {
  protected:
    TempVerz tmp;
    SshdServer server;
    std::string home, knownhosts, passwort;
    int port = 0;

    void SetUp() override {
        ProzTest::SetUp();
        // A skip in SetUp also keeps the test body from running, but TearDown still follows and
        // must cope with a server that was not started.
        if (!SshdServer::Vorhanden()) GTEST_SKIP() << "sshd (openssh-server) is not installed";
        ASSERT_FALSE(tmp.pfad.empty());
        knownhosts = tmp / "client/known_hosts";
        // Only the folder is made. The file itself must not exist yet, since tests check that a
        // refused key does not create it.
        fs::create_directories(tmp / "client");
        sshknownhosts = knownhosts;
        const std::string fehler = server.Start(tmp.pfad);
        // Start returns the text of its error, empty for success.
        ASSERT_EQ("", fehler);
        home = server.home;
        passwort = server.passwort;
        port = server.port;
    }

    void TearDown() override {
        server.Stopp();
        sshknownhosts.clear();
        // Tests set these globals to 1, one to cancel and one to act as a running procedure; left
        // that way they would reach the next test.
        fernabbruch = 0;
        prozstufe = 0;
        ProzTest::TearDown();
    }

    // The letters of art used here are F to fetch, T to store and D to list; for D, lokal is the
    // file that receives the listing. As schreibart O replaces the target, U appends to it and N
    // accepts only a free name. listform matters for D alone.
    SshAuftrag Auftrag(int art, const std::string& fern, const std::string& lokal, int schreibart = 'O',
                       int listform = 'S') {
        SshAuftrag a;
        a.host = "127.0.0.1";
        a.userid = "kalwtest";
        a.passwort = passwort;
        a.port = port;
        a.art = art;
        a.schreibart = schreibart;
        a.listform = listform;
        a.fernname = fern;
        a.lokalname = lokal;
        return a;
    }
    // The host key trusted beforehand, as after an earlier Yes.
    void Vertraue() {
        // Each box takes the next queued answer, so this Yes is used up by the question about the
        // key. A listing is enough to raise it and leaves no file in the server's home.
        host.boxAnswers.push_back(kalw::ID_YES);
        ASSERT_EQ(0, SSH_Session(Auftrag('D', home, tmp / "vorab.lst"))) << Protokoll();
        // Later checks on boxesShown must see only the boxes of the test itself.
        host.boxesShown.clear();
    }
    // The server anew, with shell text run before it (limits), its host key trusted.
    void NeuStart(const std::string& vorspann) {
        server.Stopp();
        // A folder of its own, so that nothing of the first server's home or keys is met again.
        ASSERT_EQ("", server.Start(tmp / "server2", vorspann));
        home = server.home;
        passwort = server.passwort;
        port = server.port;
        // Known-hosts entries carry the port, so trust given to the earlier server does not cover
        // this one.
        Vertraue();
    }
    std::string ServerKey(const std::string& datei) {
        std::string k = LiesDatei(datei);
        // Cuts a public key line before its second blank: "type key comment" becomes "type key",
        // the part that a known-hosts line needs behind the host.
        return k.substr(0, k.find(' ', k.find(' ') + 1));
    }
};

TEST_F(SftpNetz, UnbekannterHostFragtUndNurJaNimmtDenSchluesselAuf) {
    SchreibDatei(home + "/a.txt", "Inhalt\n");
    // Unanswered (the box's default) and No: refused, no known-hosts entry, nothing fetched.
    EXPECT_EQ(-1, SSH_Session(Auftrag('F', home + "/a.txt", tmp / "a.txt")));
    // The first session found no answer queued and got the box's default; this one gets an
    // explicit No. Both must have asked, hence the two boxes counted below.
    host.boxAnswers.push_back(kalw::ID_NO);
    EXPECT_EQ(-1, SSH_Session(Auftrag('F', home + "/a.txt", tmp / "a.txt")));
    ASSERT_EQ(2u, host.boxesShown.size());
    const std::string frage = proctest::U8(host.boxesShown[0].text);
    EXPECT_NE(std::string::npos, frage.find("Public key hash: ")) << frage;
    EXPECT_EQ(kalw::BOX_YESNO, host.boxesShown[0].buttons);
    EXPECT_FALSE(fs::exists(knownhosts));
    EXPECT_FALSE(fs::exists(tmp / "a.txt"));
    EXPECT_NE(std::string::npos, Protokoll().find("The server is unknown. Do you trust the host key?"));

    // Yes: the key is written and the transfer runs.
    host.boxAnswers.push_back(kalw::ID_YES);
    EXPECT_EQ(0, SSH_Session(Auftrag('F', home + "/a.txt", tmp / "a.txt"))) << Protokoll();
    EXPECT_EQ("Inhalt\n", LiesDatei(tmp / "a.txt"));
    // Kept to compare at the end: a session with a known key must leave the file as it is.
    const std::string kh = LiesDatei(knownhosts);
    EXPECT_NE(std::string::npos, kh.find("[127.0.0.1]:" + std::to_string(port))) << kh;

    // Known now: no further question.
    host.boxesShown.clear();
    EXPECT_EQ(0, SSH_Session(Auftrag('F', home + "/a.txt", tmp / "b.txt")));
    EXPECT_TRUE(host.boxesShown.empty());
    EXPECT_EQ(kh, LiesDatei(knownhosts));
}

TEST_F(SftpNetz, UnbekannterHostInProzedurWirdOhneFrageAbgelehnt) {
    SchreibDatei(home + "/a.txt", "x");
    // Any value above the 0 that TearDown restores would do for a running procedure; the refusal
    // then has to come without a box.
    prozstufe = 1;
    host.boxAnswers.push_back(kalw::ID_YES); // would be taken if anyone asked
    EXPECT_EQ(-1, SSH_Session(Auftrag('F', home + "/a.txt", tmp / "a.txt")));
    EXPECT_TRUE(host.boxesShown.empty());
    EXPECT_FALSE(fs::exists(knownhosts));
    EXPECT_FALSE(fs::exists(tmp / "a.txt"));
}

TEST_F(SftpNetz, GeaenderterOderAndererSchluesselWirdAbgelehnt) {
    // Each case puts a foreign key into the known-hosts file. One of the same type as the server's
    // counts as changed; one of another type counts as not found, with its own message.
    struct Fall {
        const char* typ;
        const char* meldung1;
        const char* meldung2;
    } faelle[] = {
        {"ed25519", "Host key for server changed", "For security reasons, connection will be stopped"},
        {"ecdsa", "The host key for this server was not found but an other type of key exists.",
         "An attacker might change the default server key"},
    };
    SchreibDatei(home + "/a.txt", "x");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.typ);
        const std::string fremd = tmp / (std::string("fremd_") + f.typ);
        // The empty -N gives a key without passphrase, so ssh-keygen does not stop to ask; the
        // public half lands beside it with the ending .pub.
        ASSERT_EQ(0, Befehl({"/usr/bin/ssh-keygen", "-q", "-t", f.typ, "-N", "", "-f", fremd}, tmp / "kg.log"));
        // Host in brackets with the port is the known-hosts form for a port other than 22; without
        // it the entry would not match this server.
        const std::string zeile = "[127.0.0.1]:" + std::to_string(port) + " " + ServerKey(fremd + ".pub") + "\n";
        SchreibDatei(knownhosts, zeile);
        // Queued to show that not even a Yes could help, and cleared below because no box takes
        // it.
        host.boxAnswers.push_back(kalw::ID_YES);
        EXPECT_EQ(-1, SSH_Session(Auftrag('F', home + "/a.txt", tmp / "a.txt")));
        EXPECT_TRUE(host.boxesShown.empty());
        host.boxAnswers.clear();
        // The foreign entry must survive: replacing it would amount to accepting the new key.
        EXPECT_EQ(zeile, LiesDatei(knownhosts));
        EXPECT_FALSE(fs::exists(tmp / "a.txt"));
        const std::string prot = Protokoll();
        EXPECT_NE(std::string::npos, prot.find(f.meldung1)) << prot;
        EXPECT_NE(std::string::npos, prot.find(f.meldung2)) << prot;
    }
}

TEST_F(SftpNetz, FalschesPasswortNenntBenutzerAberNieDasPasswort) {
    Vertraue();
    // Contains the right password, so a protocol that showed either of them would be caught.
    std::string falsch = "falsch-" + passwort;
    SshAuftrag a = Auftrag('F', home + "/a.txt", tmp / "a.txt");
    a.passwort = falsch;
    EXPECT_EQ(-1, SSH_Session(a));
    const std::string prot = Protokoll();
    EXPECT_NE(std::string::npos, prot.find("Error authenticating user kalwtest")) << prot;
    EXPECT_EQ(std::string::npos, prot.find(falsch));
    EXPECT_EQ(std::string::npos, prot.find(passwort));
    EXPECT_FALSE(fs::exists(tmp / "a.txt"));
}

TEST_F(SftpNetz, VerbindungsfehlerUndFalscheArt) {
    Vertraue();
    SshAuftrag a = Auftrag('F', home + "/a.txt", tmp / "a.txt");
    // The port was free a moment ago, so the connection is refused before the host key or the
    // login matter.
    a.port = FreierPort();
    EXPECT_EQ(-1, SSH_Session(a));
    EXPECT_NE(std::string::npos, Protokoll().find("Error connecting to 127.0.0.1: "));
    // A letter of no operation is refused (status, erasing and the others are operations).
    EXPECT_EQ(-1, SSH_Session(Auftrag('X', home + "/a.txt", tmp / "a.txt")));
    EXPECT_NE(std::string::npos, Protokoll().find("Wrong call type SSH-Transfer X"));
    EXPECT_NE(std::string::npos, Protokoll().find("Error SSH_Transfer : 1"));
}

// libssh's own log never reaches standard error; at the highest transfer
// message level it goes to the trace, below it nowhere.
TEST_F(SftpNetz, LibsshLogOnlyInTheTraceAtTheHighestLevel) {
    Vertraue();
    const std::string trace = tmp / "trace.txt", fehler = tmp / "stderr.txt";
    const std::u16string t16 = kalw::Utf8ToU16(trace);
    std::copy(t16.begin(), t16.end(), debugdatei);
    // std::copy writes no terminator, and debugdatei is read as a terminated string.
    debugdatei[t16.size()] = 0;
    debugwrite = 1;
    debugovr = 1;
    debugart[7] = u'1';
    SchreibDatei(home + "/a.txt", "a\n");
    for (const int stufe : {1, FTSTUFE_DUMP, FTSTUFE_DUMPGANZ}) {
        SCOPED_TRACE(stufe);
        // Without this the trace would add up over the levels and the check could meet lines of an
        // earlier one.
        std::filesystem::remove(trace);
        ftmeldstufe = stufe;
        std::fflush(stderr);
        // Descriptor 2 itself is redirected, not the stream, so output that bypasses stdio is
        // caught too. The duplicate keeps the way back to the old target, and the flush before it
        // sends older text there.
        const int alt = ::dup(2);
        const int fd = ::open(fehler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
        const int rc = SSH_Session(Auftrag('F', home + "/a.txt", tmp / "a.txt"));
        // Flushed before the switch back, or buffered lines would miss the file that is checked.
        std::fflush(stderr);
        ::dup2(alt, 2);
        ::close(alt);
        EXPECT_EQ(0, rc) << Protokoll();
        EXPECT_EQ(std::string::npos, LiesDatei(fehler).find("ssh_")) << LiesDatei(fehler);
        // Demands both directions in one line: the name must be in the trace at FTSTUFE_DUMPGANZ
        // and must be missing at the two lower levels.
        EXPECT_EQ(stufe == FTSTUFE_DUMPGANZ, LiesDatei(trace).find("ssh_connect") != std::string::npos)
            << LiesDatei(trace);
    }
    // TearDown of this fixture does not touch these three, so they are put back here.
    ftmeldstufe = 1;
    debugwrite = 0;
    debugovr = 0;
}

TEST_F(SftpNetz, HolenMitSchreibarten) {
    Vertraue();
    SchreibDatei(home + "/r.txt", "fern\n");
    // Traced from a local "lokal" and a remote "fern": O leaves "fern", U puts it behind "lokal",
    // N fails and leaves "lokal". The message is checked only where one is given.
    struct Fall {
        int schreibart;
        int ergebnis;
        const char* danach;
        const char* meldung;
    } faelle[] = {
        {'O', 0, "fern\n", nullptr},
        {'U', 0, "lokal\nfern\n", nullptr},
        {'N', -1, "lokal\n", "Local file is already existing: "},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(static_cast<char>(f.schreibart));
        // Written anew for each case, since the one before changed it.
        SchreibDatei(tmp / "l.txt", "lokal\n");
        EXPECT_EQ(f.ergebnis, SSH_Session(Auftrag('F', home + "/r.txt", tmp / "l.txt", f.schreibart)));
        EXPECT_EQ(f.danach, LiesDatei(tmp / "l.txt"));
        if (f.meldung) {
            EXPECT_NE(std::string::npos, Protokoll().find(f.meldung));
        }
    }
    // 'N' onto a free name fetches.
    EXPECT_EQ(0, SSH_Session(Auftrag('F', home + "/r.txt", tmp / "neu.txt", 'N')));
    EXPECT_EQ("fern\n", LiesDatei(tmp / "neu.txt"));
    // A missing remote file.
    EXPECT_EQ(-1, SSH_Session(Auftrag('F', home + "/fehlt.txt", tmp / "f.txt")));
    EXPECT_NE(std::string::npos, Protokoll().find("Can't open remote file " + home + "/fehlt.txt for reading"));
}

TEST_F(SftpNetz, AblegenMitSchreibarten) {
    Vertraue();
    SchreibDatei(tmp / "l.txt", "lokal\n");
    // The same three modes with the roles exchanged: now the remote file is the target, so U gives
    // "fern" and then "lokal".
    struct Fall {
        int schreibart;
        int ergebnis;
        const char* danach;
    } faelle[] = {
        {'O', 0, "lokal\n"},
        {'U', 0, "fern\nlokal\n"},
        {'N', -1, "fern\n"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(static_cast<char>(f.schreibart));
        SchreibDatei(home + "/r.txt", "fern\n");
        EXPECT_EQ(f.ergebnis, SSH_Session(Auftrag('T', home + "/r.txt", tmp / "l.txt", f.schreibart)));
        EXPECT_EQ(f.danach, LiesDatei(home + "/r.txt"));
    }
    // A store under N reports a failed open of the remote file, unlike the fetch, which has its
    // own message for an existing local file.
    EXPECT_NE(std::string::npos, Protokoll().find("Can't open remote file " + home + "/r.txt for writing"));
    EXPECT_EQ(0, SSH_Session(Auftrag('T', home + "/neu.txt", tmp / "l.txt", 'N')));
    EXPECT_EQ("lokal\n", LiesDatei(home + "/neu.txt"));
    // A missing local file leaves the remote file untouched.
    EXPECT_EQ(-1, SSH_Session(Auftrag('T', home + "/neu.txt", tmp / "fehlt.txt")));
    // The request replaces by default, so the old content survives only if the local file is
    // opened before the remote one is emptied.
    EXPECT_EQ("lokal\n", LiesDatei(home + "/neu.txt"));
    EXPECT_NE(std::string::npos, Protokoll().find("Can't open local file " + (tmp / "fehlt.txt") + " for reading"));
}

TEST_F(SftpNetz, GrosseDateiHinUndZurueckByteGenauMitPumpe) {
    Vertraue();
    std::string daten(300000, '\0');
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 zufall(7);
    std::generate(daten.begin(), daten.end(), [&] { return static_cast<char>(zufall()); });
    SchreibDatei(tmp / "gross.bin", daten);
    // Vertraue has already run a session; only the pumping of the two transfers below is to count.
    host.pumpCount = 0;
    // The relative remote name ends up in the account's home, as the next check shows.
    ASSERT_EQ(0, SSH_Session(Auftrag('T', "gross.bin", tmp / "gross.bin"))) << Protokoll();
    // Compared inside EXPECT_TRUE, so that a failure does not print 300000 bytes.
    EXPECT_TRUE(LiesDatei(home + "/gross.bin") == daten);
    ASSERT_EQ(0, SSH_Session(Auftrag('F', home + "/gross.bin", tmp / "zurueck.bin")));
    EXPECT_TRUE(LiesDatei(tmp / "zurueck.bin") == daten);
    EXPECT_GT(host.pumpCount, 0);
}

// Equal size and seed give equal data, and size 0 gives an empty string. Random bytes make a
// swapped or repeated block visible, which a constant filling would not.
std::string Zufallsdaten(size_t n, unsigned saat) {
    std::string daten(n, '\0');
    std::mt19937 zufall(saat);
    std::generate(daten.begin(), daten.end(), [&] { return static_cast<char>(zufall()); });
    return daten;
}

// Many requests are in flight at once: files around and beyond that window, and
// appending, arrive whole and in order both ways. A fetch reads 128 KB a request
// from a server whose limits allow it, else 32 KB: sizes around both come back
// the same.
TEST_F(SftpNetz, DateienUeberDasFensterHinausByteGenau) {
    Vertraue();
    constexpr size_t BLOCK = 32768, GROSS = 131072;
    // The last size is 70 full blocks and a rest: 70 * 32768 + 12345 = 2306105 bytes.
    const size_t groessen[] = {0, 1, BLOCK, 33 * BLOCK, 70 * BLOCK + 12345};
    for (const size_t n : groessen) {
        SCOPED_TRACE(n);
        // The size is also the seed, so content left over from the size before cannot pass for the
        // new one.
        const std::string daten = Zufallsdaten(n, static_cast<unsigned>(n));
        SchreibDatei(tmp / "hin.bin", daten);
        ASSERT_EQ(0, SSH_Session(Auftrag('T', home + "/f.bin", tmp / "hin.bin"))) << Protokoll();
        EXPECT_TRUE(LiesDatei(home + "/f.bin") == daten);
        ASSERT_EQ(0, SSH_Session(Auftrag('F', home + "/f.bin", tmp / "her.bin"))) << Protokoll();
        EXPECT_TRUE(LiesDatei(tmp / "her.bin") == daten);
    }
    // Fetches only, with the file laid directly into the home. The target keeps its name
    // throughout, so a smaller size after a larger one also shows that the old end is cut off.
    const auto holen = [&](std::initializer_list<size_t> liste) {
        for (const size_t n : liste) {
            SCOPED_TRACE(n);
            const std::string daten = Zufallsdaten(n, static_cast<unsigned>(n) + 1);
            SchreibDatei(home + "/g.bin", daten);
            ASSERT_EQ(0, SSH_Session(Auftrag('F', home + "/g.bin", tmp / "her.bin"))) << Protokoll();
            EXPECT_TRUE(LiesDatei(tmp / "her.bin") == daten);
        }
    };
    // One byte below, at and above a 128 KB request, then whole and broken multiples. The last is
    // 6291456 + 4321 bytes: 48 full requests and one of 4321.
    holen({GROSS - 1, GROSS, GROSS + 1, 8 * GROSS, 9 * GROSS + 1, (6u << 20) + 4321});
    // Appending puts every block behind the ones before, both ways.
    const std::string vorn = Zufallsdaten(5 * BLOCK + 7, 1), hinten = Zufallsdaten(40 * BLOCK + 3, 2);
    SchreibDatei(home + "/a.bin", vorn);
    SchreibDatei(tmp / "hinten.bin", hinten);
    ASSERT_EQ(0, SSH_Session(Auftrag('T', home + "/a.bin", tmp / "hinten.bin", 'U'))) << Protokoll();
    EXPECT_TRUE(LiesDatei(home + "/a.bin") == vorn + hinten);
    SchreibDatei(tmp / "a.bin", vorn);
    ASSERT_EQ(0, SSH_Session(Auftrag('F', home + "/a.bin", tmp / "a.bin", 'U'))) << Protokoll();
    // The remote file by now holds both parts, and it goes behind the local front part: 163847 +
    // 1474570 = 1638417 bytes.
    EXPECT_TRUE(LiesDatei(tmp / "a.bin") == vorn + vorn + hinten);
    // A server that refuses to name its limits is read 32 KB a request.
    SCOPED_TRACE("limits refused");
    // Has to be set before the restart, as it is an option for the server's start. With 32 KB a
    // request, the last size below takes 33 full ones and one of 5 bytes.
    server.sftpoptionen = "-P limits";
    NeuStart("");
    holen({0, GROSS + 1, 33 * BLOCK + 5});
}

// A write the server refuses in the middle of the stream (its file size limit)
// fails with the server's word, and the writes behind it in flight change
// nothing: the close still finds the channel in order.
TEST_F(SftpNetz, AbgelehnterBlockMittenImSchreibenIstEinFehler) {
    // 2048 blocks: 1 MB for dash, 2 MB for bash; past the limit a write fails
    // instead of ending the server.
    NeuStart("trap '' XFSZ; ulimit -f 2048;");
    // 4 MB lies above the limit under either shell, so the refusal comes in the middle and not at
    // the end.
    const std::string daten = Zufallsdaten(4 << 20, 3);
    SchreibDatei(tmp / "gross.bin", daten);
    EXPECT_EQ(-1, SSH_Session(Auftrag('T', home + "/gross.bin", tmp / "gross.bin")));
    const std::string prot = Protokoll();
    EXPECT_NE(std::string::npos,
              prot.find("Error writing remote file " + home + "/gross.bin : SFTP server: "))
        << prot;
    EXPECT_EQ(std::string::npos, prot.find("Can't close")) << prot;
    const std::string angekommen = LiesDatei(home + "/gross.bin");
    // The lower bound is the smaller of the two possible limits. Together with the prefix check it
    // shows that everything up to the refusal arrived in order and nothing was written behind a
    // gap.
    EXPECT_GE(angekommen.size(), size_t{1} << 20);
    EXPECT_LT(angekommen.size(), daten.size());
    EXPECT_TRUE(daten.starts_with(angekommen));
}

// A connection that breaks while requests are in flight ends the copy with an
// error in both directions, without waiting for answers that never come.
TEST_F(SftpNetz, AbgerisseneVerbindungMittenImKopieren) {
    Vertraue();
    const std::string daten = Zufallsdaten(8 << 20, 4);
    // Both sides get the file, since the first case reads it from the server and the second sends
    // it there.
    SchreibDatei(home + "/gross.bin", daten);
    SchreibDatei(tmp / "gross.bin", daten);
    struct Fall {
        int art;
        const char* fern;
        const char* meldung;
    } faelle[] = {
        {'F', "/gross.bin", "Error reading remote file "},
        {'T', "/neu.bin", "Error writing remote file "},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(static_cast<char>(f.art));
        int pumpen = 0;
        host.onPump = [&] {
            // Waits for the third call, so that the session is already under way when it is cut.
            // Only existing connections end; the server has to take a new one for the second case.
            if (++pumpen == 3) server.TrenneVerbindungen();
        };
        EXPECT_EQ(-1, SSH_Session(
                          Auftrag(f.art, home + f.fern, f.art == 'F' ? tmp / "her.bin" : tmp / "gross.bin")));
        EXPECT_NE(std::string::npos, Protokoll().find(f.meldung + home + f.fern)) << Protokoll();
        // The callback refers to pumpen, which ends with this round of the loop.
        host.onPump = nullptr;
    }
    // The fetch leaves what had arrived, which must be less than the full 8388608 bytes.
    EXPECT_LT(fs::file_size(tmp / "her.bin"), daten.size());
}

// A local write that fails while read requests are in flight: the answers still
// due are collected, so the remote file closes in order.
TEST_F(SftpNetz, VolleLokaleDiskMittenImHolen) {
    Vertraue();
    SchreibDatei(home + "/gross.bin", Zufallsdaten(3 << 20, 5));
    // On Linux, /dev/full can be opened for writing, but each write to it fails for lack of space.
    EXPECT_EQ(-1, SSH_Session(Auftrag('F', home + "/gross.bin", "/dev/full")));
    const std::string prot = Protokoll();
    EXPECT_NE(std::string::npos, prot.find("Error writing local file /dev/full : ")) << prot;
    // Answers left unread would be taken for the reply to the close and make it fail.
    EXPECT_EQ(std::string::npos, prot.find("Can't close")) << prot;
}

TEST_F(SftpNetz, AbbruchBeendetDasHolen) {
    Vertraue();
    SchreibDatei(home + "/gross.bin", std::string(300000, 'x'));
    // Takes effect at the first pump and stays set until TearDown clears it.
    host.onPump = [] { fernabbruch = 1; };
    EXPECT_EQ(-1, SSH_Session(Auftrag('F', home + "/gross.bin", tmp / "g.bin")));
    // Cancelling keeps the partial file: fs::file_size would throw if it were gone.
    EXPECT_LT(fs::file_size(tmp / "g.bin"), 300000u);
    EXPECT_NE(std::string::npos, Protokoll().find("cancelled"));
}

TEST_F(SftpNetz, Verzeichnislisten) {
    Vertraue();
    SchreibDatei(home + "/a.txt", "12345");
    SchreibDatei(home + "/b.txt", "");
    SchreibDatei(home + "/c.dat", "");
    SchreibDatei(home + "/sub/d.txt", "");
    // Lists into a file and returns its lines sorted, because a server gives directory entries in
    // no fixed order. Text behind the last CR LF would not be returned.
    auto liste = [&](const std::string& fern, int form, int erwartet = 0) {
        const std::string datei = tmp / "liste.lst";
        EXPECT_EQ(erwartet, SSH_Session(Auftrag('D', fern, datei, 'O', form))) << fern << " " << Protokoll();
        std::vector<std::string> zeilen;
        const std::string inhalt = LiesDatei(datei);
        for (size_t a = 0, e; (e = inhalt.find("\r\n", a)) != std::string::npos; a = e + 2)
            zeilen.push_back(inhalt.substr(a, e - a));
        std::sort(zeilen.begin(), zeilen.end());
        return zeilen;
    };
    auto ohne_punkte = [](std::vector<std::string> v) {
        // Drops the entries "." and "..", which appear when a whole directory is listed. The name
        // is followed by 0x02 in the short form and by blanks in the long one, hence four
        // prefixes.
        std::erase_if(v, [](const std::string& z) { return z.starts_with(".\x02") || z.starts_with("..\x02") || z.starts_with(". ") || z.starts_with(".. "); });
        return v;
    };
    // Pattern after the last '/', tried as a directory first.
    EXPECT_EQ((std::vector<std::string>{"a.txt\x02-", "b.txt\x02-"}), liste(home + "/*.txt", 'S'));
    // Form L differs from S only in giving the full path instead of the bare name.
    EXPECT_EQ((std::vector<std::string>{home + "/a.txt\x02-", home + "/b.txt\x02-"}), liste(home + "/?.txt", 'L'));
    // A relative name lies under the current directory of "pwd".
    EXPECT_EQ((std::vector<std::string>{"d.txt\x02-"}), ohne_punkte(liste("sub", 'S')));
    EXPECT_EQ((std::vector<std::string>{"a.txt\x02-", "b.txt\x02-", "c.dat\x02-", "sub\x02" "D"}),
              ohne_punkte(liste(home, 'S')));

    // Long form: name in 256 columns, size, mark, date, permissions, links, ids.
    const auto lang = ohne_punkte(liste(home + "/*", 'M'));
    ASSERT_EQ(4u, lang.size());
    const std::string& a = lang[0];
    // The fixed columns are read with substr and an index below; on a line that is too short they
    // would throw or go out of range.
    ASSERT_GT(a.size(), 300u) << a;
    EXPECT_EQ("a.txt", a.substr(0, 5));
    // The name is padded to 256 columns: 5 characters and 251 blanks.
    EXPECT_EQ(std::string(251, ' '), a.substr(5, 251));
    // The size is right-aligned in 11 columns, then come two blanks, five marks and two blanks, 20
    // in all. The marks therefore start at 256 + 13 = 269, where the directory is checked below.
    EXPECT_EQ("          5  -----  ", a.substr(256, 20));
    // Only the start of the permissions is compared; the rest depends on the umask under which the
    // file was made.
    EXPECT_EQ("-rw", a.substr(297, 3)) << a;
    EXPECT_EQ("\x02-", a.substr(a.size() - 2));
    // Index 3 because of the sorting: a.txt, b.txt, c.dat, sub.
    const std::string& sub = lang[3];
    EXPECT_EQ("----D", sub.substr(269, 5)) << sub;
    EXPECT_EQ('d', sub[297]);
    EXPECT_EQ("\x02" "D", sub.substr(sub.size() - 2));
    // Form X starts with the full path; the 6 added to the length of home are the characters of
    // "/a.txt".
    EXPECT_EQ(home + "/a.txt", liste(home + "/a*", 'X')[0].substr(0, home.size() + 6));

    // Nothing matches: an empty listing and the note.
    EXPECT_TRUE(liste(home + "/*.xyz", 'S').empty());
    EXPECT_NE(std::string::npos, Protokoll().find("Keine Verzeichnis-Einträge gefunden"));
    // A directory that is not there.
    EXPECT_TRUE(liste(home + "/fehlt", 'S', -1).empty());
    EXPECT_NE(std::string::npos, Protokoll().find("Directory " + home + "/fehlt not opened"));
}

} // namespace
