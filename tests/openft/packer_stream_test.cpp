// The packed stream: header and parts byte for byte against bzip2's own command
// line output, the cutting into parts, round trips of every mode and kind through
// the reader (fed the way the file-send protocol feeds it), argument checks, the
// buffer pool, the file-send name and password, and broken streams.
#include "openft/packer.h"

#include <bzlib.h>
#include "packer_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

PackerParam Param(char art, char modus) {
    PackerParam p;
    p.art = art;
    p.modus = modus;
    p.flag1 = 'W';
    p.flag2 = 'B';
    Packer_SetzeVersion(p, 1, 0, 4);
    return p;
}

struct Teil {
    uint32_t nr, total, teil, bisher;
    Bytes daten;
};

struct Strom {
    int rc = 0;
    Bytes bytes; // header and every part as delivered
    std::vector<Teil> teile;
};

// Takes the parts that bb_data delivers for one input value, as the file-send
// protocol does: call again with what it left until no part comes.
int Hole(Strom& s, const unsigned char* ein, int32_t n, int32_t* schluss = nullptr) {
    int32_t einlang = n;
    for (;;) {
        unsigned char* aus = nullptr;
        int32_t auslang = 0;
        const int rc = bb_data(ein, &einlang, &aus, &auslang);
        if (rc != 0) return rc;
        if (auslang < 1) {
            if (schluss) *schluss = auslang;
            if (einlang == PACKER_NICHTS || auslang == PACKER_FLUSH || auslang == PACKER_ENDE) return 0;
            continue;
        }
        s.bytes.insert(s.bytes.end(), aus, aus + auslang);
        s.teile.push_back(
            {Wort(aus), Wort(aus + 4), Wort(aus + 8), Wort(aus + 12), Bytes(aus + 16, aus + auslang)});
    }
}

// Packs the buffers, each fed once and then flushed; for kind 'R' each buffer is
// one record.
Strom Packe(const std::vector<Bytes>& puffer, char art, char modus, const char* pw = "Passwort1",
            int32_t maxteil = 32000, bool flushjeder = true) {
    Strom s;
    unsigned char* kopf = nullptr;
    int32_t kopflang = 0;
    s.rc = Packer_HeaderWrite(pw, "file.test.txt", nullptr, 0, &kopf, &kopflang, maxteil, Param(art, modus));
    if (s.rc != 0) return s;
    s.bytes.assign(kopf, kopf + kopflang);
    for (const Bytes& p : puffer) {
        // Bytes go in pieces of the largest input; a record goes in whole.
        for (size_t a = 0; a < p.size(); a += PACKER_EINGABEMAX) {
            const size_t n = std::min(p.size() - a, static_cast<size_t>(PACKER_EINGABEMAX));
            if ((s.rc = Hole(s, p.data() + a, static_cast<int32_t>(n))) != 0) return s;
        }
        if (flushjeder && (s.rc = Hole(s, nullptr, PACKER_FLUSH)) != 0) return s;
    }
    if (!flushjeder) s.rc = Hole(s, nullptr, PACKER_FLUSH);
    Packer_Ende();
    return s;
}

Bytes Muster(size_t n, unsigned saat) {
    Bytes b(n);
    uint32_t x = saat * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // Text-like bytes compress, but not to nothing.
        b[i] = static_cast<unsigned char>('a' + (x >> 16) % 20);
    }
    return b;
}

} // namespace

TEST(PackerStrom, HeaderAndPartByteForByte) {
    // bzip2 -9 of three lines "KALW packer test line\n", made with the bzip2
    // command line (block size 9, work factor 30 as the packer uses them).
    const Bytes bz = Hex("425a68393141592653595b499d09000008d78000104000200c00802a2d5c002000233ff554064d0f6a"
                         "42869a6002ecac8b3959746114c22948d53465b3f1772453850905b499d090");
    std::string zeilen;
    for (int i = 0; i < 3; ++i)
        zeilen += "KALW packer test line\n";
    const Strom s = Packe({B(zeilen)}, 'B', 'C', nullptr);
    ASSERT_EQ(0, s.rc);

    Bytes erwartet(76, 0);
    std::memcpy(erwartet.data(), "ZUB_TARVEK_PACKER_CRYPT_DATA_", 29);
    std::memcpy(erwartet.data() + 32, "1.0.4", 5);
    std::memcpy(erwartet.data() + 48, "90", 2);
    std::memcpy(erwartet.data() + 56, "76", 2);
    std::memcpy(erwartet.data() + 60, "BCWB", 4);
    std::memcpy(erwartet.data() + 64, "14", 2);
    std::memcpy(erwartet.data() + 68, "0", 1);
    const Bytes name = B(std::string("file.test.txt") + '\0');
    erwartet.insert(erwartet.end(), name.begin(), name.end());
    const unsigned char teilkopf[16] = {0, 0, 0, 1,
                                        0, 0, 0, static_cast<unsigned char>(bz.size()),
                                        0, 0, 0, static_cast<unsigned char>(bz.size()),
                                        0, 0, 0, static_cast<unsigned char>(bz.size())};
    erwartet.insert(erwartet.end(), teilkopf, teilkopf + 16);
    erwartet.insert(erwartet.end(), bz.begin(), bz.end());
    EXPECT_EQ(erwartet, s.bytes);
}

