// The openFT transport, element coder and diagnostics against the test peer
// over 127.0.0.1: the transport connection's negotiation, PDUs in packets both
// ways, every element kind as the client encodes it (the peer decodes and
// compares) and as the peer sends it (the client decodes), the messages of
// the peer's diagnostics, and how a disconnect, a stall and broken frames end.
#include "openft/ftdiagnose.h"
#include "openft/ftelement.h"
#include "openft/ftneu.h"

#include "../openft/ftmitschnitt.h"
#include "openft_partner.h"
#include "platform/ustring.h"

#include <QJsonArray>

#include "core/kalglobals.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>

namespace {

// The client's messages are compared as Latin-1 while the literals here are UTF-8, so an umlaut
// shrinks from two bytes to one: "ä" is C3 A4 in the source and E4 in the message.
std::string L1(const std::string& utf8) {
    return kalw::U16ToLatin1(kalw::Utf8ToU16(utf8));
}
// Two lower-case digits a byte, the form in which the scenarios write raw bytes, so that a result
// can be compared with a piece of the scenario. p must hold n bytes; n of 0 gives the empty
// string.
std::string HexVon(const unsigned char* p, int n) {
    std::string s;
    // Two digits and the terminating zero that snprintf writes.
    char h[3];
    for (int i = 0; i < n; ++i) {
        std::snprintf(h, sizeof h, "%02x", p[i]);
        s += h;
    }
    return s;
}
// A text as it travels: EBCDIC of the default table.
std::string Ebcdic(const std::string& t) {
    // The target gets its full length first because the conversion writes in place, one byte for
    // each character.
    std::string e(t.size(), '\0');
    FtNeu_AscEbcFeld(reinterpret_cast<unsigned char*>(e.data()), t.c_str(), static_cast<int>(t.size()));
    return e;
}

// The client works on globals: ftneuauftrag, FtNeu_Uhr, ftneuabbruch, HostFtVersion. The fixture
// points them at its own members before a test and takes them back afterwards. A test runs in the
// order start the peer, connect, negotiate the transport connection, exchange PDUs, close, and
// only then ask for the peer's exit code.
class OpenFtNetz : public FtMitschnitt {
  protected:
    OpenFtPartner peer;
    FtNeuAuftrag auftrag;
    // Taken when the fixture is built, before a test can put its own clock in place; TearDown
    // restores it.
    int64_t (*systemuhr)() = FtNeu_Uhr;
    // Static because FtNeu_Uhr is a plain function pointer: a lambda can only become one without
    // captures, so it cannot reach a member of the fixture. The count goes on from test to test.
    inline static int64_t uhr = 0;

