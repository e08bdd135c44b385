// COMPARE: compares two work areas line by line (longest common subsequence
// on hashed lines, with candidate chains), marks every differing record with
// the hit mark of view 1 and lists the differences into a listing area.
//   COMPARE n [WITH m] [LIST l] [TRANS [ON|OFF]] [,NF]
#include "commands/compare.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "core/satzliste.h"
#include "core/satztext8.h"
#include "core/speicher.h"
#include "core/speicher_seiten.h"
#include "core/undo.h"
#include "interp/arbfenster.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/numerierung.h"
#include "interp/satzhilf.h"
#include "platform/arbeiter.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr int LISTE_VORGABE = 9;
constexpr int32_t LISTSCHRITT = 100; // 0.0100

struct CompareLine {
    uint32_t hash;
    int32_t serial;
};
struct Kandidat {
    int32_t y, x, pred;
};
// A k-candidate and its line in the second part, side by side: the search
// reads the lines, and one array instead of two is one table less to map.
struct KEintrag {
    int32_t c, y;
};

// A block of the comparison's tables. A block given back stays mapped for the
// next table that fits into it: its pages are there already, whereas the kernel
// clears each page of a new mapping first, which cost a quarter of the
// comparison.
struct Block {
    void* p = nullptr;
    size_t kap = 0;    // usable bytes
    bool frei = false; // given back, waits for the next table
    bool gross = true; // Mem_AllocGross's; otherwise malloc's, unchecked
};
constexpr int BLOECKE = 16; // more than the tables of one comparison

// State of the one comparison that runs (GUI thread only).
struct Vergleich {
    CKalDoc* arb[2] = {};
    bool trans = true;
    int code = 0;          // comparison code
    char16_t* puf[4] = {}; // first line, second line, header, listing line
    int ergebnis = 0;
    bool gelistet = false;
    uint32_t* hash[2] = {}; // [1..len]: the CRC of each text-carrying line; 0 at 0 and len + 1
    int len[2] = {};
    int pref = 0, suff = 0;
    CompareLine* sortiert[2] = {}; // [1..]: the lines between the equal ends by hash, then serial
    // The classes as the candidate search reads them, in the first part's line
    // order (looking them up by class cost a cache miss a line): of each line
    // between the equal ends, the first line of its class in the second part
    // (0: no class) and where the class's further lines start in mehr (0: none).
    int* klassey = nullptr;
    int* weiter = nullptr;
    int* mehr = nullptr; // the further lines of each class of several, each run ended by 0; [0] unused
    int mehranz = 0, mehrkap = 0;
    KEintrag* kl = nullptr; // [0..k + 1]: the k-candidates
    Kandidat* clist = nullptr;
    int canz = 0, ckap = 0;
    int* match = nullptr;
    // The records of each part's unmatched lines in line order: the listing
    // takes exactly these, in this order (offenlauf: the next one to list).
    FarRef* offen[2] = {};
    int offenanz[2] = {}, offenkap[2] = {}, offenlauf[2] = {};
    // Of an area hashed on several threads: the first record of each piece of
    // its records and the text lines before it, for the check on threads.
    struct Stueck {
        FarRef ref;
        size_t zeile;
    };
    std::vector<Stueck> stuecke[2];
    Block block[BLOECKE];
};
Vergleich vg;

Block* Block_Von(const void* p) {
    for (Block& b : vg.block)
        if (b.p && b.p == p) return &b;
    return nullptr;
}

void Block_Loesen(Block& b) {
    if (b.gross)
        Mem_FreeGross(b.p);
    else
        std::free(b.p);
    b = Block{};
}

// A table of at least bytes: the smallest given-back block it fits into, else
// a new one. Checked: null after the out-of-memory handling, with the result
// VERGL_SPEICHER. Unchecked: null, and nobody is told.
void* Compare_MyAlloc(size_t bytes, bool geprueft = true) {
    Block* passt = nullptr;
    Block* leer = nullptr;
    for (Block& b : vg.block) {
        if (!b.p && !leer) leer = &b;
        if (b.p && b.frei && b.kap >= bytes && (!passt || b.kap < passt->kap)) passt = &b;
    }
    if (passt) {
        passt->frei = false;
        return passt->p;
    }
    if (!leer) { // never with the tables of one comparison; the largest idle block makes room
        for (Block& b : vg.block)
            if (b.frei && (!leer || b.kap > leer->kap)) leer = &b;
        if (leer) Block_Loesen(*leer);
    }
    void* p = !leer ? nullptr : geprueft ? Mem_AllocGross(bytes) : std::malloc(bytes);
    if (p)
        *leer = Block{p, bytes, false, geprueft};
    else if (geprueft)
        vg.ergebnis = VERGL_SPEICHER;
    return p;
}
// A table the caller fills whole: its pages are faulted in by one call.
void* Compare_Voll(size_t bytes, bool geprueft = true) {
    void* p = Compare_MyAlloc(bytes, geprueft);
    if (p) Mem_SeitenBelegen(p, bytes);
    return p;
}
// Grows a table to a checked one; its contents stay. Null as Compare_MyAlloc,
// the old table then stays.
void* Compare_MyRealloc(void* block, size_t bytes) {
    Block* b = Block_Von(block);
    if (!b) return Compare_MyAlloc(bytes);
    if (b->kap >= bytes) return block;
    if (!b->gross) { // an unchecked block cannot grow: the contents move to a checked one
        void* p = Compare_MyAlloc(bytes);
        if (!p) return nullptr;
        std::memcpy(p, block, b->kap);
        b->frei = true;
        return p;
    }
    void* p = Mem_ReallocGross(block, bytes);
    if (!p) {
        vg.ergebnis = VERGL_SPEICHER;
        return nullptr;
    }
    b->p = p;
    b->kap = bytes;
    return p;
}
// Gives a table back for the next one of this comparison.
template <class T> void Frei(T*& p) {
    if (Block* b = Block_Von(p)) b->frei = true;
    p = nullptr;
}

// The next record after r that carries text (length not negative).
FarRef Naechster_Text(FarRef r, CKalDoc* d) {
    SatzKopf* k = nullptr;
    do
        r = Get_NextSatz(r, d, &k);
    while (!Ref_Null(r) && k && k->laenge < 0);
    return r;
}

