// The openFT session driver over a socket pair: a small scripted host in a
// thread answers every PDU the client sends; the tests check what the client
// sent, in which order, and how the session ended.
#include "openft/ftelement.h"
#include "openft/fthostkey.h"
#include "openft/ftneu.h"
#include "openft/ftschluessel.h"
#include "openft/ftsession.h"
#include "openft/ftsicherheit.h"
#include "openft/ftsitzung.h"

#include "core/inispeicher.h"
#include "ftmitschnitt.h"
#include "packer_bytes.h"
#include "platform/ustring.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace ftsitzung_netz {

// Expected messages with umlauts pass through UTF-16 into Latin-1, because the captured lines are
// compared as single-byte text. Messages in plain ASCII are compared without it.
std::string L1(const char* utf8) {
    return kalw::U16ToLatin1(kalw::Utf8ToU16(utf8));
}

// Puts the four-byte packet header and the three-byte data header before a PDU. The big-endian
// length counts these seven bytes as well: a PDU of 4 bytes gives n = 11, so the packet starts 03
// 00 00 0B. An empty PDU is allowed and yields a packet of headers alone, which one test below
// relies on.
Bytes Dt(const Bytes& pdu) {
    const size_t n = pdu.size() + 7;
    Bytes p = {3, 0, static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n), 2, 0xF0, 0x80};
    p.insert(p.end(), pdu.begin(), pdu.end());
    return p;
}

// What the host answers to one PDU of the client (its number from 0 on):
// PDUs to send back; an empty list sends nothing.
using Antwort = std::function<std::vector<Bytes>(const Bytes& pdu, int nr)>;

// Plays the remote system on its own thread and takes over the descriptor, which the destructor
// closes. The thread appends to empfangen without a lock, so tests must read empfangen or Codes()
// after Warte() has joined it.
class Host {
  public:
    std::vector<Bytes> empfangen; // the client's PDUs (the CR not counted)
    Host(int fd, bool version2, Antwort antwort) : fd_(fd), v2_(version2), antwort_(std::move(antwort)) {
        // When nothing arrives for 20 seconds, recv fails, Lies returns false and the thread ends,
        // so a stuck session shows up as a failed test and not as an endless join.
        timeval t = {20, 0}; // a hang guard only
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        // Started last, since Lauf at once uses the descriptor, the version flag and the callback,
        // which have to be initialised by then.
        thread_ = std::thread([this] { Lauf(); });
    }
    ~Host() {
        // The shutdown wakes a recv that is still blocking, otherwise the join could last until
        // the timeout. Closing comes after the join so that the thread cannot read from a
        // descriptor number that has been reused.
        shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        close(fd_);
    }
    // Waits without forcing an end: the thread stops once the client's side is closed or the
    // receive timeout strikes. The destructor may still follow, as joinable() is false by then.
    void Warte() {
        if (thread_.joinable()) thread_.join();
    }
    std::vector<int> Codes() const {
        std::vector<int> c;
        // An empty PDU is listed as -1, so it stays distinct from a PDU whose first byte is 0.
        for (const Bytes& p : empfangen)
            c.push_back(p.empty() ? -1 : p[0]);
        return c;
    }

  private:
    int fd_;
    bool v2_;
    Antwort antwort_;
    std::thread thread_;