    void SetUp() override {
        FtMitschnitt::SetUp();
        // The global points into the fixture, so TearDown must clear it before auftrag is
        // destroyed.
        ftneuauftrag = &auftrag;
        std::snprintf(auftrag.hostname, sizeof auftrag.hostname, "127.0.0.1");
        // KALW and $FJAM are the names the peer looks for in the connection request, as
        // calling.text and called.text.
        std::snprintf(auftrag.ftpartner, sizeof auftrag.ftpartner, "KALW");
        std::snprintf(auftrag.partnertsap, sizeof auftrag.partnertsap, "$FJAM");
        auftrag.art = 1;
        HostFtVersion = 11;
    }
    void TearDown() override {
        // Comes first so that the connection is closed even when an ASSERT left the test early.
        // After a test that closed by itself this is a second close.
        FtNeu_Close();
        FtNeu_Uhr = systemuhr;
        // An abort request that is still set would otherwise reach the next test's waits.
        ftneuabbruch = 0;
        ftneuauftrag = nullptr;
        FtMitschnitt::TearDown();
    }
    // Starts the peer and connects the client to it.
    void Verbinden(const std::string& szenario) {
        // An ASSERT leaves only this helper, not the test that called it; the failure is recorded
        // all the same.
        ASSERT_TRUE(peer.Start(szenario)) << peer.LogText();
        // The port is known only once Start has read it from the port file.
        auftrag.port = static_cast<uint16_t>(peer.port);
        // This opens just the TCP connection. Connection Request and Confirm are exchanged later,
        // in FtNeu_TransportVerbindung.
        ASSERT_EQ(0, FtNeu_Connect()) << Alles();
    }
    // optionen is a JSON object, schritte a comma-separated list of steps without brackets; it
    // must not be empty, or the list would end in a comma. The handshake put in front is step 0,
    // so the caller's own steps count from 1, which the diagnostics test relies on.
    void VerbindenMitCC(const std::string& optionen, const std::string& schritte) {
        Verbinden(R"({"options": )" + optionen + R"(, "steps": [{"handshake": true}, )" + schritte + "]}");
        ASSERT_EQ(0, FtNeu_TransportVerbindung()) << Alles();
    }
    // The client closes; the peer must then end with every step passed.
    void PeerFertig() {
        // The close has to come before Ende: a scenario that ends with "expect eof" passes its
        // last step only when the client has gone, and Ende would otherwise wait up to its
        // deadline.
        FtNeu_Close();
        EXPECT_EQ(0, peer.Ende()) << peer.LogText();
    }
    // The clock of the waits runs one second a look: a stall ends after as
    // many wait steps as the wait has seconds.
    void SchnelleUhr() {
        FtNeu_Uhr = [] { return ++uhr; };
    }
    // Receives one whole PDU, put together from its packets and beginning with its code byte. The
    // result is empty when nothing was received, so callers check the size before they index.
    std::vector<unsigned char> Pdu() {
        std::vector<unsigned char> p(70000);
        int n = 0;
        // EXPECT and not ASSERT, since ASSERT returns without a value and this method has one to
        // return.
        EXPECT_EQ(0, FtNeu_EmpfangePdu(p.data(), static_cast<int>(p.size()), &n)) << Alles();
        // n can be -1 after a failed receive; converted to size_t unchecked it would ask for a
        // gigantic vector.
        p.resize(static_cast<size_t>(std::max(n, 0)));
        return p;
    }
};

TEST_F(OpenFtNetz, TransportConnectionNegotiatesSizeAndVersion) {
    // The size code is a power of two: the proposal 10 is 1024, the answer 13 is 8192. 112 is hex
    // 70, whose high nibble 7 means 128. Without the parameter the proposed 1024 stays. A code of
    // 15 makes the client reject the confirm, so size and version of that row are not compared.
    const struct {
        const char* fall;
        std::string optionen, cc;
        int rc, groesse, version;
    } faelle[] = {
        {"defaults: the proposal of 1024, version 2", "{}", "{}", 0, 1024, 2},
        {"the peer grants less, version 1", R"({"tpdu_max": 128, "version": 1})", "{}", 0, 128, 1},
        {"size code in the high nibble", "{}", R"({"tpdu": 112})", 0, 128, 2},
        {"no size parameter", "{}", R"({"tpdu": null})", 0, 1024, 2},
        {"8192 granted when the peer says so", "{}", R"({"tpdu": 13})", 0, 8192, 2},
        {"user data below 0x80", "{}", R"({"user_data": "7f"})", 0, 1024, 1},
        {"unknown size code", "{}", R"({"tpdu": 15})", 1, 0, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        Leeren();
        // Each case needs a peer of its own, since a scenario plays one connection. If an ASSERT
        // leaves the loop, the destructor ends the process.
        OpenFtPartner p;
        ASSERT_TRUE(p.Start(R"({"options": )" + f.optionen +
                            R"(, "steps": [{"handshake": true, "check": {"tpdu_code": 10,
            "calling.text": "KALW", "called.text": "$FJAM", "class": 0, "src_ref": 2, "dst_ref": 0}, "cc": )" +
                            f.cc + "}]}"))
            << p.LogText();
        auftrag.port = static_cast<uint16_t>(p.port);
        ASSERT_EQ(0, FtNeu_Connect()) << Alles();
        EXPECT_EQ(f.rc, FtNeu_TransportVerbindung()) << Alles();
        if (f.rc == 0) {
            EXPECT_EQ(f.groesse, TpduGroesseHost);
            EXPECT_EQ(f.version, ProtVersion);
            EXPECT_TRUE(Hat("TPDU-Size Host=" + std::to_string(f.groesse))) << Alles();
        } else {
            EXPECT_TRUE(Hat("No correct Connection Confirm")) << Alles();
        }
        FtNeu_Close();
        // Holds for the rejected confirm too: the peer checked the client's request and passed its
        // steps, and the refusal lies with the client.
        EXPECT_EQ(0, p.Ende()) << p.LogText();
    }
}

