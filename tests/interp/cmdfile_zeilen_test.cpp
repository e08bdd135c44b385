// Line and view helpers of the interpreter.
// - Entf_CrLf: up to two line-end characters go; Laenge_OhneEndBlanks with the
//   fill character and the character a tab enters; Skip_Blanks.
// - Entf_Kommentar: the doubled comment character outside quotes cuts; the
//   setting's character counts.
// - Conv_NotizText and Pixel_ZuSpalte.
// - Reset_MarkSpalte: the mark characters of the records on screen only, not
//   with MarkColumnAll; the views hear of it.
#include "cmdfile_fixture.h"

#include "core/optionen.h"
#include "interp/satzhilf.h"
#include "interp/zeilenhilfen.h"

#include <source_location>

using namespace cmdfiletest;

namespace {

using Zeilenhilfen = CmdFileTest;

// Entf_CrLf cuts in place and returns the new length. The line is taken by value so that the test
// tables stay unchanged, and as size() does not shrink with the cut, the result is read back only
// up to its first zero.
std::u16string NachCrLf(std::u16string zeile, int* laenge = nullptr) {
    zeile.push_back(0);
    const int n = Entf_CrLf(zeile.data());
    if (laenge) *laenge = n;
    return zeile.c_str();
}

TEST_F(Zeilenhilfen, LineEndsAreRemovedTwiceAtMost) {
    struct Fall {
        std::u16string vorher, nachher;
        // As a default member initializer this yields the place where the row is written, so a
        // failing row names its own line in the table.
        std::source_location wo = std::source_location::current();
    };
    // "abc\r\n\n" shows the limit: two line feeds go and the \r before them stays. A \r inside the
    // text is no line end.
    const Fall faelle[] = {
        {u"abc\r\n", u"abc"}, {u"abc\n\n", u"abc"}, {u"abc\n\r", u"abc"}, {u"abc\r\n\n", u"abc\r"},
        {u"abc", u"abc"},     {u"", u""},           {u"\n", u""},         {u"a\rb", u"a\rb"},
    };
    for (const Fall& f : faelle) {
        int n = -1;
        EXPECT_EQ(f.nachher, NachCrLf(f.vorher, &n)) << "row at line " << f.wo.line();
        EXPECT_EQ(static_cast<int>(f.nachher.size()), n) << "row at line " << f.wo.line();
    }
}

TEST_F(Zeilenhilfen, TrailingFillAndTabsAndLeadingBlanks) {
    // The second argument is the length to examine. In "ab c .." the two dots and the blank before
    // them go, which leaves 4; the inner blank stays, as the scan stops at the first other
    // character from the end.
    EXPECT_EQ(3, Laenge_OhneEndBlanks(u"abc   ", 6, u' '));
    EXPECT_EQ(4, Laenge_OhneEndBlanks(u"ab c ..", 7, u'.')); // the blank a tab enters goes too
    // The tab is neither the fill character nor what a tab enters here, so it stops the scan at
    // once and all 6 units stay.
    EXPECT_EQ(6, Laenge_OhneEndBlanks(u"abc  \t", 6, u' '));
    EXPECT_EQ(0, Laenge_OhneEndBlanks(u"  ", 2, u' '));
    EXPECT_EQ(0, Laenge_OhneEndBlanks(u"", 0, u' '));
    // tabeingabe is global and must get its blank back, because the fixture alias adds no cleanup
    // here. While it holds a tab, fill characters and tabs may alternate: dot, tab and dot all go
    // from "abc.\t.".
    fensterschrift.tabeingabe[0] = u'\t';
    EXPECT_EQ(3, Laenge_OhneEndBlanks(u"abc.\t.", 6, u'.'));
    fensterschrift.tabeingabe[0] = u' ';
    const char16_t* text = u" \t x y";
    // A length of 0 means up to the terminating zero. Tabs are skipped like blanks, so the x at
    // index 3 is found.
    EXPECT_EQ(text + 3, Skip_Blanks(text, 0));
    EXPECT_EQ(nullptr, Skip_Blanks(text, 3)); // only the first three units count
    EXPECT_EQ(nullptr, Skip_Blanks(u"  ", 0));
}

TEST_F(Zeilenhilfen, DoubledCommentCharacterOutsideQuotesCuts) {
    struct Fall {
        std::u16string vorher, nachher;
        std::source_location wo = std::source_location::current();
    };
    // A closed quote protects nothing behind it, so 'a';;'b' is cut, while a quote left open
    // protects the rest of the line.
    const Fall faelle[] = {
        {u"A;;B", u"A"},           {u"A;B", u"A;B"},        {u"ON '%;;x' C;;y", u"ON '%;;x' C"},
        {u"'a';;'b'", u"'a'"},     {u";;all comment", u""}, {u";;", u";;"}, // fewer than 3 characters stay
        {u"x \"a;;b\"", u"x \"a"},                                          // only the quote character counts
        {u"'open;;", u"'open;;"},
    };
    for (const Fall& f : faelle) {
        std::u16string z = f.vorher;
        z.push_back(0);
        Entf_Kommentar(z.data());
        EXPECT_EQ(f.nachher, std::u16string(z.c_str())) << "row at line " << f.wo.line();
    }
    // the setting's comment character
    commentar[0] = u'#';
    // With # set, the doubled semicolon is plain text. The cut starts exactly at ##, so the blank
    // before it remains.
    std::u16string z = u"A;;B ## C";
    z.push_back(0);
    Entf_Kommentar(z.data());
    commentar[0] = u';';
    EXPECT_EQ(u"A;;B ", std::u16string(z.c_str()));
}

TEST_F(Zeilenhilfen, NotesAndColumns) {
    // The input holds a backslash and an n as two characters, which become "; ". A backslash with
    // nothing behind it stays as it is.
    EXPECT_EQ(u"a; b", std::u16string(Conv_NotizText(u"a\\nb")));
    EXPECT_EQ(u"a\\", std::u16string(Conv_NotizText(u"a\\")));
    EXPECT_EQ(u"", std::u16string(Conv_NotizText(nullptr)));
    const std::u16string lang(NOTIZ_MAX + 10, u'x');
    EXPECT_EQ(static_cast<size_t>(NOTIZ_MAX), std::u16string(Conv_NotizText(lang.c_str())).size());

    struct Fall {
        int x, runden, breite, spalte;
        std::source_location wo = std::source_location::current();
    };
    // 21 / 8 is 2.625 and gives 2 cut or 3 rounded; 20 / 8 is exactly 2.5 and still rounds to 2. A
    // width of 0 must give column 0.
    const Fall faelle[] = {
        {21, 0, 8, 2}, {21, 1, 8, 3}, {20, 0, 8, 2}, {20, 1, 8, 2}, {0, 1, 8, 0}, {5, 1, 0, 0},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.spalte, Pixel_ZuSpalte(f.x, f.runden, f.breite)) << "row at line " << f.wo.line();
}

// A second view of the same document that keeps each update hint it receives.
class ZaehlView : public CKalView {
  public:
    std::vector<intptr_t> hinweise;
    void OnUpdate(kalw::CViewBase*, intptr_t hint, void*) override { hinweise.push_back(hint); }
};

TEST_F(Zeilenhilfen, MarkColumnOfTheRecordsOnScreenIsBlanked) {
    CKalDoc* doc = Neu(1);
    ASSERT_NE(nullptr, doc);
    std::vector<FarRef> saetze;
    for (int i = 1; i <= 5; ++i) {
        FarRef r;
        const std::u16string t = u"z" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        ASSERT_EQ(0, Einf_SatzMitNummer(i * 10000, t.c_str(), 2, doc, SATZEND_AREA, &r, 0, nullptr));
        // Every record starts with a mark, so the ones left over show which records were not
        // touched.
        Get_Satz(r, doc)->markzeichen = u'C';
        saetze.push_back(r);
    }
    CKalView* view = ErsteView(doc);
    ZaehlView andere;
    andere.AttachDocument(doc);
    // With record 2 on top and three data rows, records 2 to 4 are on screen. Records 1 and 5 keep
    // their C.
    view->Set_TopSatz(saetze[1], 1);
    view->m_raster.datenzeilen = 3;
    EXPECT_EQ(3, view->Reset_MarkSpalte());
    std::u16string marken;
    for (const FarRef& r : saetze)
        marken += Get_Satz(r, doc)->markzeichen;
    EXPECT_EQ(u"C   C", marken);
    // One hint covers all three blanked records.
    EXPECT_EQ(std::vector<intptr_t>{HINT_MARKSPALTE}, andere.hinweise);

    // nothing left to blank: no update
    EXPECT_EQ(0, view->Reset_MarkSpalte());
    EXPECT_EQ(1u, andere.hinweise.size());

    markcolumnall = 1;
    // Record 1 still has its C and is now on screen, so a result of 0 can only come from
    // markcolumnall.
    view->Set_TopSatz(saetze[0], 0);
    EXPECT_EQ(0, view->Reset_MarkSpalte());
    markcolumnall = 0;
    EXPECT_EQ(u'C', Get_Satz(saetze[0], doc)->markzeichen);
    // The view is a local object, so it leaves the document before it goes out of scope.
    andere.DetachDocument();
}

} // namespace
