// openFT end to end: kalw -e -c runs READ, WRITE and FSTAT through openFT
// profiles against the host-mode peer (tests/peers/openft_host.py) on
// 127.0.0.1, BS2000 and UNIX, plain and over each security path; a million
// records there and back byte for byte; no password and no session key in
// the dump, the trace, the protocol or the settings at dump level 11; and the
// failures a user meets: a host that stalls in the middle of a write, one that
// closes in the middle of a read, a wrong integrity value, a PDU of the wrong
// state, unusable sizes, a wrong logon and a changed host key.
//
// These tests carry the CTest label openft_e2e (zusatz.cmake); without the
// host peer they are skipped.
#include "peerport.h"
#include "shell/kalw_prozess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <set>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The shared values of the security: the client's settings and the peer's options.
const std::string HASHGEHEIMNIS = "3A5F0C7E91B2D4486E1A9C3F57B0E2D48A6C1E3F";
const std::string INITVEKTOR = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";
const std::string BENUTZER = "KALWTEST";
const std::string LOGONPASS = "Lg7731Geheim";
const std::string DATEIPASS = "Dt4417Geheim";

std::string PeerPfad() {
    return std::string(KALW_SOURCE_DIR) + "/tests/peers/openft_host.py";
}

// The host peer as a process of the test: started with its options, its
// port read once it listens, killed at the end. Deadlines only end a hang.
class HostPeer {
  public:
    std::string root, log, ausgabe;
    int port = 0;

    ~HostPeer() { Stopp(); }

    bool Start(const std::string& verz, const std::vector<std::string>& optionen) {
        Stopp();
        root = verz + "/root";
        log = verz + "/peer.jsonl";
        ausgabe = verz + "/peer.txt";
        const std::string portdatei = verz + "/port";
        fs::create_directories(root);
        fs::remove(portdatei);
        std::vector<std::string> args = {"/usr/bin/python3", PeerPfad(), "--root", root,
                                         "--port-file",      portdatei,  "--log",  log};
        args.insert(args.end(), optionen.begin(), optionen.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, ausgabe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        const int rc = ::posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        return rc == 0 && Peer_PortAbwarten(pid, portdatei, port);
    }
    void Stopp() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int st = 0;
        while (::waitpid(pid, &st, WNOHANG) != pid) {
            if (std::chrono::steady_clock::now() > frist) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &st, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid = -1;
    }
    std::string Datei(const std::string& name) const { return root + "/" + name; }
    std::string LogText() const { return LiesDatei(log) + LiesDatei(ausgabe); }
    // The session keys the peer agreed on, as hexadecimal text.
    std::set<std::string> SessionKeys() const {
        std::set<std::string> s;
        const std::string text = LiesDatei(log);
        const std::regex muster("\"session_key\"\\s*:\\s*\"([0-9a-fA-F]+)\"");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), muster); it != std::sregex_iterator();
             ++it)
            s.insert((*it)[1].str());
        return s;
    }

  private:
    pid_t pid = -1;
};

// Text lines of the host file store: Latin-1, each ended by LF.
// A fetched text file ends its lines with CR LF, and the area read from it
// writes them so.
std::string MitCrLf(const std::string& text) {
    std::string t;
    t.reserve(text.size() + text.size() / 40);
    for (const char c : text) {
        if (c == '\n') t += '\r';
        t += c;
    }
    return t;
}

std::string TextZeilen(int anzahl, int breite) {
    std::string t;
    t.reserve(static_cast<size_t>(anzahl) * static_cast<size_t>(breite + 1));
    char z[32];
    for (int i = 0; i < anzahl; ++i) {
        std::snprintf(z, sizeof z, "%08d ", i);
        std::string zeile = z;
        while (static_cast<int>(zeile.size()) < breite)
            zeile += static_cast<char>('A' + (zeile.size() + static_cast<size_t>(i)) % 26);
        t += zeile;
        t += '\n';
    }
    return t;
}

std::string HexForm(const std::string& bytes, bool gross, const char* trenner) {
    static const char* ZIFFERN[2] = {"0123456789abcdef", "0123456789ABCDEF"};
    std::string h;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) h += trenner;
        const auto b = static_cast<unsigned char>(bytes[i]);
        h += ZIFFERN[gross][b >> 4];
        h += ZIFFERN[gross][b & 15];
    }
    return h;
}

std::string BytesAusHex(const std::string& hex) {
    std::string b;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        b += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return b;
}

