// Pasting and deleting the selection: the piece reader on text and on the
// private stream (bytes built by hand, faulty ones refused), the paste engine in
// every mode on small areas (records, record ends, one undo entry), deleting
// each selection kind with the stream joins and the TABS fields, and the Edit
// commands through the clipboard of the host.
#include "ansicht_fixture.h"
#include "clipstrom.h"

#include "core/codetab.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/speicher.h"
#include "core/undo.h"
#include "interp/kdotext.h"
#include "view/clipleser.h"
#include "view/zwischenablage.h"

#include <map>
#include <string>
#include <vector>

namespace {

using ansichttest::AnsichtTest;

using clipstrom::SpeicherClip;
using clipstrom::SpeicherQuelle;

// Entries of the private stream; the unread bytes are not zero, as a writer may leave them.
std::string Eintrag(int32_t zeilennr, const std::u16string& text, uint8_t ende, uint8_t code,
                    int laenge = -1) {
    // A laenge other than the default goes into the stream as given, whatever the text holds, so a
    // test can claim 9 units for a text of 2.
    return clipstrom::Eintrag(zeilennr, text, ende, code, laenge, 'x');
}
std::string Endeintrag() {
    return clipstrom::Ende(0, 'x');
}

// Comparable form of one ClipStueck: the text as UTF-8, its record-end type and its place among
// the pieces (first, middle, last or single).
struct Stueck {
    std::string text;
    int ende;
    int lage;
    // Compares text, ende and lage together, so comparing two vectors of pieces also covers order
    // and number.
    bool operator==(const Stueck&) const = default;
};
// GoogleTest finds this by the argument's type and prints readable pieces when a comparison fails;
// it has to stay in the namespace of Stueck.
std::ostream& operator<<(std::ostream& o, const Stueck& s) {
    return o << "{" << s.text << "," << s.ende << "," << s.lage << "}";
}

// All pieces, and the last result of the reader (0 end, -1 faulty).
std::pair<std::vector<Stueck>, int> Lies_Alle(const std::string& daten, bool privat, int maxlen,
                                              int codes = 5) {
    // With codes = 5 the entry code 4 is accepted and 5 refused, so valid codes run from 0 to
    // codes - 1.
    ClipLeser leser(daten, privat, maxlen, codes, 0);
    std::vector<Stueck> v;
    ClipStueck s;
    int r;
    while ((r = leser.Naechstes(s)) == 1)
        v.push_back({proctest::U8(s.text), s.satzende, s.lage});
    // Asked again after its end or a fault, the reader must give the same result. A caller that
    // calls once too often then neither gets a further piece nor sees a fault turn into a normal
    // end.
    EXPECT_EQ(r, leser.Naechstes(s)) << "the reader stays where it stopped";
    return {v, r};
}

// The expected ende is 0 where the line had its own end and 1 where the text stopped or was cut at
// maxlen. With maxlen 4, "abcdefghij\n" gives "abcd" and "efgh" with 1 and "ij" with 0. "abcd\r\n"
// just fills the maximum and gives one piece with 0, without an empty one behind it.
TEST(ClipLeserTest, TextLinesEndAtCrLfLfOrTheEnd) {
    struct Fall {
        const char* was;
        std::string daten;
        int maxlen;
        std::vector<Stueck> stuecke;
    };
    const Fall faelle[] = {
        {"CR LF, last without line end",
         "eins\r\nzwei\r\ndrei",
         100,
         {{"eins", 0, STUECK_ERSTES}, {"zwei", 0, STUECK_MITTE}, {"drei", 1, STUECK_LETZTES}}},
        {"LF alone ends a line", "a\nb\n", 100, {{"a", 0, STUECK_ERSTES}, {"b", 0, STUECK_LETZTES}}},
        {"a lone CR is kept, a final CR dropped", "a\rb\r", 100, {{"a\rb", 1, STUECK_EINZIG}}},
        {"long line continues",
         "abcdefghij\n",
         4,
         {{"abcd", 1, STUECK_ERSTES}, {"efgh", 1, STUECK_MITTE}, {"ij", 0, STUECK_LETZTES}}},
        {"a line of the maximum with its end",
         "abcd\r\nx",
         4,
         {{"abcd", 0, STUECK_ERSTES}, {"x", 1, STUECK_LETZTES}}},
        {"the data ends at NUL", std::string("x\0y\n", 4), 100, {{"x", 1, STUECK_EINZIG}}},
        {"UTF-8", "\xc3\xa4\xe2\x82\xac\n", 100, {{"\xc3\xa4\xe2\x82\xac", 0, STUECK_EINZIG}}},
        {"empty lines stay",
         "\n\nx",
         100,
         {{"", 0, STUECK_ERSTES}, {"", 0, STUECK_MITTE}, {"x", 1, STUECK_LETZTES}}},
        {"nothing", "", 100, {}},
    };
    for (const Fall& f : faelle) {
        const auto [stuecke, r] = Lies_Alle(f.daten, false, f.maxlen);
        EXPECT_EQ(f.stuecke, stuecke) << f.was;
        EXPECT_EQ(0, r) << f.was;
    }
}

// A good stream passes its record-end types through unchanged; a faulty one must stop with -1 and
// never look like a normal end.
TEST(ClipLeserTest, PrivateStreamIsCheckedBeforeUse) {
    const std::string gut = Eintrag(10000, u"eins", 2, 1) + Eintrag(20000, u"zwei", 1, 4) + Endeintrag();
    {
        const auto [stuecke, r] = Lies_Alle(gut, true, 10);
        EXPECT_EQ(0, r);
        EXPECT_EQ((std::vector<Stueck>{{"eins", 2, STUECK_ERSTES}, {"zwei", 1, STUECK_LETZTES}}), stuecke);
    }
    struct Fall {
        const char* was;
        std::string daten;
        // The numbers follow from the look at the next header before a piece is delivered. With no
        // end entry behind it, "ab" is not delivered: 0. Where the second entry has its header but
        // not its full text, "ab" is delivered and the second refused: 1.
        size_t gelesen; // pieces delivered before the fault
    };
    // The mask in the first case keeps the length apart from the default: -1 & 0xFFFF is 65535,
    // not -1, and its 16 bits are those of a short -1. The second case has 11 units against a
    // maximum of 10.
    const Fall faelle[] = {
        {"negative length", Eintrag(10000, u"", 0, 0, -1 & 0xFFFF) + Endeintrag(), 0},
        {"length above the maximum", Eintrag(10000, u"0123456789x", 0, 0) + Endeintrag(), 0},
        {"length claims more than is there", Eintrag(10000, u"ab", 0, 0, 9) + Endeintrag(), 0},
        {"code not loaded", Eintrag(10000, u"ab", 0, 5) + Endeintrag(), 0},
        {"record-end type unknown", Eintrag(10000, u"ab", 7, 0) + Endeintrag(), 0},
        {"no end entry", Eintrag(10000, u"ab", 0, 0), 0},
        {"header cut short", Eintrag(10000, u"ab", 0, 0) + Eintrag(20000, u"cd", 0, 0) + std::string(9, 'x'),
         1},
        {"text cut short", Eintrag(10000, u"ab", 0, 0) + Eintrag(20000, u"cdef", 0, 0).substr(0, 19), 1},
        {"a few bytes", std::string(5, '\0'), 0},
    };
    for (const Fall& f : faelle) {
        // An exact heap copy: a read past it is caught by the sanitizer build.
        const auto [stuecke, r] = Lies_Alle(f.daten, true, 10);
        EXPECT_EQ(-1, r) << f.was;
        EXPECT_EQ(f.gelesen, stuecke.size()) << f.was;
    }
}

// Fixture for area 1: Ziel describes where a paste goes, Cursor_Auf and Strom_Sele set the view's
// state directly without key or mouse events, and Saetze reads the result back from the record
// chain, so a test compares the stored records and not the picture.
class EinfuegenTest : public AnsichtTest {
  protected:
    // The records as "text/end", the record-end type after the slash.
    std::vector<std::string> Saetze(int n) {
        std::vector<std::string> v;
        CKalDoc* d = doktab[n];
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
            const SatzKopf* k = Get_Satz(r, d);
            // Records that cannot be fetched or have a negative length are left out of the result,
            // so the expected lists hold text records only.
            if (!k || k->laenge < 0) continue;
            const int ende = k->satzende;
            // Get_SatzText writes into this buffer, so it must have the record's full length
            // beforehand; an empty record skips the call and gives just "/" and its type.
            std::u16string t(static_cast<size_t>(k->laenge), u' ');
            if (k->laenge) Get_SatzText(r, d, t.data());
            v.push_back(proctest::U8(t) + "/" + std::to_string(ende));
        }
        return v;
    }
    // Kept between calls until Ziel() resets it, so a test may change one member and paste again
    // with the rest unchanged.
    EinfZiel ziel;
    // In these tests art 1 is the command field, 2 whole records, 3 text at a column and 4 a
    // column block. einf is 1 to insert and 0 to overwrite. A negative satz gives the null
    // reference, the target in an empty area.
    void Ziel(int art, int einf, int satz, int spalte) {
        ziel = {};
        ziel.art = static_cast<unsigned char>(art);
        ziel.einfuegen = static_cast<unsigned char>(einf);
        ziel.satz = satz < 0 ? nullref : Satz(1, satz);
        ziel.spalte = static_cast<short>(spalte);
    }
    // A fresh area 1 of "line two" and "drei", the clipboard offering the data
    // as the type, the status line empty.
    CKalView* Zeilen_Und_Ablage(const std::string& mime, const std::string& daten) {
        Neu();
        Fuelle(1, {u"line two", u"drei"});
        auto quelle = std::make_shared<SpeicherQuelle>();
        quelle->daten[mime] = daten;
        host.SetClipboard(quelle);
        // Emptied last, so that a text found there later comes from the paste under test and not
        // from the setup.
        host.statusText.clear();
        return View(1);
    }
    // The keyboard's cursor at column spalte of record satz of area 1.
    void Cursor_Auf(int satz, int spalte) {
        CKalView* v = View(1);
        v->m_cursor.imkdofeld = 0;
        v->m_cursor.satz = Satz(1, satz);
        v->m_cursor.spalte = spalte;
    }
    // A stream selection from column a of record von to column b of record bis.
    void Strom_Sele(int von, int a, int bis, int b) {
        // The ends are stored as given, not sorted; the first may lie behind the second, as for a
        // selection made upwards.
        CKalView* v = View(1);
        v->m_sele.anf.Setze(doktab[1], Satz(1, von));
        v->m_sele.end.Setze(doktab[1], Satz(1, bis));
        v->m_sele.anfspalte = static_cast<short>(a);
        v->m_sele.endspalte = static_cast<short>(b);
        v->m_sele.art = 2;
    }
    void Tabs(std::initializer_list<short> spalten) {
        CKalView* v = View(1);
        // tabsein is a global and not part of the view, so it outlives the test; TearDown sets it
        // back to 0.
        tabsein = 1;
        v->m_schalter.tabzeichen = u'\t';
        v->m_schalter.tabanz = static_cast<short>(spalten.size());
        int i = 0;
        for (short s : spalten)
            v->m_schalter.tabpos[i++] = s;
    }
    void TearDown() override {
        // Without this the TABS positions would stay on for the tests that follow and limit their
        // insertions.
        tabsein = 0;
        AnsichtTest::TearDown();
    }
};

