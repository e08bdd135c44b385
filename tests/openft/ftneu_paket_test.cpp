// The openFT transport on byte buffers and a socket pair: packet kinds and
// their bounds, the connection confirm's size and version, the code tables and
// their load file, framing, fragmentation and reassembly, and how a receive
// ends on a malformed header, a closed connection, a stall and a user abort.
#include "openft/ftneu.h"

#include "ftmitschnitt.h"
#include "packer_bytes.h"
#include "platform/ustring.h"

#include "core/kalglobals.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace {

std::string L1(const char* utf8) {
    return kalw::U16ToLatin1(kalw::Utf8ToU16(utf8));
}

// A packet from its bytes after the 4-byte RFC 1006 header.
Bytes Paket(const Bytes& rest) {
    Bytes p = {3, 0, static_cast<unsigned char>((rest.size() + 4) >> 8),
               static_cast<unsigned char>(rest.size() + 4)};
    p.insert(p.end(), rest.begin(), rest.end());
    return p;
}

TEST(FtNeuPaket, TpduSizeCodesInBothNibbles) {
    const struct {
        unsigned char code;
        int groesse;
    } faelle[] = {{0x07, 128},  {0x70, 128},  {0x08, 256},  {0x80, 256},  {0x09, 512},  {0x90, 512},
                  {0x0A, 1024}, {0xA0, 1024}, {0x0B, 2048}, {0xB0, 2048}, {0x0C, 4096}, {0xC0, 4096},
                  {0x0D, 8192}, {0xD0, 8192}, {0x06, 0},    {0x0E, 0},    {0x00, 0},    {0xFF, 0}};
    for (const auto& f : faelle)
        EXPECT_EQ(f.groesse, FtNeu_TpduGroesse(f.code)) << int(f.code);
}

