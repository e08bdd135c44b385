// A READ taken from a stream while a thread fills it (transfer/fernstrom.h and
// the reader's LeserQuelle): the same records and attributes as the READ of the
// same bytes from a file, whatever pieces the bytes come in; a stream that
// breaks, or whose server refuses the end, is a failed read; a reader that stops
// early drains the rest; a cancel stops the stream. The store's stream the
// other way: the bytes go out as written, a failure on either side is no
// whole store, a cancel stops it.
#include "fileio/reader_fixture.h"

#include "transfer/fernstrom.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

namespace {

using readertest::ReaderTest;

class FernStromTest : public ReaderTest {
  protected:
    void TearDown() override {
        fernabbruch = 0;
        ReaderTest::TearDown();
    }

    // The picture of an area and the attributes the reader sets, names aside.
    static std::string Abbild(CKalDoc* d) {
        return "enc=" + std::to_string(d->m_dateiatt.m_encoding) + "/" +
               std::to_string(d->m_datei.m_att.m_encoding) + " code=" + std::to_string(d->m_format.code) +
               " bin=" + std::to_string(d->m_dateistand.binaer) +
               " ende=" + std::to_string(d->m_formstand.satzende) +
               " schritt=" + std::to_string(d->m_format.zeilschritt[0]) +
               " split=" + std::to_string(d->m_leser.gesplittet) + "\n" + Bild(d);
    }

