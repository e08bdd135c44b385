// The format commands as command lines through the dispatcher, in a view.
// - Keywords in any case and abbreviated; blanks between the words and before
//   a separator operand are removed; a quoted separator keeps the command
//   separator and blanks it holds.
// - The ranges of ERS are the interpreter's: the whole area symbol, line ranges.
// - REFORMAT UTF is undone by UNDO.
#include "fmtconv_fixture.h"

#include "core/optionen.h"
#include "interp/kdoausf.h"
#include "view/kalview.h"

namespace fmttest {
namespace {

class FmtZeile : public FmtTest {
  protected:
    CKalView view;

    void SetUp() override {
        FmtTest::SetUp();
        undoanz_aktiv = numberofundos = 25;
    }
    void TearDown() override {
        view.DetachDocument();
        FmtTest::TearDown();
    }
    CKalDoc* Gezeigt(const std::vector<TSatz>& saetze) {
        CKalDoc* d = Arb(saetze);
        view.AttachDocument(d);
        aktdoc = d;
        return d;
    }
    short Zeile(const std::u16string& zeile) {
        return Ausf_KdoZeile(view, zeile.c_str(), KDOMODUS_INTERN, nullptr);
    }
};

TEST_F(FmtZeile, CommandLinesReachTheHandler) {
    CKalDoc* d = Gezeigt({{u"a; b|c", SATZEND_CONT}});
    ASSERT_EQ(0, Zeile(u"reformat st '; '")) << Boxen();
    EXPECT_EQ("D:a\nD:b|c", Bild(d));
    ASSERT_EQ(0, Zeile(u"UNF LF2+ F0F0")) << Boxen();
    EXPECT_EQ("C:<00><05><F0><F0>a<00><07><F0><F0>b|c", Bild(d));
    ASSERT_EQ(0, Zeile(u"REF LF2+")) << Boxen();
    EXPECT_EQ("A:a\nA:b|c", Bild(d));
    // The rebuilt area is numbered 0.0100, 0.0200, ...
    ASSERT_EQ(0, Zeile(u"ers rdos 0.02 ; ERS WUNIX")) << Boxen();
    EXPECT_EQ("A:a\nD:b|c", Bild(d));
    EXPECT_EQ(RECEND_UNIX, d->m_formstand.satzende);
    EXPECT_EQ(1, Zeile(u"REFORMAT LF9"));
    EXPECT_EQ("Ungültige oder fehlende Parameter", Boxen());
}

TEST_F(FmtZeile, UndoTakesBackTheUtfConversion) {
    CKalDoc* d = Gezeigt({{Bytes("\xC3\xA4")}, {u"b"}});
    ASSERT_EQ(0, Zeile(u"REFORMAT UTF")) << Boxen();
    EXPECT_EQ("A:<E4>\nA:b", Bild(d));
    ASSERT_EQ(0, Zeile(u"UNDO")) << Boxen();
    EXPECT_EQ("A:<C3><A4>\nA:b", Bild(d));
}

} // namespace
} // namespace fmttest