TEST(FtNeuPaket, KindsAndTheirBounds) {
    const struct {
        const char* fall;
        Bytes paket;
        FtNeuPaketArt art;
    } faelle[] = {
        {"DT with end", Paket({2, 0xF0, 0x80, 0x41}), FTPAKET_DT},
        {"DT without end, no data", Paket({2, 0xF0, 0}), FTPAKET_DT},
        {"CC", Paket({6, 0xD0, 0, 2, 0, 1, 0}), FTPAKET_CC},
        {"CR", Paket({6, 0xE0, 0, 0, 0, 2, 0}), FTPAKET_CR},
        {"DR", Paket({6, 0x80, 0, 2, 0, 1, 0}), FTPAKET_DR},
        {"ER", Paket({4, 0x70, 0, 2, 1}), FTPAKET_ER},
        {"DT with a longer header", Paket({3, 0xF0, 0x80, 0}), FTPAKET_UNGUELTIG},
        {"DT code with other low bits", Paket({2, 0xF1, 0x80}), FTPAKET_UNGUELTIG},
        {"CC header shorter than its fixed part", Paket({5, 0xD0, 0, 2, 0, 1}), FTPAKET_UNGUELTIG},
        {"header runs past the packet", Paket({9, 0xD0, 0, 2, 0, 1, 0}), FTPAKET_UNGUELTIG},
        {"length indicator 0", Paket({0, 0xF0}), FTPAKET_UNGUELTIG},
        {"unknown code", Paket({2, 0x10, 0}), FTPAKET_UNGUELTIG},
        {"wrong version", {4, 0, 0, 7, 2, 0xF0, 0x80}, FTPAKET_UNGUELTIG},
        {"length field not the packet's", {3, 0, 0, 9, 2, 0xF0, 0x80}, FTPAKET_UNGUELTIG},
        {"too short for a header", {3, 0, 0, 5, 2}, FTPAKET_UNGUELTIG},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(f.art, FtNeu_PaketArt(f.paket.data(), static_cast<int>(f.paket.size()))) << f.fall;
    EXPECT_EQ(FTPAKET_UNGUELTIG, FtNeu_PaketArt(nullptr, 0));
}

TEST(FtNeuPaket, ConnectionConfirmGrantsSizeAndVersion) {
    const Bytes fest = {0xD0, 0, 2, 0, 1, 0}; // code, references, class
    auto cc = [&](const Bytes& parameter, const Bytes& nutzdaten) {
        Bytes r = {static_cast<unsigned char>(fest.size() + parameter.size())};
        r.insert(r.end(), fest.begin(), fest.end());
        r.insert(r.end(), parameter.begin(), parameter.end());
        r.insert(r.end(), nutzdaten.begin(), nutzdaten.end());
        return Paket(r);
    };
    const struct {
        const char* fall;
        Bytes paket;
        bool gut;
        int groesse, version;
    } faelle[] = {
        {"no size parameter", cc({}, {}), true, 1024, 1},
        {"size 128 by ISO code", cc({0xC0, 1, 0x07}, {}), true, 128, 1},
        {"size 128 in the high nibble", cc({0xC0, 1, 0x70}, {}), true, 128, 1},
        {"size 8192", cc({0xC0, 1, 0x0D}, {}), true, 8192, 1},
        {"unknown size code", cc({0xC0, 1, 0x0F}, {}), true, 0, 1},
        {"other parameter first", cc({0xC1, 1, 0x07}, {}), true, 1024, 1},
        {"user data with bit 0x80", cc({0xC0, 1, 0x0B}, {0x80, 1}), true, 2048, 2},
        {"user data below 0x80", cc({0xC0, 1, 0x0B}, {0x7F}), true, 2048, 1},
        {"a DR is no confirm", Paket({6, 0x80, 0, 2, 0, 1, 0}), false, 0, 0},
        {"a DT is no confirm", Paket({2, 0xF0, 0x80, 0xD0}), false, 0, 0},
    };
    for (const auto& f : faelle) {
        int groesse = -1, version = -1;
        EXPECT_EQ(f.gut,
                  FtNeu_CCAuswerten(f.paket.data(), static_cast<int>(f.paket.size()), &groesse, &version))
            << f.fall;
        if (!f.gut) continue;
        EXPECT_EQ(f.groesse, groesse) << f.fall;
        EXPECT_EQ(f.version, version) << f.fall;
    }
}

TEST(FtNeuCode, DefaultTablesAreInverseButForTheirTwoExceptions) {
    for (int a = 0; a < 256; ++a) {
        const int zurueck = FT_EBCDIC_LATIN1[FTNEU_ASC_EBC_STD[a]];
        EXPECT_EQ(a == 0xA4 ? 0x80 : a, zurueck) << a;
    }
    EXPECT_EQ(0x80, FT_EBCDIC_LATIN1[0x20]);
    EXPECT_EQ(0x9F, FTNEU_ASC_EBC_STD[0x80]);
    const char* zeichen = "[\\]{|}~";
    const unsigned char ebcdic[] = {0xBB, 0xBC, 0xBD, 0xFB, 0x4F, 0xFD, 0xFF};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ebcdic[i], FTNEU_ASC_EBC_STD[static_cast<unsigned char>(zeichen[i])]) << zeichen[i];

    unsigned char feld[8];
    FtNeu_AscEbcFeld(feld, "AB1", 8);
    EXPECT_EQ(Bytes({0xC1, 0xC2, 0xF1, 0x40, 0x40, 0x40, 0x40, 0x40}), Bytes(feld, feld + 8));
    FtNeu_AscEbcFeld(feld, "LONGERTHAN8", 8); // cut at the field, no terminator
    EXPECT_EQ(0xC8, feld[7]);                 // the H
    char text[4];
    const unsigned char e[] = {0xC1, 0x81, 0x40};
    FtNeu_EbcAscStd(text, e, 3);
    EXPECT_STREQ("Aa ", text);
}

