// Output protocol.
// - Work area 32: made by the first line (kind, names, title, view), one record
//   per complete line with whole line numbers, open lines continued, lines cut
//   to the record length, control characters as blanks, link references.
// - Protocol file: only with Write or a DO protocol, UTF-8, emptied at the first
//   line of a run unless Ovr; procedure messages reach area and file.
// - Begin and end of output: Erase clears before the next command's first line;
//   without Erase the end of output trims to Lines, keeps the current output and
//   renumbers above 9000.0000.
// - Page question after each full window: next page, all, cancel; never in batch
//   or without keywait.
// - Output panes, embedded mode, time-stamped lines, code conversion, secrets.
// - A record's bytes listed as one line give what the two calls prefix + code
//   text give, in every receiver and state; the protocol written out as text.
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/progobjekte.h"
#include "core/protokoll.h"
#include "view/ansicht_intern.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "dialogs/dialoghost.h"
#include "dialogs/prtweiter.h"
#include "interp/kdotext.h"
#include "interp/satzhilf.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "prot_kontext.h"
#include "protbild.h"
#include "tempverz.h"
#include "view/kalview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <source_location>
#include <string>
#include <vector>

using namespace kalw;

namespace {

// A main frame whose bottom bar shows or hides, with panes that keep their text.
struct TestRahmen : AusgRahmen {
    bool sichtbar = true;
    std::u16string pane[AUSGFENSTER_ANZ];
    int anfuegungen[AUSGFENSTER_ANZ] = {};
    std::vector<int> tabs;
    bool BottomBarSichtbar() override { return sichtbar; }
    void Select_BottomTab(int n) override { tabs.push_back(n); }
    void Pane_Anfuegen(int n, std::u16string_view text) override {
        pane[n] += text;
        ++anfuegungen[n];
    }
    int Pane_Zeilen(int n) override {
        return static_cast<int>(std::count(pane[n].begin(), pane[n].end(), u'\n'));
    }
    bool Pane_ErsteZeileWeg(int n) override {
        const size_t p = pane[n].find(u'\n');
        if (p == std::u16string::npos) return false;
        pane[n].erase(0, p + 1);
        return true;
    }
    void Pane_Leeren(int n) override { pane[n].clear(); }
};

class Protokoll : public ::testing::Test {
  protected:
    HeadlessUiHost host;
    HeadlessDialogHost dialoge;
    TempVerz tmp;
    std::u16string protpuf; // the File setting
    char16_t* altprotdatei = nullptr;
    int viewzeilen = 0; // data rows of the views of new areas; 0 makes no view
    std::vector<std::unique_ptr<CKalView>> views;

    void SetUp() override {
        ASSERT_FALSE(tmp.pfad.empty());
        host.echoToStderr = false;
        SetUi(&host);
        SetDialogs(&dialoge);
        Reset_ProgKontext();
        altprotdatei = protdatei;
        Setze_Datei(NameFromNative(tmp / "prot.txt"));
        auto& dm = Prog_Objekte().dokumente;
        dm.onNewFrame = [this](CDocBase* doc) {
            if (viewzeilen > 0) {
                views.push_back(std::make_unique<CKalView>());
                views.back()->m_raster.datenzeilen = viewzeilen;
                views.back()->AttachDocument(doc);
            }
            return true;
        };
        dm.onCloseView = [](CViewBase* v) { v->DetachDocument(); };
    }
    void TearDown() override {
        Reset_ProgKontext();
        protdatei = altprotdatei;
        SetDialogs(nullptr);
        SetUi(nullptr);
    }

    void Setze_Datei(const std::u16string& name) {
        protpuf = name;
        protdatei = protpuf.data();
    }
    std::string Datei() const { return LiesDatei(tmp / "prot.txt"); }

    // A user area as the current one (the protocol shows its output only then).
    CKalDoc* UserArb() {
        vorwahldoknum = -1;
        aktdoc = static_cast<CKalDoc*>(Prog_Objekte().dokumente.OpenNewDocument());
        return aktdoc;
    }
    static CKalDoc* Arb() { return doktab[ARB_PROTOKOLL]; }
    static std::vector<int32_t> Nummern() {
        std::vector<int32_t> n;
        for (FarRef r = Arb()->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, Arb(), nullptr))
            n.push_back(Get_Satz(r, Arb())->zeilnum);
        return n;
    }
    static CKalView* ErsteView() {
        return Arb() && !Arb()->Views().empty() ? static_cast<CKalView*>(Arb()->Views().front()) : nullptr;
    }
    static void Zeilen(std::initializer_list<const char16_t*> texte) {
        for (const char16_t* t : texte)
            Prot_Text(t, 0, 1);
    }
};

using Texte = std::vector<std::u16string>;

// ---- Work area 32 ----

