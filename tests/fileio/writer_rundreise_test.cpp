// READ, then WRITE, gives the identical bytes:
// - Text files made with printf and iconv: CR LF, LF, mixed, no last line end,
//   a CR inside a line, CP1252 bytes, UTF-8 with and without mark, UTF-16 in
//   both byte orders with and without mark; READ and WRITE as commands.
// - Binary reading (B), KEY mode (K) and OPEN mode (O), whose area switches to
//   the file it wrote back.
// - Length fields of two and four bytes (a record longer than the maximum
//   record length comes back as one), fixed-length records, random bytes from
//   python3: the reader and writer cores with the same format.
// - Records read (one byte a character in memory) mixed with records edited
//   afterwards, pieces of long lines, a file of many buffer loads: written in
//   CHAR, each keeps its own bytes and record end; a write that fails at any
//   step leaves the old file whole.
#include "writer_fixture.h"

#include "core/textschreiber.h"
#include "fileio/leser.h"

#include <cstdlib>

namespace {

using namespace writertest;
using std::string;

class WriterRundreise : public WriterLeseTest {
  protected:
    // Runs a shell command that writes the fixture file.
    void Erzeuge(const string& kdo) { ASSERT_EQ(0, std::system(kdo.c_str())) << kdo; }

    int Read(CKalDoc* d, const string& pfad, const std::u16string& optionen = u"") {
        std::u16string arg = u"'" + kalw::NameFromNative(pfad) + u"'" + optionen;
        arg.push_back(0);
        return Kdo_Aufruf(Kdo_Read, d, static_cast<KdoZiel*>(nullptr), u"READ", arg.data(),
                          static_cast<int>(arg.size() - 1));
    }

    // The reader core on pfad in CHAR with a length-field kind or fixed records.
    short LiesKern(CKalDoc* d, const string& pfad, unsigned char lenkind, short fixlen = 0) {
        const std::u16string name = kalw::NameFromNative(pfad);
        ReadFileParams r;
        r.name = name;
        r.doc = d;
        r.encoding = ENCODING_CHAR;
        r.lenkind = lenkind;
        r.inputkind = fixlen ? u'F' : u' ';
        r.fixlen = fixlen;
        return Read_FileData(r);
    }

    CKalDoc* Leer() {
        CKalDoc* d = Neue_Arb(1);
        d->m_format.code = codeansi;
        d->Set_CodeBlank();
        kdokontext->doc = aktdoc = d;
        return d;
    }