class FtNeuDatei : public FtMitschnitt {
  protected:
    FtNeuAuftrag auftrag;
    void SetUp() override {
        FtMitschnitt::SetUp();
        ftneuauftrag = &auftrag;
    }
    void TearDown() override {
        ftneuauftrag = nullptr;
        FtMitschnitt::TearDown();
    }
};

TEST_F(FtNeuDatei, TranslateTableFileChangesOnlyWhatItsLinesName) {
    const std::string datei = verz / "tab.txt";
    std::ofstream(datei) << "a 5B BB\nE 4f 7C\nx 41 00\nA 100 11\nnur zwei\n\ne 20 99\n";
    std::snprintf(auftrag.translate, sizeof auftrag.translate, "%s", datei.c_str());
    EXPECT_EQ(1, FtNeu_LeseTranslateTab());
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(i == 0x5B ? 0xBB : FTNEU_ASC_EBC_STD[i], ftneu_asc_ebc[i]) << i;
        EXPECT_EQ(i == 0x4F ? 0x7C : i == 0x20 ? 0x99 : FT_EBCDIC_LATIN1[i], ftneu_ebc_asc[i]) << i;
    }
    // The tables are rebuilt from the defaults each time: a missing file
    // leaves them, a UNIX partner or a blank name reads nothing.
    const struct {
        const char* name;
        unsigned char unix;
        const char* meldung;
    } faelle[] = {
        {"/nicht/da.txt", 0, "Wandlungstabelle nicht gefunden:"},
        {" tab.txt", 0, "FtNeu: Keine Translate-Tabelle angegeben"},
        {"", 0, "FtNeu: Keine Translate-Tabelle angegeben"},
        {datei.c_str(), 1, nullptr},
    };
    for (const auto& f : faelle) {
        Leeren();
        std::snprintf(auftrag.translate, sizeof auftrag.translate, "%s", f.name);
        auftrag.unixpartner = f.unix;
        EXPECT_EQ(0, FtNeu_LeseTranslateTab()) << f.name;
        EXPECT_EQ(0, std::memcmp(ftneu_asc_ebc, FTNEU_ASC_EBC_STD, 256)) << f.name;
        EXPECT_EQ(0, std::memcmp(ftneu_ebc_asc, FT_EBCDIC_LATIN1, 256)) << f.name;
        if (f.meldung) {
            EXPECT_TRUE(Hat(f.meldung)) << Alles();
        }
    }

    FtNeu_SetzDrvUmlaute();
    const unsigned char umlaute[] = {0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xDF};
    const unsigned char codes[] = {0xBB, 0xBC, 0xBD, 0xFB, 0x4F, 0xFD, 0xFF};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(codes[i], ftneu_asc_ebc[umlaute[i]]);
        EXPECT_EQ(umlaute[i], ftneu_ebc_asc[codes[i]]);
    }
}

// The client's end of a socket pair; the test writes and reads the other end.
class FtNeuLeitung : public FtNeuDatei {
  public:
    int64_t uhr = 0;

  protected:
    int partner = -1;
    int64_t (*systemuhr)() = FtNeu_Uhr;
    inline static FtNeuLeitung* aktiv = nullptr;