    // A stream socket may deliver fewer bytes than asked for, hence the loop. End of stream, an
    // error and the timeout all give false; a request for 0 bytes succeeds without a read.
    bool Lies(unsigned char* p, size_t n) {
        while (n > 0) {
            const ssize_t r = recv(fd_, p, n, 0);
            if (r <= 0) return false;
            p += r;
            n -= static_cast<size_t>(r);
        }
        return true;
    }
    // The client may already have closed its side. MSG_NOSIGNAL keeps such a send from killing the
    // test process with SIGPIPE, and the result is dropped on purpose.
    void Schreib(const Bytes& b) { (void)!send(fd_, b.data(), b.size(), MSG_NOSIGNAL); }
    void Lauf() {
        int nr = 0;
        for (;;) {
            unsigned char k[4];
            if (!Lies(k, 4)) return;
            // The length in the packet header includes the header's own four bytes: 00 0B leaves 7
            // bytes to read.
            Bytes p(static_cast<size_t>((k[2] << 8 | k[3]) - 4));
            if (!Lies(p.data(), p.size())) return;
            // 0xE0 marks the connection request of the transport layer. It is answered here and
            // reaches neither empfangen nor the callback, so nr 0 is the client's first session
            // PDU.
            if (p.size() >= 2 && p[1] == 0xE0) {
                // The connection confirm: packet size 1024, the version in the user data.
                Bytes cc = {3,    0,    0, 15,   9,
                            0xD0, 0,    2, 0,    1,
                            0,    0xC0, 1, 0x0A, static_cast<unsigned char>(v2_ ? 0x80 : 0)};
                // Without version 2 the trailing user-data byte is missing altogether and the
                // packet length falls from 15 to 14. The inner length stays 9, because the user
                // data lies outside it.
                if (!v2_) cc = {3, 0, 0, 14, 9, 0xD0, 0, 2, 0, 1, 0, 0xC0, 1, 0x0A};
                Schreib(cc);
                continue;
            }
            // Cuts off the three bytes that Dt puts in front on the way back, so that callbacks
            // find the PDU's type in p[0].
            const Bytes pdu(p.begin() + 3, p.end());
            empfangen.push_back(pdu);
            // The callback runs on the host's thread while the test body is inside the session, so
            // whatever it captures by reference has to outlive the host.
            for (const Bytes& a : antwort_(pdu, nr))
                Schreib(Dt(a));
            ++nr;
        }
    }
};

// A bare eight-byte head with no fields behind it; the last two bytes are the maximum element
// length, 08 00 = 2048.
Bytes SacV1() {
    return {0x02, 0, 0, 0, 0, 0, 0x08, 0x00};
}
// Adds field 8 behind the head, whose last byte gives the host's version as 11, and then any
// further fields. The element length is big-endian, so a call with 0 sends 00 00.
Bytes SacV2(const Bytes& felder = {}, int elemax = 2048) {
    Bytes p = {
        0x02, 0, 0, 0, 0, 0, static_cast<unsigned char>(elemax >> 8), static_cast<unsigned char>(elemax)};
    const Bytes feld8 = {0x08, 0, 17, 'H', 'O', 'S', 'T', ' ', ' ', ' ', ' ', 0, 7, 1, 2, 0, 0, 2, 1, 11};
    p.insert(p.end(), feld8.begin(), feld8.end());
    p.insert(p.end(), felder.begin(), felder.end());
    return p;
}
// Ready-made answers, told apart by their first byte: 0x03 refuses a connect, 0x71 answers the
// client's 0x70, and 0x04 is the code with which either side ends the session.
const Bytes SRJ = {0x03, 0x01};
const Bytes SAA = {0x71, 0, 0, 0};
const Bytes SDI = {0x04, 0x01, 0, 0};

// An S_OPEN_REPLY of version 1 from an area filled by fuell (reply column spalte).
template <class F> Bytes Soy(F fuell, int spalte) {
    // The unique_ptr releases just the structure; what is set up inside it by ftndms_malloc goes
    // with the separate FtNeu_ElemFree call below.
    std::unique_ptr<FtNeuElementBereich> b(ftndms_getbuff());
    ftndms_malloc(b.get());
    fuell(b.get());
    unsigned char teil[4096];
    int n = 0;
    // Compresses behind three reserved bytes, which then take the wrapper: code 1 and the length
    // with its top bit set. For n = 300 they read 01 81 2C.
    ftndms_compress(b.get(), teil + 3, sizeof teil - 3, &n, spalte);
    FtNeu_ElemFree(b.get());
    teil[0] = 1;
    teil[1] = static_cast<unsigned char>(0x80 | n >> 8);
    teil[2] = static_cast<unsigned char>(n);
    Bytes p = {0x13, 0, 0, 0};
    p.insert(p.end(), teil, teil + n + 3);
    return p;
}

// Gives each test a connected socket pair: paar[0] goes to the session, paar[1] to the Host the
// test creates. The job is reached through the global ftneuauftrag, so a test changes auftrag
// before it calls Sitzung().
class FtSessionNetz : public FtMitschnitt {
  protected:
    FtNeuAuftrag auftrag;
    int paar[2] = {-1, -1};