// Whatever comes in place of a Connection Confirm, the client ends with 1 and the same message.
TEST_F(OpenFtNetz, RefusedConnectionRequest) {
    const struct {
        const char *fall, *antwort;
    } faelle[] = {
        {"disconnect request", R"({"send": "DR", "fields": {"reason": 1}})"},
        {"error packet", R"({"send": "ER", "fields": {"cause": 2}})"},
        {"a data packet", R"({"send": "DT", "fields": {"data": "0401", "eot": true}})"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        Leeren();
        OpenFtPartner p;
        // The steps are given as a bare array, without options. It expects the CR by itself
        // because the handshake step would answer with a confirm. The std::string around the first
        // literal is needed: two character pointers cannot be added.
        ASSERT_TRUE(p.Start(std::string(R"([{"expect": "CR"}, )") + f.antwort + "]")) << p.LogText();
        auftrag.port = static_cast<uint16_t>(p.port);
        ASSERT_EQ(0, FtNeu_Connect()) << Alles();
        EXPECT_EQ(1, FtNeu_TransportVerbindung());
        EXPECT_TRUE(Hat("No correct Connection Confirm")) << Alles();
        FtNeu_Close();
        EXPECT_EQ(0, p.Ende()) << p.LogText();
    }
}

TEST_F(OpenFtNetz, WholeRunFailsWhenTheHostClosesAfterTheSessionConnect) {
    // FtNeu_Protokoll makes its own connection, so the peer is only started here. It takes the
    // first PDU, code 1, and closes instead of answering.
    ASSERT_TRUE(peer.Start(R"({"options": {"end": "close"},
                               "steps": [{"handshake": true}, {"expect": "PDU", "check": {"code": 1}}]})"))
        << peer.LogText();
    auftrag.port = static_cast<uint16_t>(peer.port);
    EXPECT_EQ(1, FtNeu_Protokoll(&auftrag));
    EXPECT_TRUE(Hat(L1("FtNeu: Verbindung vom Partner abgebaut (Empfang 1)"))) << Alles();
    EXPECT_TRUE(Hat(L1("Datenübertragung wurde mit Fehlern beendet"))) << Alles();
    EXPECT_EQ(nullptr, ftneuempfber) << "the areas are freed";
    EXPECT_EQ(0, peer.Ende()) << peer.LogText();

    // A port where nobody listens.
    Leeren();
    // Ende has waited for the peer's exit, so its old port has no listener any more.
    auftrag.port = static_cast<uint16_t>(peer.port);
    EXPECT_EQ(8, FtNeu_Protokoll(&auftrag));
    // The system's error number and text follow the colon, so only the fixed beginning is looked
    // for.
    EXPECT_NE(std::string::npos, Alles().find("FtNeu: Error connect: ")) << Alles();
    // The top-level domain .invalid is reserved and never resolves, which makes the name lookup
    // fail. The result tells the cases apart: 2 for the lookup, 8 for the connect, 1 for a loss
    // during the run.
    std::snprintf(auftrag.hostname, sizeof auftrag.hostname, "host.invalid");
    EXPECT_EQ(2, FtNeu_Protokoll(&auftrag));
    EXPECT_NE(std::string::npos, Alles().find("FtNeu: Error get data for host ")) << Alles();
}

TEST_F(OpenFtNetz, PdusInPacketsBothWays) {
    // 300 bytes of an S_DATA PDU in packets of at most 128 bytes; the peer
    // then sends its own PDUs in pieces and single DT packets.
    std::vector<unsigned char> pdu(300);
    // Hex 30 is the code 48 the peer checks. Bytes 1 to 3 of the four-byte header stay zero, and
    // the body from byte 4 on gets a running pattern in which a lost or swapped piece shows.
    pdu[0] = 0x30;
    for (size_t i = 4; i < pdu.size(); ++i)
        pdu[i] = static_cast<unsigned char>(i);
    const std::string hex = HexVon(pdu.data(), 300);
    // Two packets of 128 bytes hold 256 at most, so 300 bytes need three. substr(8) drops the
    // eight hex digits of the four header bytes, because the peer builds the header itself and is
    // given only the body.
    VerbindenMitCC(R"({"tpdu_max": 128})",
                   R"({"expect": "PDU", "check": {"code": 48, "packets": 3, "raw": ")" + hex +
                       R"(", "anomalies": []}},
                      {"send": "PDU", "code": "S_DATA", "body": ")" +
                       hex.substr(8) + R"(", "fragment": [10, 1, 200, 85]},
                      {"send": "DT", "fields": {"data": "0601", "eot": false}},
                      {"send": "DT", "fields": {"data": "0002", "eot": true}},
                      {"expect": "eof"})");
    ASSERT_EQ(128, TpduGroesseHost);
    ASSERT_EQ(0, FtNeu_SendePdu(pdu.data(), 300));

    const std::vector<unsigned char> zurueck = Pdu();
    ASSERT_EQ(300u, zurueck.size());
    // The body is compared by itself, 296 bytes after the header, since bytes 1 to 3 of the header
    // are the peer's.
    EXPECT_EQ(hex.substr(8), HexVon(zurueck.data() + 4, 296));
    EXPECT_EQ(0x30, zurueck[0]);

    // FtNeu_Receive gives a single packet with its headers: 4 bytes TPKT, 3 bytes DT header and 2
    // bytes data make 9. Index 6 is the last byte of the DT header, whose top bit marks the end of
    // a PDU.
    int n = 0;
    ASSERT_EQ(0, FtNeu_Receive(&n, true));
    EXPECT_EQ(9, n);
    EXPECT_EQ(0, ftneuempfber[6]) << "no end-of-PDU bit";
    ASSERT_EQ(0, FtNeu_Receive(&n, true));
    EXPECT_EQ(0x80, ftneuempfber[6]);
    PeerFertig();
}