    void SetUp() override {
        FtNeuDatei::SetUp();
        int fd[2];
        ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd));
        ASSERT_EQ(0, FtNeu_Uebernehmen(fd[0]));
        partner = fd[1];
        aktiv = this;
    }
    void TearDown() override {
        FtNeu_Close();
        if (partner >= 0) close(partner);
        FtNeu_Uhr = systemuhr;
        FtNeu_Poll = ::poll;
        ftneuabbruch = 0;
        aktiv = nullptr;
        FtNeuDatei::TearDown();
    }
    // Each look at the clock is one second later: a wait runs out after as
    // many steps as it has seconds, whatever the machine's speed.
    void SchnelleUhr() {
        FtNeu_Uhr = [] { return ++aktiv->uhr; };
    }
    void Schreib(const Bytes& b) {
        ASSERT_EQ(static_cast<ssize_t>(b.size()), write(partner, b.data(), b.size()));
    }
    // The partner's next packet, written while the client waits in a poll
    // for host data (counted in wartungen; quiet slices in leerescheiben).
    inline static Bytes unterwegs;
    inline static int wartungen = 0, leerescheiben = 0;
    static int PollMitPaket(pollfd* f, nfds_t anzahl, int ms) {
        if (anzahl == 1 && ms > 0 && (f->events & POLLIN)) {
            ++wartungen;
            if (!unterwegs.empty() && write(aktiv->partner, unterwegs.data(), unterwegs.size()) !=
                                          static_cast<ssize_t>(unterwegs.size()))
                return -1;
        }
        const int rc = ::poll(f, anzahl, ms);
        if (ms > 0 && rc == 0) ++leerescheiben;
        return rc;
    }
    Bytes Lies(size_t n) {
        Bytes b(n);
        size_t da = 0;
        while (da < n) {
            const ssize_t k = read(partner, b.data() + da, n - da);
            if (k <= 0) break;
            da += static_cast<size_t>(k);
        }
        b.resize(da);
        return b;
    }
};

TEST_F(FtNeuLeitung, ConnectionRequestCarriesTheSelectorsInEbcdic) {
    std::snprintf(auftrag.ftpartner, sizeof auftrag.ftpartner, "KALW");
    std::snprintf(auftrag.partnertsap, sizeof auftrag.partnertsap, "$FJAM");
    ASSERT_EQ(0, FtNeu_SendeCR());
    const Bytes cr = Lies(34);
    EXPECT_EQ(Hex("030000221d"
                  "e0"
                  "0000"
                  "0002"
                  "00"
                  "c0010a"
                  "c108"
                  "d2c1d3e640404040"
                  "c208"
                  "5bc6d1c1d4404040"),
              cr);
}

TEST_F(FtNeuLeitung, FramingFragmentationAndReassembly) {
    // One packet: header, end bit and the PDU.
    const Bytes pdu = {0x05, 0x01, 0x00, 0x07};
    ASSERT_EQ(0, FtNeu_SendPaket(pdu.data(), 4, true));
    EXPECT_EQ(Hex("0300000b02f08005010007"), Lies(11));
    ASSERT_EQ(0, FtNeu_SendPaket(pdu.data(), 4, false));
    EXPECT_EQ(Hex("0300000b02f00005010007"), Lies(11));

    // A long PDU in packets of the granted size, only the last with the end bit.
    Bytes lang(300);
    for (size_t i = 0; i < lang.size(); ++i)
        lang[i] = static_cast<unsigned char>(i * 7);
    const struct {
        uint16_t tpdu;
        int pakete;
    } faelle[] = {{128, 3}, {1024, 1}, {128 + 7 - 1, 3}, {16, 34}};
    for (const auto& f : faelle) {
        TpduGroesseHost = f.tpdu;
        ASSERT_EQ(0, FtNeu_SendePdu(lang.data(), static_cast<int>(lang.size())));
        Bytes zusammen;
        for (int i = 0; i < f.pakete; ++i) {
            const Bytes kopf = Lies(7);
            ASSERT_EQ(7u, kopf.size());
            const size_t n = ((kopf[2] << 8) | kopf[3]) - 7u;
            EXPECT_LE(n + 7, f.tpdu);
            EXPECT_EQ(i + 1 == f.pakete ? 0x80 : 0, kopf[6]) << f.tpdu << " packet " << i;
            const Bytes daten = Lies(n);
            zusammen.insert(zusammen.end(), daten.begin(), daten.end());
        }
        EXPECT_EQ(lang, zusammen) << f.tpdu;
    }
    TpduGroesseHost = 1024;

    // The other way: three DT packets make one PDU.
    Schreib(Paket({2, 0xF0, 0, 'a', 'b'}));
    Schreib(Paket({2, 0xF0, 0}));
    Schreib(Paket({2, 0xF0, 0x80, 'c'}));
    unsigned char ziel[16];
    int n = 0;
    ASSERT_EQ(0, FtNeu_EmpfangePdu(ziel, sizeof ziel, &n));
    EXPECT_EQ(B("abc"), Bytes(ziel, ziel + n));

    // A PDU larger than its room, and a packet that is no DT, end it.
    Schreib(Paket({2, 0xF0, 0, 'a', 'b', 'c'}));
    Schreib(Paket({2, 0xF0, 0x80, 'd'}));
    EXPECT_EQ(1, FtNeu_EmpfangePdu(ziel, 3, &n));
    EXPECT_TRUE(Hat("FtNeu: PDU zu lang: 4 Bytes")) << Alles();
    Schreib(Paket({6, 0x80, 0, 2, 0, 1, 0}));
    EXPECT_EQ(1, FtNeu_EmpfangePdu(ziel, sizeof ziel, &n));
}

