// Message service.
// - Routing: MSG/ERR/INF as boxes interactively, as protocol lines in procedure
//   and batch mode; the switches meldausgabe, fehlerausgabe, meldstufe; fehlerflag.
// - Location report and internal-error report with the interpreter's record.
// - Limits: location text 2047, message 3488 511, system text 2100 characters.
// - Questions with scripted answers; Frage_Box answers itself in procedures.
// - System error texts, beeps, small helpers.
#include "commands/status.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldtab.h"
#include "core/meldung.h"
#include "core/progobjekte.h"
#include "prot_kontext.h"
#include "interp/kdokontext.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "view/kalview.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <filesystem>
#include <fstream>
#include <source_location>
#include <string>
#include <unistd.h>
#include <sys/stat.h>
#include <vector>

using namespace kalw;
namespace fs = std::filesystem;

namespace {

// Drives the message service against a host that records boxes and beeps, and checks which
// messages become boxes, which become protocol lines and what they say. Mode, switches, error flag
// and error counter are global variables, so the fixture sets them to a known start before each
// test. Prozedur switches to procedure mode, while batchmodus alone gives batch mode. Questions
// take their answers from host.boxAnswers, which a test fills before the call. Results are read
// from host.boxesShown, ProtZeilen and the globals.
struct TestHost : HeadlessUiHost {
    std::vector<BeepKind> beeps;
    void Beep(BeepKind k) override { beeps.push_back(k); }
};

// prozdoc stands in the global prozarbtab during a test, and the host is registered globally.
// TearDown has to remove both pointers before the fixture and its members are destroyed.
class Meldung : public ::testing::Test {
  protected:
    TestHost host;
    CKalDoc prozdoc;
    fs::path tmp;