// The text of a record in the comparison code (when translating); its length.
int Hole_Text(const FarRef& r, CKalDoc* d, char16_t* puf) {
    const SatzKopf* k = Get_Satz(r, d);
    if (!k || k->laenge <= 0) return 0;
    const int n = std::min<int>(k->laenge, maxsatzlen);
    if (k->laenge > n) {
        // Longer than the buffers (the limit was lowered after reading): compare its start.
        std::u16string lang(static_cast<size_t>(k->laenge), u' ');
        Get_SatzText(r, d, lang.data());
        std::copy_n(lang.data(), n, puf);
    } else {
        Get_SatzText(r, d, puf);
    }
    if (vg.trans && d->m_format.code != vg.code) Conv_Code(puf, n, vg.code, d->m_format.code);
    return n;
}

// The record's bytes when its text is held one byte a character and needs no
// translation: then they are the characters themselves. Null otherwise; n is
// the length Hole_Text would give.
const uint8_t* Text8_Direkt(const SatzKopf* k, const CKalDoc* d, int& n) {
    if (vg.trans && d->m_format.code != vg.code) return nullptr;
    const uint8_t* t = Get_SatzText8(k);
    if (t) n = std::min<int>(k->laenge, maxsatzlen);
    return t;
}

// CRC-32 (the polynomial of zlib and ZIP) eight bytes a step through eight
// tables: the lines are short, and a general routine took them byte by byte,
// which cost more than all the rest of the comparison.
struct CrcTafeln {
    uint32_t t[8][256];
    constexpr CrcTafeln() : t{} {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t w = i;
            for (int k = 0; k < 8; ++k)
                w = w & 1 ? 0xEDB88320u ^ (w >> 1) : w >> 1;
            t[0][i] = w;
        }
        for (int s = 1; s < 8; ++s)
            for (uint32_t i = 0; i < 256; ++i)
                t[s][i] = t[s - 1][i] >> 8 ^ t[0][t[s - 1][i] & 0xFF];
    }
};
constexpr CrcTafeln CRC;

uint32_t Crc_Tafeln(uint32_t w, const uint8_t* p, size_t n) {
    const auto& t = CRC.t;
    uint32_t c = ~w;
    for (; n >= 8; n -= 8, p += 8) {
        const uint32_t a =
            c ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
        c = t[7][a & 0xFF] ^ t[6][a >> 8 & 0xFF] ^ t[5][a >> 16 & 0xFF] ^ t[4][a >> 24] ^ t[3][p[4]] ^
            t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n, ++p)
        c = c >> 8 ^ t[0][(c ^ *p) & 0xFF];
    return ~c;
}

#if defined(__x86_64__)
// The same CRC through carry-less multiplication, 16 bytes a step (four
// blocks side by side from 64 bytes on), the rest through the tables: a line
// of 80 bytes in a third of the time. The constants are powers of x modulo the
// polynomial (bit-reflected) for folding 512 and 128 bits, for the step from
// 64 to 32 bits, and the Barrett pair: the floor of x^64 divided by the
// polynomial, and the polynomial itself.
#define KALW_CLMUL __attribute__((target("pclmul,sse4.1")))
KALW_CLMUL inline __m128i Clmul_Laden(const uint8_t* q) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}
// x times x^(d + 64) and x^d, for the distance d that k holds, plus the next block.
KALW_CLMUL inline __m128i Clmul_Falten(__m128i x, __m128i k, __m128i dazu) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)),
                         dazu);
}
KALW_CLMUL uint32_t Crc_Falten(uint32_t w, const uint8_t* p, size_t n) {
    const __m128i k512 = _mm_set_epi64x(0x1C6E41596, 0x154442BD4);
    const __m128i k128 = _mm_set_epi64x(0x0CCAA009E, 0x1751997D0);
    const __m128i k64 = _mm_set_epi64x(0, 0x163CD6124);
    const __m128i barrett = _mm_set_epi64x(0x1F7011641, 0x1DB710641);
    const __m128i maske32 = _mm_set_epi32(0, 0, 0, -1);
    __m128i x = _mm_xor_si128(Clmul_Laden(p), _mm_cvtsi32_si128(static_cast<int>(~w)));
    p += 16;
    n -= 16;
    if (n >= 48) {
        __m128i x2 = Clmul_Laden(p), x3 = Clmul_Laden(p + 16), x4 = Clmul_Laden(p + 32);
        p += 48;
        n -= 48;
        for (; n >= 64; p += 64, n -= 64) {
            x = Clmul_Falten(x, k512, Clmul_Laden(p));
            x2 = Clmul_Falten(x2, k512, Clmul_Laden(p + 16));
            x3 = Clmul_Falten(x3, k512, Clmul_Laden(p + 32));
            x4 = Clmul_Falten(x4, k512, Clmul_Laden(p + 48));
        }
        x = Clmul_Falten(Clmul_Falten(Clmul_Falten(x, k128, x2), k128, x3), k128, x4);
    }
    for (; n >= 16; p += 16, n -= 16)
        x = Clmul_Falten(x, k128, Clmul_Laden(p));
    // 128 bits to 64, to 32 (Barrett reduction), which is the CRC register.
    x = _mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(x, k128, 0x10));
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, maske32), k64, 0x00), _mm_srli_si128(x, 4));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, maske32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, maske32), barrett, 0x00);
    const auto c = static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
    return Crc_Tafeln(~c, p, n);
}
#undef KALW_CLMUL
const bool CRC_FALTEN = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}();
#endif

// The CRC of what came before (0 at the start) carried on over n bytes.
uint32_t Crc_Weiter(uint32_t w, const uint8_t* p, size_t n) {
#if defined(__x86_64__)
    if (n >= 16 && CRC_FALTEN) return Crc_Falten(w, p, n);
#endif
    return Crc_Tafeln(w, p, n);
}

// From this many records on, an area's lines are hashed on several threads.
constexpr size_t HASH_PARALLEL_AB = 65536;

// The header of a record held in memory; null for any other reference.
SatzKopf* Kopf_ImSpeicher(const FarRef& r) {
    return Ref_Art(r) == SATZ_MEM ? reinterpret_cast<SatzKopf*>(Mem_Adresse(r.adr)) : nullptr;
}