// A text as the host sees it: EBCDIC of letters and digits.
std::string EbcdicText(const std::string& t) {
    std::string e;
    for (const char c : t) {
        unsigned char b = 0x40;
        if (c >= '0' && c <= '9')
            b = static_cast<unsigned char>(0xF0 + (c - '0'));
        else if (c >= 'A' && c <= 'I')
            b = static_cast<unsigned char>(0xC1 + (c - 'A'));
        else if (c >= 'J' && c <= 'R')
            b = static_cast<unsigned char>(0xD1 + (c - 'J'));
        else if (c >= 'S' && c <= 'Z')
            b = static_cast<unsigned char>(0xE2 + (c - 'S'));
        else if (c >= 'a' && c <= 'i')
            b = static_cast<unsigned char>(0x81 + (c - 'a'));
        else if (c >= 'j' && c <= 'r')
            b = static_cast<unsigned char>(0x91 + (c - 'j'));
        else if (c >= 's' && c <= 'z')
            b = static_cast<unsigned char>(0xA2 + (c - 's'));
        e += static_cast<char>(b);
    }
    return e;
}

// Every form a secret could take in a file: as it is, in EBCDIC, and as hex
// digits of either, packed or with blanks between the bytes.
std::vector<std::string> Formen(const std::string& geheim, bool ebcdic) {
    std::vector<std::string> f = {geheim};
    std::vector<std::string> roh = {geheim};
    if (ebcdic) {
        roh.push_back(EbcdicText(geheim));
        f.push_back(roh.back());
    }
    for (const std::string& r : roh)
        for (const bool gross : {false, true})
            for (const char* trenner : {"", " "})
                f.push_back(HexForm(r, gross, trenner));
    return f;
}

struct SicherheitsWeg {
    const char* name;
    int usercrypt;
    const char* security; // the peer's --security
};

const SicherheitsWeg WEGE[] = {
    {"plain", 0, "pubkey"},           {"offered_pubkey", 1, "pubkey"},
    {"required_pubkey", 2, "pubkey"}, {"required_keyconf", 2, "keyconf"},
    {"offered_auth", 1, "auth"},
};

class OpenFtLauf : public Kalw {
  protected:
    HostPeer peer;
    std::string ini;

    void SetUp() override {
        Kalw::SetUp();
        if (!fs::exists(PeerPfad())) GTEST_SKIP() << "the openFT host peer is not there: " << PeerPfad();
        fs::create_directories(tmp / "cfg/ZUB");
        fs::permissions(tmp / "cfg/ZUB", fs::perms::owner_all);
        fs::create_directories(tmp / "peer");
        ini = tmp / "cfg/ZUB/KALW.INI";
        Einstellungen("");
    }
    // The private settings file: the security values shared with the peer,
    // then the extra lines.
    void Einstellungen(const std::string& zusatz) {
        SchreibDatei(ini, "[Settings]\nSplash=0\n[Filetransfer]\nFtHashSecret=" + HASHGEHEIMNIS +
                              "\nFtInitVector=" + INITVEKTOR + "\n" + zusatz);
    }
    // Starts the peer with the shared security values and the options. Its host
    // key pair is the one of every peer of this process (the first that needs it
    // makes it: a third of a second for 2048 bits), unless eigener_schluessel.
    void Peer(const std::vector<std::string>& optionen, bool eigener_schluessel = false) {
        static const TempVerz schluesselverz;
        std::vector<std::string> o = {"--hash-secret", HASHGEHEIMNIS, "--init-vector", INITVEKTOR};
        if (!eigener_schluessel) o.insert(o.end(), {"--host-key", schluesselverz / "host.pem"});
        o.insert(o.end(), optionen.begin(), optionen.end());
        ASSERT_TRUE(peer.Start(tmp / "peer", o)) << peer.LogText();
    }
    // Profile OFT (or the name given) for the running peer.
    void Profil(bool unix, int usercrypt, const std::string& name = "OFT") {
        std::ofstream(ini, std::ios::app)
            << "[FT_" << name << "]\nHost=127.0.0.1\nPort=" << peer.port << "\nUserId=" << BENUTZER
            << "\nProfiltyp=" << (unix ? "openFT_UNIX" : "openFT_BS2") << "\nStdCode=0\nFTPartner=$FJAM"
            << "\nFTName=KALW\nUserCrypt=" << usercrypt << "\n";
    }
    Ergebnis Lauf(const std::string& zeilen) {
        // openFT refuses to write with the default maximum record length of 32767.
        SchreibDatei(tmp / "kdo.txt", zeilen);
        const Ergebnis e = Starte({"-e", "-r", "32000", "-c", "kdo.txt"});
        EXPECT_EQ(0, e.signal) << e.fehler;
        return e;
    }
    // Temporary transfer files left in the temporary folder.
    std::vector<std::string> TransferReste() {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(tmp / "tmp"))
            if (e.path().filename().string().rfind("KALW_", 0) == 0 && e.path().extension() == ".TMP")
                v.push_back(e.path().filename().string());
        return v;
    }
};