    // READ pfad with the read options, WRITE it with the write options, compare.
    void Rundreise(const string& pfad, const std::u16string& lesen = u"",
                   const std::u16string& schreiben = u"") {
        CKalDoc* d = Leer();
        ASSERT_EQ(0, Read(d, pfad, lesen));
        const string aus = Datei("aus");
        ASSERT_EQ(0, WriteNach(d, aus, u",O" + schreiben));
        EXPECT_EQ(Hex(LiesDatei(pfad)), Hex(LiesDatei(aus)));
    }
};

TEST_F(WriterRundreise, TextFilesInEveryEncodingComeBackByteForByte) {
    const string text = Datei("text.utf8");
    Erzeuge("printf 'Gr\\303\\274\\303\\237e\\r\\nzwei \\342\\202\\254\\r\\n\\r\\nletzte' > '" + text + "'");
    struct Fall {
        const char* bild;
        string kdo; // writes the fixture f from text (UTF-8, CR LF)
    } faelle[] = {
        {"CP1252, CR LF, no last line end", "iconv -f UTF-8 -t CP1252 '" + text + "'"},
        {"CP1252, LF", "iconv -f UTF-8 -t CP1252 '" + text + "' | tr -d '\\r'"},
        {"mixed CR LF and LF", "printf 'a\\r\\nb\\nc\\r\\nd\\n'"},
        {"a CR inside a line and a CR at the end", "printf 'a\\rb\\nc\\r'"},
        {"empty lines only", "printf '\\n\\n\\n'"},
        // behind the bytes the code is guessed from, where a line's bytes go in one run
        {"lines of every length up to 40 with every end, a CR inside at every place",
         "/usr/bin/python3 -c \"import sys; w = sys.stdout.write; [w('p' * 70 + '\\n') for _ in range(900)]; "
         "[w('x' * n + e) for n in range(41) for e in ('\\n', '\\r\\n', '\\r')]; "
         "[w('y' * n + '\\r' + 'z' * (40 - n) + '\\n') for n in range(41)]\""},
        {"UTF-8 without mark", "cat '" + text + "'"},
        {"UTF-8 with mark", "printf '\\357\\273\\277'; cat '" + text + "'"},
        {"UTF-16 with mark (little endian)", "iconv -f UTF-8 -t UTF-16 '" + text + "'"},
        {"UTF-16BE with mark", "printf '\\376\\377'; iconv -f UTF-8 -t UTF-16BE '" + text + "'"},
        {"UTF-16LE without mark", "iconv -f UTF-8 -t UTF-16LE '" + text + "'"},
        {"UTF-16BE without mark", "iconv -f UTF-8 -t UTF-16BE '" + text + "'"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        const string pfad = Datei("f");
        Erzeuge("{ " + f.kdo + "; } > '" + pfad + "'");
        Rundreise(pfad);
    }
}

TEST_F(WriterRundreise, RequestedEncodingsComeBackToo) {
    const string pfad = Datei("f");
    Erzeuge("printf 'x\\342\\202\\254y\\nz\\n' | iconv -f UTF-8 -t UTF-16LE > '" + pfad + "'");
    Rundreise(pfad, u",UCL", u",UCL,NOHEA");
    Erzeuge("printf '\\344\\366\\r\\n' > '" + pfad + "'");
    Rundreise(pfad, u",CHAR", u",CHAR");
}

TEST_F(WriterRundreise, BinaryKeyAndOpenModeComeBack) {
    const string bin = Datei("bin");
    Erzeuge("/usr/bin/python3 -c \"import os,sys; sys.stdout.buffer.write(bytes(range(256)) + "
            "os.urandom(3000))\" > '" +
            bin + "'");
    Rundreise(bin, u",B");

    const string key = Datei("key");
    Erzeuge("printf '00010000abc\\r\\n00012500de\\r\\n00020000\\r\\n' > '" + key + "'");
    Rundreise(key, u",K", u",K");

    // OPEN mode: the texts stay in the file, which is rewritten in place.
    const string offen = Datei("offen");
    Erzeuge("printf 'eins\\nzwei\\ndrei\\n' > '" + offen + "'");
    CKalDoc* d = Leer();
    ASSERT_EQ(0, Read(d, offen, u",O"));
    ASSERT_EQ(1, d->m_exklusiv);
    host.boxAnswers = {kalw::ID_YES};
    ASSERT_EQ(0, Write(d, u""));
    EXPECT_EQ("eins\nzwei\ndrei\n", LiesDatei(offen));
    EXPECT_EQ(1, d->m_exklusiv);
    EXPECT_EQ("10000:eins\n20000:zwei\n30000:drei", Bild(d));
}

TEST_F(WriterRundreise, LengthFieldAndFixedRecordsComeBackThroughTheCores) {
    maxsatzlen = 1024;
    satzpuflen = maxsatzlen + 5;
    const string pfad = Datei("lf");
    // Two-byte fields: an empty record, a short one and one of 3,000 bytes that
    // the reader cuts into pieces and the writer joins again.
    Erzeuge("/usr/bin/python3 -c \"import struct,sys; r=[b'', b'abc', bytes(range(256))*11 + b'x'*184]; "
            "sys.stdout.buffer.write(b''.join(struct.pack('>H', len(x)+2) + x for x in r))\" > '" +
            pfad + "'");
    struct Fall {
        const char* bild;
        unsigned char lenkind, ft;
        string kdo;
    } faelle[] = {
        {"two-byte fields", 2, 0, ""},
        {"four-byte fields", 4, 1,
         "/usr/bin/python3 -c \"import struct,sys; r=[b'eins', b'', b'z'*2000]; "
         "sys.stdout.buffer.write(b''.join(struct.pack('>I', len(x)+4) + x for x in r))\" > '" +
             pfad + "'"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        if (!f.kdo.empty()) Erzeuge(f.kdo);
        CKalDoc* d = Leer();
        ASSERT_EQ(MELD_ZULANG, LiesKern(d, pfad, f.lenkind)); // the long record was cut into pieces
        ftmode = f.ft;
        WriteFileParams w;
        w.recmode = SCHREIB_LENFELD;
        ASSERT_EQ(0, Schreib(d, Datei("aus"), w));
        EXPECT_EQ(Hex(LiesDatei(pfad)), Hex(LiesDatei(Datei("aus"))));
    }

    Erzeuge("printf 'abcdefghij12345' > '" + pfad + "'");
    CKalDoc* d = Leer();
    ASSERT_EQ(0, LiesKern(d, pfad, 0, 5));
    WriteFileParams w;
    w.recmode = SCHREIB_FEST;
    w.fixlen = 5;
    ASSERT_EQ(0, Schreib(d, Datei("aus"), w));
    EXPECT_EQ("abcdefghij12345", LiesDatei(Datei("aus")));
}

// Records the reader stored and records given new texts afterwards are held
// differently; written in CHAR, every one gives its own bytes and record end.
TEST_F(WriterRundreise, ReadAndEditedRecordsKeepTheirBytesAndEnds) {
    string viele; // many buffer loads, beyond the step at which the disk write is started
    for (int i = 0; viele.size() < (size_t{9} << 20); ++i)
        viele += std::to_string(100000000 + i) + string(71, static_cast<char>('A' + i % 26)) + "\n";
    struct Fall {
        const char* bild;
        string inhalt;
        std::u16string lesen;
        std::vector<std::pair<int, std::u16string>> neu; // record index, new text
        string erwartet;
        int maxlen = 0; // the maximum record length for the read, 0 unchanged
    } faelle[] = {
        {"mixed ends, an empty line, no last end",
         "eins\r\nzwei\n\ndrei\r\nvier",
         u"",
         {},
         "eins\r\nzwei\n\ndrei\r\nvier"},
        {"edited records among read ones",
         "eins\r\nzwei\n\ndrei\r\nvier",
         u"",
         {{0, u""}, {1, u"ZWEI\u00E4"}, {2, u"neu"}},
         "\r\nZWEI\xE4\nneu\ndrei\r\nvier"},
        {"a character above 255 keeps its low byte", "a\nb\nc\n", u"", {{1, u"x\u20ACy"}}, "a\nx\xACy\nc\n"},
        {"a long line read in pieces comes back whole",
         "kurz\n" + string(150, 'x') + "\nende\n",
         u",R",
         {},
         "kurz\n" + string(150, 'x') + "\nende\n",
         64},
        {"many buffer loads", viele, u"", {{3, u"drei"}}, ""},
    };
    faelle[4].erwartet = viele;
    faelle[4].erwartet.replace(3 * 81, 80, "drei");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        if (f.maxlen) {
            maxsatzlen = f.maxlen;
            satzpuflen = maxsatzlen + 5;
        }
        const string pfad = Datei("f");
        SchreibDatei(pfad, f.inhalt);
        CKalDoc* d = Leer();
        const int rc = Read(d, pfad, f.lesen);
        ASSERT_TRUE(rc == 0 || (f.maxlen && rc == MELD_ZULANG)) << rc;
        for (const auto& [nr, text] : f.neu) {
            FarRef r = d->m_liste.erstsatz;
            for (int i = 0; i < nr; ++i)
                r = Get_NextSatz(r, d, nullptr);
            ASSERT_EQ(0, Satztext_Ersetzen(d, r, text.data(), static_cast<int>(text.size()), 0));
        }
        maxsatzlen = 32767;
        satzpuflen = maxsatzlen + 5;
        const string aus = Datei("aus");
        ASSERT_EQ(0, WriteNach(d, aus, u",O,CHAR"));
        // The write keeps the longest record it wrote, read or edited.
        int laengster = -1;
        for (SatzGang g(d, d->m_liste.erstsatz); g.Weiter();)
            if (const SatzKopf* k = Get_Satz(g.Satz(), d)) laengster = std::max<int>(laengster, k->laenge);
        EXPECT_EQ(laengster, d->m_maxsatzlen);
        EXPECT_EQ(laengster, schreibmaxlen);
        const string geschrieben = LiesDatei(aus);
        if (f.erwartet.size() < 200)
            EXPECT_EQ(Hex(f.erwartet), Hex(geschrieben));
        else
            EXPECT_TRUE(f.erwartet == geschrieben) << geschrieben.size() << " bytes";
    }
}

// A failed step of the write of records read leaves the old file whole.
TEST_F(WriterRundreise, AFailedWriteOfRecordsReadLeavesTheOldFile) {
    const string quelle = Datei("quelle");
    string neu;
    for (int i = 0; i < 3000; ++i)
        neu += std::to_string(100000 + i) + string(60, 'q') + "\n";
    SchreibDatei(quelle, neu);
    CKalDoc* d = Leer();
    ASSERT_EQ(0, Read(d, quelle));
    const string pfad = Datei("ziel");
    const string alt(50000, 'a');
    int fehlschlaege = 0;
    for (int n = 1; n < 20; ++n) {
        SCOPED_TRACE("write step " + std::to_string(n) + " fails");
        SchreibDatei(pfad, alt);
        kalw::Fehlersim_Set(n, ENOSPC);
        const short rc = Schreib(d, pfad);
        kalw::Fehlersim_Set(0, 0);
        if (rc == 0) {
            EXPECT_TRUE(neu == LiesDatei(pfad));
            break;
        }
        ++fehlschlaege;
        EXPECT_EQ(MELD_SCHR_SCHREIBEN, rc);
        EXPECT_TRUE(alt == LiesDatei(pfad));
    }
    EXPECT_GE(fehlschlaege, 3); // several buffer loads, the sync and the rename
}

} // namespace
