// Memory manager and global buffer table.
// - The free-memory limit from the memory status: the first failing
//   allocation tells the user (3014, or 3486 inside procedures), later ones
//   proceed, recovery clears the state; under an address-space limit an endless
//   READ stops while the process still has room; swap is no room: with RAM short
//   and swap free an endless READ stops, keeps its records and notes the file as
//   read in part.
// - Working buffers: reuse by exact size, a full table (3127), unknown buffers (3126).
// - Arenas: chunks, handles, new blocks, refusals, release with the area;
//   blocks carved from chunks that grow; huge pages faulted in ahead as far as
//   the arena is known to grow.
// - The buffer table's sizes, and a failure in its middle (3051).
#include "store_fixture.h"

#include "fileio/leser.h"
#include "fileio/unvollstaendig.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>

using namespace storetest;

namespace {

const char* GESUND = "MemTotal:        8000000 kB\nMemFree:  100 kB\nMemAvailable:    4000000 kB\n"
                     "SwapTotal:       2000000 kB\nSwapFree:        1000000 kB\n";
const char* KNAPP = "MemTotal:        8000000 kB\nMemAvailable:      100000 kB\nSwapTotal:  2000000 kB\n"
                    "SwapFree:            1000 kB\n";

// RAM short, swap all free: the machine can spare nothing without swapping.
const char* SWAPPT = "MemTotal:        8000000 kB\nMemAvailable:      100000 kB\nSwapTotal:  8000000 kB\n"
                     "SwapFree:         8000000 kB\n";

class StoreSpeicher : public StoreTest {
  protected:
    // A private Malloc-Tabelle for one test, so the process's table is left as it was.
    void Eigene_Tabelle() {
        alttab = malloctab;
        altanz = malloctabanz;
        malloctab = tabelle;
        malloctabanz = 0;
    }
    void TearDown() override {
        if (alttab) {
            for (int i = 0; i < malloctabanz; ++i)
                Mem_Free(tabelle[i].block);
            malloctab = alttab;
            malloctabanz = altanz;
        }
        prozstufe = 0;
        StoreTest::TearDown();
    }
    MallocEintrag tabelle[102] = {};
    MallocEintrag* alttab = nullptr;
    short altanz = 0;
};

TEST_F(StoreSpeicher, MemoryStatusFromMeminfo) {
    Mem_SetStatusQuelle([] { return std::string(GESUND); });
    SpeicherStatus st;
    EXPECT_EQ((4000000ull + 1000000ull) * 1024, Get_SpeicherStatus(&st));
    EXPECT_EQ(8000000ull * 1024, st.physGesamt);
    EXPECT_EQ(2000000ull * 1024, st.auslagGesamt);
    EXPECT_EQ(10000000ull * 1024, st.virtGesamt);
    Mem_SetStatusQuelle({});
    EXPECT_GT(Get_SpeicherStatus(nullptr), 0u); // the system's own
}

TEST_F(StoreSpeicher, ShortMemoryIsReportedOnce) {
    Mem_SetStatusQuelle([] { return std::string(KNAPP); });
    EXPECT_EQ(nullptr, Mem_Alloc(100));
    EXPECT_EQ(1, speichermangel);
    EXPECT_EQ(1, fehlerflag);
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(Get_ResString(3014), host.boxesShown[0].text);
    void* p = Mem_Alloc(100); // carries on beyond the limit, silently
    EXPECT_NE(nullptr, p);
    void* q = Mem_Realloc(p, 200);
    EXPECT_NE(nullptr, q);
    Mem_Free(q);
    EXPECT_EQ(1u, host.boxesShown.size());
    Mem_SetStatusQuelle([] { return std::string(GESUND); }); // memory is back
    Mem_Free(Mem_Alloc(10));
    EXPECT_EQ(0, speichermangel);
    // Inside a procedure the user is told the program ends.
    void* alt = Mem_Alloc(8);
    ASSERT_NE(nullptr, alt);
    prozstufe = 1;
    Mem_SetStatusQuelle([] { return std::string(KNAPP); });
    EXPECT_EQ(nullptr, Mem_Realloc(alt, 16)); // the old block stays valid
    EXPECT_EQ(2u, host.boxesShown.size());
    EXPECT_EQ(Get_ResString(3486), host.boxesShown.back().text);
    Mem_Free(alt);
    speichermangel = 0;
    Eigene_Tabelle();
    EXPECT_EQ(nullptr, Mem_AllocTab(5000));
    EXPECT_EQ(0, malloctabanz);
    EXPECT_EQ(3u, host.boxesShown.size());
}

TEST_F(StoreSpeicher, UnknownStatusAppliesNoLimit) {
    Mem_SetStatusQuelle([] { return std::string(); });
    void* p = Mem_Alloc(10);
    EXPECT_NE(nullptr, p);
    Mem_Free(p);
    EXPECT_EQ(0, speichermangel);
}

TEST_F(StoreSpeicher, WorkingBuffersAreReusedBySize) {
    Eigene_Tabelle();
    void* a = Mem_AllocTab(1000);
    void* b = Mem_AllocTab(1000);
    EXPECT_NE(a, b);
    Mem_FreeTab(b);
    EXPECT_EQ(b, Mem_AllocTab(1000));
    Mem_FreeTab(a);
    void* c = Mem_AllocTab(999); // another size never takes a free entry
    EXPECT_NE(a, c);
    EXPECT_EQ(3, malloctabanz);
    EXPECT_EQ(1064, tabelle[0].groesse);
    Mem_FreeTab(nullptr);
    EXPECT_EQ(0, satzinternnr);
}

TEST_F(StoreSpeicher, AFullTableStillHandsOutBuffers) {
    Eigene_Tabelle();
    for (int i = 0; i < 102; ++i)
        ASSERT_NE(nullptr, Mem_AllocTab(16));
    EXPECT_EQ(0, satzinternnr);
    void* ueber = Mem_AllocTab(16);
    EXPECT_NE(nullptr, ueber);
    EXPECT_EQ(3127, satzinternnr);
    EXPECT_EQ(1, fehlerflag);
    EXPECT_EQ(102, malloctabanz);
    satzinternnr = 0;
    Mem_FreeTab(ueber); // not in the table: freed and reported
    EXPECT_EQ(3126, satzinternnr);
}

TEST_F(StoreSpeicher, ArenaChunksAndBlocks) {
    CKalDoc* d = Neue_Arb(DATENORT_M);
    int32_t g = -1;
    uint32_t a = Mem_AllocTeil(10, d, &g);
    ASSERT_NE(0u, a);
    EXPECT_EQ(10, g);
    EXPECT_EQ(1, d->m_memblockanz);
    uint32_t b = Mem_AllocTeil(7, d, &g);
    EXPECT_EQ(Mem_Adresse(a) + 12, Mem_Adresse(b)); // 10 rounded up to 4
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(Mem_Adresse(b)) % 4);
    // Exactly the bytes left do not fit: a new block is started.
    const int32_t rest = d->m_memfrei;
    uint32_t c = Mem_AllocTeil(rest, d, &g);
    ASSERT_NE(0u, c);
    EXPECT_EQ(2, d->m_memblockanz);
    EXPECT_NE(a >> 16, c >> 16);
    EXPECT_EQ(0u, Mem_AllocTeil(0x40000 - 11, d, &g)); // larger than a block holds
    EXPECT_EQ(0, g);
    EXPECT_NE(0u, Mem_AllocTeil(0x40000 - 12, d, &g));
    // Deleting the area's contents frees its blocks; their numbers name nothing any more.
    Speicher_Loeschen(d);
    EXPECT_EQ(0, d->m_memblockanz);
    EXPECT_EQ(nullptr, memblocktab[a >> 16]);
    EXPECT_EQ(nullptr, memblocktab[c >> 16]);
    // Null is the global store's arena.
    const int32_t vorher = globspeicher.m_memblockanz;
    EXPECT_NE(0u, Mem_AllocTeil(64, nullptr, &g));
    EXPECT_LE(vorher, globspeicher.m_memblockanz);
}

