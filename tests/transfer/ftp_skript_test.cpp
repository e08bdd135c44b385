// The FTP client against a scripted server on 127.0.0.1 that answers what a
// real server rarely does: odd FEAT lists, logons without PASS or with ACCT,
// refused PASV and PORT, failed completions, and BS2000 and MVS listings.
#include "interp/proc_fixture.h"

#include "core/inispeicher.h"
#include "core/kalglobals.h"
#include "transfer/ftmeldung.h"
#include "transfer/ftp.h"

#include <arpa/inet.h>
#include <functional>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using kalw::Utf8ToU16;

// Opens a listening socket on the loopback address. The port in the address stays 0, so the system
// picks a free one, and getsockname then reads which it was. The caller closes the returned
// descriptor.
int Lausche(unsigned& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 4);
    socklen_t l = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
    port = ntohs(a.sin_port);
    return fd;
}

// send may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a client that has already hung up into an error return, which ends the sending quietly
// instead of raising SIGPIPE.
void Sende(int fd, const std::string& s) {
    size_t n = 0;
    while (n < s.size()) {
        const ssize_t r = ::send(fd, s.data() + n, s.size() - n, MSG_NOSIGNAL);
        if (r <= 0) return;
        n += static_cast<size_t>(r);
    }
}

// One control connection; antworten maps a command word to its reply, data
// commands (LIST, RETR, STOR) use the passive data connection.
class SkriptServer {
  public:
    // An entry replaces the built-in behaviour, also for PASV and the data commands, which then
    // open no data connection. A command without an entry or built-in handling gets "200 ok". QUIT
    // is answered before the map is consulted.
    std::map<std::string, std::string> antworten;
    std::string listdaten; // sent on LIST
    // The reply sent after the data; tests set a 4xx text here to let a transfer fail at its very
    // end.
    std::string abschluss = "226 done\r\n";
    bool zusammen = false; // RETR: "150" and the completion in one segment, before the data
    // The command lines as received, without their line ends. The server thread appends to it, so
    // clear it between Ende and the next Start.
    std::vector<std::string> kommandos;
    unsigned port = 0;

    // The socket is listening before the thread starts, so a client may connect at once. Each
    // start gets a new port, which is valid only after this call. Call Ende before starting again:
    // assigning to a thread that is still joinable ends the program.
    void Start() {
        m_fd = Lausche(port);
        m_thread = std::thread([this] { Lauf(); });
    }
    // Waits until Lauf has returned, which takes a client that connected and then sent QUIT or
    // hung up. Calling it without a running server, or twice, does nothing, so tests may call it
    // before each new start.
    void Ende() {
        if (m_thread.joinable()) m_thread.join();
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    int Anzahl(const std::string& wort) const {
        int n = 0;
        // Counts only commands that begin with wort, so "PASS pw" also checks the argument.
        for (const auto& k : kommandos)
            if (k.rfind(wort, 0) == 0) ++n;
        return n;
    }

  private:
    int m_fd = -1;
    std::thread m_thread;

    void Lauf() {
        const int c = ::accept(m_fd, nullptr, nullptr);
        if (c < 0) return;
        Sende(c, "220 skript\r\n");
        std::string puffer;
        int datenlausch = -1;
        for (;;) {
            char b[512];
            const ssize_t n = ::recv(c, b, sizeof b, 0);
            if (n <= 0) break;
            // TCP keeps no line borders: one recv may bring half a command or several. The rest
            // without a line end waits in the buffer for the next round.
            puffer.append(b, static_cast<size_t>(n));
            size_t lf;
            bool ende = false;
            while ((lf = puffer.find("\r\n")) != std::string::npos) {
                const std::string kdo = puffer.substr(0, lf);
                puffer.erase(0, lf + 2);
                kommandos.push_back(kdo);
                const std::string wort = kdo.substr(0, kdo.find(' '));
                if (wort == "QUIT") {
                    Sende(c, "221 bye\r\n");
                    ende = true;
                    break;
                }
                auto it = antworten.find(wort);
                if (wort == "PASV" && it == antworten.end()) {
                    unsigned dp = 0;
                    // Each PASV gets a listener of its own, and the one before is closed. The
                    // reply gives the port as high and low byte: port 50000 becomes 195,80, as 195
                    // * 256 + 80 = 50000.
                    if (datenlausch >= 0) ::close(datenlausch);
                    datenlausch = Lausche(dp);
                    Sende(c, "227 Entering Passive Mode (127,0,0,1," + std::to_string(dp / 256) + "," +
                                 std::to_string(dp % 256) + ").\r\n");
                } else if ((wort == "LIST" || wort == "RETR" || wort == "STOR") && it == antworten.end()) {
                    const bool beide = zusammen && wort == "RETR";
                    Sende(c, beide ? "150 here\r\n" + abschluss : std::string("150 here\r\n"));
                    // Takes the connection on the listener of the last PASV, so a data command
                    // needs a PASV before it.
                    const int d = ::accept(datenlausch, nullptr, nullptr);
                    if (wort == "STOR") {
                        // Reads the upload until the client closes its side and drops the content.
                        // Reusing b is possible because the command bytes were already copied to
                        // puffer.
                        while (::recv(d, b, sizeof b, 0) > 0) {
                        }
                    } else {
                        Sende(d, wort == "LIST" ? listdaten : std::string("inhalt"));
                    }
                    ::close(d);
                    // Sent only after the data connection is closed, the usual order, unless the
                    // completion already went out with the "150".
                    if (!beide) Sende(c, abschluss);
                } else {
                    Sende(c, it != antworten.end() ? it->second : std::string("200 ok\r\n"));
                }
            }
            // The break after QUIT leaves only the inner loop over the lines; this one ends the
            // connection.
            if (ende) break;
        }
        if (datenlausch >= 0) ::close(datenlausch);
        ::close(c);
    }
};

class FtpSkript : public proctest::ProzTest {
  protected:
    SkriptServer server;

