// Text files read by the reader core.
// - Record ends: LF, CR LF, CR as data, mixed ends, no final line end, empty
//   lines, an empty file; the area's record-end mode.
// - Encodings: CHAR, UTF-8 with and without byte-order mark, CHAR request on a
//   marked file, UTF-16 both ways with mark, without mark by its line ends,
//   surrogate pairs, a file made by iconv; the area's code.
// - Faults: invalid UTF-8 keeps the lines before it and leaves the area
//   nameless; a UTF-16 file ending with one byte keeps it and says so.
// - Over-long lines: pieces in record mode (UTF-8 cut between characters), the
//   restart in binary mode, the split warning.
// - Line numbers: the step by file size, appending, naming of the area.
#include "reader_fixture.h"

#include "core/codeconv.h"

#include <algorithm>
#include <source_location>

namespace {

using readertest::ReaderTest;
using namespace std::string_literals;

struct TextFall {
    const char* bild;
    std::string inhalt;
    unsigned char enc; // requested
    std::string erwartet;
    int satzende; // the area's record-end mode afterwards
};

class ReaderText : public ReaderTest {
  protected:
    void Pruefe(const TextFall& f, std::source_location wo = std::source_location::current()) {
        SCOPED_TRACE(testing::Message() << f.bild << " (line " << wo.line() << ")");
        CKalDoc* d = Arb();
        EXPECT_EQ(0, Lies(d, Datei("t.txt", f.inhalt), f.enc));
        EXPECT_EQ(f.erwartet, Bild(d));
        EXPECT_EQ(f.satzende, d->m_formstand.satzende);
        EXPECT_EQ("", Boxen());
    }
};

TEST_F(ReaderText, RecordEndsMakeRecordsAndEndTypes) {
    const TextFall faelle[] = {
        {"a LF b LF", "a\nb\n", 0, "10000:U:a\n20000:U:b", 2},
        {"a CRLF b CRLF", "a\r\nb\r\n", 0, "10000:D:a\n20000:D:b", 1},
        {"mixed, last without end", "a\r\nb\nc", 0, "10000:D:a\n20000:U:b\n30000:C:c", 4},
        {"CR alone is data", "a\rb\r\n", 0, "10000:D:a<CR>b", 1},
        {"CR CR LF: one CR is data", "a\r\r\nb", 0, "10000:D:a<CR>\n20000:C:b", 1},
        {"CR at the end of the file", "x\r", 0, "10000:C:x<CR>", 0},
        {"CR-only file stays one record", "a\rb\rc", 0, "10000:C:a<CR>b<CR>c", 0},
        {"empty lines", "\n\n", 0, "10000:U:\n20000:U:", 2},
        {"empty file", "", 0, "", 0},
    };
    for (const auto& f : faelle)
        Pruefe(f);
}

// Behind the bytes the code is guessed from, a line's bytes go into its record
// in one run up to the first CR or LF, looked for sixteen bytes at a time: every
// line length around those steps, with each end and with a CR inside.
TEST_F(ReaderText, LinesReadInOneRunEndAtTheirFirstCrOrLf) {
    std::string inhalt, bild;
    int nr = 0;
    const auto zeile = [&](const std::string& text, const std::string& ende, char art,
                           const std::string& zeigt) {
        inhalt += text + ende;
        if (nr++) bild += '\n';
        bild += std::to_string(nr * 10000) + ":" + art + ":" + zeigt;
    };
    while (inhalt.size() < AUTOCODE_MAXBYTES + 1000)
        zeile(std::string(70, 'p'), "\n", 'U', std::string(70, 'p'));
    for (int n = 0; n <= 40; ++n) {
        zeile(std::string(static_cast<size_t>(n), 'x'), "\n", 'U', std::string(static_cast<size_t>(n), 'x'));
        zeile(std::string(static_cast<size_t>(n), 'x'), "\r\n", 'D',
              std::string(static_cast<size_t>(n), 'x'));
        const std::string y(static_cast<size_t>(n), 'y'), z(static_cast<size_t>(41 - n), 'z');
        zeile(y + "\r" + z, "\n", 'U', y + "<CR>" + z);
    }
    CKalDoc* d = Arb();
    ASSERT_EQ(0, Lies(d, Datei("t.txt", inhalt)));
    const std::string gelesen = Bild(d);
    const size_t ab = static_cast<size_t>(
        std::mismatch(bild.begin(), bild.end(), gelesen.begin(), gelesen.end()).first - bild.begin());
    EXPECT_TRUE(bild == gelesen) << "from " << bild.substr(ab, 60) << "\nread " << gelesen.substr(ab, 60);
    EXPECT_EQ(4, d->m_formstand.satzende);
}

TEST_F(ReaderText, EncodingsAreDecodedAndSetTheAreaCode) {
    const TextFall faelle[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF\xC3\xA4\n", 0, "10000:U:<E4>", 2},
        {"UTF-8 detected by its Latin letters",
         "Gr\xC3\xBC\xC3\x9F"
         "e\n",
         0, "10000:U:Gr<FC><DF>e", 2},
        {"CHAR keeps a mark as data",
         "\xEF\xBB\xBF"
         "a",
         ENCODING_CHAR, "10000:C:<EF><BB><BF>a", 0},
        {"CHAR bytes", "\xE4\xF6\r\n", ENCODING_CHAR, "10000:D:<E4><F6>", 1},
        {"UCL with mark",
         "\xFF\xFE"
         "a\0\r\0\n\0b\0"s,
         0, "10000:D:a\n20000:C:b", 1},
        {"UCB with mark", "\xFE\xFF\0a\0\n\0\xE4"s, 0, "10000:U:a\n20000:C:<E4>", 2},
        {"UCL without mark, by its CR LF", "a\0\r\0\n\0"s, 0, "10000:D:a", 1},
        {"UCL surrogate pair", "\xFF\xFE\x3D\xD8\x00\xDE\n\0"s, 0, "10000:U:<D83D><DE00>", 2},
        {"UTF-8 four-byte character", "\xEF\xBB\xBF\xF0\x9F\x98\x80\n", 0, "10000:U:<D83D><DE00>", 2},
    };
    for (const auto& f : faelle)
        Pruefe(f);

    CKalDoc* d = Arb();
    ASSERT_EQ(0, Lies(d, Datei("u.txt", "\xEF\xBB\xBFx\n")));
    EXPECT_EQ(codeunicode, d->m_format.code);
    EXPECT_EQ(ENCODING_UTF, d->m_datei.m_att.m_encoding);
}

TEST_F(ReaderText, FileMadeByIconvReadsAsUtf16) {
    const std::string quelle = Datei("q.txt", "Zeile eins\r\n\xC3\x84rger\r\n");
    const std::string ziel = tmp / "u16.txt";
    const std::string kdo = "iconv -f UTF-8 -t UTF-16 '" + quelle + "' > '" + ziel + "' 2>/dev/null";
    if (std::system(kdo.c_str()) != 0) GTEST_SKIP() << "iconv is not available";
    CKalDoc* d = Arb();
    ASSERT_EQ(0, Lies(d, ziel));
    EXPECT_EQ("10000:D:Zeile eins\n20000:D:<C4>rger", Bild(d));
    EXPECT_TRUE(d->m_datei.m_att.m_encoding == ENCODING_UCL || d->m_datei.m_att.m_encoding == ENCODING_UCB);
}

TEST_F(ReaderText, InvalidUtf8KeepsTheLinesBeforeAndLeavesTheAreaNameless) {
    CKalDoc* d = Arb(5);
    errno = 0;
    EXPECT_EQ(MELD_UTF8, Lies(d, Datei("bad.txt", "a\nb\n\xC3(\nd\n"), ENCODING_UTF));
    EXPECT_EQ(EILSEQ, errno);
    EXPECT_EQ("a\nb", Texte(d));
    EXPECT_TRUE(d->m_dateiname.empty());
    EXPECT_EQ(u"DATEI.005", d->GetPathName());
    EXPECT_EQ(1, dmsflag);
}

TEST_F(ReaderText, Utf16EndingWithOneByteKeepsItAndSaysSo) {
    CKalDoc* d = Arb();
    EXPECT_EQ(0, Lies(d, Datei("odd.txt", "\xFF\xFE"
                                          "a\0b"s)));
    EXPECT_EQ("10000:C:ab", Bild(d));
    EXPECT_NE(std::string::npos, Boxen().find("einzelnen Byte")) << Boxen();
}

TEST_F(ReaderText, LongLinesInRecordModeBecomePiecesOfHalfTheMaximum) {
    maxsatzlen = 64;
    satzpuflen = maxsatzlen + 5;
    CKalDoc* d = Arb();
    const std::string zeile(150, 'x');
    EXPECT_EQ(MELD_ZULANG, Lies(d, Datei("lang.txt", "kurz\n" + zeile + "\nende\n"), 0, u'R'));
    const std::string x32(32, 'x'), x22(22, 'x');
    EXPECT_EQ("10000:U:kurz\n20000:C:" + x32 + "\n30000:C:" + x32 + "\n40000:C:" + x32 + "\n50000:C:" + x32 +
                  "\n60000:U:" + x22 + "\n70000:U:ende",
              Bild(d));
    EXPECT_EQ(1, d->m_leser.gesplittet);
    EXPECT_EQ(0, d->m_dateistand.binaer);
}

TEST_F(ReaderText, LongUtf8LinesAreCutBetweenCharacters) {
    maxsatzlen = 64;
    satzpuflen = maxsatzlen + 5;
    std::string zeile = "a";
    std::u16string erwartet = u"a";
    for (int i = 0; i < 40; ++i) {
        zeile += "\xC3\xA4";
        erwartet += u'\u00E4';
    }
    CKalDoc* d = Arb();
    EXPECT_EQ(MELD_ZULANG, Lies(d, Datei("lang8.txt", "\xEF\xBB\xBF" + zeile + "\n"), 0, u'R'));
    std::u16string zusammen;
    int stuecke = 0;
    SatzKopf* k = nullptr;
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, &k), ++stuecke) {
        k = Get_Satz(r, d);
        EXPECT_LE(k->laenge, maxsatzlen);
        zusammen += Text(d, r);
        EXPECT_EQ(Ref_Null(k->naechster) ? SATZEND_UNIX : SATZEND_CONT, k->satzende);
    }
    EXPECT_EQ(erwartet, zusammen);
    EXPECT_EQ(4, stuecke);
}

