// The memory manager. Facts that shaped it:
// - The free-memory limit is 5 % of physical memory plus swap, and 5 % of the
//   physical memory alone as what it can spare without swapping (MemAvailable), read from
//   /proc/meminfo before every checked allocation (only large or rare requests
//   come here; records are carved from arena blocks), both cut down to the
//   process's address-space and cgroup limits.
// - Arena blocks are numbered; a handle is (block number << 16) | (offset / 4),
//   so resolving one is a table load and an add, and 65535 blocks of 256 KiB
//   (16 GiB) can be addressed. Chunks are 4-byte aligned so the int32 fields of
//   the fixed images can be read in place.
#include "core/shelldienste.h"
#include "core/speicher.h"
#include "core/speicher_seiten.h"

#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "core/satzintern.h"
#include "core/undo.h"
#include "platform/arbeiter.h"
#include "platform/speicherstatus.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>
#include <climits>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

MallocEintrag* malloctab = nullptr;
short malloctabanz = 0;
short malloctabmax = 102;

uint8_t* memblocktab[MEM_BLOCKNUMMERN] = {};

namespace {

constexpr uint64_t KEINE_GRENZE = 0;

std::function<std::string()> statusquelle;

std::string Lies_MemInfo() {
    if (statusquelle) {
        try {
            return statusquelle();
        } catch (...) {
            return std::string();
        }
    }
    std::string text;
    int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

// True when free memory is at or above the limit, or its status is unknown.
bool Mem_ReichtFrei() {
    SpeicherStatus st;
    uint64_t frei = Get_SpeicherStatus(&st);
    if (st.virtGesamt == KEINE_GRENZE) return true; // status unknown: no limit to apply
    uint64_t grenze = st.virtGesamt / 100 * 5;
    // Swap is no room to fill: a store that grows into it makes the machine crawl
    // long before the limit, and without swap the kernel's killer comes first. So
    // what RAM can spare (MemAvailable) is held to the same share.
    return frei >= grenze && st.physFrei >= st.physGesamt / 100 * 5;
}

// The free-memory check before an allocation: true when it may proceed.
bool Mem_Pruefen() {
    if (Mem_ReichtFrei()) {
        speichermangel = 0;
        return true;
    }
    return speichermangel != 0;
}

// Out-of-memory handling after a failed checked allocation.
void Mem_Mangel() {
    fehlerflag = 1;
    if (!speichermangel) {
        if (prozstufe == 0 && batchmodus == 0) {
            Box_Fehler(Get_ResString(3014));
        } else {
            Box_Fehler(Get_ResString(3486));
            Dienst_ProgEnde();
        }
    }
    speichermangel = 1;
}

// Block numbers: fresh ones count up, freed ones are reused.
uint32_t naechsteblocknr = 1;
uint32_t freieblocknr[MEM_BLOCKNUMMERN];
uint32_t freieblockanz = 0;

uint32_t Block_Nummer() {
    if (freieblockanz > 0) return freieblocknr[--freieblockanz];
    if (naechsteblocknr < MEM_BLOCKNUMMERN) return naechsteblocknr++;
    return 0;
}

void Block_NummerFrei(uint32_t nr) {
    memblocktab[nr] = nullptr; // a stale handle into the block now faults instead of reading freed memory
    freieblocknr[freieblockanz++] = nr;
}

// Chunks of arena blocks come straight from the kernel: a chunk of 2 MiB or
// more is aligned to 2 MiB and asks for huge pages, and pages are faulted in
// ahead in one call per block or huge page. Reading a large file into memory
// otherwise spent most of its time in page faults (measured: a read of 2
// million records from 5 s of processor time to under 1 s).
constexpr int STUECK_MAXSTUFE = 7; // a chunk holds at most 2^7 blocks (32 MiB)
constexpr size_t GROSSSEITE = size_t{2} << 20;

// bytes of fresh memory; from GROSSSEITE on aligned to it and asking for huge
// pages, so every whole 2 MiB can be one. MAP_FAILED when it cannot be mapped.
void* Abbilden(size_t bytes) {
    if (bytes < GROSSSEITE)
        return ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes > SIZE_MAX - GROSSSEITE) return MAP_FAILED;
    const size_t abbild = bytes + GROSSSEITE;
    void* p = ::mmap(nullptr, abbild, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return p;
    const auto anfang = reinterpret_cast<uintptr_t>(p);
    const uintptr_t ausgerichtet = (anfang + GROSSSEITE - 1) & ~(GROSSSEITE - 1);
    if (ausgerichtet > anfang) ::munmap(p, ausgerichtet - anfang);
    const uintptr_t ende = ausgerichtet + bytes;
    if (anfang + abbild > ende) ::munmap(reinterpret_cast<void*>(ende), anfang + abbild - ende);
    ::madvise(reinterpret_cast<void*>(ausgerichtet), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(ausgerichtet);
}

void* Stueck_Neu(size_t bytes) {
    // The record store never grows beyond the limit, also after the user was told:
    // a failure the reader does not stop at (one text, one buffer) would otherwise
    // let an endless source fill the machine.
    if (!Mem_ReichtFrei()) {
        Mem_Mangel();
        return nullptr;
    }
    void* p = Abbilden(bytes);
    if (p == MAP_FAILED) {
        Mem_Mangel();
        return nullptr;
    }
    return p;
}

// The kernel clears every new page before it hands it over, which costs about
// as much as filling it, and on a virtual machine whose host has not backed the
// memory yet several times as much. So the huge pages of a chunk being filled
// are faulted in by helper threads ahead of the store, and the clearing runs
// beside the filling, on several pages at once. The helpers only call madvise
// on pages a store names; before a store unmaps its chunks, its waiting pages
// are dropped and its pages in work are waited for, so they never touch memory
// that belongs to no store. Faulting in a page changes nothing in it: whoever
// comes first, the content is the same.
constexpr int VORLAUF_SEITEN = 2;  // pages ahead at any time
constexpr int VORLAUF_MAX = 8;     // pages ahead while the store is known to grow further
constexpr unsigned HELFER_MAX = 4; // helper threads at most

class Vorbeleger {
  public:
    void Auftrag(const SatzSpeicher* sp, uint8_t* seite) {
        std::unique_lock<std::mutex> sperre(m_mutex);
        if (!Helfer_Starten()) return; // no thread: the store faults its pages itself
        m_warten.push_back({sp, seite});
        m_neu.notify_one();
    }

    // Before the store fills a page it handed out: a page still waiting is taken
    // back (the caller faults it in itself), a page in work is waited for, so the
    // kernel never clears one page twice for two threads.
    void Abholen(const SatzSpeicher* sp, uint8_t* seite) {
        std::unique_lock<std::mutex> sperre(m_mutex);
        const auto gleich = [&](const Seite& s) { return s.sp == sp && s.adresse == seite; };
        if (std::erase_if(m_warten, gleich)) return;
        m_fertig.wait(sperre, [&] { return std::none_of(m_inarbeit.begin(), m_inarbeit.end(), gleich); });
    }

    void Vergessen(const SatzSpeicher* sp) {
        std::unique_lock<std::mutex> sperre(m_mutex);
        std::erase_if(m_warten, [sp](const Seite& s) { return s.sp == sp; });
        m_fertig.wait(sperre, [&] {
            return std::none_of(m_inarbeit.begin(), m_inarbeit.end(),
                                [sp](const Seite& s) { return s.sp == sp; });
        });
    }

    // Around a fork: no helper holds the lock while the process is copied.
    void Sperren() { m_mutex.lock(); }
    void Entsperren() { m_mutex.unlock(); }

  private:
    struct Seite {
        const SatzSpeicher* sp;
        uint8_t* adresse;
    };

    // Starts the helpers on the first page: one a core beside the store's own,
    // at least one. True when there is one. Their stacks are small (they only
    // call madvise): a thread's usual 8 MiB would be taken from the address
    // space that a process under a limit has left for the user's work.
    bool Helfer_Starten() {
        if (m_gestartet) return m_helfer > 0;
        m_gestartet = true;
        // The cores the process may run on: under taskset or a container's set,
        // helpers for the machine's cores crowded out the store's own thread.
        const auto kerne = static_cast<unsigned>(kalw::Arbeiter_Kerne());
        const unsigned anzahl = std::clamp(kerne > 1 ? kerne - 1 : 1u, 1u, HELFER_MAX);
        pthread_attr_t art;
        if (::pthread_attr_init(&art) != 0) return false;
        (void)::pthread_attr_setstacksize(&art, std::max<size_t>(PTHREAD_STACK_MIN, size_t{64} << 10));
        (void)::pthread_attr_setdetachstate(&art, PTHREAD_CREATE_DETACHED);
        for (unsigned i = 0; i < anzahl; ++i) {
            pthread_t t;
            if (::pthread_create(&t, &art, &Vorbeleger::Start, this) != 0) break;
            ++m_helfer;
        }
        ::pthread_attr_destroy(&art);
        return m_helfer > 0;
    }

    static void* Start(void* selbst) {
        static_cast<Vorbeleger*>(selbst)->Lauf();
        return nullptr;
    }

    void Lauf() {
        std::unique_lock<std::mutex> sperre(m_mutex);
        for (;;) {
            m_neu.wait(sperre, [&] { return !m_warten.empty(); });
            const Seite s = m_warten.front();
            m_warten.pop_front();
            m_inarbeit.push_back(s);
            sperre.unlock();
            ::madvise(s.adresse, GROSSSEITE, MADV_POPULATE_WRITE);
            sperre.lock();
            m_inarbeit.erase(std::find_if(m_inarbeit.begin(), m_inarbeit.end(), [&](const Seite& x) {
                return x.sp == s.sp && x.adresse == s.adresse;
            }));
            m_fertig.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_neu, m_fertig;
    std::deque<Seite> m_warten;
    std::vector<Seite> m_inarbeit; // one entry a busy helper
    unsigned m_helfer = 0;
    bool m_gestartet = false;
};

// Never destroyed: the detached threads may still wait on it while the program
// ends. A child of fork has none of the parent's threads, and their condition
// variable's state would hold the child's first signal for ever: the child
// starts with a fresh one (the old one, locked across the fork, is left alone).
Vorbeleger* vorbeleger = nullptr;

Vorbeleger& Vorbeleger_Holen() {
    if (!vorbeleger) {
        vorbeleger = new Vorbeleger;
        ::pthread_atfork([] { vorbeleger->Sperren(); }, [] { vorbeleger->Entsperren(); },
                         [] { vorbeleger = new Vorbeleger; });
    }
    return *vorbeleger;
}

// The next block of the store's chunks; a new chunk, twice the last one, when
// they are used up. Null after the out-of-memory handling.
uint8_t* Block_AusStueck(SatzSpeicher* sp) {
    const size_t gr = static_cast<size_t>(sp->m_memblockgr);
    if (sp->m_memstueckrest == 0) {
        const int32_t bloecke = 1 << std::min(sp->m_memstueckanz, STUECK_MAXSTUFE);
        const size_t bytes = gr * static_cast<size_t>(bloecke);
        try {
            sp->m_memstuecke.reserve(sp->m_memstuecke.size() + 1);
        } catch (...) {
            Mem_Mangel();
            return nullptr;
        }
        void* p = Stueck_Neu(bytes);
        if (!p) return nullptr;
        sp->m_memstuecke.emplace_back(p, bytes);
        sp->m_memstueckgross = bytes >= GROSSSEITE;
        sp->m_memstueck = static_cast<uint8_t*>(p);
        sp->m_memstueckrest = bloecke;
        sp->m_vorlaufbis = sp->m_memstueck;
        ++sp->m_memstueckanz;
    }
    uint8_t* block = sp->m_memstueck;
    // Its pages are faulted in by one call (a huge page at each 2 MiB of a large
    // chunk), not one fault at a time; where the kernel cannot, they come by faults.
    const auto adresse = reinterpret_cast<uintptr_t>(block);
    if (!sp->m_memstueckgross) {
        ::madvise(block, gr, MADV_POPULATE_WRITE);
    } else if (adresse % GROSSSEITE == 0) {
        // The helpers keep VORLAUF_SEITEN pages ready ahead of this one, more
        // while the store is known to grow by them anyway (a page faulted in and
        // never filled would only swell the memory the program holds).
        // Growth told and used up (below 0) or too small for a page ahead: none;
        // nothing known (0): VORLAUF_SEITEN.
        uint8_t* const ende = block + gr * static_cast<size_t>(sp->m_memstueckrest);
        const int64_t weiter = sp->m_vorlaufrest;
        const int seiten = weiter == 0 ? VORLAUF_SEITEN
                                       : static_cast<int>(std::clamp<int64_t>(
                                             weiter / static_cast<int64_t>(GROSSSEITE) - 1, 0, VORLAUF_MAX));
        const bool ausgegeben = block < sp->m_vorlaufbis;
        uint8_t* const bis = std::min(ende, block + GROSSSEITE * static_cast<size_t>(seiten + 1));
        for (uint8_t* seite = std::max(sp->m_vorlaufbis, block + GROSSSEITE); seite < bis;
             seite += GROSSSEITE)
            Vorbeleger_Holen().Auftrag(sp, seite);
        sp->m_vorlaufbis = std::max(sp->m_vorlaufbis, bis);
        if (ausgegeben) Vorbeleger_Holen().Abholen(sp, block);
        ::madvise(block, GROSSSEITE, MADV_POPULATE_WRITE);
    }
    sp->m_memstueck += gr;
    --sp->m_memstueckrest;
    // Growth told stays known when it is used up (-1), so the pages ahead stop there.
    if (sp->m_vorlaufrest != 0)
        sp->m_vorlaufrest = std::max<int64_t>(-1, sp->m_vorlaufrest - static_cast<int64_t>(gr));
    return block;
}

// Arena block header: use count, older and newer block numbers.
struct ArenaKopf {
    int32_t nutzung;
    uint32_t aelter;
    uint32_t neuer;
};
static_assert(sizeof(ArenaKopf) == 12);
constexpr int32_t ARENA_KOPF = 12;

// Handle table of Mem_Alloc'd blocks named in fixed images.
void** handletab = nullptr;
uint32_t handlemax = 0;
uint32_t handlenaechster = 1; // 0 is "none"
uint32_t* handlefrei = nullptr;
uint32_t handlefreianz = 0;

} // namespace

uint64_t Get_SpeicherStatus(SpeicherStatus* status) {
    std::string text = Lies_MemInfo();
    SpeicherStatus st;
    // Old kernels without MemAvailable get its stand-in; no MemTotal: all unknown.
    kalw::SpeicherStatus werte;
    if (kalw::Speicher_Parse(text, werte) == 0) {
        st.physGesamt = werte.physGesamt;
        st.physFrei = werte.physFrei;
        st.virtGesamt = werte.virtGesamt;
        st.virtFrei = werte.virtFrei;
        st.auslagGesamt = st.virtGesamt - st.physGesamt;
        st.auslagFrei = st.virtFrei - st.physFrei;
    }
    // The process's own limits (address space, its container's cgroup) come first: there the
    // kernel refuses or kills before the machine is short. Stand-in figures stand for it all.
    if (!statusquelle && st.virtGesamt) {
        const kalw::SpeicherGrenze g = kalw::Speicher_GetGrenze();
        kalw::Speicher_Begrenzen(g, st.physGesamt, st.physFrei);
        kalw::Speicher_Begrenzen(g, st.virtGesamt, st.virtFrei);
    }
    if (status) *status = st;
    return st.virtFrei;
}

void Mem_SetStatusQuelle(std::function<std::string()> quelle) {
    statusquelle = std::move(quelle);
}

void* Mem_Alloc(size_t bytes) {
    void* p = Mem_Pruefen() ? std::malloc(bytes ? bytes : 1) : nullptr;
    if (!p) Mem_Mangel();
    return p;
}

void* Mem_Realloc(void* block, size_t bytes) {
    void* p = Mem_Pruefen() ? std::realloc(block, bytes ? bytes : 1) : nullptr;
    if (!p) Mem_Mangel();
    return p;
}

void Mem_Free(void* block) {
    std::free(block);
}

bool Mem_AllocMehrere(void** bloecke, const size_t* bytes, size_t anzahl) {
    const bool frei = Mem_Pruefen();
    for (size_t i = 0; i < anzahl; ++i) {
        bloecke[i] = frei ? std::malloc(bytes[i] ? bytes[i] : 1) : nullptr;
        if (bloecke[i]) continue;
        for (size_t k = 0; k < i; ++k) {
            std::free(bloecke[k]);
            bloecke[k] = nullptr;
        }
        Mem_Mangel();
        return false;
    }
    return true;
}

namespace {

// A large block: mapped on its own, its mapped length in a 64-byte head.
constexpr size_t GROSSKOPF = 64;

void* Gross_Abbilden(void* alt, size_t bytes, bool seitengross) {
    size_t laenge = 0;
    if (bytes > SIZE_MAX - GROSSKOPF - 4095) return nullptr;
    const size_t neu = (bytes + GROSSKOPF + 4095) & ~size_t{4095};
    void* p = nullptr;
    if (alt) {
        std::memcpy(&laenge, alt, sizeof laenge);
        p = ::mremap(alt, laenge, neu, MREMAP_MAYMOVE); // the pages move, nothing is copied
        if (p != MAP_FAILED && seitengross && neu >= GROSSSEITE) ::madvise(p, neu, MADV_HUGEPAGE);
    } else if (seitengross) {
        p = Abbilden(neu); // as the store's chunks
    } else {
        p = ::mmap(nullptr, neu, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    if (p == MAP_FAILED) return nullptr;
    std::memcpy(p, &neu, sizeof neu);
    return static_cast<uint8_t*>(p) + GROSSKOPF;
}

} // namespace

void* Mem_AllocGross(size_t bytes) {
    void* p = Mem_Pruefen() ? Gross_Abbilden(nullptr, bytes, true) : nullptr;
    if (!p) Mem_Mangel();
    return p;
}

void* Mem_ReallocGross(void* block, size_t bytes) {
    if (!block) return Mem_AllocGross(bytes);
    void* p = Mem_Pruefen() ? Gross_Abbilden(static_cast<uint8_t*>(block) - GROSSKOPF, bytes, true) : nullptr;
    if (!p) Mem_Mangel();
    return p;
}

void* Mem_AbbildGross(size_t bytes) {
    return Gross_Abbilden(nullptr, bytes, true);
}

void Mem_FreeGross(void* block) {
    if (!block) return;
    void* kopf = static_cast<uint8_t*>(block) - GROSSKOPF;
    size_t laenge = 0;
    std::memcpy(&laenge, kopf, sizeof laenge);
    ::munmap(kopf, laenge);
}

void* Mem_AllocTab(size_t bytes) {
    const size_t s = bytes + 64;
    for (int i = 0; malloctab && i < malloctabanz; ++i) {
        MallocEintrag& e = malloctab[i];
        if (!e.belegt && static_cast<size_t>(e.groesse) == s) {
            e.belegt = 1;
            return e.block;
        }
    }
    void* p = Mem_Alloc(s);
    if (!p) return nullptr;
    if (malloctab && malloctabanz < malloctabmax && s <= INT32_MAX) {
        MallocEintrag& e = malloctab[malloctabanz++];
        e.block = p;
        e.groesse = static_cast<int32_t>(s);
        e.belegt = 1;
    } else {
        Satz_MeldIntern(3127);
        fehlerflag = 1;
    }
    return p;
}

void Mem_FreeTab(void* puffer) {
    if (!puffer) return;
    for (int i = 0; malloctab && i < malloctabanz; ++i) {
        if (malloctab[i].belegt && malloctab[i].block == puffer) {
            malloctab[i].belegt = 0;
            return;
        }
    }
    std::free(puffer);
    Satz_MeldIntern(3126);
    fehlerflag = 1;
}

uint32_t Mem_AllocTeil(int32_t bytes, SatzSpeicher* sp, int32_t* groesse) {
    if (!sp) sp = &globspeicher;
    assert(sp->m_memblockgr <= 0x40000); // offsets must fit 16 bits of 4-byte units
    if (groesse) *groesse = 0;
    if (bytes < 0 || bytes > sp->m_memblockgr - ARENA_KOPF) return 0;
    const int32_t b = (bytes + 3) & ~3;
    uint32_t offset;
    if (sp->m_memaktblock && sp->m_memfrei > b) {
        offset = sp->m_memnext;
        sp->m_memnext += static_cast<uint32_t>(b);
        sp->m_memfrei -= b;
        reinterpret_cast<ArenaKopf*>(memblocktab[sp->m_memaktblock])->nutzung++;
    } else {
        uint32_t nr = Block_Nummer();
        if (!nr) { // every block number in use: as good as out of memory
            Mem_Mangel();
            return 0;
        }
        uint8_t* block = Block_AusStueck(sp);
        if (!block) {
            freieblocknr[freieblockanz++] = nr;
            return 0;
        }
        memblocktab[nr] = block;
        auto* kopf = reinterpret_cast<ArenaKopf*>(block);
        kopf->nutzung = 1;
        kopf->aelter = sp->m_memaktblock;
        kopf->neuer = 0;
        if (sp->m_memaktblock)
            reinterpret_cast<ArenaKopf*>(memblocktab[sp->m_memaktblock])->neuer = nr;
        else
            sp->m_memkette = nr;
        sp->m_memaktblock = nr;
        sp->m_memblockanz++;
        offset = ARENA_KOPF;
        sp->m_memnext = ARENA_KOPF + static_cast<uint32_t>(b);
        sp->m_memfrei = sp->m_memblockgr - b - ARENA_KOPF;
    }
    if (groesse) *groesse = bytes;
    return (sp->m_memaktblock << 16) | (offset >> 2);
}

void* Mem_AllocSeiten(size_t bytes) {
    void* p = Stueck_Neu(bytes);
    if (p) Mem_SeitenBelegen(p, bytes);
    return p;
}

void Mem_FreeSeiten(void* block, size_t bytes) {
    if (block) ::munmap(block, bytes);
}

// A large block is faulted in on several threads, a 2 MiB piece at a time: on a
// virtual machine whose host backs the memory only now, one thread cleared
// 128 MiB in 236 ms, four in 91-110 ms (eight took longer again). Where the
// kernel cannot, the pages come by faults.
constexpr size_t BELEGEN_PARALLEL_AB = size_t{4} << 20;

void Mem_SeitenBelegen(void* p, size_t bytes) {
    constexpr uintptr_t SEITE = 4096;
    const auto anfang = (reinterpret_cast<uintptr_t>(p) + SEITE - 1) & ~(SEITE - 1);
    const auto ende = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(SEITE - 1);
    if (ende <= anfang) return;
    const size_t stuecke = (ende - anfang + GROSSSEITE - 1) / GROSSSEITE;
    const int faeden =
        std::min(kalw::Arbeiter_Anzahl(ende - anfang, BELEGEN_PARALLEL_AB), static_cast<int>(HELFER_MAX));
    if (faeden < 2) {
        ::madvise(reinterpret_cast<void*>(anfang), ende - anfang, MADV_POPULATE_WRITE);
        return;
    }
    kalw::Arbeiter_Bereiche(stuecke, faeden, [&](size_t von, size_t bis, int) {
        const uintptr_t a = anfang + von * GROSSSEITE;
        const uintptr_t e = std::min<uintptr_t>(ende, anfang + bis * GROSSSEITE);
        ::madvise(reinterpret_cast<void*>(a), e - a, MADV_POPULATE_WRITE);
    });
}

void Mem_Vorlauf(SatzSpeicher* sp, int64_t bytes) {
    if (!sp) sp = &globspeicher;
    sp->m_vorlaufrest = bytes;
}

void Mem_FreeArena(SatzSpeicher* sp) {
    uint32_t nr = sp->m_memkette;
    while (nr) {
        uint32_t neuer = reinterpret_cast<ArenaKopf*>(memblocktab[nr])->neuer;
        Block_NummerFrei(nr);
        nr = neuer;
    }
    // Unmapped, a stale pointer into the arena faults instead of reading old records.
    if (!sp->m_memstuecke.empty()) Vorbeleger_Holen().Vergessen(sp);
    for (const auto& [stueck, bytes] : sp->m_memstuecke)
        ::munmap(stueck, bytes);
    sp->m_memstuecke.clear();
    sp->m_memstueck = nullptr;
    sp->m_memstueckrest = 0;
    sp->m_memstueckanz = 0;
    sp->m_memstueckgross = false;
    sp->m_vorlaufbis = nullptr;
    sp->m_vorlaufrest = 0;
    sp->m_memkette = sp->m_memaktblock = 0;
    sp->m_memnext = 0;
    sp->m_memfrei = 0;
    sp->m_memblockanz = 0;
    sp->m_zusatzfrei = 0; // the free side blocks were in the arena
    sp->m_kurzfrei = 0;
}

uint32_t Mem_HandleNeu(void* block) {
    if (!block) return 0;
    uint32_t h;
    if (handlefreianz > 0) {
        h = handlefrei[--handlefreianz];
    } else {
        if (handlenaechster >= handlemax) {
            uint32_t neu = handlemax ? handlemax * 2 : 256;
            auto* tab = static_cast<void**>(Mem_Realloc(handletab, sizeof(void*) * neu));
            if (!tab) return 0;
            handletab = tab;
            auto* frei = static_cast<uint32_t*>(Mem_Realloc(handlefrei, sizeof(uint32_t) * neu));
            if (!frei) return 0;
            handlefrei = frei;
            handlemax = neu;
        }
        h = handlenaechster++;
    }
    handletab[h] = block;
    return h;
}

void* Mem_HandleZeiger(uint32_t handle) {
    if (handle == 0 || handle >= handlenaechster) return nullptr;
    return handletab[handle];
}

void Mem_HandleFrei(uint32_t handle) {
    if (handle == 0 || handle >= handlenaechster || !handletab[handle]) return;
    handletab[handle] = nullptr;
    handlefrei[handlefreianz++] = handle;
}