// Blocks are carved from chunks that double in size (huge pages from 2 MiB
// on): every block is its own memory, whole, and all go with the contents.
TEST_F(StoreSpeicher, BlocksComeFromGrowingChunks) {
    CKalDoc* d = Neue_Arb(DATENORT_M);
    const int32_t stueck = 0x40000 - 12; // a piece that fills a block
    std::vector<uint32_t> h;
    for (int i = 0; i < 40; ++i) { // chunks of 1, 2, 4, 8, 16 and 32 blocks
        int32_t g = 0;
        h.push_back(Mem_AllocTeil(stueck, d, &g));
        ASSERT_NE(0u, h.back());
        std::memset(Mem_Adresse(h.back()), i + 1, static_cast<size_t>(stueck));
    }
    EXPECT_EQ(40, d->m_memblockanz);
    EXPECT_EQ(6u, d->m_memstuecke.size());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(d->m_memstuecke.back().first) % (2u << 20));
    for (int i = 0; i < 40; ++i) {
        const uint8_t* p = Mem_Adresse(h[size_t(i)]);
        EXPECT_EQ(i + 1, p[0]) << i;
        EXPECT_EQ(i + 1, p[stueck - 1]) << i;
    }
    Speicher_Loeschen(d);
    EXPECT_TRUE(d->m_memstuecke.empty());
    for (uint32_t x : h)
        EXPECT_EQ(nullptr, memblocktab[x >> 16]);
    // An emptied arena starts small again.
    int32_t g = 0;
    ASSERT_NE(0u, Mem_AllocTeil(16, d, &g));
    EXPECT_EQ(size_t{0x40000}, d->m_memstuecke.back().second);
}