TEST(PackerStrom, UnitsAreCutIntoParts) {
    const Bytes daten = Muster(200000, 1);
    const Strom ganz = Packe({daten}, 'B', 'C', nullptr, 10000000);
    ASSERT_EQ(0, ganz.rc);
    ASSERT_EQ(1u, ganz.teile.size());
    const uint32_t total = ganz.teile[0].total;

    // A part of exactly the largest size holds the unit; one byte less needs a
    // second part with a single byte.
    const Strom genau = Packe({daten}, 'B', 'C', nullptr, static_cast<int32_t>(total + 16));
    ASSERT_EQ(1u, genau.teile.size());
    EXPECT_EQ(total, genau.teile[0].teil);
    const Strom zwei = Packe({daten}, 'B', 'C', nullptr, static_cast<int32_t>(total + 15));
    ASSERT_EQ(2u, zwei.teile.size());
    EXPECT_EQ(total - 1, zwei.teile[0].teil);
    EXPECT_EQ(total - 1, zwei.teile[0].bisher);
    EXPECT_EQ(1u, zwei.teile[1].teil);
    EXPECT_EQ(total, zwei.teile[1].bisher);

    // The usual size: all parts but the last carry 32,000 bytes with their header.
    const Strom fsend = Packe({daten}, 'B', 'B');
    ASSERT_EQ(0, fsend.rc);
    ASSERT_GT(fsend.teile.size(), 1u);
    uint32_t bisher = 0;
    for (size_t i = 0; i < fsend.teile.size(); ++i) {
        const Teil& t = fsend.teile[i];
        EXPECT_EQ(1u, t.nr);
        if (i + 1 < fsend.teile.size()) {
            EXPECT_EQ(31984u, t.teil);
        }
        bisher += t.teil;
        EXPECT_EQ(bisher, t.bisher);
        EXPECT_EQ(fsend.teile[0].total, t.total);
    }
    EXPECT_EQ(bisher, fsend.teile[0].total);
}

TEST(PackerStrom, RoundTripEveryModeAndKind) {
    // More than one unit's input (1,024,000 bytes), in buffers of the largest input.
    std::vector<Bytes> puffer;
    Bytes alles;
    for (unsigned i = 0; i < 40; ++i) {
        puffer.push_back(Muster(i == 7 ? 1 : PACKER_EINGABEMAX, i));
        alles.insert(alles.end(), puffer.back().begin(), puffer.back().end());
    }
    for (char modus : {'B', 'E', 'C'})
        for (char art : {'B', 'R'})
            for (bool flushjeder : {false, true}) {
                SCOPED_TRACE(std::string("mode ") + modus + " kind " + art + (flushjeder ? " flushed" : ""));
                const Strom s = Packe(puffer, art, modus, "Passwort1", 32000, flushjeder);
                ASSERT_EQ(0, s.rc);
                PackerInhalt inh;
                ASSERT_EQ(0, Packer_Lies(s.bytes.data(), s.bytes.size(), "Passwort1", inh));
                EXPECT_EQ("file.test.txt", inh.name);
                EXPECT_EQ(art, inh.art);
                EXPECT_EQ(modus, inh.modus);
                EXPECT_EQ('W', inh.flag1);
                EXPECT_EQ(0x010004u, inh.versionnummer);
                EXPECT_EQ(flushjeder ? 40u : 2u, inh.einheiten);
                if (art == 'B')
                    EXPECT_EQ(alles, inh.daten);
                else
                    EXPECT_EQ(puffer, inh.saetze);
            }
}

