// The openFT data phase over a socket pair: what the send side puts on the
// wire for each record form, how units are cut into PDUs and packets, what
// stops it; and what the receive side writes for what the host sends, with
// encryption, integrity values and every kind of broken input.
#include "openft/ftdaten.h"
#include "openft/ftneu.h"
#include "openft/ftsicherheit.h"
#include "openft/ftsitzung.h"

#include "ftmitschnitt.h"
#include "packer_bytes.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <thread>

namespace ftdaten_pruef {

// Conversion keeps the byte count, so lengths worked out from the plain text also hold for the
// converted record.
Bytes Ebc(const std::string& s) {
    Bytes b(s.size());
    FtNeu_AscEbc(b.data(), reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
    return b;
}

// Big-endian, so 5004 gives 00 00 13 8C. The caller decides what the length counts: records in a
// local file count their own 4 bytes, records inside a unit count a 6-byte header.
Bytes Laenge4(uint32_t n) {
    return {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
            static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)};
}

// A record of a unit: 4-byte length counting the 6-byte header, 2 zero bytes, data.
Bytes Satz(const Bytes& daten) {
    // The text "xy" becomes 00 00 00 08 00 00 x y. An empty record is still 6 bytes long, which is
    // how empty lines stay visible on the wire.
    Bytes b = Laenge4(static_cast<uint32_t>(daten.size() + 6));
    b.push_back(0);
    b.push_back(0);
    b.insert(b.end(), daten.begin(), daten.end());
    return b;
}

// The left side is taken by value, so a chain of + leaves its operands unchanged but copies the
// left one each time.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A transport packet around PDU bytes.
Bytes Paket(const Bytes& pdu, bool ende = true) {
    // The length covers the whole packet: 4 bytes of packet header, 3 bytes of data header and the
    // PDU. A 4-byte PDU therefore gives 03 00 00 0B 02 F0 80 and then its own bytes. Without the
    // 0x80 the reader expects the PDU to go on in the next packet.
    const size_t n = pdu.size() + 7;
    Bytes p = {3, 0,    static_cast<unsigned char>(n >> 8),         static_cast<unsigned char>(n),
               2, 0xF0, static_cast<unsigned char>(ende ? 0x80 : 0)};
    return p + pdu;
}

// A unit as one S_DATA PDU, unencrypted.
Bytes Einheit(const Bytes& daten) {
    // Flag byte 0 means that no fragment follows and no integrity value is present. The sequence
    // number is 1 for each unit built here, even where a test sends several units in a row.
    return Paket(Bytes{0x30, 0, 0, 1} + daten);
}

// The close demand that ends the data phase. A receive that should succeed needs it behind the
// last unit.
const Bytes SCD = Paket({0x52, 0, 0, 9});

// One PDU in two views: bytes holds the payload joined without the 7-byte packet headers, pakete
// keeps the single packets so that their sizes and end flags can be checked.
struct Pdu {
    Bytes bytes;
    std::vector<Bytes> pakete; // each packet as sent, header included
};

// The code under test holds one end of a socket pair, and partner is the host's end, or -1 when
// there is none. Most tests use a single thread: they queue the host's packets before the call and
// read what was sent after it. That works only while the data fits into the socket buffers; the
// large round trip uses threads instead.
class FtDaten : public FtMitschnitt {
  protected:
    FtNeuAuftrag auftrag;
    int partner = -1;
    std::string datei;