// Each case runs on the same three records and checks four things: the records, a single undo
// entry, rising line numbers, and that one undo brings back the earlier picture.
TEST_F(EinfuegenTest, PasteTableModesAndFormats) {
    struct Fall {
        const char* was;
        int art, einf, satz, spalte;
        short format;
        std::string daten;
        std::vector<std::string> danach;
        // Goes into the global clipbreite, the width of the copied block. With 3, "xy" is inserted
        // as "xy " and "z" as "z  ", so the text behind the block stays aligned.
        short breite = 0;
    };
    const std::vector<std::u16string> zeilen = {u"0123456789", u"abcdef", u"ABCDEFGHIJ"};
    // The first entry carries type 2 and the second type 1. Inserted as records they end up as 0
    // and 1; pasted as text at a column both results end with 0.
    const std::string zeilenstrom = Eintrag(1, u"XY", 2, 0) + Eintrag(2, u"Z", 1, 0) + Endeintrag();
    const std::string spaltenstrom = Eintrag(1, u"xy", 0, 0) + Eintrag(2, u"z", 0, 0) + Endeintrag();
    // In the first case "0123456789" is split at column 3: "012" takes the first piece, "34"
    // becomes a record of its own, and "56" goes before the rest "3456789". In the whole-record
    // cases "Z" has no line end: inserted it is stored with type 1, but written over "ABCDEFGHIJ"
    // it shows that record's 0.
    const Fall faelle[] = {
        {"text: three lines into the middle of a record",
         3,
         1,
         0,
         3,
         CLIPF_UNICODE,
         "12\n34\n56",
         {"01212/0", "34/0", "563456789/0", "abcdef/0", "ABCDEFGHIJ/0"}},
        {"text: one piece without line end",
         3,
         1,
         1,
         2,
         CLIPF_UNICODE,
         "XY",
         {"0123456789/0", "abXYcdef/0", "ABCDEFGHIJ/0"}},
        {"text: one piece with line end splits",
         3,
         1,
         1,
         2,
         CLIPF_UNICODE,
         "XY\n",
         {"0123456789/0", "abXY/0", "cdef/0", "ABCDEFGHIJ/0"}},
        {"text: behind the end pads with blanks",
         3,
         1,
         1,
         8,
         CLIPF_UNICODE,
         "XY",
         {"0123456789/0", "abcdef  XY/0", "ABCDEFGHIJ/0"}},
        {"text: overwrite, later pieces at column 0",
         3,
         0,
         0,
         8,
         CLIPF_UNICODE,
         "XY\nZ",
         {"01234567XY/0", "Zbcdef/0", "ABCDEFGHIJ/0"}},
        {"text: overwrite past the last record appends",
         3,
         0,
         2,
         1,
         CLIPF_UNICODE,
         "XY\nZ\n",
         {"0123456789/0", "abcdef/0", "AXYDEFGHIJ/0", "Z/0"}},
        {"text: whole records inserted",
         2,
         1,
         1,
         0,
         CLIPF_UNICODE,
         "XY\nZ",
         {"0123456789/0", "XY/0", "Z/1", "abcdef/0", "ABCDEFGHIJ/0"}},
        {"text: whole records overwritten",
         2,
         0,
         1,
         0,
         CLIPF_UNICODE,
         "XY\nZ",
         {"0123456789/0", "XY/0", "Z/0"}},
        {"lines: as text keeps record ends of the first",
         3,
         1,
         1,
         6,
         CLIPF_ZEILEN,
         zeilenstrom,
         {"0123456789/0", "abcdefXY/0", "Z/0", "ABCDEFGHIJ/0"}},
        {"lines: inserted as records",
         2,
         1,
         0,
         0,
         CLIPF_ZEILEN,
         zeilenstrom,
         {"XY/0", "Z/1", "0123456789/0", "abcdef/0", "ABCDEFGHIJ/0"}},
        {"columns: inserted, padded to the width",
         4,
         1,
         1,
         2,
         CLIPF_SPALTEN,
         spaltenstrom,
         {"0123456789/0", "abxy cdef/0", "ABz  CDEFGHIJ/0"},
         3},
        {"columns: overwrite past the end appends blanks and piece",
         4,
         0,
         2,
         3,
         CLIPF_SPALTEN,
         spaltenstrom,
         {"0123456789/0", "abcdef/0", "ABCxy GHIJ/0", "   z  /0"},
         3},
    };
    for (const Fall& f : faelle) {
        Neu();
        Fuelle(1, zeilen);
        CKalView* v = View(1);
        CKalDoc* d = doktab[1];
        // Taken before the paste, since the undo at the end of the pass is measured against it.
        const std::string vorher = Bild(1, true);
        SpeicherClip clip;
        clip.daten[Clip_Mime(f.format)] = f.daten;
        // Set in each pass, also to 0, because the global would otherwise keep the width of an
        // earlier case.
        clipbreite = f.breite;
        Ziel(f.art, f.einf, f.satz, f.spalte);
        EXPECT_EQ(1, v->Einf_ClipDaten(clip, f.format, ziel, 0)) << f.was;
        EXPECT_EQ(f.danach, Saetze(1)) << f.was;
        // A paste touching several records must still be one step for the user; a second entry
        // would leave half of it after a single undo.
        EXPECT_EQ(1, d->m_undo.undoanz) << f.was;
        // Line numbers stay ascending.
        int32_t vor = 0;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
            const SatzKopf* k = Get_Satz(r, d);
            // vor starts at 0, so the first number has to be positive and an equal number fails
            // too. New records have to fit between the numbers of their neighbours.
            EXPECT_GT(k->zeilnum, vor) << f.was;
            vor = k->zeilnum;
        }
        // Stops here on failure, since comparing the picture says nothing when the undo did not
        // run.
        ASSERT_EQ(0, Exec_Undo(d, v, 0)) << f.was;
        EXPECT_EQ(vorher, Bild(1, true)) << f.was;
    }
}

