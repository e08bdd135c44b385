// The file-send protocol end to end: the test partner (tests/peers/fsend_partner.py)
// hands a file with its header over 127.0.0.1, the real kalw reads and edits it
// in a -c run and sends it back; the partner's result files show what arrived.
// - Plain and packed write-backs rebuild the edited records exactly (ISAM keys too).
// - A changed update stamp is asked about first; a partner that stays silent
//   times out; a dropped connection makes the area a plain one; closing the area
//   ends the session; a header without port connects nowhere.
// - Header errors are told to the partner and end the session.
#include "shell/kalw_prozess.h"

#include "openft/packer.h"
#include "openft/packercrypt.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records in the partner's form: four-byte big-endian lengths that count themselves.
std::string Satzdatei(const std::vector<std::string>& saetze) {
    std::string s;
    for (const std::string& r : saetze) {
        const uint32_t n = static_cast<uint32_t>(r.size() + 4);
        s += static_cast<char>(n >> 24);
        s += static_cast<char>(n >> 16);
        s += static_cast<char>(n >> 8);
        s += static_cast<char>(n);
        s += r;
    }
    return s;
}

std::string Hex(const unsigned char* b, size_t n) {
    std::string s;
    char t[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(t, sizeof t, "%02X", b[i]);
        s += t;
    }
    return s;
}

// The editor's cipher values, which the partner must share to unpack.
std::vector<std::string> CipherOptionen() {
    std::string subst;
    for (int anfang = 0; anfang < 256; anfang += PACKER_PASSWORTMAX) {
        unsigned char ein[PACKER_PASSWORTMAX];
        const size_t n = std::min<size_t>(PACKER_PASSWORTMAX, 256 - anfang);
        for (size_t i = 0; i < n; ++i)
            ein[i] = static_cast<unsigned char>(anfang + i);
        PackerPasswort p;
        Packer_Substitution(p, ein, n);
        subst += Hex(p.bytes, n);
    }
    unsigned char suffix[8];
    Packer_Suffix(suffix);
    return {"--cipher-subst", subst, "--cipher-suffix", Hex(suffix, 8), "--cipher-check", "4B414C57,50414B31"};
}

class Fsend : public Kalw {
  protected:
    pid_t partner = -1;
    std::string ergebnis;

    void TearDown() override {
        if (partner > 0) {
            ::kill(partner, SIGKILL);
            ::waitpid(partner, nullptr, 0);
        }
    }

