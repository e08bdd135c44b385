// The file-send header lines, one by one into the connection block: every key,
// the values cut to their fields, DESTINATION= only behind a version above
// 1.0.0.0, 32 addresses and no more, and lines that are no header lines.
#include "openft/fsend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Passes header lines one at a time to Fsend_KopfZeile, which fills a connection block and reports
// each line as taken, as the end of the header or as unknown. The block is emptied first, because
// that sets the defaults and because lines build on earlier ones: addresses are counted up and
// DESTINATION= depends on the version already read. Only the last line's result is handed back, so
// a test that checks it puts the line in question last. The final test covers the version
// comparison by itself.
HostVerbindung Lies(const std::vector<std::string>& zeilen, int* letzter = nullptr) {
    HostVerbindung hv;
    Fsend_KopfLeeren(hv);
    int rc = FSENDZEILE_GENOMMEN;
    for (const std::string& z : zeilen)
        rc = Fsend_KopfZeile(hv, z);
    if (letzter) *letzter = rc;
    return hv;
}

TEST(FsendKopf, EveryKeyFillsItsField) {
    // VERSION= has to stand before DESTINATION=, or the destination would be refused.
    // RECFORM=V2048 fills two fields, the letter V and the number 2048, and LASTUPD= fills both
    // lastupd and lastupd2.
    const HostVerbindung hv =
        Lies({"VERSION=1.1.0.2", "SENDPORT=4711", "DESTINATION=ziel", "IPADDR=127.0.0.1", "IPADDR=10.0.0.2",
              "LASTUPD=2026-12-15 10:00", "FILE=$USER.DATEI.X", "HOST=BS2HOST", "CODE=EDF041", "ID=J1234",
              "RECFORM=V2048", "ISAM=Y", "BUFLEN=32000"});
    EXPECT_STREQ("1.1.0.2", hv.version);
    EXPECT_EQ(4711, hv.port);
    EXPECT_STREQ("ziel", hv.destination);
    ASSERT_EQ(2, hv.anzadr);
    EXPECT_STREQ("127.0.0.1", hv.ipadr[0]);
    EXPECT_STREQ("10.0.0.2", hv.ipadr[1]);
    EXPECT_STREQ("2026-12-15 10:00", hv.lastupd);
    EXPECT_STREQ("2026-12-15 10:00", hv.lastupd2);
    EXPECT_STREQ("$USER.DATEI.X", hv.datei);
    EXPECT_STREQ("BS2HOST", hv.host);
    EXPECT_STREQ("EDF041", hv.code);
    EXPECT_STREQ("J1234", hv.id);
    EXPECT_EQ('V', hv.recform);
    EXPECT_EQ(2048, hv.recformnr);
    EXPECT_EQ('Y', hv.isam);
    EXPECT_EQ(32000, hv.buflen);
}

TEST(FsendKopf, AbsentKeysKeepTheirDefaults) {
    // The start line is accepted but fills none of these fields, so what is checked here comes
    // from Fsend_KopfLeeren.
    const HostVerbindung hv = Lies({"KALW-HEADER-START"});
    EXPECT_STREQ("EBCDIC", hv.code);
    EXPECT_EQ('N', hv.isam);
    EXPECT_EQ(' ', hv.recform);
    EXPECT_EQ(0, hv.port);
    EXPECT_EQ(0, hv.anzadr);
    EXPECT_STREQ("", hv.lastupd);
}

TEST(FsendKopf, LinesAreClassifiedByTheirBeginning) {
    struct Fall {
        // The expected value belongs to the last line; those before it only prepare the block. In
        // the final row it is therefore VERSION=2 that is taken, not the DESTINATION= ahead of it.
        std::vector<std::string> zeilen;
        int erwartet;
    } faelle[] = {
        {{"KALW-HEADER-START>ZUBC"}, FSENDZEILE_GENOMMEN},
        {{"KALW-HEADER-END"}, FSENDZEILE_ENDE},
        {{"KALW-HEADER-ENDE und mehr"}, FSENDZEILE_ENDE},
        {{"version=1.0.0.0"}, FSENDZEILE_UNBEKANNT}, // keys are upper case
        {{"VERSION = 1"}, FSENDZEILE_UNBEKANNT},
        {{"Daten"}, FSENDZEILE_UNBEKANNT},
        {{""}, FSENDZEILE_UNBEKANNT},
        // DESTINATION= needs a version above 1.0.0.0 read before it
        {{"DESTINATION=x"}, FSENDZEILE_UNBEKANNT},
        {{"VERSION=1.0.0.0", "DESTINATION=x"}, FSENDZEILE_UNBEKANNT},
        {{"VERSION=1.0.0.1", "DESTINATION=x"}, FSENDZEILE_GENOMMEN},
        {{"DESTINATION=x", "VERSION=2"}, FSENDZEILE_GENOMMEN},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zeilen.back());
        int rc = -1;
        Lies(f.zeilen, &rc);
        EXPECT_EQ(f.erwartet, rc);
    }
}

