// The openFT element coder on byte buffers: what the encoder leaves out and
// writes per column and protocol version, every element kind and length form
// both ways, the structure units, and received elements whose lengths do not
// fit (reported, never read or written past a buffer).
#include "openft/ftelement.h"

#include "ftmitschnitt.h"
#include "packer_bytes.h"
#include "openft/ftneu.h"
#include "platform/ustring.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// Owns an area together with its element storage. The destructor body runs before the member b is
// destroyed, so the elements are freed while the area is still there, and the conversion lets a
// Bereich be passed wherever the functions expect the raw pointer.
struct Bereich {
    std::unique_ptr<FtNeuElementBereich> b{ftndms_getbuff()};
    Bereich() { ftndms_malloc(b.get()); }
    ~Bereich() { FtNeu_ElemFree(b.get()); }
    FtNeuElementBereich* operator->() const { return b.get(); }
    operator FtNeuElementBereich*() const { return b.get(); }
};

// Encodes the area for one column and trims the buffer to the length reported in n. What is set
// must fit into 8000 bytes, because the trimming relies on a successful call having replaced the
// -1.
Bytes Kodiert(FtNeuElementBereich* b, int spalte) {
    Bytes aus(8000);
    int n = -1;
    EXPECT_EQ(0, ftndms_compress(b, aus.data(), static_cast<int>(aus.size()), &n, spalte));
    aus.resize(static_cast<size_t>(n));
    return aus;
}

// The value of the element at path (codes from level 1 on) in encoded groups,
// or nothing when it is not there; the lengths of the way there are checked.
std::optional<Bytes> Element(const Bytes& daten, std::vector<int> pfad, int mal = 0) {
    // pos and ende frame the bytes still to be searched; each level found narrows the frame to the
    // content of that element.
    size_t pos = 0, ende = daten.size();
    for (size_t stufe = 0; stufe < pfad.size(); ++stufe) {
        bool gefunden = false;
        int treffer = 0;
        while (pos + 3 <= ende) {
            const int code = daten[pos];
            // The length is the low 15 bits of the two bytes, high byte first: 80 05 means 5. Bit
            // 15 is masked out here and checked separately, as the encoder is expected to set it.
            const size_t n = static_cast<size_t>(((daten[pos + 1] & 0x7F) << 8) | daten[pos + 2]);
            EXPECT_NE(0, daten[pos + 1] & 0x80) << "bit 15 of the length";
            if (pos + 3 + n > ende) return std::nullopt;
            // mal counts hits on the last level of the path only; further up the first match is
            // entered. With {3, 2} and mal 1 the result is the second element 2 inside the first
            // group 3.
            if (code == pfad[stufe] && (stufe + 1 < pfad.size() || treffer++ == mal)) {
                ende = pos + 3 + n;
                pos += 3;
                gefunden = true;
                break;
            }
            // Steps over the head and the whole content, so bytes inside a foreign group are never
            // taken for a head.
            pos += 3 + n;
        }
        if (!gefunden) return std::nullopt;
    }
    // The frame now covers the value without its head. An element present with length 0 gives
    // empty Bytes, a missing one nullopt, and the tests below depend on that difference.
    return Bytes(daten.begin() + static_cast<long>(pos), daten.begin() + static_cast<long>(ende));
}

class FtElement : public FtMitschnitt {
  protected:
    void SetUp() override {
        FtMitschnitt::SetUp();
        FtNeu_ElemTabInit();
        // Set anew for each test, because VersionsDecideRowsAndWidths leaves another version
        // behind.
        HostFtVersion = 11;
    }
};