// What Compare_LineVector does, on several threads, for an area whose headers
// are all in memory and whose texts are taken as their bytes: the calling
// thread walks the headers and notes the first of every piece of records with
// the number of lines before it; the threads clear the hit marks of their
// pieces and hash their lines into v (kap entries) at their numbers, as the
// one-thread loop does. False, having changed nothing but marks it clears
// anyway, when the area does not suit; the loop then does it all.
bool Hash_Parallel(int a, uint32_t* v, size_t kap) {
    CKalDoc* d = vg.arb[a];
    const auto satzanz = static_cast<size_t>(std::max(d->m_liste.satzanz, 0));
    const int faeden = kalw::Arbeiter_Anzahl(satzanz, HASH_PARALLEL_AB);
    if (faeden < 2 || (vg.trans && d->m_format.code != vg.code)) return false;
    const size_t stueck = std::clamp<size_t>(satzanz / (64 * size_t(faeden)), 1, 4096);
    std::vector<Vergleich::Stueck> stuecke;
    size_t n = 0, saetze = 0;
    try {
        stuecke.reserve(satzanz / stueck + 2);
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); ++saetze) {
            SatzKopf* k = Kopf_ImSpeicher(r);
            if (!k) return false;
            if (saetze % stueck == 0) stuecke.push_back({r, n});
            n += k->laenge >= 0;
            r = k->naechster;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (n + 2 > kap) return false;
    std::atomic<bool> anders{false}; // a text not held as bytes
    kalw::Arbeiter_Bereiche(stuecke.size(), faeden, [&](size_t von, size_t bis, int) {
        static constexpr uint8_t EINS = 1;
        for (size_t s = von; s < bis; ++s) {
            SatzKopf* k = Kopf_ImSpeicher(stuecke[s].ref);
            size_t z = stuecke[s].zeile;
            for (size_t i = s * stueck, ende = std::min(saetze, i + stueck); i < ende; ++i) {
                k->markbits &= static_cast<uint8_t>(~1u);
                if (k->laenge >= 0) {
                    const int l = std::min<int>(k->laenge, maxsatzlen);
                    const uint8_t* t8 = Get_SatzText8(k);
                    if (l > 0 && !t8) {
                        anders.store(true, std::memory_order_relaxed);
                        return;
                    }
                    uint32_t hash = l > 0 ? Crc_Weiter(0, t8, static_cast<size_t>(l)) : 0;
                    if (k->satzende == SATZEND_CONT) hash = Crc_Weiter(hash, &EINS, 1);
                    v[++z] = hash;
                }
                if (i + 1 < ende) k = Kopf_ImSpeicher(k->naechster);
            }
        }
    });
    if (anders.load()) return false;
    v[0] = v[n + 1] = 0;
    vg.len[a] = static_cast<int>(n);
    vg.stuecke[a] = std::move(stuecke);
    return true;
}

// Clears view 1's hit mark of every record and hashes the text-carrying ones.
bool Compare_LineVector(int a) {
    CKalDoc* d = vg.arb[a];
    // The record count gives the size; it grows only if the count was short.
    size_t kap = static_cast<size_t>(std::max(d->m_liste.satzanz, 0)) + 2;
    auto* v = static_cast<uint32_t*>(Compare_Voll(sizeof(uint32_t) * kap));
    if (!v) return false;
    vg.hash[a] = v;
    vg.stuecke[a].clear();
    if (Hash_Parallel(a, v, kap)) return true;
    size_t n = 0;
    char16_t* puf = vg.puf[0];
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r);) {
        SatzKopf* k = Get_Satz(r, d);
        if (!k) break;
        const FarRef naechster = k->naechster;
        k->markbits &= static_cast<uint8_t>(~1u);
        if (k->laenge >= 0) {
            const bool weiter = k->satzende == SATZEND_CONT;
            uint32_t hash = 0;
            int l = 0;
            if (const uint8_t* t8 = Text8_Direkt(k, d, l)) {
                // The same bytes Compare_Hash takes of the characters, without the copy.
                static constexpr uint8_t EINS = 1;
                hash = Crc_Weiter(0, t8, static_cast<size_t>(l));
                if (weiter) hash = Crc_Weiter(hash, &EINS, 1);
            } else {
                l = Hole_Text(r, d, puf);
                if (weiter) puf[l++] = u'\x0001';
                hash = Compare_Hash(puf, l);
            }
            if (n + 2 >= kap) {
                kap += std::max<size_t>(200, kap / 2);
                v = static_cast<uint32_t*>(Compare_MyRealloc(v, sizeof(uint32_t) * kap));
                if (!v) return false;
                vg.hash[a] = v;
            }
            v[++n] = hash;
        }
        r = naechster;
    }
    v[0] = v[n + 1] = 0;
    vg.len[a] = static_cast<int>(n);
    return true;
}

void Compare_CommonEnds() {
    const int m = vg.len[0], n = vg.len[1];
    const uint32_t *a = vg.hash[0], *b = vg.hash[1];
    int p = 0;
    while (p < m && p < n && a[p + 1] == b[p + 1])
        ++p;
    int s = 0;
    while (s < m - p && s < n - p && a[m - s] == b[n - s])
        ++s;
    vg.pref = p;
    vg.suff = s;
}

// One part of Compare_SortLines (l lines at teil, one top byte): by the three
// lower bytes through hilf, or without it by a comparison sort.
void Compare_SortPart(CompareLine* teil, size_t l, CompareLine* hilf) {
    if (l < 2) return;
    if (!hilf) {
        std::sort(teil, teil + l, [](const CompareLine& x, const CompareLine& y) {
            return x.hash != y.hash ? x.hash < y.hash : x.serial < y.serial;
        });
        return;
    }
    CompareLine* von = teil;
    CompareLine* nach = hilf;
    uint32_t zahl[3][256] = {};
    for (size_t i = 0; i < l; ++i)
        for (int s = 0; s < 3; ++s)
            ++zahl[s][von[i].hash >> (8 * s) & 0xFF];
    for (int s = 0; s < 3; ++s) {
        if (zahl[s][von[0].hash >> (8 * s) & 0xFF] == l) continue; // one value: the order stays
        uint32_t p = 0;
        for (uint32_t& z : zahl[s]) {
            const uint32_t c = z;
            z = p;
            p += c;
        }
        for (size_t i = 0; i < l; ++i)
            nach[zahl[s][von[i].hash >> (8 * s) & 0xFF]++] = von[i];
        std::swap(von, nach);
    }
    if (von != teil) std::copy_n(von, l, teil);
}

