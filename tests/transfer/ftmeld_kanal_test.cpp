// The transfer message channel: level filter and output kinds, the collected-lines
// box, the status pane, the dump file with its hex and EBCDIC forms, masked
// passwords, and the CCS name table.
#include "interp/proc_fixture.h"

#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/puffertab.h"
#include "transfer/ebcdiclatin1.h"
#include "transfer/ftmeldung.h"
#include "transfer/ftvariablen.h"

#include <fstream>
#include <sstream>

namespace {

using kalw::Utf8ToU16;

std::string Lies(const std::string& pfad) {
    std::ifstream in(pfad, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> ZeilenVon(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string z; std::getline(in, z);)
        v.push_back(z);
    return v;
}

class FtMeldKanal : public proctest::ProzTest {
  protected:
    std::string trace, dump;

    void SetUp() override {
        ProzTest::SetUp();
        trace = verz + "/trace.txt";
        dump = verz + "/dump.txt";
        const std::u16string t16 = Utf8ToU16(trace);
        std::copy(t16.begin(), t16.end(), debugdatei);
        debugdatei[t16.size()] = 0;
        debugwrite = 1;
        debugovr = 1;
        debugart[7] = u'1';
        msgtype = 2;
    }
    void TearDown() override {
        ftmeldstufe = 10;
        Ft_Dump(nullptr, 0, FTDUMP_AUS);
        Ft_MeldSammeln(nullptr);
        ftmeldstufe = 1;
        msgtype = 2;
        debugwrite = 0;
        debugovr = 0;
        ProzTest::TearDown();
    }
    // Level 10 or 11 with the dump file of the test.
    void DumpAn(int stufe) {
        ftmeldstufe = stufe;
        ASSERT_EQ(1, Ft_Dump(dump.c_str(), 0, FTDUMP_NAME));
    }
};

TEST_F(FtMeldKanal, LevelFilterShowsWhatPassesAndTracesEverything) {
    const struct {
        int stufe, meldung;
        bool gezeigt;
    } faelle[] = {
        {0, 1, true}, {0, 2, false}, {1, 1, true}, {1, 2, false}, {5, 5, true}, {5, 6, false}, {9, 9, true},
    };
    int nr = 0;
    for (const auto& f : faelle) {
        ftmeldstufe = f.stufe;
        const std::string text = "Meldung-" + std::to_string(++nr) + "-Ende";
        Ft_Meldung(Utf8ToU16(text), f.meldung);
        EXPECT_EQ(f.gezeigt, Protokoll().find(text) != std::string::npos) << text;
        EXPECT_NE(std::string::npos, Lies(trace).find(text)) << text;
    }
    // Level-1 messages in the protocol kind also reach the status line.
    ftmeldstufe = 1;
    Ft_Meldung(u"Fehler beim Holen", 1);
    EXPECT_NE(std::u16string::npos, statustext.find(u"Fehler beim Holen"));
}

TEST_F(FtMeldKanal, OutputKindsAndProgressFigures) {
    ftmeldstufe = 9;
    msgtype = 1;
    Ft_Meldung(u"in die Statuszeile", 3);
    EXPECT_NE(std::u16string::npos, statustext.find(u"in die Statuszeile"));
    EXPECT_EQ(std::string::npos, Protokoll().find("in die Statuszeile"));

    msgtype = 3; // shows nothing, still traced
    Ft_Meldung(u"nirgends gezeigt", 3);
    EXPECT_EQ(std::string::npos, Protokoll().find("nirgends gezeigt"));
    EXPECT_NE(std::string::npos, Lies(trace).find("nirgends gezeigt"));

    // Progress figures go to the status line whatever the level and kind, never to the trace.
    for (int kind : {0, 1, 2, 3}) {
        msgtype = kind;
        ftmeldstufe = 1;
        const std::u16string t = u"42% übertragen " + Utf8ToU16(std::to_string(kind));
        Ft_Meldung(t, 5);
        EXPECT_NE(std::u16string::npos, statustext.find(t)) << kind;
    }
    EXPECT_EQ(std::string::npos, Lies(trace).find("% "));
}

TEST_F(FtMeldKanal, StatusPaneAndFatalMessage) {
    EXPECT_EQ(1, Ft_MeldungA("Satz 17 von 20", 99));
    EXPECT_EQ(u"Satz 17 von 20", host.statusPanes[1]);
    Ft_Meldung(u"Verbindung steht", 99);
    EXPECT_EQ(u"Verbindung steht", host.statusPanes[1]);
    EXPECT_EQ(std::string::npos, Protokoll().find("Satz 17"));
    EXPECT_EQ(std::string::npos, Lies(trace).find("Satz 17"));

    Ft_Meldung(u"Speicher erschöpft", 0);
    ASSERT_EQ(2u, host.boxesShown.size()) << Boxen();
    EXPECT_EQ(u"Speicher erschöpft", host.boxesShown[0].text);
    EXPECT_EQ(u"Achtung - KALW wird abnormal beendet\nAttention - KALW is terminating abnormally",
              host.boxesShown[1].text);
    EXPECT_NE(std::string::npos, Protokoll().find("Speicher erschöpft"));
}

TEST_F(FtMeldKanal, NarrowMessagesAreCollectedInOneBox) {
    msgtype = 0;
    ftmeldstufe = 5;
    for (int i = 1; i <= 33; ++i)
        Ft_MeldungA(("Zeile " + std::to_string(i)).c_str(), 3);
    Ft_MeldungA("zu fein", 6); // filtered out: not collected
    // The 33rd line showed the first 32 together.
    ASSERT_EQ(1u, host.boxesShown.size());
    const std::vector<std::string> erste = ZeilenVon(proctest::U8(host.boxesShown[0].text));
    ASSERT_EQ(32u, erste.size());
    EXPECT_EQ("Zeile 1", erste.front());
    EXPECT_EQ("Zeile 32", erste.back());
    EXPECT_EQ(1, Ft_SammelZeilen());

    // Wide messages do not join the box.
    Ft_Meldung(u"breit", 2);
    EXPECT_EQ(1, Ft_SammelZeilen());

    Ft_MeldSammeln(nullptr); // end of the remote operation
    EXPECT_EQ("Zeile 33\n", proctest::U8(host.boxesShown.back().text));
    EXPECT_EQ(0, Ft_SammelZeilen());
    const size_t boxen = host.boxesShown.size();
    Ft_MeldSammeln(nullptr); // nothing collected: no empty box
    EXPECT_EQ(boxen, host.boxesShown.size());
    EXPECT_EQ(std::string::npos, Boxen().find("zu fein"));
    EXPECT_NE(std::string::npos, Lies(trace).find("zu fein"));

    // A full buffer shows what it holds before the next line goes in; an
    // oversized line is cut to fit alone.
    const std::u16string lang(3000, u'x'), riesig(5000, u'y');
    Ft_MeldSammeln(lang.c_str());
    Ft_MeldSammeln(lang.c_str());
    EXPECT_EQ(lang + u"\n", host.boxesShown.back().text);
    Ft_MeldSammeln(riesig.c_str());
    Ft_MeldSammeln(nullptr);
    EXPECT_EQ(static_cast<size_t>(FT_SAMMEL_MAX - 1), host.boxesShown.back().text.size());
}

TEST_F(FtMeldKanal, DumpFileOnlyFromLevelTen) {
    ftmeldstufe = 9;
    EXPECT_EQ(0, Ft_Dump(nullptr, 0, FTDUMP_FRAGE));
    EXPECT_EQ(0, Ft_Dump(dump.c_str(), 0, FTDUMP_NAME));
    EXPECT_TRUE(Ft_DumpName().empty());
    ftmeldstufe = 10;
    EXPECT_EQ(1, Ft_Dump(nullptr, 0, FTDUMP_FRAGE));
    EXPECT_EQ(1, Ft_MeldungA("ohne Namen", 9)); // no name: done without writing
    DumpAn(10);
    EXPECT_EQ(dump, Ft_DumpName());
    EXPECT_EQ(1, Ft_MeldungA("erste Zeile", 9));
    EXPECT_EQ(1, Ft_Dump("ohne Ende", 0, 101));
    EXPECT_EQ(1, Ft_Dump("|", 0, 1));
    EXPECT_EQ(1, Ft_Dump(nullptr, 0, FTDUMP_AUS));
    EXPECT_EQ(1, Ft_MeldungA("nach dem Ende", 9));
    EXPECT_EQ("erste Zeile\nohne Ende|\n", Lies(dump));

    // A dump file that cannot be opened is reported and the work goes on.
    const std::string falsch = verz + "/fehlt/dump.txt";
    ASSERT_EQ(1, Ft_Dump(falsch.c_str(), 0, FTDUMP_NAME));
    EXPECT_EQ(0, Ft_Dump("x", 0, 1));
    EXPECT_NE(std::string::npos, Protokoll().find("Error Opening DUMP-File")) << Protokoll();
    EXPECT_NE(std::string::npos, Protokoll().find(falsch));
}

TEST_F(FtMeldKanal, HexDumpBlocksAndColumns) {
    std::vector<unsigned char> daten(100);
    for (size_t i = 0; i < daten.size(); ++i)
        daten[i] = static_cast<unsigned char>(0xC1 + i % 9); // EBCDIC A..I
    daten[1] = 'a';                                          // ASCII a, EBCDIC '/' (0x61)
    const struct {
        int stufe, modus;
        size_t zeilen;
    } faelle[] = {{10, 4, 2}, {11, 4, 8}, {11, 3, 8}, {11, 104, 8}};
    for (const auto& f : faelle) {
        std::filesystem::remove(dump);
        DumpAn(f.stufe);
        ASSERT_EQ(1, Ft_Dump(daten.data(), static_cast<int>(daten.size()), f.modus));
        const std::vector<std::string> z = ZeilenVon(Lies(dump));
        ASSERT_EQ(f.zeilen, z.size()) << f.stufe << "/" << f.modus;
        for (const std::string& zeile : z)
            EXPECT_EQ(75u, zeile.size()) << zeile;
        EXPECT_EQ("      C161C3C4C5C6C7C8C9C1", z[1].substr(0, 26));
        if (f.modus % 100 == 4)
            EXPECT_EQ("00000 A /aC D E F G H I A ", z[0].substr(0, 26));
        else
            EXPECT_EQ("00000 \xC1 a \xC3 ", z[0].substr(0, 12));
        if (f.zeilen == 8) {
            EXPECT_EQ("00096 ", z[6].substr(0, 6));
            EXPECT_EQ(std::string(6, ' ') + "C7C8C9C1" + std::string(75 - 14, ' '), z[7]);
        }
    }
    std::filesystem::remove(dump);
    EXPECT_EQ(1, Ft_Dump(daten.data(), 0, 3)); // nothing to dump
    EXPECT_FALSE(std::filesystem::exists(dump) && !Lies(dump).empty());
}

TEST_F(FtMeldKanal, EbcdicTextLine) {
    DumpAn(10);
    // "HALLO" in EBCDIC, a control byte, a zero byte and what follows it.
    const unsigned char hallo[] = {0xC8, 0xC1, 0xD3, 0xD3, 0xD6, 0x15, 0x40, 0x00, 0xC1};
    EXPECT_EQ(1, Ft_Dump(hallo, sizeof hallo, 2));
    // Without a zero byte the line stops after 1030 bytes.
    std::vector<unsigned char> lang(1100, 0xF1);
    EXPECT_EQ(1, Ft_Dump(lang.data(), static_cast<int>(lang.size()), 102));
    EXPECT_EQ("HALLO  \n" + std::string(1030, '1'), Lies(dump));
}

TEST_F(FtMeldKanal, EbcdicColumnsReadTheOneTransferTable) {
    // 9F is the currency sign in Latin-1 EBCDIC but reads as 80, as the openFT
    // client's default table has it; 20 reads as 80 too.
    const std::pair<unsigned char, unsigned char> punkte[] = {
        {0x9F, 0x80}, {0x20, 0x80}, {0x40, ' '}, {0xC1, 'A'},  {0x81, 'a'}, {0xF9, '9'},
        {0x4F, '|'},  {0xBB, '['},  {0xFF, '~'}, {0x5F, 0x9F}, {0x4A, '`'}, {0xE0, 0xD9}};
    for (auto [ebcdic, latin1] : punkte)
        EXPECT_EQ(latin1, FT_EBCDIC_LATIN1[ebcdic]) << int(ebcdic);
    // The dump shows what is not printable ASCII as a blank.
    DumpAn(10);
    const unsigned char zeile[] = {0xC1, 0x9F, 0x4F, 0x5F, 0xBB, 0x00};
    EXPECT_EQ(1, Ft_Dump(zeile, sizeof zeile, 2));
    EXPECT_EQ("A | [\n", Lies(dump));
}

TEST_F(FtMeldKanal, PasswordsNeverInTheClear) {
    DumpAn(10);
    ftmeldstufe = 10;
    Ft_MeldungA("PUT: PASS Sesam123", 3);
    Ft_MeldungA("PASS Sesam123", 3);
    Ft_Meldung(u"/DO X,LP=Sesam123", 3);
    Ft_MeldungA("Error in Cmdo PASS, 530 refused", 3); // a message about the command keeps its text
    for (const std::string& ziel : {Lies(dump), Lies(trace), Protokoll()}) {
        EXPECT_EQ(std::string::npos, ziel.find("Sesam123")) << ziel;
        EXPECT_NE(std::string::npos, ziel.find("PASS ***")) << ziel;
    }
    // The transfer variables in the trace, listed and substituted.
    FtLaufVars vars;
    vars.lpass = vars.fpass = u"Sesam123";
    vars.operation = u'F';
    Ft_LaufVarsSetzen(vars);
    Ft_VarTrace();
    std::u16string folge = u"echo &LPass &FPass";
    Ft_VarErsetz(folge);
    Ft_VarLoeschen();
    EXPECT_NE(std::string::npos, Lies(trace).find("Wert = ***\n")) << Lies(trace);
    EXPECT_NE(std::string::npos, Lies(trace).find("echo *** ***")) << Lies(trace);
    // Not even the password's length shows.
    for (const std::string& ziel : {Lies(dump), Lies(trace), Protokoll()})
        EXPECT_EQ(std::string::npos, ziel.find("****")) << ziel;
    EXPECT_NE(std::string::npos, Lies(dump).find("Cmdo PASS, 530 refused"));
}

TEST_F(FtMeldKanal, CcsNameTable) {
    const struct {
        int index, variante;
        const char* name;
    } namen[] = {{0, 0, "EDF03"},     {1, 0, "EDF03IRV"}, {2, 1, "EDF03DRV"}, {3, 0, "EDF041"},
                 {17, 0, "UTF8"},     {36, 0, "ISO8859?"}, {37, 0, "EDF04XXX"}, {-1, 0, ""},
                 {38, 0, ""},         {1000, 1, ""}};
    for (const auto& n : namen)
        EXPECT_EQ(n.name, Get_CCSName(n.index, n.variante)) << n.index;
    const struct {
        const char* name;
        int index;
    } indizes[] = {{"utf8", 17}, {"EDF041", 3}, {"EDF04", -1}, {"", -1},
                   {"EDF03IRV", 1}, {"edf03drv", 2}, {"iso8859f", 35}, {"EDF04XXXX", -1}};
    for (const auto& i : indizes)
        EXPECT_EQ(i.index, Get_CCSIndex(i.name)) << i.name;
    for (int i = 0; i < FT_CCS_ANZAHL; ++i)
        EXPECT_EQ(i, Get_CCSIndex(Get_CCSName(i, 0))) << i;
    ftmeldstufe = 4;
    Get_CCSName(21, 0);
    Get_CCSIndex("utf16");
    Get_CCSIndex("EDF99");
    const std::string prot = Protokoll();
    EXPECT_NE(std::string::npos, prot.find("Get_CCSName: CCS for Index 21/0 = ISO88591")) << prot;
    EXPECT_NE(std::string::npos, prot.find("Get_CCSIndex: Index for utf16 = 18")) << prot;
    EXPECT_NE(std::string::npos, prot.find("Get_CCSIndex: No Index found for EDF99")) << prot;
}

} // namespace
