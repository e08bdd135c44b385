// What the outline parsers share: the keyword tests against the language's
// keywords and the tooltip of an entry with its continuation records.
#include "outline_fixture.h"

#include "core/codetab.h"

using namespace outlinetest;

namespace {

TEST_F(OutlineTest, MacroAndKeywordTestsByClass) {
    // A language of the assembler kind without keywords: nothing is a macro.
    SprachBau leer(5);
    // Language 5 gets a name and the assembler kind but no keyword, which separates the effect of
    // the kind from that of the keywords.
    leer.sp.namelong = u"Bare";
    leer.sp.kind = SHLART_ASS;
    struct Fall {
        const char* wort;
        int sprache;
        // The two results are no opposites: WTO is a macro and a keyword at once, MVC a keyword
        // alone, and MYMAC counts as a macro because the assembler keywords do not hold it.
        int makro, keyword;
    } faelle[] = {
        {"MVC", ASS, 0, 1},      // an instruction (class 6)
        {"mvc", ASS, 0, 1},      // the language ignores case
        {"EQU", ASS, 0, 1},      // class 4
        {"WTO", ASS, 1, 1},      // class 7
        {"GETMAIN", ASS, 1, 1},  // class 9
        {"FREEMAIN", ASS, 1, 1}, // class 10
        {"MYMAC", ASS, 1, 0},    // unknown to the language
        {"", ASS, 1, 0},         //
        {"MYMAC", 5, 0, 0},      // a language without keywords
        {"MVC", 0, 0, 0},        // no language
        {"MOVE", COB, 0, 1},
    };
    CKalDoc* d = Bereich(ASS, {u"X"});
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.wort) + " in " + std::to_string(f.sprache));
        // The row's language is set straight in the document, so one area serves all rows and both
        // tests have to go by the language it has now.
        d->m_sprache = static_cast<unsigned char>(f.sprache);
        const std::u16string w = kalw::Utf8ToU16(f.wort);
        EXPECT_EQ(f.makro, Outline_IstMakro(w, d));
        EXPECT_EQ(f.keyword, Outline_IstKeyword(w, d));
    }
    // The same word gives 1 with an assembler document, so the 0 here comes from the null document
    // alone.
    EXPECT_EQ(0, Outline_IstMakro(u"MYMAC", nullptr));
    EXPECT_EQ(0, Outline_IstKeyword(u"MVC", nullptr));
}