TEST_F(Protokoll, FirstLineMakesAreaThirtyTwo) {
    viewzeilen = 20;
    CKalDoc* user = UserArb();
    kdofeldzahlanf = 0;
    EXPECT_EQ(nullptr, Arb());
    EXPECT_EQ(0, Prot_Text(u"erste", 0, 1));
    ASSERT_NE(nullptr, Arb());
    EXPECT_EQ(ARBART_PROTOKOLL, Arb()->m_arbstand.arbart);
    EXPECT_EQ(u"AUSG.PRT", Arb()->GetPathName());
    EXPECT_EQ(u"AUSG.PRT", Arb()->m_dateiname);
    EXPECT_EQ(u"<32> Ausgabe-Protokoll", Arb()->GetTitle());
    EXPECT_EQ(anzeigecode, Arb()->m_format.code);
    CKalView* view = ErsteView();
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(std::all_of(std::begin(view->m_kdofeld), std::end(view->m_kdofeld),
                            [](char16_t c) { return c == u' '; }));
    EXPECT_EQ(0, view->m_schalter.zeilnrmodus);
    EXPECT_EQ(Arb()->m_liste.erstsatz, view->m_topsatz);
    EXPECT_EQ(1, Arb()->m_neumessen);

    Prot_Text(u"zweite", 0, 1);
    EXPECT_EQ((Texte{u"erste", u"zweite"}), ProtZeilen());
    EXPECT_EQ((std::vector<int32_t>{10000, 20000}), Nummern());
    EXPECT_FALSE(Arb()->IsModified()); // the protocol kind never gets the mark
    EXPECT_EQ(user->m_doknum, echtdoknum);
    EXPECT_EQ(1, kdofeldzahlanf);
    EXPECT_TRUE(host.boxesShown.empty());
}

TEST_F(Protokoll, NewLineTakesTheNextWholeNumber) {
    Zeilen({u"a", u"b"});
    Get_Satz(Arb()->m_liste.letztsatz, Arb())->zeilnum = 25000; // 2.5000
    Zeilen({u"c"});
    EXPECT_EQ((std::vector<int32_t>{10000, 25000, 30000}), Nummern());
}

TEST_F(Protokoll, OpenLinesContinueTheLastRecord) {
    Prot_Text(u"ab", 0, 0);
    Prot_Text(u"cd", 0, 1);
    Prot_Text(u"ef", 0, 0);
    EXPECT_EQ((Texte{u"abcd", u"ef"}), ProtZeilen());
    Prot_Text(u"gh", 0, 1);
    EXPECT_EQ((Texte{u"abcd", u"efgh"}), ProtZeilen());
    // An area made anew starts with a new record even after an open line.
    Prot_Text(u"offen", 0, 0);
    ProtSchliessen();
    Prot_Text(u"neu", 0, 1);
    EXPECT_EQ((Texte{u"neu"}), ProtZeilen());
}

TEST_F(Protokoll, LinesAreCutToTheRecordLength) {
    maxsatzlen = 10;
    Prot_PrefixText(u"PREFIX: ", 0, u"0123456789", 0, 1);
    Prot_PrefixText(u"0123456789ABC", 0, u"rest", 0, 1);
    Prot_PrefixText(u"xyz", 2, u"abc", 1, 1); // explicit lengths
    Prot_PrefixText(nullptr, 0, u"t", -1, 1); // nothing given: an empty line
    Prot_Text(u"12345678", 0, 0);
    Prot_Text(u"abcdef", 0, 1); // the open record stays within the limit
    EXPECT_EQ((Texte{u"PREFIX: 01", u"0123456789", u"xya", u"", u"12345678ab"}), ProtZeilen());
}

TEST_F(Protokoll, ControlCharactersBecomeBlanksExceptInThePane) {
    TestRahmen rahmen;
    Set_AusgRahmen(&rahmen);
    protwrite = 1;
    ausgfensternr = 0;
    Prot_Text(u"a\tb\nc\x01", 0, 1);
    Prot_Abschluss(4);
    EXPECT_EQ((Texte{u"a b c "}), ProtZeilen());
    EXPECT_EQ("a b c \n", Datei());
    EXPECT_EQ(u"a\tb\nc\x01\n", rahmen.pane[0]);
}

// Long lines are tested eight characters at a time: a control character in
// the first, a later or the last, partial group, or none; characters above
// 0x7FFF are no control characters.
TEST_F(Protokoll, ControlCharactersAnywhereInALongLine) {
    const std::u16string grund = u"0123456789ABCDEFGHIJKLMNOPQRSTU\xFFFF\x20AC\x8000 -";
    Texte soll;
    for (size_t stelle : {size_t(0), size_t(7), size_t(8), size_t(17), grund.size() - 1, grund.size()}) {
        std::u16string t = grund, s = grund;
        if (stelle < grund.size()) {
            t[stelle] = stelle % 2 ? u'\x1F' : u'\0';
            s[stelle] = u' ';
        }
        Prot_Text(t.c_str(), static_cast<int>(t.size()), 1);
        soll.push_back(s);
    }
    Prot_Text(u"      \x1F\x1F       \x20\x7F", 0, 1);
    soll.push_back(u"                \x7F");
    EXPECT_EQ(soll, ProtZeilen());
}