TEST_F(EinfuegenTest, EmptyAreaLongLinesAndTheCommandField) {
    CKalView* v = View(1);
    CKalDoc* d = doktab[1];
    SpeicherClip clip;
    // An empty area takes the pieces as whole records; LF alone separates them.
    clip.daten[MIME_TEXT] = "eins\nzwei\ndrei\n";
    // Column 5 has no effect without a record to paste into: "eins" is expected without five
    // blanks in front.
    Ziel(3, 1, -1, 5);
    EXPECT_EQ(1, v->Einf_ClipDaten(clip, CLIPF_UNICODE, ziel, 0));
    EXPECT_EQ((std::vector<std::string>{"eins/0", "zwei/0", "drei/0"}), Saetze(1));
    EXPECT_EQ(3, d->m_liste.satzanz);

    // A line longer than the maximum record length becomes continued records.
    Neu();
    // Neu() sets up a fresh area, so view and document are fetched again instead of using the
    // earlier pointers.
    v = View(1);
    d = doktab[1];
    Fuelle(1, {u"x"});
    // Two full records and a rest of 5 units. Only the last piece has the line end, so the full
    // ones carry type 1 and "aaaaa" type 0; with the old "x" behind them that makes four records.
    clip.daten[MIME_TEXT] = std::string(static_cast<size_t>(maxsatzlen) * 2 + 5, 'a') + "\n";
    Ziel(2, 1, 0, 0);
    EXPECT_EQ(1, v->Einf_ClipDaten(clip, CLIPF_UNICODE, ziel, 0));
    const std::vector<std::string> s = Saetze(1);
    ASSERT_EQ(4u, s.size());
    EXPECT_EQ(std::string(static_cast<size_t>(maxsatzlen), 'a') + "/1", s[0]);
    EXPECT_EQ(std::string(static_cast<size_t>(maxsatzlen), 'a') + "/1", s[1]);
    EXPECT_EQ("aaaaa/0", s[2]);

    // The command field: inserted at the column, only the first piece.
    v->Set_KdoFeld(u"ABCDEF");
    clip.daten[MIME_TEXT] = "xy\nzz";
    Ziel(1, 1, 0, 2);
    EXPECT_EQ(1, v->Einf_ClipDaten(clip, CLIPF_UNICODE, ziel, 0));
    // Ten units are compared, so the blanks behind the text count too: 8 units of text and 2
    // blanks.
    EXPECT_EQ(u"ABxyCDEF  ", std::u16string(v->m_kdofeld, 10));
    // Overwriting at column 2 puts "xy" on the "xy" already there, so the field must not change;
    // an insertion would give "ABxyxyCDEF".
    ziel.einfuegen = 0;
    EXPECT_EQ(1, v->Einf_ClipDaten(clip, CLIPF_UNICODE, ziel, 0));
    EXPECT_EQ(u"ABxyCDEF  ", std::u16string(v->m_kdofeld, 10));
    // Column 7 is the "F", the last character: "x" replaces it and "y" goes into the blank behind,
    // so overwriting may run past the text.
    ziel.spalte = 7;
    EXPECT_EQ(1, v->Einf_ClipDaten(clip, CLIPF_UNICODE, ziel, 0));
    EXPECT_EQ(u"ABxyCDExy ", std::u16string(v->m_kdofeld, 10));
}