TEST_F(OutlineTest, TooltipContinuesByKindOfEntry) {
    // The two strings are equally long and differ in index 71, which is column 72. A length of 72
    // is therefore no continuation mark by itself; the character there must not be blank.
    const std::u16string spalte72 = std::u16string(71, u'A') + u"X";
    const std::u16string leer72 = std::u16string(71, u'A') + u" ";
    struct Fall {
        const char* name;
        std::vector<std::u16string> zeilen;
        // Multiplied by 10000 for the call, since that is how lines are numbered: record 2 is
        // asked for as 20000.
        int zeile; // of the entry, 1 the first record
        // The sub-kind picks the continuation rule: 7, 8, 11 and 12 look for a hyphen at the end,
        // 108 looks at column 72, and 207 and 299 look for a hyphen in column 7. Kind 7 also shows
        // a record that has no continuation, where the others give an empty text.
        int unterart;
        // The hyphen is looked for in the copy already cut to maxsatz. "/ABCDEFGH-" cut to 5 is
        // "/ABCD" and stops there, while "/ABCD-XYZ" cut to 6 ends in a hyphen and takes the next
        // record along. With maxgesamt 14, "/AAAA-", CR LF and "/BBBB-" fill the limit exactly, so
        // the third record is dropped whole.
        int maxgesamt, maxsatz;
        std::u16string tip;
    } faelle[] = {
        {"an SDF statement and its continuation",
         {u"/SHOW-FILE A,-", u"/   B", u"/C"},
         1,
         7,
         500,
         200,
         u"/SHOW-FILE A,-\r\n/   B"},
        {"an SDF statement alone shows itself", {u"/SHOW-FILE A"}, 1, 7, 500, 200, u"/SHOW-FILE A"},
        {"any other entry alone shows nothing", {u"/SHOW-FILE A"}, 1, 11, 500, 200, u""},
        {"a command call over three records",
         {u"/X -", u"/Y -", u"/Z", u"/W -"},
         1,
         11,
         500,
         200,
         u"/X -\r\n/Y -\r\n/Z"},
        {"a comment line", {u"/REMARK A-", u"/REMARK B"}, 1, 8, 500, 200, u"/REMARK A-\r\n/REMARK B"},
        {"a label line", {u"/.L1 X-", u"/Y"}, 1, 12, 500, 200, u"/.L1 X-\r\n/Y"},
        {"a blank after the hyphen continues nothing", {u"/X - ", u"/Y"}, 1, 8, 500, 200, u""},
        {"a macro call marked in column 72",
         {spalte72, u"               B"},
         1,
         108,
         500,
         200,
         spalte72 + u"\r\n               B"},
        {"a macro call with column 72 blank", {leer72, u"               B"}, 1, 108, 500, 200, u""},
        {"a macro call of 71 characters",
         {spalte72.substr(0, 71), u"               B"},
         1,
         108,
         500,
         200,
         u""},
        {"a COBOL record with a hyphen in column 7",
         {u"      -A", u"       B"},
         1,
         207,
         500,
         200,
         u"      -A\r\n       B"},
        {"the last COBOL kind", {u"      -A", u"       B"}, 1, 299, 500, 200, u"      -A\r\n       B"},
        {"past the COBOL kinds", {u"      -A", u"       B"}, 1, 300, 500, 200, u""},
        {"a COBOL record without", {u"       A", u"      -B"}, 1, 206, 500, 200, u""},
        {"the entry in the middle of the area", {u"/A -", u"/B -", u"/C"}, 2, 11, 500, 200, u"/B -\r\n/C"},
        {"the last record continues nothing", {u"/A", u"/B -"}, 2, 7, 500, 200, u"/B -"},
        {"a record cut to the maximum per record", {u"/ABCDEFGH-", u"/B"}, 1, 7, 500, 5, u"/ABCD"},
        {"the hyphen is the last character copied", {u"/ABCD-XYZ", u"/B"}, 1, 11, 500, 6, u"/ABCD-\r\n/B"},
        {"a continuation that does not fit whole is left out",
         {u"/AAAA-", u"/BBBB-", u"/CCCC"},
         1,
         11,
         14,
         200,
         u"/AAAA-\r\n/BBBB-"},
        {"the first record cut to the total", {u"/AAAA-"}, 1, 7, 3, 200, u"/AA"},
        {"tabs expanded as the view shows them", {u"\tX\tY"}, 1, 7, 500, 200, u"        X       Y"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Frisch();
        // The document is fetched anew in each row because Frisch has just reset the state the
        // previous pointer belonged to.
        CKalDoc* d = Bereich(SDF, f.zeilen);
        bool gefunden = false;
        const std::u16string tip =
            Outline_HoleTipText(d, View(1), f.zeile * 10000, f.maxgesamt, f.maxsatz, f.unterart, &gefunden);
        EXPECT_EQ(U8(f.tip), U8(tip));
        // The flag reports that the record exists, not that there is text: it is true in the rows
        // that expect an empty tooltip too.
        EXPECT_TRUE(gefunden);
    }
}

TEST_F(OutlineTest, TooltipOfALineThatIsGone) {
    CKalDoc* d = Bereich(SDF, {u"/A", u"/B"});
    // The records have the numbers 10000 and 20000. 5000 shows that a number without a record of
    // its own is not moved to the next one, and 30000 lies behind the last.
    for (int32_t zeile : {0, 5000, 30000, -1}) {
        SCOPED_TRACE(zeile);
        // Starts as true, so the check below holds only if the call itself clears it.
        bool gefunden = true;
        EXPECT_EQ(u"", Outline_HoleTipText(d, View(1), zeile, 500, 200, 7, &gefunden));
        EXPECT_FALSE(gefunden);
    }
    bool gefunden = true;
    EXPECT_EQ(u"", Outline_HoleTipText(nullptr, nullptr, 10000, 500, 200, 7, &gefunden));
    EXPECT_FALSE(gefunden);
    // Without a view the record shows as stored.
    EXPECT_EQ(u"/B", Outline_HoleTipText(d, nullptr, 20000, 500, 200, 7, &gefunden));
    // The call with the null document left the flag false, so a found record has to set it again.
    EXPECT_TRUE(gefunden);
}

TEST_F(OutlineTest, AreasInAByteCodeShowTheirTextsInUnicode) {
    // The records come in by value and are converted in place, so each keeps its length and its
    // columns, which the parsers depend on.
    auto ebcdic = [](std::vector<std::u16string> zeilen) {
        for (std::u16string& z : zeilen)
            Conv_Code(z.data(), static_cast<int>(z.size()), codeebcdic8, codeunicode);
        return zeilen;
    };
    // With equal codes the conversion would change nothing, and the checks below would pass
    // without testing it.
    ASSERT_NE(codeebcdic8, codeunicode);
    CKalDoc* d = Bereich(ASS, ebcdic({u"prog     csect", u"feld     ds    cl8"}));
    // The records are already converted when they are stored; this only declares their code and
    // has to be set before the parse reads them.
    d->m_format.code = codeebcdic8;
    OutlineModell m;
    ASSERT_EQ(0, Outline_Assembler(&m, d, 0));
    EXPECT_EQ("START / CSECTs <240/101>\n  prog     csect <228/115 @1>\n"
              "LABELs <249/113>\n  feld     ds    cl8 <228/119 @2 {feld}>\n",
              Bild(m));

    Frisch();
    d = Bereich(COB, ebcdic({u"       procedure division.", u"       p1."}));
    d->m_format.code = codeebcdic8;
    OutlineModell c;
    ASSERT_EQ(0, Outline_Cobol(&c, d, 0));
    EXPECT_EQ("procedure <226/201 @1 ns>\n  p1 <236/207 @2>\n", Bild(c));

    Frisch();
    d = Bereich(SDF, ebcdic({u"/show-file a,-", u"/  b"}));
    d->m_format.code = codeebcdic8;
    // No view is passed, so the text has to be converted without one, and the hyphen that
    // continues the record must be recognised in the coded text. The found flag is left out, as it
    // is optional.
    EXPECT_EQ("/show-file a,-\r\n/  b", U8(Outline_HoleTipText(d, nullptr, 10000, 500, 200, 11)));
}

} // namespace