TEST_F(Protokoll, RecordKeepsTheReferenceItReportsOn) {
    const FarRef verweis{SATZ_MEM, 0x12345, 0};
    Prot_TextRef(u"treffer", 0, 1, verweis);
    Prot_Text(u"ohne", 0, 1);
    ASSERT_NE(nullptr, Arb());
    const FarRef erst = Arb()->m_liste.erstsatz;
    EXPECT_EQ(verweis, Prot_Verweis(erst, Arb()));
    EXPECT_EQ(nullref, Prot_Verweis(Arb()->m_liste.letztsatz, Arb()));
    // A text appended to an open line takes the newer reference.
    Prot_Text(u"x", 0, 0);
    Prot_TextRef(u"y", 0, 1, verweis);
    EXPECT_EQ(verweis, Prot_Verweis(Arb()->m_liste.letztsatz, Arb()));
}

// The link lives beside the header: it comes back from the page file, outlives
// the line's character marks coming and going, stays with the place in the
// sort's exchange, and a header linked anew has none.
TEST_F(Protokoll, TheLinkSurvivesWhatTheHeaderSurvives) {
    CKalDoc* user = UserArb();
    user->m_datenort = DATENORT_D;
    pagcacheslots = 3;
    ::setenv("TMP", tmp.pfad.c_str(), 1);
    const FarRef verweis{SATZ_PAG, 0x12345, 0x81};
    Prot_TextRef(u"eins", 0, 1, verweis);
    for (int i = 0; i < 10; ++i)
        Prot_Text(u"zwei", 0, 1);
    ::unsetenv("TMP");
    CKalDoc* arb = Arb();
    ASSERT_EQ(DATENORT_D, arb->m_datenort);
    const FarRef erst = arb->m_liste.erstsatz;
    const FarRef zweit = Get_NextSatz(erst, arb, nullptr);
    ASSERT_EQ(SATZ_PAG, Ref_Art(erst));
    for (FarRef r = zweit; !Ref_Null(r); r = Get_NextSatz(r, arb, nullptr)) // evicts the first header
        EXPECT_EQ(nullref, Prot_Verweis(r, arb));
    EXPECT_EQ(verweis, Prot_Verweis(erst, arb));
    EXPECT_EQ(1, Get_Satz(erst, arb)->zusatzkurz); // the reference alone: a short block

    // Marks make the block whole and keep the reference; the short block is
    // taken by the next listed line.
    const std::u16string marken(4, u'\x0101');
    const FarRef t2 = Mem_StoreText2(marken.data(), 4, arb);
    ASSERT_EQ(0, Text2_Setzen(erst, arb, t2, 4));
    EXPECT_EQ(0, Get_Satz(erst, arb)->zusatzkurz);
    const uint32_t kurz = arb->m_kurzfrei;
    ASSERT_NE(0u, kurz);
    Free_SatzText2(erst, arb);
    EXPECT_EQ(verweis, Prot_Verweis(erst, arb));
    Prot_TextRef(u"drei", 0, 1, verweis);
    EXPECT_EQ(kurz, Get_Satz(arb->m_liste.letztsatz, arb)->zusatz);
    EXPECT_EQ(verweis, Prot_Verweis(arb->m_liste.letztsatz, arb));
    EXPECT_EQ(0u, arb->m_kurzfrei);

    Satz_InhaltTausch(arb, erst, zweit);
    EXPECT_EQ(verweis, Prot_Verweis(erst, arb));
    EXPECT_EQ(nullref, Prot_Verweis(zweit, arb));

    Unlink_Satz(arb, erst, true);
    Einf_Satz(arb, 1, erst, nullref);
    EXPECT_EQ(nullref, Prot_Verweis(erst, arb));
    pagcacheslots = 12;
}

TEST_F(Protokoll, RecordsAreKeptWhereverTheCurrentAreaKeepsItsData) {
    CKalDoc* user = UserArb();
    user->m_datenort = DATENORT_D; // headers and texts in the page file
    ::setenv("TMP", tmp.pfad.c_str(), 1);
    for (int i = 0; i < 40; ++i)
        Prot_Text(u"zeile mit etwas text", 0, i % 2);
    ::unsetenv("TMP");
    EXPECT_EQ(DATENORT_D, Arb()->m_datenort);
    const Texte z = ProtZeilen();
    ASSERT_EQ(20u, z.size());
    EXPECT_EQ(u"zeile mit etwas textzeile mit etwas text", z.back());
}

TEST_F(Protokoll, AreaThatCannotBeMadeDropsTheLine) {
    Prog_Objekte().dokumente.onNewFrame = [](CDocBase*) { return false; };
    EXPECT_EQ(0, Prot_Text(u"weg", 0, 1));
    EXPECT_EQ(nullptr, Arb());
}

// A line reported while area 32 is being made (the frame of a new area may
// report) once recursed into the writer without end.
TEST_F(Protokoll, LineReportedWhileTheAreaIsMadeDoesNotRecurse) {
    protwrite = 1;
    Prog_Objekte().dokumente.onNewFrame = [](CDocBase*) {
        Prot_Text(u"innen", 0, 1);
        return true;
    };
    EXPECT_EQ(0, Prot_Text(u"aussen", 0, 1));
    EXPECT_EQ((Texte{u"aussen"}), ProtZeilen());
    EXPECT_EQ("innen\naussen\n", Datei()); // the file still has both
}