// A valid entry and then one that claims 500 units and holds 4: the target's
// tail was lost once the first piece had split it.
TEST_F(EinfuegenTest, AFaultyStreamIsRefusedBeforeAnythingChanges) {
    // The first entry is sound on purpose: a paste that checked only while placing pieces would
    // have changed the target before it met the second.
    const std::string faul = Eintrag(1, u"ALPHA", 0, 0) + Eintrag(2, u"beta", 0, 0, 500) + Endeintrag();
    struct Fall {
        const char* was;
        int art, einf, spalte;
    };
    const Fall faelle[] = {
        {"text inserted at a column", 3, 1, 4},
        {"text over a column", 3, 0, 4},
        {"records inserted", 2, 1, 0},
        {"records overwritten", 2, 0, 0},
        {"columns", 4, 1, 4},
    };
    for (const Fall& f : faelle) {
        Neu();
        Fuelle(1, {u"line two", u"drei"});
        CKalView* v = View(1);
        host.statusText.clear();
        SpeicherClip clip;
        clip.daten[MIME_ZEILEN] = faul;
        // The same bytes are offered under both types, as the column case asks for CLIPF_SPALTEN
        // and the others for CLIPF_ZEILEN.
        clip.daten[MIME_SPALTEN] = faul;
        Ziel(f.art, f.einf, 0, f.spalte);
        EXPECT_EQ(0, v->Einf_ClipDaten(clip, f.art == 4 ? CLIPF_SPALTEN : CLIPF_ZEILEN, ziel, 0)) << f.was;
        EXPECT_EQ((std::vector<std::string>{"line two/0", "drei/0"}), Saetze(1)) << f.was;
        EXPECT_EQ(0, doktab[1]->m_undo.undoanz) << f.was << ": no undo entry for nothing";
        EXPECT_EQ(Get_ResString(MELD_3189), host.statusText) << f.was;
    }
    // Ctrl+V over a selection: the selection stays too.
    CKalView* v = Zeilen_Und_Ablage(MIME_ZEILEN, faul);
    Cursor_Auf(0, 4);
    // Deleting this selection would join "li" and "ei" to "liei". Both records unchanged thus show
    // that the data is checked before the selection is deleted.
    Strom_Sele(0, 2, 1, 2);
    v->OnEditEinfuegen(1);
    EXPECT_EQ((std::vector<std::string>{"line two/0", "drei/0"}), Saetze(1));
    EXPECT_EQ(0, doktab[1]->m_undo.undoanz);
    EXPECT_EQ(Get_ResString(MELD_3189), host.statusText);
}