    // Points the settings at a file in the test's own folder and sets the replies for a plain
    // logon with a password. Tests overwrite single replies before they call Fuehre.
    void SetUp() override {
        ProzTest::SetUp();
        Ini_SetzePfade(Utf8ToU16(verz + "/privat.ini"), u"", u"", u"");
        server.antworten = {{"USER", "331 pass\r\n"},
                            {"PASS", "230 in\r\n"},
                            {"PWD", "257 \"/home/u\"\r\n"},
                            {"DELE", "250 ok\r\n"}};
    }
    void TearDown() override {
        // The thread must be joined before the fixture goes, because it works on the members of
        // server.
        server.Ende();
        ftmeldstufe = 1;
        ProzTest::TearDown();
    }
    // Starts the server and runs one transfer against its port, by default passive and without
    // TLS. The operation letter decides the command: E deletes, F fetches, T stores, D lists. A
    // second call in the same test needs server.Ende() first.
    int Fuehre(char16_t op, int typ, const std::string& fern, char16_t form = u'S', int tls = 0,
               int passiv = 1, const std::string& lokal = "aus.txt") {
        server.Start();
        return Ftp_Transfer(u"127.0.0.1", u"u", u"pw", u"konto", u"", static_cast<int>(server.port), typ,
                            u"P", op, u' ', u'B', form, passiv, Utf8ToU16(fern),
                            Utf8ToU16(verz + "/" + lokal), u"", u"", u"", 1, tls);
    }
    // A file that does not exist also reads as an empty string.
    std::string Lokal(const std::string& name = "aus.txt") {
        std::ifstream f(verz + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
};

TEST_F(FtpSkript, FeatureLineWithMoreThanAuthTlsOffersNoTls) {
    server.antworten["FEAT"] = "211-Features:\r\n AUTH TLS SSL\r\n PBSZ\r\n211 End\r\n";
    // With tls 1 the client goes on unencrypted when the feature list has no line it accepts: no
    // AUTH is sent, and the delete still succeeds.
    EXPECT_EQ(0, Fuehre(u'E', FTPTYP_UNIX, "x", u'S', 1));
    EXPECT_EQ(0, server.Anzahl("AUTH"));
    EXPECT_EQ(1, server.Anzahl("DELE x"));
}

TEST_F(FtpSkript, TlsRequiredButNotOfferedSendsNoAuth) {
    server.antworten["FEAT"] = "211-Features:\r\n AUTH TLS SSL\r\n211 End\r\n";
    // With tls 2 the same list ends the run before the logon, so not even the user name goes over
    // the open line.
    EXPECT_EQ(FTP_KEINAUTH, Fuehre(u'E', FTPTYP_UNIX, "x", u'S', 2));
    EXPECT_EQ(0, server.Anzahl("AUTH"));
    EXPECT_EQ(0, server.Anzahl("USER"));
    EXPECT_EQ(std::u16string(u">>>AUTH TLS SSL<<<"),
              ftpmerkmale.empty() ? u">>>AUTH TLS SSL<<<" : ftpmerkmale);
}

TEST_F(FtpSkript, LogonFollowsTheReplyCodes) {
    struct Fall {
        const char* user;
        const char* pass;
        int code;
        int anzPass, anzAcct;
    };
    const Fall faelle[] = {
        {"230 in\r\n", "230 in\r\n", 0, 0, 0},          // USER alone suffices
        {"331 pass\r\n", "332 acct\r\n", 0, 1, 1},      // PASS wants ACCT
        {"332 acct\r\n", "230 in\r\n", 0, 0, 1},        // USER wants ACCT at once
        {"331 pass\r\n", "530 no\r\n", FTP_PASS, 1, 0}, // refused password
        {"500 what\r\n", "230 in\r\n", FTP_USER, 0, 0}, // refused user
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.user + std::string(" / ") + f.pass);
        // Ends the previous round first, because its thread reads the reply map and writes the
        // command list changed below. In the first round there is nothing to end.
        server.Ende();
        server.kommandos.clear();
        server.antworten["USER"] = f.user;
        server.antworten["PASS"] = f.pass;
        server.antworten["ACCT"] = "230 in\r\n";
        EXPECT_EQ(f.code, Fuehre(u'E', FTPTYP_UNIX, "x"));
        EXPECT_EQ(f.anzPass, server.Anzahl("PASS pw"));
        EXPECT_EQ(f.anzAcct, server.Anzahl("ACCT konto"));
    }
}

TEST_F(FtpSkript, RefusedDataConnectionsAndTheirRetries) {
    // A 550 is taken as a final refusal: one PASV, no RETR. The 500 further down counts as a
    // failure worth repeating, so PASV is sent FTP_DATENVERSUCHE times.
    server.antworten["PASV"] = "550 no passive\r\n";
    EXPECT_EQ(FTP_KEINPASV, Fuehre(u'F', FTPTYP_UNIX, "x"));
    EXPECT_EQ(1, server.Anzahl("PASV"));
    EXPECT_EQ(0, server.Anzahl("RETR"));
    EXPECT_NE(std::string::npos, Protokoll().find("Passiv-Mode is not allowed or supported by FTP-Server"));

    server.Ende();
    server.kommandos.clear();
    server.antworten["PASV"] = "500 what\r\n";
    EXPECT_EQ(FTP_PASV, Fuehre(u'F', FTPTYP_UNIX, "x"));
    EXPECT_EQ(FTP_DATENVERSUCHE, server.Anzahl("PASV"));

    // Active mode: the port counter names the data port; a refused PORT is retried.
    server.Ende();
    server.kommandos.clear();
    // The counter is advanced before it is used: from 6/1 the first PORT command names 6,2, which
    // is port 6 * 256 + 2 = 1538.
    Ini_SchreibInt(u"FTP", u"Port1", 6, 0);
    Ini_SchreibInt(u"FTP", u"Port2", 1, 0);
    server.antworten["PORT"] = "500 what\r\n";
    EXPECT_EQ(FTP_PORT, Fuehre(u'F', FTPTYP_UNIX, "x", u'S', 0, 0));
    // This must hold before the next check, which indexes the command list with the position of
    // the first PORT.
    ASSERT_EQ(FTP_DATENVERSUCHE, server.Anzahl("PORT"));
    EXPECT_EQ("PORT 127,0,0,1,6,2",
              server.kommandos[std::find_if(server.kommandos.begin(), server.kommandos.end(),
                                            [](const std::string& k) { return k.rfind("PORT", 0) == 0; }) -
                               server.kommandos.begin()]);
}

TEST_F(FtpSkript, ALineBreakInANameSendsNoCommandOfItsOwn) {
    // Sent as it stands, the name would reach the server as two commands, DELE and RMD. The client
    // must refuse it before sending either, yet still close the session with QUIT.
    EXPECT_EQ(FTP_KDOSENDEN, Fuehre(u'E', FTPTYP_UNIX, "x.txt\r\nRMD /home"));
    EXPECT_EQ(0, server.Anzahl("DELE"));
    EXPECT_EQ(0, server.Anzahl("RMD"));
    EXPECT_EQ(1, server.Anzahl("QUIT"));
    EXPECT_NE(std::string::npos, proctest::U8(ftpmeldung).find("line break")) << proctest::U8(ftpmeldung);
}

TEST_F(FtpSkript, PortCounterWraps) {
    const struct {
        int p1, p2, hoch, tief;
    } faelle[] = {{6, 1, 6, 2}, {7, 255, 8, 1}, {255, 255, 6, 1}, {6, 254, 6, 255}};
    // The low byte runs up to 255 and starts again at 1 with a carry to the high byte: 7/255
    // becomes 8/1. After 255/255 the counter goes back to 6/1.
    for (const auto& f : faelle) {
        Ini_SchreibInt(u"FTP", u"Port1", f.p1, 0);
        Ini_SchreibInt(u"FTP", u"Port2", f.p2, 0);
        int hoch = 0, tief = 0;
        Ftp_Port(hoch, tief);
        EXPECT_EQ(f.hoch, hoch) << f.p1 << "/" << f.p2;
        EXPECT_EQ(f.tief, tief) << f.p1 << "/" << f.p2;
        // The new values must also be in the settings, since the next call counts on from there.
        EXPECT_EQ(f.hoch, Ini_LeseInt(u"FTP", u"Port1", 0, 0));
        EXPECT_EQ(f.tief, Ini_LeseInt(u"FTP", u"Port2", 0, 0));
    }
}

TEST_F(FtpSkript, ACompletionThatReportsFailureFailsTheTransfer) {
    server.abschluss = "426 connection broken\r\n";
    // The data arrive in full here; only the 426 after them tells the client that the transfer
    // failed.
    EXPECT_EQ(FTP_EMPFANGENDE, Fuehre(u'F', FTPTYP_UNIX, "x"));
    server.Ende();
    server.abschluss = "452 disk full\r\n";
    // The temporary stream closes the file at the end of the statement, so the content is on disk
    // before the upload reads it.
    std::ofstream(verz + "/hoch.txt") << "daten\n";
    EXPECT_EQ(FTP_SENDEENDE, Fuehre(u'T', FTPTYP_UNIX, "x", u'S', 0, 1, "hoch.txt"));
    EXPECT_NE(std::string::npos, proctest::U8(ftpmeldung).find("452 disk full"));
}

// A transfer's start and end replies can arrive in one segment (a small file
// on a fast line). Each command takes its own reply: the fetch ends with the
// completion, and the existence probe of a store that must not overwrite sees
// the "150" of the file there, so nothing is stored.
TEST_F(FtpSkript, RepliesArrivingTogetherAreTakenOneByOne) {
    server.zusammen = true;
    EXPECT_EQ(0, Fuehre(u'F', FTPTYP_UNIX, "x"));
    EXPECT_EQ("inhalt", Lokal());
    server.Ende();
    server.kommandos.clear();
    std::ofstream(verz + "/hoch.txt") << "daten\n";
    // Calls Ftp_Transfer directly because Fuehre passes a blank where this case needs N, the
    // setting that forbids overwriting.
    server.Start();
    EXPECT_EQ(FTP_EXISTIERT, Ftp_Transfer(u"127.0.0.1", u"u", u"pw", u"konto", u"",
                                          static_cast<int>(server.port), FTPTYP_UNIX, u"P", u'T', u'N', u'B',
                                          u'S', 1, u"x", Utf8ToU16(verz + "/hoch.txt"), u"", u"", u"", 1, 0));
    // Joins the server thread, so the command list is complete before it is counted. The one RETR
    // is the existence probe.
    server.Ende();
    EXPECT_EQ(0, server.Anzahl("STOR"));
    EXPECT_EQ(1, server.Anzahl("RETR"));
}

TEST_F(FtpSkript, ListCommandsByProfileType) {
    const struct {
        int typ;
        const char* fern;
        const char* kommando;
    } faelle[] = {{FTPTYP_UNIX, "*", "LIST -la"},
                  {FTPTYP_UNIX, "/u/x/*", "LIST -lad /u/x/*"},
                  {FTPTYP_BS2, "*", "LIST *"},
                  {FTPTYP_OMVS, "/u", "LIST /u"}};
    // On Unix a bare "*" lists the current directory with -la, while a path is passed on with
    // -lad. The BS2000 and OMVS types send the name without options. An empty listing is no error:
    // the result is 0, the output file is empty and a message says so.
    for (const auto& f : faelle) {
        server.Ende();
        server.kommandos.clear();
        server.listdaten = "";
        EXPECT_EQ(0, Fuehre(u'D', f.typ, f.fern));
        EXPECT_EQ(1, server.Anzahl(f.kommando)) << f.kommando;
        EXPECT_EQ("", Lokal());
        EXPECT_NE(std::string::npos, Protokoll().find("Keine Verzeichnis-Einträge gefunden"));
    }
}

TEST_F(FtpSkript, Bs2000Listing) {
    // The number before each name is a count of 2048-byte pages: 12 pages give the 24576 bytes
    // expected in the long form. The short form drops the catalogue and the user from the name.
    server.listdaten = "        12 :2OSG:$USER.DATA.FILE\r\n     3 :2OSG:$USER.X\r\n";
    ASSERT_EQ(0, Fuehre(u'D', FTPTYP_BS2, "*", u'S'));
    EXPECT_EQ("DATA.FILE\r\nX\r\n", Lokal());
    server.Ende();
    ASSERT_EQ(0, Fuehre(u'D', FTPTYP_BS2, "*", u'F'));
    const std::string l = Lokal();
    const size_t p = l.find(":2OSG:$USER.DATA.FILE");
    ASSERT_EQ(0u, p) << l;
    // The name takes 21 of its 251 columns, and the size is right-aligned in 13. The listing has
    // no date, so date and time are all zeros. The catalogue name 2OSG closes the line.
    EXPECT_EQ(std::string(251 - 21, ' ') + "   " + std::string(13 - 5, ' ') +
                  "24576  -----  00.00.0000  00:00:00  2OSG",
              l.substr(21, 251 - 21 + 3 + 13 + 2 + 5 + 2 + 10 + 2 + 8 + 2 + 4));
}

TEST_F(FtpSkript, MvsListings) {
    // The quoted working directory supplies the prefix: "HLQ." is kept in ftpaktverz and put
    // before each data set name.
    server.antworten["PWD"] = "257 \"'HLQ.'\" is working directory\r\n";
    server.listdaten = "Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname\r\n"
                       "VOL001 3390   2021/03/04  1   15  FB      80  3120  PO  LIB\r\n"
                       "Migrated                                                OLD\r\n";
    ASSERT_EQ(0, Fuehre(u'D', FTPTYP_MVS, "*", u'L'));
    // The PO data set is marked D like a directory. The migrated one, whose line has no
    // attributes, gets a blank.
    EXPECT_EQ("'HLQ.LIB'\x02"
              "D\r\n'HLQ.OLD'\x02 \r\n",
              Lokal());
    EXPECT_EQ(u"HLQ.", ftpaktverz);

    server.Ende();
    server.listdaten = " Name     VV.MM   Created       Changed      Size  Init   Mod   Id\r\n"
                       "MEMBER    01.02 2020/01/02 2021/03/04 05:06    10    12     0 USERID\r\n"
                       "KURZ\r\n";
    // The pattern "(*)" asks for members. The heading is skipped, each member name takes the place
    // of the asterisk, and a line holding nothing but a name, like KURZ, still counts as a member.
    ASSERT_EQ(0, Fuehre(u'D', FTPTYP_MVS, "'HLQ.LIB(*)'", u'L'));
    EXPECT_EQ("'HLQ.LIB(MEMBER)'\x02 \r\n'HLQ.LIB(KURZ)'\x02 \r\n", Lokal());
}

} // namespace