TEST_F(FtNeuLeitung, ReceiveWithoutWaitingOnlyLooks) {
    int n = -5;
    EXPECT_EQ(0, FtNeu_Receive(&n, false));
    EXPECT_EQ(0, n);
    // Once a byte waits, the whole packet is read, waiting for its rest.
    const Bytes p = Paket({2, 0xF0, 0x80, 1, 2, 3});
    Schreib(Bytes(p.begin(), p.begin() + 2));
    host.onPump = [&] {
        if (!p.empty()) Schreib(Bytes(p.begin() + 2, p.end()));
        host.onPump = nullptr;
    };
    EXPECT_EQ(0, FtNeu_Receive(&n, false));
    EXPECT_EQ(static_cast<int>(p.size()), n);
    EXPECT_EQ(p, Bytes(ftneuempfber, ftneuempfber + n));
}

TEST_F(FtNeuLeitung, MalformedHeadersEndTheReceive) {
    const struct {
        const char* fall;
        Bytes kopf;
        const char* meldung;
    } faelle[] = {
        {"wrong version", {4, 0, 0, 11}, "FtNeu: Fehlerhafter Paketkopf (Version 4, Länge 11)"},
        {"reserved byte set", {3, 1, 0, 11}, "FtNeu: Fehlerhafter Paketkopf (Version 3, Länge 11)"},
        {"length below a header", {3, 0, 0, 3}, "FtNeu: Fehlerhafter Paketkopf (Version 3, Länge 3)"},
        {"length below the DT header", {3, 0, 0, 6}, "FtNeu: Fehlerhafter Paketkopf (Version 3, Länge 6)"},
    };
    for (const auto& f : faelle) {
        Leeren();
        Schreib(f.kopf);
        int n = 0;
        EXPECT_EQ(1, FtNeu_Receive(&n, true)) << f.fall;
        EXPECT_EQ(-1, n) << f.fall;
        EXPECT_TRUE(ftneuempffehler);
        EXPECT_TRUE(Hat(L1(f.meldung))) << f.fall << "\n" << Alles();
    }
}