TEST_F(FtElement, TableShapes) {
    // Every group has children one level down; the siblings of level 1 are the
    // seven groups in their order.
    for (int i = 0; i < FTE_ANZAHL; ++i) {
        const auto& z = FtNeuElementTabelle[i];
        EXPECT_GE(z.stufe, 1);
        EXPECT_LE(z.stufe, 4);
        EXPECT_EQ(20u, std::strlen(z.spalten)) << z.name;
        // Types N and L are groups, and their first child must stand in the very next row. The
        // look at i + 1 also means that a group can't be the last row of the table.
        if (z.typ == 'N' || z.typ == 'L') {
            EXPECT_EQ(z.stufe + 1, FtNeuElementTabelle[i + 1].stufe) << z.name;
        }
    }
    const struct {
        unsigned char code;
        int zeile;
    } gruppen[] = {{5, FTE_PFD}, {1, FTE_VFD}, {2, FTE_UAD}, {3, FTE_FHD},
                   {4, FTE_FTD}, {6, FTE_DDD}, {7, FTE_POFD}};
    for (const auto& g : gruppen)
        EXPECT_EQ(g.zeile, FtNeu_ElemSuche(g.code, 1, 0)) << int(g.code);
    // Of two rows with one code the first is found: unit 0, the 2-byte size.
    EXPECT_EQ(FTE_VFD_STRUCTURE_UNIT_0, FtNeu_ElemSuche(12, 2, FTE_VFD_FILE_ID));
    // The start row decides which group is searched: code 2 on level 2 also occurs in VFD, UAD and
    // FHD, so starting at a row of another group would find a different element.
    EXPECT_EQ(FTE_FTD_TU_MAX_SIZE_V0_8, FtNeu_ElemSuche(2, 2, FTE_FTD_TU_LEVEL));
}

TEST_F(FtElement, EncoderLeavesOutWhatIsEmptyUnlessAlwaysSent) {
    Bereich b;
    // Nothing set: only the always-sent elements of column 2 (fetching).
    const Bytes leer = Kodiert(b, FTSP_HOLEN);
    EXPECT_EQ(Hex("00"), Element(leer, {5, 1})) << "PFD_version P and 0 goes out as a zero byte";
    EXPECT_EQ(Bytes(), Element(leer, {5, 2})) << "B with P: its current length, here 0";
    EXPECT_EQ(std::nullopt, Element(leer, {5, 4})) << "a group of empty optional children is not sent";
    EXPECT_EQ(Bytes(), Element(leer, {2, 1})) << "UAD_user_id P: sent empty, so UAD goes out";
    EXPECT_EQ(std::nullopt, Element(leer, {2, 2})) << "UAD_user_account";
    EXPECT_EQ(std::nullopt, Element(leer, {3, 4})) << "FHD_write_mode is never sent when fetching";

    // Column 0 (sending a file) always sends the write mode.
    const Bytes senden = Kodiert(b, FTSP_SENDEN);
    // Empty but present: without a value the element still goes out in this column, with length 0.
    EXPECT_EQ(Bytes(), Element(senden, {3, 4}));
    const unsigned char modus[] = {0, 0, 0, 2};
    FtNeu_ElemSetzBytes(b, FTE_FHD_WRITE_MODE, modus, 4);
    EXPECT_EQ(Hex("00000002"), Element(Kodiert(b, FTSP_SENDEN), {3, 4}));
    // The value set above does not override the column: the write mode stays out when fetching.
    EXPECT_EQ(std::nullopt, Element(Kodiert(b, FTSP_HOLEN), {3, 4}));
}

