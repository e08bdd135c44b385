// Record, work-area and window helpers of the interpreter.
//  - first and last records past placeholders; writing by line number (replace,
//    insert between, append, a placeholder filled); placeholders of every kind
//  - the current insertion line
//  - sorting records of one file by their bytes, file names of a dialog result,
//    the quicksort itself over many elements
//  - comparing a pattern at successive positions, both ways, folding case
//  - creating and activating areas through the document list, their frames
#include "dispatch_fixture.h"

#include "core/codetab.h"
#include "core/fensterlage.h"
#include "core/optionen.h"
#include "core/progobjekte.h"
#include "core/undo.h"
#include "interp/arbfenster.h"
#include "interp/satzhilf.h"
#include "interp/sortquick.h"

#include <memory>
#include <random>
#include <source_location>

using namespace dispatchtest;

namespace {

// Gives the helper tests two shortcuts: planting a record without text, whose length field carries
// one of the placeholder codes, and reading the line number behind a record reference. The tests
// check results through the whole text image of the area or through these numbers, so a record
// linked at the wrong place shows up.
class DispatchHilfen : public DispatchTest {
  protected:
    // The record gets a null text reference, so only the length code tells what kind it is. The
    // line number is written after the record is linked, through a freshly fetched pointer, so the
    // number passed in stands whatever the linking does to that field.
    FarRef Leer(int32_t zeilnum, int16_t laenge) {
        SatzKopf* k = nullptr;
        const FarRef r = Mem_AllocSatz(doc, &k);
        k->text = nullref;
        k->laenge = laenge;
        Einf_Satz(doc, 5, r, nullref);
        Get_Satz(r, doc)->zeilnum = zeilnum;
        return r;
    }
    int32_t Nummer(const FarRef& r) { return Get_Satz(r, doc)->zeilnum; }
};

// An area with no records, a null document and an area of placeholders alone all answer with the
// null reference. The record 30000 has empty text but is no placeholder, so it still counts as the
// last one.
TEST_F(DispatchHilfen, FirstAndLastRecordsPassOverPlaceholders) {
    EXPECT_TRUE(Ref_Null(Get_ErsterSatz(doc)));
    EXPECT_TRUE(Ref_Null(Get_LetzterSatz(doc)));
    EXPECT_TRUE(Ref_Null(Get_ErsterSatz(nullptr)));
    Leer(100, LAENGE_OHNETEXT);
    Leer(100, LAENGE_LEERSATZ);
    EXPECT_TRUE(Ref_Null(Get_ErsterSatz(doc))); // placeholders only
    Satz_Neu(doc, 20000, u"b");
    Satz_Neu(doc, 30000, u"");
    Leer(100, LAENGE_LEERSATZ);
    EXPECT_EQ(20000, Nummer(Get_ErsterSatz(doc)));
    EXPECT_EQ(30000, Nummer(Get_LetzterSatz(doc)));
}

// The cases build on each other: the area is not reset between them, so each expected image
// contains the lines written before it. Changing or reordering one case changes the images of
// those behind it.
TEST_F(DispatchHilfen, WritingByLineNumber) {
    struct Fall {
        int32_t zeilnum;
        std::u16string text;
        std::string bild;
        std::source_location ort = std::source_location::current();
    };
    const Fall faelle[] = {
        {20000, u"neu", "10000:a\n20000:neu\n30000:c"},          // replaces
        {25000, u"da", "10000:a\n20000:neu\n25000:da\n30000:c"}, // between two lines
        {50000, u"z", "10000:a\n20000:neu\n25000:da\n30000:c\n50000:z"},
        {5000, u"v", "5000:v\n10000:a\n20000:neu\n25000:da\n30000:c\n50000:z"},
    };
    Satz_Neu(doc, 10000, u"a");
    Satz_Neu(doc, 20000, u"b");
    Satz_Neu(doc, 30000, u"c");
    for (const Fall& f : faelle) {
        FarRef ref{};
        ASSERT_EQ(0, Einf_SatzMitNummer(f.zeilnum, f.text.c_str(), static_cast<int>(f.text.size()), doc,
                                        SATZEND_UNIX, &ref, 1, &view))
            << "line " << f.ort.line();
        EXPECT_EQ(f.bild, Bild(doc)) << "line " << f.ort.line();
        EXPECT_EQ(f.zeilnum, Nummer(ref)) << "line " << f.ort.line();
        EXPECT_EQ(SATZEND_UNIX, Get_Satz(ref, doc)->satzende) << "line " << f.ort.line();
    }
    // Three records at the start and three inserted ones; the first case replaced 20000 and added
    // nothing.
    EXPECT_EQ(6, doc->m_liste.satzanz);

    // A text longer than a record is cut; a placeholder with the number counts again.
    const std::u16string lang(static_cast<size_t>(maxsatzlen) + 10, u'x');
    FarRef ref{};
    ASSERT_EQ(
        0, Einf_SatzMitNummer(50000, lang.c_str(), static_cast<int>(lang.size()), doc, 0, &ref, 0, nullptr));
    EXPECT_EQ(maxsatzlen, Get_Satz(ref, doc)->laenge);
    // Six real records and the filled one give 7, so the placeholder did not count while it was
    // empty.
    Leer(60000, LAENGE_LEERSATZ);
    ASSERT_EQ(0, Einf_SatzMitNummer(60000, u"p", 1, doc, 0, &ref, 0, nullptr));
    EXPECT_EQ(7, doc->m_liste.satzanz);
}

TEST_F(DispatchHilfen, ReplacedTextComesBackWithUndo) {
    Satz_Neu(doc, 10000, u"alt");
    ASSERT_EQ(0, Open_UndoText(0, u"X", doc));
    ASSERT_EQ(0, Einf_SatzMitNummer(10000, u"neu", 3, doc, 0, nullptr, 1, &view));
    ASSERT_EQ(0, Einf_SatzMitNummer(15000, u"ein", 3, doc, 0, nullptr, 1, &view));
    Close_Undo(doc, 0);
    ASSERT_EQ(1, doc->m_undo.undoanz);
    EXPECT_EQ(0, Exec_Undo(doc, &view, 0));
    EXPECT_EQ("10000:alt", Bild(doc));
    EXPECT_EQ(1, doc->m_liste.satzanz);
}

TEST_F(DispatchHilfen, Placeholders) {
    struct Fall {
        int art;
        int32_t zeilnum;
        int vorher, nachher; // line numbers of the neighbours / 10000, 0 none
        std::source_location ort = std::source_location::current();
    };
    // The area holds 10000 and 50000, so 1 and 5 stand for these two. Where the number has no
    // record, the place it would take decides: 30000 lies between 1 and 5 for VOR and NACH alike,
    // and VOR 90000 ends up behind the last record, with 5 before it and none after.
    const Fall faelle[] = {
        {LEERSATZ_ANFANG, 0, 0, 1},  {LEERSATZ_ENDE, 0, 5, 0},     {LEERSATZ_VOR, 30000, 1, 5},
        {LEERSATZ_VOR, 50000, 1, 5}, {LEERSATZ_NACH, 50000, 5, 0}, {LEERSATZ_NACH, 30000, 1, 5},
        {LEERSATZ_VOR, 90000, 5, 0}, {LEERSATZ_NACH, 10000, 1, 5},
    };
    for (const Fall& f : faelle) {
        Bild(doc); // keep the store's checks honest between the cases
        // Each case needs an area with just the two records, so the area is built anew, and doc
        // and the view are moved over to it before anything uses them.
        areas.clear();
        doc = Neue_Arb(DATENORT_M, 0);
        view.AttachDocument(doc);
        Satz_Neu(doc, 10000, u"a");
        Satz_Neu(doc, 50000, u"e");
        FarRef neu{}, vor{}, nach{};
        ASSERT_EQ(0, Einf_LeerSatz(f.art, doc, &neu, f.zeilnum, &vor, &nach)) << "line " << f.ort.line();
        const SatzKopf* k = Get_Satz(neu, doc);
        EXPECT_EQ(LAENGE_LEERSATZ, k->laenge);
        EXPECT_EQ(ZEILNUM_LEERSATZ, k->zeilnum);
        EXPECT_EQ(f.vorher, Ref_Null(vor) ? 0 : Nummer(vor) / 10000) << "line " << f.ort.line();
        EXPECT_EQ(f.nachher, Ref_Null(nach) ? 0 : Nummer(nach) / 10000) << "line " << f.ort.line();
        EXPECT_EQ(2, doc->m_liste.satzanz);
    }
    // An unknown kind is refused with 1. In an area without records there is nothing to stand
    // after, so the placeholder becomes the first record; the neighbour outputs may be null.
    EXPECT_EQ(1, Einf_LeerSatz(5, doc, nullptr, 0, nullptr, nullptr));
    FarRef neu{};
    CKalDoc* leer = Neue_Arb(DATENORT_M, 1);
    ASSERT_EQ(0, Einf_LeerSatz(LEERSATZ_NACH, leer, &neu, 30000, nullptr, nullptr));
    EXPECT_EQ(neu, leer->m_liste.erstsatz);
}

// The result is the number of the given record, 0 for the null reference. The insertion line moves
// on only when it lies too low: 20000 becomes 50000 + 1000 = 51000, while 70000 is already beyond
// that and stays.
TEST_F(DispatchHilfen, TheCurrentInsertionLine) {
    EXPECT_EQ(0, Update_AktZeile(doc, nullref));
    const FarRef r = Satz_Neu(doc, 50000, u"x");
    doc->m_format.zeilschritt[0] = 20000;
    doc->m_format.zeilschritt[1] = 1000;
    EXPECT_EQ(50000, Update_AktZeile(doc, r));
    EXPECT_EQ(51000, doc->m_format.zeilschritt[0]);
    doc->m_format.zeilschritt[0] = 70000;
    EXPECT_EQ(50000, Update_AktZeile(doc, r));
    EXPECT_EQ(70000, doc->m_format.zeilschritt[0]);
}

// Only the five records from 20000 to 60000 take part; "kopf" and "ende" keep their places. The
// line numbers stay in ascending order while text and mark bits move, so "b" goes from 20000 to
// 50000. Where one text begins another, the shorter comes first, as "a" before "ab".
TEST_F(DispatchHilfen, SortingTheRecordsOfOneFile) {
    Satz_Neu(doc, 10000, u"kopf");
    const FarRef erster = Satz_Neu(doc, 20000, u"b");
    Satz_Neu(doc, 30000, u"a");
    Satz_Neu(doc, 40000, u"ab");
    // Units compare by their low byte first: U+0100 comes even before "a".
    Satz_Neu(doc, 50000, u"\u00FF");
    Satz_Neu(doc, 60000, u"\u0100");
    Satz_Neu(doc, 70000, u"ende");
    Get_Satz(Find_SatzZeilnum(doc, 20000, 0, 0), doc)->markbits = 1;
    ASSERT_EQ(0, Sort_ArbSaetze(doc, erster, 5));
    EXPECT_EQ("10000:kopf\n20000:\u0100\n30000:a\n40000:ab\n50000:b\n60000:\u00FF\n70000:ende", Bild(doc));
    EXPECT_EQ(1, Get_Satz(Find_SatzZeilnum(doc, 50000, 0, 0), doc)->markbits); // the mark went along with "b"
    EXPECT_EQ(7, doc->m_liste.satzanz);
    // The whole area has 7 records, so 9 cannot be reached from any start.
    EXPECT_EQ(1, Sort_ArbSaetze(doc, erster, 9)); // fewer records than asked for
}

// The buffer holds the directory, then the names, each ended by a NUL, with an additional NUL at
// the end. The directory must stay in front; only the names behind it are sorted. A single
// selection is one full path and stays as it is. The lengths 18 and 12 are given explicitly
// because a comparison would otherwise stop at the first NUL.
TEST_F(DispatchHilfen, SortingTheNamesOfADialogResult) {
    char16_t ergebnis[] = u"/dir\0c.txt\0a\0bb\0\0";
    Sort_Dateiliste(ergebnis);
    EXPECT_EQ(std::u16string(u"/dir\0a\0bb\0c.txt\0\0", 18), std::u16string(ergebnis, 18));
    char16_t einer[] = u"/dir/x.txt\0\0";
    Sort_Dateiliste(einer);
    EXPECT_EQ(std::u16string(u"/dir/x.txt\0\0", 12), std::u16string(einer, 12));
}

// For n = 0 the bounds are 0 and -1, an empty range. The fixed seed gives the same data on every
// run. Long runs of equal keys and input already in order are the classic bad cases of a
// quicksort, hence the large sorted array with only 50 different values.
TEST_F(DispatchHilfen, QuicksortOverManyElements) {
    std::mt19937 zufall(7);
    for (int n : {0, 1, 2, 3, 16, 1000, 100000}) {
        std::vector<int> v(static_cast<size_t>(n));
        for (int& x : v)
            x = static_cast<int>(zufall() % 50);        // many equal keys
        if (n == 100000) std::sort(v.begin(), v.end()); // already in order
        std::vector<int> erwartet = v;
        std::sort(erwartet.begin(), erwartet.end());
        // The sort sees only indexes and element addresses; the vector travels through as the
        // context pointer. Subtracting in the comparison cannot overflow, as the values lie
        // between 0 and 49.
        Sort_Quick(
            0, n - 1,
            [](void* a, void* b, int32_t, void*) { return *static_cast<int*>(a) - *static_cast<int*>(b); },
            [](int32_t i, void* k) -> void* {
                return &(*static_cast<std::vector<int>*>(k))[static_cast<size_t>(i)];
            },
            [](void* a, void* b, int32_t, void*) { std::swap(*static_cast<int*>(a), *static_cast<int*>(b)); },
            &v);
        EXPECT_EQ(erwartet, v) << n;
    }
}

TEST_F(DispatchHilfen, PatternAtSuccessivePositions) {
    const std::u16string text = u"abcABCabc";
    const int n = static_cast<int>(text.size());
    struct Fall {
        int (*such)(const char16_t*, const char16_t*, int, int, int, int, int, int);
        std::u16string muster;
        int anzahl, rueck, gross;
        int pos;
        std::source_location ort = std::source_location::current();
    };
    // Positions count from 1: "bc" stands at 2 and 8, "BC" at 5. Greater and less are meant from
    // the pattern's side: "b" is greater than the "a" at 1 and less than the "c" at 3. Folding
    // raises the text but not the pattern, so a pattern must arrive in upper case: "a" is less
    // than none of A, B, C and gives -1. A count of 99 is limited to the positions that exist.
    const Fall faelle[] = {
        {Such_PosGleich, u"bc", 8, 0, 0, 2},        {Such_PosGleich, u"bc", 8, 1, 0, 8},
        {Such_PosGleich, u"BC", 8, 0, 0, 5},        {Such_PosGleich, u"BC", 3, 0, 0, -1},
        {Such_PosGleich, u"BC", 8, 1, 1, 8},        {Such_PosGleich, u"xy", 8, 0, 0, -1},
        {Such_PosGleich, u"bc", 0, 0, 0, -1},       {Such_PosGleich, u"bc", 99, 1, 0, 8},
        {Such_PosGroesser, u"b", 9, 0, 0, 1},       {Such_PosKleiner, u"b", 9, 0, 0, 3},
        {Such_PosGroesser, u"B", 9, 1, 1, 7},       {Such_PosKleiner, u"a", 9, 0, 1, -1},
        {Such_PosGleich, text + u"x", 1, 0, 0, -1},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.pos, f.such(f.muster.c_str(), text.c_str(), static_cast<int>(f.muster.size()), n,
                                f.anzahl, f.rueck, f.gross, codeunicode))
            << "line " << f.ort.line();
}

class DispatchFenster : public DispatchTest {
  protected:
    std::vector<std::unique_ptr<CKalView>> views;