    // A fresh connection in place of the last one.
    void Neu() {
        if (partner >= 0) close(partner);
        int fd[2];
        ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd));
        // From here the client side works on this end. FtNeu_Close ends it, so the fixture closes
        // only partner itself.
        ASSERT_EQ(0, FtNeu_Uebernehmen(fd[0]));
        partner = fd[1];
    }
    void SetUp() override {
        FtMitschnitt::SetUp();
        // The global points into this fixture object, so TearDown has to set it back to null
        // before the object goes away.
        ftneuauftrag = &auftrag;
        Neu();
        auftrag.wartejetzt = 5; // a hang guard only: every test has its data waiting
        std::memcpy(ftneu_asc_ebc, FTNEU_ASC_EBC_STD, 256);
        std::memcpy(ftneu_ebc_asc, FT_EBCDIC_LATIN1, 256);
        // The largest transport packet, its 7 header bytes included. It is a global that the round
        // trip lowers, so TearDown sets it back as well.
        TpduGroesseHost = 1024;
        SeqNr = 0;
        Bereiche(2048, 32000);
        datei = verz / "lokal.dat";
        std::snprintf(auftrag.locfile, sizeof auftrag.locfile, "%s", datei.c_str());
    }
    void TearDown() override {
        FtNeu_Close();
        if (partner >= 0) close(partner);
        FtNeu_SitzungReset();
        FtSicherheit_Loeschen(ftsicherheit);
        ftneuauftrag = nullptr;
        TpduGroesseHost = 1024;
        FtMitschnitt::TearDown();
    }
    // The areas as the S_OPEN_REPLY evaluation takes them.
    static void Bereiche(int ele, int wert) {
        // Limits and buffers have to change together, because the buffers are sized from the
        // limits. Each gets 16 bytes more than its limit asks for, and the two collecting areas
        // hold four units. Assigning also clears whatever an earlier case left behind.
        MaxElementLen = ele;
        MaxWert = wert;
        ftsitzung.maxele.assign(static_cast<size_t>(ele) + 16, 0);
        ftsitzung.tuarea.assign(static_cast<size_t>(wert) + 16, 0);
        ftsitzung.satzarea.assign(static_cast<size_t>(wert) + 16, 0);
        ftsitzung.tutot.assign(4 * static_cast<size_t>(wert) + 16, 0);
        ftsitzung.tutcrypt.assign(4 * static_cast<size_t>(wert) + 16, 0);
    }
    static void Verschluesseln() {
        // Fixed key and secret, so data encrypted by the send side can be given back to the
        // receive side. This helper only switches encryption on, which is why the round trip runs
        // its plain cases first.
        for (int i = 0; i < 16; ++i)
            ftsicherheit.sessionkey[i] = static_cast<unsigned char>(0xA0 + i);
        for (int i = 0; i < 20; ++i)
            ftsicherheit.hashgeheimnis[i] = static_cast<unsigned char>(i * 3);
        ftsitzung.verschluesselt = true;
    }
    void Datei(const Bytes& b) {
        // The temporary stream is closed at the end of the statement, so the content is in the
        // file before the send side opens it. An earlier content is replaced.
        std::ofstream(datei, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    Bytes Inhalt() const {
        std::ifstream in(datei, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void Schreib(const Bytes& b) {
        // One blocking write with nobody reading at the same time, so the data must fit into the
        // socket buffer.
        ASSERT_EQ(static_cast<ssize_t>(b.size()), write(partner, b.data(), b.size()));
    }
    bool Wartet() const {
        // Does not wait. It also reports true once the other end is closed, so callers must cope
        // with a read that then yields nothing.
        pollfd p = {partner, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }
    Bytes Lies(size_t n) {
        Bytes b(n);
        size_t da = 0;
        // A stream may hand over fewer bytes than asked for, so reading goes on until n are there.
        // At the end of the connection the result is shorter than n, and callers check for that.
        while (da < n) {
            const ssize_t k = read(partner, b.data() + da, n - da);
            if (k <= 0) break;
            da += static_cast<size_t>(k);
        }
        b.resize(da);
        return b;
    }
    // Every PDU the client has sent so far, put together from its packets.
    std::vector<Pdu> Pdus() {
        // Takes the PDUs off the socket, so a second call returns only what was sent since. Tests
        // also call it just to empty the line. A PDU whose last packet has not arrived is left out
        // of the result.
        std::vector<Pdu> v;
        Pdu laufend;
        while (Wartet()) {
            const Bytes kopf = Lies(4);
            if (kopf.size() < 4) break;
            // The length field counts the 4 bytes already read: a packet of 1024 leaves 1020 to
            // read.
            const Bytes rest = Lies(((kopf[2] << 8) | kopf[3]) - 4u);
            const Bytes paket = kopf + rest;
            laufend.pakete.push_back(paket);
            laufend.bytes.insert(laufend.bytes.end(), paket.begin() + 7, paket.end());
            // Only the packet with the end flag completes the PDU; until then further packets are
            // added to the same one.
            if (paket[6] & 0x80) {
                v.push_back(laufend);
                laufend = Pdu{};
            }
        }
        return v;
    }
    // The units of the data PDUs sent (unencrypted).
    std::vector<Bytes> Einheiten() {
        std::vector<Bytes> v;
        for (const Pdu& p : Pdus()) {
            // 0x30 opens a unit and 0x31 continues it, so fragments are joined again here. The
            // first PDU must be a 0x30, since there is no unit to append to before it.
            if (p.bytes[0] == 0x30) v.emplace_back();
            v.back().insert(v.back().end(), p.bytes.begin() + 4, p.bytes.end());
        }
        return v;
    }
};

TEST_F(FtDaten, UnitIsCutIntoPdusOfTheMaximumElementLength) {
    Bytes daten(5000);
    for (size_t i = 0; i < daten.size(); ++i)
        daten[i] = static_cast<unsigned char>(i * 13);
    // Form 6 takes the 4-byte length off and adds no record header, so exactly the 5000 data bytes
    // travel.
    auftrag.satzform = 6;
    Datei(Laenge4(5004) + daten);
    ASSERT_EQ(0, FtNeu_Sende());
    const auto pdus = Pdus();
    ASSERT_EQ(3u, pdus.size());
    // An element of 2048 bytes has a 4-byte header and 2044 bytes of data, and 5000 = 2044 + 2044
    // + 912. Flag 0x04 says that another fragment follows, so the last PDU does not carry it.
    const struct {
        unsigned char code, flag;
        size_t laenge;
    } soll[] = {{0x30, 0x04, 2044}, {0x31, 0x04, 2044}, {0x31, 0, 912}};
    Bytes zusammen;
    for (int i = 0; i < 3; ++i) {
        const Bytes& b = pdus[i].bytes;
        EXPECT_EQ(soll[i].code, b[0]) << i;
        EXPECT_EQ(soll[i].flag, b[1]) << i;
        EXPECT_EQ(i, (b[2] << 8) | b[3]) << "sequence number";
        EXPECT_EQ(soll[i].laenge, b.size() - 4) << i;
        zusammen.insert(zusammen.end(), b.begin() + 4, b.end());
        // Packets of at most the granted size, only the last one ends the PDU.
        for (size_t k = 0; k < pdus[i].pakete.size(); ++k) {
            EXPECT_LE(pdus[i].pakete[k].size(), 1024u);
            EXPECT_EQ(k + 1 == pdus[i].pakete.size() ? 0x80 : 0, pdus[i].pakete[k][6]);
        }
    }
    // A packet of 1024 carries 1017 PDU bytes, so the full PDU of 2048 goes out as 1017 + 1017 +
    // 14.
    EXPECT_EQ(3u, pdus[0].pakete.size());
    EXPECT_EQ(daten, zusammen);
    EXPECT_TRUE(Hat("***** Finished read data from file: " + datei)) << Alles();
}

// Forms 1 and 3 put a 6-byte header before each record, 2 and 4 join the records without any mark,
// and 5 and 6 use one unit per record. Forms 1, 2 and 5 are text and get converted; the others go
// out byte for byte.
TEST_F(FtDaten, EachRecordFormGoesOutInItsUnitForm) {
    const struct {
        const char* fall;
        unsigned char satzform;
        uint16_t lrecl;
        Bytes datei;
        std::vector<Bytes> einheiten;
    } faelle[] = {
        {"lines, CR LF and LF, last without end",
         1,
         0,
         B("AB\r\nC\nlast"),
         {Satz(Ebc("AB")) + Satz(Ebc("C")) + Satz(Ebc("last"))}},
        {"a CR alone is data", 1, 0, B("a\rb\n"), {Satz(Ebc("a\rb"))}},
        {"fixed text, short last record kept", 2, 3, B("ABCDE"), {Ebc("ABC") + Ebc("DE")}},
        {"variable binary", 3, 0, Laenge4(6) + B("xy") + Laenge4(4), {Satz(B("xy")) + Satz({})}},
        {"fixed binary", 4, 2, B("abcd"), {B("abcd")}},
        {"undefined text, one unit each",
         5,
         0,
         Laenge4(6) + B("AB") + Laenge4(5) + B("c"),
         {Ebc("AB"), Ebc("c")}},
        {"undefined binary", 6, 0, Laenge4(6) + B("AB"), {B("AB")}},
        {"empty file", 1, 0, {}, {}},
    };
    for (const auto& f : faelle) {
        auftrag.satzform = f.satzform;
        auftrag.lrecl = f.lrecl;
        Datei(f.datei);
        EXPECT_EQ(0, FtNeu_Sende()) << f.fall;
        // Reading the units also empties the socket for the next case. An empty file succeeds
        // without sending a PDU.
        EXPECT_EQ(f.einheiten, Einheiten()) << f.fall;
    }
}

// With replacement on, an empty line goes out as a record holding the one fill character,
// converted like other text. With it off, the record is just its 6-byte header.
TEST_F(FtDaten, EmptyLineReplacementAndUnchangedText) {
    auftrag.satzform = 1;
    auftrag.leerersatz = 1;
    auftrag.leerzeichen = '.';
    Datei(B("a\n\nb\n"));
    ASSERT_EQ(0, FtNeu_Sende());
    EXPECT_EQ(std::vector<Bytes>{Satz(Ebc("a")) + Satz(Ebc(".")) + Satz(Ebc("b"))}, Einheiten());
    auftrag.ohnewandlung = 1;
    auftrag.leerersatz = 0;
    ASSERT_EQ(0, FtNeu_Sende());
    EXPECT_EQ(std::vector<Bytes>{Satz(B("a")) + Satz({}) + Satz(B("b"))}, Einheiten());
}

TEST_F(FtDaten, RecordsFillUnitsUpToTheUnitSize) {
    // The element length stays far above the unit size, so units are not cut into fragments and
    // each PDU seen is one unit.
    Bereiche(2048, 100);
    auftrag.satzform = 4;
    auftrag.lrecl = 30;
    Datei(Bytes(120, 'z'));
    ASSERT_EQ(0, FtNeu_Sende());
    // Three records of 30 fill 90 of 100 bytes; the fourth starts a new unit.
    const auto e = Einheiten();
    ASSERT_EQ(2u, e.size());
    EXPECT_EQ(90u, e[0].size());
    EXPECT_EQ(30u, e[1].size());
}

TEST_F(FtDaten, RecordTooLongStopsBeforeAnythingIsSent) {
    Bereiche(2048, 100);
    auftrag.satzform = 1;
    // 93 bytes make a record of 99: it fits; 94 make 100, which reaches MaxWert.
    Datei(B("kurz\n") + Bytes(93, 'x') + B("\n"));
    ASSERT_EQ(0, FtNeu_Sende());
    // "kurz" makes a record of 10 bytes. Together with the 99 of the second record it would pass
    // 100, so each gets a unit of its own.
    EXPECT_EQ(2u, Einheiten().size());
    Leeren();
    Datei(B("kurz\n") + Bytes(94, 'x') + B("\nnoch\n"));
    EXPECT_EQ(1, FtNeu_Sende());
    // Record 1 was fine but still waited in the unfilled unit when record 2 failed, so not even
    // that one reaches the host.
    EXPECT_TRUE(Pdus().empty());
    EXPECT_TRUE(Hat("Satz Nr. 2 ist zu lang")) << Alles();
    // The message gives the length in decimal and hexadecimal: 100 is 0x64. The umlaut is a single
    // Latin-1 byte.
    EXPECT_TRUE(Hat("L\xE4nge=100/64 - MaxWert=100")) << Alles();
    EXPECT_TRUE(Hat("***** Finished read data from file: " + datei));

    // A length field of the local file that cannot be right.
    for (const auto& [form, inhalt] : {std::pair<int, Bytes>{3, Laenge4(2)},
                                       {3, Laenge4(200) + B("x")},
                                       {3, Laenge4(50) + B("zu kurz")},
                                       {6, Laenge4(3)},
                                       {6, Laenge4(105)},
                                       {6, Laenge4(50) + B("zu kurz")}}) {
        // The lengths count their own 4 bytes, so 2 and 3 are impossible. 200 and 105 exceed the
        // unit size of 100, the latter by one data byte (105 - 4 = 101). 50 would fit, but the
        // file ends before that many bytes.
        auftrag.satzform = static_cast<unsigned char>(form);
        Datei(inhalt);
        EXPECT_EQ(1, FtNeu_Sende()) << form << " " << inhalt.size();
        EXPECT_TRUE(Pdus().empty());
    }
}

TEST_F(FtDaten, UnusableSizesEndAtOnce) {
    auftrag.satzform = 1;
    Datei(B("a\n"));
    for (const auto& [ele, wert] : {std::pair{0, 100}, {63, 100}, {2048, 0}}) {
        // The buffers are made with at least a limit of 1, and then the globals get the unusable
        // values, so only the limits are wrong and not the areas.
        Bereiche(std::max(ele, 1), std::max(wert, 1));
        MaxElementLen = ele;
        MaxWert = wert;
        Leeren();
        EXPECT_EQ(1, FtNeu_Sende()) << ele << "/" << wert;
        // Nothing is waiting on the socket, so the receive side has to refuse the sizes before it
        // reads.
        EXPECT_EQ(1, FtNeu_Empfange(nullptr)) << ele << "/" << wert;
        EXPECT_NE(std::string::npos, Alles().find("nicht verwendbar")) << Alles();
    }
    // A fixed record length of 0 would take nothing from the file for ever.
    Bereiche(2048, 100);
    auftrag.satzform = 2;
    auftrag.lrecl = 0;
    EXPECT_EQ(1, FtNeu_Sende());
    EXPECT_TRUE(Pdus().empty());
}

TEST_F(FtDaten, WhatTheHostSaysWhileSending) {
    auftrag.satzform = 1;
    Datei(B("a\n"));
    // The packet is queued before the call, so the send side finds it while it works. A sign of
    // life is only logged and the unit still goes out; a disconnect ends the sending with 1.
    Schreib(Paket({0x06, 0, 0, 0}));
    EXPECT_EQ(0, FtNeu_Sende());
    EXPECT_TRUE(Hat("Received while sending S_ALIVE (SAL)")) << Alles();
    EXPECT_EQ(1u, Pdus().size());

    Schreib(Paket({0x04, 0x01, 0, 0}));
    EXPECT_EQ(1, FtNeu_Sende());
    EXPECT_TRUE(Hat("Received while sending S_DISCONNECT (SDI)")) << Alles();
    EXPECT_TRUE(ftneudisconnect);
    // The flag is a global that stays set after a disconnect, so it is cleared before the next
    // step.
    ftneudisconnect = false;

    // The menu's stop request ends the sending.
    Pdus();
    // The line was emptied just before, so a PDU found afterwards could only come from this
    // stopped send.
    auftrag.abbruch = 1;
    EXPECT_EQ(1, FtNeu_Sende());
    EXPECT_TRUE(Pdus().empty());
}

TEST_F(FtDaten, MissingLocalFileIsReported) {
    std::snprintf(auftrag.locfile, sizeof auftrag.locfile, "%s", (verz / "fehlt").c_str());
    auftrag.satzform = 1;
    EXPECT_EQ(1, FtNeu_Sende());
    EXPECT_TRUE(Hat("Error open read from file: " + verz / "fehlt")) << Alles();
}

// ---- receive side ----

TEST_F(FtDaten, EachRecordFormIsWrittenBack) {
    // In the split case the length 9 covers 6 header bytes and 3 characters: "x" comes in the
    // first unit, and "yz" follows in the second without a new header. Fixed text likewise ignores
    // unit borders, so "ABC" and "D" give two records of 2. For the undefined forms the unit
    // border is the record border.
    const struct {
        const char* fall;
        unsigned char satzform;
        uint16_t lrecl;
        std::vector<Bytes> einheiten;
        Bytes datei;
    } faelle[] = {
        {"text lines", 1, 0, {Satz(Ebc("AB")) + Satz(Ebc("")), Satz(Ebc("C"))}, B("AB\r\n\r\nC\r\n")},
        {"a record split over two units",
         1,
         0,
         {Bytes{0, 0, 0, 9, 0, 0} + Ebc("x"), Ebc("yz")},
         B("xyz\r\n")},
        {"fixed text", 2, 2, {Ebc("ABC"), Ebc("D")}, B("ABCD")},
        {"variable binary", 3, 0, {Satz(B("xy"))}, Laenge4(6) + B("xy")},
        {"fixed binary", 4, 3, {B("abcdef")}, B("abcdef")},
        {"undefined text", 5, 0, {Ebc("AB"), Ebc("C")}, Laenge4(6) + B("AB") + Laenge4(5) + B("C")},
        {"undefined binary", 6, 0, {B("AB")}, Laenge4(6) + B("AB")},
    };
    auftrag.art = 1;
    for (const auto& f : faelle) {
        auftrag.satzform = f.satzform;
        auftrag.lrecl = f.lrecl;
        for (const Bytes& e : f.einheiten)
            Schreib(Einheit(e));
        // The close demand comes last and lets the call return; the same connection then serves
        // the next case.
        Schreib(SCD);
        EXPECT_EQ(0, FtNeu_Empfange(nullptr)) << f.fall << Alles();
        EXPECT_EQ(f.datei, Inhalt()) << f.fall;
    }
}

TEST_F(FtDaten, SendAndReceiveMeetForEveryFormAndSize) {
    // What the send side puts on the wire, given back by the host, makes the
    // file again (text lines come back with CR LF).
    Bytes zeilen, zeilencrlf, binaer;
    // Appends in place. The + above would copy the growing file in each of the 3000 rounds.
    const auto dazu = [](Bytes& a, const Bytes& b) { a.insert(a.end(), b.begin(), b.end()); };
    for (int i = 0; i < 3000; ++i) {
        // The changing line length moves the record borders, so units, PDUs and packets are cut at
        // different places within the records.
        const std::string z = "Zeile " + std::to_string(i) + std::string(static_cast<size_t>(i % 37), '*');
        dazu(zeilen, B(z + "\n"));
        dazu(zeilencrlf, B(z + "\r\n"));
        dazu(binaer, Laenge4(static_cast<uint32_t>(z.size() + 4)));
        dazu(binaer, B(z));
    }
    const struct {
        unsigned char satzform;
        uint16_t lrecl;
        Bytes aus, zurueck;
    } faelle[] = {{1, 0, zeilen, zeilencrlf},
                  {2, 80, Bytes(8000, 'q'), Bytes(8000, 'q')},
                  {3, 0, binaer, binaer},
                  {6, 0, binaer, binaer}};
    for (bool verschl : {false, true}) {
        for (const auto& f : faelle) {
            Neu();
            // Small sizes force cutting at each level: a unit of nearly 3000 bytes needs six PDUs
            // with 508 data bytes each, and a PDU of 512 needs five packets with 121 bytes each.
            Bereiche(512, 3000);
            if (verschl) Verschluesseln();
            TpduGroesseHost = 128;
            auftrag.satzform = f.satzform;
            auftrag.lrecl = f.lrecl;
            auftrag.art = 3;
            Datei(f.aus);
            // The host's side reads while the client sends, and writes while it
            // receives: neither waits on a full socket.
            Bytes gesendet;
            // The descriptor is copied into the thread, because the member partner changes with
            // the next connection.
            std::thread leser([&gesendet, fd = partner] {
                unsigned char puffer[65536];
                for (ssize_t k; (k = read(fd, puffer, sizeof puffer)) > 0;)
                    gesendet.insert(gesendet.end(), puffer, puffer + k);
            });
            EXPECT_EQ(0, FtNeu_Sende()) << int(f.satzform);
            // Closing the client's end gives the reader its end of data. Joining before that would
            // wait for ever, and gesendet may only be used after the join.
            FtNeu_Close();
            leser.join();
            Neu();
            Bereiche(512, 3000);
            // The receive side needs the same key and secret as the sender had, so they are set
            // again for the new connection.
            if (verschl) Verschluesseln();
            const Bytes zurueck = gesendet + SCD;
            std::thread schreiber([&zurueck, fd = partner] {
                for (size_t ab = 0; ab < zurueck.size();) {
                    const ssize_t k = write(fd, zurueck.data() + ab, zurueck.size() - ab);
                    if (k <= 0) break;
                    ab += static_cast<size_t>(k);
                }
            });
            auftrag.art = 1;
            EXPECT_EQ(0, FtNeu_Empfange(nullptr)) << int(f.satzform) << " " << verschl;
            schreiber.join();
            EXPECT_EQ(f.zurueck, Inhalt()) << int(f.satzform) << " " << verschl;
        }
    }
}

TEST_F(FtDaten, ByteOrderMarkOnceForUtf) {
    auftrag.art = 1;
    auftrag.satzform = 1;
    auftrag.ohnewandlung = 1;
    std::snprintf(auftrag.ccsname, sizeof auftrag.ccsname, "UTF8");
    // The records come in two units, yet the mark stands only once, at the start of the file.
    Schreib(Einheit(Satz(B("a"))));
    Schreib(Einheit(Satz(B("b"))));
    Schreib(SCD);
    ASSERT_EQ(0, FtNeu_Empfange(nullptr));
    EXPECT_EQ(Bytes({0xEF, 0xBB, 0xBF}) + B("a\r\nb\r\n"), Inhalt());
    // Not for other sets, and not for binary records.
    std::snprintf(auftrag.ccsname, sizeof auftrag.ccsname, "ISO88591");
    Schreib(Einheit(Satz(B("a"))) + SCD);
    ASSERT_EQ(0, FtNeu_Empfange(nullptr));
    EXPECT_EQ(B("a\r\n"), Inhalt());
}

TEST_F(FtDaten, ShortFixedTailIsKeptAndReported) {
    auftrag.art = 1;
    auftrag.satzform = 4;
    auftrag.lrecl = 4;
    // Ten bytes at a record length of 4 leave a tail of 2. It is written without padding, and the
    // call still succeeds.
    Schreib(Einheit(B("abcdefghij")) + SCD);
    EXPECT_EQ(0, FtNeu_Empfange(nullptr));
    EXPECT_EQ(B("abcdefghij"), Inhalt());
    EXPECT_NE(std::string::npos, Alles().find("(2 von 4 Bytes)")) << Alles();
}

TEST_F(FtDaten, IncompleteRecordAtTheEndFails) {
    auftrag.art = 1;
    auftrag.satzform = 3;
    // The second record announces 20 bytes but only 7 arrive: 4 of length, 2 zero bytes and the x.
    // The complete record before it stays in the file, with the local length 3 + 4 = 7.
    Schreib(Einheit(Satz(B("gut")) + Bytes{0, 0, 0, 20, 0, 0, 'x'}) + SCD);
    EXPECT_EQ(1, FtNeu_Empfange(nullptr));
    EXPECT_EQ(Laenge4(7) + B("gut"), Inhalt());
    EXPECT_NE(std::string::npos, Alles().find("Unvollst\xE4ndiger Satz am Ende der Daten (7 Bytes)"))
        << Alles();
}

TEST_F(FtDaten, EncryptedUnitsWithRightAndWrongIntegrityValues) {
    Verschluesseln();
    auftrag.satzform = 1;
    auftrag.art = 3;
    Datei(B("eins\nzwei\n"));
    ASSERT_EQ(0, FtNeu_Sende());
    auto pdus = Pdus();
    ASSERT_EQ(1u, pdus.size());
    Bytes pdu = pdus[0].bytes;
    // This is the flag byte, not the PDU code in byte 0 that happens to have the same value.
    EXPECT_EQ(0x30, pdu[1]); // encrypted: hash and cipher flags
    // The data is no longer readable on the wire.
    const Bytes eins = Ebc("eins");
    EXPECT_EQ(pdu.end(), std::search(pdu.begin(), pdu.end(), eins.begin(), eins.end()));
    auftrag.art = 1;
    // Key and secret are the same in both directions, so the client's own PDU serves as the host's
    // data.
    Schreib(Paket(pdu) + SCD);
    EXPECT_EQ(0, FtNeu_Empfange(nullptr));
    EXPECT_EQ(B("eins\r\nzwei\r\n"), Inhalt());

    // A wrong value: counted, reported at the end, the data still written.
    Leeren();
    // Byte 10 lies behind the 4-byte header inside the integrity value, so the text still decrypts
    // correctly and only the check fails.
    pdu[10] ^= 0xFF;
    // Two spoiled copies and one good one make the "2 of 3" in the message.
    Schreib(Paket(pdu) + Paket(pdu) + Paket(pdus[0].bytes) + SCD);
    EXPECT_EQ(1, FtNeu_Empfange(nullptr));
    EXPECT_EQ(B("eins\r\nzwei\r\neins\r\nzwei\r\neins\r\nzwei\r\n"), Inhalt());
    EXPECT_TRUE(Hat("!!! HASH-ERROR on 2 of 3 data-blocks !!!")) << Alles();

    // Encrypted session, data without a value: refused.
    Schreib(Einheit(Satz(B("x"))));
    EXPECT_EQ(1, FtNeu_Empfange(nullptr));
}

TEST_F(FtDaten, WrongOrderTruncatedPdusAndHostEndsFail) {
    auftrag.art = 1;
    auftrag.satzform = 1;
    const Bytes gut = Satz(Ebc("a"));
    // Flag 4 in a 0x30 announces a fragment, so only a 0x31 may follow. Flag 0x20 announces an
    // integrity value, for which 10 bytes are too few. A record length of 3 cannot even cover the
    // 6-byte record header.
    const struct {
        const char* fall;
        Bytes pakete;
        const char* meldung;
    } faelle[] = {
        {"fragment first", Paket(Bytes{0x31, 0, 0, 1} + gut), "Falsches oder unerwartetes Element"},
        {"data where a fragment is due", Paket(Bytes{0x30, 4, 0, 1} + gut) + Einheit(gut),
         "Falsches oder unerwartetes Element"},
        {"close demand inside a unit", Paket(Bytes{0x30, 4, 0, 1} + gut) + SCD,
         "Falsches oder unerwartetes Element"},
        {"other PDU", Paket({0x13, 0, 0, 1}), "Received S_OPEN_REPLY (SOY)"},
        {"truncated data PDU", Paket({0x30, 0}), "Falsches oder unerwartetes Element"},
        {"truncated hash", Paket(Bytes{0x30, 0x20, 0, 1} + Bytes(10, 0)),
         "Falsches oder unerwartetes Element"},
        {"no DT packet", Bytes{3, 0, 0, 11, 6, 0x80, 0, 2, 0, 1, 0}, "Fehlerhafter Paketkopf"},
        {"disconnect", Paket({0x04, 0x01, 0, 0}), "Received S_DISCONNECT (SDI)"},
        {"abort demand", Paket({0x72, 0, 0, 0, 0xE0, 0}), "Received S_ABORT_DEMAND (SAD)"},
        {"record length below 6", Einheit(Bytes{0, 0, 0, 3, 0, 0}) + SCD, "Satzl\xE4nge 3"},
        {"record longer than the collect area",
         Einheit(Laenge4(200000) + Bytes(100, 0)) + Einheit(Bytes(200, 0)),
         "!!! Crypt-Sammelbereich zu klein"},
    };
    for (const auto& f : faelle) {
        Leeren();
        // The collecting area shrinks to 4 * 40 + 16 = 176 bytes. The announced 200000 bytes never
        // become complete, and the second unit brings the data to 104 + 200 = 304 bytes, more than
        // the area holds.
        if (std::string(f.fall) == "record longer than the collect area") Bereiche(2048, 40);
        Schreib(f.pakete);
        EXPECT_EQ(1, FtNeu_Empfange(nullptr)) << f.fall;
        EXPECT_NE(std::string::npos, Alles().find(f.meldung)) << f.fall << "\n" << Alles();
        // Whatever is left of the case does not reach the next one.
        while (Wartet()) {
            // The leftovers lie on the client's side of the connection, so they are taken off with
            // the client's own receive function.
            int n;
            FtNeu_Receive(&n, false);
            if (n <= 0) break;
        }
        Bereiche(2048, 32000);
    }
    // The disconnect case sets this global, and it must not carry over into later tests.
    ftneudisconnect = false;
}

TEST_F(FtDaten, HostClosingMidReadFails) {
    auftrag.art = 1;
    auftrag.satzform = 1;
    Schreib(Einheit(Satz(Ebc("a"))));
    close(partner);
    // Marks the end as closed, so that TearDown does not close the same descriptor number again.
    partner = -1;
    EXPECT_EQ(1, FtNeu_Empfange(nullptr));
    EXPECT_NE(std::string::npos, Alles().find("Verbindung vom Partner abgebaut")) << Alles();
}

TEST_F(FtDaten, FetchedRecordThatLooksLikeAListingEndIsKept) {
    auftrag.art = 1;
    auftrag.satzform = 3;
    Bytes schluss(180, 0x55);
    schluss[0] = 1;
    schluss[1] = 1;
    // The content of a record must not matter here: all 180 bytes are written behind the length
    // 184, and the call succeeds.
    Schreib(Einheit(Satz(schluss)) + SCD);
    EXPECT_EQ(0, FtNeu_Empfange(nullptr));
    EXPECT_EQ(Laenge4(184) + schluss, Inhalt());
}

// The collector alone, on a file, without a socket.
TEST_F(FtDaten, CollectorKeepsTheIncompleteRest) {
    auftrag.satzform = 3;
    std::FILE* f = std::fopen(datei.c_str(), "wb");
    ASSERT_TRUE(f);
    // The complete record takes 8 bytes and the start of the next one 5, which makes the filling
    // of 13. The area is enlarged before its address is handed over, since a later resize could
    // move it.
    Bytes bereich = Satz(B("ab")) + Bytes{0, 0, 0, 9, 0};
    bereich.resize(64);
    FtNeuSammel s;
    s.bereich = bereich.data();
    s.raum = 64;
    s.fuellung = 13;
    // An unfinished record is no error at this stage, as its rest may come with the next unit. It
    // moves to the front of the area, and the filling drops from 13 to 5.
    EXPECT_EQ(0, FtNeu_AusgTutot(f, s, nullptr, nullptr));
    EXPECT_EQ(5, s.fuellung);
    EXPECT_EQ((Bytes{0, 0, 0, 9, 0}), Bytes(bereich.begin(), bereich.begin() + 5));
    EXPECT_FALSE(s.fehler);
    // The written record may still sit in the stream's buffer, so the file is closed before its
    // content is compared.
    std::fclose(f);
    EXPECT_EQ(Laenge4(6) + B("ab"), Inhalt());
}

} // namespace ftdaten_pruef