// The huge pages of large chunks are faulted in ahead by a helper thread: two
// areas filled in turns keep every byte written, and emptying an area while
// pages of it are still being faulted in leaves the other area whole.
TEST_F(StoreSpeicher, PagesFaultedAheadKeepEveryByte) {
    CKalDoc* a = Neue_Arb(DATENORT_M);
    CKalDoc* b = Neue_Arb(DATENORT_M);
    const int32_t stueck = 0x40000 - 12;
    for (int runde = 0; runde < 3; ++runde) {
        std::vector<uint32_t> ha, hb;
        for (int i = 0; i < 200; ++i) { // 50 MiB each: chunks up to 32 MiB
            int32_t g = 0;
            for (auto [d, h] : {std::pair{a, &ha}, std::pair{b, &hb}}) {
                h->push_back(Mem_AllocTeil(stueck, d, &g));
                ASSERT_NE(0u, h->back());
                std::memset(Mem_Adresse(h->back()), (i + (d == a ? 0 : 100)) & 0xFF, static_cast<size_t>(stueck));
            }
        }
        Speicher_Loeschen(a); // its last chunk is still being faulted in ahead
        for (int i = 0; i < 200; ++i) {
            const uint8_t* p = Mem_Adresse(hb[size_t(i)]);
            ASSERT_EQ((i + 100) & 0xFF, p[0]) << i;
            ASSERT_EQ((i + 100) & 0xFF, p[stueck / 2]) << i;
            ASSERT_EQ((i + 100) & 0xFF, p[stueck - 1]) << i;
        }
        Speicher_Loeschen(b);
    }
}