    // Starts the partner handing "hand.dat" with the records; returns once it
    // has written the file and listens.
    void Partner(const std::vector<std::string>& saetze, std::vector<std::string> optionen = {},
                 const std::string& szenario = "") {
        SchreibDatei(tmp / "records.in", Satzdatei(saetze));
        ergebnis = tmp / "result.json";
        const std::string portdatei = tmp / "port.txt";
        // nothing of an earlier partner may pass for this one's
        for (const std::string& alt : {portdatei, tmp / "hand.dat", ergebnis, ergebnis + ".log",
                                       ergebnis + ".records", tmp / "cfg/ZUB/KALW.INI"})
            std::filesystem::remove(alt);
        std::vector<std::string> argv = {"/usr/bin/python3",
                                         KALW_SOURCE_DIR + "/tests/peers/fsend_partner.py",
                                         "--hand",
                                         tmp / "records.in",
                                         "--out",
                                         tmp / "hand.dat",
                                         "--port-file",
                                         portdatei,
                                         "--result",
                                         ergebnis,
                                         "--max-seconds",
                                         "600"};
        argv.insert(argv.end(), optionen.begin(), optionen.end());
        if (!szenario.empty()) {
            argv.push_back("--scenario");
            argv.push_back(szenario);
        }
        std::vector<char*> a;
        for (std::string& s : argv)
            a.push_back(s.data());
        a.push_back(nullptr);
        partner = ::fork();
        if (partner == 0) {
            ::setenv("PYTHONDONTWRITEBYTECODE", "1", 1);
            ::execv(a[0], a.data());
            ::_exit(127);
        }
        ASSERT_GT(partner, 0);
        // The port file comes last: once it is there, the file is complete.
        const auto grenze = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!std::filesystem::exists(portdatei)) {
            int status = 0;
            ASSERT_EQ(0, ::waitpid(partner, &status, WNOHANG)) << "the partner ended early";
            ASSERT_LT(std::chrono::steady_clock::now(), grenze) << "the partner never listened";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Ends the partner; it writes its results a last time.
    void PartnerEnde() {
        if (partner <= 0) return;
        ::kill(partner, SIGTERM);
        ::waitpid(partner, nullptr, 0);
        partner = -1;
    }

    std::string Log() { return LiesDatei(ergebnis + ".log"); }
    std::string Json() { return LiesDatei(ergebnis); }
    std::string Rueck() {
        const std::string p = ergebnis + ".records";
        return std::filesystem::exists(p) ? LiesDatei(p) : std::string("(none)");
    }
    // The "errors" list of the result is empty.
    bool OhneFehler() { return Enthaelt(Json(), "\"errors\": []"); }
};

TEST_F(Fsend, EditedRecordsComeBackPlainAndPacked) {
    struct Fall {
        const char* bild;
        std::vector<std::string> optionen;
    } faelle[] = {
        {"plain", {"--code", "ANSI"}},
        {"packed", {"--code", "ANSI", "--crypt"}},
        {"plain, version 1.0.0.0", {"--code", "ANSI", "--version", "1.0.0.0"}},
        {"plain, version 1.1.0.1", {"--code", "ANSI", "--version", "1.1.0.1"}},
    };
    // Enough records to fill several blocks of either form.
    std::vector<std::string> saetze = {"eins", "zwei", "", "drei  mit Blanks"};
    for (int i = 0; i < 3000; ++i)
        saetze.push_back("Satz " + std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'x'));
    std::vector<std::string> erwartet = saetze;
    erwartet[1] = "ZWEI";
    for (Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        if (std::string(f.bild) == "packed") {
            const auto c = CipherOptionen();
            f.optionen.insert(f.optionen.end(), c.begin(), c.end());
        }
        Partner(saetze, f.optionen);
        const Ergebnis e = StarteKdo("READ 'hand.dat'\nON 2 CHANGE 'zwei' TO 'ZWEI'\nWRITE\n");
        PartnerEnde();
        EXPECT_EQ(0, e.rc) << e.fehler;
        EXPECT_EQ(Satzdatei(erwartet), Rueck()) << Log();
        EXPECT_TRUE(OhneFehler()) << Json();
        EXPECT_TRUE(Enthaelt(e.fehler, "erfolgreich geschrieben")) << e.fehler;
        // the session: confirmed, the stamp asked before and after, closed at the end
        const std::string log = Log();
        EXPECT_TRUE(Enthaelt(log, "> $INFO$")) << log;
        EXPECT_EQ(2u, Anzahl(log, "> $LASTUPD$")) << log;
        EXPECT_TRUE(Enthaelt(log, "> $CLOSEPORT$")) << log;
        EXPECT_EQ(std::string(f.bild) == "packed" ? 0u : 1u, Anzahl(log, "> $DATA$")) << log;
    }
}

TEST_F(Fsend, IsamKeysBecomeLineNumbersAndGoBack) {
    Partner({"00000100eins", "00000200zwei", "00010000drei"}, {"--code", "ANSI", "--isam", "Y"});
    const Ergebnis e = StarteKdo("READ 'hand.dat'\nON 0.02 CHANGE 'zwei' TO 'ZWEI'\nWRITE\n");
    PartnerEnde();
    EXPECT_EQ(0, e.rc) << e.fehler;
    EXPECT_EQ(Satzdatei({"00000100eins", "00000200ZWEI", "00010000drei"}), Rueck()) << Log();
    EXPECT_TRUE(OhneFehler()) << Json();
}