TEST(PackerStrom, EndOfStreamAndTheEmptyStream) {
    unsigned char* aus = nullptr;
    int32_t auslang = 0;
    ASSERT_EQ(0, Packer_HeaderWrite("abcd", "leer", nullptr, 0, &aus, &auslang, 32000, Param('B', 'B')));
    Strom s;
    s.bytes.assign(aus, aus + auslang);
    int32_t schluss = 0;
    ASSERT_EQ(0, Hole(s, nullptr, PACKER_ENDE, &schluss));
    EXPECT_EQ(PACKER_ENDE, schluss);
    ASSERT_EQ(1u, s.teile.size()) << "an empty unit is made at the end";
    // The stream is released: the next call has no stream.
    int32_t ein = PACKER_NICHTS;
    EXPECT_EQ(PACKER_RICHTUNG, bb_data(nullptr, &ein, &aus, &auslang));
    PackerInhalt inh;
    ASSERT_EQ(0, Packer_Lies(s.bytes.data(), s.bytes.size(), "abcd", inh));
    EXPECT_TRUE(inh.daten.empty());
    EXPECT_EQ("leer", inh.name);
}

TEST(PackerStrom, ArgumentsAreChecked) {
    const std::string n256(256, 'n'), n257(257, 'n');
    const struct {
        const char* pw;
        const std::string& name;
        int32_t datenlang;
        char art, modus;
        int32_t maxteil;
        int rc;
    } faelle[] = {
        {"abcd", n256, 0, 'B', 'B', 32000, 0},
        {"abc", n256, 0, 'B', 'B', 32000, PACKER_PASSLAENGE},
        {"123456789012345678901234567890123456789012345678901234567", n256, 0, 'B', 'E', 32000,
         PACKER_PASSLAENGE},
        {"12345678901234567890123456789012345678901234567890123456", n256, 0, 'B', 'E', 32000, 0},
        {nullptr, n256, 0, 'R', 'B', 32000, PACKER_KEINPASS},
        {"", n256, 0, 'R', 'E', 32000, PACKER_KEINPASS},
        {nullptr, n256, 0, 'R', 'C', 32000, 0},
        {"abcd", n257, 0, 'B', 'B', 32000, PACKER_ARGUMENT},
        {"abcd", n256, -1, 'B', 'B', 32000, PACKER_ARGUMENT},
        {"abcd", n256, 0, 'X', 'B', 32000, PACKER_ARGUMENT},
        {"abcd", n256, 0, 'B', 'X', 32000, PACKER_ARGUMENT},
        {"abcd", n256, 0, 'B', 'B', 16, PACKER_ARGUMENT}, // a part must carry data
    };
    const unsigned char daten[1] = {0};
    for (const auto& f : faelle) {
        unsigned char* aus = nullptr;
        int32_t auslang = 0;
        EXPECT_EQ(f.rc, Packer_HeaderWrite(f.pw, f.name.c_str(), daten, f.datenlang, &aus, &auslang,
                                           f.maxteil, Param(f.art, f.modus)))
            << (f.pw ? f.pw : "(none)") << " " << f.name.size() << " " << f.art << f.modus << " "
            << f.maxteil;
        Packer_Ende();
    }

    // Input lengths: 0 and more than 32,773 are refused and end the stream.
    for (int32_t n : {0, PACKER_EINGABEMAX + 1, -4}) {
        unsigned char* aus = nullptr;
        int32_t auslang = 0;
        ASSERT_EQ(0, Packer_HeaderWrite("abcd", "x", nullptr, 0, &aus, &auslang, 32000, Param('B', 'B')));
        std::vector<unsigned char> ein(PACKER_EINGABEMAX + 1, 'x');
        int32_t einlang = n;
        EXPECT_EQ(n == 0 || n == -4 ? PACKER_LAENGE0 : PACKER_ZULANG,
                  bb_data(ein.data(), &einlang, &aus, &auslang));
        einlang = 1;
        EXPECT_EQ(PACKER_RICHTUNG, bb_data(ein.data(), &einlang, &aus, &auslang))
            << "the stream was released";
    }
    size_t belegt = 0;
    Packer_PoolEintraege(&belegt);
    EXPECT_EQ(0u, belegt) << "every buffer is back in the pool";
}