TEST_F(FtNeuLeitung, DisconnectStallAndAbortEndWithTheirTexts) {
    SchnelleUhr();
    auftrag.wartejetzt = 3;
    int n = 0;
    // The partner goes silent in the middle of a packet: the wait runs out.
    Schreib(Bytes{3, 0, 0, 20, 2, 0xF0});
    EXPECT_EQ(1, FtNeu_Receive(&n, true));
    EXPECT_TRUE(Hat("FtNeu: Timeout Receive 2")) << Alles();
    EXPECT_GE(uhr, 4);

    // Silent before the first byte.
    Leeren();
    EXPECT_EQ(1, FtNeu_Receive(&n, true));
    EXPECT_TRUE(Hat("FtNeu: Timeout Receive 1")) << Alles();

    // The menu's abort request during the wait; one made before the receive began is dropped.
    Leeren();
    FtNeu_Uhr = [] { return aktiv->uhr; }; // stands still: only the abort ends the wait
    auftrag.abbruch = 1;
    int schritte = 0;
    host.onPump = [&] {
        if (++schritte == 3) auftrag.abbruch = 1;
    };
    EXPECT_EQ(1, FtNeu_Receive(&n, true));
    EXPECT_EQ(3, schritte);
    EXPECT_EQ(0, auftrag.abbruch);
    EXPECT_TRUE(Hat("FtNeu: User-action cancelled receive 1")) << Alles();
    host.onPump = nullptr;

    // The partner closes the connection in the middle of a packet.
    Leeren();
    Schreib(Bytes{3, 0, 0, 20, 2});
    close(partner);
    partner = -1;
    EXPECT_EQ(1, FtNeu_Receive(&n, true));
    EXPECT_TRUE(Hat("FtNeu: Verbindung vom Partner abgebaut (Empfang 2)")) << Alles();
}

TEST_F(FtNeuLeitung, TheMenusStopRequestEndsAReceive) {
    // The program-wide request is taken into the job's flag and both are
    // cleared; unlike the job's own flag it is not dropped when it came
    // before the receive (the request then fell between two packets).
    FtNeu_Uhr = [] { return aktiv->uhr; }; // stands still: only the request ends the wait
    int n = 0;
    int schritte = 0;
    host.onPump = [&] {
        if (++schritte == 2) ftneuabbruch = 1;
    };
    EXPECT_EQ(1, FtNeu_Receive(&n, true));
    EXPECT_EQ(2, schritte);
    EXPECT_EQ(0, ftneuabbruch);
    EXPECT_EQ(0, auftrag.abbruch);
    EXPECT_TRUE(Hat("FtNeu: User-action cancelled receive 1")) << Alles();
    host.onPump = nullptr;

    Leeren();
    Schreib(Paket({2, 0xF0, 0x80, 1}));
    ftneuabbruch = 1;
    EXPECT_EQ(1, FtNeu_Receive(&n, false));
    EXPECT_EQ(0, ftneuabbruch);
    EXPECT_TRUE(Hat("FtNeu: User-action cancelled receive 1")) << Alles();
    // The packet is still there for nobody: the next receive reads it.
    EXPECT_EQ(0, FtNeu_Receive(&n, true));
    EXPECT_EQ(8, n);
}

TEST_F(FtNeuLeitung, ReceivingManyPacketsNeverSleeps) {
    constexpr int N = 300;
    const Bytes p = Paket({2, 0xF0, 0x80, 'x', 'y', 'z'});
    int pumpen = 0;
    host.onPump = [&] { ++pumpen; };
    FtNeu_Uhr = [] { return ++aktiv->uhr; };
    FtNeu_Poll = PollMitPaket;
    wartungen = leerescheiben = 0;

    // Everything already there: no wait at all.
    unterwegs.clear();
    Bytes alle;
    for (int i = 0; i < N; ++i)
        alle.insert(alle.end(), p.begin(), p.end());
    Schreib(alle);
    for (int i = 0; i < N; ++i) {
        int n = 0;
        ASSERT_EQ(0, FtNeu_Receive(&n, true)) << i << Alles();
        ASSERT_EQ(static_cast<int>(p.size()), n);
    }
    EXPECT_EQ(0, wartungen);
    EXPECT_EQ(0, pumpen);

    // Each packet arrives while the client waits: the wait ends with it,
    // the slice never runs out, the clock is looked at only when a receive
    // starts, and the window gets its turn once a wait.
    unterwegs = p;
    uhr = 0;
    for (int i = 0; i < N; ++i) {
        int n = 0;
        ASSERT_EQ(0, FtNeu_Receive(&n, true)) << i << Alles();
        ASSERT_EQ(p, Bytes(ftneuempfber, ftneuempfber + n));
    }
    EXPECT_EQ(N, wartungen);
    EXPECT_EQ(0, leerescheiben);
    EXPECT_EQ(N, uhr);
    EXPECT_EQ(N, pumpen);
    host.onPump = nullptr;
}

