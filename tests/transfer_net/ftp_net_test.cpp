// The FTP client against a real vsftpd on 127.0.0.1: plain FTP and explicit
// TLS, passive and active data connections, every operation, the failures and
// their messages, the certificate check and that passwords stay masked.
#include "ftp_server.h"
#include "interp/proc_fixture.h"

#include "core/inispeicher.h"
#include "core/kalglobals.h"
#include "core/puffertab.h"
#include "transfer/ftmeldung.h"
#include "transfer/ftp.h"
#include "transfer/ftptls.h"

#include <algorithm>
#include <functional>

namespace {

using ftptest::FtpServer;
using kalw::Utf8ToU16;

// Runs Ftp_Transfer against a vsftpd started for the test and judges it from three sides: the
// return code, the bytes on both disks read without the client, and the text left in the protocol.
// A test starts the server, puts files in place, gets a Lauf from Neu, changes the fields it cares
// about and hands it to Fuehre. Starte has to come before Neu, which copies the server's port and
// certificate path. The message level, the error flag, the trace settings and the TLS session
// cache outlive a single transfer, so tests that depend on them set them first.
std::string Datei(const std::string& pfad) {
    std::ifstream f(pfad, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Every byte value, so that a binary transfer that changes one shows it.
std::string AlleBytes() {
    std::string s;
    // 40 rounds of 256 values give 10240 bytes. The tail adds 7 more with the only CR LF pair and
    // an LF behind a letter, which a line-end conversion would alter: 10247 in all.
    for (int r = 0; r < 40; ++r)
        for (int b = 0; b < 256; ++b)
            s += static_cast<char>(b);
    return s + "\r\nEnde\n";
}

// The arguments of one Ftp_Transfer call. Untouched, they describe a passive fetch without TLS;
// port is unusable until Neu fills it.
struct Lauf {
    std::string host = "127.0.0.1";
    std::string user = ftptest::BENUTZER;
    std::string pass = ftptest::PASSWORT;
    unsigned port = 0;
    char16_t op = u'F';
    // A blank replaces an existing target, U appends to it, N refuses if there is one.
    char16_t schreib = u' ';
    char16_t listform = u'S';
    int passiv = 1;
    std::string fern;
    // A full local path, except for a rename, where it carries the new remote name.
    std::string lokal;
    // 0 is plain FTP, 1 takes TLS when the host offers it, 2 ends with FTP_KEINAUTH when it does
    // not.
    int tls = 0;
    // TLS sessions are kept under this name: a run resumes only a session stored under the same
    // one.
    std::string profil = "TESTPROFIL";
    FtpTlsPruefung pruefung;
};

class FtpNetz : public proctest::ProzTest {
  protected:
    FtpServer server;

    void SetUp() override {
        ProzTest::SetUp();
        Ini_SetzePfade(Utf8ToU16(verz + "/privat.ini"), u"", u"", u"");
        // Tests raise this global to 2 or 9, so it is set back both here and in TearDown.
        ftmeldstufe = 1;
    }
    void TearDown() override {
        // The server's destructor calls Stopp once more; it then finds pid at -1 and the folder
        // already removed.
        server.Stopp();
        ftmeldstufe = 1;
        ProzTest::TearDown();
    }
    void Starte(bool tls) {
        if (::access(ftptest::VSFTPD, X_OK) != 0) GTEST_SKIP() << "vsftpd is not installed; skipped";
        // On failure fehler names the step at which Start gave up, such as "openssl passwd".
        ASSERT_TRUE(server.Start(tls)) << server.fehler;
    }
    // Builds a run that fits the started server. A local name is taken relative to the test
    // folder; an empty one stays empty instead of turning into the folder's path.
    Lauf Neu(char16_t op, const std::string& fern, const std::string& lokal = "") {
        Lauf l;
        l.port = server.port;
        l.op = op;
        l.fern = fern;
        l.lokal = lokal.empty() ? "" : verz + "/" + lokal;
        // Start sets cafile only when it offers TLS, so the same test code requires TLS with a
        // trusted certificate there and runs plain FTP otherwise.
        if (!server.cafile.empty()) {
            l.tls = 2;
            l.pruefung.cafile = Utf8ToU16(server.cafile);
        }
        return l;
    }
    // Returns 0 for success or the FTP_ code of the step that failed; the details are left in the
    // protocol and in ftpmeldung.
    int Fuehre(const Lauf& l) {
        return Ftp_Transfer(Utf8ToU16(l.host), Utf8ToU16(l.user), Utf8ToU16(l.pass), u"", u"",
                            static_cast<int>(l.port), FTPTYP_UNIX, Utf8ToU16(l.profil), l.op, l.schreib, u'B',
                            l.listform, l.passiv, Utf8ToU16(l.fern), Utf8ToU16(l.lokal), u"", u"", u"", 1,
                            l.tls, l.pruefung);
    }
    void Lokal(const std::string& name, const std::string& inhalt) {
        // The temporary stream closes at the end of the statement, so the content is complete on
        // disk before a transfer reads it.
        std::ofstream(verz + "/" + name, std::ios::binary) << inhalt;
    }

    // Every operation once, in passive or active mode.
    void AlleOperationen(int passiv) {
        SCOPED_TRACE(passiv ? "passive" : "active");
        const std::string daten = AlleBytes();
        Lokal("hoch.bin", daten);
        Lauf l = Neu(u'T', "daten.bin", "hoch.bin");
        // Set on each run by hand, since Neu leaves the default of passive.
        l.passiv = passiv;
        ASSERT_EQ(0, Fuehre(l)) << Protokoll();
        EXPECT_EQ(daten, server.Lies("daten.bin"));

        l.schreib = u'U'; // APPE
        ASSERT_EQ(0, Fuehre(l)) << Protokoll();
        EXPECT_EQ(daten + daten, server.Lies("daten.bin"));

        Lauf g = Neu(u'F', "daten.bin", "runter.bin");
        g.passiv = passiv;
        ASSERT_EQ(0, Fuehre(g)) << Protokoll();
        EXPECT_EQ(daten + daten, Datei(verz + "/runter.bin"));
        // The file already holds two copies from the fetch above, so appending the same remote
        // file makes four: 4 * 10247 = 40988 bytes.
        g.schreib = u'U'; // appended locally
        ASSERT_EQ(0, Fuehre(g)) << Protokoll();
        EXPECT_EQ(4 * daten.size(), Datei(verz + "/runter.bin").size());

        Lauf m = Neu(u'M', "unter");
        m.passiv = passiv;
        ASSERT_EQ(0, Fuehre(m)) << Protokoll();
        EXPECT_TRUE(std::filesystem::is_directory(server.home + "/unter"));

        Lauf d = Neu(u'D', "*", "liste.txt");
        d.passiv = passiv;
        ASSERT_EQ(0, Fuehre(d)) << Protokoll();
        const std::string liste = Datei(verz + "/liste.txt");
        // A short line is the name, the byte 0x02, a type mark ("-" for a file, "D" for a
        // directory) and CR LF.
        EXPECT_NE(std::string::npos, liste.find("daten.bin\x02-\r\n")) << liste;
        // The literal is split because D is a hex digit: "\x02D" would be read as the single
        // character 0x2D.
        EXPECT_NE(std::string::npos, liste.find("unter\x02"
                                                "D\r\n"))
            << liste;

        d.listform = u'F'; // long lines with full names
        ASSERT_EQ(0, Fuehre(d)) << Protokoll();
        const std::string lang = Datei(verz + "/liste.txt");
        // The blank after the path makes sure that the name ends there. The size, 2 * 10247 =
        // 20494, is then searched from this point on, not in an earlier line.
        const size_t p = lang.find(server.home + "/daten.bin ");
        ASSERT_NE(std::string::npos, p) << lang;
        EXPECT_NE(std::string::npos, lang.find(std::to_string(2 * daten.size()), p)) << lang;

        Lauf n = Neu(u'N', "daten.bin", "");
        n.passiv = passiv;
        // Set directly, because Neu would put the local test folder in front of the new remote
        // name.
        n.lokal = "neu.bin";
        ASSERT_EQ(0, Fuehre(n)) << Protokoll();
        EXPECT_FALSE(server.Gibt("daten.bin"));
        EXPECT_EQ(daten + daten, server.Lies("neu.bin"));

        Lauf e = Neu(u'E', "neu.bin");
        e.passiv = passiv;
        ASSERT_EQ(0, Fuehre(e)) << Protokoll();
        EXPECT_FALSE(server.Gibt("neu.bin"));

        // With the file erased and the directory removed, the server's home is as before, so this
        // function can run again on the same server. The local runter.bin stays, and the next
        // run's first fetch has to replace its four copies.
        Lauf r = Neu(u'R', "unter");
        r.passiv = passiv;
        ASSERT_EQ(0, Fuehre(r)) << Protokoll();
        EXPECT_FALSE(server.Gibt("unter"));
        // A failing transfer sets this flag to 1, so one check covers all the runs above.
        EXPECT_EQ(0, fehlerflag2);
    }
};

TEST_F(FtpNetz, PlainFtpRunsEveryOperationPassiveAndActive) {
    Starte(false);
    AlleOperationen(1);
    AlleOperationen(0);
}

TEST_F(FtpNetz, FailuresEndWithTheirCodeAndAClearMessage) {
    Starte(false);
    // Both files serve as sources and as targets that must not be overwritten; the checks after
    // the loop show that no case changed them.
    server.Schreib("da.txt", "auf dem Host\n");
    Lokal("lokal.txt", "lokal\n");
    struct Fall {
        const char* name;
        // Gets a run that would succeed and spoils it, so that the expected code comes from this
        // change alone.
        std::function<void(Lauf&)> aendern;
        int code;
        const char* text; // in the failure message besides the code's text
    };
    // FreierPort closes its socket again, so nobody listens on the port it returns, and names
    // under .invalid are reserved never to resolve. The replies 530 and 550 are the server's own:
    // login refused and file not available.
    const Fall faelle[] = {
        {"wrong password", [](Lauf& l) { l.pass = "falsch"; }, FTP_PASS, "530"},
        {"unknown user", [](Lauf& l) { l.user = "niemand"; }, FTP_PASS, "530"},
        {"missing remote file", [](Lauf& l) { l.fern = "fehlt.txt"; }, FTP_RETR, "550"},
        {"erase of a missing file", [](Lauf& l) { l.op = u'E', l.fern = "fehlt.txt"; }, FTP_DELE, "550"},
        {"rename of a missing file", [](Lauf& l) { l.op = u'N', l.fern = "fehlt.txt", l.lokal = "x"; },
         FTP_RNFR, "550"},
        {"refused connection", [](Lauf& l) { l.port = ftptest::FreierPort(); }, FTP_VERBINDEN, "connect"},
        {"unknown host", [](Lauf& l) { l.host = "host.invalid"; }, FTP_HOSTDATEN, "host.invalid"},
        {"fetch must not overwrite", [this](Lauf& l) { l.schreib = u'N', l.lokal = verz + "/lokal.txt"; },
         FTP_EXISTIERT, ""},
        {"store must not overwrite",
         [this](Lauf& l) { l.op = u'T', l.fern = "da.txt", l.schreib = u'N', l.lokal = verz + "/lokal.txt"; },
         FTP_EXISTIERT, ""},
        {"store of a missing local file",
         [this](Lauf& l) { l.op = u'T', l.fern = "neu.txt", l.lokal = verz + "/fehlt.txt"; }, FTP_LOKALDATEI,
         "fehlt.txt"},
        {"fetch into a missing folder", [this](Lauf& l) { l.lokal = verz + "/nichtda/x.txt"; },
         FTP_LOKALDATEI, "nichtda/x.txt"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        host.boxesShown.clear();
        // The protocol grows over all cases; only what is added from here on belongs to this one.
        const size_t vorher = Protokoll().size();
        // Cleared so that the 1 expected below can only come from this run.
        fehlerflag2 = 0;
        Lauf l = Neu(u'F', "da.txt", "geholt.txt");
        f.aendern(l);
        EXPECT_EQ(f.code, Fuehre(l));
        EXPECT_EQ(1, fehlerflag2);
        const std::string prot = Protokoll().substr(vorher);
        EXPECT_NE(std::string::npos, prot.find(Ftp_FehlerText(f.code))) << prot;
        EXPECT_NE(std::string::npos, prot.find("Fehler bei Aufruf FTP-Zugriffs-Routine")) << prot;
        // An empty text is found in every message, so the FTP_EXISTIERT cases check nothing more
        // here.
        EXPECT_NE(std::string::npos, proctest::U8(ftpmeldung).find(f.text)) << proctest::U8(ftpmeldung);
    }
    EXPECT_EQ("auf dem Host\n", server.Lies("da.txt"));
    EXPECT_EQ("lokal\n", Datei(verz + "/lokal.txt"));
}

TEST_F(FtpNetz, PasswordIsMaskedInProtocolAndTrace) {
    Starte(false);
    server.Schreib("da.txt", "x\n");
    ftmeldstufe = 9;
    const std::string trace = verz + "/trace.txt";
    const std::u16string t16 = Utf8ToU16(trace);
    std::copy(t16.begin(), t16.end(), debugdatei);
    // The copy brings no terminator along, so it is written behind the last character.
    debugdatei[t16.size()] = 0;
    debugwrite = 1;
    debugart[7] = u'1';
    // The first password logs in and the second is refused, hence the result of Fuehre is not
    // checked. With 11 and 17 characters, both have to show the same three stars.
    for (const char* pass : {ftptest::PASSWORT, "FalschesGeheimnis"}) {
        Lauf l = Neu(u'F', "da.txt", "x.txt");
        l.pass = pass;
        Fuehre(l);
        const std::string prot = Protokoll();
        // one mask for every password: its length does not show either
        EXPECT_NE(std::string::npos, prot.find("PUT: PASS ***")) << prot;
        EXPECT_EQ(std::string::npos, prot.find("PUT: PASS ****")) << prot;
        EXPECT_NE(std::string::npos, prot.find("PUT: USER kalwtest")) << prot;
        EXPECT_EQ(std::string::npos, prot.find(pass));
        const std::string tr = Datei(trace);
        // Shows that the trace was written at all; without it the next check would pass on an
        // empty file.
        EXPECT_NE(std::string::npos, tr.find("PUT: PASS")) << tr;
        EXPECT_EQ(std::string::npos, tr.find(pass));
    }
    debugwrite = 0;
}

TEST_F(FtpNetz, TlsModesAgainstAHostWithoutTls) {
    Starte(false);
    server.Schreib("da.txt", "klar\n");
    Lauf l = Neu(u'F', "da.txt", "geholt.txt");
    // No certificate is set for this server, so Neu chose plain FTP and the mode is raised by
    // hand.
    l.tls = 1; // when offered: goes on in plain FTP
    ASSERT_EQ(0, Fuehre(l)) << Protokoll();
    EXPECT_EQ("klar\n", Datei(verz + "/geholt.txt"));
    l.tls = 2; // required
    EXPECT_EQ(FTP_KEINAUTH, Fuehre(l));
    const std::string prot = Protokoll();
    EXPECT_NE(std::string::npos, prot.find("Transfer soll mit Verschlüsselung erfolgen")) << prot;
    EXPECT_NE(std::string::npos, prot.find("Host unterstützt aber keine Verschlüsselung")) << prot;
    EXPECT_NE(std::string::npos, prot.find("AUTH not supported")) << prot;
}

TEST_F(FtpNetz, TlsRunsEveryOperationWithTheDataSessionReused) {
    // The server insists that each data connection resumes the control
    // connection's TLS session, so every transfer here proves the reuse.
    Starte(true);
    // Brings the PUT lines that are looked for below into the protocol.
    ftmeldstufe = 2;
    AlleOperationen(1);
    AlleOperationen(0);
    const std::string prot = Protokoll();
    EXPECT_NE(std::string::npos, prot.find("PUT: AUTH TLS")) << prot;
    EXPECT_NE(std::string::npos, prot.find("PUT: PROT P")) << prot;
    EXPECT_EQ(std::string::npos, prot.find(ftptest::PASSWORT));
}

TEST_F(FtpNetz, ASecondRunOfTheProfileResumesItsSession) {
    Starte(true);
    server.Schreib("da.txt", "x\n");
    // The cache lasts longer than one transfer; a session left under the same profile name would
    // spoil the first check.
    FtpTls_CacheLeeren();
    Lauf l = Neu(u'F', "da.txt", "x.txt");
    ASSERT_EQ(0, Fuehre(l)) << Protokoll();
    EXPECT_FALSE(FtpTls_KommandoFortgesetzt());
    // The first run must have stored its session, otherwise the second has nothing to resume.
    ASSERT_EQ(0, FtpTls_SessionSuchen("TESTPROFIL"));
    ASSERT_EQ(0, Fuehre(l)) << Protokoll();
    EXPECT_TRUE(FtpTls_KommandoFortgesetzt());
    // Same host and port, but another name: the stored session must not be used.
    l.profil = "ANDERES";
    ASSERT_EQ(0, Fuehre(l)) << Protokoll();
    EXPECT_FALSE(FtpTls_KommandoFortgesetzt());
    // One entry for each profile name; the second run under TESTPROFIL added none.
    EXPECT_EQ(2, FtpTls_CacheAnzahl());
    FtpTls_CacheLeeren();
}

TEST_F(FtpNetz, CertificateThatDoesNotVerifyIsRefused) {
    Starte(true);
    server.Schreib("da.txt", "x\n");
    ASSERT_TRUE(ftptest::MacheZertifikat(verz, "fremd"));
    struct Fall {
        const char* name;
        std::string host;
        std::string cafile;
        bool ohnePruefung;
        int code;
        const char* text;
    };
    const Fall faelle[] = {
        {"self-signed, not trusted", "127.0.0.1", "", false, FTP_AUTH, "certificate refused"},
        {"trusted CA file of another certificate", "127.0.0.1", verz + "/fremd.pem", false, FTP_AUTH,
         "certificate refused"},
        {"host name not in the certificate", "localhost", server.cafile, false, FTP_AUTH,
         "certificate refused"},
        {"profile allows an unchecked certificate", "127.0.0.1", verz + "/fremd.pem", true, 0, ""},
        {"trusted", "127.0.0.1", server.cafile, false, 0, ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A resumed TLS session sends no certificate, so each case has to start with a full
        // handshake.
        FtpTls_CacheLeeren();
        // A file left by an earlier case would upset the check that a refused run creates none.
        std::filesystem::remove(verz + "/x.txt");
        Lauf l = Neu(u'F', "da.txt", "x.txt");
        l.host = f.host;
        l.pruefung.cafile = Utf8ToU16(f.cafile);
        l.pruefung.ohnePruefung = f.ohnePruefung;
        EXPECT_EQ(f.code, Fuehre(l)) << Protokoll();
        if (f.code) {
            EXPECT_NE(std::string::npos, proctest::U8(ftpmeldung).find(f.text)) << proctest::U8(ftpmeldung);
            EXPECT_FALSE(std::filesystem::exists(verz + "/x.txt"));
        } else {
            EXPECT_EQ("x\n", Datei(verz + "/x.txt"));
        }
    }
    FtpTls_CacheLeeren();
}

} // namespace