// The record store cannot grow (the free-memory limit is reached) while a
// paste of many lines is placed: the target's tail was lost once, kept only
// in memory until the last piece.
TEST_F(EinfuegenTest, AStoreFailingPartWayTakesThePasteBack) {
    // About a million characters in 20000 lines, so the store has to grow while pieces are already
    // placed and not just at the start.
    std::string viele;
    for (int i = 0; i < 20000; ++i)
        viele += "eine lange Zeile, die den Satzspeicher wachsen laesst\n";
    auto knapp = [] {
        speichermangel = 1; // told already: only the record store is held to the limit
        // The store is shown made-up figures with little memory and swap left, so the limit is met
        // without using up the machine's memory.
        Mem_SetStatusQuelle([] {
            return std::string("MemTotal: 8000000 kB\nMemAvailable: 100000 kB\nSwapTotal: 2000000 kB\n"
                               "SwapFree: 1000 kB\n");
        });
    };
    // Must run before the checks; otherwise the shortage would last into the following pass, which
    // fills a new area.
    auto genug = [] {
        Mem_SetStatusQuelle({});
        speichermangel = 0;
    };
    struct Fall {
        const char* was;
        bool undo;      // recording on
        bool selektion; // Ctrl+V over a stream selection, deleted first in the same entry
    };
    const Fall faelle[] = {
        {"taken back", true, false},
        {"taken back with the selection deleted for it", true, true},
        {"nothing records it: the tail stays a record", false, false},
    };
    for (const Fall& f : faelle) {
        CKalView* v = Zeilen_Und_Ablage(MIME_TEXT, viele);
        Cursor_Auf(0, 4);
        // The cursor is at column 4 but the selection begins at 6. Taking the paste back must also
        // restore what was deleted between "line t" and "ei".
        if (f.selektion) Strom_Sele(0, 6, 1, 2);
        // The global is saved and set back before the checks below, because a failing ASSERT
        // leaves the test at once and would keep recording switched off for later tests.
        const short undoanz = undoanz_aktiv;
        if (!f.undo) undoanz_aktiv = 0;
        // The shortage begins only after the area is filled and the clipboard set, so it is the
        // paste alone that fails.
        knapp();
        v->OnEditEinfuegen(1);
        genug();
        undoanz_aktiv = undoanz;
        EXPECT_EQ(0, doktab[1]->m_undo.undoanz) << f.was << ": nothing left to undo";
        const std::vector<std::string> saetze = Saetze(1);
        if (f.undo) {
            EXPECT_EQ((std::vector<std::string>{"line two/0", "drei/0"}), saetze) << f.was;
            EXPECT_EQ(Get_ResString(MELD_3190), host.statusText) << f.was;
        } else {
            // How many lines were placed before the store gave out is not fixed, so only the first
            // record and the last two are compared. At least three are needed for that, and for
            // end() - 2 to be valid.
            ASSERT_GE(saetze.size(), 3u) << f.was;
            EXPECT_EQ("line" + viele.substr(0, viele.find('\n')) + "/0", saetze.front()) << f.was;
            EXPECT_EQ((std::vector<std::string>{" two/0", "drei/0"}),
                      std::vector<std::string>(saetze.end() - 2, saetze.end()))
                << f.was;
        }
    }
}

