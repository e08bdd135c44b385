// Listing entries of the openFT client: the line built from one entry's
// values, its name for plain and library requests, the organization and
// date rules, the job fields without a listing file, and the records of a
// received listing going through the collector.
#include "openft/ftdaten.h"
#include "openft/ftelement.h"
#include "openft/ftneu.h"
#include "openft/ftsitzung.h"

#include "ftmitschnitt.h"
#include "packer_bytes.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

namespace ftliste_pruef {

// The first operand is taken by value and extended, so sums can be chained while the caller's
// bytes stay unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One element: a code byte, the length of the value in two bytes with the high one first, then the
// value. El(9, {0x01}) gives 09 00 01 01. Values can be nested elements, whose headers then count
// towards the outer length; the length field holds at most 65535.
Bytes El(unsigned char code, const Bytes& wert) {
    return Bytes{code, static_cast<unsigned char>(wert.size() >> 8),
                 static_cast<unsigned char>(wert.size())} +
           wert;
}

Bytes Ebc(const std::string& s) {
    Bytes b(s.size());
    // The cast keeps characters above 0x7F from becoming a negative index where char is signed.
    for (size_t i = 0; i < s.size(); ++i)
        b[i] = FTNEU_ASC_EBC_STD[static_cast<unsigned char>(s[i])];
    return b;
}

// The values of one entry.
struct Eintrag {
    // The defaults describe an ordinary file, so a test sets just the values it is about. An empty
    // name or verz leaves its element out of the record altogether, instead of sending it with
    // length 0.
    std::string name, verz, eigner = "USER1", ccs = "EDF041";
    uint32_t groesse = 1234;
    // False leaves out the whole second structure unit, and with it form, satzlaenge and adresse.
    bool einheit2 = true;
    unsigned char form = 0x02; // size byte 0 of structure unit 2
    uint32_t satzlaenge = 100;
    Bytes adresse = {2, 1};
    // The year takes two bytes: 0x07E8 is 2024. Month, day, hour, minute and second follow with
    // one byte each.
    Bytes datum = {0x07, 0xE8, 3, 5, 10, 20, 30}; // 2024-03-05 10:20:30
    Bytes zugriff = {0x01}, kennwoerter = {0x09}, teilen = {2}, verfuegbar = {2};

    // Builds the record from the inside out: the single values are joined in vfd, each structure
    // unit is a nested element 12, and two elements with code 1 enclose the whole. Their lengths
    // come out right because El measures the finished content.
    Bytes Satz() const {
        Bytes vfd;
        if (!name.empty()) vfd = vfd + El(1, Ebc(name));
        if (!verz.empty()) vfd = vfd + El(19, Ebc(verz));
        vfd = vfd + El(2, Ebc(eigner)) + El(18, datum) + El(9, zugriff) + El(8, kennwoerter) +
              El(10, teilen) + El(20, Ebc(ccs)) + El(21, verfuegbar);
        // The size follows the two leading bytes with its highest byte first: 1234 is 00 00 04 D2.
        const Bytes g1 = {4,
                          2,
                          static_cast<unsigned char>(groesse >> 24),
                          static_cast<unsigned char>(groesse >> 16),
                          static_cast<unsigned char>(groesse >> 8),
                          static_cast<unsigned char>(groesse)};
        vfd = vfd + El(12, El(1, {1}) + El(2, g1));
        if (einheit2) {
            const Bytes g2 = {form,
                              2,
                              static_cast<unsigned char>(satzlaenge >> 24),
                              static_cast<unsigned char>(satzlaenge >> 16),
                              static_cast<unsigned char>(satzlaenge >> 8),
                              static_cast<unsigned char>(satzlaenge)};
            vfd = vfd + El(12, El(1, {2}) + El(2, g2) + El(3, adresse) + El(4, {8, 1}));
        }
        return El(1, El(1, vfd));
    }
};

// An entry is extracted into bereich, while anfrage holds the name the listing was asked for. Both
// areas belong to the fixture. The global ftneuauftrag points at the member auftrag, so it must be
// reset before the fixture goes away. Tests fill auftrag and anfrage first, then pass an Eintrag
// through Zeile and look at the line.
class FtListe : public FtMitschnitt {
  protected:
    FtNeuAuftrag auftrag;
    FtNeuElementBereich* bereich = nullptr;
    FtNeuElementBereich* anfrage = nullptr;
    std::string datei;