// The lines h[1..n] as pairs of hash and serial number i in ziel[1..n],
// sorted by hash, then serial. A stable radix sort, since the lines come in
// serial order: the first pass makes the pairs and parts them by the hash's
// top byte, then each part (some 4,000 lines of a million, which the caches
// hold) goes through the three lower bytes on its own, with hilf for as many
// lines as the largest part has. Four passes over the whole table, each
// writing to 256 places at once, missed the caches and the address cache at
// nearly every line. Without hilf, a comparison sort of each part.
// The parts are independent: with faeden > 1 they are sorted on that many
// threads, each with its own hilf of groesste lines (hilf holds faeden of them).
void Compare_SortLines(const uint32_t* h, int n, CompareLine* ziel, const size_t (&anfang)[257],
                       CompareLine* hilf, int faeden, size_t groesste) {
    const auto anzahl = static_cast<size_t>(std::max(n, 0));
    size_t pos[256];
    std::copy_n(anfang, 256, pos);
    CompareLine* const teile = ziel + 1;
    for (size_t i = 1; i <= anzahl; ++i)
        teile[pos[h[i] >> 24]++] = {h[i], static_cast<int32_t>(i)};
    if (faeden > 1) {
        kalw::Arbeiter_Bereiche(256, faeden, [&](size_t von, size_t bis, int t) {
            for (size_t p = von; p < bis; ++p)
                Compare_SortPart(teile + anfang[p], anfang[p + 1] - anfang[p],
                                 hilf ? hilf + size_t(t) * groesste : nullptr);
        });
        return;
    }
    for (size_t t = 0; t < 256; ++t)
        Compare_SortPart(teile + anfang[t], anfang[t + 1] - anfang[t], hilf);
}

// The start of each part by the hash's top byte, for Compare_SortLines; the
// size of the largest part.
size_t Compare_Teile(const uint32_t* h, int n, size_t (&anfang)[257]) {
    std::fill_n(anfang, 257, size_t{0});
    for (size_t i = 1; i <= static_cast<size_t>(std::max(n, 0)); ++i)
        ++anfang[(h[i] >> 24) + 1];
    size_t groesste = 0;
    for (size_t t = 0; t < 256; ++t) {
        groesste = std::max(groesste, anfang[t + 1]);
        anfang[t + 1] += anfang[t];
    }
    return groesste;
}

// Appends a line to vg.mehr.
bool Mehr_Anhaengen(int y) {
    if (vg.mehranz >= vg.mehrkap) {
        const int kap = vg.mehrkap + std::max(1024, vg.mehrkap / 2);
        auto* neu = static_cast<int*>(Compare_MyRealloc(vg.mehr, sizeof(int) * static_cast<size_t>(kap)));
        if (!neu) return false;
        vg.mehr = neu;
        vg.mehrkap = static_cast<int>(std::min<size_t>(Block_Von(neu)->kap / sizeof(int), INT32_MAX));
    }
    vg.mehr[vg.mehranz++] = y;
    return true;
}

// The classes of the first part's lines (a, m1 lines) in the second part (b,
// n1 lines), both sorted: vg.klassey, vg.weiter and vg.mehr.
bool Compare_Classes(const CompareLine* a, int m1, const CompareLine* b, int n1) {
    const size_t bytes = sizeof(int) * static_cast<size_t>(m1 + 2);
    int* ky = vg.klassey = static_cast<int*>(Compare_Voll(bytes));
    int* w = vg.weiter = ky ? static_cast<int*>(Compare_Voll(bytes)) : nullptr;
    if (!w || !Mehr_Anhaengen(0)) return false;
    ky[0] = w[0] = ky[m1 + 1] = w[m1 + 1] = 0;
    int i = 1, j = 1;
    int kopiert = 0, lauf = 0; // the class (its first line in b) last copied to mehr; where its run starts
    while (i <= m1 && j <= n1) {
        if (a[i].hash < b[j].hash) {
            const int z = a[i++].serial;
            ky[z] = w[z] = 0;
        } else if (a[i].hash == b[j].hash) { // j is the first line of the class
            const bool mehrere = j < n1 && b[j + 1].hash == b[j].hash;
            if (mehrere && kopiert != j) {
                kopiert = j;
                lauf = vg.mehranz;
                for (int e = j + 1; e <= n1 && b[e].hash == b[j].hash; ++e)
                    if (!Mehr_Anhaengen(b[e].serial)) return false;
                if (!Mehr_Anhaengen(0)) return false;
            }
            const int z = a[i++].serial;
            ky[z] = b[j].serial;
            w[z] = mehrere ? lauf : 0;
        } else {
            ++j;
        }
    }
    while (i <= m1) {
        const int z = a[i++].serial;
        ky[z] = w[z] = 0;
    }
    return true;
}

int Neuer_Kandidat(int x, int y, int pred) {
    if (vg.canz >= vg.ckap) {
        const int kap = vg.ckap + std::max(50, vg.ckap / 2);
        auto* neu =
            static_cast<Kandidat*>(Compare_MyRealloc(vg.clist, sizeof(Kandidat) * static_cast<size_t>(kap)));
        if (!neu) return -1;
        vg.clist = neu;
        // A block given back may hold more than asked for.
        vg.ckap = static_cast<int>(std::min<size_t>(Block_Von(neu)->kap / sizeof(Kandidat), INT32_MAX));
    }
    vg.clist[vg.canz] = {y, x, pred};
    return vg.canz++;
}

// The l in low..high with kl[l-1].y < y <= kl[l].y, high being the top whose
// candidate lies beyond every line; 0 when kl[low].y >= y. Files that mostly
// agree append at the top, which the first look finds.
int Compare_SearchK(int low, int high, int y) {
    const KEintrag* kl = vg.kl;
    if (kl[low].y >= y) return 0;
    if (kl[high - 1].y < y) return high;
    int mid = (low + high) / 2;
    while (mid > low) {
        const int t = kl[mid].y;
        if (t > y)
            high = mid;
        else if (t < y)
            low = mid;
        else
            return mid;
        mid = (low + high) / 2;
    }
    return low + 1;
}