// Values of an area as the peer names them (texts in ASCII) and as the client sets them.
struct Wert {
    // One of the four value members counts for a row, chosen in the order text, bytes, volumes,
    // zahl. The scenario and the client's area are both filled by this order, so a change to one
    // needs the same change to the other.
    const char* zeile;
    int nr;
    std::string text;  // S, P
    uint32_t zahl;     // I
    std::string bytes; // B, hex
    std::vector<std::string> volumes;
};

// A Qt JSON document holds an array or object at its top, so the text is wrapped in an array and
// the brackets are cut off again: ["A"] becomes "A" with its quotes. Special characters come out
// escaped.
std::string JsonText(const std::string& s) {
    return QString(QJsonDocument(QJsonArray{QString::fromStdString(s)}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1)
        .toStdString();
}

// The same values go two ways: as JSON to the peer, and through the setters into the client's
// area, which ftndms_compress encodes. The peer compares the PDU with what it expects for the
// given column and version.
TEST_F(OpenFtNetz, ElementsTheClientEncodes) {
    // The volume list has an empty second entry on purpose, so that a gap between filled entries
    // is covered.
    const std::vector<Wert> alle = {
        {"VFD_file_id", FTE_VFD_FILE_ID, "KALW.DATEI.EINS", 0, "", {}},
        {"VFD_owner_id", FTE_VFD_OWNER_ID, "$KALWUSR", 0, "", {}},
        {"VFD_creation_date", FTE_VFD_CREATION_DATE, "", 0, "2026121518300001", {}},
        {"VFD_retention_period", FTE_VFD_RETENTION_PERIOD, "", 0xBEEF, "", {}},
        {"VFD_ccs_name", FTE_VFD_CCS_NAME, "EDF041", 0, "", {}},
        {"VFD3_level_number_1", FTE_VFD3_LEVEL_NUMBER_1, "", 1, "", {}},
        {"VFD4_organization_2", FTE_VFD4_ORGANIZATION_2, "ISAM", 0, "", {}},
        {"VFD4_description_2", FTE_VFD4_DESCRIPTION_2, "", 0, "01020304", {}},
        {"FHD_volume_description", FTE_FHD_VOLUME_DESCRIPTION, "", 0, "", {"PUB001", "", "WORK0003"}},
        {"FHD_max_file_size", FTE_FHD_MAX_FILE_SIZE, "", 0x01020304, "", {}},
        {"FHD_write_mode", FTE_FHD_WRITE_MODE, "", 0, "00000002", {}},
        {"FTD_tu_max_size", FTE_FTD_TU_MAX_SIZE_V0_8, "", 4096, "", {}}, // both rows share one value
        {"UAD_user_id", FTE_UAD_USER_ID, "KALWUSR", 0, "", {}},
    };
    // langername replaces the value of VFD_file_id alone, and only where it is not empty.
    const struct {
        const char* fall;
        int spalte, version;
        std::string langername;
    } faelle[] = {
        {"sending, version 11", FTSP_SENDEN, 11, ""},
        {"fetching, version 11", FTSP_HOLEN, 11, ""},
        {"attributes, version 9", FTSP_ATTRIBUTE, 9, ""},
        {"listing, version 8", FTSP_VERZEICHNIS, 8, ""},
        {"a long file name over several packets", FTSP_SENDEN, 11, std::string(500, 'L')},
    };
    std::string schritte;
    for (const auto& f : faelle) {
        std::string werte;
        for (const Wert& w : alle) {
            if (!werte.empty()) werte += ", ";
            std::string v;
            if (w.nr == FTE_VFD_FILE_ID && !f.langername.empty())
                v = JsonText(f.langername);
            else if (!w.text.empty())
                v = JsonText(w.text);
            else if (!w.bytes.empty())
                v = JsonText(w.bytes);
            else if (!w.volumes.empty()) {
                v = "[";
                // v already holds the opening bracket, so a size above 1 means an entry stands
                // before this one and a comma is due.
                for (const std::string& t : w.volumes)
                    v += (v.size() > 1 ? ", " : "") + JsonText(t);
                v += "]";
            } else
                v = std::to_string(w.zahl);
            werte += JsonText(w.zeile) + ": " + v;
        }
        // One step for each case, in the order in which the second loop sends them. Code 16 is the
        // hex 10 in pdu[0], wrapper 1 the element code in pdu[24].
        schritte += R"({"expect": "PDU", "check": {"code": 16, "anomalies": []}, "like_area": {"values": {)" +
                    werte + R"(}, "column": )" + std::to_string(f.spalte) + R"(, "version": )" +
                    std::to_string(f.version) + R"(, "wrapper": 1}}, )";
    }
    schritte += R"({"expect": "eof"})";
    VerbindenMitCC(R"({"tpdu_max": 128, "version": 1})", schritte);

    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        std::unique_ptr<FtNeuElementBereich> b(ftndms_getbuff());
        ASSERT_EQ(0, ftndms_malloc(b.get()));
        for (const Wert& w : alle) {
            if (w.nr == FTE_VFD_FILE_ID && !f.langername.empty())
                FtNeu_ElemSetzText(b.get(), w.nr, Ebcdic(f.langername));
            else if (!w.text.empty())
                FtNeu_ElemSetzText(b.get(), w.nr, Ebcdic(w.text));
            else if (!w.bytes.empty()) {
                // Byte values go in as they are, without the conversion to EBCDIC that the texts
                // get.
                const QByteArray roh = QByteArray::fromHex(QByteArray::fromStdString(w.bytes));
                FtNeu_ElemSetzBytes(b.get(), w.nr, reinterpret_cast<const unsigned char*>(roh.data()),
                                    static_cast<int>(roh.size()));
            } else if (!w.volumes.empty()) {
                // Volume entries count from 1, the vector from 0.
                for (size_t i = 0; i < w.volumes.size(); ++i)
                    FtNeu_ElemSetzVolume(b.get(), w.nr, static_cast<int>(i) + 1, Ebcdic(w.volumes[i]));
            } else
                FtNeu_ElemSetzZahl(b.get(), w.nr, w.zahl);
        }
        // Must be the version the scenario names for this case, and be set before the area is
        // encoded.
        HostFtVersion = f.version;
        // S_OPEN of protocol version 1: 24 header bytes, then one wrapper element.
        std::vector<unsigned char> pdu(24 + 3 + 4000, 0);
        pdu[0] = 0x10;
        int n = 0;
        // Encoded straight to its place behind the 24 header bytes and the 3 bytes of the wrapper,
        // which are filled in afterwards because n is known only now.
        ASSERT_EQ(0, ftndms_compress(b.get(), pdu.data() + 27, 4000, &n, f.spalte));
        pdu[24] = 1;
        // The wrapper's length is a big-endian word with bit 15 set: 600, hex 258, becomes 82 58.
        // The limit of 4000 given to ftndms_compress keeps the length clear of that bit.
        pdu[25] = static_cast<unsigned char>(0x80 | (n >> 8));
        pdu[26] = static_cast<unsigned char>(n);
        ASSERT_EQ(0, FtNeu_SendePdu(pdu.data(), 27 + n));
        FtNeu_ElemFree(b.get());
    }
    PeerFertig();
    const auto pdus = peer.Records("in", "PDU");
    ASSERT_EQ(std::size(faelle), pdus.size());
    // The 500 characters and the 27 bytes before the elements make 527, more than the 512 that
    // four packets of 128 bytes could hold.
    EXPECT_GE(pdus.back().value("packets").toInt(), 5) << "the long name went in several packets";
}