TEST_F(OpenFtLauf, ReadWriteAndListOverEveryPath) {
    const std::string inhalt = TextZeilen(2000, 72);
    for (const bool unix : {false, true}) {
        for (const SicherheitsWeg& w : WEGE) {
            SCOPED_TRACE(std::string(unix ? "UNIX " : "BS2000 ") + w.name);
            std::vector<std::string> optionen = {"--security", w.security};
            if (unix) optionen.push_back("--unix");
            Peer(optionen);
            if (HasFatalFailure()) return;
            Einstellungen("");
            Profil(unix, w.usercrypt);
            const std::string verz = unix ? "/daten/" : "";
            fs::create_directories(peer.Datei(unix ? "daten" : ""));
            const std::string quelle = verz + (unix ? "quelle.txt" : "QUELLE");
            const std::string kopie = verz + (unix ? "kopie.txt" : "KOPIE");
            SchreibDatei(peer.Datei(quelle), inhalt);
            fs::remove(tmp / "lokal.txt");
            fs::remove(tmp / "liste.txt");

            const Ergebnis e =
                Lauf("READ 'OFT R=" + quelle + "'\nWRITE 'lokal.txt'\nWRITE 'OFT R=" + kopie +
                     "'\nFSTAT 'OFT R=" + (unix ? verz + "*" : std::string("*")) + "'\nWRITE 'liste.txt'\n");
            EXPECT_EQ(0, e.rc) << e.fehler << peer.LogText();
            EXPECT_TRUE(MitCrLf(inhalt) == LiesDatei(tmp / "lokal.txt"));
            EXPECT_EQ(inhalt, LiesDatei(peer.Datei(kopie)));
            const std::string liste = LiesDatei(tmp / "liste.txt");
            EXPECT_NE(std::string::npos, liste.find(unix ? "quelle.txt" : "QUELLE")) << liste;
            EXPECT_NE(std::string::npos, liste.find(unix ? "kopie.txt" : "KOPIE")) << liste;
            // Required encryption agrees on a session key; a plain run on none.
            if (w.usercrypt == 2) {
                EXPECT_FALSE(peer.SessionKeys().empty()) << peer.LogText();
            }
            if (w.usercrypt == 0) {
                EXPECT_TRUE(peer.SessionKeys().empty()) << peer.LogText();
            }
            peer.Stopp();
            fs::remove_all(peer.root);
        }
    }
}