    void SetUp() override {
        FtMitschnitt::SetUp();
        FtNeu_ElemTabInit();
        FtNeu_LeseTranslateTab();
        ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, paar));
        ftneuauftrag = &auftrag;
        std::snprintf(auftrag.ftname, sizeof auftrag.ftname, "KALWFT");
        std::snprintf(auftrag.remfilep, sizeof auftrag.remfilep, "$USER.DATEI");
        std::snprintf(auftrag.profilname, sizeof auftrag.profilname, "PROF");
        // Kind 1 is a fetch, the default here; a test for another kind overwrites it.
        auftrag.art = 1;
        ASSERT_EQ(0, FtNeu_Uebernehmen(paar[0]));
    }
    void TearDown() override {
        // Closes the session and resets its state while the job still exists; the global pointer
        // is cleared afterwards, because auftrag dies with the fixture.
        FtNeu_Close();
        FtNeu_SitzungReset();
        ftneuauftrag = nullptr;
        FtMitschnitt::TearDown();
    }
    // Runs the session against the host; the client's side is closed after it.
    uint16_t Sitzung(Host& host) {
        const uint16_t rc = FtNeu_Session();
        // The close has to precede Warte(): the host's thread sits in recv and ends when it sees
        // the end of the stream. The other way round, the join would last until the 20-second
        // timeout.
        FtNeu_Close();
        host.Warte();
        return rc;
    }
};

TEST_F(FtSessionNetz, TwoRejectsLeadToVersion1AndADisconnectEndsQuietly) {
    Host host(paar[1], true, [](const Bytes& p, int nr) -> std::vector<Bytes> {
        // Connects 0 and 1 are rejected and connect 2 is accepted, so the client runs through both
        // variants of version 2 before it falls back to version 1.
        if (p[0] == 0x01) return {nr < 2 ? SRJ : SacV1()};
        if (p[0] == 0x10) return {SDI};
        return {};
    });
    EXPECT_EQ(1, Sitzung(host));
    ASSERT_EQ((std::vector<int>{0x01, 0x01, 0x01, 0x10}), host.Codes()) << Alles();
    EXPECT_EQ(0x0D, host.empfangen[0][1]);
    EXPECT_EQ(0x0D, host.empfangen[1][1]);
    EXPECT_EQ(0x0F, host.empfangen[2][1]);
    EXPECT_EQ(40u, host.empfangen[2].size());
    // The text starts at byte 11, behind the eight-byte head, the field's tag and its two length
    // bytes. The prefix "%." marks the second variant.
    EXPECT_EQ("%.KALWFT.", std::string(host.empfangen[1].begin() + 11, host.empfangen[1].begin() + 20));
    EXPECT_TRUE(Hat("Verbindungsaufbau wird abgelehnt, versuche nun Version 2, Variante 2"));
    EXPECT_TRUE(Hat("Verbindungsaufbau wird abgelehnt, versuche nun Version 1"));
    EXPECT_TRUE(Hat(L1("Datenübertragung wurde mit Fehlern beendet")));
    EXPECT_TRUE(ftneudisconnect);
}

// A confirm without the user-data byte puts the client on version 1 from the start. There is no
// lower form left to try, so a single reject is final.
TEST_F(FtSessionNetz, Version1ConfirmGetsOneConnectOnly) {
    Host host(paar[1], false, [](const Bytes& p, int) -> std::vector<Bytes> {
        if (p[0] == 0x01) return {SRJ};
        return {};
    });
    EXPECT_EQ(1, Sitzung(host));
    EXPECT_EQ((std::vector<int>{0x01}), host.Codes());
    EXPECT_EQ(40u, host.empfangen[0].size());
    EXPECT_TRUE(Hat(L1("Verbindungsaufbau wird abgelehnt, endgültig fehlgeschlagen")));
}