// How far ahead the helpers fault in the huge pages of a 32 MiB chunk: two pages
// when nothing is known, up to eight while the arena is told it grows that far
// (Mem_Vorlauf), none when what it was told is too little for a page ahead or
// used up, and never a page beyond, which would count as the program's memory
// without ever being filled. The store's own page and those handed out
// are resident once the helpers are done (a wait, not a measure of time).
TEST_F(StoreSpeicher, PagesAheadFollowWhatTheArenaWillTake) {
    constexpr size_t SEITE = size_t{2} << 20;
    const int32_t stueck = 0x40000 - 12;
    const auto resident = [](const uint8_t* seite) {
        unsigned char v[512] = {};
        if (::mincore(const_cast<uint8_t*>(seite), SEITE, v) != 0) return -1;
        int n = 0;
        for (unsigned char b : v)
            n += b & 1;
        return n;
    };
    struct Fall {
        int64_t vorlauf; // bytes told before the first block of the chunk
        int seiten;      // pages handed to the helpers
    } faelle[] = {{0, 2}, {10 << 20, 4}, {200 << 20, 8}, {1 << 20, 0}, {1, 0}};
    for (const Fall& f : faelle) {
        CKalDoc* d = Neue_Arb(DATENORT_M);
        int32_t g = 0;
        for (int i = 0; i < 127; ++i) // chunks of 1 to 64 blocks
            ASSERT_NE(0u, Mem_AllocTeil(stueck, d, &g));
        Mem_Vorlauf(d, f.vorlauf);
        const uint32_t h = Mem_AllocTeil(stueck, d, &g); // the first block of a 32 MiB chunk
        ASSERT_NE(0u, h);
        ASSERT_EQ(size_t{32} << 20, d->m_memstuecke.back().second);
        const auto* anfang = static_cast<const uint8_t*>(d->m_memstuecke.back().first);
        ASSERT_EQ(anfang + 12, Mem_Adresse(h)); // behind the block header
        // A loaded machine may run the helpers late: the wait has a deadline, not a count of naps.
        const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (int i = 1; i <= f.seiten; ++i) {
            const uint8_t* seite = anfang + SEITE * static_cast<size_t>(i);
            while (resident(seite) != 512 && std::chrono::steady_clock::now() < frist)
                ::poll(nullptr, 0, 5);
            EXPECT_EQ(512, resident(seite)) << f.vorlauf << " page " << i;
        }
        for (int i = f.seiten + 1; i < 16; ++i)
            EXPECT_EQ(0, resident(anfang + SEITE * static_cast<size_t>(i))) << f.vorlauf << " page " << i;
        Speicher_Loeschen(d);
    }
}

TEST_F(StoreSpeicher, HandlesOfNoteTexts) {
    CKalDoc* d = Neue_Arb(DATENORT_D);
    FarRef r = Satz_Neu(d, 10, u"note");
    Satz_Neu(d, 20, u"other");
    void* text = Mem_Alloc(32);
    const uint32_t h = Mem_HandleNeu(text);
    ASSERT_NE(0u, h);
    EXPECT_EQ(text, Mem_HandleZeiger(h));
    Zusatz_Schreiben(Get_Satz(r, d), d)->notiz = h;
    Unlink_Satz(d, r); // frees the note
    EXPECT_EQ(0u, Satz_Zusatz(*Get_Satz(r, d)).notiz);
    EXPECT_EQ(nullptr, Mem_HandleZeiger(h));
    EXPECT_EQ(nullptr, Mem_HandleZeiger(0));
    EXPECT_EQ(0u, Mem_HandleNeu(nullptr));
    void* zwei = Mem_Alloc(8);
    EXPECT_EQ(h, Mem_HandleNeu(zwei)); // the freed handle is reused
    Mem_HandleFrei(h);
    Mem_Free(zwei);
}

TEST_F(StoreSpeicher, BufferTableSizes) {
    ASSERT_EQ(1024, maxsatzlen);
    // A second allocation replaces the first whole, command memory included.
    kdomemanz = 3;
    ASSERT_EQ(1, Handle_Areas(1));
    EXPECT_EQ(0, kdomemanz);
    EXPECT_EQ(1028, pufgroesse1);
    EXPECT_EQ(2056, pufgroesse2);
    EXPECT_EQ(3084, pufgroesse3);
    EXPECT_NE(nullptr, malloctab);
    EXPECT_NE(nullptr, lesepuffer);
    EXPECT_NE(nullptr, multidateiname);
    EXPECT_NE(nullptr, fensterschrift2.feld12b);
    EXPECT_EQ(kdomempuf, kdomemschreib);
    EXPECT_EQ(u"+.!*();-/,?:'=\" \t", std::u16string(delimiters));
}