TEST_F(ReaderText, LongLineInAnEmptyAreaRestartsInBinaryMode) {
    maxsatzlen = 64;
    satzpuflen = maxsatzlen + 5;
    CKalDoc* d = Arb();
    const std::string inhalt = "ab\n" + std::string(100, 'y') + "\n";
    EXPECT_EQ(0, Lies(d, Datei("bin.txt", inhalt)));
    EXPECT_EQ(1, d->m_dateistand.binaer);
    EXPECT_EQ(1, d->m_dateistand.keinconv);
    // Chunks of 64 bytes (the line ends are data now), numbered from the step again.
    EXPECT_EQ("10000:C:ab<0A>" + std::string(61, 'y') + "\n20000:C:" + std::string(39, 'y') + "<0A>",
              Bild(d));
    EXPECT_EQ(0, d->m_leser.gesplittet);
}

TEST_F(ReaderText, LongLineAppendedToRecordsIsSplitNotRestarted) {
    maxsatzlen = 64;
    satzpuflen = maxsatzlen + 5;
    CKalDoc* d = Arb();
    ASSERT_EQ(0, Lies(d, Datei("a.txt", "erste\n")));
    EXPECT_EQ(MELD_ZULANG, Lies(d, Datei("b.txt", std::string(70, 'z') + "\n")));
    EXPECT_EQ(0, d->m_dateistand.binaer);
    EXPECT_EQ("erste\n" + std::string(32, 'z') + "\n" + std::string(32, 'z') + "\n" + std::string(6, 'z'),
              Texte(d));
}