TEST(PackerStrom, HeaderDataAndAStreamLeftOpen) {
    const Bytes daten = B("header data");
    unsigned char* aus = nullptr;
    int32_t auslang = 0;
    ASSERT_EQ(0, Packer_HeaderWrite(nullptr, "a", nullptr, 0, &aus, &auslang, 32000, Param('B', 'C')));
    // A second header without Packer_Ende: the larger header still fits its buffer.
    const std::string lang(200, 'L');
    ASSERT_EQ(0, Packer_HeaderWrite(nullptr, lang.c_str(), daten.data(), static_cast<int32_t>(daten.size()),
                                    &aus, &auslang, 32000, Param('B', 'C')));
    Strom s;
    s.bytes.assign(aus, aus + auslang);
    ASSERT_EQ(0, Hole(s, daten.data(), static_cast<int32_t>(daten.size())));
    ASSERT_EQ(0, Hole(s, nullptr, PACKER_FLUSH));
    Packer_Ende();
    PackerInhalt inh;
    ASSERT_EQ(0, Packer_Lies(s.bytes.data(), s.bytes.size(), nullptr, inh));
    EXPECT_EQ(lang, inh.name);
    EXPECT_EQ(daten, inh.kopfdaten);
    EXPECT_EQ(daten, inh.daten);
}

TEST(PackerStrom, BufferPool) {
    // Streams reuse the pool's blocks: a second stream adds no entry.
    ASSERT_EQ(0, Packe({Muster(5000, 3)}, 'B', 'B').rc);
    const size_t nacheinem = Packer_PoolEintraege();
    EXPECT_GE(nacheinem, 4u);
    ASSERT_EQ(0, Packe({Muster(5000, 4)}, 'B', 'B').rc);
    EXPECT_EQ(nacheinem, Packer_PoolEintraege());

    // Fill the pool with new sizes; the block beyond the 100th entry is outside
    // the pool and freed on release.
    std::vector<void*> bloecke;
    for (size_t i = Packer_PoolEintraege(); i < PACKER_POOLMAX; ++i)
        bloecke.push_back(Packer_Hole(20000 + i)); // sizes no stream uses
    EXPECT_EQ(PACKER_POOLMAX, Packer_PoolEintraege());
    void* draussen = Packer_Hole(3);
    ASSERT_NE(nullptr, draussen);
    EXPECT_EQ(PACKER_POOLMAX, Packer_PoolEintraege());
    Packer_Gib(draussen);
    Packer_Gib(nullptr);
    for (void* b : bloecke)
        Packer_Gib(b);
    // A freed pooled block of the same size is handed out again.
    void* wieder = Packer_Hole(20000 + PACKER_POOLMAX - 1);
    EXPECT_EQ(bloecke.back(), wieder);
    Packer_Gib(wieder);
    size_t belegt = 0;
    Packer_PoolEintraege(&belegt);
    EXPECT_EQ(0u, belegt);
    // With a full pool the packer still works.
    ASSERT_EQ(0, Packe({Muster(5000, 5)}, 'B', 'B').rc);
}

TEST(PackerStrom, FileSendNameAndPassword) {
    const struct {
        const char *zeit, *uhr, *rechner, *name, *passwort;
    } faelle[] = {
        {"1734180000", "123456", "rechner01", "file.1734180000.123456.rechner01.txt",
         "#1734180000.h!123456!e.rechner01.n"},
        // Short names take their missing characters 2 to 5 from the time text.
        {"1734180000", "99", "ab", "file.1734180000.99.ab317.txt", "#1734180000.1!99!b.ab317.7"},
        {"1734180000", "99", "a", "file.1734180000.99.a4317.txt", "#1734180000.1!99!4.a4317.7"},
        // Nothing to extend: the name part stays empty and the password ends early.
        {"1734180000", "7", "", "file.1734180000.7..txt", "#1734180000."},
        // A dotted computer name: the name part runs to the last dot.
        {"1734180000", "7", "pc.example.org", "file.1734180000.7.pc.example.org.txt",
         "#1734180000.e!7!c.pc.example.org.x"},
        // Cut to 32 characters.
        {"1734180000", "7", "abcdefghijklmnopqrstuvwxyz0123456789",
         "file.1734180000.7.abcdefghijklmnopqrstuvwxyz012345.txt",
         "#1734180000.d!7!b.abcdefghijklmnopqrstuvwxyz012345.e"},
    };
    for (const auto& f : faelle) {
        std::string pw, name;
        EXPECT_EQ(0, Packer_DateiName(pw, name, f.zeit, f.uhr, f.rechner));
        EXPECT_EQ(f.name, name);
        EXPECT_EQ(f.passwort, pw);
    }
    std::string pw;
    const std::string ohne = "no-dots-here-at-all-but-a-long-text-of-more-than-fifty-four-chars";
    EXPECT_EQ(1, Packer_Passwort(pw, ohne.c_str()));
    EXPECT_EQ(ohne.substr(0, 54), pw);
    EXPECT_EQ(1, Packer_Passwort(pw, "a.b.c"));
}