// The k-candidates; returns k, or -1 when memory ran out.
int Compare_Candidates(int m1, int n1) {
    KEintrag* kl = vg.kl;
    const auto setzen = [&](int l, int c) { kl[l] = {c, vg.clist[c].y}; };
    const int c0 = Neuer_Kandidat(0, 0, -1);
    const int c1 = Neuer_Kandidat(m1 + 1, n1 + 1, -1);
    if (c0 < 0 || c1 < 0) return -1;
    setzen(0, c0);
    setzen(1, c1);
    int top = 1;
    for (int i = 1; i <= m1; ++i) {
        int y = vg.klassey[i];
        if (y == 0) continue;
        int w = vg.weiter[i];
        int low = 0;
        int held = kl[0].c;
        for (;;) {
            const int l = Compare_SearchK(low, top, y);
            if (l != 0 && kl[l].y > y) {
                setzen(low, held);
                held = Neuer_Kandidat(i, y, kl[l - 1].c);
                if (held < 0) return -1;
                low = l;
                if (l >= top) {
                    setzen(top + 1, kl[top].c);
                    ++top;
                    break;
                }
            }
            if (w == 0) break;
            y = vg.mehr[w++];
            if (vg.mehr[w] == 0) w = 0;
        }
        setzen(low, held);
    }
    return top - 1;
}

bool Compare_MatchVector(int k) {
    const int m = vg.len[0], n = vg.len[1];
    vg.match = static_cast<int*>(Compare_Voll(sizeof(int) * static_cast<size_t>(m + 2)));
    if (!vg.match) return false;
    for (int i = 0; i <= m; ++i)
        vg.match[i] = i <= vg.pref ? i : i > m - vg.suff ? i + n - m : 0;
    vg.match[m + 1] = n + 1;
    for (int c = vg.kl[k].c; c >= 0; c = vg.clist[c].pred)
        if (vg.clist[c].x > 0) vg.match[vg.clist[c].x + vg.pref] = vg.clist[c].y + vg.pref;
    return true;
}

bool Compare_SameText(const char16_t* a, int la, const char16_t* b, int lb) {
    return la == lb && std::equal(a, a + la, b);
}

// Notes the record of an unmatched line of part a.
bool Offen_Merken(int a, const FarRef& r) {
    if (vg.offenanz[a] >= vg.offenkap[a]) {
        const int kap = vg.offenkap[a] + std::max(1024, vg.offenkap[a] / 2);
        auto* neu =
            static_cast<FarRef*>(Compare_MyRealloc(vg.offen[a], sizeof(FarRef) * static_cast<size_t>(kap)));
        if (!neu) return false;
        vg.offen[a] = neu;
        vg.offenkap[a] = static_cast<int>(std::min<size_t>(Block_Von(neu)->kap / sizeof(FarRef), INT32_MAX));
    }
    vg.offen[a][vg.offenanz[a]++] = r;
    return true;
}

// The header of the record after k that carries text; null at the end.
SatzKopf* Naechster_TextKopf(const SatzKopf* k, FarRef& r) {
    for (;;) {
        r = k->naechster;
        if (Ref_Null(r)) return nullptr;
        SatzKopf* n = Kopf_ImSpeicher(r);
        if (!n || n->laenge >= 0) return n;
        k = n;
    }
}

// The record of text line z (from 1) of an area hashed on threads, found from
// its pieces; null when there is none.
SatzKopf* Zeile_Kopf(int a, size_t z, FarRef& r) {
    const std::vector<Vergleich::Stueck>& st = vg.stuecke[a];
    // The last piece with fewer than z lines before it holds line z, if any does.
    const auto nach =
        std::partition_point(st.begin(), st.end(), [z](const Vergleich::Stueck& s) { return s.zeile < z; });
    if (nach == st.begin()) return nullptr;
    r = std::prev(nach)->ref;
    SatzKopf* k = Kopf_ImSpeicher(r);
    size_t vor = std::prev(nach)->zeile;
    if (k && k->laenge < 0) k = Naechster_TextKopf(k, r);
    while (k && ++vor < z)
        k = Naechster_TextKopf(k, r);
    return k;
}

// What Compare_Verify does, on several threads, when both areas were hashed on
// threads (every header in memory, every text its bytes): each piece of the
// first area's records is checked on its own, from the line of the second area
// that follows the last match before it; the records of the unmatched lines
// are gathered a piece at a time and noted in order afterwards. False, having
// noted nothing, when it cannot be done so (Compare_Verify then checks alone);
// true with vg.ergebnis set when a pair differs or memory ran out.
bool Verify_Parallel() {
    const std::vector<Vergleich::Stueck>& st = vg.stuecke[0];
    const int m = vg.len[0], n = vg.len[1];
    const int faeden = kalw::Arbeiter_Anzahl(static_cast<size_t>(m), HASH_PARALLEL_AB);
    if (faeden < 2 || st.empty() || vg.stuecke[1].empty()) return false;
    const size_t teile = st.size();
    // The first line of the second area each piece starts at: after the last match before it.
    std::vector<int> jab;
    std::vector<std::vector<FarRef>> offen[2];
    try {
        jab.resize(teile + 1);
        offen[0].resize(teile);
        offen[1].resize(teile);
    } catch (const std::bad_alloc&) {
        return false;
    }
    int letzt = 0;
    for (size_t t = 0, i = 1; t <= teile; ++t) {
        const size_t bis = t < teile ? st[t].zeile : static_cast<size_t>(m);
        for (; i <= bis; ++i)
            if (vg.match[i] != 0) letzt = vg.match[i];
        jab[t] = letzt + 1;
    }
    std::atomic<int> ausgang{0}; // 1 a pair differs, 2 no memory, 3 a text not held as bytes
    kalw::Arbeiter_Aufgaben(teile, faeden, [&](size_t t) {
        const auto i0 = static_cast<int>(st[t].zeile + 1);
        const int i1 = t + 1 < teile ? static_cast<int>(st[t + 1].zeile) : m;
        if (i0 > i1 || ausgang.load(std::memory_order_relaxed)) return;
        try {
            FarRef ra = st[t].ref, rb = nullref;
            SatzKopf* ka = Kopf_ImSpeicher(ra);
            if (ka && ka->laenge < 0) ka = Naechster_TextKopf(ka, ra);
            int j = jab[t];
            SatzKopf* kb = j <= n ? Zeile_Kopf(1, static_cast<size_t>(j), rb) : nullptr;
            for (int i = i0; i <= i1; ++i) {
                if (!ka) {
                    ausgang = 3;
                    return;
                }
                if (vg.match[i] == 0) {
                    offen[0][t].push_back(ra);
                    ka = Naechster_TextKopf(ka, ra);
                    continue;
                }
                for (; j < vg.match[i] && kb; ++j) {
                    offen[1][t].push_back(rb);
                    kb = Naechster_TextKopf(kb, rb);
                }
                if (!kb) {
                    ausgang = 3;
                    return;
                }
                int la = 0, lb = 0; // 0 for an empty text, which has no bytes
                const uint8_t* ta = Text8_Direkt(ka, vg.arb[0], la);
                const uint8_t* tb = Text8_Direkt(kb, vg.arb[1], lb);
                if ((ka->laenge > 0 && !ta) || (kb->laenge > 0 && !tb)) {
                    ausgang = 3;
                    return;
                }
                if (la != lb || (la > 0 && std::memcmp(ta, tb, static_cast<size_t>(la)) != 0)) {
                    ausgang = 1;
                    return;
                }
                ka = Naechster_TextKopf(ka, ra);
                kb = Naechster_TextKopf(kb, rb);
                ++j;
            }
        } catch (const std::bad_alloc&) {
            ausgang = 2;
        }
    });
    if (ausgang == 3) return false;
    if (ausgang == 1) {
        vg.ergebnis = VERGL_UNVOLLST;
        return true;
    }
    if (ausgang == 2) {
        vg.ergebnis = VERGL_SPEICHER;
        return true;
    }
    for (int a = 0; a < 2; ++a)
        for (const std::vector<FarRef>& teil : offen[a])
            for (const FarRef& r : teil)
                if (!Offen_Merken(a, r)) return true;
    // The second area's lines after its last match.
    FarRef rb = nullref;
    SatzKopf* kb = jab[teile] <= n ? Zeile_Kopf(1, static_cast<size_t>(jab[teile]), rb) : nullptr;
    for (int j = jab[teile]; j <= n && kb; ++j) {
        if (!Offen_Merken(1, rb)) return true;
        kb = Naechster_TextKopf(kb, rb);
    }
    return true;
}

