// Undo around the format commands, each run inside the dispatcher's bracket.
// - REFORMAT UTF and UNFORMAT UTF are one UNDO step that brings back the bytes.
// - A conversion that rebuilds the area empties its undo stacks: UNDO cannot
//   bring back records from before it.
// - ERS records nothing: its bracket leaves no entry behind.
#include "fmtconv_fixture.h"

#include "core/optionen.h"

namespace fmttest {
namespace {

class FmtUndo : public FmtTest {
  protected:
    void SetUp() override {
        FmtTest::SetUp();
        undoanz_aktiv = numberofundos = 25;
    }
    // The command between Open_UndoText and Close_Undo, as the dispatcher runs it.
    int Befehl(CKalDoc* d, const char16_t* wort, const std::u16string& arg) {
        const std::u16string zeile = std::u16string(wort) + u" " + arg;
        EXPECT_EQ(0, Open_UndoText(0, zeile.c_str(), d));
        const int rc = Kdo(d, wort, arg);
        Close_Undo(d, 0);
        return rc;
    }
};

TEST_F(FmtUndo, UtfConversionIsOneUndoStep) {
    CKalDoc* d = Arb({{Bytes("gr\xC3\xBC\xC3\x9F")}, {u"x"}, {Bytes("\xC3\xA4")}});
    const std::string vorher = Bild(d);
    ASSERT_EQ(0, Befehl(d, u"REFORMAT", u"UTF"));
    EXPECT_EQ("A:gr<FC><DF>\nA:x\nA:<E4>", Bild(d));
    EXPECT_EQ(1, d->m_undo.undoanz);
    ASSERT_EQ(0, Exec_Undo(d, nullptr, 0));
    EXPECT_EQ(vorher, Bild(d));

    CKalDoc* u = Arb({{u"\u00e4b"}});
    ASSERT_EQ(0, Befehl(u, u"UNFORMAT", u"UTF"));
    EXPECT_EQ("A:<C3><A4>b", Bild(u));
    ASSERT_EQ(0, Exec_Undo(u, nullptr, 0));
    EXPECT_EQ("A:<E4>b", Bild(u));
}

TEST_F(FmtUndo, RebuildEmptiesTheUndoStacks) {
    CKalDoc* d = Arb({{Bytes("\xC3\xA4")}, {u"b"}});
    ASSERT_EQ(0, Befehl(d, u"REFORMAT", u"UTF"));
    ASSERT_EQ(1, d->m_undo.undoanz);
    ASSERT_EQ(0, Befehl(d, u"REFORMAT", u"ST'b'"));
    EXPECT_EQ(0, d->m_undo.undoanz);
    EXPECT_EQ(0, d->m_undo.redoanz);
    EXPECT_EQ("D:<E4><0A>\nC:<0A>", Bild(d)); // a new area's records end in LF
}

TEST_F(FmtUndo, ErsRecordsNothing) {
    CKalDoc* d = Arb({{Bytes("\xC3\xA4")}, {u"b"}});
    ASSERT_EQ(0, Befehl(d, u"REFORMAT", u"UTF"));
    ASSERT_EQ(0, Befehl(d, u"ERS", u"OFF"));
    EXPECT_EQ(1, d->m_undo.undoanz);
    // The one entry left is the conversion's: the record it changed comes back
    // whole, end type included; the other keeps the type ERS gave it.
    ASSERT_EQ(0, Exec_Undo(d, nullptr, 0));
    EXPECT_EQ("A:<C3><A4>\nC:b", Bild(d));
    EXPECT_EQ(0, undoaus);
}

} // namespace
} // namespace fmttest
