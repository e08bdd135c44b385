// The file-send protocol end to end: the test partner (tests/peers/fsend_partner.py)
// hands a file with its header over 127.0.0.1, the real kalw reads and edits it
// in a -c run and sends it back; the partner's result files show what arrived.
// - Plain and packed write-backs rebuild the edited records exactly (ISAM keys too).
// - A changed update stamp is asked about first; a partner that stays silent
//   times out; a dropped connection makes the area a plain one; closing the area
//   ends the session; a header without port connects nowhere.
// - Header errors are told to the partner and end the session.
#include "shell/kalw_prozess.h"

#include "core/store_fixture.h"
#include "openft/fsend.h"

#include "packer_bytes.h"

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

// The cipher values the partner shares with the editor, as fixed bytes (the
// packer tests hold the editor to them).
std::vector<std::string> CipherOptionen() {
    return {"--cipher-subst",  PACKER_SUBST_HEX, "--cipher-suffix",
            PACKER_SUFFIX_HEX, "--cipher-check", "4B414C57,50414B31"};
}

// The test partner as a process of its own, handing "hand.dat" in folder verz.
struct PartnerLauf {
    std::string verz;
    pid_t pid = -1;
    std::string ergebnis;

    ~PartnerLauf() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // Starts the partner; returns once it has written the file and listens.
    void Start(const std::vector<std::string>& saetze, const std::vector<std::string>& optionen,
               const std::string& szenario) {
        SchreibDatei(verz + "/records.in", Satzdatei(saetze));
        ergebnis = verz + "/result.json";
        const std::string portdatei = verz + "/port.txt";
        // nothing of an earlier partner may pass for this one's
        for (const std::string& alt : {portdatei, verz + "/hand.dat", ergebnis, ergebnis + ".log",
                                       ergebnis + ".records", verz + "/cfg/ZUB/KALW.INI"})
            std::filesystem::remove(alt);
        std::vector<std::string> argv = {"/usr/bin/python3",
                                         KALW_SOURCE_DIR + "/tests/peers/fsend_partner.py",
                                         "--hand",
                                         verz + "/records.in",
                                         "--out",
                                         verz + "/hand.dat",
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
        pid = ::fork();
        if (pid == 0) {
            ::setenv("PYTHONDONTWRITEBYTECODE", "1", 1);
            ::execv(a[0], a.data());
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        // The port file comes last: once it is there, the file is complete.
        const auto grenze = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!std::filesystem::exists(portdatei)) {
            int status = 0;
            ASSERT_EQ(0, ::waitpid(pid, &status, WNOHANG)) << "the partner ended early";
            ASSERT_LT(std::chrono::steady_clock::now(), grenze) << "the partner never listened";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Ends the partner; it writes its results a last time.
    void Ende() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

    std::string Log() const { return LiesDatei(ergebnis + ".log"); }
    std::string Json() const { return LiesDatei(ergebnis); }
    std::string Rueck() const {
        const std::string p = ergebnis + ".records";
        return std::filesystem::exists(p) ? LiesDatei(p) : std::string("(none)");
    }
};

class Fsend : public Kalw {
  protected:
    PartnerLauf lauf;

    void Partner(const std::vector<std::string>& saetze, std::vector<std::string> optionen = {},
                 const std::string& szenario = "") {
        lauf.verz = tmp.pfad;
        lauf.Start(saetze, optionen, szenario);
    }
    void PartnerEnde() { lauf.Ende(); }
    std::string Log() { return lauf.Log(); }
    std::string Json() { return lauf.Json(); }
    std::string Rueck() { return lauf.Rueck(); }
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
        {"silent at the stamp", R"({"rules": [{"on": "$LASTUPD$", "nth": 1, "action": "silent"}]})",
         "timeout"},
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
        {"unknown line",
         {"--code", "ANSI"},
         R"({"header_extra": ["QUATSCH=1"]})",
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

namespace {

TEST_F(Fsend, StatusListsTheSendHeader) {
    Partner({"eins"}, {"--code", "ANSI", "--recform", "V2048", "--buflen", "32000", "--lastupd", "S-1"});
    const Ergebnis e = StarteKdo("READ 'hand.dat'\nSTATUS FSEND\n");
    PartnerEnde();
    // a run without a display shows the output protocol on standard error
    const std::string& liste = e.fehler;
    for (const char* zeile : {"SENDPORT=", "IPADDR=127.0.0.1", "FILE=hand.dat", "HOST=localhost", "CODE=ANSI",
                              "ID=KALWTEST", "LASTUPD=S-1", "RECFORM=V2048", "ISAM=N", "BUFLEN=32000"})
        EXPECT_TRUE(Enthaelt(liste, zeile)) << zeile << "\n" << liste;
}

} // namespace

namespace {

size_t Zaehle(const std::string& text, const std::string& teil) {
    size_t n = 0;
    for (size_t p = text.find(teil); p != std::string::npos; p = text.find(teil, p + 1))
        ++n;
    return n;
}

// The area in this process, with the host answering its questions: the
// answers a -c run cannot give.
class FsendArb : public storetest::StoreTest {
  protected:
    TempVerz tmp;
    PartnerLauf lauf;

    // An area holding the records of the handed file, its header taken.
    CKalDoc* Gelesen() {
        CKalDoc* d = Neue_Arb(DATENORT_M, 1);
        const std::string datei = LiesDatei(tmp / "hand.dat");
        int32_t nr = 0;
        for (size_t pos = 0; pos + 4 <= datei.size();) {
            const size_t n = Wort(reinterpret_cast<const unsigned char*>(datei.data() + pos));
            if (n < 4 || n > datei.size() - pos) break;
            std::u16string text;
            for (size_t i = pos + 4; i < pos + n; ++i)
                text += static_cast<char16_t>(static_cast<unsigned char>(datei[i]));
            Satz_Neu(d, nr += 10000, text);
            pos += n;
        }
        return d;
    }
};

TEST_F(FsendArb, AChangedStampAnsweredNoSendsNothingAndTheCheckWarnsOnce) {
    lauf.verz = tmp.pfad;
    // a UTF code needs no code table, which this process has not loaded
    lauf.Start({"eins"}, {"--code", "UTF8"}, R"({"stamp_now": "ANDERS"})");
    CKalDoc* d = Gelesen();
    ASSERT_EQ(1, Fsend_LeseHeader(d, nullptr)) << Boxen();
    EXPECT_EQ(1, Fsend_Verbunden(d));
    EXPECT_EQ("10000:eins", Bild(d)); // the header records are gone
    host.boxAnswers.push_back(kalw::ID_NO);
    EXPECT_EQ(1, Fsend_Schreiben(d));
    EXPECT_NE(std::string::npos, Boxen().find("Soll die Datei trotzdem geschrieben werden?")) << Boxen();
    // the changed-file check warns about the new stamp once
    const size_t vorher = host.boxesShown.size();
    EXPECT_EQ(0, Fsend_PruefLastUpd(d, 0));
    EXPECT_EQ(0, Fsend_PruefLastUpd(d, 0));
    EXPECT_EQ(vorher + 1, host.boxesShown.size()) << Boxen();
    EXPECT_NE(std::string::npos, Boxen().find("Der Inhalt des Editor-Fensters kann veraltet sein!"));
    Fsend_Kommando(d, u"$CLOSEPORT$", 2);
    EXPECT_EQ(0, Fsend_Verbunden(d));
    lauf.Ende();
    const std::string log = lauf.Log();
    EXPECT_EQ(3u, Zaehle(log, "> $LASTUPD$")) << log;
    EXPECT_EQ(std::string::npos, log.find("KALW-HEADER-START")) << log;
    EXPECT_EQ("(none)", lauf.Rueck());
}

// A record longer than a data block can carry is refused with its line number,
// its length and the limit of the form (a packed send collects its records in
// a smaller buffer); the area stays modified and the partner writes nothing.
TEST_F(FsendArb, ARecordTooLongForTheBlockIsNamedWithTheLimit) {
    const struct {
        const char* bild;
        bool gepackt;
        size_t zeichen; // two bytes each in UTF-8
        const char* meldung;
    } faelle[] = {
        {"plain, 65534 bytes", false, 32767,
         "Satz 2 ist in der Übertragungsform 65534 Bytes lang;\nFSEND überträgt höchstens 65533 Bytes je "
         "Satz."},
        {"packed, 49152 bytes", true, 24576,
         "Satz 2 ist in der Übertragungsform 49152 Bytes lang;\nFSEND überträgt höchstens 49150 Bytes je "
         "Satz."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bild);
        host.boxesShown.clear();
        lauf.verz = tmp.pfad;
        std::vector<std::string> optionen = {"--code", "UTF8"};
        if (f.gepackt) {
            optionen.push_back("--crypt");
            const auto c = CipherOptionen();
            optionen.insert(optionen.end(), c.begin(), c.end());
        }
        lauf.Start({"eins"}, optionen, "");
        CKalDoc* d = Gelesen();
        ASSERT_EQ(1, Fsend_LeseHeader(d, nullptr)) << Boxen();
        Satz_Neu(d, 20000, std::u16string(f.zeichen, u'\u00e4'));
        Satz_Neu(d, 30000, u"drei");
        d->Set_Modif();
        EXPECT_EQ(1, Fsend_Schreiben(d));
        EXPECT_NE(std::string::npos, Boxen().find(f.meldung)) << Boxen();
        EXPECT_EQ(std::string::npos, Boxen().find("Tempfile")) << Boxen();
        EXPECT_TRUE(d->IsModified());
        Fsend_Kommando(d, u"$CLOSEPORT$", 2);
        lauf.Ende();
        EXPECT_EQ("(none)", lauf.Rueck());
    }
}

// A save while another area's send runs is refused with that area's number;
// nothing reaches the partner and the running send keeps its claim.
TEST_F(FsendArb, ASaveWhileAnotherAreaSendsIsRefused) {
    lauf.verz = tmp.pfad;
    lauf.Start({"eins"}, {"--code", "UTF8"}, "");
    CKalDoc* d = Gelesen();
    ASSERT_EQ(1, Fsend_LeseHeader(d, nullptr)) << Boxen();
    Satz_Neu(d, 20000, u"zwei");
    fsendarb = 7;
    EXPECT_EQ(777, Fsend_Schreiben(d));
    EXPECT_EQ(7, fsendarb);
    fsendarb = -1;
    EXPECT_NE(std::string::npos, Boxen().find("FSEND already in area 7 aktiv, please wait")) << Boxen();
    EXPECT_EQ(1, Fsend_Verbunden(d)) << "the refused save keeps the connection";
    Fsend_Kommando(d, u"$CLOSEPORT$", 2);
    lauf.Ende();
    EXPECT_EQ("(none)", lauf.Rueck());
}

} // namespace
