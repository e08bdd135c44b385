// The openFT session's builders and evaluators on byte buffers: S_CONNECT of
// both versions, S_ACCEPT's fields with their bounds, S_READY, S_OPEN per kind
// of request, the block sizes, the data types, S_OPEN_REPLY and the host-key
// pinning.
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

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace ftsitzung_einheit {

std::string L1(const char* utf8) {
    return kalw::U16ToLatin1(kalw::Utf8ToU16(utf8));
}

// Builds expected values with the program's own translation, so it needs the table that SetUp
// loads. The field is exactly as long as the text and has no padding.
Bytes Ebc(const std::string& t) {
    Bytes b(t.size());
    FtNeu_AscEbcFeld(b.data(), t.c_str(), static_cast<int>(t.size()));
    return b;
}

// The first n bytes of a byte element of a structure unit (a decoded unit
// keeps its bytes, not their count).
Bytes Anfang(FtNeuElementBereich* b, int zeile, size_t n) {
    // The min keeps resize from growing a short element with zeros, which could otherwise pass for
    // real content in a comparison.
    Bytes g = FtNeu_ElemBytes(b, zeile, true);
    g.resize(std::min(n, g.size()));
    return g;
}

// Ties an element area to a scope: the constructor sets up its contents, and the destructor body
// releases them before the unique_ptr deletes the structure itself. A test can therefore leave
// early through ASSERT without leaking.
struct Bereich {
    std::unique_ptr<FtNeuElementBereich> b{ftndms_getbuff()};
    Bereich() { ftndms_malloc(b.get()); }
    ~Bereich() { FtNeu_ElemFree(b.get()); }
    FtNeuElementBereich* operator->() { return b.get(); }
    FtNeuElementBereich* get() { return b.get(); }
};

// Runs the builders and evaluators without a socket. They read and write global state, so SetUp
// supplies the values a connection would have settled, and TearDown resets them for the next test.
class FtSession : public FtMitschnitt {
  protected:
    FtNeuAuftrag auftrag;
    void SetUp() override {
        FtMitschnitt::SetUp();
        FtNeu_ElemTabInit();
        FtNeu_LeseTranslateTab();
        ftneuauftrag = &auftrag;
        std::snprintf(auftrag.ftname, sizeof auftrag.ftname, "KALWFT");
        std::snprintf(auftrag.ftpartner, sizeof auftrag.ftpartner, "PARTNER");
        // The starting point is a version 2 session with the highest values: host version 11 and a
        // limit of 32767. Tests that need another state overwrite these before the call.
        ProtVersion = 2;
        HostFtVersion = 11;
        MaxElementLen = 2048;
        MaxWert = 32767;
    }
    void TearDown() override {
        FtNeu_SitzungReset();
        ftneuauftrag = nullptr;
        ProtVersion = 1;
        FtMitschnitt::TearDown();
    }
    // S_OPEN built for the job (protocol version 1: no integrity field),
    // decoded again into the returned area; code the wrapper's code.
    void Sop(Bereich& aus, int* code = nullptr) {
        // Stays at 1 after the helper returns, so a test that needs version 2 afterwards has to
        // set it again.
        ProtVersion = 1;
        Bereich ein;
        unsigned char pdu[4096];
        const int n = FtNeu_BauePduSOP(pdu, sizeof pdu, ein.get(), ftsicherheit);
        // The wrapper starts behind the 24-byte head and has three bytes of its own, so more than
        // 27 means that at least some element data was written. An ASSERT here leaves the helper
        // alone; the caller goes on with an empty area.
        ASSERT_GT(n, 27);
        EXPECT_EQ(0x10, pdu[0]);
        if (code) *code = pdu[24];
        // Decoding into a second area shows what really stands in the PDU and not what the builder
        // left in its input area.
        ASSERT_EQ(0, ftndms_extract(aus.get(), pdu + 24, n - 24));
    }
};

// --- S_CONNECT ---

TEST_F(FtSession, ConnectVersion1IsFortyFixedBytes) {
    ProtVersion = 1;
    auftrag.elemax1 = 2048;
    std::snprintf(auftrag.partnertsap, sizeof auftrag.partnertsap, "$FJAM");
    unsigned char p[1024];
    // A value other than 0, so that the later check proves the connect starts the numbering
    // afresh.
    SeqNr = 9;
    ASSERT_EQ(40, FtNeu_BaueSCO(p, 1));
    // The head takes eight bytes, the last two being 2048 as 08 00. Four text fields of eight
    // bytes each follow, which makes 40; the third stays empty here.
    Bytes erwartet = {0x01, 0x0F, 0, 0, 0, 0, 0x08, 0x00};
    for (const char* t : {"KALWFT", "PARTNER", "", "$FJAM"}) {
        Bytes f(8);
        FtNeu_AscEbcFeld(f.data(), t, 8);
        erwartet.insert(erwartet.end(), f.begin(), f.end());
    }
    EXPECT_EQ(HexText(erwartet.data(), 40), HexText(p, 40));
    EXPECT_EQ(0, SeqNr);
    // A version 1 connect brings the assumed host version down from the 11 of SetUp to 7.
    EXPECT_EQ(7, HostFtVersion);
    EXPECT_EQ(32767, MaxWert);
    auftrag.art = 4;
    FtNeu_BaueSCO(p, 1);
    // The kind of request shows in byte 1: 0x0F for the job before, 0x07 for kind 4.
    EXPECT_EQ(0x07, p[1]);
}

TEST_F(FtSession, ConnectVersion2Variants) {
    auftrag.elemax2 = 4000;
    unsigned char p[1024];
    const Bytes feld8 = {0x08, 0, 17, 'N', 'D', 'M', 'S', ' ', ' ', ' ', ' ', 0, 7, 1, 2, 0, 0, 2, 1, 11};
    // Both variants differ just in the identification of field 1: 6 characters or, with "%." and
    // the partner, 16. The whole PDU has 8 + 3 + 6 + 20 = 37 bytes in the first case and 47 in the
    // second. The element length 4000 appears as 0F A0.
    for (int variante : {1, 2}) {
        const std::string kenn = variante == 1 ? "KALWFT" : "%.KALWFT.PARTNER";
        Bytes erwartet = {
            0x01, 0x0D, 0, 0, 0, 0, 0x0F, 0xA0, 0x01, 0, static_cast<unsigned char>(kenn.size())};
        erwartet.insert(erwartet.end(), kenn.begin(), kenn.end());
        erwartet.insert(erwartet.end(), feld8.begin(), feld8.end());
        const int n = FtNeu_BaueSCO(p, variante);
        EXPECT_EQ(HexText(erwartet.data(), erwartet.size()), HexText(p, static_cast<size_t>(n))) << variante;
    }
    EXPECT_EQ(11, HostFtVersion);
    EXPECT_EQ(0, auftrag.scocrypt1);
}

TEST_F(FtSession, ConnectVersion2WithPublicKeyAndDigest) {
    const int altlaenge = ftschluessellaenge;
    // Modulus, exponent and key length are global, so the test keeps copies and puts them back at
    // the end.
    unsigned char altmod[256], altexp[3];
    std::memcpy(altmod, ftmodulus, 256);
    std::memcpy(altexp, ftexponent, 3);
    ftschluessellaenge = 1024;
    // A recognisable run of 1 to 128 instead of a real key; the connect just copies the modulus,
    // and the comparison further down would notice a shifted byte.
    for (int i = 0; i < 128; ++i)
        ftmodulus[i] = static_cast<unsigned char>(i + 1);
    ftexponent[0] = 1, ftexponent[1] = 0, ftexponent[2] = 1;
    auftrag.crypt = 1;
    unsigned char p[1024];
    const int n = FtNeu_BaueSCO(p, 1);
    const int m = 128;
    const int kenn = 3 + 6;
    // Head 8, identification 9, key field 3 + 128 + 16, field 8 with 20 and the digest field with
    // 24 bytes: 208 in total.
    ASSERT_EQ(8 + kenn + 3 + m + 16 + 20 + 24, n);
    EXPECT_EQ(0xC8, p[4]);
    EXPECT_EQ(1, auftrag.scocrypt1);
    EXPECT_EQ(1, auftrag.scocrypt2);
    const unsigned char* k = p + 8 + kenn;
    // Tag 04 and length 00 90 = 144 lead, then the head of the value, whose 00 8B = 139 counts
    // what follows it. The exponent 01 00 01 has its length 3 in front, the modulus its length 00
    // 80 = 128.
    EXPECT_EQ("040090000180008b00030100010080", HexText(k, 15));
    EXPECT_EQ(0, std::memcmp(k + 15, ftmodulus, m));
    EXPECT_EQ("00020000", HexText(k + 15 + m, 4));
    // The digest field is the last one: tag 9, length 00 15 = 21, method 1 and then the 20 bytes
    // of SHA-1.
    const unsigned char* f9 = p + n - 24;
    EXPECT_EQ("09001501", HexText(f9, 4));
    // The digest covers the whole PDU with its own 20 bytes zero.
    Bytes kopie(p, p + n);
    std::fill(kopie.end() - 20, kopie.end(), 0);
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int dl = 0;
    EVP_Digest(kopie.data(), kopie.size(), d, &dl, EVP_sha1(), nullptr);
    EXPECT_EQ(HexText(d, 20), HexText(f9 + 4, 20));
    // Without an own key nothing is built.
    ftschluessellaenge = 0;
    EXPECT_EQ(0, FtNeu_BaueSCO(p, 1));
    ftschluessellaenge = altlaenge;
    std::memcpy(ftmodulus, altmod, 256);
    std::memcpy(ftexponent, altexp, 3);
}

// --- S_ACCEPT ---

Bytes Feld(unsigned char tag, const Bytes& wert) {
    // Tag, 16-bit big-endian length, value. The length is computed from the value, so a field that
    // lies about its size has to be written out by hand, as one test does.
    Bytes f = {tag, static_cast<unsigned char>(wert.size() >> 8), static_cast<unsigned char>(wert.size())};
    f.insert(f.end(), wert.begin(), wert.end());
    return f;
}
// One component inside a key value: the same 16-bit length, but without a tag.
Bytes Komp(const Bytes& b) {
    Bytes k = {static_cast<unsigned char>(b.size() >> 8), static_cast<unsigned char>(b.size())};
    k.insert(k.end(), b.begin(), b.end());
    return k;
}
// Joins components behind a five-byte head. The head is a parameter taken by value, so that a test
// can spoil its version or marker byte while the rest stays sound.
Bytes KeyWert(std::initializer_list<Bytes> teile, Bytes kopf = {0, 1, 0x80, 0, 0}) {
    for (const Bytes& t : teile) {
        const Bytes k = Komp(t);
        kopf.insert(kopf.end(), k.begin(), k.end());
    }
    return kopf;
}
// The flags go into byte 4: 0x88 sets both saccrypt values of the job, 0x80 just the first. The
// fields follow in the order given.
Bytes Sac(std::initializer_list<Bytes> felder, unsigned char flags = 0x88) {
    Bytes p = {0x02, 0, 0, 0, flags, 0, 0x08, 0x00};
    for (const Bytes& f : felder)
        p.insert(p.end(), f.begin(), f.end());
    return p;
}

TEST_F(FtSession, AcceptFieldsAreEvaluated) {
    const Bytes modulus(256, 0xC3), exponent = {1, 0, 1};
    const Bytes feld8 = {'H', 'O', 'S', 'T', 'F', 'T', ' ', ' ', 0, 7, 1, 2, 0xAB, 0xCD, 2, 1, 13};
    // Not const, because the evaluator overwrites the integrity value inside this buffer. That
    // field is put last, which makes its position easy to compute from the end.
    Bytes p = Sac({Feld(2, B("hostdaten")), Feld(3, {1, 2, 3}), Feld(4, KeyWert({exponent, modulus, {0, 0}})),
                   Feld(8, feld8), Feld(9, Bytes{1, 0x11, 0x22, 0x33})});
    FtSicherheit s;
    FtSacWerte w;
    EXPECT_EQ(0, FtNeu_AuswertSAC(p.data(), s, static_cast<int>(p.size()), w));
    EXPECT_EQ(1, auftrag.saccrypt1);
    EXPECT_EQ(1, auftrag.saccrypt2);
    EXPECT_TRUE(w.publickey);
    EXPECT_TRUE(w.integwert);
    EXPECT_FALSE(w.keybest);
    EXPECT_EQ(256, s.hostmodlang);
    EXPECT_EQ(3, s.hostexplang);
    EXPECT_EQ(0, std::memcmp(s.hostmodulus, modulus.data(), 256));
    EXPECT_EQ(std::string("hostdaten"), reinterpret_cast<const char*>(w.hostdaten));
    EXPECT_EQ(std::string("HOSTFT  "), w.hostftname);
    EXPECT_EQ(0xAB, w.hostkenn[0]);
    EXPECT_EQ(13, w.hostprotversion);
    EXPECT_EQ(1, s.hashverfahren);
    // The field's value has four bytes; the first names the hash method, so 3 remain for the
    // integrity value.
    EXPECT_EQ(3, s.integwertlang);
    // The value's bytes are zeroed in the PDU for the digest.
    EXPECT_EQ("01000000", HexText(p.data() + p.size() - 4, 4));
    // The position points at the value itself, behind the method byte, so it is the third byte
    // from the end.
    EXPECT_EQ(static_cast<int>(p.size()) - 3, w.integpos);
    EXPECT_TRUE(Hat("SAC-Feld 3 wird derzeit nicht ausgewertet"));
    // Works on a copy, since FtNeu_PruefVersion takes a pointer. The result is held between 7 and
    // 11: 13 becomes 11 and 3 becomes 7, each with a message that names the PDU passed in.
    int v = w.hostprotversion;
    Leeren();
    EXPECT_EQ(11, FtNeu_PruefVersion(&v, "SAC"));
    EXPECT_TRUE(Hat("HostFtVersion zu gross: 13 SAC"));
    EXPECT_TRUE(Hat(L1("Wurde geändert auf: 11")));
    v = 3;
    EXPECT_EQ(7, FtNeu_PruefVersion(&v, "SOY"));
    EXPECT_TRUE(Hat("HostFtVersion zu klein: 3 SOY"));
}

TEST_F(FtSession, AcceptFaultyFieldsAreSkipped) {
    // 300 still fits the 16-bit length, sent as 01 2C, so the framing is sound and it is the size
    // of the destination that refuses the component.
    const Bytes zugross(300, 0x55);
    // Each entry breaks one condition, and the number at the end of the message tells which check
    // caught it. Where the message is empty, the flags alone show that the field was dropped.
    const struct {
        const char* fall;
        Bytes feld;
        std::string meldung;
    } faelle[] = {
        {"key too short", Feld(4, {0, 1}), "SAC - Key-Anforderung fehlerhaft 1"},
        {"key version", Feld(4, KeyWert({{3}, {5}, {0}}, {0, 2, 0x80, 0, 0})),
         "SAC - Key-Anforderung fehlerhaft 2"},
        {"key marker", Feld(4, KeyWert({{3}, {5}, {0}}, {0, 1, 0x81, 0, 0})),
         "SAC - Key-Anforderung fehlerhaft 3"},
        {"modulus over its field", Feld(4, KeyWert({{3}, zugross, {0}})),
         "SAC - Key-Anforderung fehlerhaft 5"},
        {"component past the value", Feld(4, Bytes{0, 1, 0x80, 0, 0, 0, 9, 1}),
         "SAC - Key-Anforderung fehlerhaft 4"},
        {"confirmation version", Feld(5, KeyWert({{1}, {2}}, {0, 3, 0x80, 0, 0})),
         L1("SAC - Key-Bestätigung fehlerhaft 2")},
        {"confirmation hash over its field", Feld(5, KeyWert({{1}, Bytes(81, 1)})),
         L1("SAC - Key-Bestätigung fehlerhaft 5")},
        {"auth number length", Feld(6, KeyWert({{1, 2, 3}, {0, 0}, {7}})),
         "SAC - Authent-Anforderung fehlerhaft 4"},
        {"auth second length", Feld(6, KeyWert({{1, 2, 3, 4}, {0}, {7}})),
         "SAC - Authent-Anforderung fehlerhaft 5"},
        {"challenge over its field", Feld(6, KeyWert({{1, 2, 3, 4}, {0, 0}, zugross})),
         "SAC - Authent-Anforderung fehlerhaft 6"},
        {"hash method 3", Feld(9, Bytes{3, 1, 2}), L1("SAC - Integritätswert - Falsches Hash-Verfahren: 3")},
        {"integrity value over its field", Feld(9, Bytes(80, 1)), ""},
    };
    for (const auto& f : faelle) {
        Leeren();
        // A sound field behind the faulty one is still read.
        Bytes p = Sac({f.feld, Feld(2, B("weiter"))});
        // New result objects for each case, so that a flag set by one entry cannot hide or fake
        // the outcome of the next.
        FtSicherheit s;
        FtSacWerte w;
        FtNeu_AuswertSAC(p.data(), s, static_cast<int>(p.size()), w);
        EXPECT_FALSE(w.publickey || w.keybest || w.authent || w.integwert) << f.fall;
        EXPECT_EQ(std::string("weiter"), reinterpret_cast<const char*>(w.hostdaten)) << f.fall;
        if (!f.meldung.empty()) {
            EXPECT_TRUE(Hat(f.meldung)) << f.fall << "\n" << Alles();
        }
    }
    // The authentication request whole; a field running past the PDU ends the list.
    Bytes p = Sac({Feld(6, KeyWert({{0, 0, 1, 2}, {0, 0}, {9, 8, 7}})), {2, 0, 50, 1}});
    FtSicherheit s;
    FtSacWerte w;
    FtNeu_AuswertSAC(p.data(), s, static_cast<int>(p.size()), w);
    EXPECT_TRUE(w.authent);
    // The number is read big-endian: 00 00 01 02 is 1 * 256 + 2 = 258.
    EXPECT_EQ(258u, w.authnummer);
    EXPECT_EQ(3, s.challengelang);
    EXPECT_EQ(0, w.hostdaten[0]);
    // Only the header.
    Bytes kopf = Sac({}, 0x80);
    // With a length of 8 there is no field to read, but the flags in the head still count: 0x80
    // leaves saccrypt1 at 1 and sets saccrypt2 back to 0.
    FtNeu_AuswertSAC(kopf.data(), s, 8, w);
    EXPECT_EQ(1, auftrag.saccrypt1);
    EXPECT_EQ(0, auftrag.saccrypt2);
}

TEST_F(FtSession, ReadyCarriesKeyAndDigest) {
    FtSicherheit s;
    FtSacWerte w;
    // Key field and digest field hang on these two flags, so the values otherwise gained from an
    // S_ACCEPT are set by hand.
    w.publickey = true;
    w.integwert = true;
    s.sessionkeyauslang = 128;
    std::memset(s.sessionkeyaus, 0x5A, 128);
    std::memset(s.hashgeheimnisenc, 0x33, 32);
    s.hashverfahren = 1;
    SeqNr = 4;
    unsigned char p[1024];
    const int n = FtNeu_BaueSRY(p, s, w);
    // Head 4, key field 45 + 128, digest field 24: 201 bytes.
    ASSERT_EQ(4 + 45 + 128 + 24, n);
    EXPECT_EQ("05000004", HexText(p, 4));
    // The field's length 00 AA = 170 is the 128 key bytes plus 42. The inner 00 A5 = 165 leaves
    // out the five bytes of the value's head, and 00 80 is the length of the enciphered key.
    EXPECT_EQ("0500aa00018000a50080", HexText(p + 4, 10));
    EXPECT_EQ("0021", HexText(p + 4 + 10 + 128, 2));
    // The second component has 33 bytes (00 21) and ends the field; 4 + 44 + 128 is the index of
    // its last byte.
    EXPECT_EQ(0x04, p[4 + 44 + 128]);
    EXPECT_EQ("09001501", HexText(p + n - 24, 4));
    Bytes kopie(p, p + n);
    std::fill(kopie.end() - 20, kopie.end(), 0);
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int dl = 0;
    EVP_Digest(kopie.data(), kopie.size(), d, &dl, EVP_sha1(), nullptr);
    EXPECT_EQ(HexText(d, 20), HexText(p + n - 20, 20));
    // The PDU carries the number 4 in its fourth byte, and the counter moves on for the next one.
    EXPECT_EQ(5, SeqNr);
}

// --- S_OPEN ---

TEST_F(FtSession, OpenForASendCarriesModeAndPassword) {
    auftrag.art = 3;
    auftrag.satzform = 1;
    auftrag.maxlrecl = 2035;
    std::snprintf(auftrag.remfilep, sizeof auftrag.remfilep, "DATEI.A");
    std::snprintf(auftrag.filepass, sizeof auftrag.filepass, "GEHEIM");
    std::snprintf(auftrag.userid, sizeof auftrag.userid, "USER");
    // The job's write mode selects both the code in the file header and the element that carries
    // the file password. An unknown mode such as 'X' gives code 0 and no password element at all.
    const struct {
        unsigned char modus;
        int schreibmodus;
        int zeile;
        const char* ccs;
        bool mitccs;
        uint32_t block;
    } faelle[] = {
        {'U', 4, FTE_VFD_EXTEND_PASSWORD, "EDF041", true, 4094},
        {'O', 2, FTE_VFD_UPDATE_PASSWORD, "EDF03DRV", false, 4078},
        {'X', 0, -1, "EDF03", false, 4078},
    };
    for (const auto& f : faelle) {
        auftrag.schreibmodus = f.modus;
        std::snprintf(auftrag.ccsname, sizeof auftrag.ccsname, "%s", f.ccs);
        Bereich b;
        int code = 0;
        Sop(b, &code);
        EXPECT_EQ(1, code);
        EXPECT_EQ((Bytes{static_cast<unsigned char>(f.schreibmodus)}),
                  FtNeu_ElemBytes(b.get(), FTE_FHD_WRITE_MODE))
            << f.modus;
        // Looks at the other password elements too, so that a password sent in the wrong one, or
        // in two at once, is noticed.
        for (int z : {FTE_VFD_EXTEND_PASSWORD, FTE_VFD_UPDATE_PASSWORD, FTE_VFD_READ_PASSWORD})
            EXPECT_EQ(z == f.zeile ? Ebc("GEHEIM") : Bytes{}, B(FtNeu_ElemText(b.get(), z))) << f.modus << z;
        // Only EDF041 is named in the request here; for the other two the element stays empty, and
        // the block size comes out as 4078 in place of 4094.
        EXPECT_EQ(f.mitccs ? Ebc(f.ccs) : Bytes{}, B(FtNeu_ElemText(b.get(), FTE_VFD_CCS_NAME))) << f.ccs;
        EXPECT_EQ(Ebc("DATEI.A"), B(FtNeu_ElemText(b.get(), FTE_VFD_FILE_ID)));
        EXPECT_EQ(Ebc("USER"), B(FtNeu_ElemText(b.get(), FTE_UAD_USER_ID)));
        const Bytes g = Anfang(b.get(), FTE_VFD3_SIZE_2, 6);
        ASSERT_EQ(6u, g.size());
        EXPECT_EQ(2, g[0]);
        // The size is a 32-bit big-endian number behind two leading bytes: 4094 reads 00 00 0F FE.
        EXPECT_EQ(f.block, Wort(g.data() + 2)) << f.ccs;
    }
    // The dump never shows the password's encoding.
    EXPECT_EQ(std::string::npos, Alles().find(HexText(Ebc("GEHEIM").data(), 6)));
}

TEST_F(FtSession, EncryptedOpenCarriesDigestAndCipherText) {
    auftrag.art = 1;
    // Encryption needs the agreement of both sides and the host's public key; here these are set
    // directly. ProtVersion stays 2 from SetUp, so the Sop helper, which switches to version 1, is
    // not used.
    auftrag.scocrypt2 = 1;
    auftrag.saccrypt2 = 1;
    ftsitzung.sac.publickey = true;
    std::snprintf(auftrag.remfilep, sizeof auftrag.remfilep, "DATEI.B");
    // The patterns 3 * i + 1 and 0xA0 + i give known, varying bytes, so that swapped or shifted
    // secrets would change the result.
    for (int i = 0; i < 32; ++i)
        ftsicherheit.sessionkey[i] = static_cast<unsigned char>(3 * i + 1);
    for (int i = 0; i < 20; ++i)
        ftsicherheit.hashgeheimnis[i] = static_cast<unsigned char>(0xA0 + i);
    Bereich ein;
    unsigned char pdu[4096];
    const int n = FtNeu_BauePduSOP(pdu, sizeof pdu, ein.get(), ftsicherheit);
    // The cipher text starts at 44, behind the 24-byte head and the 20 bytes of the digest.
    ASSERT_GT(n, 44);
    EXPECT_TRUE(ftsitzung.verschluesselt);
    EXPECT_EQ(0x38, pdu[1]);
    // A copy, because DecryptReceive puts the plain text into the same buffer, as the check of
    // geheim[0] below shows. The PDU itself is still needed for its head and digest.
    Bytes geheim(pdu + 44, pdu + n);
    std::vector<unsigned char> arbeit(geheim.size() + 200);
    int klar = 0;
    ASSERT_EQ(0, DecryptReceive(geheim.data(), arbeit.data(), static_cast<int>(geheim.size()), &klar, 0));
    ASSERT_GT(klar, 3);
    EXPECT_EQ(1, geheim[0]) << "the wrapper of a fetch, deciphered";
    // The digest: the head, the hash secret in the integrity field, the plain element part.
    Bytes rein(pdu, pdu + 24);
    rein.insert(rein.end(), ftsicherheit.hashgeheimnis, ftsicherheit.hashgeheimnis + 20);
    rein.insert(rein.end(), geheim.begin(), geheim.begin() + klar);
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int dl = 0;
    EVP_Digest(rein.data(), rein.size(), d, &dl, EVP_sha1(), nullptr);
    EXPECT_EQ(HexText(d, 20), HexText(pdu + 24, 20));
    Bereich aus;
    ASSERT_EQ(0, ftndms_extract(aus.get(), geheim.data(), klar));
    EXPECT_EQ(Ebc("DATEI.B"), B(FtNeu_ElemText(aus.get(), FTE_VFD_FILE_ID)));
}

TEST_F(FtSession, OpenBlockSizes) {
    // With a character set the step lies at 2035: 2034 gives 0, 2035 gives 4094, two less than
    // 4096. Without one, the sizes are multiples of 4096 less 18: 4078 and 8174. Record lengths
    // near the upper limit are passed through, as with 32755 and 32760, and in the fourth entry
    // the given block size 9000 is used.
    const struct {
        int32_t maxlrecl, blksize;
        bool mitccs;
        int32_t block;
    } faelle[] = {{2034, 0, true, 0},      {2035, 0, true, 4094},   {32755, 0, true, 32755},
                  {100, 9000, true, 9000}, {100, 0, false, 0},      {4000, 8000, false, 8174},
                  {2040, 0, false, 4078},  {32760, 0, false, 32760}};
    for (const auto& f : faelle)
        EXPECT_EQ(f.block, FtNeu_SopBlock(f.maxlrecl, f.blksize, f.mitccs)) << f.maxlrecl << " " << f.blksize;
}

TEST_F(FtSession, OpenKindsAndNames) {
    // The form of the name decides the request: a star or a closing dot asks for a directory (code
    // 11), a complete name for the attributes of one file (code 3). A trailing star is cut off
    // while the dot is kept. Library elements become LIB/S/EL, with a version in brackets, and
    // "*old" yields empty brackets.
    const struct {
        const char* fall;
        unsigned char art;
        bool lib;
        const char* name;
        const char* elename;
        const char* elevers;
        int code;
        int zeile;
        const char* wert;
        bool attribute;
    } faelle[] = {
        {"fetch", 1, false, "A.B", "", "", 1, FTE_VFD_FILE_ID, "A.B", false},
        {"listing with star", 4, false, "A.B*", "", "", 11, FTE_VFD_FILE_DIRECTORY_ID, "A.B", false},
        {"listing ending in a dot", 4, false, "A.", "", "", 11, FTE_VFD_FILE_DIRECTORY_ID, "A.", false},
        {"listing of one file", 4, false, "A.B", "", "", 3, FTE_VFD_FILE_ID, "A.B", true},
        {"library elements", 4, true, "", "*", "", 11, FTE_VFD_FILE_DIRECTORY_ID, "LIB", false},
        {"library element", 4, true, "", "EL", "", 3, FTE_VFD_FILE_ID, "LIB/S/EL", true},
        {"library element version", 4, true, "", "EL", "003", 3, FTE_VFD_FILE_ID, "LIB/S/EL(003)", true},
        {"library old versions", 4, true, "", "EL", "*old", 11, FTE_VFD_FILE_DIRECTORY_ID, "LIB/S/EL()",
         false},
        {"attributes", 5, false, "A.B", "", "", 3, FTE_VFD_FILE_ID, "A.B", true},
    };
    for (const auto& f : faelle) {
        // Clears what the previous case left in the job. The global pointer stays valid, because
        // the object is assigned to and not replaced.
        auftrag = FtNeuAuftrag{};
        auftrag.art = f.art;
        auftrag.libmodus = f.lib;
        std::snprintf(auftrag.remfilep, sizeof auftrag.remfilep, "%s", f.name);
        std::snprintf(auftrag.libname, sizeof auftrag.libname, "LIB");
        std::snprintf(auftrag.elename, sizeof auftrag.elename, "%s", f.elename);
        std::snprintf(auftrag.elevers, sizeof auftrag.elevers, "%s", f.elevers);
        std::snprintf(auftrag.filepass, sizeof auftrag.filepass, "PW");
        Bereich b;
        int code = 0;
        Sop(b, &code);
        EXPECT_EQ(f.code, code) << f.fall;
        EXPECT_EQ(Ebc(f.wert), B(FtNeu_ElemText(b.get(), f.zeile))) << f.fall;
        EXPECT_EQ(f.attribute, ftsitzung.attributanfrage) << f.fall;
        const Bytes teil = FtNeu_ElemBytes(b.get(), FTE_PFD_ELEMENT_SUBSET);
        ASSERT_FALSE(teil.empty());
        // A fetch asks for subset 1, the listings and attribute requests for 35.
        EXPECT_EQ(f.code == 1 ? 1 : 35, teil[0]) << f.fall;
        // The file password travels as the management password when attributes or a directory are
        // requested; with a fetch that element stays empty.
        EXPECT_EQ(f.code == 1 ? Bytes{} : Ebc("PW"), B(FtNeu_ElemText(b.get(), FTE_VFD_MANAGEMENT_PASSWORD)))
            << f.fall;
    }
}

TEST_F(FtSession, OpenUnixAccountAndIndexedFile) {
    auftrag.art = 1;
    auftrag.unixpartner = 1;
    std::snprintf(auftrag.remfilep, sizeof auftrag.remfilep, "/home/a");
    std::snprintf(auftrag.filepass, sizeof auftrag.filepass, "PW");
    // For a Unix partner the account is the part behind the colon. Without a colon nothing is
    // sent, so "acct" alone leaves the element empty.
    for (const auto& [konto, erwartet] : {std::pair{"fntilme:acct", "acct"}, std::pair{"acct", ""}}) {
        std::snprintf(auftrag.account, sizeof auftrag.account, "%s", konto);
        Bereich b;
        Sop(b);
        EXPECT_EQ(Ebc(erwartet), B(FtNeu_ElemText(b.get(), FTE_UAD_USER_ACCOUNT))) << konto;
        // The job does have a file password, but a fetch from a Unix partner does not send it as
        // the read password.
        EXPECT_EQ(Bytes{}, B(FtNeu_ElemText(b.get(), FTE_VFD_READ_PASSWORD)));
    }
    auftrag.unixpartner = 0;
    auftrag.ccsindex = 3; // EDF041: data type 1 for version 11
    auftrag.art = 3;
    auftrag.satzform = 4;
    auftrag.lrecl = 80;
    auftrag.isamkz = 'I';
    auftrag.keypos = 5;
    auftrag.keylen = 8;
    Bereich b;
    Sop(b);
    EXPECT_EQ((Bytes{4, 2}), Anfang(b.get(), FTE_VFD3_ADDR_METHOD_2, 2));
    // Key position 5 and key length 8 as two 16-bit numbers. They accompany the indexed file that
    // isamkz 'I' announces.
    EXPECT_EQ((Bytes{0, 5, 0, 8}), Anfang(b.get(), FTE_VFD4_DESCRIPTION_2, 4));
    // The leading 4 stands for records of fixed length, and the size is then the record length 80
    // instead of a block size.
    EXPECT_EQ((Bytes{4, 2, 0, 0, 0, 80}), Anfang(b.get(), FTE_VFD3_SIZE_2, 6));
    EXPECT_EQ((Bytes{8, 1}), Anfang(b.get(), FTE_VFD3_DATA_TYPE_2, 2));
    EXPECT_EQ((Bytes{1, 1}), Anfang(b.get(), FTE_VFD3_DATA_TYPE_1, 2));
    EXPECT_TRUE(Hat("SOP Write FIX Elesize: 80"));
}

TEST_F(FtSession, DataTypeTable) {
    // The code depends on the index and on the host's version: index 3 gives 32 up to version 8
    // but 1 from version 9 on, and index 12 changes from 10 to 12 between versions 9 and 10. The
    // unlisted index 99 yields 1 at version 11.
    const struct {
        int index, version, d;
    } faelle[] = {{0, 7, 64},   {0, 11, 0},   {3, 8, 32},   {3, 9, 1},   {4, 7, 16}, {11, 10, 9},
                  {12, 9, 10},  {12, 10, 12}, {14, 11, 14}, {14, 8, 32}, {17, 9, 0}, {18, 10, 64},
                  {21, 11, 33}, {36, 10, 48}, {20, 9, 0},   {37, 11, 0}, {99, 11, 1}};
    for (const auto& f : faelle) {
        auftrag.ccsindex = static_cast<int16_t>(f.index);
        HostFtVersion = f.version;
        EXPECT_EQ(f.d, FtNeu_ErmDataType()) << f.index << " v" << f.version;
    }
    // For a Unix partner the call also changes the job: at version 9, index 21 gets code 1, the
    // set name becomes EDF041 and conversion is switched off. The caller must therefore expect
    // side effects.
    auftrag.unixpartner = 1;
    auftrag.ccsindex = 21;
    HostFtVersion = 9;
    EXPECT_EQ(1, FtNeu_ErmDataType());
    EXPECT_STREQ("EDF041", auftrag.ccsname);
    EXPECT_EQ(1, auftrag.ohnewandlung);
}

// --- S_OPEN_REPLY ---

// A reply PDU of protocol version 1 from an area filled by fuell.
template <class F> Bytes Soy(F fuell, int spalte = 3) {
    // The area ends with the function; the PDU returned is an independent copy of the compressed
    // bytes.
    Bereich b;
    fuell(b.get());
    unsigned char teil[4096];
    int n = 0;
    EXPECT_EQ(0, ftndms_compress(b.get(), teil + 3, sizeof teil - 3, &n, spalte));
    teil[0] = 1;
    // The top bit marks the two-byte length, and the remaining 15 bits hold n. The buffer of 4096
    // bytes keeps n far below that limit.
    teil[1] = static_cast<unsigned char>(0x80 | n >> 8);
    teil[2] = static_cast<unsigned char>(n);
    Bytes p = {0x13, 0, 0, 0};
    p.insert(p.end(), teil, teil + n + 3);
    return p;
}

// Fills the second structure unit of a reply. The kind 4 means fixed records and 2 variable ones;
// the size follows as 32 bits big-endian, so 80 becomes 00 00 00 50. The last byte is the data
// type.
void Einheit2(FtNeuElementBereich* b, unsigned char art, uint32_t groesse, unsigned char typ = 0) {
    FtNeu_ElemSetzZahl(b, FTE_VFD_STRUCTURE_UNIT_2, 1);
    FtNeu_ElemSetzZahl(b, FTE_VFD3_LEVEL_NUMBER_2, 2);
    unsigned char g[6] = {art,
                          2,
                          static_cast<unsigned char>(groesse >> 24),
                          static_cast<unsigned char>(groesse >> 16),
                          static_cast<unsigned char>(groesse >> 8),
                          static_cast<unsigned char>(groesse)};
    FtNeu_ElemSetzBytes(b, FTE_VFD3_SIZE_2, g, 6);
    const unsigned char t[2] = {8, typ};
    FtNeu_ElemSetzBytes(b, FTE_VFD3_DATA_TYPE_2, t, 2);
}

TEST_F(FtSession, ReplyOfAFetch) {
    ProtVersion = 1;
    auftrag.art = 1;
    auftrag.satzform = 1;
    std::snprintf(auftrag.ccsname, sizeof auftrag.ccsname, "EDF041");
    Bytes p = Soy([](FtNeuElementBereich* b) {
        // The host claims version 13 and grants 8000 where the client offered 32767, so both
        // values must end up changed: the version at 11 and the limit at 8000.
        FtNeu_ElemSetzZahl(b, FTE_PFD_VERSION, 13);
        FtNeu_ElemSetzZahl(b, FTE_FTD_TU_MAX_SIZE_V9_255, 8000);
        const Bytes name = Ebc("$USER.DATEI");
        FtNeu_ElemSetzText(b, FTE_VFD_FILE_ID, std::string(name.begin(), name.end()));
        // The reply contradicts the job on purpose: the job says satzform 1 and EDF041, while the
        // host reports fixed records of 80 bytes and data type 40. The host's values win.
        Einheit2(b, 4, 80, 40);
    });
    Bereich b;
    ASSERT_EQ(0, RecvSOY(p.data(), b.get(), static_cast<int>(p.size()), ftsicherheit)) << Alles();
    EXPECT_EQ(8000, MaxWert);
    EXPECT_EQ(8000, auftrag.tumax1);
    EXPECT_EQ(11, HostFtVersion);
    EXPECT_STREQ("$USER.DATEI", auftrag.remfilep);
    EXPECT_STREQ("ISO88591", auftrag.ccsname);
    EXPECT_EQ(1, auftrag.ohnewandlung);
    EXPECT_EQ('F', auftrag.recfm);
    EXPECT_EQ(2, auftrag.satzform);
    EXPECT_EQ(80, auftrag.lrecl);
    // The work areas are sized from the granted unit: 8000 + 16 = 8016 for one, and 4 * 8000 + 16
    // = 32016 for the total.
    EXPECT_EQ(8016u, ftsitzung.tuarea.size());
    EXPECT_EQ(4u * 8000 + 16, ftsitzung.tutot.size());
    EXPECT_TRUE(Hat("TU-Maxsize Client=32767 Host=8000"));
}

TEST_F(FtSession, AnOlderHostsDataTypeNamesNoAsciiSet) {
    // A request built for version 8 codes the EBCDIC reference version as 64;
    // the reply's 64 must not turn conversion off.
    ProtVersion = 1;
    auftrag.art = 1;
    auftrag.satzform = 1;
    // Must be set before the reply is evaluated, because SetUp has left it at 11, and the meaning
    // of code 64 hangs on the version.
    HostFtVersion = 8;
    std::snprintf(auftrag.ccsname, sizeof auftrag.ccsname, "EDF03");
    Bytes p = Soy([](FtNeuElementBereich* b) {
        FtNeu_ElemSetzZahl(b, FTE_PFD_VERSION, 8);
        FtNeu_ElemSetzZahl(b, FTE_FTD_TU_MAX_SIZE_V9_255, 8000);
        Einheit2(b, 2, 2048, 64);
    });
    Bereich b;
    ASSERT_EQ(0, RecvSOY(p.data(), b.get(), static_cast<int>(p.size()), ftsicherheit)) << Alles();
    EXPECT_STREQ("EDF03", auftrag.ccsname);
    EXPECT_EQ(0, auftrag.ohnewandlung);
}

TEST_F(FtSession, ReplyRefusals) {
    ProtVersion = 1;
    auftrag.art = 2;
    const struct {
        const char* fall;
        uint32_t tu;
        int diagnose;
        int rc;
    } faelle[] = {
        {"no transfer unit", 0, 0, 1},
        {"transfer unit above the offer", 40000, 0, 1},
        {"file password refused", 8000, 0x4084, 3344},
    };
    for (const auto& f : faelle) {
        Leeren();
        MaxWert = 32767;
        ftsitzung.tuarea.clear();
        Bytes p = Soy([&](FtNeuElementBereich* b) {
            FtNeu_ElemSetzZahl(b, FTE_PFD_VERSION, 11);
            FtNeu_ElemSetzZahl(b, FTE_FTD_TU_MAX_SIZE_V9_255, f.tu);
            Einheit2(b, 2, 0, 1);
            if (f.diagnose) {
                const unsigned char d[2] = {static_cast<unsigned char>(f.diagnose >> 8),
                                            static_cast<unsigned char>(f.diagnose)};
                FtNeu_ElemSetzBytes(b, FTE_DDD_PROTOCOL_DIAGNOSE, d, 2);
            }
        });
        Bereich b;
        EXPECT_EQ(f.rc, RecvSOY(p.data(), b.get(), static_cast<int>(p.size()), ftsicherheit)) << f.fall;
        EXPECT_TRUE(ftsitzung.tuarea.empty()) << f.fall;
        if (f.rc == 1) {
            EXPECT_NE(std::string::npos, Alles().find(L1("gewährt eine Transfereinheit"))) << f.fall;
        }
    }
    // A reply too short for its head.
    Bereich b;
    unsigned char kurz[3] = {0x13, 0, 0};
    EXPECT_EQ(1, RecvSOY(kurz, b.get(), 3, ftsicherheit));
}

// --- Host keys ---

TEST_F(FtSession, HostKeyIsPinnedPerProfile) {
    const std::string ini = verz / "privat.ini";
    Ini_SetzePfade(kalw::Latin1ToU16(ini), u"", u"", u"");
    const Bytes m1(256, 0x11), m2(256, 0x22), e = {1, 0, 1};
    EXPECT_EQ(0, FtNeu_PruefHostKey("PROF", m1.data(), 256, e.data(), 3));
    const std::string hash = FtNeu_HostKeyHash(m1.data(), 256, e.data(), 3);
    EXPECT_EQ(64u, hash.size());
    EXPECT_EQ(hash, kalw::U16ToLatin1(Ini_LeseString(FT_HOSTKEY_SEKTION, u"PROF", u"", INI_PRIVAT)));
    EXPECT_EQ(0, FtNeu_PruefHostKey("PROF", m1.data(), 256, e.data(), 3));
    Leeren();
    EXPECT_EQ(1, FtNeu_PruefHostKey("PROF", m2.data(), 256, e.data(), 3));
    EXPECT_NE(std::string::npos, Alles().find("Filetransfer-Profil PROF")) << Alles();
    // Another profile keeps its own key.
    EXPECT_EQ(0, FtNeu_PruefHostKey("ANDERES", m2.data(), 256, e.data(), 3));
    Ini_SetzePfade(u"", u"", u"", u"");
}

} // namespace ftsitzung_einheit