// Notes the records of the unmatched lines and checks every matched pair.
bool Compare_Verify() {
    if (Verify_Parallel()) return vg.ergebnis == 0;
    const int m = vg.len[0], n = vg.len[1];
    CKalDoc *a = vg.arb[0], *b = vg.arb[1];
    FarRef ra = Get_ErsterSatz(a), rb = Get_ErsterSatz(b);
    int j = 1;
    for (int i = 1; i <= m; ++i) {
        if (vg.match[i] == 0) {
            if (!Offen_Merken(0, ra)) return false;
            ra = Naechster_Text(ra, a);
            continue;
        }
        for (; j < vg.match[i]; ++j) {
            if (!Offen_Merken(1, rb)) return false;
            rb = Naechster_Text(rb, b);
        }
        // Compare_NextLine of each area.
        int la = 0, lb = 0;
        const uint8_t* ta = Text8_Direkt(Get_Satz(ra, a), a, la);
        const uint8_t* tb = ta ? Text8_Direkt(Get_Satz(rb, b), b, lb) : nullptr;
        bool gleich = false;
        if (tb) {
            gleich = la == lb && std::equal(ta, ta + la, tb);
        } else {
            la = Hole_Text(ra, a, vg.puf[0]);
            lb = Hole_Text(rb, b, vg.puf[1]);
            gleich = Compare_SameText(vg.puf[0], la, vg.puf[1], lb);
        }
        ra = Naechster_Text(ra, a);
        rb = Naechster_Text(rb, b);
        ++j;
        if (!gleich) {
            vg.ergebnis = VERGL_UNVOLLST;
            return false;
        }
    }
    for (; j <= n; ++j) {
        if (!Offen_Merken(1, rb)) return false;
        rb = Naechster_Text(rb, b);
    }
    return true;
}

// Appends a text of the program's internal code as a listing line in the comparison code.
bool Anhaengen(std::u16string text) {
    if (!text.empty() && text.back() == u'\n') text.pop_back();
    if (!text.empty()) Conv_Code(text.data(), static_cast<int>(text.size()), vg.code, codeunicode);
    if (Append_SatzListe(&satzlisten[0], text.data(), static_cast<int>(text.size()), 0, nullptr)) {
        vg.ergebnis = VERGL_SPEICHER;
        return false;
    }
    return true;
}

bool Kopfzeile(int a) {
    CKalDoc* d = vg.arb[a];
    const std::u16string_view f2 =
        a == 0 ? u"LINE#(%2d)            FILENAME: %s %s\n" : u"           LINE#(%2d) FILENAME: %s %s\n";
    const std::u16string_view f1 =
        a == 0 ? u"LINE#(%2d)            FILENAME: %s\n" : u"           LINE#(%2d) FILENAME: %s\n";
    std::u16string s =
        !d->m_fernprofil.empty() && !d->m_fernname.empty()
            ? kalw::Str_Format(f2, static_cast<int>(d->m_doknum), d->m_fernprofil, d->m_fernname)
            : kalw::Str_Format(f1, static_cast<int>(d->m_doknum), d->m_dateiname);
    std::replace(s.begin(), s.end(), u'\\', u'/');
    return Anhaengen(std::move(s));
}

// Lists lines von..bis of part a. Each unmatched line is listed once, in line
// order, so they are the next ones noted by Compare_Verify.
bool Compare_ListRange(int a, int von, int bis) {
    CKalDoc* d = vg.arb[a];
    static const std::u16string zehn(10, u' ');
    for (int i = von; i <= bis; ++i) {
        assert(vg.offenlauf[a] < vg.offenanz[a]);
        if (vg.offenlauf[a] >= vg.offenanz[a]) break;
        const FarRef r = vg.offen[a][vg.offenlauf[a]++];
        SatzKopf* k = Get_Satz(r, d);
        if (!k) continue;
        k->markbits |= 1;
        const int32_t zeilnum = k->zeilnum;
        vg.gelistet = true;
        const std::u16string nummer = Format_Zeilennummer(zeilnum, 4);
        std::u16string zeile = a == 0 ? nummer + u" " + zehn + u" " : zehn + u" " + nummer + u" ";
        Conv_Code(zeile.data(), static_cast<int>(zeile.size()), vg.code, codeunicode);
        const int l = Hole_Text(r, d, vg.puf[3]);
        zeile.append(vg.puf[3], static_cast<size_t>(l));
        if (zeile.size() > static_cast<size_t>(maxsatzlen)) zeile.resize(static_cast<size_t>(maxsatzlen));
        if (Append_SatzListe(&satzlisten[0], zeile.data(), static_cast<int>(zeile.size()), 0, nullptr)) {
            vg.ergebnis = VERGL_SPEICHER;
            return false;
        }
    }
    return true;
}