TEST_F(OpenFtNetz, ElementsThePeerSends) {
    // The elements vary what the decoder must cope with: numbers of 1 and 3 bytes, a length word
    // without its flag, an unknown code 30 among known ones, a group that comes twice, and volume
    // entries with gaps. The fragments make it arrive in pieces.
    VerbindenMitCC(R"({"version": 1})", R"(
        {"send": "PDU", "code": "S_OPEN_REPLY", "wrapper": 1, "fragment": [5, 5, 40], "elements": [
            {"name": "VFD", "children": [
                {"name": "VFD_file_id", "value": "KALW.DATEI.ZWEI"},
                {"name": "VFD_owner_id", "value": "$PEER", "flag": false},
                {"name": "VFD_retention_period", "value": 7, "width": 1},
                {"name": "VFD_creation_date", "value": "20261215"},
                {"code": 30, "hex": "ff"},
                {"name": "VFD_structure_unit_0", "children": [
                    {"name": "VFD3_level_number_0", "value": 1},
                    {"name": "VFD3_addr_method_0", "value": "0102"}]},
                {"name": "VFD_structure_unit_0", "children": [
                    {"name": "VFD3_level_number_0", "value": 2},
                    {"name": "VFD3_key_0", "children": [{"name": "VFD4_organization_0", "value": "ISAM"}]}]},
                {"name": "VFD_access_mode", "value": "80"}]},
            {"name": "FHD", "children": [
                {"name": "FHD_volume_description", "entry": 2, "value": "PUB002"},
                {"name": "FHD_volume_description", "entry": 16, "value": "WORK0016"},
                {"name": "FHD_max_file_size", "value": 65536, "width": 3}]},
            {"name": "FTD", "children": [{"name": "FTD_tu_max_size_v9-255", "value": 99328}]},
            {"name": "DDD", "children": [{"name": "DDD_further_details", "value": "ALLES GUT"}]}]},
        {"expect": "eof"})");
    const std::vector<unsigned char> pdu = Pdu();
    ASSERT_GT(pdu.size(), 4u);
    EXPECT_EQ(0x13, pdu[0]);
    std::unique_ptr<FtNeuElementBereich> b(ftndms_getbuff());
    ASSERT_EQ(0, ftndms_malloc(b.get()));
    // The elements begin after the four header bytes of the reply.
    ASSERT_EQ(0, ftndms_extract(b.get(), pdu.data() + 4, static_cast<int>(pdu.size()) - 4)) << Alles();
    EXPECT_EQ(Ebcdic("KALW.DATEI.ZWEI"), FtNeu_ElemText(b.get(), FTE_VFD_FILE_ID));
    EXPECT_EQ(Ebcdic("$PEER"), FtNeu_ElemText(b.get(), FTE_VFD_OWNER_ID)) << "length word without bit 15";
    EXPECT_EQ(7u, FtNeu_ElemZahl(b.get(), FTE_VFD_RETENTION_PERIOD));
    EXPECT_EQ("20261215", HexVon(FtNeu_ElemBytes(b.get(), FTE_VFD_CREATION_DATE).data(), 4));
    EXPECT_TRUE(Hat("Stufe nicht da:")) << "the unknown element is reported and skipped";
    // The peer sends both structure units under the same name; the client files the first under
    // the _1 elements and the second under the _2 elements.
    EXPECT_EQ(1u, FtNeu_ElemZahl(b.get(), FTE_VFD3_LEVEL_NUMBER_1));
    EXPECT_EQ("0102", HexVon(FtNeu_ElemBytes(b.get(), FTE_VFD3_ADDR_METHOD_1, true).data(), 2));
    EXPECT_EQ(2u, FtNeu_ElemZahl(b.get(), FTE_VFD3_LEVEL_NUMBER_2));
    EXPECT_EQ(Ebcdic("ISAM"), FtNeu_ElemText(b.get(), FTE_VFD4_ORGANIZATION_2));
    EXPECT_EQ("80", HexVon(FtNeu_ElemBytes(b.get(), FTE_VFD_ACCESS_MODE).data(), 1));
    EXPECT_EQ(Ebcdic("PUB002"), FtNeu_ElemVolume(b.get(), FTE_FHD_VOLUME_DESCRIPTION, 2));
    // Entries 3 to 15 were not sent; the entry keeps its own number and does not move up.
    EXPECT_EQ(Ebcdic("WORK0016"), FtNeu_ElemVolume(b.get(), FTE_FHD_VOLUME_DESCRIPTION, 16));
    EXPECT_EQ(65536u, FtNeu_ElemZahl(b.get(), FTE_FHD_MAX_FILE_SIZE));
    EXPECT_EQ(99328u, FtNeu_ElemZahl(b.get(), FTE_FTD_TU_MAX_SIZE_V9_255));
    EXPECT_EQ(1u, FtNeu_ElemZahl(b.get(), FTE_DDD));
    // Cleared so that the text found next can only come from FtNeu_DruckDDD.
    Leeren();
    EXPECT_EQ(1, FtNeu_DruckDDD(b.get(), true));
    EXPECT_TRUE(Hat("ALLES GUT")) << Alles();
    FtNeu_ElemFree(b.get());
    PeerFertig();
}