    void SetUp() override {
        Reset_ProgKontext(); // the protocol area of an earlier test goes with it
        host.echoToStderr = false;
        SetUi(&host);
        Set_ResSprache(SPRACHE_DEU, {});
        prozstufe = 0;
        batchmodus = 0;
        meldausgabe = fehlerausgabe = meldstufe = 1;
        fehlerflag = 0;
        // Needed for the tests of internal errors: only the first one shows a box, so a count left
        // from an earlier test would suppress it.
        interrzaehler = 0;
        beep = 0;
        *kdokontext = KdoKontext{};
        prozzeilnum = 0;
        prozzeile = nullptr;
        prozarbtab[0] = nullptr;
        char muster[] = "/tmp/kalw_meldung_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(muster));
        tmp = muster;
    }
    void TearDown() override {
        SetUi(nullptr);
        Set_ResSprache(SPRACHE_DEU, {});
        prozstufe = 0;
        batchmodus = 0;
        prozarbtab[0] = nullptr;
        Reset_ProgKontext();
        fs::remove_all(tmp);
    }
    // Simulates a running procedure at level 1. Line numbers carry four decimals, so 20000 is
    // reported as 0002.0000. The text of the line must stay alive as long as messages may refer to
    // it.
    void Prozedur(short doknum, int zeilnum, const char16_t* zeile) {
        prozdoc.m_doknum = doknum;
        prozarbtab[0] = &prozdoc;
        prozstufe = 1;
        prozzeilnum = zeilnum;
        prozzeile = zeile;
    }
};

// ---- Routing ----

enum class Art { MSG, ERR, INF };
// Prozedur raises prozstufe and enters an area, Batch sets only batchmodus, and Interaktiv leaves
// both at zero.
enum class Modus { Interaktiv, Prozedur, Batch };

// The icon is compared only when a box is expected. Two protocol lines mean the message plus its
// location, one means the message alone.
struct RoutingFall {
    const char* bild;
    Art art;
    Modus modus;
    unsigned char meldaus, fehleraus;
    int boxen;             // boxes shown
    BoxIcon icon;          // icon of the box
    int zeilen;            // protocol lines
    const char16_t* erste; // first protocol line
    unsigned char flag;    // fehlerflag afterwards
};

TEST_F(Meldung, RoutingFollowsModeAndSwitches) {
    // The rows pin down these rules: outside interactive mode nothing becomes a box, MSG and ERR
    // bring a location line but INF does not, and fehlerausgabe governs ERR while meldausgabe
    // governs the other two. An ERR in a procedure or batch sets fehlerflag even when its output
    // is switched off; interactively the flag stays 0.
    const RoutingFall faelle[] = {
        {"MSG interactive -> warning box", Art::MSG, Modus::Interaktiv, 1, 1, 1, BoxIcon::Warning, 0, nullptr,
         0},
        {"ERR interactive -> stop box, flag untouched", Art::ERR, Modus::Interaktiv, 1, 1, 1, BoxIcon::Error,
         0, nullptr, 0},
        {"INF interactive -> info box", Art::INF, Modus::Interaktiv, 1, 1, 1, BoxIcon::Info, 0, nullptr, 0},
        {"MSG procedure -> MSG line + location", Art::MSG, Modus::Prozedur, 1, 1, 0, BoxIcon::None, 2,
         u"MSG: t", 0},
        {"ERR procedure -> ERR line + location + flag", Art::ERR, Modus::Prozedur, 1, 1, 0, BoxIcon::None, 2,
         u"ERR: t", 1},
        {"INF procedure -> one INF line", Art::INF, Modus::Prozedur, 1, 1, 0, BoxIcon::None, 1, u"INF: t", 0},
        {"MSG batch -> two lines", Art::MSG, Modus::Batch, 1, 1, 0, BoxIcon::None, 2, u"MSG: t", 0},
        {"ERR batch -> flag", Art::ERR, Modus::Batch, 1, 1, 0, BoxIcon::None, 2, u"ERR: t", 1},
        {"EMSG=N: ERR silent, flag still set", Art::ERR, Modus::Prozedur, 1, 0, 0, BoxIcon::None, 0, nullptr,
         1},
        {"LGMSG=N: MSG silent", Art::MSG, Modus::Prozedur, 0, 1, 0, BoxIcon::None, 0, nullptr, 0},
        {"LGMSG=N: INF silent", Art::INF, Modus::Batch, 0, 1, 0, BoxIcon::None, 0, nullptr, 0},
        {"LGMSG=N: ERR still written", Art::ERR, Modus::Prozedur, 0, 1, 0, BoxIcon::None, 2, u"ERR: t", 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bild);
        host.boxesShown.clear();
        // Empties the protocol, so that the line count below belongs to this row alone.
        ProtSchliessen();
        fehlerflag = 0;
        // Both modes go back to interactive first, because Prozedur leaves prozstufe at 1 and
        // would turn a later row into a procedure.
        prozstufe = 0;
        batchmodus = 0;
        if (f.modus == Modus::Prozedur) Prozedur(3, 10000, u"X");
        if (f.modus == Modus::Batch) batchmodus = 1;
        meldausgabe = f.meldaus;
        fehlerausgabe = f.fehleraus;
        switch (f.art) {
        case Art::MSG:
            Meld_MSG(u"t");
            break;
        case Art::ERR:
            Meld_ERR(u"t");
            break;
        case Art::INF:
            Meld_INF(u"t");
            break;
        }
        // Aborts on a wrong count, since the checks below index the box list.
        ASSERT_EQ(static_cast<size_t>(f.boxen), host.boxesShown.size());
        if (f.boxen) {
            EXPECT_EQ(f.icon, host.boxesShown[0].icon);
            EXPECT_EQ(BOX_OK, host.boxesShown[0].buttons);
            EXPECT_EQ(u"t", host.boxesShown[0].text);
        }
        ASSERT_EQ(static_cast<size_t>(f.zeilen), ProtZeilen().size());
        if (f.erste) {
            EXPECT_EQ(std::u16string(f.erste), ProtZeilen()[0]);
        }
        if (f.zeilen == 2) {
            EXPECT_EQ(u"   >>> ", ProtZeilen()[1].substr(0, 7));
        }
        EXPECT_EQ(f.flag, fehlerflag);
    }
}

TEST_F(Meldung, NumberFormsReportTheTableText) {
    Prozedur(3, 10000, u"X");
    Meld_ERRNr(3021);
    Meld_INFNr(3047);
    Meld_MSGNr(3104);
    // ERR gives two lines, INF one and MSG two, so the messages themselves stand at 0, 2 and 3.
    ASSERT_EQ(5u, ProtZeilen().size());
    EXPECT_EQ(u"ERR: Ungültige oder fehlende Parameter", ProtZeilen()[0]);
    EXPECT_EQ(u"INF: Suchbegriff wurde nicht gefunden", ProtZeilen()[2]);
    EXPECT_EQ(u"MSG: Es sind keine UNDO-Informationen vorhanden", ProtZeilen()[3]);
}

TEST_F(Meldung, EmptyTextStillMakesOneLine) {
    batchmodus = 1;
    // The prefix is written with its trailing blank even when there is nothing to follow it.
    Meld_INF(u"");
    ASSERT_EQ(1u, ProtZeilen().size());
    EXPECT_EQ(u"INF: ", ProtZeilen()[0]);
}

// ---- Location report ----

TEST_F(Meldung, LocationLineNamesLineAreaAndText) {
    // 20000 becomes 0002.0000, and the 5 in brackets is the m_doknum of the procedure's area.
    Prozedur(5, 20000, u"ON & FIND 'x'");
    Meld_MSG(u"m");
    ASSERT_EQ(2u, ProtZeilen().size());
    EXPECT_EQ(u"   >>> 0002.0000(5) ON & FIND 'x'", ProtZeilen()[1]);
}

TEST_F(Meldung, LocationInBatchWithoutProcedureNamesAreaZero) {
    batchmodus = 1;
    // Below 10000 the part before the point is zero: 1500 becomes 0000.1500. With no area in
    // prozarbtab[0] the number in brackets is 0.
    prozzeilnum = 1500;
    prozzeile = u"READ 'a'";
    // Without a lead text the location goes to the protocol as a line of its own.
    Meld_Stelle(nullptr);
    ASSERT_EQ(1u, ProtZeilen().size());
    EXPECT_EQ(u"   >>> 0000.1500(0) READ 'a'", ProtZeilen()[0]);
}

TEST_F(Meldung, DetailLevelAboveOneAddsStatusListing) {
    Prozedur(1, 10000, u"X");
    meldstufe = 3; // EMSG=Y,3
    Meld_ERR(u"e");
    // Message, location and at least one line of the listing. The exact length is left open, only
    // the start and the last line are fixed.
    ASSERT_LE(3u, ProtZeilen().size());
    EXPECT_EQ(u"ERR: e", ProtZeilen()[0]);
    EXPECT_EQ(u"   >>> ", ProtZeilen()[1].substr(0, 7));
    EXPECT_EQ(u"   No Variable was to print", ProtZeilen().back()); // no variables set: the closing note, indented
    ProtSchliessen();
    // At level 1 the same call is back to message and location, which shows that the extra lines
    // came from the level.
    meldstufe = 1;
    Meld_ERR(u"e");
    EXPECT_EQ(2u, ProtZeilen().size());
}

TEST_F(Meldung, LocationWithTextIsAnErrorBoxEvenInProcedures) {
    // A lead text turns the location report into a box: nothing happens interactively, while in a
    // procedure an error box appears and the protocol stays empty.
    Meld_Stelle(u"refused: ");
    EXPECT_TRUE(host.boxesShown.empty()); // interactive: nothing
    Prozedur(2, 10000, u"DIALOG");
    Meld_Stelle(u"refused: ");
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(BoxIcon::Error, host.boxesShown[0].icon);
    EXPECT_EQ(u"refused: ", host.boxesShown[0].text.substr(0, 9));
    EXPECT_TRUE(ProtZeilen().empty());
    EXPECT_EQ(u"refused: 0001.0000(2) DIALOG", host.boxesShown[0].text);
}

TEST_F(Meldung, LocationTextIsCutAt2047Characters) {
    const std::u16string lang(3000, u'z');
    Prozedur(7, 10000, lang.c_str());
    // Set above the 3000 characters of the line and put back at the end, because the fixture does
    // not reset it.
    maxsatzlen = 4000;
    Meld_Stelle(nullptr);
    ASSERT_EQ(1u, ProtZeilen().size());
    // The 7 characters of the "   >>> " marker come on top of the limit. The position counts
    // towards it: "0001.0000(7) " takes 13 of the 2047, leaving 2034 for the line.
    EXPECT_EQ(7 + MELD_STELLE_MAX, ProtZeilen()[0].size());
    maxsatzlen = 1024;
}

// ---- Internal errors ----

TEST_F(Meldung, InternalErrorShownOnceThenCounted) {
    Prozedur(1, 10000, u"X"); // shown in procedure mode too
    Meld_InternError(u"Freie Zelle nochmals frei");
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(BoxIcon::None, host.boxesShown[0].icon);
    EXPECT_EQ(BOX_OK, host.boxesShown[0].buttons);
    // 39 is the length of the prefix "Intern-Error: " (14) plus the message (25). Further lines
    // with the state of the interpreter follow it.
    EXPECT_EQ(u"Intern-Error: Freie Zelle nochmals frei", host.boxesShown[0].text.substr(0, 39));
    EXPECT_EQ(1u, interrzaehler);
    // The second error raises the counter to 2 but adds no box, so a fault that repeats does not
    // bury the user in boxes.
    Meld_InternError(u"again");
    EXPECT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(2u, interrzaehler);
    EXPECT_TRUE(ProtZeilen().empty());
}

TEST_F(Meldung, InternalErrorNamesTheCommandBeingExecuted) {
    CKalDoc doc, datadoc;
    doc.m_doknum = 4;
    datadoc.m_doknum = 6;
    CKalView view;
    std::u16string param = u"1,2";
    // copy writes no terminating zero. The expected "Par=1,2" relies on the rest of the view's
    // buffer being zero.
    param.copy(view.m_kdo.param, param.size());
    Prozedur(9, 30000, u"COPY 1,2");
    // The loop fields get distinct values where possible, so that a mix-up of end, step and
    // current value would show in the "loop" line.
    prozdoc.m_proz.loopbeg = 1;
    prozdoc.m_proz.loopend = 5;
    prozdoc.m_proz.loopstep = 1;
    prozdoc.m_proz.loopakt = 2;
    *kdokontext = KdoKontext{&doc, &view, u"COPY", u"COPY 1,2", 30000, 3, &datadoc, &prozdoc};
    // The three areas carry the numbers 4, 9 and 6 and must come out as Dok, prozarb and dataarb
    // in that order. Stufe=1 stems from the call of Prozedur above.
    Meld_InternError(u"boom");
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(u"Intern-Error: boom\nCmd=COPY \nPar=1,2 \nDok=4 Stufe=1 prozarb=9 dataarb=6 "
              u"\nloop beg=1 end=5 step=1 akt=2 zeilnum=30000 \nzeile=COPY 1,2 ",
              host.boxesShown[0].text);
}

TEST_F(Meldung, InternalErrorToleratesAnUnterminatedArgumentBuffer) {
    CKalView view;
    // Fills the whole buffer so that no zero ends it. The report must stop at the end of the
    // buffer by itself, and also cope with the null pointers in the record below.
    std::fill(std::begin(view.m_kdo.param), std::end(view.m_kdo.param), u'a');
    *kdokontext = KdoKontext{nullptr, &view, u"X", nullptr, 0, 2000, nullptr, nullptr};
    Meld_InternError(u"x");
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_NE(std::u16string::npos, host.boxesShown[0].text.find(std::u16string(1025, u'a')));
}

// ---- Record length overflow ----

TEST_F(Meldung, RecordLengthOverflowMarksAreaAndReports3488) {
    CKalDoc doc;
    // Set beforehand so that the check below can show that the overflow report clears it.
    doc.SetModifiedFlag(true);
    Meld_SatzlaengeUeber(&doc, u"CHANGE", u"'a'TO'bb'");
    EXPECT_EQ(1, doc.m_formstand.satzueberlauf);
    EXPECT_FALSE(doc.IsModified());
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(BoxIcon::Error, host.boxesShown[0].icon);
    EXPECT_EQ(u"Maximale Satzlänge bei Ausführung von Kommando \nCHANGE 'a'TO'bb'\nüberschritten",
              host.boxesShown[0].text);
}

TEST_F(Meldung, RecordLengthOverflowTextIsCutAt511Characters) {
    CKalDoc doc;
    Meld_SatzlaengeUeber(&doc, u"CHANGE", std::u16string(1000, u'x'));
    ASSERT_EQ(1u, host.boxesShown.size());
    // The limit holds for the finished text, with the command name and the fixed wording included,
    // not for the argument alone.
    EXPECT_EQ(MELD_3488_MAX, host.boxesShown[0].text.size());
    // The same report in batch mode must count as an error: the flag is cleared here and has to be
    // 1 after the call.
    fehlerflag = 0;
    batchmodus = 1;
    Meld_SatzlaengeUeber(&doc, u"CHANGE", u"x");
    EXPECT_EQ(1, fehlerflag);
}

// Lengths count UTF-16 units, and U+1F600 takes two. Cutting its text at 3 therefore gives only 2
// units, while a cut at 4 keeps the pair whole.
TEST_F(Meldung, CutNeverSplitsASurrogatePair) {
    struct {
        std::u16string ein;
        size_t n;
        std::u16string aus;
    } faelle[] = {
        {u"abc", 5, u"abc"},
        {u"abcdef", 3, u"abc"},
        {u"ab\U0001F600", 3, u"ab"}, // pair would be split: drop its first half
        {u"ab\U0001F600c", 4, u"ab\U0001F600"},
    };
    for (auto& f : faelle) {
        std::u16string s = f.ein;
        Meld_Kuerze(s, f.n);
        EXPECT_EQ(f.aus, s);
    }
}

// ---- Questions ----

TEST_F(Meldung, AreaOverwriteAsksOnlyForModifiedAreasWithRecords) {
    CKalDoc doc;
    doc.m_doknum = 3;
    doc.m_liste.satzanz = 12;
    // When there is nothing to lose the answer is yes without a box. A question needs both the
    // modified flag and a record count above zero, and the two calls here lack one each.
    EXPECT_EQ(ID_YES, Frage_ArbUeberschreib(&doc)); // unmodified
    doc.SetModifiedFlag(true);
    doc.m_liste.satzanz = 0;
    EXPECT_EQ(ID_YES, Frage_ArbUeberschreib(&doc)); // modified but empty
    EXPECT_TRUE(host.boxesShown.empty());
    doc.m_liste.satzanz = 12;
    // Scripted answers have to be in place before the call, as the question returns only with an
    // answer.
    host.boxAnswers = {ID_NO};
    EXPECT_EQ(ID_NO, Frage_ArbUeberschreib(&doc));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(BOX_YESNO, host.boxesShown[0].buttons);
    EXPECT_EQ(BoxIcon::Question, host.boxesShown[0].icon);
    EXPECT_EQ(1, host.boxesShown[0].defaultButton);
    EXPECT_EQ(u"Arbeitsbereich 3 enthält 12 Sätze\nund ist nicht gespeichert!\nWollen Sie diesen "
              u"Arbeitsbereich löschen\nund mit neuen Daten überschreiben?",
              host.boxesShown[0].text);
}

TEST_F(Meldung, QuestionsAnswerThemselvesInProcedures) {
    CKalDoc doc;
    doc.SetModifiedFlag(true);
    doc.m_liste.satzanz = 4;
    Prozedur(1, 10000, u"X");
    // The area is modified and holds records, so interactively this would ask. In a procedure
    // nobody can answer, and the result is yes.
    EXPECT_EQ(ID_YES, Frage_ArbUeberschreib(&doc));
    EXPECT_TRUE(host.boxesShown.empty());
    EXPECT_EQ(1u, ProtZeilen().size()); // the question as a time-stamped line
    // Sets both reasons for a question, so that neither of the two may open a box in a procedure.
    doc.m_formstand.formatkdo = 1;
    doc.m_formstand.rangedaten = 1;
    EXPECT_EQ(ID_YES, Frage_FormatGeaendert(&doc, u"/x"));
    EXPECT_TRUE(host.boxesShown.empty());
}

TEST_F(Meldung, FileOverwriteAsksOnlyForAnOpenableFile) {
    const fs::path datei = tmp / "vorhanden.txt";
    std::ofstream(datei) << "x\n";
    // A missing file, a directory and an empty name all pass without a question.
    EXPECT_EQ(ID_YES, Frage_DateiUeberschreib(NameFromNative((tmp / "fehlt.txt").string())));
    EXPECT_EQ(ID_YES, Frage_DateiUeberschreib(NameFromNative(tmp.string()))); // a directory
    EXPECT_EQ(ID_YES, Frage_DateiUeberschreib(u""));
    EXPECT_TRUE(host.boxesShown.empty());
    host.boxAnswers = {ID_NO};
    EXPECT_EQ(ID_NO, Frage_DateiUeberschreib(NameFromNative(datei.string())));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(BOX_YESNO, host.boxesShown[0].buttons);
    EXPECT_EQ(u"Datei\n" + NameFromNative(datei.string()) +
                  u"\nexistiert bereits!\nSoll diese Datei überschrieben werden?",
              host.boxesShown[0].text);
}

TEST_F(Meldung, FileOverwriteDoesNotHangOnAFifo) {
    // Opening a FIFO for reading normally blocks until a writer appears, and here none ever does.
    // The test passes only if the check for an existing file returns regardless.
    const fs::path fifo = tmp / "fifo";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    // Supplied in case the FIFO counts as an existing file; whether a box appears is left open.
    host.boxAnswers = {ID_YES};
    EXPECT_EQ(ID_YES, Frage_DateiUeberschreib(NameFromNative(fifo.string())));
}

TEST_F(Meldung, FormatChangedAsksRangeDataFirstThenTheCommand) {
    CKalDoc doc;
    // With neither formatkdo nor rangedaten set there is nothing to ask.
    EXPECT_EQ(ID_YES, Frage_FormatGeaendert(&doc, u"/a/b.txt"));
    EXPECT_TRUE(host.boxesShown.empty());

    doc.m_formstand.formatkdo = 1; // CODE
    host.boxAnswers = {ID_NO};
    EXPECT_EQ(ID_NO, Frage_FormatGeaendert(&doc, u"/a/b.txt"));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(
        u"Datei\n/a/b.txt\nwurde durch das Kommando CODE geändert!\n\nSoll die Datei im neuen Format "
        u"geschrieben werden?",
        host.boxesShown[0].text);

    host.boxesShown.clear();
    doc.m_formstand.rangedaten = 1;
    // Only one answer is scripted: a no to the range data question ends the matter before the
    // command question comes up, and rangedaten keeps its value.
    host.boxAnswers = {ID_NO};
    EXPECT_EQ(ID_NO, Frage_FormatGeaendert(&doc, u"/a/b.txt"));
    EXPECT_EQ(1u, host.boxesShown.size()); // 3068 not asked
    EXPECT_EQ(1, doc.m_formstand.rangedaten);

    host.boxesShown.clear();
    // Two yes answers lead through both questions. Accepting the first also clears rangedaten, as
    // checked below.
    host.boxAnswers = {ID_YES, ID_YES};
    EXPECT_EQ(ID_YES, Frage_FormatGeaendert(&doc, u"/a/b.txt"));
    EXPECT_EQ(2u, host.boxesShown.size());
    EXPECT_EQ(0, doc.m_formstand.rangedaten);
    EXPECT_EQ(u"Datei\n/a/b.txt\nwurde durch Angabe von Range-Daten",
              host.boxesShown[0].text.substr(0, 49));
}

TEST_F(Meldung, FormatChangedShortensLongNamesTo70Characters) {
    CKalDoc doc;
    doc.m_formstand.formatkdo = 5;
    // One slash and 99 letters make 100 characters, well above the limit of 70.
    const std::u16string name = u"/" + std::u16string(99, u'n');
    Frage_FormatGeaendert(&doc, name);
    ASSERT_EQ(1u, host.boxesShown.size());
    // The first 33 and the last 33 characters stay with four dots between them: 33 + 4 + 33 = 70.
    // The 105 below is 6 for "Datei\n", 70 for the name, 1 line break and 28 for the wording up to
    // ERS.
    const std::u16string kurz = name.substr(0, 33) + u"...." + name.substr(100 - 33);
    EXPECT_EQ(u"Datei\n" + kurz + u"\nwurde durch das Kommando ERS", host.boxesShown[0].text.substr(0, 105));
}

// ---- System error texts, beeps, helpers ----

TEST_F(Meldung, SystemErrorTexts) {
    // Starts with content, because error number 0 must clear the string and not merely leave it
    // alone.
    std::u16string t = u"old";
    Get_SysFehlerText(0, t);
    EXPECT_EQ(u"", t);
    Get_SysFehlerText(ENOENT, t);
    EXPECT_FALSE(t.empty());
    EXPECT_GE(SYSFEHLER_MAX, t.size());
    EXPECT_EQ(std::u16string::npos, t.find(u"Message not found"));
    // A number unknown to the system gets a text of the service's own that names the number.
    Get_SysFehlerText(999999, t);
    EXPECT_EQ(u"Message not found for errorcode = 999999", t);

    errno = 0;
    // Without an error the text is a single blank, not empty. The check for more than one
    // character below tells a real text from it.
    EXPECT_EQ(u" ", std::u16string(Get_ErrnoText()));
    errno = ENOENT;
    const std::u16string e = Get_ErrnoText();
    EXPECT_GT(e.size(), 1u);
}

// A failed open showed "No such file or directory" inside a German box: the
// library's English description is never translated.
TEST_F(Meldung, SystemErrorTextsFollowTheInterfaceLanguageWhereTheSystemHasAGermanLocale) {
    // The C library's German messages under a locale of the test's own.
    const fs::path quelle = tmp / "de_meldungen", ort = tmp / "locale";
    // Defines only the messages category, copied from de_DE. The other categories are missing on
    // purpose, which is why localedef is run with -c to write its output despite warnings.
    std::ofstream(quelle) << "LC_MESSAGES\ncopy \"de_DE\"\nEND LC_MESSAGES\n";
    fs::create_directories(ort);
    const std::string befehl = "localedef -c -f UTF-8 -i '" + quelle.string() + "' '" +
                               (ort / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    (void)std::system(befehl.c_str()); // warns of the categories left out
    // The exit status is ignored above, so the presence of the output decides whether the test can
    // run.
    if (!fs::exists(ort / "de_DE.UTF-8/LC_MESSAGES"))
        GTEST_SKIP() << "localedef or the German locale source is not installed";
    // The old value is copied into a string, since a later setenv may invalidate the pointer that
    // getenv returned.
    const char* alt = std::getenv("LOCPATH");
    const std::string altwert = alt ? alt : "";
    ::setenv("LOCPATH", ort.c_str(), 1);
    // newlocale returns a null handle when the locale cannot be loaded, so each use of de below is
    // guarded.
    const locale_t de = newlocale(LC_MESSAGES_MASK, "de_DE.UTF-8", nullptr);
    // Asks the C library directly whether German messages are available, independent of the
    // service. The text is copied before the locale is freed.
    const std::string probe = de ? strerror_l(ENOENT, de) : "";
    std::u16string t;
    // Has to run while LOCPATH still points to the test's directory, because the service looks for
    // a German locale too.
    Get_SysFehlerText(ENOSPC, t);
    if (de) freelocale(de);
    // The environment is restored before the skip below, which leaves the function at once and
    // would carry LOCPATH into later tests.
    if (alt)
        ::setenv("LOCPATH", altwert.c_str(), 1);
    else
        ::unsetenv("LOCPATH");
    if (probe != "Datei oder Verzeichnis nicht gefunden")
        GTEST_SKIP() << "the C library has no German messages here";
    EXPECT_EQ(u"Auf dem Gerät ist kein Speicherplatz mehr verfügbar", t);

    // With the interface in English the same error number must give the untranslated system text,
    // even after a German one was fetched.
    ASSERT_EQ(0, Set_ResSprache(SPRACHE_ENG, NameFromNative(std::string(KALW_BINARY_DIR) + "/kalw_en.txt")));
    Get_SysFehlerText(ENOSPC, t);
    EXPECT_EQ(u"No space left on device", t);
}

TEST_F(Meldung, BeepsOnlyWhenSwitchedOn) {
    // SetUp left beep at 0, so these two calls must not reach the host.
    Beep_Info();
    Beep_Warn();
    EXPECT_TRUE(host.beeps.empty());
    beep = 1;
    Beep_Info();
    Beep_Warn();
    EXPECT_EQ((std::vector<BeepKind>{BeepKind::Info, BeepKind::Warning}), host.beeps);
}

TEST_F(Meldung, SmallHelpers) {
    std::u16string s = u"<1>";
    // Each call appends the text and one blank, even for an empty text: "<1>" becomes "<1> " and
    // then "<1> Titel ".
    EXPECT_EQ(u"<1> Titel ", String_CatBlank(String_CatBlank(s, u""), u"Titel"));
    const char16_t* ende = nullptr;
    int fehler = 0;
    const char16_t text[] = u"+12x";
    // The sign is accepted and reading stops at the x, so ende points to index 3. Characters left
    // over are not an error.
    EXPECT_EQ(12, Get_ZahlInt(text, &ende, &fehler));
    EXPECT_EQ(text + 3, ende);
    EXPECT_EQ(0, fehler);
    const char16_t komma[] = u"1,5";
    // A decimal comma is read like a point. The check below makes sure that the caller's text is
    // not altered in the process.
    EXPECT_DOUBLE_EQ(1.5, Get_ZahlFloat(komma, &ende, &fehler));
    EXPECT_EQ(u"1,5", std::u16string(komma));
}

} // namespace