    // The bytes handed over in pieces of stueck bytes on a thread of its own,
    // read into d by Read_FileData; ende false breaks the stream after them.
    short Strom(CKalDoc* d, const std::string& bytes, size_t stueck, bool ende = true,
                bool abschlussok = true, char16_t modus = u'M') {
        FernStrom strom;
        strom.abschluss = [abschlussok] { return abschlussok; };
        FernEmpfang empfang;
        empfang.groesse = static_cast<int64_t>(bytes.size());
        const std::u16string name = U(tmp / "strom.txt");
        empfang.verbraucher = [&](FernStrom& quelle) {
            ReadFileParams p;
            p.name = name;
            p.doc = d;
            p.modus = modus;
            p.quelle = &quelle;
            return static_cast<int>(Read_FileData(p));
        };
        FernStrom_Lauf(
            strom, empfang,
            [&bytes, stueck, ende](FernStrom& s) {
                for (size_t ab = 0; ab < bytes.size();) {
                    unsigned char* b = s.Frei();
                    if (!b) {
                        s.Ende(false, ECANCELED);
                        return;
                    }
                    const size_t n = std::min({stueck, bytes.size() - ab, FernStrom::BLOCK});
                    std::memcpy(b, bytes.data() + ab, n);
                    s.Gefuellt(n);
                    ab += n;
                }
                s.Ende(ende, ende ? 0 : ECONNRESET);
            },
            [] {});
        EXPECT_TRUE(empfang.gelaufen);
        return static_cast<short>(empfang.ergebnis);
    }
};

std::string Utf16(std::u16string_view t, bool le) {
    std::string s = le ? std::string("\xFF\xFE") : std::string("\xFE\xFF");
    for (char16_t c : t) {
        const char a = static_cast<char>(c & 0xFF), b = static_cast<char>(c >> 8);
        s += le ? std::string{a, b} : std::string{b, a};
    }
    return s;
}

struct Fall {
    const char* name;
    std::string bytes;
};

std::vector<Fall> Faelle() {
    std::string text;
    for (int i = 0; text.size() < 150001; ++i)
        text += "Zeile " + std::to_string(i) + std::string(static_cast<size_t>(i % 13), 'x') +
                (i % 5 == 0 ? "\r\n" : "\n");
    std::string utf8;
    while (utf8.size() < 70000)
        utf8 += "a\xC3\xA4\xE2\x82\xAC\xF0\x9D\x84\x9E b\n";
    std::u16string u16;
    for (int i = 0; u16.size() < 40000; ++i)
        u16 += u"Z \u00E4\u20AC\U0001D11E " + kalw::Utf8ToU16(std::to_string(i)) + u"\r\n";
    return {
        {"text", text + "ohne Ende"},
        {"leer", ""},
        {"utf8", utf8},
        {"utf16le", Utf16(u16, true)},
        {"utf16be", Utf16(u16, false) + "\x41"}, // ends with a single byte
        {"cr", "a\rb\r\nc"},
    };
}

TEST_F(FernStromTest, AStreamInAnyPiecesReadsAsTheFile) {
    for (const Fall& f : Faelle()) {
        CKalDoc* datei = Arb();
        const short erwartet = Lies(datei, Datei(std::string(f.name) + ".txt", f.bytes));
        for (size_t stueck : {size_t{1}, size_t{3}, size_t{4989}, size_t{65537}, FernStrom::BLOCK}) {
            SCOPED_TRACE(std::string(f.name) + " in pieces of " + std::to_string(stueck));
            CKalDoc* strom = Arb();
            EXPECT_EQ(erwartet, Strom(strom, f.bytes, stueck));
            EXPECT_EQ(Abbild(datei), Abbild(strom));
        }
    }
}

// A line too long for a record restarts a file's read in binary mode; a
// stream cannot be read twice and says so, for the caller to fetch a file.
TEST_F(FernStromTest, ALineTooLongAsksForTheFile) {
    const std::string bytes = "kurz\n" + std::string(static_cast<size_t>(maxsatzlen) + 10, 'L') + "\nende\n";
    EXPECT_EQ(LESER_WIEDERHOLEN, Strom(Arb(), bytes, 1000));
    // Record mode splits the line instead: the stream is read.
    CKalDoc* datei = Arb();
    const short erwartet = Lies(datei, Datei("lang.txt", bytes), 0, u'R');
    CKalDoc* strom = Arb();
    EXPECT_EQ(erwartet, Strom(strom, bytes, 1000, true, true, u'R'));
    EXPECT_EQ(Abbild(datei), Abbild(strom));
}

// A stream broken off, or one whose server refuses the end, is a failed read,
// never a file that ends there (no record of the cut rest is announced).
TEST_F(FernStromTest, ABrokenStreamIsAFailedRead) {
    std::string bytes;
    for (int i = 0; bytes.size() < 300000; ++i)
        bytes += "Satz " + std::to_string(i) + "\n";
    for (const bool ende : {false, true}) {
        SCOPED_TRACE(ende);
        CKalDoc* d = Arb();
        EXPECT_EQ(MELD_LESEN, Strom(d, bytes.substr(0, bytes.size() / 2 + 3), 4096, !ende, false));
        EXPECT_EQ("", Boxen());
    }
}

// The reader that stops at once leaves the stream to be drained: the transfer
// still reaches its end and its server's word on it.
TEST_F(FernStromTest, AReaderThatStopsEarlyDrainsTheRest) {
    FernStrom strom;
    bool abgeschlossen = false;
    strom.abschluss = [&] { return abgeschlossen = true; };
    FernEmpfang empfang;
    empfang.verbraucher = [](FernStrom& q) {
        unsigned char b[10];
        return q.Lies(b, sizeof b) == 10 ? 0 : 1;
    };
    const std::string bytes(3 * FernStrom::BLOCK * FernStrom::BLOECKE + 17, 'x');
    FernStrom_Lauf(
        strom, empfang,
        [&bytes](FernStrom& s) {
            for (size_t ab = 0; ab < bytes.size();) {
                unsigned char* b = s.Frei();
                if (!b) return s.Ende(false, ECANCELED);
                const size_t n = std::min(bytes.size() - ab, FernStrom::BLOCK);
                std::memcpy(b, bytes.data() + ab, n);
                s.Gefuellt(n);
                ab += n;
            }
            s.Ende(true);
        },
        [] {});
    EXPECT_EQ(0, empfang.ergebnis);
    EXPECT_TRUE(strom.Ok());
    EXPECT_TRUE(abgeschlossen);
    EXPECT_FALSE(strom.Abgebrochen());
    EXPECT_EQ(static_cast<int64_t>(bytes.size()), strom.Empfangen());
}

// The cancel request, seen while the reader waits for bytes, stops the stream:
// the waiting transfer thread is told and ends; nothing is drained.
TEST_F(FernStromTest, ACancelStopsTheStream) {
    FernStrom strom;
    FernEmpfang empfang;
    int fehler = 0;
    empfang.verbraucher = [&fehler](FernStrom& q) {
        unsigned char b[10];
        const int r = q.Lies(b, sizeof b);
        fehler = errno;
        return r;
    };
    fernabbruch = 1;
    bool unterbrochen = false;
    FernStrom_Lauf(
        strom, empfang,
        [](FernStrom& s) {
            // Nothing arrives: the thread waits until the reader stops.
            while (s.Frei())
                std::this_thread::yield();
            s.Ende(false, ECANCELED);
        },
        [&unterbrochen] { unterbrochen = true; });
    EXPECT_EQ(-1, empfang.ergebnis);
    EXPECT_EQ(ECANCELED, fehler);
    EXPECT_TRUE(strom.Abgebrochen());
    EXPECT_FALSE(strom.Ok());
    (void)unterbrochen; // woken or not, the thread was joined
}

} // namespace

// ---- A store written while it goes out (FernSendeStrom) ----

// Runs schreiber as the writer into a stream whose thread collects what it
// sends (failing with fehler after bis bytes, or taking nothing while stau).
struct SendeLauf {
    std::string gesendet;
    size_t bis = SIZE_MAX;
    int fehler = 0;
    bool stau = false, ok = false;
    std::atomic<bool> unterbrochen{false};
    FernSendeStrom strom;
    FernSenden senden;

