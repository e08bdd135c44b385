// What an openFT host's refusals turn into: the texts of diagnostic codes,
// parameter references, reason bytes and submission failures, line by line
// and at their levels; the free text of the DDD group; an S_ABORT_DEMAND with
// element groups; and silence during a status query.
#include "openft/ftdiagnose.h"

#include "openft/ftelement.h"
#include "openft/ftneu.h"

#include "ftmitschnitt.h"
#include "packer_bytes.h"
#include "platform/ustring.h"

#include <memory>

namespace {

// The literals in the tables are UTF-8 while the recorded lines are compared as Latin-1, so "ü"
// has to go from the two bytes C3 BC to the single byte FC before a comparison can match.
std::string L1(const std::string& utf8) {
    return kalw::U16ToLatin1(kalw::Utf8ToU16(utf8));
}

// Puts its own auftrag behind the global ftneuauftrag for the length of one test, so the functions
// under test work with an object whose art a test can set.
class FtDiagnose : public FtMitschnitt {
  protected:
    FtNeuAuftrag auftrag;
    void SetUp() override {
        FtMitschnitt::SetUp();
        ftneuauftrag = &auftrag;
        // With art 1 the texts are recorded; with 5, as the status query test sets it, the same
        // calls stay silent.
        auftrag.art = 1;
    }
    void TearDown() override {
        // auftrag dies with the fixture, so the global must let go of it first or it would dangle
        // into the next test.
        ftneuauftrag = nullptr;
        FtMitschnitt::TearDown();
    }
    std::vector<std::string> Latin1(std::initializer_list<const char*> zeilen) {
        std::vector<std::string> v;
        for (const char* z : zeilen)
            v.push_back(L1(z));
        return v;
    }
};

TEST_F(FtDiagnose, CodesGiveTheirTextsAndResult) {
    const struct {
        // The top hex digit picks the first text, and the low 12 bits split into two halves of 6
        // bits, group and type. For 0x5384 that is 0x384 >> 6 = 14 and 0x384 & 63 = 4, hence "E /
        // 4"; 0x7082 gives 2/2 and 0x0341 gives 13/1. A zero half brings in "Zero =", as 0x0040
        // (1/0) and 0x0001 (0/1) show, and a pair without a name, such as 13/5, ends after the
        // blank. Under top digit F the rest is a failure type instead.
        uint16_t code;
        int ergebnis;
        // An empty list demands that nothing is recorded. Low bits of zero leave 0x8000, 0xA000,
        // 0xC000 and 0xD000 with one line, whereas 0xF000 still gets a second, because failure
        // type 0 has a text of its own.
        std::initializer_list<const char*> zeilen;
    } faelle[] = {
        {0xE000, 0, {}},
        {0xE123, 0, {}},
        {0x0081,
         1,
         {"Protokollelement bzw. Parameter nicht definiert", "Datei im Partnerrechner nicht vorhanden"}},
        {0x5384, 1, {"Protokollelement bzw. Parameter fehlt", "Parameter Group / Type = E / 4"}},
        {0xF000, 1, {"Protokoll-neutraler Fehler", "Dateiverwaltungs-Auftrag durchgeführt"}},
        {0xF01E, 1, {"Protokoll-neutraler Fehler", "Failure Type = 1E"}},
        {0xF001,
         1,
         {"Protokoll-neutraler Fehler", "Dateiübertragungs-Auftrag bzw.",
          "Dateiverzeichnisübertragungs-Auftrag abgebrochen"}},
        {0xF01D, 1, {"Protokoll-neutraler Fehler", "virtuelle Datei erlaubt nur lesenden Zugriff"}},
        {0x3042,
         1,
         {"Parameterwert syntaktisch unzulässig:", "a) bei Bitfolgen und Binärzahlen im Sinne",
          "   des NDMS-Benutzerdienstprotokolls,",
          "b) bei Zeichenfolgen bzw. Pfadnamen im Sinne der NDMS-Instanz",
          "Kennung, Account oder Passwort unzulaessig"}},
        {0x1084,
         1,
         {"Protokollelement bzw. Parameter nicht unterstützt",
          "Datei lese- / schreibgeschuetzt oder nicht vorhanden"}},
        {0x1086,
         1,
         {"Protokollelement bzw. Parameter nicht unterstützt",
          "Datei lese- / schreibgeschuetzt oder nicht vorhanden"}},
        {0x2093,
         1,
         {"Protokollelement bzw. Parameter unerwartet", "Keine Dateien entsprechen den Suchkriterien"}},
        {0x40C5,
         1,
         {"Parameterwert semantisch unzulässig im Sinne der NDMS-Instanz",
          "Kennung, Account oder Passwort unzulaessig"}},
        {0x6104,
         1,
         {"Protokollelement bzw. Parameter verdoppelt", "Datei im Partnerrechner bereits vorhanden"}},
        {0x7082, 1, {"Mehrfach angebbare Parameter zu häufig", "Parameter  2/2  fehlerhaft: OWNER_ID"}},
        {0x0341,
         1,
         {"Protokollelement bzw. Parameter nicht definiert", "Parameter  13/1  fehlerhaft: LEVELS"}},
        {0x0344,
         1,
         {"Protokollelement bzw. Parameter nicht definiert", "Parameter  13/4  fehlerhaft: VOLUMES"}},
        {0x0345, 1, {"Protokollelement bzw. Parameter nicht definiert", "Parameter  13/5  fehlerhaft: "}},
        {0x0040,
         1,
         {"Protokollelement bzw. Parameter nicht definiert", "Parameter  1/0  Zero = fehlerhaft: "}},
        {0x0001,
         1,
         {"Protokollelement bzw. Parameter nicht definiert", "Parameter  0/1  Zero = fehlerhaft: "}},
        {0x8000, 1, {"Parameterwert zu lang"}},
        {0xA000, 1, {"reserviert"}},
        {0xC000, 1, {"Die Folgeverarbeitung konnte nicht erfolgreich durchgeführt werden"}},
        {0xD000, 1, {"Ablehnung eines Protokollelementes bestätigt"}},
    };
    for (const auto& f : faelle) {
        // The whole record is compared below, so lines left from the previous row would make this
        // one fail.
        Leeren();
        EXPECT_EQ(f.ergebnis, FtNeu_Diagnose(f.code)) << std::hex << f.code;
        EXPECT_EQ(Latin1(f.zeilen), Zeilen()) << std::hex << f.code;
    }
}

TEST_F(FtDiagnose, LevelsOfTheLines) {
    // Failure type 0 is a note at level 9, the group text an error at level 1.
    Ft_Dump(nullptr, 0, FTDUMP_AUS);
    msgtype = 2;
    // 0xF000 yields one line on either side of this threshold: the group text at level 1 gets
    // through, the note at level 9 is held back.
    ftmeldstufe = 1;
    host.statusText.clear();
    FtNeu_Diagnose(0xF000);
    EXPECT_NE(std::u16string::npos, host.statusText.find(u"Protokoll-neutraler Fehler"));
    EXPECT_EQ(std::u16string::npos, host.statusText.find(u"Dateiverwaltungs"));
}

TEST_F(FtDiagnose, ReasonAndSubmissionTexts) {
    const struct {
        // Numbers without a text of their own, here 18 and 255, fall back to "Ursache" and the
        // decimal number instead of staying silent.
        int grund;
        std::initializer_list<const char*> zeilen;
    } gruende[] = {
        {0, {"Keine Ursache angegeben"}},
        {3, {"Betriebsmittelengpass, Verbindung wird später von", "ablehnender Instanz aufgebaut"}},
        {11, {"Verbindung wird ohne Verschlüsselung nicht akzeptiert"}},
        {17, {"Identifikation der Initiatorinstanz wird nicht akzeptiert"}},
        {18, {"Ursache 18"}},
        {255, {"Ursache 255"}},
    };
    for (const auto& f : gruende) {
        Leeren();
        FtNeu_GrundText(f.grund, 1);
        EXPECT_EQ(Latin1(f.zeilen), Zeilen()) << f.grund;
    }
    const struct {
        // The top hex digit does not count: 0x4004 is looked up as 4, and 0xFFFF is reported as
        // 0x0FFF = 4095.
        uint16_t code;
        std::initializer_list<const char*> zeilen;
    } subm[] = {
        {0x0000, {"Ursache nicht angegeben"}},
        {0x4004, {"FJAM-Benutzer unbekannt"}},
        {0x0007,
         {"Submission-Auftrag wird nach Wiederaufnahme ohne Verschlüsselung",
          "bzw. Datenintegritätsprüfung nicht fortgeführt"}},
        {0x0008, {"Submission-Fehler 8"}},
        {0xFFFF, {"Submission-Fehler 4095"}},
    };
    for (const auto& f : subm) {
        Leeren();
        FtNeu_SubmFehler(f.code);
        EXPECT_EQ(Latin1(f.zeilen), Zeilen()) << f.code;
    }
}

TEST_F(FtDiagnose, StatusQueryShowsNothingButKeepsResults) {
    auftrag.art = 5;
    // The silence must not touch the results: these are the same 1 and 0 as in the table of codes,
    // so a caller can still tell a failure from none.
    EXPECT_EQ(1, FtNeu_Diagnose(0x0081));
    EXPECT_EQ(0, FtNeu_Diagnose(0xE000));
    FtNeu_GrundText(3, 1);
    FtNeu_SubmFehler(2);
    FtNeu_ParamFehler(2, 1);
    // Checked once after all five calls, since the record gathers whatever any of them let
    // through.
    EXPECT_TRUE(Zeilen().empty()) << Alles();
}

// An S_ABORT_DEMAND as received: the PDU with its code at bytes 4-5 and, from
// offset 26, a DDD group with a diagnostic code and further details in EBCDIC.
Bytes AbbruchPdu(unsigned char art, uint16_t code, const Bytes& gruppen) {
    // Exactly 26 zero bytes, so that the appended groups begin at offset 26.
    Bytes pdu(26, 0);
    pdu[0] = 0x72;
    // This byte decides how the code is read: 0x02 makes it a submission code, 0 a diagnostic
    // code.
    pdu[1] = art;
    // High byte first: 0x0081 is stored as 00 81.
    pdu[4] = static_cast<unsigned char>(code >> 8);
    pdu[5] = static_cast<unsigned char>(code);
    pdu.insert(pdu.end(), gruppen.begin(), gruppen.end());
    return pdu;
}

TEST_F(FtDiagnose, AbortDemandWithAndWithoutGroups) {
    // "DATEI GESPERRT" in EBCDIC as the DDD's further details.
    const Bytes details = Hex("c4c1e3c5c940c7c5e2d7c5d9d9e3");
    // The group's length is the sum of its two elements with their 3-byte heads: 3 + 2 for the
    // code F005 and 3 + 14 for the details, together 22. The high length bytes are fixed at 0, so
    // details may not grow beyond 247 bytes.
    Bytes ddd = {6,
                 0,
                 static_cast<unsigned char>(3 + 2 + 3 + details.size()),
                 1,
                 0,
                 2,
                 0xF0,
                 0x05,
                 3,
                 0,
                 static_cast<unsigned char>(details.size())};
    ddd.insert(ddd.end(), details.begin(), details.end());
    const struct {
        const char* fall;
        Bytes pdu;
        std::initializer_list<const char*> zeilen;
    } faelle[] = {
        {"diagnostic code only",
         AbbruchPdu(0, 0x0081, {}),
         {"Protokollelement bzw. Parameter nicht definiert", "Datei im Partnerrechner nicht vorhanden"}},
        {"submission code", AbbruchPdu(0x02, 0x0003, {}), {"Betriebsmittelengpass"}},
        {"with a DDD group: its code is not shown again",
         AbbruchPdu(0, 0xF01C, ddd),
         {"Protokoll-neutraler Fehler", "Fehler in der Struktur der virtuellen Datei", "DATEI GESPERRT"}},
        {"cut short before the code", Bytes{0x72, 0, 0, 0, 0}, {}},
    };
    for (const auto& f : faelle) {
        Leeren();
        // The length passed is FTNEU_KOPF more than the bytes in pdu, although the pointer starts
        // at the PDU's first byte. The result is 0 in every row, even for the PDU cut short, so
        // the recorded lines tell the cases apart.
        EXPECT_EQ(0, FtNeu_AuswertSAD(f.pdu.data(), static_cast<int>(f.pdu.size()) + FTNEU_KOPF)) << f.fall;
        // The element dump writes its own lines between the messages (the
        // details among them, as an EBCDIC line): the messages must come in order.
        const std::vector<std::string> erwartet = Latin1(f.zeilen);
        const std::vector<std::string> zeilen = Zeilen();
        // The ordered search below has nothing to look for when the list is empty and would accept
        // any output, so this case needs its own check.
        if (erwartet.empty()) {
            EXPECT_TRUE(zeilen.empty()) << f.fall << "\n" << Alles();
        }
        auto it = zeilen.begin();
        for (const std::string& e : erwartet) {
            // Each search starts behind the previous hit, which enforces the order while skipping
            // dump lines in between.
            it = std::find(it, zeilen.end(), e);
            EXPECT_NE(zeilen.end(), it) << f.fall << ": " << e << "\n" << Alles();
            // Stepping past end() is undefined, so the search stops at the first missing line.
            if (it == zeilen.end()) break;
            ++it;
        }
    }
}

TEST_F(FtDiagnose, DddOfAnArea) {
    std::unique_ptr<FtNeuElementBereich> b(ftndms_getbuff());
    ASSERT_EQ(0, ftndms_malloc(b.get()));
    const unsigned char code[] = {0xE0, 0x00};
    FtNeu_ElemSetzBytes(b.get(), FTE_DDD_PROTOCOL_DIAGNOSE, code, 2);
    // The result is 1 as soon as there is something to tell: E000 alone gives 0, and the details
    // added next turn it into 1 although the code stays the same.
    EXPECT_EQ(0, FtNeu_DruckDDD(b.get(), false)) << "no failure, no details";
    FtNeu_ElemSetzText(b.get(), FTE_DDD_FURTHER_DETAILS, "\xC8\xC9"); // "HI"
    EXPECT_EQ(1, FtNeu_DruckDDD(b.get(), false));
    EXPECT_TRUE(Hat("HI")) << Alles();
    // The element storage has to be released while the area still exists; the unique_ptr deletes
    // the area itself at the end of the scope.
    FtNeu_ElemFree(b.get());
}

} // namespace