TEST_F(FtElement, VersionsDecideRowsAndWidths) {
    Bereich b;
    FtNeu_ElemSetzText(b, FTE_VFD_CCS_NAME, "EDF041");
    // Set through the 2-byte row alone, yet from version 9 on the value comes out in the 4-byte
    // form, 0x1234 as 00 00 12 34.
    FtNeu_ElemSetzZahl(b, FTE_FTD_TU_MAX_SIZE_V0_8, 0x1234);
    const struct {
        int version;
        std::optional<Bytes> ccs, tumax;
    } faelle[] = {
        {8, std::nullopt, Hex("1234")},
        {9, std::nullopt, Hex("00001234")},
        {10, B("EDF041"), Hex("00001234")},
    };
    for (const auto& f : faelle) {
        HostFtVersion = f.version;
        const Bytes d = Kodiert(b, FTSP_SENDEN);
        EXPECT_EQ(f.ccs, Element(d, {1, 20})) << f.version;
        EXPECT_EQ(f.tumax, Element(d, {4, 2})) << f.version;
        // Asks for a second element with the same code, which would appear if both the 2-byte and
        // the 4-byte row were written.
        EXPECT_EQ(std::nullopt, Element(d, {4, 2}, 1)) << "one of the two rows only";
    }
}

TEST_F(FtElement, EveryKindRoundTrips) {
    Bereich aus;
    // The zero byte before the end would cut the value short if it were handled as text, so this
    // also checks that B values travel by their length.
    const unsigned char datum[] = {0x20, 0x26, 0x12, 0x15, 0x18, 0x30, 0, 1};
    FtNeu_ElemSetzText(aus, FTE_VFD_FILE_ID, "KALW.DATEI.EINS"); // P
    FtNeu_ElemSetzText(aus, FTE_VFD_OWNER_ID, "$KALWUSR");       // S
    FtNeu_ElemSetzBytes(aus, FTE_VFD_CREATION_DATE, datum, 8);   // B
    // The top bit of the two bytes is set, so a read with sign extension would come back as
    // FFFFBEEF and fail the comparison.
    FtNeu_ElemSetzZahl(aus, FTE_VFD_RETENTION_PERIOD, 0xBEEF);   // I, 2 bytes
    FtNeu_ElemSetzZahl(aus, FTE_FHD_MAX_FILE_SIZE, 0x01020304);  // I, 4 bytes
    FtNeu_ElemSetzVolume(aus, FTE_FHD_VOLUME_DESCRIPTION, 1, "PUB001");
    // Number 2 is left unset on purpose of the later check: the encoder closes the gap, and
    // WORK0003 follows PUB001 directly as the second entry.
    FtNeu_ElemSetzVolume(aus, FTE_FHD_VOLUME_DESCRIPTION, 3, "WORK0003");
    FtNeu_ElemSetzZahl(aus, FTE_VFD3_LEVEL_NUMBER_1, 1);
    FtNeu_ElemSetzZahl(aus, FTE_VFD3_LEVEL_NUMBER_2, 2);      // inside a structure unit (L)
    FtNeu_ElemSetzText(aus, FTE_VFD4_ORGANIZATION_2, "ISAM"); // level 4
    const unsigned char beschr[] = {1, 2, 3, 4};
    FtNeu_ElemSetzBytes(aus, FTE_VFD4_DESCRIPTION_2, beschr, 4);
    const Bytes gruppen = Kodiert(aus, FTSP_SENDEN);
    // Element code 3, length 4 with bit 15 set, then the four bytes of beschr.
    const Bytes dreimal = Hex("03800401020304");
    int anzahl = 0;
    for (auto it = gruppen.begin();
         (it = std::search(it, gruppen.end(), dreimal.begin(), dreimal.end())) != gruppen.end(); ++it)
        ++anzahl;
    EXPECT_EQ(3, anzahl) << "VFD4_description_2 is written three times";

    // The receiver wraps them, the decoder takes them apart.
    Bytes wrapper = {11, static_cast<unsigned char>(gruppen.size() >> 8),
                     static_cast<unsigned char>(gruppen.size())};
    // The wrapper's code here is 11, while Gehuellt uses 3; the decoder accepts both, as it does a
    // length without bit 15.
    wrapper.insert(wrapper.end(), gruppen.begin(), gruppen.end());
    // A fresh area, so that whatever is read from it below can only have come out of the encoded
    // bytes.
    Bereich ein;
    ASSERT_EQ(0, ftndms_extract(ein, wrapper.data(), static_cast<int>(wrapper.size()))) << Alles();
    EXPECT_EQ("KALW.DATEI.EINS", FtNeu_ElemText(ein, FTE_VFD_FILE_ID));
    EXPECT_EQ("$KALWUSR", FtNeu_ElemText(ein, FTE_VFD_OWNER_ID));
    EXPECT_EQ(Bytes(datum, datum + 8), FtNeu_ElemBytes(ein, FTE_VFD_CREATION_DATE));
    EXPECT_EQ(0xBEEFu, FtNeu_ElemZahl(ein, FTE_VFD_RETENTION_PERIOD));
    EXPECT_EQ(0x01020304u, FtNeu_ElemZahl(ein, FTE_FHD_MAX_FILE_SIZE));
    // For a group the number serves as a mark that it was received: 1 here, and likewise for the
    // structure unit further down.
    EXPECT_EQ(1u, FtNeu_ElemZahl(ein, FTE_VFD));
    EXPECT_EQ(1u, FtNeu_ElemZahl(ein, FTE_FHD));
    // Volume entries go out without their numbers; a received entry carries its number first.
    EXPECT_EQ(B("PUB001"), Element(gruppen, {3, 2}, 0));
    EXPECT_EQ(B("WORK0003"), Element(gruppen, {3, 2}, 1));
    // The structure unit (level number 2) lands in unit 2 once the next level-2 element begins.
    EXPECT_EQ(2u, FtNeu_ElemZahl(ein, FTE_VFD3_LEVEL_NUMBER_2));
    EXPECT_EQ("ISAM", FtNeu_ElemText(ein, FTE_VFD4_ORGANIZATION_2));
    EXPECT_EQ(1u, FtNeu_ElemZahl(ein, FTE_VFD_STRUCTURE_UNIT_2));
    EXPECT_EQ(1u, FtNeu_ElemZahl(ein, FTE_VFD3_LEVEL_NUMBER_1));
    EXPECT_EQ(0u, FtNeu_ElemZahl(ein, FTE_VFD3_LEVEL_NUMBER_0));
}