    void SetUp() override {
        DispatchTest::SetUp();
        Reset_ProgKontext();
        // Takes the place of the real frame creation: each new document gets a view at once, owned
        // by this fixture, which is what Get_ErsteView later finds.
        Prog_Objekte().dokumente.onNewFrame = [this](kalw::CDocBase* d) {
            views.push_back(std::make_unique<CKalView>());
            views.back()->AttachDocument(d);
            return true;
        };
        lastaktdoknum = -1;
        uwintyp = 1;
    }
    void TearDown() override {
        Reset_ProgKontext();
        views.clear();
        uwintyp = 1;
        DispatchTest::TearDown();
    }
    // Writes each shown frame as area number and letter, "5T" for area 5. The letter is picked by
    // the numeric value of the show mode, so the string must follow the order of that enumeration.
    static std::string Frames(const kalw::HeadlessUiHost& h) {
        std::string s;
        for (const auto& [v, wie] : h.framesShown) {
            const auto* d = static_cast<CKalView*>(v)->GetDocument();
            s +=
                (s.empty() ? "" : " ") + std::to_string(d ? d->m_doknum : -1) + "TXNM"[static_cast<int>(wie)];
        }
        return s;
    }
};

// Both functions return 1 for an area newly created, 0 for one that was already there and -1 for a
// number they refuse. Asking again for an existing area also clears its m_schliessen flag.
TEST_F(DispatchFenster, CreatingAndActivatingAreas) {
    EXPECT_EQ(32, Anz_FreieArb());
    EXPECT_EQ(1, Create_Arb(5));
    ASSERT_NE(nullptr, doktab[5]);
    EXPECT_EQ(views.front().get(), Get_ErsteView(doktab[5]));
    doktab[5]->m_schliessen = 1;
    EXPECT_EQ(0, Create_Arb(5));
    EXPECT_EQ(0, doktab[5]->m_schliessen);
    EXPECT_EQ(31, Anz_FreieArb());
    EXPECT_EQ(-1, Create_Arb(71));

    EXPECT_EQ(-1, Aktiv_Arb(40));
    EXPECT_EQ(-1, Aktiv_Arb(-1));
    EXPECT_EQ(0, Aktiv_Arb(5));
    EXPECT_EQ("5T", Frames(host));
    EXPECT_EQ(1, Aktiv_Arb(7));
    ASSERT_NE(nullptr, doktab[7]);

    // The preparation area leaves the area active last on top, maximised.
    host.framesShown.clear();
    // Area 7 was activated last, so 5 is set by hand here: the expected frames show that this
    // variable decides which area comes on top.
    lastaktdoknum = 5;
    const int pumpen = host.pumpCount;
    EXPECT_EQ(1, Create_Arb(33));
    EXPECT_EQ("5T 5M", Frames(host));
    EXPECT_EQ(pumpen + 1, host.pumpCount);
}

// The second argument of Hide_ArbFenster selects the direction: 1 logs X, 0 logs N. A null
// document is answered with 1, or with a null view, and logs no frame.
TEST_F(DispatchFenster, ShowingAndHidingFrames) {
    ASSERT_EQ(1, Create_Arb(3));
    CKalDoc* d = doktab[3];
    EXPECT_EQ(0, Zeige_ArbFenster(d));
    EXPECT_EQ(0, Hide_ArbFenster(d, 1));
    EXPECT_EQ(0, Hide_ArbFenster(d, 0));
    BringFrameToTop(Get_ErsteView(d));
    EXPECT_EQ("3T 3X 3N 3T", Frames(host));
    EXPECT_EQ(1, Zeige_ArbFenster(nullptr));
    EXPECT_EQ(1, Hide_ArbFenster(nullptr, 1));
    EXPECT_EQ(nullptr, Get_ErsteView(nullptr));
}

} // namespace