TEST(PackerStrom, BrokenStreamsAreRefused) {
    packerfehlerwartezeit = 0;
    const Bytes daten = Muster(30000, 9);
    const Strom s = Packe({daten}, 'R', 'B', "Passwort1", 4000);
    ASSERT_EQ(0, s.rc);
    const size_t kopf = 76 + 14;
    PackerInhalt inh;
    EXPECT_EQ(PCRYPT_PRUEF, Packer_Lies(s.bytes.data(), s.bytes.size(), "Passwort2", inh));
    EXPECT_EQ(PACKER_PASSLAENGE, Packer_Lies(s.bytes.data(), s.bytes.size(), "abc", inh));

    // A byte 0x15 between parts is skipped.
    Bytes mit15(s.bytes.begin(), s.bytes.begin() + static_cast<long>(kopf + 4000));
    mit15.push_back(0x15);
    mit15.insert(mit15.end(), s.bytes.begin() + static_cast<long>(kopf + 4000), s.bytes.end());
    ASSERT_EQ(0, Packer_Lies(mit15.data(), mit15.size(), "Passwort1", inh));
    ASSERT_EQ(1u, inh.saetze.size());
    EXPECT_EQ(daten, inh.saetze[0]);

    struct Fall {
        const char* was;
        Bytes strom;
        int rc;
    };
    std::vector<Fall> faelle;
    faelle.push_back({"cut inside a part", Bytes(s.bytes.begin(), s.bytes.end() - 5), PACKER_LAENGEN});
    faelle.push_back({"cut after a part",
                      Bytes(s.bytes.begin(), s.bytes.begin() + static_cast<long>(kopf + 4000)),
                      PACKER_LAENGEN});
    faelle.push_back({"cut in the header", Bytes(s.bytes.begin(), s.bytes.begin() + 50), PACKER_ARGUMENT});
    Bytes falsch = s.bytes;
    falsch[kopf + 3] = 2; // unit number 2 first
    faelle.push_back({"unit out of order", falsch, PACKER_EINHEIT});
    falsch = s.bytes;
    falsch[kopf + 8] = 0x7F; // Teillang far too long
    faelle.push_back({"part length", falsch, PACKER_LAENGEN});
    falsch = s.bytes;
    falsch[0] = 'X';
    faelle.push_back({"marker", falsch, PACKER_ARGUMENT});
    falsch = s.bytes;
    falsch[60] = 'Q';
    faelle.push_back({"kind", falsch, PACKER_ARGUMENT});
    for (const Fall& f : faelle)
        EXPECT_EQ(f.rc, Packer_Lies(f.strom.data(), f.strom.size(), "Passwort1", inh)) << f.was;

    // Flipped bytes inside the data: some error, never a crash or a wrong success.
    for (size_t pos = kopf + 16; pos < s.bytes.size(); pos += 997) {
        Bytes b = s.bytes;
        b[pos] ^= 0x5A;
        const int rc = Packer_Lies(b.data(), b.size(), "Passwort1", inh);
        if (rc == 0) {
            ASSERT_EQ(1u, inh.saetze.size()) << pos;
            EXPECT_EQ(daten, inh.saetze[0]) << pos;
        }
    }

    // Records whose length fields do not fill the unit: 18.
    Bytes roh(PACKER_PUFF1);
    unsigned int n = static_cast<unsigned int>(roh.size());
    const Bytes satz = {0, 0, 0, 9, 'a', 'b'}; // claims 9 bytes, has 6
    ASSERT_EQ(BZ_OK, Packer_Compress(roh.data(), &n, satz.data(), static_cast<unsigned int>(satz.size())));
    Bytes strom(s.bytes.begin(), s.bytes.begin() + static_cast<long>(kopf));
    strom[61] = 'C';
    const unsigned char teilkopf[16] = {0, 0, 0, 1,
                                        0, 0, 0, static_cast<unsigned char>(n),
                                        0, 0, 0, static_cast<unsigned char>(n),
                                        0, 0, 0, static_cast<unsigned char>(n)};
    strom.insert(strom.end(), teilkopf, teilkopf + 16);
    strom.insert(strom.end(), roh.begin(), roh.begin() + n);
    EXPECT_EQ(PACKER_SAETZE, Packer_Lies(strom.data(), strom.size(), nullptr, inh));
    packerfehlerwartezeit = 5000;
}
