// Record texts.
// - Cells: capacities (zellmin), reuse of free cells first in first out, the
//   free list untouched while reading, double release (3025), corrupt head (3026).
// - Single blocks while reading a memory area, and what becomes of them when released.
// - A chain that cannot be completed gives its cells back.
// - Reading: every text kind, length 0, incomplete chains (3374), second texts.
// - Texts still in the source file: CHAR, UTF-8 and UTF-16; failures are
//   reported once per area, mark the area to be closed and never hand back
//   bytes of another record.
#include "store_fixture.h"

#include "core/textschreiber.h"
#include "fileio/datei.h"

#include <fcntl.h>
#include <fstream>
#include <random>

using namespace storetest;

namespace {

class StoreText : public StoreTest {
  protected:
    std::u16string Zeichen(int n, char16_t start = u'A') {
        std::u16string t;
        for (int i = 0; i < n; ++i)
            t += static_cast<char16_t>(start + i % 26);
        return t;
    }
    int32_t Kapazitaet(const FarRef& z, CKalDoc* d) { return Get_Zelle(z, d)->kapazitaet; }
    FarRef Naechste(const FarRef& z, CKalDoc* d) { return Get_Zelle(z, d)->naechste; }
};

TEST_F(StoreText, CellCapacities) {
    for (int ort : {DATENORT_M, DATENORT_P}) {
        CKalDoc* d = Neue_Arb(ort);
        FarRef leer = Mem_StoreText(u"", 0, d);
        EXPECT_EQ(ort == DATENORT_M ? TEXT_ZELLEN : TEXT_PAGZELLEN, Ref_Art(leer));
        EXPECT_EQ(64, Kapazitaet(leer, d)); // one cell of zellmin
        EXPECT_TRUE(Ref_Null(Naechste(leer, d)));
        void* p = nullptr;
        int32_t kap = 0;
        Mem_AllocZelle(10, d, &p, &kap);
        EXPECT_EQ(64, kap);
        Mem_AllocZelle(300, d, &p, &kap);
        EXPECT_EQ(300, kap);
        EXPECT_TRUE(Ref_Null(Mem_StoreText(u"x", -1, d)));
    }
    leseaktiv = 1; // reading into a memory area: one block, even for no text
    CKalDoc* d = Neue_Arb(DATENORT_M);
    FarRef leer = Mem_StoreText(u"", 0, d);
    EXPECT_EQ(TEXT_BLOCK, Ref_Art(leer));
    leseaktiv = 0;
}

// While reading a memory area, a text whose characters are all below 256 takes
// one byte a character; one character above makes the whole block wide. Either
// reads back exactly, as text and as second text, and is released as a cell.
TEST_F(StoreText, BlocksTakeOneByteACharacterWhenTheTextAllowsIt) {
    struct Fall {
        std::u16string text;
        int art;
    };
    const Fall faelle[] = {
        {u"blocktext", TEXT_BLOCK8},
        {std::u16string(u"\u00ff\u0001 \u00e4") + char16_t(0), TEXT_BLOCK8},
        {u"a\u0100b", TEXT_BLOCK},
        {u"x\u20ac", TEXT_BLOCK},
        {u"\xdc80z", TEXT_BLOCK}, // the form of a byte that was not UTF-8
    };
    CKalDoc* d = Neue_Arb(DATENORT_M);
    for (const Fall& f : faelle) {
        const auto n = static_cast<int32_t>(f.text.size());
        leseaktiv = 1;
        const FarRef t = Mem_StoreText(f.text.data(), n, d);
        leseaktiv = 0;
        ASSERT_EQ(f.art, Ref_Art(t)) << kalw::U16ToUtf8(f.text);
        SatzKopf* k = nullptr;
        const FarRef r = Mem_AllocSatz(d, &k);
        k->text = t;
        Zusatz_Schreiben(k, d)->text2 = t;
        k->laenge = n;
        EXPECT_EQ(f.text, Text(d, r));
        std::u16string zweit(f.text.size(), u'?');
        EXPECT_EQ(0, Get_SatzText2(r, d, zweit.data()));
        EXPECT_EQ(f.text, zweit);
    }
    // Outside the reader and in the page file, texts keep their cells.
    const FarRef zelle = Mem_StoreText(u"abc", 3, d);
    EXPECT_EQ(TEXT_ZELLEN, Ref_Art(zelle));
    CKalDoc* p = Neue_Arb(DATENORT_P);
    leseaktiv = 1;
    const FarRef pag = Mem_StoreText(u"abc", 3, p);
    leseaktiv = 0;
    EXPECT_EQ(TEXT_PAGZELLEN, Ref_Art(pag));
    // Second texts (mark words) take the narrow block in a memory area at any time.
    const char16_t marken[] = {0, 1, 1, 0x80};
    EXPECT_EQ(TEXT_BLOCK8, Ref_Art(Mem_StoreText2(marken, 4, d)));
    const char16_t breit[] = {0, 0x100};
    EXPECT_EQ(TEXT_ZELLEN, Ref_Art(Mem_StoreText2(breit, 2, d)));
    EXPECT_EQ(TEXT_PAGZELLEN, Ref_Art(Mem_StoreText2(marken, 4, p)));
}

// A change of many records stores a narrow text as one byte a character in a
// memory area while no free cell waits; a free cell is taken first, so changes
// over and over do not grow the store. Wide texts and the page file keep cells.
TEST_F(StoreText, TextsOfAChangeOfManyRecords) {
    struct Fall {
        const char* name;
        unsigned char ort;
        std::u16string text;
        bool freizelle; // a free cell waits
        int art;
    };
    const std::u16string lang = Zeichen(80);
    const Fall faelle[] = {
        {"narrow", DATENORT_M, lang, false, TEXT_BLOCK8},
        {"narrow, Latin-1", DATENORT_M, u"Stra\u00dfe \u00e4\u00f6\u00fc", false, TEXT_BLOCK8},
        {"wide", DATENORT_M, lang + u"\u20ac", false, TEXT_ZELLEN},
        {"a free cell waits", DATENORT_M, lang, true, TEXT_ZELLEN},
        {"page file", DATENORT_P, lang, false, TEXT_PAGZELLEN},
        {"empty", DATENORT_M, u"", false, TEXT_ZELLEN},
    };
    for (const Fall& f : faelle) {
        CKalDoc* d = Neue_Arb(f.ort);
        FarRef frei = nullref;
        if (f.freizelle) {
            frei = Mem_StoreText(u"x", 1, d);
            Mem_FreeZellen(frei, 1, d);
        }
        const auto n = static_cast<int32_t>(f.text.size());
        const FarRef t = Mem_StoreTextMenge(f.text.data(), n, d);
        ASSERT_EQ(f.art, Ref_Art(t)) << f.name;
        if (f.freizelle) {
            EXPECT_TRUE(t == frei) << f.name;
        }
        SatzKopf* k = nullptr;
        const FarRef r = Mem_AllocSatz(d, &k);
        k->text = t;
        k->laenge = static_cast<int16_t>(n);
        EXPECT_EQ(f.text, Text(d, r)) << f.name;
    }
}

TEST_F(StoreText, FreeCellIsReusedAndTheChainGrows) {
    CKalDoc* d = Neue_Arb(DATENORT_M);
    FarRef alt = Mem_StoreText(u"x", 1, d);
    Mem_FreeZellen(alt, 1, d);
    const std::u16string hundert = Zeichen(100);
    FarRef t = Mem_StoreText(hundert.data(), 100, d);
    EXPECT_TRUE(t == alt); // the free cell first: 32 characters
    FarRef zweite = Naechste(t, d);
    EXPECT_EQ(136, Kapazitaet(zweite, d)); // a new one for the remaining 136 bytes
    EXPECT_TRUE(Ref_Null(Naechste(zweite, d)));
    SatzKopf* k = nullptr;
    FarRef r = Mem_AllocSatz(d, &k);
    k->text = t;
    k->laenge = 100;
    EXPECT_EQ(hundert, Text(d, r));
}

TEST_F(StoreText, ReleasingBlocksAndCells) {
    CKalDoc* d = Neue_Arb(DATENORT_M);
    leseaktiv = 1;
    FarRef acht = Mem_StoreText(Zeichen(8, u'\u0100').data(), 8, d);
    FarRef vierzig = Mem_StoreText(Zeichen(40, u'\u0100').data(), 40, d);
    FarRef schmal = Mem_StoreText(Zeichen(16).data(), 16, d);
    FarRef schmal41 = Mem_StoreText(Zeichen(41).data(), 41, d);
    leseaktiv = 0;
    ASSERT_EQ(TEXT_BLOCK, Ref_Art(vierzig));
    ASSERT_EQ(TEXT_BLOCK8, Ref_Art(schmal));
    Mem_FreeZellen(acht, 8, d); // 16 bytes: left to the arena
    Mem_FreeZellen(schmal, 16, d); // 16 bytes: no room for a cell either
    EXPECT_EQ(0u, d->m_zellfrei.kopf);
    Mem_FreeZellen(vierzig, 40, d);  // 80 bytes: a free cell of 64
    Mem_FreeZellen(schmal41, 41, d); // 41 bytes: a free cell of 24 (whole characters)
    ASSERT_EQ(vierzig.adr, d->m_zellfrei.kopf);
    void* p = nullptr;
    int32_t kap = 0;
    FarRef z = Mem_AllocZelle(10, d, &p, &kap);
    EXPECT_EQ(TEXT_ZELLEN, Ref_Art(z));
    EXPECT_EQ(vierzig.adr, z.adr);
    EXPECT_EQ(64, kap);
    z = Mem_AllocZelle(10, d, &p, &kap);
    EXPECT_EQ(schmal41.adr, z.adr);
    EXPECT_EQ(24, kap);
    Mem_FreeZellen(Ref_Datei(TEXT_DATEI, 5), 9, d); // nothing to release
    Mem_FreeZellen(nullref, 9, d);
}

TEST_F(StoreText, DoubleReleaseOfACell) {
    for (int ort : {DATENORT_M, DATENORT_D}) {
        satzinternnr = 0;
        CKalDoc* d = Neue_Arb(ort);
        FarRef a = Mem_StoreText(u"a", 1, d), b = Mem_StoreText(u"b", 1, d);
        EXPECT_EQ(0, Mem_FreeZelle(a, d));
        EXPECT_EQ(0, Mem_FreeZelle(b, d));
        EXPECT_EQ(1, Mem_FreeZelle(a, d));
        EXPECT_EQ(3025, satzinternnr);
        void* p;
        int32_t kap;
        EXPECT_TRUE(Mem_AllocZelle(10, d, &p, &kap) == a);
        EXPECT_TRUE(Mem_AllocZelle(10, d, &p, &kap) == b);
        EXPECT_FALSE(Mem_AllocZelle(10, d, &p, &kap) == a);
    }
}

TEST_F(StoreText, CorruptFreeCellHeadIsRefused) {
    for (int ort : {DATENORT_M, DATENORT_P}) {
        satzinternnr = 0;
        CKalDoc* d = Neue_Arb(ort);
        FarRef a = Mem_StoreText(u"a", 1, d);
        Mem_FreeZelle(a, d);
        Get_Zelle(a, d)->frei = 0;
        Pag_ZelleGeaendert(a, d);
        void* p = &p;
        int32_t kap = 5;
        EXPECT_TRUE(Ref_Null(Mem_AllocZelle(10, d, &p, &kap)));
        EXPECT_EQ(nullptr, p);
        EXPECT_EQ(3026, satzinternnr);
    }
}

TEST_F(StoreText, ReadingLeavesThePageFreeListAlone) {
    CKalDoc* d = Neue_Arb(DATENORT_P);
    FarRef a = Mem_StoreText(u"a", 1, d);
    Mem_FreeZelle(a, d);
    leseaktiv = 1;
    FarRef b = Mem_StoreText(u"b", 1, d);
    leseaktiv = 0;
    EXPECT_FALSE(a == b);
    EXPECT_EQ(Ref_Offset(a), d->m_pagzellfrei.kopf);
    EXPECT_EQ(2, d->m_pagzellanz);
    EXPECT_TRUE(Mem_StoreText(u"c", 1, d) == a);
}

TEST_F(StoreText, AFailedChainGivesItsCellsBack) {
    CKalDoc* d = Neue_Arb(DATENORT_P);
    FarRef a = Mem_StoreText(u"a", 1, d);
    Mem_FreeZelle(a, d);
    d->m_pagfehler = EIO; // the page file takes no more new cells
    const std::u16string lang = Zeichen(500);
    EXPECT_TRUE(Ref_Null(Mem_StoreText(lang.data(), 500, d)));
    EXPECT_EQ(Ref_Offset(a), d->m_pagzellfrei.kopf); // the free cell taken first is free again
    EXPECT_EQ(1, Get_Zelle(a, d)->frei);
}

TEST_F(StoreText, ReadingEveryKind) {
    CKalDoc* d = Neue_Arb(DATENORT_M);
    const std::u16string lang = Zeichen(1000);
    FarRef zellen = Satz_Neu(d, 10, lang);
    leseaktiv = 1;
    FarRef block = Satz_Neu(d, 20, u"block");
    leseaktiv = 0;
    EXPECT_EQ(lang, Text(d, zellen));
    EXPECT_EQ(u"block", Text(d, block));
    // Length 0 reads nothing, whatever the reference says.
    SatzKopf* k = Get_Satz(block, d);
    k->laenge = 0;
    k->text = Ref_Datei(TEXT_DATEI, 12345);
    char16_t puf[4] = {u'q', u'q', u'q', u'q'};
    EXPECT_EQ(0, Get_SatzText(block, d, puf));
    EXPECT_EQ(u'q', puf[0]);
    EXPECT_EQ("", Boxen());
    // No text for a positive length, a chain shorter than the length: 3374.
    k->laenge = 3;
    k->text = nullref;
    EXPECT_EQ(1, Get_SatzText(block, d, puf));
    EXPECT_EQ(3374, satzinternnr);
    satzinternnr = 0;
    Get_Satz(zellen, d)->laenge = 1200;
    std::u16string t(1200, u'\0');
    EXPECT_EQ(1, Get_SatzText(zellen, d, t.data()));
    EXPECT_EQ(3374, satzinternnr);
    EXPECT_EQ(lang, t.substr(0, 1000)); // what could be read is there
    EXPECT_EQ(1, Get_SatzText(nullref, d, t.data()));
}

TEST_F(StoreText, SecondTexts) {
    for (int ort : {DATENORT_M, DATENORT_D}) {
        CKalDoc* d = Neue_Arb(ort);
        FarRef r = Satz_Neu(d, 10, u"abc");
        const char16_t marken[] = {1, 2, 3};
        FarRef t2 = Mem_StoreText(marken, 3, d);
        Zusatz_Schreiben(Get_Satz(r, d), d)->text2 = t2;
        char16_t puf[3] = {};
        EXPECT_EQ(0, Get_SatzText2(r, d, puf));
        EXPECT_EQ(2, puf[1]);
        Free_SatzText2(r, d);
        EXPECT_TRUE(Ref_Null(Satz_Zusatz(*Get_Satz(r, d)).text2));
        EXPECT_EQ(1, Get_Zelle(t2, d)->frei);
        // Unlinking releases the second text.
        FarRef t3 = Mem_StoreText(marken, 3, d);
        Zusatz_Schreiben(Get_Satz(r, d), d)->text2 = t3;
        Satz_Neu(d, 20, u"keep");
        Unlink_Satz(d, r);
        EXPECT_EQ(1, Get_Zelle(t3, d)->frei);
    }
}

// ---- texts still in the source file ---------------------------------------

class StoreQuelltext : public StoreText {
  protected:
    // Area in OPEN mode over a file with the given bytes.
    CKalDoc* Quelle(const std::string& bytes, int encoding, int ort = DATENORT_P) {
        pfad = verz + "/quelle.dat";
        std::ofstream(pfad, std::ios::binary) << bytes;
        CKalDoc* d = Neue_Arb(ort);
        d->m_dateiname = kalw::NameFromNative(pfad);
        d->m_datei.m_exklhandle = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
        d->m_exklusiv = 1;
        d->m_datei.m_att.m_encoding = static_cast<unsigned char>(encoding);
        return d;
    }
    FarRef Satz(CKalDoc* d, uint64_t offset, int laenge, int32_t zeilnum = 10) {
        SatzKopf* k = nullptr;
        FarRef r = Mem_AllocSatz(d, &k);
        k->text = Ref_Datei(TEXT_DATEI, offset);
        k->laenge = static_cast<int16_t>(laenge);
        Einf_Satz(d, 5, r, nullref);
        Get_Satz(r, d)->zeilnum = zeilnum;
        return r;
    }
    void TearDown() override {
        for (auto& a : areas)
            if (a->m_exklusiv) ::close(a->m_datei.m_exklhandle), a->m_exklusiv = 0;
        StoreText::TearDown();
    }
    std::string pfad;
};

TEST_F(StoreQuelltext, EveryEncoding) {
    struct Fall {
        const char* name;
        int encoding;
        std::string bytes;
        uint64_t offset;
        int laenge;
        std::u16string text;
    };
    const Fall faelle[] = {
        {"CHAR", ENCODING_CHAR,
         std::string("xx\xE4\xFF"
                     "b\n",
                     6),
         2, 3, u"\u00E4\u00FFb"},
        {"UTF-8 LF", ENCODING_UTF, "x\xC3\xA4\xE2\x82\xAC\xF0\x9D\x84\x9E!\nnext\n", 1, 5, u"ä€𝄞!"},
        {"UTF-8 CRLF", ENCODING_UTF, "ab\r\ncd\r\n", 4, 2, u"cd"},
        {"UTF-8 last line without end", ENCODING_UTF, "ab\ncd", 3, 2, u"cd"},
        {"UCB", ENCODING_UCB, std::string("\x00\x41\xD8\x34\xDD\x1E", 6), 2, 2, u"𝄞"},
        {"UCL", ENCODING_UCL, std::string("\x41\x00\x34\xD8\x1E\xDD", 6), 0, 3, u"A𝄞"},
    };
    for (const Fall& f : faelle) {
        CKalDoc* d = Quelle(f.bytes, f.encoding);
        FarRef r = Satz(d, f.offset, f.laenge);
        EXPECT_EQ(f.text, Text(d, r)) << f.name;
        EXPECT_EQ(0, d->m_schliessen) << f.name;
        ::close(d->m_datei.m_exklhandle);
        d->m_exklusiv = 0;
    }
    EXPECT_EQ("", Boxen());
}

TEST_F(StoreQuelltext, FailuresAreReportedOnceAndNeverGarbage) {
    struct Fall {
        const char* name;
        int encoding;
        std::string bytes;
        uint64_t offset;
        int laenge;
    };
    const std::string ohneende(3 * 10 + 200 + 50, 'a'); // no line end within 3 x 10 + 200 bytes
    const Fall faelle[] = {
        {"UTF-8 line end missing", ENCODING_UTF, ohneende, 0, 10},
        {"UTF-8 line shorter than the record", ENCODING_UTF, "abc\n", 0, 10},
        {"CHAR beyond the end", ENCODING_CHAR, "abc", 1, 10},
        {"UCL odd end", ENCODING_UCL, "abc", 0, 2},
        {"unknown encoding", 9, "abc", 0, 2},
    };
    for (const Fall& f : faelle) {
        host.boxesShown.clear();
        CKalDoc* d = Quelle(f.bytes, f.encoding);
        FarRef r = Satz(d, f.offset, f.laenge);
        std::u16string t(static_cast<size_t>(f.laenge), u'\0');
        EXPECT_EQ(1, Get_SatzText(r, d, t.data())) << f.name;
        EXPECT_EQ(std::u16string(u"Error GetSatzFromZelle").substr(0, size_t(f.laenge)),
                  t.substr(0, std::min<size_t>(22, t.size())))
            << f.name;
        EXPECT_EQ(1, d->m_schliessen) << f.name;
        ASSERT_EQ(1u, host.boxesShown.size()) << f.name;
        EXPECT_NE(std::string::npos, Satz_Utf8(host.boxesShown[0].text).find(pfad)) << f.name;
        EXPECT_EQ(1, Get_SatzText(r, d, t.data())); // the area is to be closed: no second box
        EXPECT_EQ(1u, host.boxesShown.size()) << f.name;
        ::close(d->m_datei.m_exklhandle);
        d->m_exklusiv = 0;
    }
}

TEST_F(StoreQuelltext, FileTruncatedUnderTheArea) {
    CKalDoc* d = Quelle("first\nsecond\n", ENCODING_CHAR);
    FarRef a = Satz(d, 0, 5, 10), b = Satz(d, 6, 6, 20);
    EXPECT_EQ(u"second", Text(d, b));
    ASSERT_EQ(0, ::truncate(pfad.c_str(), 8)); // another program shortened the file
    EXPECT_EQ(u"first", Text(d, a));
    std::u16string t(6, u'\0');
    EXPECT_EQ(1, Get_SatzText(b, d, t.data()));
    EXPECT_EQ(u"Error ", t);
    EXPECT_EQ(1u, host.boxesShown.size());
    // Without its file handle (or while the reader runs) nothing is read either.
    d->m_schliessen = 0;
    d->m_liest = 1;
    EXPECT_EQ(1, Get_SatzText(a, d, t.data()));
    EXPECT_EQ(2u, host.boxesShown.size());
    d->m_liest = 0;
}

// A walk reads the file in pieces: texts read forwards, backwards and in any
// order, across the pieces' borders, are the file's, in CHAR and in UTF-8.
TEST_F(StoreQuelltext, TextsComeRightInEveryOrderOfReading) {
    for (const int encoding : {static_cast<int>(ENCODING_CHAR), static_cast<int>(ENCODING_UTF)}) {
        std::string bytes;
        std::vector<std::u16string> soll;
        std::vector<uint64_t> offsets;
        for (int i = 0; i < 4000; ++i) { // about 200 KB: several pieces
            std::u16string t =
                kalw::AsciiToU16("line " + std::to_string(i) + " ") +
                std::u16string(static_cast<size_t>(i % 61), encoding == ENCODING_UTF ? u'\u00E4' : u'x');
            offsets.push_back(bytes.size());
            bytes += encoding == ENCODING_UTF ? kalw::U16ToUtf8(t) : kalw::U16ToLatin1(t);
            bytes += i % 3 ? "\n" : "\r\n";
            soll.push_back(t);
        }
        CKalDoc* d = Quelle(bytes, encoding);
        std::vector<FarRef> r;
        for (size_t i = 0; i < soll.size(); ++i)
            r.push_back(
                Satz(d, offsets[i], static_cast<int>(soll[i].size()), static_cast<int32_t>(i + 1) * 10));
        for (size_t i = 0; i < r.size(); ++i)
            ASSERT_EQ(soll[i], Text(d, r[i])) << "forwards " << i;
        for (size_t i = r.size(); i-- > 0;)
            ASSERT_EQ(soll[i], Text(d, r[i])) << "backwards " << i;
        std::mt19937 zufall(3);
        for (int k = 0; k < 2000; ++k) {
            const size_t i = zufall() % r.size();
            ASSERT_EQ(soll[i], Text(d, r[i])) << "at random " << i;
        }
        EXPECT_EQ("", Boxen());
        ::close(d->m_datei.m_exklhandle);
        d->m_exklusiv = 0;
    }
}

// What was read ahead belongs to the opening it came from: the file opened
// anew, with other bytes, gives its own texts.
TEST_F(StoreQuelltext, AFileOpenedAgainIsReadAgain) {
    CKalDoc* d = Quelle("first\nsecond\n", ENCODING_CHAR);
    FarRef a = Satz(d, 0, 5, 10);
    EXPECT_EQ(u"first", Text(d, a));
    ::close(d->m_datei.m_exklhandle);
    d->m_datei.m_exklhandle = -1;
    std::ofstream(pfad, std::ios::binary) << "FIRST\nSECOND\n";
    d->m_datei.m_att.m_encoding = ENCODING_CHAR;
    ASSERT_EQ(0, Open_File(DATEI_LESEN_EXKL, kalw::NameFromNative(pfad), d->m_datei, 0));
    ASSERT_GE(d->m_datei.m_exklhandle, 0);
    EXPECT_EQ(u"FIRST", Text(d, a));
}

TEST_F(StoreQuelltext, ReplacingAndDeletingLeaveTheFileAlone) {
    CKalDoc* d = Quelle("one\ntwo\n", ENCODING_CHAR, DATENORT_D);
    FarRef a = Satz(d, 0, 3, 10), b = Satz(d, 4, 3, 20);
    SatzKopf* k = Get_Satz(a, d);
    const FarRef alt = k->text;
    k->text = Mem_StoreText(u"uno", 3, d);
    Mem_FreeZellen(alt, 3, d); // a text in the file occupies nothing to release
    EXPECT_EQ(u"uno", Text(d, a));
    Unlink_Satz(d, b);
    EXPECT_EQ(0, Mem_FreeSatz(b, 1, d));
    EXPECT_EQ("10:uno", Bild(d));
    // The last record gone, the file's handle is closed with it.
    Unlink_Satz(d, a);
    EXPECT_EQ(0, d->m_exklusiv);
    EXPECT_EQ(-1, d->m_datei.m_exklhandle);
}

TEST_F(StoreText, TabTextsThroughTheView) {
    CKalDoc* d = Neue_Arb(DATENORT_M);
    CKalView v;
    v.AttachDocument(d);
    char16_t arb[64];
    int32_t n = 0;
    FarRef t = Mem_StoreTabText(u"a\tb", 3, d, v.m_schalter.tabweite, arb, &n);
    EXPECT_EQ(3, n);
    SatzKopf* k = nullptr;
    FarRef r = Mem_AllocSatz(d, &k);
    k->text = t;
    k->laenge = 3;
    Einf_Satz(d, 5, r, nullref);
    char16_t anz[64], text[64];
    char arten[64];
    int32_t laenge = 0;
    EXPECT_EQ(9, Get_SatzTextTab(r, anz, d, v.m_schalter.tabweite, arten, text,
                                 &laenge)); // the tab filled to width 8
    EXPECT_EQ(u"a\t      b", std::u16string(anz, 9));
    EXPECT_EQ(3, laenge);
    EXPECT_EQ(u"a\tb", std::u16string(text, 3));
    EXPECT_EQ(3, Get_SatzTextTab(r, anz, d, 0, arten, text, &laenge)); // hexadecimal display: as stored
    Get_Satz(r, d)->laenge = -1;
    EXPECT_EQ(-1, Get_SatzTextTab(r, anz, d, v.m_schalter.tabweite, arten, text, &laenge));
    v.DetachDocument();
}

} // namespace