// Received group bytes wrapped as one element of code 3.
Bytes Gehuellt(const Bytes& gruppen) {
    // The length is written high byte first and counts the content without the head: 11 bytes of
    // groups give 03 00 0b.
    Bytes w = {3, static_cast<unsigned char>(gruppen.size() >> 8),
               static_cast<unsigned char>(gruppen.size())};
    w.insert(w.end(), gruppen.begin(), gruppen.end());
    return w;
}

TEST_F(FtElement, DecoderLengthFormsAndValuesThatDoNotFit) {
    const struct {
        const char* fall;
        Bytes gruppen;
        int zeile;
        // An empty text means that the row is judged by its number instead.
        std::string text;
        uint32_t zahl;
    } faelle[] = {
        {"length with bit 15",
         Hex("018008"
             "028005"
             "5553455231"),
         FTE_VFD_OWNER_ID, "USER1", 0},
        {"length without bit 15",
         Hex("010008"
             "020005"
             "5553455232"),
         FTE_VFD_OWNER_ID, "USER2", 0},
        {"bits 11-14 do not count",
         Hex("01f808"
             "02f805"
             "5553455233"),
         FTE_VFD_OWNER_ID, "USER3", 0},
        {"I of 1 byte",
         Hex("0100040b0001"
             "07"),
         FTE_VFD_RETENTION_PERIOD, "", 7},
        {"I of 3 bytes",
         Hex("0100060b0003"
             "010203"),
         FTE_VFD_RETENTION_PERIOD, "", 0x010203},
        {"I of 5 bytes is skipped",
         Hex("0100080b0005"
             "0102030405"),
         FTE_VFD_RETENTION_PERIOD, "", 0},
        {"S longer than its storage is cut",
         [] {
             // The group's 0x26 = 38 is the 3-byte head plus 0x23 = 35 letters. The storage takes
             // 32 of them, so the expected text is A to Z followed by A to F, and the last three
             // letters are dropped without an error.
             Bytes g = Hex("010026"
                           "020023");
             for (int i = 0; i < 35; ++i)
                 g.push_back(static_cast<unsigned char>('A' + i % 26));
             return g;
         }(),
         FTE_VFD_OWNER_ID, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF", 0},
    };
    for (const auto& f : faelle) {
        // A new area for each row: the skipped 5-byte number is expected to read 0, which a value
        // left from the row before would spoil.
        Bereich b;
        const Bytes w = Gehuellt(f.gruppen);
        EXPECT_EQ(0, ftndms_extract(b, w.data(), static_cast<int>(w.size()))) << f.fall << Alles();
        if (!f.text.empty()) {
            EXPECT_EQ(f.text, FtNeu_ElemText(b, f.zeile)) << f.fall;
        } else {
            EXPECT_EQ(f.zahl, FtNeu_ElemZahl(b, f.zeile)) << f.fall;
        }
    }

    // A B value longer than its row is cut to the row; a P text that fills its
    // buffer keeps room for the terminator.
    Bereich b;
    // The element brings 6 bytes and the group 3 + 6 = 9, but the row keeps two, so 11 22 remain
    // and the decoder still returns 0.
    const Bytes w = Gehuellt(Hex("060009"
                                 "010006"
                                 "112233445566"));
    ASSERT_EQ(0, ftndms_extract(b, w.data(), static_cast<int>(w.size())));
    EXPECT_EQ(Hex("1122"), FtNeu_ElemBytes(b, FTE_DDD_PROTOCOL_DIAGNOSE));
    Bytes lang = Hex("010203"
                     "010200");
    // 512 letters match the length 0x0200 and the group's 0x0203 = 3 + 512. One place goes to the
    // terminator, which leaves 511.
    lang.insert(lang.end(), 512, 'X');
    const Bytes wl = Gehuellt(lang);
    ASSERT_EQ(0, ftndms_extract(b, wl.data(), static_cast<int>(wl.size())));
    EXPECT_EQ(std::string(511, 'X'), FtNeu_ElemText(b, FTE_VFD_FILE_ID));
}

TEST_F(FtElement, VolumeEntriesCarryTheirNumber) {
    Bereich b;
    // Each entry's length includes the number byte: 4 is the number 2 plus "ABC", 9 is the number
    // 0x10 = 16 plus eight letters. The last entry has the number 0x11 = 17, above the highest one
    // read below, and must not make the decoding fail.
    const Bytes w = Gehuellt(Hex("030018"
                                 "020004"
                                 "02414243"
                                 "020009"
                                 "104142434445464748"
                                 "020002"
                                 "1141"));
    ASSERT_EQ(0, ftndms_extract(b, w.data(), static_cast<int>(w.size())));
    EXPECT_EQ("ABC", FtNeu_ElemVolume(b, FTE_FHD_VOLUME_DESCRIPTION, 2));
    EXPECT_EQ("ABCDEFGH", FtNeu_ElemVolume(b, FTE_FHD_VOLUME_DESCRIPTION, 16));
    // The neighbours of the filled numbers have to stay empty, which would show an entry stored
    // one place off.
    for (int nr : {1, 3, 15})
        EXPECT_EQ("", FtNeu_ElemVolume(b, FTE_FHD_VOLUME_DESCRIPTION, nr)) << nr;
}

TEST_F(FtElement, StructureUnitsMoveByLevelNumber) {
    // Two units: level number 1 then 2, each moved when the next level-2 element begins.
    const Bytes vfd = Hex("01001b"
                          "0c0009"
                          "010001"
                          "01"
                          "030002"
                          "0102"
                          "0c0008"
                          "010001"
                          "02"
                          "040001"
                          "41"
                          "020001"
                          "55");
    Bereich b;
    // The group's 0x1b = 27 bytes are two units of 3 + 9 and 3 + 8 and an owner id of 3 + 1. That
    // owner id is the next level-2 element which lets the second unit move, so it has to stay at
    // the end.
    const Bytes w = Gehuellt(vfd);
    ASSERT_EQ(0, ftndms_extract(b, w.data(), static_cast<int>(w.size()))) << Alles();
    EXPECT_EQ(1u, FtNeu_ElemZahl(b, FTE_VFD_STRUCTURE_UNIT_1));
    EXPECT_EQ(1u, FtNeu_ElemZahl(b, FTE_VFD3_LEVEL_NUMBER_1));
    // B values move with their lengths.
    EXPECT_EQ(Hex("0102"), FtNeu_ElemBytes(b, FTE_VFD3_ADDR_METHOD_1));
    EXPECT_EQ(Hex("41"), FtNeu_ElemBytes(b, FTE_VFD3_DATA_TYPE_2));
    // With true the value comes in the full width of its row, the one received byte 41 filled up
    // with 00; without it just the received length is returned.
    EXPECT_EQ(Hex("4100"), FtNeu_ElemBytes(b, FTE_VFD3_DATA_TYPE_2, true));
    EXPECT_EQ(1u, FtNeu_ElemZahl(b, FTE_VFD_STRUCTURE_UNIT_2));
    EXPECT_EQ(2u, FtNeu_ElemZahl(b, FTE_VFD3_LEVEL_NUMBER_2));
    EXPECT_EQ("U", FtNeu_ElemText(b, FTE_VFD_OWNER_ID));
    EXPECT_EQ(0u, FtNeu_ElemZahl(b, FTE_VFD3_LEVEL_NUMBER_0)) << "unit 0 emptied after the move";
}

TEST_F(FtElement, UnknownElementsAreSkippedAndLengthFaultsReported) {
    {
        Bereich b;
        // Code 30 is no VFD parameter: reported with the path, the next one still decoded.
        const Bytes w = Gehuellt(Hex("010008"
                                     "1e0001"
                                     "ff"
                                     "020001"
                                     "5a"));
        EXPECT_EQ(0, ftndms_extract(b, w.data(), static_cast<int>(w.size())));
        EXPECT_EQ("Z", FtNeu_ElemText(b, FTE_VFD_OWNER_ID));
        EXPECT_TRUE(Hat("Stufe nicht da:")) << Alles();
        // Each step of the path gives level, code and length: the wrapper 3 with 11 bytes, VFD
        // with 8, and the unknown 0x1e = 30 with 1.
        EXPECT_TRUE(Hat("S0=W3(L11) S1=W1(L8) S2=W30(L1) ")) << Alles();
    }
    const struct {
        const char* fall;
        Bytes eingabe;
        // The text tells where the length failed: "Stufe" for a group or an element inside the
        // wrapper, "extract" for a wrapper itself. The last row starts with a complete empty
        // wrapper, so the heads of later wrappers are checked as well. E4 is the Latin-1 "ä", as
        // the lines are recorded.
        const char* meldung;
    } faelle[] = {
        {"element past its group",
         Gehuellt(Hex("010004"
                      "020005"
                      "41")),
         "L\xE4ngenfehler bei Stufe"},
        {"group past the wrapper",
         Gehuellt(Hex("010009"
                      "020001"
                      "41")),
         "L\xE4ngenfehler bei Stufe"},
        {"head cut in a group",
         Gehuellt(Hex("010002"
                      "0200")),
         "L\xE4ngenfehler bei Stufe"},
        {"wrapper past the input",
         Hex("030009"
             "010001"
             "41"),
         "L\xE4ngenfehler bei extract"},
        {"wrapper head cut", Hex("0300"), "L\xE4ngenfehler bei extract"},
        {"second wrapper cut",
         Hex("030000"
             "03"),
         "L\xE4ngenfehler bei extract"},
    };
    for (const auto& f : faelle) {
        Leeren();
        Bereich b;
        EXPECT_EQ(1, ftndms_extract(b, f.eingabe.data(), static_cast<int>(f.eingabe.size()))) << f.fall;
        EXPECT_TRUE(Hat(f.meldung)) << f.fall << Alles();
    }
}

TEST_F(FtElement, EncoderNeverWritesPastItsRoom) {
    Bereich b;
    FtNeu_ElemSetzText(b, FTE_VFD_FILE_ID, std::string(500, 'F'));
    const Bytes voll = Kodiert(b, FTSP_SENDEN);
    // No room at all, room for a bare head, room that ends early in the output, and one byte too
    // few for the whole.
    for (int platz : {0, 3, 10, static_cast<int>(voll.size()) - 1}) {
        // The 16 bytes of 0xEE lie behind the room the encoder is told about; any write beyond
        // platz changes one of them, without the test itself leaving its buffer.
        Bytes aus(static_cast<size_t>(platz) + 16, 0xEE);
        int n = -1;
        EXPECT_EQ(1, ftndms_compress(b, aus.data(), platz, &n, FTSP_SENDEN)) << platz;
        for (size_t i = static_cast<size_t>(platz); i < aus.size(); ++i)
            ASSERT_EQ(0xEE, aus[i]) << platz;
    }
    // Room of exactly the needed size must be enough, so the limit is neither overstepped nor
    // drawn one byte too tight.
    Bytes aus(voll.size());
    int n = -1;
    EXPECT_EQ(0, ftndms_compress(b, aus.data(), static_cast<int>(aus.size()), &n, FTSP_SENDEN));
    EXPECT_EQ(voll, aus);
}

TEST_F(FtElement, PasswordsNeverReachTheDump) {
    // Texts travel in EBCDIC, as the dump shows them.
    auto ebcdic = [](const char* t) {
        // Room for 16 characters, enough for the texts used here. No terminator is needed, since
        // the length is passed to the string.
        unsigned char e[16];
        const int n = static_cast<int>(std::strlen(t));
        FtNeu_AscEbcFeld(e, t, n);
        return std::string(reinterpret_cast<char*>(e), static_cast<size_t>(n));
    };
    Bereich b;
    FtNeu_ElemSetzText(b, FTE_UAD_USER_ID, ebcdic("KALWUSR"));
    FtNeu_ElemSetzText(b, FTE_UAD_USER_PASSWORD, ebcdic("GEHEIM99"));
    FtNeu_ElemSetzText(b, FTE_VFD_READ_PASSWORD, ebcdic("LESEPW77"));
    const Bytes d = Kodiert(b, FTSP_SENDEN);
    // The password must really be in the encoded bytes, otherwise its absence from the dump would
    // prove nothing.
    ASSERT_TRUE(Element(d, {2, 3}).has_value());
    const Bytes w = Gehuellt(d);
    Bereich ein;
    ASSERT_EQ(0, ftndms_extract(ein, w.data(), static_cast<int>(w.size())));
    // Only the dump leaves the password out; the decoded value itself arrives unchanged.
    EXPECT_EQ(ebcdic("GEHEIM99"), FtNeu_ElemText(ein, FTE_UAD_USER_PASSWORD));
    // Nothing was cleared since the test began, so this text covers the encoding as well as the
    // decoding.
    const std::string alles = Alles();
    // The user id has to be readable: it shows that the dump ran and turned EBCDIC into text, so a
    // password would have been found in the same form.
    EXPECT_NE(std::string::npos, alles.find("KALWUSR")) << alles;
    EXPECT_NE(std::string::npos, alles.find("UAD_user_password")) << alles;
    EXPECT_EQ(std::string::npos, alles.find("GEHEIM99")) << alles;
    EXPECT_EQ(std::string::npos, alles.find("LESEPW77")) << alles;
}

} // namespace
