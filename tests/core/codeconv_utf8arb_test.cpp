// Conversion of whole work areas between UTF-8 bytes and UTF-16.
// - 'R': UTF-8 records become UTF-16; the area becomes UNICODE and its file
//   UTF-8 without header; m_formatkdo 2; modified.
// - 'R' with an invalid record at line 3.0000: ERR 3416 naming the line, the
//   records before it converted, the rest and the code untouched.
// - 'U': UTF-16 records become UTF-8 bytes, lone surrogates kept; ANSI; 3.
// - 'U' with a record whose UTF-8 form is longer than the maximum record
//   length: the record-length overflow of the command (3488), nothing cut.
// - A record whose length changes loses its character marks (second text).
#include "codeconv_fixture.h"

#include "core/meldung.h"
#include "fileio/dateiatt.h"
#include "interp/kdotext.h"
#include "platform/format.h"

namespace {

std::u16string Bytes(std::string_view s) {
    std::u16string u;
    for (unsigned char c : s)
        u.push_back(c);
    return u;
}

class Utf8Arb : public CodeconvTest {};

TEST_F(Utf8Arb, BytesBecomeUtf16AndTheAreaUnicode) {
    for (int ort : {DATENORT_M, DATENORT_D}) {
        SCOPED_TRACE(ort);
        CKalDoc* d =
            Arb(ort, codeebcdic8, {Bytes("abc"), Bytes(""), Bytes("\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80")});
        ASSERT_EQ(0, Conv_ArbCode(0, 0, d, CONVART_UTF8));
        EXPECT_EQ((std::vector<std::u16string>{u"abc", u"", u"\u00E4\u20AC\U0001F600"}), Texte(d));
        EXPECT_EQ(codeunicode, d->m_format.code);
        EXPECT_EQ(u' ', d->m_format.fuellzeichen); // no longer the EBCDIC blank
        EXPECT_EQ(ENCODING_UTF, d->m_dateiatt.m_encoding);
        EXPECT_EQ(HEADER_OFF, d->m_dateiatt.m_header);
        EXPECT_EQ(2, d->m_formstand.formatkdo);
        EXPECT_TRUE(d->IsModified());
        EXPECT_EQ("", Boxen());
    }
}

TEST_F(Utf8Arb, InvalidRecordStopsAtItsLine) {
    CKalDoc* d =
        Arb(DATENORT_M, codeansi, {Bytes("\xC3\xA4"), Bytes("ok"), Bytes("x\xC3("), Bytes("\xC3\xB6")});
    EXPECT_EQ(1, Conv_ArbCode(0, 0, d, CONVART_UTF8));
    EXPECT_EQ((std::vector<std::u16string>{u"\u00E4", u"ok", Bytes("x\xC3("), Bytes("\xC3\xB6")}), Texte(d));
    EXPECT_EQ(codeansi, d->m_format.code);
    const std::u16string text = Get_ResString(3416);
    const std::u16string meldung =
        kalw::Str_Format(u"%s\n%s: %s", text, Get_ResString(3417), Format_Zeilennummer(30000, 2));
    EXPECT_EQ(kalw::U16ToUtf8(meldung), Boxen());
    EXPECT_NE(std::string::npos, Boxen().find("Zeilennummer:    3.0000"));
}

TEST_F(Utf8Arb, Utf16BecomesBytesAndTheAreaAnsi) {
    CKalDoc* d = Arb(DATENORT_M, codeunicode, {u"abc", u"", u"\u00E4\U0001F600", u"\xD800x"});
    ASSERT_EQ(0, Conv_ArbCode(0, 0, d, CONVART_BYTES));
    EXPECT_EQ(
        (std::vector<std::u16string>{u"abc", u"", Bytes("\xC3\xA4\xF0\x9F\x98\x80"), Bytes("\xED\xA0\x80x")}),
        Texte(d));
    EXPECT_EQ(codeansi, d->m_format.code);
    EXPECT_EQ(3, d->m_formstand.formatkdo);
    EXPECT_TRUE(d->IsModified());
    EXPECT_EQ("", Boxen());
}

TEST_F(Utf8Arb, RecordTooLongAsUtf8IsTheCommandsOverflow) {
    CKalView view;
    const std::u16string param = u"UT F";
    std::copy(param.begin(), param.end(), view.m_kdo.param);
    kdokontext->view = &view;
    kdokontext->kdowort = u"UNFORMAT";
    kdokontext->paramlaenge = static_cast<int32_t>(param.size());

    // 400 euro signs are 1,200 bytes of UTF-8, beyond the 1,024 characters of a record.
    const std::u16string lang(400, u'\u20AC');
    CKalDoc* d = Arb(DATENORT_M, codeunicode, {u"\u00E4", lang, u"\u00F6"});
    EXPECT_EQ(1, Conv_ArbCode(0, 0, d, CONVART_BYTES));
    EXPECT_EQ((std::vector<std::u16string>{Bytes("\xC3\xA4"), lang, u"\u00F6"}), Texte(d));
    EXPECT_EQ(1, d->m_formstand.satzueberlauf);
    EXPECT_EQ(kalw::U16ToUtf8(kalw::Str_Format(Get_ResString(3488), u"UNFORMAT", param)), Boxen());

    // Exactly the maximum record length still fits.
    host.boxesShown.clear();
    CKalDoc* e = Arb(DATENORT_M, codeunicode, {std::u16string(512, u'\u00E4')});
    EXPECT_EQ(0, Conv_ArbCode(0, 0, e, CONVART_BYTES));
    EXPECT_EQ(1024u, Texte(e)[0].size());
    EXPECT_EQ("", Boxen());
}

TEST_F(Utf8Arb, CharacterMarksGoWhenTheLengthChanges) {
    CKalDoc* d = Arb(DATENORT_M, codeansi, {Bytes("\xC3\xA4"), Bytes("ab")});
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
        const char16_t marken[2] = {1, 1};
        const FarRef t2 = Mem_StoreText(marken, 2, d);
        Zusatz_Schreiben(Get_Satz(r, d), d)->text2 = t2;
    }
    ASSERT_EQ(0, Conv_ArbCode(0, 0, d, CONVART_UTF8));
    EXPECT_TRUE(Ref_Null(Satz_Zusatz(*Get_Satz(d->m_liste.erstsatz, d)).text2));
    EXPECT_FALSE(Ref_Null(Satz_Zusatz(*Get_Satz(d->m_liste.letztsatz, d)).text2));
}

} // namespace