TEST_F(EinfuegenTest, TabsPositionsLimitTheInsertion) {
    Fuelle(1, {u"0123456789ABCDEF"});
    // One position at 10 makes columns 0 to 9 a field. Inserting "xyz" at 2 leaves room for 5 of
    // the 8 characters behind it: "23456" moves, "789" is dropped and "ABCDEF" keeps its column.
    Tabs({10});
    CKalView* v = View(1);
    SpeicherClip clip;
    clip.daten[MIME_TEXT] = "xyz";
    Ziel(3, 1, 0, 2);
    EXPECT_EQ(1, v->Einf_ClipDaten(clip, CLIPF_UNICODE, ziel, 0));
    // Only the field up to column 10 moves; what is pushed past it is lost.
    EXPECT_EQ((std::vector<std::string>{"01xyz23456ABCDEF/0"}), Saetze(1));
}

// The TABS positions are off here, so the tab is an ordinary character: one unit in the record,
// neither expanded to blanks nor merged with the two blanks behind it.
TEST_F(EinfuegenTest, PastedTabsAndBlanksKeepTheirStoredForm) {
    Fuelle(1, {u"ab\tcd"});
    CKalView* v = View(1);
    SpeicherClip clip;
    clip.daten[MIME_TEXT] = "\t  x";
    Ziel(3, 1, 0, 1);
    EXPECT_EQ(1, v->Einf_ClipDaten(clip, CLIPF_UNICODE, ziel, 0));
    EXPECT_EQ((std::vector<std::string>{"a\t  xb\tcd/0"}), Saetze(1));
}