TEST_F(OpenFtLauf, TheNegotiatedSizesCarryTheSameData) {
    const std::string inhalt = TextZeilen(3000, 100);
    const struct {
        const char* fall;
        std::vector<std::string> optionen;
    } faelle[] = {
        {"session version 1", {"--version", "1"}},         {"version 2 refused once", {"--reject-v2", "1"}},
        {"version 2 refused twice", {"--reject-v2", "2"}}, {"small transfer units", {"--tu-max", "4096"}},
        {"a small element length", {"--ele-max", "512"}},  {"small packets", {"--tpdu-max", "128"}},
        {"an older host", {"--ft-version", "8"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        Peer(f.optionen);
        Einstellungen("");
        Profil(false, 0);
        SchreibDatei(peer.Datei("QUELLE"), inhalt);
        fs::remove(tmp / "lokal.txt");
        const Ergebnis e = Lauf("READ 'OFT R=QUELLE'\nWRITE 'lokal.txt'\nWRITE 'OFT R=KOPIE'\n");
        EXPECT_EQ(0, e.rc) << e.fehler << peer.LogText();
        EXPECT_TRUE(MitCrLf(inhalt) == LiesDatei(tmp / "lokal.txt"));
        EXPECT_EQ(inhalt, LiesDatei(peer.Datei("KOPIE")));
        peer.Stopp();
        fs::remove_all(peer.root);
    }
}

// A million records read and written back over one session, with the user
// data plain (UserCrypt=0) and encrypted (UserCrypt=2). The two settings are
// two tests so that a parallel test run can give them a core each.
class OpenFtLaufGross : public OpenFtLauf {
  protected:
    void HinUndZurueck(int usercrypt) {
        Peer({"--security", "pubkey"});
        Einstellungen("");
        Profil(false, usercrypt);
        const std::string inhalt = TextZeilen(1000000, 80);
        SchreibDatei(peer.Datei("GROSS"), inhalt);
        const Ergebnis e = Lauf("READ 'OFT R=GROSS'\nWRITE 'OFT R=ZURUECK'\n");
        EXPECT_EQ(0, e.rc) << e.fehler << peer.LogText();
        const std::string zurueck = LiesDatei(peer.Datei("ZURUECK"));
        EXPECT_EQ(inhalt.size(), zurueck.size());
        EXPECT_TRUE(inhalt == zurueck);
        peer.Stopp();
        fs::remove_all(peer.root);
    }
};

TEST_F(OpenFtLaufGross, AMillionRecordsGoThereAndBackByteForByte) {
    HinUndZurueck(0);
}

TEST_F(OpenFtLaufGross, AMillionEncryptedRecordsGoThereAndBackByteForByte) {
    HinUndZurueck(2);
}

TEST_F(OpenFtLauf, NoSecretReachesADumpATraceTheProtocolOrTheSettings) {
    for (const int usercrypt : {0, 2}) {
        SCOPED_TRACE(usercrypt);
        Peer({"--security", "pubkey", "--user", BENUTZER, "--password", LOGONPASS, "--file-password",
              DATEIPASS});
        // Dump level 11, every trace category, the protocol into a file.
        Einstellungen("LogLevel=11\n[Protocoll]\nWrite=1\nFile=" + tmp / "prot.txt" +
                      "\nDebugWrite=1\nDebugArt=1111111111111111\nDebugFile=" + tmp / "trace.txt" + "\n");
        Profil(false, usercrypt);
        SchreibDatei(peer.Datei("QUELLE"), TextZeilen(50, 40));
        const std::string anmeldung = " LP=" + LOGONPASS + " FP=" + DATEIPASS;
        const Ergebnis e = Lauf("READ 'OFT R=QUELLE" + anmeldung + "'\nWRITE 'OFT R=NEU" + anmeldung + "'\n");
        EXPECT_EQ(0, e.rc) << e.fehler << peer.LogText();
        EXPECT_EQ(TextZeilen(50, 40), LiesDatei(peer.Datei("NEU")));
        // The check sees real files: the dump and the trace were written.
        // The dump lies in the program's private temporary folder.
        EXPECT_TRUE(fs::exists(tmp / ("tmp/kalw-" + std::to_string(getuid()) + "/tracefile.ftnew.txt")));
        EXPECT_TRUE(fs::exists(tmp / "trace.txt"));

        std::vector<std::pair<std::string, std::string>> geheim;
        for (const std::string& f : Formen(LOGONPASS, true))
            geheim.emplace_back("logon password", f);
        for (const std::string& f : Formen(DATEIPASS, true))
            geheim.emplace_back("file password", f);
        const std::set<std::string> keys = peer.SessionKeys();
        if (usercrypt == 2) {
            EXPECT_FALSE(keys.empty()) << peer.LogText();
        }
        for (const std::string& k : keys) {
            for (const std::string& f : Formen(BytesAusHex(k), false))
                geheim.emplace_back("session key", f);
        }
        // Every file the program may have written: its folders and the
        // command's own folder, without the peer's and the command file.
        std::vector<std::string> dateien = {e.fehler, e.ausgabe};
        std::vector<std::string> namen = {"stderr", "stdout"};
        for (auto it = fs::recursive_directory_iterator(tmp.pfad); it != fs::recursive_directory_iterator();
             ++it) {
            if (it->is_directory() && it->path().filename() == "peer") {
                it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file() || it->path() == fs::path(tmp / "kdo.txt")) continue;
            dateien.push_back(LiesDatei(it->path().string()));
            namen.push_back(it->path().string());
        }
        for (size_t i = 0; i < dateien.size(); ++i)
            for (const auto& [was, form] : geheim)
                EXPECT_EQ(std::string::npos, dateien[i].find(form))
                    << was << " \"" << form << "\" in " << namen[i];
        peer.Stopp();
        fs::remove_all(peer.root);
    }
}

TEST_F(OpenFtLauf, FailuresEndTheRunWith1AndLeaveTheAreaAsItWas) {
    const std::string vorher = TextZeilen(30, 20);
    SchreibDatei(tmp / "vorher.txt", vorher);
    const struct {
        const char* fall;
        std::vector<std::string> optionen;
        int usercrypt;
        std::string kdo;     // the transfer that fails
        const char* meldung; // a text the run shows (standard error), or none
    } faelle[] = {
        {"the host closes in the middle of a read",
         {"--fault", "close-mid-read"},
         0,
         "READ 'OFT R=QUELLE'",
         "Verbindung vom Partner abgebaut"},
        {"a wrong integrity value",
         {"--fault", "bad-hash", "--security", "pubkey"},
         2,
         "READ 'OFT R=QUELLE'",
         "HASH-ERROR"},
        {"a PDU of the wrong state", {"--fault", "bad-state"}, 0, "READ 'OFT R=QUELLE'", nullptr},
        {"an element length of 0", {"--ele-max", "0"}, 0, "READ 'OFT R=QUELLE'", nullptr},
        {"a transfer unit of 0", {"--tu-max", "0"}, 0, "READ 'OFT R=QUELLE'", nullptr},
        {"a wrong logon password",
         {"--user", BENUTZER, "--password", LOGONPASS},
         0,
         "READ 'OFT R=QUELLE LP=Falsch99'",
         nullptr},
        {"a missing file", {}, 0, "READ 'OFT R=FEHLT'", nullptr},
        {"a missing file password", {"--file-password", DATEIPASS}, 0, "READ 'OFT R=QUELLE'", nullptr},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        Peer(f.optionen);
        Einstellungen("");
        Profil(false, f.usercrypt);
        SchreibDatei(peer.Datei("QUELLE"), TextZeilen(20000, 80));
        fs::remove(tmp / "nachher.txt");
        // The area holds a local file; the failed fetch must leave it so.
        const Ergebnis e = Lauf("READ 'vorher.txt'\n" + f.kdo + "\nWRITE 'nachher.txt'\n");
        EXPECT_EQ(1, e.rc) << e.fehler << peer.LogText();
        if (f.meldung) {
            EXPECT_NE(std::string::npos, e.fehler.find(f.meldung)) << e.fehler;
        }
        EXPECT_EQ(vorher, LiesDatei(tmp / "nachher.txt"));
        EXPECT_TRUE(TransferReste().empty());
        peer.Stopp();
        fs::remove_all(peer.root);
    }
}

TEST_F(OpenFtLauf, AHostThatStallsInTheMiddleOfAWriteTimesOut) {
    Peer({"--fault", "stall-mid-write"});
    Profil(false, 0);
    SchreibDatei(tmp / "gross.txt", TextZeilen(200000, 80));
    const Ergebnis e = Lauf("READ 'gross.txt'\nWRITE 'OFT R=NEU'\n");
    EXPECT_EQ(1, e.rc) << e.fehler << peer.LogText();
    // The wait ran out in a send (the host's window full) or in the wait for
    // its answer.
    EXPECT_TRUE(Enthaelt(e.fehler, "Zeitüberschreitung beim Senden") || Enthaelt(e.fehler, "Timeout Receive"))
        << e.fehler;
    // The host never confirmed the file: what it holds is not the whole file.
    EXPECT_NE(LiesDatei(tmp / "gross.txt"), LiesDatei(peer.Datei("NEU")));
}

TEST_F(OpenFtLauf, AChangedHostKeyIsRefusedWithTheProfileNamed) {
    Peer({"--security", "pubkey"});
    Profil(false, 2, "PINN");
    SchreibDatei(peer.Datei("QUELLE"), TextZeilen(10, 20));
    const std::string vorher = LiesDatei(ini);
    Ergebnis e = Lauf("READ 'PINN R=QUELLE'\n");
    ASSERT_EQ(0, e.rc) << e.fehler << peer.LogText();
    // The first use pinned the host key in the private settings; the same
    // key passes again.
    std::string gepinnt = LiesDatei(ini);
    EXPECT_NE(vorher, gepinnt);
    e = Lauf("READ 'PINN R=QUELLE'\n");
    EXPECT_EQ(0, e.rc) << e.fehler;

    // Another host under the same profile: another key, refused.
    const std::string alterport = "Port=" + std::to_string(peer.port) + "\n";
    peer.Stopp();
    Peer({"--security", "pubkey"}, true);
    SchreibDatei(peer.Datei("QUELLE"), TextZeilen(10, 20));
    gepinnt = LiesDatei(ini);
    const size_t p = gepinnt.find(alterport);
    ASSERT_NE(std::string::npos, p) << gepinnt;
    gepinnt.replace(p, alterport.size(), "Port=" + std::to_string(peer.port) + "\n");
    SchreibDatei(ini, gepinnt);
    e = Lauf("READ 'PINN R=QUELLE'\n");
    EXPECT_EQ(1, e.rc) << e.fehler;
    EXPECT_NE(std::string::npos, e.fehler.find("PINN")) << e.fehler;
    EXPECT_TRUE(peer.SessionKeys().empty()) << "no session key with a refused host";
}

} // namespace
