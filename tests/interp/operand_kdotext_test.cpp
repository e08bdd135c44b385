// Command-text helpers.
//  - line-number text of every kind, values of 0 and above 9999.9999
//  - blank removal outside quotes with the position map; trailing blanks
//  - tab expansion and compression: kinds, the limit, the switches that turn it
//    off, in-place use, text and display positions
//  - tab-position definitions and their errors; program-key labels
//  - the view-update helpers: pending areas, the forced update, the area number
//    put into the command field after protocol output
#include <gtest/gtest.h>

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "interp/kdotext.h"
#include "view/kalview.h"

#include <source_location>
#include <string>

namespace {

// Takes the field by its fixed length and not up to a NUL, so the trailing blanks take part in the
// comparison. Expected values therefore go through Gefuellt first.
std::u16string Feld(const CKalView& v) {
    return std::u16string(v.m_kdofeld, KDOFELD_LEN);
}

// Pads with blanks to the full field length; resize would also cut a longer text to that length.
std::u16string Gefuellt(std::u16string text) {
    text.resize(KDOFELD_LEN, u' ');
    return text;
}

struct ZeilnumFall {
    int32_t wert;
    int art;
    const char16_t* text;
};

TEST(OperandKdoText, FormatZeilennummerAllKinds) {
    // Kinds 0 and 2 pad with blanks on the left, 3 and 4 with zeros, 5 and 6 not at all; 1, 3 and
    // 5 show two decimals. Kind 7 drops trailing zeros, and the point too if nothing is left
    // behind it: 120300 gives 12.03, 10000 gives 1.
    const ZeilnumFall faelle[] = {
        {10000, 0, u"   1.0000"},
        {10000, 2, u"   1.0000"},
        {5, 0, u"   0.0005"},
        {0, 0, u"   0.0000"},
        {12345678, 0, u"1234.5678"},
        {10000, 1, u"   1.00"},
        {12345, 1, u"   1.23"},
        {10000, 3, u"0001.00"},
        {10000, 4, u"0001.0000"},
        {10000, 5, u"1.00"},
        {10000, 6, u"1.0000"},
        {125000, 6, u"12.5000"},
        {10000, 7, u"1"},
        {15000, 7, u"1.5"},
        {120300, 7, u"12.03"},
        {0, 7, u"0"},
        {5, 7, u"0.0005"},
        {99999999, 4, u"9999.9999"},
        {123456789, 0, u"12345.6789"}, // no text form in four places: all digits kept
    };
    for (const ZeilnumFall& f : faelle)
        EXPECT_EQ(std::u16string(f.text), Format_Zeilennummer(f.wert, f.art)) << f.wert << " kind " << f.art;
}

TEST(OperandKdoText, ParamOhneBlanksKeepsQuotedBlanksAndMapsPositions) {
    const std::u16string src = u"A B 'x y' \"c d\"   ";
    char16_t dst[32];
    short map[32];
    // The map holds, for each character kept, its index in the source: the blank between x and y
    // lands at 4 and came from 6. With 0 as last argument only single quotes protect blanks, so "c
    // d" loses its blank; with 1 in the second call double quotes protect as well.
    const short n = Param_OhneBlanks(dst, src.data(), static_cast<int>(src.size()), u' ', map, 0);
    EXPECT_EQ(u"AB'x y'\"cd\"", std::u16string(dst, static_cast<size_t>(n)));
    EXPECT_EQ(0, dst[n]);
    EXPECT_EQ(2, map[1]); // B
    EXPECT_EQ(6, map[4]); // the blank inside quotes
    const short m = Param_OhneBlanks(dst, src.data(), static_cast<int>(src.size()), u' ', nullptr, 1);
    EXPECT_EQ(u"AB'x y'\"c d\"", std::u16string(dst, static_cast<size_t>(m)));
}

// The result is the length without the NUL. A text of blanks only gives 0 and still gets its
// terminator.
TEST(OperandKdoText, KopieOhneEndBlanks) {
    char16_t dst[16];
    EXPECT_EQ(3, Kopie_OhneEndBlanks(dst, u"a b   ", 6, u' '));
    EXPECT_EQ(u"a b", std::u16string(dst));
    EXPECT_EQ(0, Kopie_OhneEndBlanks(dst, u"   ", 3, u' '));
    EXPECT_EQ(0, dst[0]);
}

// arten has one letter per display character: n for ordinary text, t for the tab itself, s for a
// fill character behind it. The default of ort is evaluated where a row is initialised, so a
// failure names the row and not the loop.
struct TabFall {
    std::u16string text;
    int breite;
    int maxlen;
    std::u16string anzeige; // '.' stands for the fill character
    std::string arten;
    std::source_location ort = std::source_location::current();
};

TEST(OperandKdoText, ExpandTabsKindsAndLimit) {
    const TabFall faelle[] = {
        {u"a\tb", 4, 100, u"a\t..b", "nts sn"},
        {u"\t\tx", 4, 100, u"\t...\t...x", "tssstsssn"},
        {u"abcd\tx", 4, 100, u"abcd\t...x", "nnnntsssn"},
        {u"no tabs", 4, 100, u"no tabs", "nnnnnnn"},
        {u"ab\tc", 4, 5, u"ab\tc", "nnnn"}, // would reach the limit: shown as stored
        {u"ab\tc", 4, 6, u"ab\t.c", "nntsn"},
    };
    for (const TabFall& f : faelle) {
        char16_t dst[200];
        // One element longer than dst, because the kinds end in a NUL and are read back as a C
        // string.
        char arten[201];
        const short n = Expand_Tabs(dst, f.text.data(), arten, nullptr, static_cast<int>(f.text.size()),
                                    f.maxlen, f.breite, u'.', nullptr, nullptr);
        std::string erwartet = f.arten;
        // Blanks in the expected kinds are there for reading only and are dropped before the
        // comparison.
        std::erase(erwartet, ' ');
        EXPECT_EQ(f.anzeige, std::u16string(dst, static_cast<size_t>(n))) << "line " << f.ort.line();
        EXPECT_EQ(erwartet, std::string(arten)) << "line " << f.ort.line();
    }
}

TEST(OperandKdoText, TabsStayInHexDisplayOtherBlankOrWhenTheAreaSaysSo) {
    const std::u16string text = u"a\tb";
    char16_t dst[32];
    char arten[33];
    CKalDoc doc;
    CKalView view;
    // Each switch is put back before the next one is tried, so a result of 3 has a single cause.
    // With all of them back, the tab at position 1 gets two fill characters up to the stop at 4,
    // which gives 5.
    view.m_schalter.hexa = 1;
    EXPECT_EQ(3, Expand_Tabs(dst, text.data(), arten, nullptr, 3, 100, 4, u' ', &view, &doc));
    EXPECT_EQ("nnn", std::string(arten));
    view.m_schalter.hexa = 0;
    doc.m_format.fuellzeichen = 0x40; // an EBCDIC blank
    EXPECT_EQ(3, Expand_Tabs(dst, text.data(), arten, nullptr, 3, 100, 4, u' ', &view, &doc));
    doc.m_format.fuellzeichen = u' ';
    doc.m_tabaus = 1;
    EXPECT_EQ(3, Expand_Tabs(dst, text.data(), arten, nullptr, 3, 100, 4, u' ', &view, &doc));
    doc.m_tabaus = 0;
    EXPECT_EQ(5, Expand_Tabs(dst, text.data(), arten, nullptr, 3, 100, 4, u' ', &view, &doc));
    // A tab width of 0 must not divide by zero: the text stays as it is.
    EXPECT_EQ(3, Expand_Tabs(dst, text.data(), arten, nullptr, 3, 100, 0, u' ', &view, &doc));
}

TEST(OperandKdoText, ExpandInPlaceAndCompressBack) {
    char16_t puf[64] = u"x\tyz\t\tend";
    char arten[65];
    // Source and target are the same buffer while the text grows from 9 to 27 characters, so no
    // character may be overwritten before it is read. The stops lie at 8, 16 and 24.
    const short n = Expand_Tabs(puf, puf, arten, nullptr, 9, 64, 8, u' ', nullptr, nullptr);
    EXPECT_EQ(u"x\t      yz\t     \t       end", std::u16string(puf, static_cast<size_t>(n)));
    const short m = Compress_Tabs(puf, puf, n, 8, u' ', nullptr, nullptr);
    EXPECT_EQ(u"x\tyz\t\tend", std::u16string(puf, static_cast<size_t>(m)));
}

TEST(OperandKdoText, CompressKeepsAFillCharacterAtATabStop) {
    // A blank typed right after the fill of a tab stands at the stop and stays.
    // Blanks behind the end of a run are text as well.
    char16_t puf[] = u"a\t   b\t    c";
    // With width 4 the first tab stands at 1 and its fill covers 2 and 3, so the blank at 4 is
    // text. The second tab stands at 6 with fill at 7; the blanks at 8 to 10 stay.
    const short n = Compress_Tabs(puf, puf, 12, 4, u' ', nullptr, nullptr);
    EXPECT_EQ(u"a\t b\t   c", std::u16string(puf, static_cast<size_t>(n)));
    char16_t puf2[] = u"ab\t  c";
    const short m = Compress_Tabs(puf2, puf2, 6, 4, u' ', nullptr, nullptr);
    EXPECT_EQ(u"ab\t c", std::u16string(puf2, static_cast<size_t>(m)));
}

TEST(OperandKdoText, TextAndDisplayPositions) {
    const char* arten = "ntsssnn"; // "a<tab>   bc"
    EXPECT_EQ(0, Get_AnzPosAusTextPos(0, arten));
    EXPECT_EQ(1, Get_AnzPosAusTextPos(1, arten));
    EXPECT_EQ(5, Get_AnzPosAusTextPos(2, arten));
    // The text has 4 characters and the display 7, so text position 5 lies one behind the end and
    // becomes 7 + 1 = 8.
    EXPECT_EQ(8, Get_AnzPosAusTextPos(5, arten)); // behind the end one for one
    // A fill character belongs to no text character; its position maps to the character behind the
    // tab, here b at 2, just like b's own display position 5.
    EXPECT_EQ(2, Get_TextPosAusAnzPos(2, arten));
    EXPECT_EQ(2, Get_TextPosAusAnzPos(5, arten));
    EXPECT_EQ(4, Get_TextPosAusAnzPos(7, arten));
    EXPECT_EQ(6, Get_TextPosAusAnzPos(9, arten));
}

TEST(OperandKdoText, TabDefinitions) {
    CKalView view;
    view.m_schalter.htzeichen = u'^';
    // Positions are typed counting from 1 and stored counting from 0, and a 0 follows the last
    // one. Without a character between colons the tab character comes from the view; ":;:" sets it
    // to the semicolon.
    ASSERT_EQ(0, Set_TabPositionen(u"10,20,72", &view));
    EXPECT_EQ(u'^', tabzeichen);
    EXPECT_EQ(3, tabanzahl);
    EXPECT_EQ(9, tabpositionen[0]);
    EXPECT_EQ(71, tabpositionen[2]);
    EXPECT_EQ(0, tabpositionen[3]);
    ASSERT_EQ(0, Set_TabPositionen(u":;:5,9", &view));
    EXPECT_EQ(u';', tabzeichen);
    EXPECT_EQ(2, tabanzahl);

    struct Fehler {
        const char16_t* text;
        int rc;
    };
    // Code 2 stands for a malformed list or a position of 1, code 3 for positions that do not
    // strictly ascend.
    const Fehler fehler[] = {{u": :5", 2}, {u"1,5", 2}, {u"5,,9", 2}, {u"5,x", 2}, {u"9,5", 3}, {u"5,5", 3}};
    for (const Fehler& f : fehler) {
        EXPECT_EQ(f.rc, Set_TabPositionen(f.text, &view)) << std::string(f.text, f.text + 5);
        EXPECT_EQ(2, tabanzahl); // an error changes nothing
    }
    std::u16string viele;
    // Builds "02,03,...,34", which is 33 positions and one list too long for code 0.
    for (int i = 2; i <= 34; ++i)
        viele += (i > 2 ? u"," : u"") + std::u16string(1, u'0' + i / 10) + char16_t(u'0' + i % 10);
    EXPECT_EQ(4, Set_TabPositionen(viele.c_str(), &view));

    tabsein = 1;
    // A leading blank switches the tabs off and the rest of the text is not taken over as a
    // position.
    EXPECT_EQ(0, Set_TabPositionen(u" 5", &view));
    EXPECT_EQ(0, tabsein);
    EXPECT_EQ(2, tabanzahl); // the positions stay
}

TEST(OperandKdoText, ProgramKeyLabels) {
    // Number 0 is F7, 1 to 26 are F8 with A to Z, 27 to 36 are F8 with 0 to 9. Anything above
    // gives an empty label.
    EXPECT_EQ(u"F7: ", Get_ProgTastName(0));
    EXPECT_EQ(u"F8+A: ", Get_ProgTastName(1));
    EXPECT_EQ(u"F8+Z: ", Get_ProgTastName(26));
    EXPECT_EQ(u"F8+0: ", Get_ProgTastName(27));
    EXPECT_EQ(u"F8+9: ", Get_ProgTastName(36));
    EXPECT_EQ(u"", Get_ProgTastName(37));
}

// Counts the notifications that reach the view through its document. The base method is not
// called, so an update has no other effect here.
class ZaehlView : public CKalView {
  public:
    int updates = 0;
    void OnUpdate(kalw::CViewBase*, intptr_t, void*) override { ++updates; }
};

TEST(OperandKdoText, UpdateAlleArbUpdatesPendingAreasOrAllWhenForced) {
    CKalDoc a, b;
    ZaehlView va, vb;
    va.AttachDocument(&a);
    vb.AttachDocument(&b);
    doktab[3] = &a;
    doktab[32] = &b;
    b.m_arbstand.updatefaellig = 0;
    a.m_arbstand.updatefaellig = 1;
    Update_AlleArb();
    EXPECT_EQ(1, va.updates);
    EXPECT_EQ(0, vb.updates);
    EXPECT_EQ(0, a.m_arbstand.updatefaellig);
    // Neither area is pending any more, so only the forced update can raise both counters. It
    // applies to one call and resets itself.
    alleupdate = 1;
    Update_AlleArb();
    EXPECT_EQ(2, va.updates);
    EXPECT_EQ(1, vb.updates);
    EXPECT_EQ(0, alleupdate);
    // The table holds plain pointers to documents on this test's stack; they must be gone before a
    // and b are destroyed.
    doktab[3] = doktab[32] = nullptr;
}

TEST(OperandKdoText, KdoFeldZahlAfterProtocolOutput) {
    CKalView view;
    std::fill(std::begin(view.m_kdofeld), std::end(view.m_kdofeld), u' ');
    echtdoknum = 7;
    Set_KdoFeldZahl(&view); // no request: nothing
    EXPECT_EQ(Gefuellt(u""), Feld(view));
    kdofeldzahlanf = 1;
    Set_KdoFeldZahl(&view);
    EXPECT_EQ(Gefuellt(u"7"), Feld(view));
    EXPECT_EQ(0, kdofeldzahlanf);
    echtdoknum = 12;
    kdofeldzahlanf = 1;
    Set_KdoFeldZahl(&view); // a number is replaced
    EXPECT_EQ(Gefuellt(u"12"), Feld(view));
    std::copy_n(u"READ", 4, view.m_kdofeld);
    kdofeldzahlanf = 1;
    Set_KdoFeldZahl(&view); // a typed command stays
    // The request is used up even though nothing was written; otherwise a later call could put the
    // number into the field unasked.
    EXPECT_EQ(0, kdofeldzahlanf);
    EXPECT_EQ(u'R', view.m_kdofeld[0]);
    // Blanked again so that the area number 32 is the only reason left for the field to stay
    // empty.
    std::fill(std::begin(view.m_kdofeld), std::end(view.m_kdofeld), u' ');
    echtdoknum = 32;
    kdofeldzahlanf = 1;
    Set_KdoFeldZahl(&view); // the protocol area itself is never named
    EXPECT_EQ(Gefuellt(u""), Feld(view));
}

} // namespace