TEST_F(EinfuegenTest, DeleteEachSelectionKind) {
    struct Fall {
        const char* was;
        int seleart; // 1 rectangle, 2 stream, 0 columns, 3 records
        int von, vonspalte, bis, bisspalte;
        std::vector<std::string> danach;
        // Goes into eingabemodus; 2 is the word mode. There a stream past the end of its record
        // also takes the record end, so "abcd" joins the next record, while mode 0 leaves "abcd"
        // by itself.
        int wort = 0;
    };
    const std::vector<std::u16string> zeilen = {u"0123456789", u"abcdef", u"ABCDEFGHIJ", u"klmnopqrst"};
    // Column ranges leave out their end: 5..8 removes columns 5, 6 and 7, so "0123456789" becomes
    // "0123489", and "abcdef" loses only its "f". Ends given backwards (6 to 2, or record 3 to 1)
    // give the same as forwards. The column selection works on all four records though both its
    // ends name record 0.
    const Fall faelle[] = {
        {"records 1..2", 3, 1, 0, 2, 0, {"0123456789/0", "klmnopqrst/0"}},
        {"rectangle 5..8", 1, 0, 5, 2, 8, {"0123489/0", "abcde/0", "ABCDEIJ/0", "klmnopqrst/0"}},
        {"stream in one record", 2, 2, 6, 2, 2, {"0123456789/0", "abcdef/0", "ABGHIJ/0", "klmnopqrst/0"}},
        {"stream in one record past its end",
         2,
         1,
         4,
         1,
         9,
         {"0123456789/0", "abcd/0", "ABCDEFGHIJ/0", "klmnopqrst/0"}},
        {"word mode joins past the end",
         2,
         1,
         4,
         1,
         9,
         {"0123456789/0", "abcdABCDEFGHIJ/0", "klmnopqrst/0"},
         2},
        {"stream across records joins", 2, 1, 3, 3, 2, {"0123456789/0", "abcmnopqrst/0"}},
        {"stream made upwards", 2, 3, 2, 1, 3, {"0123456789/0", "abcmnopqrst/0"}},
        {"stream to column 0 joins the next record",
         2,
         0,
         5,
         1,
         0,
         {"01234abcdef/0", "ABCDEFGHIJ/0", "klmnopqrst/0"}},
        {"stream past the end of its last record", 2, 0, 5, 1, 8, {"01234ABCDEFGHIJ/0", "klmnopqrst/0"}},
        {"stream from column 0", 2, 1, 0, 2, 3, {"0123456789/0", "DEFGHIJ/0", "klmnopqrst/0"}},
        {"columns 1..3", 0, 0, 1, 0, 3, {"03456789/0", "adef/0", "ADEFGHIJ/0", "knopqrst/0"}},
    };
    for (const Fall& f : faelle) {
        Neu();
        Fuelle(1, zeilen);
        CKalView* v = View(1);
        CKalDoc* d = doktab[1];
        const std::string vorher = Bild(1, true);
        v->m_schalter.eingabemodus = f.wort;
        if (f.seleart == 3) {
            v->Sele_SatzBereich(Satz(1, f.von), Satz(1, f.bis), 0);
        } else {
            v->m_sele.anf.Setze(d, Satz(1, f.von));
            v->m_sele.end.Setze(d, Satz(1, f.bis));
            v->m_sele.anfspalte = f.vonspalte;
            v->m_sele.endspalte = f.bisspalte;
            // Kind 0 is not a value of art: a column selection is marked by the separate member
            // spalten.
            if (f.seleart)
                v->m_sele.art = static_cast<unsigned char>(f.seleart);
            else
                v->m_sele.spalten = 1;
        }
        EXPECT_EQ(1, v->Loesch_Sele(d, 0)) << f.was;
        EXPECT_EQ(f.danach, Saetze(1)) << f.was;
        EXPECT_FALSE(v->Test_Sele()) << f.was;
        EXPECT_EQ(1, d->m_undo.undoanz) << f.was;
        ASSERT_EQ(0, Exec_Undo(d, v, 0)) << f.was;
        EXPECT_EQ(vorher, Bild(1, true)) << f.was;
    }
}

TEST_F(EinfuegenTest, DeletedRecordsMoveThePasteTarget) {
    Fuelle(1, {u"a", u"b", u"c", u"d"});
    CKalView* v = View(1);
    v->Sele_SatzBereich(Satz(1, 1), Satz(1, 2), 0);
    ziel.satz = Satz(1, 1);
    // Taken before the deletion: afterwards the same record is no longer number 3 but number 1.
    const FarRef d = Satz(1, 3);
    EXPECT_EQ(1, v->Loesch_Sele(doktab[1], 0, &ziel));
    EXPECT_EQ(d, ziel.satz) << "a target deleted with the selection is never pasted into";
    EXPECT_EQ(d, FarRef(v->m_cursor.satz));
}

// Positions 10 and 20 make three fields. Deleting 8..12 takes "89" from the first and "AB" from
// the second, and each is filled with two blanks so that the next field keeps its column. The last
// field has nothing behind it to keep in place and simply gets shorter.
TEST_F(EinfuegenTest, TabFieldRule) {
    struct Fall {
        const char* was;
        int c1, c2, auspaste;
        // For a deletion ahead of a paste the fields are not filled, and tabsfrei in the paste
        // target is set to 1 to tell the paste so.
        std::string danach;
        int tabfrei;
    };
    const Fall faelle[] = {
        {"inside one field", 2, 4, 0, "01456789  ABCDEFGHIJKLMNO/0", 0},
        {"across fields", 8, 12, 0, "01234567  CDEFGHIJ  KLMNO/0", 0},
        {"across fields before a paste", 8, 12, 1, "01234567CDEFGHIJKLMNO/0", 1},
        {"in the last field", 21, 23, 0, "0123456789ABCDEFGHIJKNO/0", 0},
    };
    for (const Fall& f : faelle) {
        Neu();
        Fuelle(1, {u"0123456789ABCDEFGHIJKLMNO"});
        Tabs({10, 20});
        CKalView* v = View(1);
        CKalDoc* d = doktab[1];
        EinfZiel paste;
        v->m_sele.anf.Setze(d, Satz(1, 0));
        v->m_sele.end.Setze(d, Satz(1, 0));
        v->m_sele.anfspalte = f.c1;
        v->m_sele.endspalte = f.c2;
        v->m_sele.art = 1;
        // With auspaste the deletion belongs to the paste's undo entry, so the caller opens that
        // entry first and closes it after.
        if (f.auspaste) Open_UndoText(0, u"x", d);
        EXPECT_EQ(1, v->Loesch_Sele(d, f.auspaste, &paste)) << f.was;
        if (f.auspaste) Close_Undo(d, 0);
        EXPECT_EQ(std::vector<std::string>{f.danach}, Saetze(1)) << f.was;
        EXPECT_EQ(f.tabfrei, paste.tabsfrei) << f.was;
    }
}