TEST_F(ReaderText, RecordsAfterTheFirst50KbAreCutAlike) {
    // Past the bytes the code detection counts, plain bytes are taken in runs.
    maxsatzlen = 64;
    satzpuflen = maxsatzlen + 5;
    std::string mitte = "a\rb\r\n\r\r\nx\ry\n" + std::string(130, 'w') + "\n";
    for (int i = 0; i < 45; ++i)
        mitte += i % 3 ? "\xC3\xA4" : "\xF0\x9F\x98\x80";
    mitte += "\r\nende\r";
    std::string vorn;
    for (int i = 0; i < 6000; ++i)
        vorn += "123456789\n";
    for (const char* bom : {"", "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(*bom ? "UTF-8" : "CHAR");
        CKalDoc* kurz = Arb();
        CKalDoc* lang = Arb();
        const unsigned char enc = *bom ? 0 : ENCODING_CHAR;
        ASSERT_EQ(MELD_ZULANG, Lies(kurz, Datei("k.txt", bom + mitte), enc, u'R'));
        ASSERT_EQ(MELD_ZULANG, Lies(lang, Datei("l.txt", bom + vorn + mitte), enc, u'R'));
        std::string b = Bild(lang);
        for (int i = 0; i < 6000; ++i)
            b.erase(0, b.find('\n') + 1);
        // The same records and end types; only the line numbers differ.
        auto ohne_nummern = [](std::string s) {
            std::string r;
            for (size_t p = 0; p < s.size();) {
                const size_t e = s.find('\n', p);
                const std::string z = s.substr(p, e == std::string::npos ? std::string::npos : e - p);
                r += z.substr(z.find(':')) + "\n";
                p = e == std::string::npos ? s.size() : e + 1;
            }
            return r;
        };
        EXPECT_EQ(ohne_nummern(Bild(kurz)), ohne_nummern(b));
    }
}

TEST_F(ReaderText, StepShrinksWithTheFileSize) {
    // 600,000 bytes: y = 12,000, step 0.1000; the first line stays at the area's current line.
    std::string inhalt;
    for (int i = 0; i < 60000; ++i)
        inhalt += "123456789\n";
    const std::string pfad = Datei("gross.txt", inhalt);
    CKalDoc* d = Arb();
    ASSERT_EQ(0, Lies(d, pfad));
    SatzKopf* k1 = Get_Satz(d->m_liste.erstsatz, d);
    SatzKopf* k2 = Get_Satz(k1->naechster, d);
    EXPECT_EQ(10000, k1->zeilnum);
    EXPECT_EQ(11000, k2->zeilnum);
    EXPECT_EQ(60000, d->m_liste.satzanz);

    // OPEN mode takes the step as the area's line and step: 0.1000, 0.2000 ...
    CKalDoc* o = Arb();
    ASSERT_EQ(0, Lies(o, pfad, 0, u'M', 2));
    k1 = Get_Satz(o->m_liste.erstsatz, o);
    EXPECT_EQ(1000, k1->zeilnum);
    EXPECT_EQ(2000, Get_Satz(k1->naechster, o)->zeilnum);
    EXPECT_EQ(1000, o->m_format.zeilschritt[1]);
}

TEST_F(ReaderText, FirstReadNamesTheAreaAndAnAppendMakesItNameless) {
    CKalDoc* d = Arb(3);
    const std::string a = Datei("a.txt", "a1\na2\n"), b = Datei("b.txt", "b1\n");
    ASSERT_EQ(0, Lies(d, a));
    EXPECT_EQ(U(a), d->m_dateiname);
    EXPECT_EQ(U(a), d->GetPathName());
    EXPECT_NE(0, d->m_dateistand.dateizeit);
    EXPECT_FALSE(d->IsModified());
    EXPECT_EQ(30000, d->m_format.zeilschritt[0]);

    ASSERT_EQ(0, Lies(d, b));
    EXPECT_EQ("10000:U:a1\n20000:U:a2\n30000:U:b1", Bild(d));
    EXPECT_TRUE(d->m_dateiname.empty());
    EXPECT_EQ(u"DATEI.003", d->GetPathName());
    EXPECT_TRUE(d->IsModified());
    EXPECT_EQ(0, d->m_dateistand.dateizeit);
}

TEST_F(ReaderText, MissingFileLeavesTheAreaAlone) {
    CKalDoc* d = Arb();
    ASSERT_EQ(0, Lies(d, Datei("a.txt", "a\n")));
    const std::u16string vorher = d->GetPathName();
    errno = 0;
    EXPECT_EQ(MELD_OEFFNEN, Lies(d, tmp / "fehlt.txt"));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_EQ("a", Texte(d));
    EXPECT_EQ(vorher, d->GetPathName());
    EXPECT_EQ(1, dmsflag);
}

TEST_F(ReaderText, StripModeRemovesTrailingBlanks) {
    CKalDoc* d = Arb();
    ASSERT_EQ(0, Lies(d, Datei("s.txt", "ab   \n  \nc\t \n"), 0, u'S'));
    EXPECT_EQ("10000:U:ab\n20000:U:\n30000:U:c<09>", Bild(d));
}

TEST_F(ReaderText, LongestRecordIsKeptWhileReading) {
    CKalDoc* d = Arb();
    ASSERT_EQ(0, Lies(d, Datei("l.txt", "ab\nabcde\nx\n")));
    EXPECT_EQ(5, d->m_maxsatzlen);
    EXPECT_EQ(2, d->m_maxsatzgueltig);
    EXPECT_EQ(5, Get_LaengsterSatz(d));
    EXPECT_EQ(1, d->m_leser.maxsatzidx);
    EXPECT_EQ(1, d->m_maxsatzgueltig);
}

} // namespace