TEST_F(Fsend, AChangedStampIsAskedAboutBeforeWriting) {
    // Nobody answers in a -c run: the question is logged and answered Yes, so
    // the write goes on, after the question was put.
    Partner({"eins"}, {"--code", "ANSI"}, R"({"stamp_now": "ANDERS"})");
    const Ergebnis e = StarteKdo("READ 'hand.dat'\nWRITE\n");
    PartnerEnde();
    EXPECT_TRUE(Enthaelt(e.fehler, "wurde anderweitig verändert")) << e.fehler;
    EXPECT_TRUE(Enthaelt(e.fehler, "Soll die Datei trotzdem geschrieben werden?")) << e.fehler;
}

TEST_F(Fsend, SocketFailuresDropTheConnectionWithTheirStep) {
    struct Fall {
        const char* bild;
        std::string szenario;
        const char* schritt;
    } faelle[] = {
        {"silent at the stamp", R"({"rules": [{"on": "$LASTUPD$", "nth": 1, "action": "silent"}]})", "timeout"},
        {"dropped at the data", R"({"rules": [{"on": "$DATA$", "action": "drop"}]})", "timeout"},
        {"reset at the end", R"({"rules": [{"on": "$EOF$", "action": "reset"}]})", "reading"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        Partner({"eins", "zwei"}, {"--code", "ANSI"}, f.szenario);
        // the wait for a silent partner is shortened by its setting
        ::mkdir((tmp / "cfg/ZUB").c_str(), 0700);
        SchreibDatei(tmp / "cfg/ZUB/KALW.INI", "[Filetransfer]\nFsendTimeout=1\n");
        const Ergebnis e = StarteKdo("READ 'hand.dat'\nWRITE\n");
        PartnerEnde();
        EXPECT_TRUE(Enthaelt(e.fehler, std::string("Error Fsend-Socket ") + f.schritt)) << e.fehler;
        EXPECT_NE(0, e.rc);
        EXPECT_EQ("(none)", Rueck());
    }
}

TEST_F(Fsend, AHeaderWithoutPortConnectsNowhereAndRefusesToSave) {
    Partner({"eins"}, {"--code", "ANSI", "--no-port"});
    const Ergebnis e = StarteKdo("READ 'hand.dat'\nWRITE\n");
    PartnerEnde();
    EXPECT_TRUE(Enthaelt(e.fehler, "Keine Connection vorhanden")) << e.fehler;
    EXPECT_FALSE(Enthaelt(Log(), ">")) << Log();
}

TEST_F(Fsend, HeaderErrorsAreToldToThePartner) {
    struct Fall {
        const char* bild;
        std::vector<std::string> optionen;
        std::string szenario;
        const char* text;
    } faelle[] = {
        {"unknown line", {"--code", "ANSI"}, R"({"header_extra": ["QUATSCH=1"]})",
         "Unbekannter Header-Satz:\nQUATSCH=1"},
        {"bad code", {"--code", "KEINCODE"}, "", "Code-Angabe in Header-Satz fehlerhaft:\nKEINCODE"},
        {"key not rising", {"--code", "ANSI", "--isam", "Y"}, "", "Keyfeld nicht aufsteigend bei"},
        {"destination behind version 1.0.0.0",
         {"--code", "ANSI", "--version", "1.0.0.0"},
         R"({"header_extra": ["DESTINATION=x"]})",
         "Unbekannter Header-Satz:\nDESTINATION=x"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        Partner({"00000000eins"}, f.optionen, f.szenario);
        const Ergebnis e = StarteKdo("READ 'hand.dat'\n");
        PartnerEnde();
        std::string erste = f.text;
        erste = erste.substr(0, erste.find('\n'));
        EXPECT_TRUE(Enthaelt(e.fehler, erste)) << e.fehler;
        const std::string log = Log();
        EXPECT_TRUE(Enthaelt(log, "> $ERROR$" + erste)) << log;
        EXPECT_TRUE(Enthaelt(log, "> $CLOSEPORT$")) << log;
    }
}

} // namespace