// The expected lines are not written here: the peer logs, with each diagnosis it sends, the
// messages a client has to show, and the client's output is held against them.
TEST_F(OpenFtNetz, DiagnosticsShowWhatThePeerExpects) {
    const struct {
        const char* fall;
        std::string schritt;
    } faelle[] = {
        {"abort demand", R"({"send_diag": 129})"},
        {"abort demand, submission", R"({"send_diag": 3, "submission": true})"},
        {"abort demand with details", R"({"send_diag": 61468, "further_details": "DATEI GESPERRT"})"},
        {"open reply with DDD", R"({"send_diag": 20356, "pdu": "S_OPEN_REPLY"})"},
        {"open reply, no failure", R"({"send_diag": 57344, "pdu": "S_OPEN_REPLY"})"},
        {"reject", R"({"send_diag": 14, "pdu": "S_REJECT"})"},
        {"disconnect", R"({"send_diag": 3, "pdu": "S_DISCONNECT"})"},
    };
    std::string schritte;
    for (const auto& f : faelle)
        schritte += f.schritt + ", ";
    VerbindenMitCC(R"({"version": 1})", schritte + R"({"expect": "eof"})");
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        Leeren();
        const std::vector<unsigned char> pdu = Pdu();
        ASSERT_GE(pdu.size(), 4u);
        // The code byte decides which of the client's routines gets the PDU.
        switch (pdu[0]) {
        case 0x72:
            // The length passed counts FTNEU_KOPF on top, as Pdu() returns the PDU without the
            // packet header.
            FtNeu_AuswertSAD(pdu.data(), static_cast<int>(pdu.size()) + FTNEU_KOPF);
            break;
        case 0x13: {
            std::unique_ptr<FtNeuElementBereich> b(ftndms_getbuff());
            ASSERT_EQ(0, ftndms_malloc(b.get()));
            ASSERT_EQ(0, ftndms_extract(b.get(), pdu.data() + 4, static_cast<int>(pdu.size()) - 4))
                << Alles();
            FtNeu_DruckDDD(b.get(), false);
            FtNeu_ElemFree(b.get());
            break;
        }
        default:
            // Reject and disconnect carry their reason in the byte after the code.
            FtNeu_GrundText(pdu[1], 1);
            break;
        }
        // The peer's log names the lines a client must show, in order.
        std::vector<std::string> erwartet;
        // Step 0 is the handshake, so the case at index i is step i + 1. The index is the distance
        // of f from the start of the table, which works only because f is a reference into it.
        for (const QJsonObject& o : peer.Log())
            if (o.value("event").toString() == "diag" &&
                o.value("step").toInt() == static_cast<int>(&f - faelle) + 1)
                for (const QJsonValue& z : o.value("expect_messages").toArray())
                    // The dump shows a message with line feeds as several lines.
                    for (const QString& zeile : z.toObject().value("text").toString().split(u'\n'))
                        erwartet.push_back(kalw::U16ToLatin1(zeile.toStdU16String()));
        const std::vector<std::string> zeilen = Zeilen();
        // The search goes on behind the last hit: other lines may stand in between, but the order
        // must hold, and a line expected twice must be there twice.
        auto it = zeilen.begin();
        for (const std::string& e : erwartet) {
            it = std::find(it, zeilen.end(), e);
            EXPECT_NE(zeilen.end(), it) << e << "\n" << Alles();
            // Without the break, the increment would step past the end.
            if (it == zeilen.end()) break;
            ++it;
        }
        // The diagnosis without a failure must name no message. All others must name at least one,
        // or the comparison above would pass without having compared anything.
        if (f.schritt.find("57344") != std::string::npos)
            EXPECT_TRUE(erwartet.empty());
        else
            EXPECT_FALSE(erwartet.empty()) << peer.LogText();
    }
    PeerFertig();
}