// Counts the beeps, the only sign some refused commands give.
class ZaehlHost : public kalw::HeadlessUiHost {
  public:
    int beeps = 0;
    void Beep(kalw::BeepKind) override { ++beeps; }
};

TEST_F(EinfuegenTest, EditCommandsThroughTheClipboard) {
    ZaehlHost zh;
    zh.echoToStderr = false;
    kalw::SetUi(&zh);
    // Switches the beep on; without it the counts below could not tell a refusal from silence.
    beep = 1;
    Fuelle(1, {u"0123456789", u"abcdef"});
    CKalView* v = View(1);
    CKalDoc* d = doktab[1];
    auto quelle = std::make_shared<SpeicherQuelle>();
    quelle->daten[MIME_TEXT] = "XY";
    zh.SetClipboard(quelle);
    Zeige(1, 60, 12);

    // Paste at the cursor; a stream selected goes first, in the same undo entry.
    Cursor_Auf(1, 1);
    // The selection is in another record than the cursor. Deleting columns 2..8 leaves "0189", and
    // "XY" goes in at column 2 where the selection began, not at the cursor in "abcdef".
    Strom_Sele(0, 2, 0, 8);
    v->OnEditEinfuegen(1);
    EXPECT_EQ((std::vector<std::string>{"01XY89/0", "abcdef/0"}), Saetze(1));
    EXPECT_EQ(1, d->m_undo.undoanz);
    EXPECT_EQ(0, zh.beeps);
    Male(1);

    // Overwrite in the mark column replaces whole records.
    v->m_cursor.imkdofeld = 0;
    v->m_cursor.satz = Satz(1, 1);
    v->m_cursor.inmarkspalte = 1;
    v->OnEditEinfuegen(0);
    EXPECT_EQ((std::vector<std::string>{"01XY89/0", "XY/0"}), Saetze(1));
    v->m_cursor.inmarkspalte = 0;

    // Only a column selection: refused with a message, nothing changed.
    v->m_sele.spalten = 1;
    v->m_sele.anfspalte = 0;
    v->m_sele.endspalte = 1;
    v->m_cursor.imkdofeld = 0;
    // The boxes are counted before the command, so the check holds whatever was shown earlier.
    const size_t boxen = zh.boxesShown.size();
    v->OnEditEinfuegen(1);
    EXPECT_EQ(boxen + 1, zh.boxesShown.size());
    EXPECT_EQ((std::vector<std::string>{"01XY89/0", "XY/0"}), Saetze(1));
    // The column selection has to go, or the deletion below would find one and not beep.
    v->Reset_Sele(3);

    // Delete without a selection beeps.
    int beeps = zh.beeps;
    v->OnEditLoeschen();
    EXPECT_EQ(beeps + 1, zh.beeps);

    // Ctrl+D: in the command field a beep; on a record the record goes.
    v->m_cursor.imkdofeld = 1;
    // Kept for two checks: the refused Ctrl+D adds no undo entry, the one on a record adds exactly
    // one.
    const int undo = d->m_undo.undoanz;
    beeps = zh.beeps;
    v->OnSatzLoeschen();
    EXPECT_EQ(beeps + 1, zh.beeps);
    EXPECT_EQ(undo, d->m_undo.undoanz);
    v->m_cursor.imkdofeld = 0;
    v->m_cursor.satz = Satz(1, 0);
    v->OnSatzLoeschen();
    EXPECT_EQ((std::vector<std::string>{"XY/0"}), Saetze(1));
    EXPECT_EQ(undo + 1, d->m_undo.undoanz);

    // Ctrl+T switches the TABS positions.
    tabsein = 0;
    v->OnTabsSchalter();
    EXPECT_EQ(1, tabsein);
    v->OnTabsSchalter();
    EXPECT_EQ(0, tabsein);
    // zh is local to this test, so the fixture's host must be set again before zh is destroyed.
    kalw::SetUi(&host);
}

} // namespace