TEST_F(FtSessionNetz, RequiredEncryptionWithoutSecurityDisconnects) {
    const int alt = ftschluessellaenge;
    // A key length of 0 would keep the connect from being built once encryption is requested. The
    // variable is global, hence the saved value.
    ftschluessellaenge = 2048;
    auftrag.crypt = 2;
    Host host(paar[1], true, [](const Bytes& p, int) -> std::vector<Bytes> {
        if (p[0] == 0x01) return {SacV2()};
        return {};
    });
    EXPECT_EQ(1, Sitzung(host));
    ftschluessellaenge = alt;
    // The S_ACCEPT here carries no key field, so the client disconnects without having sent an
    // S_OPEN.
    EXPECT_EQ((std::vector<int>{0x01, 0x04}), host.Codes());
    EXPECT_TRUE(Hat(L1("Host unterstützt aber keine Verschlüsselung")));
}

TEST_F(FtSessionNetz, WrongOrTruncatedAnswerToOpenIsAborted) {
    const struct {
        const char* fall;
        Bytes antwort;
        const char* meldung;
    } faelle[] = {
        {"close acknowledged before any data",
         {0x51, 0, 0, 0},
         "Protokoll-Error: Falsches Element nach SEND SOP"},
        {"a packet without a PDU", {}, nullptr},
    };
    bool erste = true;
    for (const auto& f : faelle) {
        // The first case uses the pair from SetUp. By the second one, the session has closed its
        // end and the previous Host the other, so a new pair must be handed over.
        if (!erste) {
            int neu[2];
            ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, neu));
            ASSERT_EQ(0, FtNeu_Uebernehmen(neu[0]));
            paar[1] = neu[1];
        }
        erste = false;
        Leeren();
        Host host(paar[1], true, [&](const Bytes& p, int) -> std::vector<Bytes> {
            if (p[0] == 0x01) return {SacV2()};
            // This is a list with one element, even when that element is empty: the host then
            // sends a packet of headers without a PDU. A plain empty list would send nothing.
            if (p[0] == 0x10) return {f.antwort};
            if (p[0] == 0x70) return {SAA};
            return {};
        });
        EXPECT_EQ(1, Sitzung(host)) << f.fall;
        ASSERT_EQ((std::vector<int>{0x01, 0x10, 0x70, 0x04}), host.Codes()) << f.fall << "\n" << Alles();
        EXPECT_EQ("700200010001", HexText(host.empfangen[2].data(), 6)) << "S_ABORT with reason 1";
        if (f.meldung) {
            EXPECT_TRUE(Hat(f.meldung)) << f.fall;
        }
    }
}

TEST_F(FtSessionNetz, HostValuesAreCheckedBeforeUse) {
    // A maximum element length below 64.
    {
        // The block ends this host, and with it its socket, before the second part connects anew.
        // With the length 0 the client aborts right after S_ACCEPT, so 0x10 is missing from the
        // codes.
        Host host(paar[1], true, [](const Bytes& p, int) -> std::vector<Bytes> {
            if (p[0] == 0x01) return {SacV2({}, 0)};
            if (p[0] == 0x70) return {SAA};
            return {};
        });
        EXPECT_EQ(1, Sitzung(host));
        EXPECT_EQ((std::vector<int>{0x01, 0x70, 0x04}), host.Codes());
        EXPECT_NE(std::string::npos, Alles().find(L1("maximale Elementlänge von 0 Bytes")));
    }
    // A transfer unit of 0 in the reply to a fetch.
    int neu[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, neu));
    ASSERT_EQ(0, FtNeu_Uebernehmen(neu[0]));
    Leeren();
    // The transfer unit is 0 because its element is simply not set in this area. The host runs as
    // version 1, where a reply has no integrity field, which is the form Soy builds.
    const Bytes soy = Soy(
        [](FtNeuElementBereich* b) {
            FtNeu_ElemSetzZahl(b, FTE_PFD_VERSION, 11);
            FtNeu_ElemSetzZahl(b, FTE_VFD_STRUCTURE_UNIT_2, 1);
            FtNeu_ElemSetzZahl(b, FTE_VFD3_LEVEL_NUMBER_2, 2);
            const unsigned char g[6] = {2, 2, 0, 0, 0, 0};
            FtNeu_ElemSetzBytes(b, FTE_VFD3_SIZE_2, g, 6);
        },
        3);
    Host host(neu[1], false, [&](const Bytes& p, int) -> std::vector<Bytes> {
        if (p[0] == 0x01) return {SacV1()};
        if (p[0] == 0x10) return {soy};
        if (p[0] == 0x70) return {SAA};
        return {};
    });
    EXPECT_EQ(1, Sitzung(host));
    EXPECT_EQ((std::vector<int>{0x01, 0x10, 0x70, 0x04}), host.Codes()) << Alles();
    EXPECT_NE(std::string::npos, Alles().find(L1("gewährt eine Transfereinheit von 0 Bytes")));
}