TEST_F(FtNeuLeitung, APartnerThatStopsReadingEndsTheSend) {
    // The partner reads nothing: once its socket buffer is full, the send
    // waits in slices until wartejetzt seconds of the clock have passed.
    SchnelleUhr();
    auftrag.wartejetzt = 3;
    Bytes pdu(60000, 0x40);
    int rc = 0, gesendet = 0;
    for (; gesendet < 200 && rc == 0; ++gesendet)
        rc = FtNeu_SendPaket(pdu.data(), static_cast<int>(pdu.size()), true);
    EXPECT_EQ(1, rc);
    EXPECT_LT(gesendet, 200);
    EXPECT_TRUE(ftneusendfehler);
    EXPECT_TRUE(
        Hat(L1("FtNeu: Zeitüberschreitung beim Senden: der Partner nimmt seit 3 Sekunden keine Daten an")))
        << Alles();

    // The menu's request ends a send that waits, and one about to begin.
    for (const bool programmweit : {true, false}) {
        SCOPED_TRACE(programmweit);
        Leeren();
        FtNeu_Uhr = [] { return aktiv->uhr; };
        int schritte = 0;
        host.onPump = [&] {
            if (++schritte == 2) (programmweit ? ftneuabbruch : auftrag.abbruch) = 1;
        };
        EXPECT_EQ(1, FtNeu_SendPaket(pdu.data(), static_cast<int>(pdu.size()), true));
        EXPECT_EQ(2, schritte);
        EXPECT_EQ(0, ftneuabbruch);
        EXPECT_EQ(0, auftrag.abbruch);
        EXPECT_TRUE(Hat("FtNeu: Senden vom Benutzer abgebrochen")) << Alles();
        host.onPump = nullptr;
    }
    Leeren();
    ftneuabbruch = 1;
    EXPECT_EQ(1, FtNeu_SendPaket(pdu.data(), 1, true));
    EXPECT_TRUE(Hat("FtNeu: Senden vom Benutzer abgebrochen")) << Alles();
}

TEST_F(FtNeuLeitung, TransportConnectionTakesTheConfirmsGrants) {
    const struct {
        const char* fall;
        Bytes antwort;
        int rc, groesse, version;
    } faelle[] = {
        {"size 128, version 2", Paket({9, 0xD0, 0, 2, 0, 1, 0, 0xC0, 1, 0x07, 0x80}), 0, 128, 2},
        {"no size, version 1", Paket({6, 0xD0, 0, 2, 0, 1, 0}), 0, 1024, 1},
        {"unknown size code", Paket({9, 0xD0, 0, 2, 0, 1, 0, 0xC0, 1, 0x01}), 1, 0, 0},
        {"a disconnect request", Paket({6, 0x80, 0, 2, 0, 1, 0}), 1, 0, 0},
        {"an error packet", Paket({4, 0x70, 0, 2, 1}), 1, 0, 0},
    };
    auftrag.warteverb = 30;
    auftrag.wartenormal = 40;
    for (const auto& f : faelle) {
        Leeren();
        TpduGroesseHost = 1024;
        ProtVersion = 1;
        Schreib(f.antwort);
        EXPECT_EQ(f.rc, FtNeu_TransportVerbindung()) << f.fall;
        EXPECT_EQ(34u, Lies(34).size());
        EXPECT_EQ(40, auftrag.wartejetzt) << f.fall;
        if (f.rc) {
            EXPECT_TRUE(Hat("No correct Connection Confirm")) << f.fall << Alles();
            continue;
        }
        EXPECT_EQ(f.groesse, TpduGroesseHost) << f.fall;
        EXPECT_EQ(f.version, ProtVersion) << f.fall;
    }
}

} // namespace