// Runs f in a child process and returns its exit code (the buffer table is process-wide).
template <class F> int Im_Kind(F f) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(f());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(StoreSpeicher, ABufferTableFailureStopsTheStart) {
    const int rc = Im_Kind([this] {
        if (Handle_Areas(0) != 1 || malloctab || lesepuffer) return 1;
        // The whole table is allocated under one look at the memory status.
        static int aufrufe = 0;
        Mem_SetStatusQuelle([] {
            ++aufrufe;
            return std::string(GESUND);
        });
        if (Handle_Areas(1) != 1 || aufrufe != 1) return 2;
        Mem_SetStatusQuelle([] { return std::string(KNAPP); });
        speichermangel = 0;
        if (Handle_Areas(1) != 0) return 3;
        if (malloctab || lesepuffer || multidateiname || dateifilter) return 4; // none is kept
        if (host.boxesShown.size() != 2) return 5; // the out-of-memory box, then 3051 once
        if (host.boxesShown[1].text != Get_ResString(3051)) return 6;
        return 0;
    });
    EXPECT_EQ(0, rc);
}

// An endless source under a lowered address-space limit (as a container's limit
// would be): the free-memory check stops the READ with 3014 while there is still
// room, instead of the system refusing or killing first.
TEST_F(StoreSpeicher, AnEndlessReadStopsBeforeTheAddressSpaceLimit) {
    // The address sanitizer's shadow memory needs an unlimited address space:
    // the normal build runs this.
    if (KalwMitAsan()) GTEST_SKIP() << "no address-space limit under the address sanitizer";
    const int rc = Im_Kind([this] {
        ::alarm(120); // a read that never stops fails instead of hanging
        uint64_t seiten = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%lu", &seiten) != 1) seiten = 0;
            std::fclose(f);
        }
        rlimit rl{};
        rl.rlim_cur = rl.rlim_max = seiten * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)) + (384u << 20);
        if (::setrlimit(RLIMIT_AS, &rl) != 0) return 1;
        CKalDoc* d = Neue_Arb(DATENORT_M);
        ReadFileParams p;
        p.name = u"/dev/zero";
        p.doc = d;
        p.modus = u'B';
        if (Read_FileData(p) != MELD_SPEICHER) return 2;
        if (d->m_liste.satzanz <= 0) return 3;
        // Room is left for the user to save and end: 2 % of the limit in one piece.
        void* rest = std::malloc(rl.rlim_cur / 50);
        if (!rest) return 4;
        std::memset(rest, 1, rl.rlim_cur / 50);
        std::free(rest);
        return 0;
    });
    EXPECT_EQ(0, rc);
}

TEST_F(StoreSpeicher, AnEndlessReadStopsWhenRamRunsShortThoughSwapIsFree) {
    Mem_SetStatusQuelle([] { return std::string(SWAPPT); });
    EXPECT_EQ(nullptr, Mem_Alloc(100));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(Get_ResString(3014), host.boxesShown[0].text);
    speichermangel = 0;
    host.boxesShown.clear();

    // RAM runs short after the first chunks; much later swap too, which bounds the
    // read where swap would count as room.
    static int abfragen;
    abfragen = 0;
    Mem_SetStatusQuelle([] {
        return std::string(++abfragen <= 6 ? GESUND : abfragen <= 20 ? SWAPPT : KNAPP);
    });
    CKalDoc* d = Neue_Arb(DATENORT_M);
    ReadFileParams p;
    p.name = u"/dev/zero";
    p.doc = d;
    p.modus = u'B';
    EXPECT_EQ(MELD_SPEICHER, Read_FileData(p));
    Mem_SetStatusQuelle({});
    EXPECT_GT(d->m_liste.satzanz, 0) << "the records read stay";
    EXPECT_LT(d->m_memblockanz, 256) << "the read went on into swap (" << d->m_memblockanz
                                     << " blocks of 256 KiB)";
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(Get_ResString(3014), host.boxesShown[0].text);
    // Read in part: not written back over its source unasked.
    batchmodus = 1;
    EXPECT_FALSE(Unvoll_Erlaubt(d, u"/dev/zero"));
    batchmodus = 0;
    speichermangel = 0;
}

} // namespace