TEST(FsendKopf, ThirtyTwoAddressesAndNoMore) {
    std::vector<std::string> zeilen;
    for (int i = 1; i <= 32; ++i)
        zeilen.push_back("IPADDR=10.0.0." + std::to_string(i));
    int rc = -1;
    HostVerbindung hv = Lies(zeilen, &rc);
    EXPECT_EQ(FSENDZEILE_GENOMMEN, rc);
    // Ends the test on a wrong count, before the last address is read at index 31.
    ASSERT_EQ(32, hv.anzadr);
    EXPECT_STREQ("10.0.0.32", hv.ipadr[31]);
    // The block is full, so the 33rd address is reported as unknown and the count stays at 32.
    EXPECT_EQ(FSENDZEILE_UNBEKANNT, Fsend_KopfZeile(hv, "IPADDR=10.0.0.33"));
    EXPECT_EQ(32, hv.anzadr);
}

TEST(FsendKopf, OverlongValuesAreCutToTheirFields) {
    const std::string lang(400, 'x');
    const HostVerbindung hv =
        Lies({"VERSION=" + lang, "DESTINATION=" + lang, "IPADDR=" + lang, "FILE=" + lang, "HOST=" + lang,
              "CODE=" + lang, "ID=" + lang, "LASTUPD=" + lang});
    // The comparison reads the field up to its closing zero, so it also shows that the cut text is
    // terminated.
    EXPECT_EQ(std::string(32, 'x'), hv.version);
    EXPECT_EQ(std::string(128, 'x'), hv.destination);
    EXPECT_EQ(std::string(32, 'x'), hv.ipadr[0]);
    EXPECT_EQ(std::string(259, 'x'), hv.datei);
    EXPECT_EQ(std::string(32, 'x'), hv.host);
    EXPECT_EQ(std::string(32, 'x'), hv.code);
    EXPECT_EQ(std::string(32, 'x'), hv.id);
    EXPECT_EQ(std::string(32, 'x'), hv.lastupd);
}

TEST(FsendKopf, NumbersAreReadAsDecimals) {
    // Leading blanks are skipped and reading stops at the first character that is no digit: "12ab"
    // gives 12, "abc" and an empty value give 0. A number too large for the field ends at
    // INT32_MAX, 2147483647.
    struct Fall {
        const char* zeile;
        int32_t port;
    } faelle[] = {
        {"SENDPORT=8080", 8080},
        {"SENDPORT= 81", 81},
        {"SENDPORT=12ab", 12},
        {"SENDPORT=abc", 0},
        {"SENDPORT=", 0},
        {"SENDPORT=-5", -5},
        {"SENDPORT=99999999999", INT32_MAX},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zeile);
        EXPECT_EQ(f.port, Lies({f.zeile}).port);
    }
    // A key with an empty value is not the same as an absent key: it replaces the defaults ' ' and
    // 'N' with 0.
    const HostVerbindung leer = Lies({"RECFORM=", "ISAM="});
    EXPECT_EQ(0, leer.recform);
    EXPECT_EQ(0, leer.recformnr);
    EXPECT_EQ(0, leer.isam);
}

TEST(FsendKopf, VersionsCompareByteWise) {
    struct Fall {
        const char* version;
        const char* mit;
        bool darueber;
    } faelle[] = {
        {"1.0.0.0", "1.0.0.0", false}, {"1.0.0.1", "1.0.0.0", true}, {"1.1.0.1", "1.1.0.1", false},
        {"1.1.0.2", "1.1.0.1", true},  {"2", "1.1.0.1", true},       {"", "1.0.0.0", false},
        {"1.0.0.0a", "1.0.0.0", true}, {"1.10", "1.9", false}, // bytes, not numbers
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.version);
        EXPECT_EQ(f.darueber, Fsend_VersionVergleich(f.version, f.mit) > 0);
    }
}

} // namespace