    static FtNeuElementBereich* Neu() {
        FtNeuElementBereich* b = ftndms_getbuff();
        EXPECT_TRUE(b);
        EXPECT_EQ(0, ftndms_malloc(b));
        FtNeu_ElemLeer(b);
        return b;
    }
    void SetUp() override {
        FtMitschnitt::SetUp();
        FtNeu_ElemTabInit();
        ftneuauftrag = &auftrag;
        bereich = Neu();
        anfrage = Neu();
        // Version 8 leaves host dates as they are, so the expected lines do not depend on the time
        // zone; HostDates shows the conversion from version 9.
        HostFtVersion = 8;
        datei = verz / "liste.txt";
    }
    void TearDown() override {
        for (auto* b : {bereich, anfrage}) {
            // The contents are released first, then the structure itself.
            FtNeu_ElemFree(b);
            delete b;
        }
        ftneuauftrag = nullptr;
        HostFtVersion = 0;
        FtMitschnitt::TearDown();
    }
    void Gelistet(const std::string& name) {
        // The name is stored in EBCDIC, as a partner's values are. The length is given explicitly,
        // and the temporary bytes live until the call has returned.
        FtNeu_ElemSetzText(anfrage, FTE_VFD_FILE_ID,
                           std::string(reinterpret_cast<const char*>(Ebc(name).data()), name.size()));
    }
    // The line of one entry, or "" when none was written.
    std::string Zeile(const Eintrag& e) {
        // Opening with "wb" empties the file, so the text read back belongs to this one entry.
        std::FILE* f = std::fopen(datei.c_str(), "wb");
        const Bytes s = e.Satz();
        EXPECT_EQ(0, FtNeu_ListEintrag(s.data(), static_cast<int>(s.size()), bereich, anfrage, f));
        // The line must be flushed before the file is opened for reading.
        std::fclose(f);
        std::ifstream in(datei, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string Name(const std::string& zeile) {
        // The name field covers columns 0 to 255 and is padded with blanks. The search backwards
        // from 255 ignores the fields behind it; an empty line or a blank field gives "".
        const size_t e = zeile.find_last_not_of(' ', 255);
        return zeile.substr(0, e == std::string::npos ? 0 : e + 1);
    }
};

TEST_F(FtListe, LineHasItsFixedFields) {
    Gelistet("X.");
    Eintrag e;
    e.name = "A.B";
    const std::string zeile = Zeile(e);
    // Five characters of name and 251 blanks fill the 256 columns, so the other fields start at a
    // fixed place.
    const std::string soll = "X.A.B" + std::string(251, ' ') +
                             "       1234  --R--  05.03.2024  10:20:30 R-XS   SAM V   100 "
                             "EDF041   USER1    #\x02-\r\n";
    EXPECT_EQ(soll, zeile);
}

TEST_F(FtListe, NamesOfPlainRequests) {
    // The listed name is the prefix of the entry's name. "./sub" gets a slash before "f", whereas
    // "abc" is joined directly to give "abcf". An entry with a directory and no file name is
    // marked D.
    const struct {
        const char* gelistet;
        unsigned char unix;
        const char* name;
        const char* verz;
        const char* soll;
        char art;
    } faelle[] = {
        {"X.", 0, "A.B", "", "X.A.B", '-'},    {"/home/x/", 1, "A.B", "", "/home/x/A.B", '-'},
        {"./sub", 1, "f", "", "./sub/f", '-'}, {"abc", 1, "f", "", "abcf", '-'},
        {"", 0, "A.B", "", "A.B", '-'},        {"/home/x/", 1, "", "unter", "/home/x/unter", 'D'},
    };
    for (const auto& f : faelle) {
        auftrag.unixpartner = f.unix;
        Gelistet(f.gelistet);
        Eintrag e;
        e.name = f.name;
        e.verz = f.verz;
        const std::string z = Zeile(e);
        EXPECT_EQ(f.soll, Name(z)) << f.gelistet;
        // The mark is the last character before the closing CR and LF.
        EXPECT_EQ(f.art, z[z.size() - 3]) << f.gelistet;
        EXPECT_EQ(f.art == 'D' ? "--R-D" : "--R--", z.substr(256 + 13, 5)) << f.gelistet;
    }
    // A directory "." without a file name is no entry.
    Eintrag punkt;
    punkt.verz = ".";
    EXPECT_EQ("", Zeile(punkt));
}

TEST_F(FtListe, NamesOfLibraryRequests) {
    auftrag.libmodus = 1;
    const struct {
        const char* gelistet;
        const char* name;
        const char* verz;
        const char* soll;
    } faelle[] = {
        {"LIB/S", "ELEM(1)", "", "LIB(S/ELEM(1))"},
        {"LIB/S/E(", "ELEM(1)", "", "LIB(S/ELEM/1)"},
        {"", "LIB/ELEM", "", "LIB(ELEM)"},
        {"LIB/S", "", "ELEM(2)", "LIB(S/ELEM/*old2))"},
        {"LIB", "", "S", "LIB(S)"},
    };
    for (const auto& f : faelle) {
        Gelistet(f.gelistet);
        Eintrag e;
        e.name = f.name;
        e.verz = f.verz;
        EXPECT_EQ(f.soll, Name(Zeile(e))) << f.gelistet << " " << f.name << f.verz;
    }
}

TEST_F(FtListe, ElementTypesAreCollectedUpTo90) {
    auftrag.libmodus = 1;
    auftrag.typlistda = 1;
    Gelistet("LIB");
    // One entry more than the list takes: T0 to T89 fill it and T90 is dropped without an error.
    // No entry writes a line, as Zeile returns "" each time.
    for (int i = 0; i < 91; ++i) {
        Eintrag e;
        e.verz = "T" + std::to_string(i);
        EXPECT_EQ("", Zeile(e));
    }
    EXPECT_EQ(90, auftrag.typanzahl);
    EXPECT_STREQ("T0", auftrag.eletypliste);
    // Each type has a slot of 9 bytes, so the last one starts at 89 * 9 = 801.
    EXPECT_STREQ("T89", auftrag.eletypliste + 89 * 9);
}

TEST_F(FtListe, OrganizationOfListingRecords) {
    // The size 0x80000001 has its top bit set and is negative as a signed number; it is shown as 0
    // with the organization FGG. With a directory the partner kind decides between DIR and PLAM.
    const struct {
        const char* fall;
        bool einheit2;
        const char* verz;
        unsigned char unix;
        uint32_t groesse;
        Bytes adresse;
        const char* org;
        const char* groessetext;
    } faelle[] = {
        {"plain", true, "", 0, 77, {2, 1}, "  SAM", "        77"},
        {"negative size", true, "", 0, 0x80000001u, {2, 1}, "  FGG", "         0"},
        {"indexed", true, "", 0, 5, {4, 2}, " ISAM", "         5"},
        {"no unit 2", false, "", 0, 5, {2, 1}, "  PAM", "         5"},
        {"directory, UNIX", false, "d", 1, 0, {2, 1}, "  DIR", "         0"},
        {"directory, BS2000", false, "d", 0, 0, {2, 1}, " PLAM", "         0"},
    };
    for (const auto& f : faelle) {
        auftrag.unixpartner = f.unix;
        Eintrag e;
        e.name = "N";
        e.verz = f.verz;
        e.einheit2 = f.einheit2;
        e.groesse = f.groesse;
        e.adresse = f.adresse;
        const std::string z = Zeile(e);
        // The organization ends at column 256 + 46 + 5 = 307, so a shorter line stops the test
        // before the fields are cut out.
        ASSERT_GT(z.size(), 310u) << f.fall;
        EXPECT_EQ(f.groessetext, z.substr(257, 10)) << f.fall;
        EXPECT_EQ(f.org, z.substr(256 + 46, 5)) << f.fall << "\n" << z;
    }
}

TEST_F(FtListe, HostDates) {
    const unsigned char d[7] = {0x07, 0xE8, 7, 1, 12, 0, 5};
    const unsigned char tag0[7] = {0x07, 0xE8, 7, 0, 12, 0, 5};
    const char* alt = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer from getenv. Later alt is just
    // tested for null, to tell an unset TZ from an empty one.
    const std::string altzone = alt ? alt : "";
    // Central European rules are spelled out, so the result does not depend on the machine's zone.
    // From version 9 the host's time is taken as UTC: 12:00:05 in July becomes 14:00:05, and 23:30
    // on 31 December becomes 00:30 on 1 January.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    int e[6];
    HostFtVersion = 8;
    FtNeu_HostDatum(e, d);
    EXPECT_EQ((std::vector<int>{2024, 7, 1, 12, 0, 5}), std::vector<int>(e, e + 6));
    HostFtVersion = 9;
    FtNeu_HostDatum(e, d);
    EXPECT_EQ((std::vector<int>{2024, 7, 1, 14, 0, 5}), std::vector<int>(e, e + 6)) << "summer time";
    const unsigned char winter[7] = {0x07, 0xE8, 12, 31, 23, 30, 0};
    FtNeu_HostDatum(e, winter);
    EXPECT_EQ((std::vector<int>{2025, 1, 1, 0, 30, 0}), std::vector<int>(e, e + 6)) << "over the year's end";
    FtNeu_HostDatum(e, tag0);
    EXPECT_EQ((std::vector<int>{2024, 7, 0, 12, 0, 5}), std::vector<int>(e, e + 6)) << "day 0 unconverted";
    if (alt)
        setenv("TZ", altzone.c_str(), 1);
    else
        unsetenv("TZ");
    // The C library has to take up the restored zone, or later tests would run with this one.
    tzset();
}

TEST_F(FtListe, WithoutAFileTheJobFieldsAreSet) {
    // Bit 0x04 decides for F and puts the 80 into lrecl; the other forms put it into blksize. In
    // 0x06 both 0x04 and 0x02 are set, and F wins.
    const struct {
        unsigned char form;
        char recfm;
        uint16_t lrecl, blksize;
    } faelle[] = {
        {0x04, 'F', 80, 0}, {0x02, 'V', 0, 80}, {0x01, 'U', 0, 80}, {0x06, 'F', 80, 0}, {0, '-', 0, 80}};
    for (const auto& f : faelle) {
        Eintrag e;
        e.name = "A";
        e.form = f.form;
        e.satzlaenge = 80;
        e.ccs = "EDF03DRV";
        const Bytes s = e.Satz();
        ASSERT_EQ(0, FtNeu_ListEintrag(s.data(), static_cast<int>(s.size()), bereich, anfrage, nullptr));
        EXPECT_EQ(f.recfm, auftrag.recfm) << int(f.form);
        EXPECT_EQ(f.lrecl, auftrag.lrecl) << int(f.form);
        EXPECT_EQ(f.blksize, auftrag.blksize) << int(f.form);
        EXPECT_EQ('S', auftrag.isamkz);
        EXPECT_STREQ("EDF03DRV", auftrag.ccsname);
    }
    // The attributes of a reply: the values are in the area already.
    Eintrag e;
    e.name = "A";
    e.form = 1;
    const Bytes s = e.Satz();
    ASSERT_EQ(0, ftndms_extract(bereich, s.data(), static_cast<int>(s.size())));
    // A null record of length 0 means that nothing is extracted and the values already in bereich
    // are used.
    ASSERT_EQ(0, FtNeu_ListEintrag(nullptr, 0, bereich, anfrage, nullptr));
    EXPECT_EQ('S', auftrag.isamkz); // data type 8 is no library element
    // The header announces 9 bytes and none follow, so the entry is refused.
    EXPECT_EQ(1, FtNeu_ListEintrag(Bytes{1, 0, 9}.data(), 3, bereich, anfrage, nullptr));
}

TEST_F(FtListe, ListingRecordsThroughTheCollector) {
    auftrag.art = 4;
    auftrag.satzform = 1;
    Gelistet("X.");
    // Dropping 3 bytes removes the outermost element header. The record header that takes its
    // place holds a four-byte length, which counts its own 6 bytes, and two zero bytes.
    auto satz = [](const Bytes& s) { // a listing record: the entry's groups behind a 6-byte header
        const Bytes gruppen(s.begin() + 3, s.end());
        const uint32_t n = static_cast<uint32_t>(gruppen.size() + 6);
        return Bytes{static_cast<unsigned char>(n >> 24),
                     static_cast<unsigned char>(n >> 16),
                     static_cast<unsigned char>(n >> 8),
                     static_cast<unsigned char>(n),
                     0,
                     0} +
               gruppen;
    };
    Eintrag a, b;
    a.name = "A";
    b.name = "B";
    // The closing record: 180 bytes and the 6-byte header make the 186 in its length field. It
    // must not appear as a line.
    Bytes schluss(180, 0);
    schluss[0] = schluss[1] = 1;
    Bytes bereich2 = satz(a.Satz()) + satz(b.Satz()) + Bytes{0, 0, 0, 186, 0, 0} + schluss;
    // Room behind the data, which the filling below leaves out.
    bereich2.resize(bereich2.size() + 16);
    std::FILE* f = std::fopen(datei.c_str(), "ab");
    FtNeuSammel s;
    s.bereich = bereich2.data();
    s.raum = static_cast<int>(bereich2.size());
    s.fuellung = s.raum - 16;
    // No more data will come, so the collector has to finish with what it holds; a filling of 0
    // afterwards shows that all records were consumed.
    s.ende = true;
    FtNeu_AusgTutot(f, s, bereich, anfrage);
    std::fclose(f);
    EXPECT_FALSE(s.fehler);
    EXPECT_EQ(0, s.fuellung);
    std::ifstream in(datei, std::ios::binary);
    std::vector<std::string> namen;
    for (std::string z; std::getline(in, z);)
        namen.push_back(Name(z));
    EXPECT_EQ((std::vector<std::string>{"X.A", "X.B"}), namen);
}

} // namespace ftliste_pruef