// ---- Protocol file ----

TEST_F(Protokoll, FileIsWrittenOnlyWhenAskedFor) {
    struct Fall {
        const char* bild;
        unsigned char write, proz, ovr;
        const char* danach;
    } faelle[] = {
        {"output off: the old file stays untouched", 0, 0, 0, "alt\n"},
        {"Write, Ovr 0: emptied at the first line", 1, 0, 0, "eins\nzwei\n"},
        {"Write, Ovr 1: the file grows", 1, 0, 1, "alt\neins\nzwei\n"},
        {"DO protocol: as Write", 0, 1, 0, "eins\nzwei\n"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        Reset_Protokoll();
        ProtSchliessen();
        SchreibDatei(tmp / "prot.txt", "alt\n");
        protwrite = f.write;
        protdateiproz = f.proz;
        protovr = f.ovr;
        Zeilen({u"eins", u"zwei"});
        EXPECT_EQ(f.danach, Datei());
        EXPECT_EQ((Texte{u"eins", u"zwei"}), ProtZeilen());
    }
}

TEST_F(Protokoll, FileIsUtf8AndKeepsOpenLinesTogether) {
    protwrite = 1;
    Prot_Text(u"Grüße ", 0, 0);
    Prot_Text(u"\U0001F600", 0, 1);
    EXPECT_EQ("Grüße \xF0\x9F\x98\x80\n", Datei());
}

TEST_F(Protokoll, FileNameTakesEnvironmentVariables) {
    ::setenv("KALW_PROTTEST", tmp.pfad.c_str(), 1);
    Setze_Datei(u"%KALW_PROTTEST%/env.txt");
    protwrite = 1;
    Zeilen({u"hier"});
    ::unsetenv("KALW_PROTTEST");
    EXPECT_EQ("hier\n", LiesDatei(tmp / "env.txt"));
}

TEST_F(Protokoll, FileThatCannotBeOpenedIsSkipped) {
    Setze_Datei(NameFromNative(tmp / "fehlt/prot.txt"));
    protwrite = 1;
    Zeilen({u"trotzdem"});
    EXPECT_EQ((Texte{u"trotzdem"}), ProtZeilen());
    EXPECT_TRUE(host.boxesShown.empty());
}

TEST_F(Protokoll, ProcedureMessagesReachAreaAndFile) {
    protwrite = 1;
    prozstufe = 1;
    prozzeilnum = 20000;
    prozzeile = u"READ 'x'";
    Meld_ERR(u"Datei fehlt");
    Meld_INF(u"fertig");
    const Texte erwartet{u"ERR: Datei fehlt", u"   >>> 0002.0000(0) READ 'x'", u"INF: fertig"};
    EXPECT_EQ(erwartet, ProtZeilen());
    EXPECT_EQ("ERR: Datei fehlt\n   >>> 0002.0000(0) READ 'x'\nINF: fertig\n", Datei());
    EXPECT_TRUE(host.boxesShown.empty());
}

// ---- Clearing and trimming ----

TEST_F(Protokoll, EraseClearsBeforeTheNextCommandsFirstLine) {
    // One typed command that writes, one that does not, one that writes again.
    Prot_Leeren(1);
    Zeilen({u"a1", u"a2"});
    Prot_Abschluss(1);
    EXPECT_EQ((Texte{u"a1", u"a2"}), ProtZeilen()); // stays visible
    Prot_Leeren(1);
    Prot_Abschluss(1);
    EXPECT_EQ((Texte{u"a1", u"a2"}), ProtZeilen());
    Prot_Leeren(1);
    Zeilen({u"c1"});
    EXPECT_EQ((Texte{u"c1"}), ProtZeilen());
    EXPECT_EQ((std::vector<int32_t>{10000}), Nummern());
    Prot_Abschluss(1);

    // Lines of a typed command that runs a procedure ask for no clear.
    Prot_Leeren(1);
    Zeilen({u"d1"});
    prozstufe = 1;
    Prot_Abschluss(1);
    prozstufe = 0;
    Prot_Leeren(1);
    Zeilen({u"e1"});
    EXPECT_EQ((Texte{u"d1", u"e1"}), ProtZeilen());
}

TEST_F(Protokoll, WithoutEraseTheEndOfOutputKeepsTheCurrentOutput) {
    protokollerase = 0;
    protzeilen = 3;
    Prot_Leeren(1);
    Zeilen({u"a1", u"a2", u"a3", u"a4", u"a5"});
    Prot_Abschluss(1); // the next output starts after a clear request

    // A command file whose output alone outgrows Lines keeps all of it.
    Prot_Leeren(2);
    Zeilen({u"n1", u"n2", u"n3", u"n4"});
    Prot_Abschluss(2);
    EXPECT_EQ((Texte{u"n1", u"n2", u"n3", u"n4"}), ProtZeilen());

    // Output without a clear request before it is trimmed as a whole.
    Prot_Leeren(2);
    Zeilen({u"m1", u"m2"});
    Prot_Abschluss(2);
    EXPECT_EQ((Texte{u"n4", u"m1", u"m2"}), ProtZeilen());
}

TEST_F(Protokoll, TrimmingRenumbersAboveNineThousand) {
    protokollerase = 0;
    protzeilen = 2;
    Zeilen({u"a", u"b"});
    Get_Satz(Arb()->m_liste.letztsatz, Arb())->zeilnum = 90000000; // 9000.0000
    Zeilen({u"c"});                                          // 9001.0000
    Prot_Abschluss(4);
    EXPECT_EQ((Texte{u"b", u"c"}), ProtZeilen());
    EXPECT_EQ((std::vector<int32_t>{100, 200}), Nummern());
    Zeilen({u"d"});
    EXPECT_EQ((std::vector<int32_t>{100, 200, 10000}), Nummern());
}

TEST_F(Protokoll, NoRenumberingWhileNothingIsDeleted) {
    protokollerase = 0;
    protzeilen = 5;
    Zeilen({u"a"});
    Get_Satz(Arb()->m_liste.letztsatz, Arb())->zeilnum = 95000000;
    Zeilen({u"b"});
    Prot_Abschluss(4);
    EXPECT_EQ((std::vector<int32_t>{95000000, 95010000}), Nummern());
}

// ---- Page question ----

struct SeitenFall {
    const char* bild;
    std::vector<int> antworten; // button results in order
    unsigned char keywait, batch;
    int fragen;     // questions asked during 8 lines
    int abbruchbei; // line (1-based) that returned 1, 0 none
    size_t saetze;  // records afterwards
};

TEST_F(Protokoll, PageQuestionAfterEachFullWindow) {
    const SeitenFall faelle[] = {
        // 3 rows: full at lines 3, 5, 7 (each page starts with the newest line)
        {"next page each time", {ID_OK, ID_OK, ID_OK}, 1, 0, 3, 0, 8},
        {"all: no more questions", {ID_OK, IDC_PRTALLES}, 1, 0, 2, 0, 8},
        {"cancel: the rest is dropped", {ID_OK, ID_CANCEL}, 1, 0, 2, 5, 5},
        {"keywait off: never asked", {}, 0, 0, 0, 0, 8},
        {"batch: never asked", {}, 1, 1, 0, 0, 8},
    };
    viewzeilen = 3;
    for (const SeitenFall& f : faelle) {
        SCOPED_TRACE(f.bild);
        Reset_Protokoll();
        ProtSchliessen();
        UserArb();
        keywait = f.keywait;
        batchmodus = f.batch;
        dialoge.shown.clear();
        dialoge.answers.clear();
        for (int a : f.antworten)
            dialoge.answers.push_back({a, {}});
        int abbruch = 0;
        for (int i = 1; i <= 8; ++i) {
            const std::u16string t = u"zeile " + AsciiToU16(std::to_string(i));
            if (Prot_Text(t.c_str(), 0, 1) == 1 && !abbruch) abbruch = i;
        }
        EXPECT_EQ(static_cast<size_t>(f.fragen), dialoge.shown.size());
        for (const HeadlessDialogHost::Shown& s : dialoge.shown) {
            EXPECT_EQ(DialogKind::PrtWeiter, s.kind);
            EXPECT_EQ(u"Protokoll-Ausgabe fortsetzen ?", s.question);
        }
        EXPECT_TRUE(host.boxesShown.empty());
        EXPECT_EQ(f.abbruchbei, abbruch);
        EXPECT_EQ(f.saetze, ProtZeilen().size());
        batchmodus = 0;
    }
}

TEST_F(Protokoll, PageStartsWithTheNewestLine) {
    viewzeilen = 3;
    UserArb();
    dialoge.answers = {{ID_OK, {}}};
    Zeilen({u"1", u"2"});
    EXPECT_EQ(Arb()->m_liste.erstsatz, ErsteView()->m_topsatz);
    Arb()->m_neumessen = 0;
    Zeilen({u"3"});
    EXPECT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(Arb()->m_liste.letztsatz, ErsteView()->m_topsatz);
    EXPECT_EQ(1, Arb()->m_neumessen);
}

// The window of the protocol shows free lines below its end: records without
// text that its paint appends. The lines go before them, numbered on from the
// last line, and a full window scrolls to the newest line, not to a free one.
TEST_F(Protokoll, FreeLinesOfTheWindowStayBehindTheLines) {
    TestRahmen rahmen;
    Set_AusgRahmen(&rahmen);
    viewzeilen = 3;
    UserArb();
    ausgfensternr = 0; // the lines go to a visible pane: no question, but the window scrolls
    Zeilen({u"1", u"2"});
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(Ref_Null(Platzhalter_Anhaengen(Arb())));
    Prot_Text(u"3", 0, 0);
    Prot_Text(u"+", 0, 1); // an open line continues the last line, not a free one
    Zeilen({u"4", u"5", u"6"});
    EXPECT_EQ((Texte{u"1", u"2", u"3+", u"4", u"5", u"6", u"", u"", u""}), ProtZeilen());
    std::vector<int32_t> nummern = Nummern();
    nummern.resize(6);
    EXPECT_EQ((std::vector<int32_t>{10000, 20000, 30000, 40000, 50000, 60000}), nummern);
    const SatzKopf* oben = Get_Satz(ErsteView()->m_topsatz, Arb());
    ASSERT_TRUE(oben);
    EXPECT_EQ(50000, oben->zeilnum) << "the page that starts with the newest line when the window filled";
    EXPECT_EQ(6, Arb()->m_liste.satzanz);
}

TEST_F(Protokoll, CancelledOutputResumesWithTheNextCommand) {
    viewzeilen = 2;
    UserArb();
    dialoge.answers = {{ID_CANCEL, {}}};
    Prot_Leeren(1);
    Zeilen({u"1"});
    EXPECT_EQ(1, Prot_Text(u"2", 0, 1));
    EXPECT_EQ(0, Prot_Text(u"verloren", 0, 1));
    Prot_Abschluss(1);
    Prot_Leeren(1);
    Zeilen({u"neu"});
    EXPECT_EQ((Texte{u"neu"}), ProtZeilen());
}

TEST_F(Protokoll, ClearingRestoresPageWiseOutputFromTheSetting) {
    protseitenweise = 0; // "all" was answered before
    protack = 1;
    Prot_Leeren(4);
    EXPECT_EQ(1, protseitenweise);
    protack = 0;
    Prot_Leeren(4);
    EXPECT_EQ(0, protseitenweise);
}

TEST_F(Protokoll, LineInAVisiblePaneAsksNoQuestion) {
    TestRahmen rahmen;
    Set_AusgRahmen(&rahmen);
    viewzeilen = 2;
    UserArb();
    ausgfensternr = 2;
    Zeilen({u"1", u"2", u"3", u"4"});
    EXPECT_TRUE(dialoge.shown.empty());
    EXPECT_EQ(Arb()->m_liste.letztsatz, ErsteView()->m_topsatz); // but it scrolls
}

// ---- Output panes ----

TEST_F(Protokoll, PanesCollectLinesAndShowThemInBatches) {
    TestRahmen rahmen;
    Set_AusgRahmen(&rahmen);
    ausgfensternr = 2;
    for (int i = 0; i < 9; ++i)
        Prot_Text(u"s", 0, 1);
    EXPECT_EQ(0, rahmen.anfuegungen[2]); // nine lines wait
    Prot_Text(u"s", 0, 1);
    EXPECT_EQ(1, rahmen.anfuegungen[2]);
    EXPECT_EQ(10, rahmen.Pane_Zeilen(2));
    Prot_Text(u"t", 0, 0);
    Prot_Text(u"u", 0, 1);
    Prot_Abschluss(1); // the end of a command shows the rest
    EXPECT_EQ(2, rahmen.anfuegungen[2]);
    EXPECT_EQ(u"tu\n", rahmen.pane[2].substr(20));
    EXPECT_EQ(1, ausgsichtbar);

    // While a procedure runs every line goes to the procedure pane.
    prozstufe = 1;
    Prot_Text(u"p", 0, 1);
    Prot_Abschluss(4);
    EXPECT_EQ(u"p\n", rahmen.pane[1]);
    prozstufe = 0;

    // A hidden bottom bar gets nothing.
    rahmen.sichtbar = false;
    Prot_Text(u"h", 0, 1);
    Prot_Abschluss(4);
    EXPECT_EQ(0, ausgsichtbar);
    EXPECT_EQ(std::u16string::npos, rahmen.pane[2].find(u'h'));
}

TEST_F(Protokoll, PanesAreTrimmedAndClearedWithTheProtocol) {
    TestRahmen rahmen;
    Set_AusgRahmen(&rahmen);
    ausgfensternr = 0;
    protokollerase = 0;
    protzeilen = 3;
    Zeilen({u"1", u"2", u"3", u"4", u"5"});
    Prot_Abschluss(4);
    EXPECT_EQ(u"3\n4\n5\n", rahmen.pane[0]);
    protokollerase = 1;
    Prot_Text(u"offen", 0, 0);
    Prot_Leeren(4);
    EXPECT_EQ(u"", rahmen.pane[0]);
    EXPECT_EQ(u"", Get_AusgFenster(0)->text);
}

TEST_F(Protokoll, PaneTextHelpers) {
    TestRahmen rahmen;
    Set_AusgRahmen(&rahmen);
    EXPECT_EQ(nullptr, Get_AusgFenster(-1));
    EXPECT_EQ(nullptr, Get_AusgFenster(AUSGFENSTER_ANZ));
    AusgFenster* p = Get_AusgFenster(3);
    AusgFenster_Text(p, u"nie", -1, 1); // a negative length does nothing
    AusgFenster_Text(p, u"abc", 2, 0);
    AusgFenster_Text(p, u"", 0, 1);
    EXPECT_EQ(u"ab\n", p->text);
    EXPECT_EQ(1, p->zeilen);
    AusgFenster_Text(nullptr, u"x", 0, 1);
    Set_BottomTab(3);
    prozstufe = 1;
    Set_BottomTab(3);
    prozstufe = 0;
    embeddingmodus = 1;
    Set_BottomTab(2);
    embeddingmodus = 0;
    EXPECT_EQ((std::vector<int>{3, 1}), rahmen.tabs);
}

// ---- Embedded mode ----

TEST_F(Protokoll, EmbeddedModeQueuesLinesForTheHost) {
    CKalDoc* user = UserArb();
    embeddingmodus = 1;
    Prot_Text(u"a", 0, 0);
    Prot_Text(u"b", 0, 1);
    Prot_Leeren(1); // Erase on: the host clears its copy before the next line
    Prot_Text(u"c", 0, 1);
    embeddingmodus = 0;
    EXPECT_EQ(nullptr, Arb());
    EXPECT_EQ((Texte{u"\x1A"
                     u"0\x1A"
                     u"0\x1A"
                     u"ab",
                     u"-1\x1A-1",
                     u"\x1A"
                     u"0\x1A"
                     u"0\x1A"
                     u"c"}),
              user->m_ereignisse.ereignis2000);
}

// ---- Special writers ----

TEST_F(Protokoll, TimeStampedLineIsOneRecord) {
    Prot_ZeitText(u"Frage?");
    Prot_ZeitPrefixText(u"FT: ", u"fertig");
    const Texte z = ProtZeilen();
    ASSERT_EQ(2u, z.size());
    EXPECT_TRUE(std::regex_match(U16ToUtf8(z[0]), std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]  Frage\\?")))
        << U16ToUtf8(z[0]);
    EXPECT_TRUE(std::regex_match(U16ToUtf8(z[1]), std::regex("..:..:..  FT: fertig")));
}

TEST_F(Protokoll, CodeTextIsConvertedToTheDisplayCode) {
    codepagefile = NameFromNative(KALW_BINARY_DIR + "/codepage.txt");
    ASSERT_EQ(0, Get_CodePageFile());
    const int ebcdic = Get_CodeIndex(u"EBCDIC");
    ASSERT_GE(ebcdic, 0);
    const char16_t text[] = {0xC1, 0xC2, 0x40, 0xF1, 0};
    Prot_CodeText(text, 4, 1, ebcdic);
    Prot_CodeTextRef(text, 0, 1, anzeigecode, nullref);
    EXPECT_EQ((Texte{u"AB 1", u"\u00C1\u00C2@\u00F1"}), ProtZeilen());
    EXPECT_EQ(0xC1, text[0]); // the caller's text stays
}

TEST_F(Protokoll, SecretsAreMaskedInAreaAndFile) {
    protwrite = 1;
    Prot_PrefixText(u"   >>> ", 0, u"READ 'prof R=x LP=geheim FP=\"a b\"'", 0, 1);
    Prot_Text(u"SETENV LPASS='geheim'", 0, 1);
    const Texte erwartet{u"   >>> READ 'prof R=x LP=*** FP=***'", u"SETENV LPASS=***"};
    EXPECT_EQ(erwartet, ProtZeilen());
    EXPECT_EQ(std::string::npos, Datei().find("geheim"));
}

// ---- A record's bytes as one line ----

// Everything the protocol holds after lines were written: the records of area
// 32 (line number, text, whether they report on the given record), the pane
// and its pending text, the file, the end-of-line and written states, the
// questions asked, and the protocol written out as text.
std::string ProtBild(const TestRahmen& rahmen, const std::string& datei, const FarRef& verweis,
                     size_t fragen) {
    const std::string s = Prot_Saetze([&verweis](const FarRef& v) { return v == verweis ? "@" : ""; });
    const std::string text = Prot_AlsText();
    return s + "pane: " + U16ToUtf8(rahmen.pane[0] + Get_AusgFenster(0)->text) + "\nfile: " + datei +
           "\nend " + std::to_string(protzeileende) + " written " + std::to_string(protgeschrieben) +
           " questions " + std::to_string(fragen) + "\nas text:\n" + text;
}

TEST_F(Protokoll, BytesOfARecordGiveTheLineOfPrefixAndCodeText) {
    codepagefile = NameFromNative(KALW_BINARY_DIR + "/codepage.txt");
    ASSERT_EQ(0, Get_CodePageFile());
    const int ebcdic = Get_CodeIndex(u"EBCDIC");
    ASSERT_GE(ebcdic, 0);
    enum Lage { VORHER, NEU, OFFEN, DATEI, PANE, AUS, LEEREN, SEITEN, KURZ, TRIMMEN };
    struct Fall {
        const char* bild;
        std::u16string prefix;
        std::string bytes;
        Lage lage = VORHER;
        bool ebc = false;
        bool ohneverweis = false; // a line that reports on no record
    };
    const std::string lang = "0123456789 MOVE CUSTNO OF REC-IN TO WS-KEY-FIELD abcdefghijklmnopqrstuvwxyz.;";
    const Fall faelle[] = {
        {"a plain line", u"", "MOVE CUSTNO OF X"},
        {"with a prefix", u"   1.0000(01) ", "MOVE CUSTNO"},
        {"long: sixteen bytes at a time and a rest", u"", lang},
        {"control characters, a tab and a zero", u"",
         std::string("\x01"
                     "A\tB\0C"
                     "\x1f",
                     7)},
        {"control characters among sixteen-byte steps", u"", lang.substr(0, 20) + "\x01\t" + lang.substr(22)},
        {"'=' among sixteen-byte steps", u"", lang.substr(0, 17) + " LP=geheim " + lang.substr(28)},
        {"a control character in the prefix", u"p\x02 ", "x"},
        {"a secret is masked", u"", "READ 'p LP=geheim' x"},
        {"a secret behind a prefix", u"  2.0000(01) ", "SETENV MYPASS=geheim"},
        {"'=' in the prefix", u"a=", "b"},
        {"a prefix above 255", u"\u20AC ", "b"},
        {"bytes above 127 in the display code", u"", "\xC4pfel \xD6l"},
        {"EBCDIC is converted", u"", "\xC1\xC2\x40\xF1", VORHER, true},
        {"EBCDIC, ASCII bytes only", u"", "\x40\x40", VORHER, true},
        {"no back-reference", u"", "MOVE CUSTNO", VORHER, false, true},
        {"an empty text", u"", ""},
        {"an empty text behind a prefix", u"p ", ""},
        {"the first line makes area 32", u"", "MOVE", NEU},
        {"an open line is continued; the cell it frees takes the next line", u"p ", "MOVE", OFFEN},
        {"the protocol file", u"p ", "M\x01OVE", DATEI},
        {"a visible pane gets the line unchanged", u"p\x02", "M\x01OVE", PANE},
        {"cancelled output writes nothing", u"", "MOVE", AUS},
        {"a protocol to clear first", u"", "MOVE", LEEREN},
        {"a page question after a full window", u"p ", "MOVE", SEITEN},
        {"cut to the record length", u"PREFIX: ", "0123456789", KURZ},
        {"trimmed to Lines", u"p ", lang, TRIMMEN},
    };
    const int altmax = maxsatzlen;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        const FarRef verweis = f.ohneverweis ? nullref : Ref_Speicher(SATZ_MEM, 4711);
        std::string bild[2];
        for (int weg = 0; weg < 2; ++weg) {
            Reset_Protokoll();
            ProtSchliessen();
            views.clear();
            TestRahmen rahmen;
            rahmen.sichtbar = f.lage == PANE;
            Set_AusgRahmen(&rahmen);
            ausgfensternr = f.lage == PANE ? 0 : -1;
            protwrite = f.lage == DATEI;
            protokollerase = f.lage == TRIMMEN ? 0 : 1;
            protzeilen = f.lage == TRIMMEN ? 3 : 200;
            maxsatzlen = f.lage == KURZ ? 10 : altmax;
            viewzeilen = f.lage == SEITEN ? 3 : 0;
            dialoge.shown.clear();
            dialoge.answers = {{ID_OK, {}}, {ID_OK, {}}, {ID_CANCEL, {}}};
            SchreibDatei(tmp / "prot.txt", "");
            UserArb();
            if (f.lage != NEU) Prot_Text(u"vorher", 0, 1);
            // Completed, the open line leaves a cell that the next lines take.
            if (f.lage == OFFEN) Prot_Text(u"offen, mehr als eine Zelle fasst: ", 0, 0);
            if (f.lage == AUS) protaktiv = 0;
            if (f.lage == LEEREN) protleeren = 1;
            const int code = f.ebc ? ebcdic : anzeigecode;
            const auto* bytes = reinterpret_cast<const uint8_t*>(f.bytes.data());
            const int n = static_cast<int>(f.bytes.size());
            std::string rc;
            for (int i = 0; i < (f.lage == TRIMMEN ? 10 : 5); ++i) {
                if (f.lage == TRIMMEN && i == 5) Prot_Abschluss(4);
                if (weg == 0) {
                    // The general way: the prefix as an open line, then the text widened.
                    const std::u16string breit(bytes, bytes + n);
                    int r = 0;
                    if (!f.prefix.empty())
                        r = Prot_TextRef(f.prefix.c_str(), static_cast<int>(f.prefix.size()), 0, verweis);
                    if (!r) r = Prot_CodeTextRef(breit.c_str(), n, 1, code, verweis);
                    rc += std::to_string(r);
                } else {
                    rc += std::to_string(Prot_CodeText8Ref(f.prefix, bytes, n, code, verweis));
                }
            }
            bild[weg] = "rc " + rc + "\n" + ProtBild(rahmen, Datei(), verweis, dialoge.shown.size());
            Set_AusgRahmen(nullptr);
        }
        EXPECT_EQ(bild[0], bild[1]);
        EXPECT_NE(std::string::npos, bild[1].find(f.lage == AUS ? "vorher" : "@\n")) << bild[1];
    }
    maxsatzlen = altmax;
    protokollerase = 1;
    protzeilen = 200;
}

} // namespace