bool Compare_Hunk(int i0, int i1, int j0, int j1) {
    if (i0 > i1 && j0 > j1) return true;
    return Compare_ListRange(0, i0, i1) && Compare_ListRange(1, j0, j1);
}

bool Compare_List() {
    if (!Kopfzeile(0) || !Kopfzeile(1) || !Anhaengen(std::u16string(72, u'-'))) return false;
    const int m = vg.len[0], n = vg.len[1];
    int* J = vg.match;
    J[0] = 0;
    J[m + 1] = n + 1;
    if (m == 0) return Compare_Hunk(1, 0, 1, n);
    for (int i0 = 1; i0 <= m;) {
        while (i0 <= m && J[i0] == J[i0 - 1] + 1)
            ++i0;
        const int j0 = J[i0 - 1] + 1;
        int i1 = i0 - 1;
        while (i1 < m && J[i1 + 1] == 0)
            ++i1;
        const int j1 = J[i1 + 1] - 1;
        J[i1] = j1;
        if (!Compare_Hunk(i0, i1, j0, j1)) return false;
        i0 = i1 + 1;
    }
    return true;
}

void Compare_Frei() {
    for (Block& b : vg.block)
        if (b.p) Block_Loesen(b);
    vg.hash[0] = vg.hash[1] = nullptr;
    vg.sortiert[0] = vg.sortiert[1] = nullptr;
    vg.klassey = vg.weiter = vg.mehr = nullptr;
    vg.mehranz = vg.mehrkap = 0;
    vg.kl = nullptr;
    vg.clist = nullptr;
    vg.canz = vg.ckap = 0;
    vg.match = nullptr;
    for (int a = 0; a < 2; ++a) {
        vg.offen[a] = nullptr;
        vg.offenanz[a] = vg.offenkap[a] = vg.offenlauf[a] = 0;
        vg.stuecke[a] = {};
    }
}

int Compare_Run() {
    vg.ergebnis = 0;
    vg.gelistet = false;
    vg.canz = 0;
    bool ok = Compare_LineVector(0) && Compare_LineVector(1);
    if (ok) {
        Compare_CommonEnds();
        const int m1 = vg.len[0] - vg.pref - vg.suff, n1 = vg.len[1] - vg.pref - vg.suff;
        const uint32_t* h[2] = {vg.hash[0] + vg.pref, vg.hash[1] + vg.pref};
        size_t anfang[2][257];
        const size_t groesste =
            std::max(Compare_Teile(h[0], m1, anfang[0]), Compare_Teile(h[1], n1, anfang[1]));
        for (int a = 0; a < 2 && ok; ++a) {
            const int l = a == 0 ? m1 : n1;
            vg.sortiert[a] =
                static_cast<CompareLine*>(Compare_Voll(sizeof(CompareLine) * static_cast<size_t>(l + 2)));
            ok = vg.sortiert[a] != nullptr;
        }
        if (ok) {
            // For the largest part of either, one for each thread; without it, a comparison sort.
            const int faeden = kalw::Arbeiter_Anzahl(static_cast<size_t>(std::max(m1, n1)), HASH_PARALLEL_AB);
            auto* hilf = static_cast<CompareLine*>(
                Compare_MyAlloc(sizeof(CompareLine) * groesste * static_cast<size_t>(faeden), false));
            Compare_SortLines(h[0], m1, vg.sortiert[0], anfang[0], hilf, faeden, groesste);
            Compare_SortLines(h[1], n1, vg.sortiert[1], anfang[1], hilf, faeden, groesste);
            Frei(hilf);
            Frei(vg.hash[0]);
            Frei(vg.hash[1]);
            ok = Compare_Classes(vg.sortiert[0], m1, vg.sortiert[1], n1);
        }
        Frei(vg.sortiert[0]);
        Frei(vg.sortiert[1]);
        if (ok)
            vg.kl = static_cast<KEintrag*>(Compare_MyAlloc(sizeof(KEintrag) * static_cast<size_t>(m1 + 2)));
        // Files that mostly agree give a candidate a line: the list is made that
        // large at once. Grown step by step, its pages moved with each step, and
        // on a virtual machine every page moved cost a fault again when the
        // match vector walked the list.
        if (ok && vg.kl) {
            vg.clist = static_cast<Kandidat*>(Compare_Voll(sizeof(Kandidat) * static_cast<size_t>(m1 + 2)));
            ok = vg.clist != nullptr;
            if (ok)
                vg.ckap = static_cast<int>(
                    std::min<size_t>(Block_Von(vg.clist)->kap / sizeof(Kandidat), INT32_MAX));
        }
        const int k = ok && vg.kl ? Compare_Candidates(m1, n1) : -1;
        Frei(vg.klassey);
        Frei(vg.weiter);
        Frei(vg.mehr);
        ok = k >= 0 && Compare_MatchVector(k);
        Frei(vg.kl);
        Frei(vg.clist);
        vg.canz = vg.ckap = 0;
        ok = ok && Compare_Verify() && Compare_List();
    }
    if (!ok && vg.ergebnis == 0) vg.ergebnis = VERGL_SPEICHER;
    if (vg.ergebnis == 0 && !vg.gelistet) vg.ergebnis = VERGL_GLEICH; // Compare_SetEqual
    Compare_Frei();
    return vg.ergebnis;
}

// The number right behind position p of the text; -1 when there is none.
int Zahl_Bei(const std::u16string& t, size_t p) {
    if (p >= t.size() || t[p] < u'0' || t[p] > u'9') return -1;
    int n = 0;
    while (p < t.size() && t[p] >= u'0' && t[p] <= u'9' && n < 1000)
        n = n * 10 + (t[p++] - u'0');
    return n;
}

int Fehler_Nr(int nr, int arb) {
    Meld_ERR(kalw::Str_Format(Get_ResString(nr), arb));
    return 1;
}

} // namespace

uint32_t Compare_Hash(const char16_t* text, int count) {
    // The characters become their bytes (two for one above 0xFF) in pieces,
    // and the CRC-32 runs over them.
    constexpr int STUECK = 2048;
    unsigned char bytes[2 * STUECK];
    uint32_t w = 0;
    for (int i = 0; i < count;) {
        int n = 0;
        for (const int ende = std::min(count, i + STUECK); i < ende; ++i) {
            const char16_t c = text[i];
            bytes[n++] = static_cast<unsigned char>(c & 0xFF);
            if (c > 0xFF) bytes[n++] = static_cast<unsigned char>(c >> 8);
        }
        w = Crc_Weiter(w, bytes, static_cast<size_t>(n));
    }
    return w;
}