    void Lauf(std::function<int(FernSendeStrom&)> schreiber) {
        senden.erzeuger = std::move(schreiber);
        ok = FernSenden_Lauf(
            strom, senden,
            [this](FernSendeStrom& s) {
                if (stau) {
                    // The server takes nothing: the thread waits on its connection
                    // until the transfer is interrupted.
                    while (!unterbrochen)
                        std::this_thread::yield();
                    s.Ende(false, EINTR);
                    return;
                }
                for (;;) {
                    size_t n = 0;
                    const unsigned char* p = s.Naechster(n);
                    if (!p) return s.Ende(true);
                    if (gesendet.size() + n > bis) {
                        gesendet.append(reinterpret_cast<const char*>(p), bis - gesendet.size());
                        return s.Ende(false, fehler, "cut");
                    }
                    gesendet.append(reinterpret_cast<const char*>(p), n);
                    s.Gesendet();
                }
            },
            [this] { unterbrochen = true; });
    }
};

// The bytes written in any pieces go out as they are, in order, whether they
// fill the ring many times over, end inside a block or are none at all.
TEST_F(FernStromTest, AStoreInAnyPiecesSendsTheBytes) {
    std::string bytes;
    for (int i = 0; bytes.size() < 3 * FernSendeStrom::BLOCK * FernSendeStrom::BLOECKE + 17; ++i)
        bytes += "Satz " + std::to_string(i) + "\n";
    for (const std::string& inhalt : {bytes, std::string(), std::string("x")})
        for (size_t stueck :
             {size_t{1}, size_t{4989}, size_t{65536}, FernSendeStrom::BLOCK, 3 * FernSendeStrom::BLOCK + 1}) {
            if (stueck == 1 && inhalt.size() > 1000000) continue; // a million calls prove nothing more
            SCOPED_TRACE(std::to_string(inhalt.size()) + " bytes in pieces of " + std::to_string(stueck));
            SendeLauf l;
            l.Lauf([&](FernSendeStrom& s) {
                for (size_t ab = 0; ab < inhalt.size(); ab += stueck)
                    if (int rc = s.Schreib(inhalt.data() + ab, std::min(stueck, inhalt.size() - ab)))
                        return rc;
                return 0;
            });
            EXPECT_TRUE(l.ok);
            EXPECT_TRUE(l.strom.Ok());
            EXPECT_EQ(inhalt, l.gesendet);
            EXPECT_EQ(static_cast<int64_t>(inhalt.size()), l.strom.Gesendet_Bytes());
            EXPECT_FALSE(l.strom.SendeFehler() || l.strom.Verweigert() || l.strom.Abgebrochen());
        }
}

// A transfer that fails part-way refuses the writer's next bytes with its
// error; a writer that fails stops the stream: nothing after its failure goes
// out and neither counts as a whole store.
TEST_F(FernStromTest, AStoreThatFailsPartWayIsNoWholeStore) {
    const std::string bytes(2 * FernSendeStrom::BLOCK * FernSendeStrom::BLOECKE, 'x');
    const auto alles = [&bytes](FernSendeStrom& s) {
        for (size_t ab = 0; ab < bytes.size(); ab += 4096)
            if (int rc = s.Schreib(bytes.data() + ab, 4096)) return rc;
        return 0;
    };
    {
        SendeLauf l;
        l.bis = 3 * FernSendeStrom::BLOCK + 5;
        l.fehler = EPIPE;
        l.Lauf(alles);
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(EPIPE, l.senden.ergebnis);
        EXPECT_TRUE(l.strom.SendeFehler());
        EXPECT_TRUE(l.strom.Verweigert());
        EXPECT_EQ(EPIPE, l.strom.Fehlerno());
        EXPECT_EQ("cut", l.strom.FehlerText());
    }
    {
        SendeLauf l;
        l.Lauf([](FernSendeStrom& s) {
            const std::string teil(FernSendeStrom::BLOCK + 10, 'y');
            s.Schreib(teil.data(), teil.size());
            return 1; // the writer's own failure after its first bytes
        });
        EXPECT_FALSE(l.ok);
        EXPECT_FALSE(l.strom.Ok());
        EXPECT_FALSE(l.strom.SendeFehler() || l.strom.Verweigert() || l.strom.Abgebrochen());
        // The handed-over block may have gone out, the unfinished one never.
        EXPECT_LE(l.gesendet.size(), FernSendeStrom::BLOCK);
    }
}

// A cancel seen while the writer waits on a full ring stops the stream: the
// writer's bytes are refused, the transfer is interrupted and the thread ends.
TEST_F(FernStromTest, ACancelStopsTheStore) {
    SendeLauf l;
    l.stau = true;
    int antwort = 0;
    l.Lauf([&antwort](FernSendeStrom& s) {
        const std::string block(FernSendeStrom::BLOCK, 'z');
        for (size_t i = 0; i <= FernSendeStrom::BLOECKE; ++i) {
            if (i == FernSendeStrom::BLOECKE) fernabbruch = 1; // the ring is full now
            if ((antwort = s.Schreib(block.data(), block.size())) != 0) return antwort;
        }
        return 0;
    });
    EXPECT_EQ(ECANCELED, antwort);
    EXPECT_FALSE(l.ok);
    EXPECT_TRUE(l.strom.Abgebrochen());
    EXPECT_TRUE(l.unterbrochen);
    EXPECT_TRUE(l.gesendet.empty());
}