TEST_F(OpenFtNetz, DisconnectStallAndBrokenFramesEndTheReceive) {
    SchnelleUhr();
    // The number in a message tells the stage: 1 while waiting for the four-byte packet header, 2
    // for the rest. In "reset inside a packet" the header announces 12 bytes (hex 0c) and 6 are
    // sent, so the header is complete and the loss falls into stage 2. A length of 3 is refused
    // since it is less than the header itself.
    const struct {
        const char* fall;
        std::string schritte;
        const char* meldung;
    } faelle[] = {
        {"orderly close", R"({"disconnect": true})", "FtNeu: Verbindung vom Partner abgebaut (Empfang 1)"},
        {"reset", R"({"abort": "reset"})", "FtNeu: Verbindung vom Partner abgebaut (Empfang 1)"},
        {"reset inside a packet", R"({"abort": "partial", "hex": "0300000c02f080010203", "bytes": 6})",
         "FtNeu: Verbindung vom Partner abgebaut (Empfang 2)"},
        {"stall", R"({"stall": true})", "FtNeu: Timeout Receive 1"},
        {"stall inside a packet", R"({"send_raw": "0300001402f080"}, {"stall": true})",
         "FtNeu: Timeout Receive 2"},
        {"wrong TPKT version", R"({"send_raw": "0400000b02f08001020304"}, {"expect": "eof"})",
         "FtNeu: Fehlerhafter Paketkopf (Version 4, Länge 11)"},
        {"length too short", R"({"send_raw": "0300000302f080"}, {"expect": "eof"})",
         "FtNeu: Fehlerhafter Paketkopf (Version 3, Länge 3)"},
        {"length too long for what comes", R"({"send_raw": "0300ffff02f08001"}, {"stall": true})",
         "FtNeu: Timeout Receive 2"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        Leeren();
        OpenFtPartner p;
        ASSERT_TRUE(p.Start(R"([{"handshake": true}, )" + f.schritte + "]")) << p.LogText();
        auftrag.port = static_cast<uint16_t>(p.port);
        ASSERT_EQ(0, FtNeu_Connect()) << Alles();
        ASSERT_EQ(0, FtNeu_TransportVerbindung()) << Alles();
        // Set after the handshake, so it governs the receive under test. The clock gains a second
        // a look, so the stalls take a few wait steps and not three real seconds.
        auftrag.wartejetzt = 3;
        int n = 0;
        EXPECT_EQ(1, FtNeu_Receive(&n, true));
        // A failed receive leaves -1 as the length, which a caller can tell from an empty packet.
        EXPECT_EQ(-1, n);
        EXPECT_TRUE(Hat(L1(f.meldung))) << Alles();
        FtNeu_Close();
        // Only waits for the process to end; its exit code is not compared in this test.
        p.Ende();
    }
}

TEST_F(OpenFtNetz, AConnectThatIsNotAnsweredTimesOut) {
    // A listener whose queue of accepted connections is full answers no
    // further connection request: the connect waits warteverb seconds.
    const int hoerer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(hoerer, 0);
    sockaddr_in adr = {};
    adr.sin_family = AF_INET;
    adr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address was bound with port 0, so the system chose a free port; getsockname fetches it.
    socklen_t l = sizeof adr;
    ASSERT_EQ(0, ::bind(hoerer, reinterpret_cast<sockaddr*>(&adr), sizeof adr));
    // With a backlog of 0 Linux still queues one connection, which the next socket takes up. It is
    // never accepted and must stay open until the waits are done.
    ASSERT_EQ(0, ::listen(hoerer, 0));
    ASSERT_EQ(0, ::getsockname(hoerer, reinterpret_cast<sockaddr*>(&adr), &l));
    const int fueller = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(0, ::connect(fueller, reinterpret_cast<sockaddr*>(&adr), sizeof adr));

    SchnelleUhr();
    auftrag.port = ntohs(adr.sin_port);
    // Two seconds on the fast clock are two looks; the message names this value.
    auftrag.warteverb = 2;
    EXPECT_EQ(8, FtNeu_Connect());
    EXPECT_TRUE(Hat(L1("FtNeu: Zeitüberschreitung beim Verbindungsaufbau zu 127.0.0.1 Port " +
                       std::to_string(auftrag.port) + " nach 2 Sekunden")))
        << Alles();

    // The menu's request ends the wait as well.
    Leeren();
    // The clock now stands still, so the time limit cannot end the wait and only the abort request
    // can.
    FtNeu_Uhr = [] { return uhr; };
    int schritte = 0;
    // Called in each wait step of the connect. The request is set in the second, and the count of
    // 2 checked below shows that no further step followed.
    host.onPump = [&] {
        if (++schritte == 2) ftneuabbruch = 1;
    };
    EXPECT_EQ(8, FtNeu_Connect());
    EXPECT_EQ(2, schritte);
    // The connect takes the request back itself, so it does not end the next run.
    EXPECT_EQ(0, ftneuabbruch);
    EXPECT_TRUE(Hat("FtNeu: Verbindungsaufbau vom Benutzer abgebrochen")) << Alles();
    // The handler refers to a local variable of this test and must not outlive it.
    host.onPump = nullptr;
    ::close(fueller);

    // Nobody listens: refused at once, with the system's text.
    ::close(hoerer);
    Leeren();
    // The clock still stands, so this return comes from the refusal and not from a time limit.
    EXPECT_EQ(8, FtNeu_Connect());
    EXPECT_TRUE(Hat(std::string("FtNeu: Error connect: ") + std::to_string(ECONNREFUSED) + " " +
                    std::strerror(ECONNREFUSED)))
        << Alles();
}

TEST_F(OpenFtNetz, ElementLengthPastThePacket) {
    // An S_OPEN_REPLY whose group claims more than the PDU holds.
    VerbindenMitCC(R"({"version": 1})", R"({"send": "PDU", "code": "S_OPEN_REPLY", "wrapper": 1, "elements": [
        {"name": "VFD", "children": [{"name": "VFD_owner_id", "value": "ABC", "length": 40}]}]},
        {"send": "PDU", "code": "S_OPEN_REPLY", "wrapper": null, "elements": [{"raw": "0180ff0201"}]},
        {"expect": "eof"})");
    // The messages stand in the order of the two PDUs. In the first, an element of three
    // characters claims 40 bytes, which the check within a group catches. In the second, the outer
    // length word 80ff claims 255 bytes where two follow, which fails before any group is entered.
    for (const char* meldung : {"L\xE4ngenfehler bei Stufe", "L\xE4ngenfehler bei extract"}) {
        Leeren();
        const std::vector<unsigned char> pdu = Pdu();
        std::unique_ptr<FtNeuElementBereich> b(ftndms_getbuff());
        ASSERT_EQ(0, ftndms_malloc(b.get()));
        EXPECT_EQ(1, ftndms_extract(b.get(), pdu.data() + 4, static_cast<int>(pdu.size()) - 4));
        EXPECT_TRUE(Hat(meldung)) << Alles();
        FtNeu_ElemFree(b.get());
    }
    PeerFertig();
}

} // namespace