int Kdo_Compare(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    if (!text || laenge < 1 || laenge > 25) return Meld_ERRNr(MELD_3021), 1;
    std::u16string t(text, static_cast<size_t>(laenge));
    Conv_UpperUni(t.data(), t.data(), std::min(laenge, 30));
    if (t[0] < u'0' || t[0] > u'9') return Meld_ERRNr(MELD_3021), 1;
    const int erste = Zahl_Bei(t, 0);
    const size_t w = t.find(u'W'), i = t.find(u'I'), l = t.find(u'L'), tr = t.find(u'T');
    const bool nf = t.find(u",NF") != std::u16string::npos;
    int liste = LISTE_VORGABE;
    if (i != std::u16string::npos)
        liste = Zahl_Bei(t, i + 1);
    else if (l != std::u16string::npos)
        liste = Zahl_Bei(t, l + 1);
    int a1 = 0, a2 = 0;
    if (w != std::u16string::npos) {
        a1 = erste;
        a2 = Zahl_Bei(t, w + 1);
    } else {
        a1 = doc ? doc->m_doknum : -1;
        a2 = erste;
    }
    auto gueltig = [](int n) { return n >= 0 && n < ARB_USERANZ; };
    if (!gueltig(a1) || !gueltig(a2) || !gueltig(liste) || a1 == a2 || a1 == liste || a2 == liste)
        return Meld_ERRNr(MELD_3021), 1;
    CKalDoc* d1 = doktab[a1];
    if (!d1) return Fehler_Nr(MELD_3039, a1);
    CKalDoc* d2 = doktab[a2];
    if (!d2) return Fehler_Nr(MELD_3039, a2);
    if (d1->m_liste.satzanz == 0) return Fehler_Nr(MELD_3040, a1);
    if (d2->m_liste.satzanz == 0) return Fehler_Nr(MELD_3040, a2);
    openmode = d1->m_datenort == DATENORT_M && d2->m_datenort == DATENORT_M ? DATENORT_M : DATENORT_D;
    const unsigned char datenort = openmode;
    vg.trans = !d1->m_dateistand.keinconv && !d2->m_dateistand.keinconv;
    if (tr != std::u16string::npos) {
        const std::u16string_view rest = std::u16string_view(t).substr(tr + 1);
        if (rest.empty() || rest.starts_with(u"ON") || rest.starts_with(u","))
            vg.trans = true;
        else if (rest[0] == u'O')
            vg.trans = rest.size() > 1 && rest[1] == u'N';
        else
            return Meld_ERRNr(MELD_3021), 1;
    }
    CKalDoc* ld = doktab[liste];
    if (ld && Frage_ArbUeberschreib(ld) != kalw::ID_YES) return 1;

    Get_SatzListe(0);
    const unsigned char undovorher = undoaus;
    undoaus = 1;
    int rc = 1;
    bool puffer = true;
    for (char16_t*& p : vg.puf) {
        p = static_cast<char16_t*>(Mem_AllocTab(sizeof(char16_t) * (static_cast<size_t>(satzpuflen) + 2)));
        puffer = puffer && p;
    }
    if (puffer) {
        vg.arb[0] = d1;
        vg.arb[1] = d2;
        vg.code = d1->m_format.code == d2->m_format.code                                 ? d1->m_format.code
                  : d1->m_format.code == codeunicode || d2->m_format.code == codeunicode ? codeunicode
                                                                                         : codeansi;
        const int ergebnis = Compare_Run();
        undoaus = undovorher;
        switch (ergebnis) {
        case VERGL_UNTERSCHIEDE: {
            fehlerflag = 1;
            const bool neu = ld == nullptr;
            const short vorherfokus = focusdoknum;
            if (ld) {
                ld->Reset_Modif();
                Clear_Arb(ld);
            }
            if (Create_Arb(liste) < 0 || !(ld = doktab[liste])) break;
            ld->m_format.code = static_cast<unsigned char>(vg.code);
            ld->Set_CodeBlank();
            ld->m_datenort = datenort;
            openmode = datenort;
            undoaus = 1;
            const KdoZiel* lv = Get_ErstesZiel(ld);
            const int kopie = Copy_SatzListeInArb(ld, lv ? lv->m_viewbit : 1, &satzlisten[0], LISTSCHRITT,
                                                  LISTSCHRITT, vg.puf[2]);
            undoaus = undovorher;
            if (kopie) {
                Meld_ERRNr(MELD_3014);
                break;
            }
            Arb_NeuNumerieren(ld, 1, 0);
            ld->Reset_Modif();
            if (!nf) {
                focusdoknum = static_cast<short>(liste);
                if (!neu) Zeige_ArbFenster(ld);
            } else if (neu && vorherfokus >= 0) {
                Aktiv_Arb(vorherfokus);
            }
            d1->UpdateViews();
            d2->UpdateViews();
            ld->m_dateiname.clear();
            ld->m_arbstand.arbart = ARBART_VERGLEICH;
            ld->m_verglarb1 = static_cast<short>(a1);
            ld->m_verglarb2 = static_cast<short>(a2);
            ld->SetPathName(kalw::Str_Format(u"%s.%.3d", std::u16string(Get_ResString(MELD_3080)), liste),
                            false);
            ld->UpdateViews();
            rc = 0;
            break;
        }
        case VERGL_GLEICH:
            d1->UpdateViews();
            d2->UpdateViews();
            Meld_INF(kalw::Str_Format(Get_ResString(MELD_3082), a1, a2));
            rc = 0;
            break;
        case VERGL_UNVOLLST:
            Meld_ERRNr(MELD_3081);
            fehlerflag = 1;
            rc = 0;
            break;
        default:
            Meld_ERRNr(MELD_3014);
            fehlerflag = 1;
            break;
        }
    }
    undoaus = undovorher;
    Free_SatzListe(0);
    for (char16_t*& p : vg.puf) {
        if (p) Mem_FreeTab(p);
        p = nullptr;
    }
    vg.arb[0] = vg.arb[1] = nullptr;
    return rc;
}