TEST_F(FtSessionNetz, AttributesRequestEndsWithAbortReason0) {
    auftrag.art = 5;
    const Bytes soy = Soy(
        [](FtNeuElementBereich* b) {
            FtNeu_ElemSetzZahl(b, FTE_PFD_VERSION, 11);
            const unsigned char datum[8] = {26, 12, 16, 18, 0, 0, 0, 0};
            FtNeu_ElemSetzBytes(b, FTE_VFD_CREATION_DATE, datum, 8);
        },
        5);
    Host host(paar[1], false, [&](const Bytes& p, int) -> std::vector<Bytes> {
        if (p[0] == 0x01) return {SacV1()};
        if (p[0] == 0x10) return {soy};
        if (p[0] == 0x70) return {SAA};
        return {};
    });
    // The session succeeds although it ends with an abort: this request has its answer in the
    // reply itself. Reason 0 at the end of 700200010000 tells it from the failures, which send
    // reason 1.
    EXPECT_EQ(0, Sitzung(host)) << Alles();
    ASSERT_EQ((std::vector<int>{0x01, 0x10, 0x70, 0x04}), host.Codes());
    EXPECT_EQ(0x03, host.empfangen[1][24]) << "wrapper of an attributes request";
    EXPECT_EQ("700200010000", HexText(host.empfangen[2].data(), 6));
    EXPECT_EQ(26, auftrag.remdatum2[0]);
}

TEST_F(FtSessionNetz, FilePasswordRefusedSetsTheFlag) {
    std::snprintf(auftrag.filepass, sizeof auftrag.filepass, "FALSCH");
    const Bytes soy = Soy(
        [](FtNeuElementBereich* b) {
            FtNeu_ElemSetzZahl(b, FTE_PFD_VERSION, 11);
            // The bytes 40 84 are the diagnosis for a refused file password. The session reports
            // it through datei0d10 in the job, apart from the general result 1.
            const unsigned char d[2] = {0x40, 0x84};
            FtNeu_ElemSetzBytes(b, FTE_DDD_PROTOCOL_DIAGNOSE, d, 2);
        },
        3);
    Host host(paar[1], false, [&](const Bytes& p, int) -> std::vector<Bytes> {
        if (p[0] == 0x01) return {SacV1()};
        if (p[0] == 0x10) return {soy};
        if (p[0] == 0x70) return {SAA};
        return {};
    });
    EXPECT_EQ(1, Sitzung(host));
    EXPECT_EQ(1, auftrag.datei0d10);
    EXPECT_EQ((std::vector<int>{0x01, 0x10, 0x70, 0x04}), host.Codes());
}

// A host key pair for the public-key field of S_ACCEPT.
struct HostSchluessel {
    Bytes modulus, exponent;
    // The getters allocate the two numbers because the pointers start as null, so they are freed
    // here. Each vector is sized first, as BN_bn2bin writes without knowing the room. With 1024
    // bits the modulus takes 128 bytes.
    explicit HostSchluessel(unsigned int bits) {
        EVP_PKEY* k = EVP_RSA_gen(bits);
        BIGNUM *n = nullptr, *e = nullptr;
        EVP_PKEY_get_bn_param(k, OSSL_PKEY_PARAM_RSA_N, &n);
        EVP_PKEY_get_bn_param(k, OSSL_PKEY_PARAM_RSA_E, &e);
        modulus.resize(static_cast<size_t>(BN_num_bytes(n)));
        exponent.resize(static_cast<size_t>(BN_num_bytes(e)));
        BN_bn2bin(n, modulus.data());
        BN_bn2bin(e, exponent.data());
        BN_free(n);
        BN_free(e);
        EVP_PKEY_free(k);
    }
    // Writes exponent, modulus and a two-byte third part, each behind a 16-bit length. With a
    // 3-byte exponent and a 128-byte modulus the value has 5 + 5 + 130 + 4 = 144 bytes, and the
    // field starts 04 00 90.
    Bytes Feld() const {
        Bytes w = {0, 1, 0x80, 0, 0};
        for (const Bytes* t : {&exponent, &modulus}) {
            w.push_back(static_cast<unsigned char>(t->size() >> 8));
            w.push_back(static_cast<unsigned char>(t->size()));
            w.insert(w.end(), t->begin(), t->end());
        }
        w.insert(w.end(), {0, 2, 0, 0});
        Bytes f = {0x04, static_cast<unsigned char>(w.size() >> 8), static_cast<unsigned char>(w.size())};
        f.insert(f.end(), w.begin(), w.end());
        return f;
    }
};

