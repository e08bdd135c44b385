// Every record text command is one undo step: UNDO gives the area back unit
// for unit (texts, lengths, record ends, line numbers), in memory and with the
// records in the page file, and REDO repeats the change.
#include "satztext_fixture.h"

namespace {

using satztexttest::SatztextTest;
using satztexttest::U8;

class Undo : public SatztextTest {
  protected:
    void Fuelle_Gemischt(int n) {
        Fuelle(n, {u"  abc def  ", u"", u"x\ty\tz", u"        lang   ", u"\xE4\xF6\xFC end", u" \t "});
        // a record with its own record end, which undo must keep too
        CKalDoc* d = doktab[n];
        Get_Satz(Find_SatzZeilnum(d, 20000, 0, 0), d)->satzende = SATZEND_DOS;
    }
};

TEST_F(Undo, EachCommandIsTakenBackExactly) {
    const char16_t* zeilen[] = {
        u"STRIP B",          u"STRIP 1-3 L",          u"STT",          u"STT A",
        u"TTS",              u"UPPER",                u"UPPER 1-4:3-6:", u"LOWER 1,5",
        u"PREFIX & WITH L'>> '", u"SUFFIX 2-4 WITH L'<'", u"COLUMN 4 ON & L'#'",
        u"COLUMN 2 ON 1-5 I L'++'", u"COLUMN 3-6 ON & R L'r'", u"COLUMN 20 ON 1 L'e',N",
    };
    for (const unsigned char ort : {static_cast<unsigned char>(DATENORT_M), static_cast<unsigned char>(DATENORT_D)}) {
        for (const char16_t* zeile : zeilen) {
            Neustart();
            CKalDoc* d = Arb(1);
            d->m_datenort = ort;
            Fuelle_Gemischt(1);
            EXPECT_EQ(0, Kdo(1, u"UPPER 5")); // an earlier entry that must stay
            const auto vorher = Abbild(1);
            const short eintraege = d->m_undo.undoanz;
            EXPECT_EQ(0, Kdo(1, zeile)) << U8(zeile) << Boxen();
            const auto nachher = Abbild(1);
            EXPECT_NE(vorher, nachher) << U8(zeile);
            EXPECT_EQ(eintraege + 1, d->m_undo.undoanz) << U8(zeile);
            EXPECT_EQ(0, Kdo(1, u"UNDO")) << U8(zeile);
            EXPECT_EQ(vorher, Abbild(1)) << U8(zeile) << " ort " << int(ort);
            EXPECT_EQ(eintraege, d->m_undo.undoanz) << U8(zeile);
            EXPECT_EQ(0, Kdo(1, u"REDO")) << U8(zeile);
            EXPECT_EQ(nachher, Abbild(1)) << U8(zeile) << " ort " << int(ort);
        }
    }
}

TEST_F(Undo, UnchangedRecordsCostNoUndoItem) {
    Fuelle(1, {u"ABC", u"DEF"});
    CKalDoc* d = doktab[1];
    const short eintraege = d->m_undo.undoanz;
    EXPECT_EQ(0, Kdo(1, u"UPPER"));
    EXPECT_EQ(0, Kdo(1, u"TTS"));
    EXPECT_EQ(eintraege, d->m_undo.undoanz);
    EXPECT_EQ(0, d->m_geaendert);
}

} // namespace