TEST_F(FtSessionNetz, ReadyWindowAndHostKeyPinning) {
    const std::string ini = verz / "privat.ini";
    // The pin is written to a private ini file in the test's own directory; the empty paths at the
    // end undo this for later tests.
    Ini_SetzePfade(kalw::Latin1ToU16(ini), u"", u"", u"");
    const int alt = ftschluessellaenge;
    ftschluessellaenge = 2048;
    auftrag.crypt = 1;
    const HostSchluessel k1(1024), k2(1024);
    // A PDU inside the 20 polls after S_READY ends the set-up; it is sent
    // right behind S_ACCEPT (on a busy machine it may still come a poll later).
    {
        Host host(paar[1], true, [&](const Bytes& p, int) -> std::vector<Bytes> {
            // Two PDUs go out for one connect. The 0x06 is not the expected course after S_READY,
            // so the client aborts; the host leaves that 0x70 unanswered, and no 0x04 is recorded.
            if (p[0] == 0x01) return {SacV2(k1.Feld()), {0x06, 0, 0, 0}};
            return {};
        });
        EXPECT_EQ(1, Sitzung(host));
        ASSERT_EQ((std::vector<int>{0x01, 0x05, 0x70}), host.Codes()) << Alles();
        // S_READY carries the enciphered session key for the host's modulus.
        EXPECT_EQ(0x05, host.empfangen[1][4]);
        // The field's length sits behind its tag at byte 4: 128 + 42 = 170, sent as 00 AA.
        EXPECT_EQ(k1.modulus.size() + 42, size_t(host.empfangen[1][5] << 8 | host.empfangen[1][6]));
        const std::vector<std::string> z = Zeilen(); // "Received S_ALIVE (SAL) <poll>"
        EXPECT_TRUE(std::any_of(z.begin(), z.end(), [](const std::string& l) {
            return l.starts_with("Received S_ALIVE (SAL) ");
        })) << Alles();
    }
    // The pin is stored under the profile's name even though this session itself ended with 1, so
    // the next connection is already measured against k1.
    EXPECT_EQ(FtNeu_HostKeyHash(k1.modulus.data(), int(k1.modulus.size()), k1.exponent.data(),
                                int(k1.exponent.size())),
              kalw::U16ToLatin1(Ini_LeseString(FT_HOSTKEY_SEKTION, u"PROF", u"", INI_PRIVAT)));
    // Another key for the same profile is refused before anything is enciphered with it.
    int neu[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, neu));
    ASSERT_EQ(0, FtNeu_Uebernehmen(neu[0]));
    Leeren();
    {
        Host host(neu[1], true, [&](const Bytes& p, int) -> std::vector<Bytes> {
            if (p[0] == 0x01) return {SacV2(k2.Feld())};
            return {};
        });
        EXPECT_EQ(1, Sitzung(host));
        // There is no 0x05 between the two codes: the client stops before S_READY, which would
        // carry the session key enciphered for k2.
        EXPECT_EQ((std::vector<int>{0x01, 0x04}), host.Codes());
        EXPECT_NE(std::string::npos, Alles().find(L1("Filetransfer-Profil PROF hat sich geändert")))
            << Alles();
    }
    ftschluessellaenge = alt;
    Ini_SetzePfade(u"", u"", u"", u"");
}

} // namespace ftsitzung_netz
