// SORT: the handler, its operands, the sort index and the callbacks of the
// quicksort. The records keep their places; their contents move.
//
// The sort itself takes every record's key (or text) once into one array and
// sorts an index over it; the contents are then put in place in one pass. A
// compare that loaded both records' texts cost two store resolutions and two
// copies of whole texts for a few columns, which made SORT memory-bound. Only
// when the keys would not fit in memory does the quicksort over the records
// run, exchanging contents through the callbacks. Records with equal keys
// keep the order they had.
//
// SORT cannot be undone: it empties the area's undo and redo stacks.
#include "interp/kdosort.h"

#include "core/codetab.h"
#include "core/grossfeld.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/satztext8.h"
#include "core/speicher.h"
#include "core/strhilf.h"
#include "core/undo.h"
#include "interp/kdohandler.h"
#include "interp/satzhilf.h"
#include "interp/sortquick.h"
#include "interp/zeilnum.h"
#include "interp/kdoziel.h"
#include "platform/arbeiter.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

// ---- the sort index ---------------------------------------------------------

namespace {

SortBlock* Erster_Block(CKalDoc* area) {
    return static_cast<SortBlock*>(area->m_arbstand.sortbloecke);
}

} // namespace

SortBlock* SortIndex_Neu(CKalDoc* area) {
    if (!area) return nullptr;
    auto* b = static_cast<SortBlock*>(Mem_Alloc(sizeof(SortBlock)));
    if (!b) return nullptr;
    std::memset(static_cast<void*>(b), 0, sizeof(SortBlock));
    b->eintraege = b->eintrag;
    b->frei = SORTBLOCK_ANZ;
    SortBlock* erster = Erster_Block(area);
    if (!erster) {
        b->vorher = b; // the only block is also the last
        area->m_arbstand.sortbloecke = b;
    } else {
        SortBlock* letzter = erster->vorher;
        letzter->naechster = b;
        b->vorher = letzter;
        erster->vorher = b;
    }
    ++area->m_sortblockanz;
    return b;
}

int SortIndex_Add(const FarRef& satz, CKalDoc* area) {
    if (!area) return 1;
    SortBlock* erster = Erster_Block(area);
    SortBlock* b = erster ? erster->vorher : nullptr;
    if (!b || b->frei == 0) b = SortIndex_Neu(area);
    if (!b) return 1;
    b->eintraege[b->belegt] = satz;
    ++b->belegt;
    ++b->belegt2;
    --b->frei;
    return 0;
}

int SortIndex_Fuellen(CKalDoc* area) {
    if (!area) return 1;
    for (FarRef r = area->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, area, nullptr)) {
        const SatzKopf* k = Get_Satz(r, area);
        if (!k) break;
        if (k->laenge >= 0 && SortIndex_Add(r, area) != 0) return 1;
    }
    return 0;
}

FarRef* SortIndex_Adresse(int32_t index, CKalDoc* area) {
    if (!area || index < 0) return nullptr;
    for (SortBlock* b = Erster_Block(area); b; b = b->naechster) {
        if (index < b->belegt) return &b->eintraege[index];
        index -= b->belegt;
    }
    return nullptr;
}

void SortIndex_Frei(CKalDoc* area) {
    if (!area) return;
    SortBlock* b = Erster_Block(area);
    for (int i = 0; b && i < area->m_sortblockanz; ++i) {
        SortBlock* n = b->naechster;
        Mem_Free(b);
        b = n;
    }
    area->m_arbstand.sortbloecke = nullptr;
    area->m_sortblockanz = 0;
}

// ---- reversing ----------------------------------------------------------------

namespace {

// The next (previous) record with text after r; null at the end. Each header
// is resolved once.
FarRef Naechster_MitText(FarRef r, CKalDoc* area, bool vorwaerts) {
    const SatzKopf* k = Get_Satz(r, area);
    for (;;) {
        if (!k) return nullref;
        r = vorwaerts ? k->naechster : k->vorher;
        if (Ref_Null(r)) return r;
        k = Get_Satz(r, area);
        if (!k) return nullref;
        if (k->laenge >= 0) return r;
    }
}

} // namespace

void Sort_Umkehren(CKalDoc* area) {
    if (!area) return;
    FarRef vorn = Get_ErsterSatz(area), hinten = Get_LetzterSatz(area);
    for (int i = 0, n = area->m_liste.satzanz / 2; i < n && !Ref_Null(vorn) && !Ref_Null(hinten); ++i) {
        if (vorn == hinten) break;
        Satz_InhaltTausch(area, vorn, hinten);
        vorn = Naechster_MitText(vorn, area, true);
        hinten = Naechster_MitText(hinten, area, false);
    }
}

// ---- the sort state and the callbacks ---------------------------------------

namespace {

struct SortZustand {
    CKalDoc* area = nullptr;
    int code = 0;
    int schluesselanz = 0;
    SortSchluessel schluessel[SORT_SCHLUESSELMAX] = {};
    bool absteigend = false, ohnecase = false;
    std::vector<SortBlock*> bloecke; // the index blocks in order: entry k lies in block k / 1000
    // The two records compared: their texts and case-folded copies, zero
    // beyond the record's end; which record each holds, and since which exchange.
    char16_t* text[2] = {};
    char16_t* gross[2] = {};
    int geladen[2] = {};
    FarRef satz[2] = {};
    uint64_t stand[2] = {};
    bool gefaltet[2] = {};
    uint64_t tausche = 1; // counts exchanges; a loaded text is valid while it is unchanged
};

// Loads record r into slot s (unless it is loaded and unchanged). Returns its length.
int Laden(SortZustand& z, int s, const FarRef& r) {
    if (z.stand[s] == z.tausche && z.satz[s] == r) return z.geladen[s];
    const SatzKopf* k = Get_Satz(r, z.area);
    int n = k ? std::max<int>(k->laenge, 0) : 0;
    if (n > 0 && Get_SatzText(r, z.area, z.text[s]) != 0) n = 0;
    if (n < z.geladen[s]) {
        const size_t rest = static_cast<size_t>(z.geladen[s] - n) * sizeof(char16_t);
        std::memset(z.text[s] + n, 0, rest);
        std::memset(z.gross[s] + n, 0, rest);
    }
    z.geladen[s] = n;
    z.satz[s] = r;
    z.stand[s] = z.tausche;
    z.gefaltet[s] = false;
    return n;
}

// The case-folded copy of slot s over its whole text (made once per load).
void Falten(SortZustand& z, int s) {
    if (z.gefaltet[s]) return;
    Conv_UpperCode(z.gross[s], z.text[s], z.geladen[s], z.code);
    z.gefaltet[s] = true;
}

int Sort_Vergleich(void* a, void* b, int32_t, void* kontext) {
    SortZustand& z = *static_cast<SortZustand*>(kontext);
    const int la = Laden(z, 0, *static_cast<FarRef*>(a));
    const int lb = Laden(z, 1, *static_cast<FarRef*>(b));
    if (z.schluesselanz > 0) {
        for (int i = 0; i < z.schluesselanz; ++i) {
            const SortSchluessel& s = z.schluessel[i];
            int r = 0;
            if (s.ohnecase) {
                Falten(z, 0);
                Falten(z, 1);
                r = String_Compare(z.gross[0] + s.von, z.gross[1] + s.von, s.laenge);
            }
            if (r == 0) r = String_Compare(z.text[0] + s.von, z.text[1] + s.von, s.laenge);
            if (r != 0) return s.absteigend ? -r : r;
        }
        return 0;
    }
    const int n = std::min(la, lb);
    int r = 0;
    if (z.ohnecase) {
        Falten(z, 0);
        Falten(z, 1);
        r = String_Compare(z.gross[0], z.gross[1], n);
    }
    if (r == 0) r = String_Compare(z.text[0], z.text[1], n);
    if (r == 0 && la != lb) r = la < lb ? -1 : 1;
    return z.absteigend ? -r : r;
}

void* Sort_Adresse(int32_t index, void* kontext) {
    const SortZustand& z = *static_cast<SortZustand*>(kontext);
    return &z.bloecke[static_cast<size_t>(index / SORTBLOCK_ANZ)]->eintraege[index % SORTBLOCK_ANZ];
}

void Sort_Tausch(void* a, void* b, int32_t, void* kontext) {
    SortZustand& z = *static_cast<SortZustand*>(kontext);
    Satz_InhaltTausch(z.area, *static_cast<FarRef*>(a), *static_cast<FarRef*>(b));
    ++z.tausche;
}

// ---- operands -------------------------------------------------------------------

// A column number of a key at p; 0 when there are no digits or it is too large.
int Lies_Spalte(const char16_t*& p) {
    if (!Ist_Ziffer(*p)) return 0;
    int64_t w = 0;
    while (Ist_Ziffer(*p)) {
        w = w * 10 + (*p++ - u'0');
        if (w > 1000000) return 0;
    }
    return static_cast<int>(w);
}

// The keys from p (which stands on the first ':'); false on a syntax error.
bool Lies_Schluessel(const char16_t* p, SortZustand& z) {
    for (;;) {
        if (*p != u':' || z.schluesselanz == SORT_SCHLUESSELMAX) return false;
        ++p;
        const int von = Lies_Spalte(p);
        int bis = maxsatzlen;
        if (von == 0) return false;
        if (*p == u'-') {
            ++p;
            bis = Lies_Spalte(p);
            if (bis == 0) return false;
        }
        if (von > bis || bis > maxsatzlen) return false;
        if (*p == u':') ++p;
        SortSchluessel& s = z.schluessel[z.schluesselanz++];
        s = {static_cast<int16_t>(von - 1), static_cast<int16_t>(bis - 1),
             static_cast<int16_t>(bis - von + 1), 0, 0};
        if (*p == u'A' || *p == u'a') {
            ++p;
        } else if (*p == u'D' || *p == u'd') {
            s.absteigend = 1;
            ++p;
        }
        if (*p == u'I' || *p == u'i') {
            s.ohnecase = 1;
            ++p;
        }
        if (*p == 0) return true;
        if (*p != u',') return false;
        ++p;
    }
}

int Parameter_Fehler() {
    Meld_ERRNr(3021);
    return 1;
}

// Index (among the records with text, from 0) of the first record at or above
// von and of the last at or below bis; false when either is missing or they cross.
bool Zeilen_Bereich(CKalDoc* doc, uint32_t von, uint32_t bis, int32_t& erster, int32_t& letzter,
                    FarRef& rerster, FarRef& rletzter) {
    erster = letzter = -1;
    int32_t i = 0;
    for (FarRef r = doc->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, doc, nullptr)) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        if (k->laenge >= 0) {
            const uint32_t z = static_cast<uint32_t>(k->zeilnum);
            if (erster < 0 && z >= von) {
                erster = i;
                rerster = r;
            }
            if (z <= bis) {
                letzter = i;
                rletzter = r;
            }
            ++i;
        }
    }
    return erster >= 0 && letzter >= erster;
}

// The first contiguous run of records selected in the view: 0, or a message number.
int Auswahl_Bereich(CKalDoc* doc, KdoZiel* view, int32_t& erster, int32_t& letzter, FarRef& rerster,
                    FarRef& rletzter) {
    if (!view || !view->Test_Sele()) return 3169;
    erster = letzter = -1;
    int32_t i = 0;
    for (FarRef r = doc->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, doc, nullptr)) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k || k->laenge == -2) break;
        if (k->laenge >= 0) {
            const bool gewaehlt = (k->selebits & view->m_viewbit) != 0;
            if (erster < 0 && gewaehlt) {
                erster = letzter = i;
                rerster = rletzter = r;
            } else if (erster >= 0) {
                if (!gewaehlt) break;
                letzter = i;
                rletzter = r;
            }
            ++i;
        }
    }
    return erster < 0 ? 3351 : 0;
}

// ---- the sort over key rows -------------------------------------------------------

constexpr size_t SORT_SPEICHERGRENZE = size_t{1} << 30; // bytes of keys or texts taken at once
constexpr size_t SORT_TEXTMAX = 32767 + 5;              // units of the longest record and a margin

// SORT_EINZELN: the range does not suit the sort on several threads; the one-thread sort takes it.
enum SortWeg { SORT_FERTIG, SORT_KEINSPEICHER, SORT_QUICKSORT, SORT_EINZELN };

// One record of the range in 16 bytes: the first units of its key row packed
// into hi and the top half of lo, the first unit in the high bits (units beyond
// the row count as 0), and its index in the low half of lo. Narrow rows (every
// unit below 256) pack 12 units of 8 bits, others 6 of 16 bits; a row that fits
// compares as two words, the index last, so the order is stable.
struct SortEintrag {
    uint64_t hi, lo;
    uint32_t Nr() const { return static_cast<uint32_t>(lo); }
};
static_assert(sizeof(SortEintrag) == 16);

size_t Gepackt(bool schmal) {
    return schmal ? 12 : 6;
}

void Packen(SortEintrag& e, const uint16_t* zeile, size_t breite, bool schmal, uint32_t nr) {
    const size_t bits = schmal ? 8 : 16;
    const auto einheit = [&](size_t i) -> uint64_t {
        return i < breite ? (schmal ? zeile[i] & 0xFFu : zeile[i]) : 0u;
    };
    uint64_t hi = 0, mitte = 0;
    size_t i = 0;
    for (; i < 64 / bits; ++i)
        hi = hi << bits | einheit(i);
    for (const size_t ende = i + 32 / bits; i < ende; ++i)
        mitte = mitte << bits | einheit(i);
    e.hi = hi;
    e.lo = mitte << 32 | nr;
}

// Byte b of an entry read as one 128-bit number, hi before lo: 0 is the top
// byte of hi, 11 the last packed one, 12 to 15 the index.
unsigned Eintrag_Byte(const SortEintrag& e, int b) {
    return static_cast<unsigned>((b < 8 ? e.hi >> (56 - 8 * b) : e.lo >> (120 - 8 * b)) & 0xFFu);
}

// Sorts a[0..n) by kleiner, a strict total order that agrees with the bytes of
// the entries up to byte grenze: in place, one byte at a time from byte b on
// (the entries of one value of the byte moved together, then each such group
// on by the next byte); a byte that all entries of a group share costs one
// count and no move. Groups of a few entries, and groups that agree up to
// grenze, are left to kleiner. The order is that of any sort by kleiner; a
// comparison sort of 2,000,000 entries took 1.7 times as long, its first
// passes each running over the whole array.
template <class Kleiner>
void Radix_Sortieren(SortEintrag* a, size_t n, int b, int grenze, const Kleiner& kleiner) {
    constexpr size_t WENIGE = 32; // insertion sort below this
    for (; b < grenze && n > WENIGE; ++b) {
        size_t zahl[256] = {};
        for (size_t i = 0; i < n; ++i)
            ++zahl[Eintrag_Byte(a[i], b)];
        if (zahl[Eintrag_Byte(a[0], b)] == n) continue;
        size_t kopf[256], ende[256];
        for (size_t d = 0, s = 0; d < 256; ++d) {
            kopf[d] = s;
            s += zahl[d];
            ende[d] = s;
        }
        // Each entry goes to the head of its group's free part, taking the
        // entry found there on to its own group, until the place is its own.
        for (unsigned d = 0; d < 256; ++d) {
            while (kopf[d] < ende[d]) {
                SortEintrag e = a[kopf[d]];
                for (unsigned z = Eintrag_Byte(e, b); z != d; z = Eintrag_Byte(e, b))
                    std::swap(e, a[kopf[z]++]);
                a[kopf[d]++] = e;
            }
        }
        for (unsigned d = 0; d < 256; ++d)
            if (zahl[d] > 1) Radix_Sortieren(a + (ende[d] - zahl[d]), zahl[d], b + 1, grenze, kleiner);
        return;
    }
    if (n > WENIGE) {
        std::sort(a, a + n, kleiner);
        return;
    }
    for (size_t i = 1; i < n; ++i) {
        const SortEintrag e = a[i];
        size_t j = i;
        for (; j > 0 && kleiner(e, a[j - 1]); --j)
            a[j] = a[j - 1];
        a[j] = e;
    }
}

int Einheiten_Vergleich(const char16_t* a, const char16_t* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// Headers of the range for the sort on several threads, taken while the range
// is counted: the header of every schritt-th record from its first (the step
// doubles whenever ANKERMAX are held), all in memory; gueltig is cleared when
// some header of the range is not.
struct SortAnker {
    static constexpr size_t ANKERMAX = 4096;
    std::vector<SatzKopf*> koepfe;
    size_t schritt = 1;
    bool gueltig = true;
    const SatzKopf* letzter = nullptr; // the last record noted
};

// The records with text of the range: from erster on, anzahl of them (-1: to
// the end); anker null when none were taken.
struct SortBereich {
    FarRef erster;
    int32_t anzahl;
    const SortAnker* anker = nullptr;
};

// What the sort keeps of a record's content to put it elsewhere: a record
// without second text, markers and note, whose text reference has no high
// byte (a text below 4 GiB of its file, or in memory), in 8 bytes, any other
// in full. A range of only short ones takes under a third of the fresh memory,
// which costs more to fault in than the sort takes.
struct KurzInhalt {
    uint32_t adr; // of the text reference
    int16_t laenge;
    uint8_t art; // the text reference's kind (low 4 bits) and the record-end type (high 4 bits)
    uint8_t markbits;
};
static_assert(sizeof(KurzInhalt) == 8);

bool Inhalt_Fassen(const SatzKopf* k, KurzInhalt& e) {
    const SatzZusatz& zusatz = Satz_Zusatz(*k);
    if (!Ref_Null(zusatz.text2) || k->markerbits != 0 || zusatz.notiz != 0) return false;
    if (k->text.art > 0xF || k->text.hoch != 0 || k->satzende > 0xF) return false;
    e = {k->text.Adr(), k->laenge, static_cast<uint8_t>(k->text.art | k->satzende << 4), k->markbits};
    return true;
}
bool Inhalt_Fassen(const SatzKopf* k, SatzInhalt& e) {
    e = Satz_Inhalt(k);
    return true;
}
void Inhalt_Geben(SatzKopf* k, const KurzInhalt& e, CKalDoc* area) {
    const FarRef text{e.art & 0xFu, e.adr, 0};
    Satz_InhaltSetzen(
        k, SatzInhalt{text, nullref, e.laenge, static_cast<uint8_t>(e.art >> 4), e.markbits, 0, 0}, area);
}
void Inhalt_Geben(SatzKopf* k, const SatzInhalt& e, CKalDoc* area) {
    Satz_InhaltSetzen(k, e, area);
}

// Reads the range's records in order: f(index, text, length, bytes) for each.
// With acht, a record held one byte a character comes as its bytes (text null);
// any other as its text, zero beyond its length up to nullbis (bytes null). The
// contents go to inhalt; kurz is set and false returned at a record the short
// form cannot hold. False when a record could not be resolved or f said so.
template <class Inhalt, class F>
bool Bereich_Lesen(SortZustand& z, const SortBereich& b, GrossFeld<Inhalt>& inhalt, char16_t* text,
                   int nullbis, bool acht, bool& kurz, F f) {
    int32_t i = 0;
    for (FarRef r = b.erster; !Ref_Null(r) && (b.anzahl < 0 || i < b.anzahl);
         r = Naechster_MitText(r, z.area, true), ++i) {
        const SatzKopf* k = Get_Satz(r, z.area);
        if (!k) return false;
        Inhalt e;
        if (!Inhalt_Fassen(k, e)) {
            kurz = false;
            return false;
        }
        inhalt.push_back(e);
        int n = std::max<int>(k->laenge, 0);
        if (const uint8_t* t8 = acht ? Get_SatzText8(k) : nullptr) {
            if (!f(i, nullptr, n, t8)) return false;
            continue;
        }
        if (n > 0 && Get_SatzText(r, z.area, text) != 0) n = 0;
        if (n < nullbis) std::fill(text + n, text + nullbis, u'\0');
        if (!f(i, text, n, nullptr)) return false;
    }
    return b.anzahl < 0 || i == b.anzahl;
}

// Puts the contents in their new order onto the range's records: the i-th
// record gets the content of the range's record quelle(i).
template <class Inhalt, class Quelle>
bool Inhalte_Setzen(SortZustand& z, const SortBereich& b, const Inhalt* inhalt, Quelle quelle) {
    FarRef r = b.erster;
    const auto anzahl = static_cast<size_t>(b.anzahl);
    // The contents are taken out of order, each a wait for the memory (and its
    // page's address): they are fetched a batch ahead, all of a batch at once,
    // so their waits overlap. One fetch per record a few places ahead, among
    // the work of the records, overlapped too few of them.
    constexpr size_t SCHUB = 32;
    for (size_t i = 0; i < anzahl; ++i, r = Naechster_MitText(r, z.area, true)) {
        if (i % SCHUB == 0)
            for (size_t j = i == 0 ? 0 : i + SCHUB, ende = std::min(anzahl, i + 2 * SCHUB); j < ende; ++j)
                __builtin_prefetch(&inhalt[quelle(j)]);
        SatzKopf* k = Get_Satz(r, z.area);
        if (!k) return false;
        Inhalt_Geben(k, inhalt[quelle(i)], z.area);
    }
    return true;
}

// ---- the key sort on several threads ------------------------------------------

// From this many records on, the key sort spreads over the cores.
constexpr size_t SORT_PARALLEL_AB = 65536;

// An array of n entries whose pages are first written by the threads that fill
// it, each its own part (a vector would clear them all on the calling thread).
template <class T> class RohFeld {
  public:
    explicit RohFeld(size_t n) : m_n(n), m_p(n ? GrossAlloc<T>().allocate(n) : nullptr) {}
    ~RohFeld() {
        if (m_p) GrossAlloc<T>().deallocate(m_p, m_n);
    }
    RohFeld(const RohFeld&) = delete;
    RohFeld& operator=(const RohFeld&) = delete;
    T* data() const { return m_p; }
    T& operator[](size_t i) const { return m_p[i]; }

  private:
    size_t m_n;
    T* m_p;
};

// The header of a record held in memory; null for any other reference.
SatzKopf* Kopf_ImSpeicher(const FarRef& r) {
    return Ref_Art(r) == SATZ_MEM ? reinterpret_cast<SatzKopf*>(Mem_Adresse(r.adr)) : nullptr;
}

// The header of the next record with text after k, all in memory; null at the end.
SatzKopf* Naechster_Kopf(const SatzKopf* k) {
    for (;;) {
        if (Ref_Null(k->naechster)) return nullptr;
        SatzKopf* n = Kopf_ImSpeicher(k->naechster);
        if (!n || n->laenge >= 0) return n;
        k = n;
    }
}

// A record's text held in memory in one piece (a block of one byte or two a
// character, or a single cell); t8 and t16 null for an empty text.
struct BlockText {
    const uint8_t* t8 = nullptr;
    const char16_t* t16 = nullptr;
    int n = 0;
};
// False when the text is held otherwise (in a chain of cells, in a file).
bool Block_Text(const SatzKopf* k, BlockText& t) {
    t = {};
    if (k->laenge <= 0) return true;
    t.n = k->laenge;
    if (Ref_Art(k->text) == TEXT_BLOCK8)
        t.t8 = Mem_Adresse(k->text.Adr());
    else if (Ref_Art(k->text) == TEXT_BLOCK)
        t.t16 = reinterpret_cast<const char16_t*>(Mem_Adresse(k->text.Adr()));
    else if (Ref_Art(k->text) != TEXT_ZELLEN)
        return false;
    else if (auto* zelle = reinterpret_cast<TextZelle*>(Mem_Adresse(k->text.Adr()));
             zelle->kapazitaet / 2 >= t.n)
        t.t16 = Zelle_Daten(zelle);
    else
        return false;
    return true;
}

// A record's key row, as the one-thread sort builds it: key by key the
// case-folded columns (caseless keys only) and then the exact ones, zero beyond
// the record, each unit inverted for a descending key. With a caseless key the
// text is first taken as units into text and folded into gross, both zero from
// the record's end to nullbis (the end of the last key column), as the
// one-thread sort folds it. False when a unit is 256 or more (the row is not
// narrow).
bool Zeile_Bilden(const SortZustand& z, const BlockText& t, uint16_t* p, bool falten, int nullbis,
                  char16_t* text, char16_t* gross) {
    char16_t oder = 0;
    if (falten) {
        const int m = std::min(t.n, nullbis);
        if (t.t16)
            std::copy_n(t.t16, m, text);
        else
            std::copy_n(t.t8, m, text);
        std::fill(text + m, text + nullbis, u'\0');
        Conv_UpperCode(gross, text, m, z.code);
        std::fill(gross + m, gross + nullbis, u'\0');
        for (int k = 0; k < z.schluesselanz; ++k) {
            const SortSchluessel& s = z.schluessel[k];
            const uint16_t maske = s.absteigend ? 0xFFFF : 0;
            if (s.ohnecase)
                for (int c = s.von; c <= s.bis; ++c) {
                    oder |= gross[c];
                    *p++ = static_cast<uint16_t>(gross[c] ^ maske);
                }
            for (int c = s.von; c <= s.bis; ++c) {
                oder |= text[c];
                *p++ = static_cast<uint16_t>(text[c] ^ maske);
            }
        }
        return oder <= 0xFF;
    }
    for (int k = 0; k < z.schluesselanz; ++k) {
        const SortSchluessel& s = z.schluessel[k];
        const uint16_t maske = s.absteigend ? 0xFFFF : 0;
        if (t.t16) {
            for (int c = s.von; c <= s.bis; ++c) {
                const char16_t e = c < t.n ? t.t16[c] : u'\0';
                oder |= e;
                *p++ = static_cast<uint16_t>(e ^ maske);
            }
        } else {
            for (int c = s.von; c <= s.bis; ++c)
                *p++ = static_cast<uint16_t>((c < t.n ? t.t8[c] : 0u) ^ maske);
        }
    }
    return oder <= 0xFF;
}

// The order of the sort: the packed units, then the rest of the rows (rest
// units at xz and yz), then the index. A strict total order, so every correct
// sort by it gives the same sequence.
bool Eintrag_Vor(const SortEintrag& x, const uint16_t* xz, const SortEintrag& y, const uint16_t* yz,
                 size_t rest) {
    if (x.hi != y.hi) return x.hi < y.hi;
    if (x.lo >> 32 != y.lo >> 32) return x.lo >> 32 < y.lo >> 32;
    for (size_t i = 0; i < rest; ++i)
        if (xz[i] != yz[i]) return xz[i] < yz[i];
    return x.Nr() < y.Nr();
}

// Merges the sorted runs e[grenze[t], grenze[t + 1]) into one order, on as
// many threads as there are runs: values taken from every run at even steps
// cut the order into segments; each run is cut at them by a binary search, and
// thread k merges segment k of all runs. kleiner must be a strict total order
// (ties broken by the record's index), so the order is that of one sort over
// all entries. schreiber(k, von) makes, on the calling thread before any
// thread starts, the writer of segment k, which begins at place von of the
// order; on its thread the writer takes the segment's entries in order, each
// as its place in the run and the run's end. False without memory (nothing
// written).
template <class E, class Kleiner, class Schreiber>
bool Laeufe_Mischen(const E* e, const std::vector<size_t>& grenze, const Kleiner& kleiner,
                    const Schreiber& schreiber) {
    const size_t T = grenze.size() - 1;
    using Schreib = decltype(schreiber(size_t{0}, size_t{0}));
    std::vector<E> kandidaten;
    // schnitt[k * T + t]: where segment k begins in run t (k = T: the run's end).
    std::vector<size_t> schnitt, ziel;
    std::vector<Schreib> schreib;
    try {
        kandidaten.reserve(T * T);
        schnitt.resize((T + 1) * T);
        ziel.assign(T + 1, 0);
        schreib.reserve(T);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (size_t t = 0; t < T; ++t)
        for (size_t k = 1; k < T; ++k)
            if (grenze[t + 1] > grenze[t])
                kandidaten.push_back(e[grenze[t] + (grenze[t + 1] - grenze[t]) * k / T]);
    std::sort(kandidaten.begin(), kandidaten.end(), kleiner);
    for (size_t t = 0; t < T; ++t) {
        schnitt[t] = grenze[t];
        schnitt[T * T + t] = grenze[t + 1];
        for (size_t k = 1; k < T; ++k)
            schnitt[k * T + t] =
                kandidaten.empty()
                    ? grenze[t + 1]
                    : static_cast<size_t>(std::lower_bound(e + grenze[t], e + grenze[t + 1],
                                                           kandidaten[k * kandidaten.size() / T], kleiner) -
                                          e);
    }
    for (size_t k = 0; k < T; ++k) {
        ziel[k + 1] = ziel[k];
        for (size_t t = 0; t < T; ++t)
            ziel[k + 1] += schnitt[(k + 1) * T + t] - schnitt[k * T + t];
    }
    for (size_t k = 0; k < T; ++k)
        schreib.push_back(schreiber(k, ziel[k]));
    kalw::Arbeiter_Alle(static_cast<int>(T), [&](int segment) {
        const auto k = static_cast<size_t>(segment);
        size_t kopf[kalw::ARBEITER_MAX], ende[kalw::ARBEITER_MAX];
        for (size_t t = 0; t < T; ++t) {
            kopf[t] = schnitt[k * T + t];
            ende[t] = schnitt[(k + 1) * T + t];
        }
        Schreib& w = schreib[k];
        for (size_t i = ziel[k]; i < ziel[k + 1]; ++i) {
            size_t beste = T;
            for (size_t t = 0; t < T; ++t)
                if (kopf[t] < ende[t] && (beste == T || kleiner(e[kopf[t]], e[kopf[beste]]))) beste = t;
            w(e + kopf[beste]++, e + ende[beste]);
        }
    });
    return true;
}

// The key sort of a range whose records are all in memory, each text in one
// piece, with no key unit of 256 or more, on several threads:
// 1. the calling thread walks the range's headers once and notes the first of
//    every piece of stueck records;
// 2. the threads, each over its own run of pieces, take every record's content
//    and build its entry and row, as the one-thread sort does, into the arrays
//    at the record's index, and sort their run of entries;
// 3. the threads merge the sorted runs, each a segment of the order. Contents
//    of the short form they put in place themselves, each thread on the
//    records of its segment (the headers are all in memory, and nothing is
//    allocated); contents in full may need a side block from the store, so
//    the threads write the order as indices, by which the calling thread puts
//    them in place.
// Since the order is total (the index decides last), the result is the
// one-thread sort's. SORT_EINZELN when the range does not suit or one thread
// is all there is.
template <class Inhalt>
SortWeg Schluessel_Parallel(SortZustand& z, const SortBereich& b, bool& kurz, size_t breite, bool falten,
                            int nullbis) {
    const auto anzahl = static_cast<size_t>(b.anzahl);
    const int faeden = kalw::Arbeiter_Anzahl(anzahl, SORT_PARALLEL_AB);
    if (faeden < 2 || breite == 0) return SORT_EINZELN;
    const size_t gepackt = Gepackt(true), rest = breite > gepackt ? breite - gepackt : 0;
    if (!b.anker || !b.anker->gueltig) return SORT_EINZELN;
    // Pieces of whole steps of the anchors.
    const size_t schritt = b.anker->schritt;
    const size_t stueck =
        (std::clamp<size_t>(anzahl / (64 * size_t(faeden)), 1, 4096) + schritt - 1) / schritt * schritt;
    const size_t stuecke = (anzahl + stueck - 1) / stueck;
    const int teile = static_cast<int>(std::min<size_t>(static_cast<size_t>(faeden), stuecke));
    const size_t faltbreite = falten ? static_cast<size_t>(nullbis) : 0;
    std::vector<SatzKopf*> anfang; // the first record of each piece
    std::vector<uint16_t> puffer;  // each part's row of the record at hand (no thread allocates)
    std::vector<char16_t> faltung; // each part's text and folded text for a caseless key
    std::optional<RohFeld<Inhalt>> inhalt;
    std::optional<RohFeld<SortEintrag>> eintraege;
    std::optional<RohFeld<uint16_t>> zeilen;
    try {
        anfang.reserve(stuecke);
        puffer.resize(static_cast<size_t>(teile) * breite);
        faltung.resize(static_cast<size_t>(teile) * 2 * faltbreite);
        inhalt.emplace(anzahl);
        eintraege.emplace(anzahl);
        if (rest > 0) zeilen.emplace(rest * anzahl);
    } catch (const std::bad_alloc&) {
        return SORT_EINZELN;
    }
    // 1. The first record of each piece, from the anchors.
    for (size_t s = 0; s < stuecke; ++s)
        anfang.push_back(b.anker->koepfe[s * stueck / schritt]);
    // 2. Entries, rows and contents; each part sorted.
    const uint16_t* basis = zeilen ? zeilen->data() : nullptr;
    const auto kleiner = [&](const SortEintrag& x, const SortEintrag& y) {
        return Eintrag_Vor(x, basis + size_t{x.Nr()} * rest, y, basis + size_t{y.Nr()} * rest, rest);
    };
    std::vector<size_t> grenze(static_cast<size_t>(teile) + 1, anzahl); // the parts' first indices
    std::atomic<bool> anders{false}; // a text not in one piece, a wide unit
    std::atomic<bool> zulang{false}; // a content the short form cannot hold
    kalw::Arbeiter_Bereiche(stuecke, teile, [&](size_t von, size_t bis, int t) {
        uint16_t* zeile = puffer.data() + size_t(t) * breite;
        char16_t* text = faltung.data() + size_t(t) * 2 * faltbreite;
        char16_t* gross = text + faltbreite;
        grenze[static_cast<size_t>(t)] = von * stueck;
        BlockText satztext;
        for (size_t s = von; s < bis; ++s) {
            const SatzKopf* k = anfang[s];
            for (size_t i = s * stueck, ende = std::min(anzahl, i + stueck); i < ende; ++i) {
                if (!Block_Text(k, satztext) ||
                    !Zeile_Bilden(z, satztext, zeile, falten, nullbis, text, gross)) {
                    anders.store(true, std::memory_order_relaxed);
                    return;
                }
                if (!Inhalt_Fassen(k, (*inhalt)[i])) {
                    zulang.store(true, std::memory_order_relaxed);
                    return;
                }
                Packen((*eintraege)[i], zeile, breite, true, static_cast<uint32_t>(i));
                if (rest > 0) std::copy_n(zeile + gepackt, rest, zeilen->data() + i * rest);
                if (i + 1 < ende) k = Naechster_Kopf(k);
            }
        }
        SortEintrag* e = eintraege->data() + von * stueck;
        const size_t n = std::min(anzahl, bis * stueck) - von * stueck;
        if (rest == 0)
            Radix_Sortieren(e, n, 0, 16, [](const SortEintrag& x, const SortEintrag& y) {
                return x.hi != y.hi ? x.hi < y.hi : x.lo < y.lo;
            });
        else
            Radix_Sortieren(e, n, 0, 12, kleiner);
    });
    if (anders.load()) return SORT_EINZELN;
    if (zulang.load()) {
        kurz = false;
        return SORT_KEINSPEICHER;
    }
    // 3. The merge; without a rest the entries order as two words.
    const SortEintrag* e = eintraege->data();
    const Inhalt* in = inhalt->data();
    const auto mischen = [&](const auto& schreiber) {
        const auto worte = [](const SortEintrag& x, const SortEintrag& y) {
            return x.hi != y.hi ? x.hi < y.hi : x.lo < y.lo;
        };
        return rest == 0 ? Laeufe_Mischen(e, grenze, worte, schreiber)
                         : Laeufe_Mischen(e, grenze, kleiner, schreiber);
    };
    if constexpr (std::is_same_v<Inhalt, KurzInhalt>) {
        CKalDoc* area = z.area;
        const auto schreiber = [&](size_t, size_t von) {
            // The header of place von, walked to from its piece's first (before the threads run:
            // the walk reads headers of the segment before).
            SatzKopf* k = anfang[von / stueck];
            for (size_t i = von / stueck * stueck; k && i < von; ++i)
                k = Naechster_Kopf(k);
            // The contents are taken out of order, each a wait for the memory: the
            // content of the entry some places on in the same run is fetched ahead.
            return [k, erst = true, in, area](const SortEintrag* p, const SortEintrag* ende) mutable {
                constexpr ptrdiff_t VORAUS = 8;
                if (ende - p > VORAUS) __builtin_prefetch(&in[p[VORAUS].Nr()]);
                // Only on to the next place when there is one: the header after the segment
                // belongs to the next thread.
                if (!erst) k = Naechster_Kopf(k);
                erst = false;
                Inhalt_Geben(k, in[p->Nr()], area);
            };
        };
        return mischen(schreiber) ? SORT_FERTIG : SORT_KEINSPEICHER;
    } else {
        std::optional<RohFeld<uint32_t>> folge;
        try {
            folge.emplace(anzahl);
        } catch (const std::bad_alloc&) {
            return SORT_KEINSPEICHER;
        }
        uint32_t* f = folge->data();
        const auto schreiber = [f](size_t, size_t von) {
            return [p = f + von](const SortEintrag* x, const SortEintrag*) mutable { *p++ = x->Nr(); };
        };
        if (!mischen(schreiber)) return SORT_KEINSPEICHER;
        const auto quelle = [f](size_t i) { return f[i]; };
        return Inhalte_Setzen(z, b, in, quelle) ? SORT_FERTIG : SORT_KEINSPEICHER;
    }
}

// Keys: each record's row holds, key by key, the case-folded columns (caseless
// keys only) and then the exact columns, each unit inverted for a descending
// key, so that rows compare as plain strings of unsigned units. Only the part
// of a row beyond what its entry packs is kept; the rows are first taken as
// narrow, and taken again wide when a unit of 256 or more turns up. kurz is
// cleared when a record needs its content kept in full.
template <class Inhalt> SortWeg Schluessel_Sortieren(SortZustand& z, const SortBereich& b, bool& kurz) {
    size_t breite = 0;
    int nullbis = 0;
    bool falten = false;
    for (int i = 0; i < z.schluesselanz; ++i) {
        const SortSchluessel& s = z.schluessel[i];
        breite += static_cast<size_t>(s.laenge) * (s.ohnecase ? 2 : 1);
        nullbis = std::max(nullbis, s.bis + 1);
        falten = falten || s.ohnecase;
    }
    const size_t anzahl = static_cast<size_t>(b.anzahl);
    if (breite * anzahl * sizeof(uint16_t) > SORT_SPEICHERGRENZE) return SORT_QUICKSORT;
    if (const SortWeg weg = Schluessel_Parallel<Inhalt>(z, b, kurz, breite, falten, nullbis);
        weg != SORT_EINZELN)
        return weg;
    GrossFeld<uint16_t> zeilen;
    std::vector<uint16_t> zeile;
    GrossFeld<SortEintrag> eintraege;
    GrossFeld<Inhalt> inhalt;
    std::vector<char16_t> text, gross;
    try {
        eintraege.reserve(anzahl); // filled in order: its pages are written once
        inhalt.reserve(anzahl);
        text.assign(SORT_TEXTMAX, u'\0');
        gross.assign(SORT_TEXTMAX, u'\0');
        zeile.resize(breite);
    } catch (const std::bad_alloc&) {
        return SORT_KEINSPEICHER;
    }
    bool schmal = true;
    size_t gepackt = 0, rest = 0; // units packed into the entries; units of a row kept beyond them
    for (;;) {
        gepackt = Gepackt(schmal);
        rest = breite > gepackt ? breite - gepackt : 0;
        try {
            zeilen.clear();
            zeilen.reserve(rest * anzahl);
        } catch (const std::bad_alloc&) {
            return SORT_KEINSPEICHER;
        }
        eintraege.clear();
        inhalt.clear();
        bool breit = false;
        // A caseless key folds the text first; others take bytes as they are held.
        const bool acht = !falten;
        const bool gelesen = Bereich_Lesen(
            z, b, inhalt, text.data(), nullbis, acht, kurz,
            [&](int32_t i, const char16_t* t, int n, const uint8_t* t8) {
                uint16_t* p = zeile.data();
                char16_t oder = 0;
                if (t8) {
                    for (int k = 0; k < z.schluesselanz; ++k) {
                        const SortSchluessel& s = z.schluessel[k];
                        const uint16_t maske = s.absteigend ? 0xFFFF : 0;
                        for (int c = s.von; c <= s.bis; ++c)
                            *p++ = static_cast<uint16_t>((c < n ? t8[c] : 0u) ^ maske);
                    }
                } else {
                    if (falten) {
                        const int m = std::min(n, nullbis);
                        Conv_UpperCode(gross.data(), t, m, z.code);
                        std::fill(gross.data() + m, gross.data() + nullbis, u'\0');
                    }
                    for (int k = 0; k < z.schluesselanz; ++k) {
                        const SortSchluessel& s = z.schluessel[k];
                        const uint16_t maske = s.absteigend ? 0xFFFF : 0;
                        if (s.ohnecase)
                            for (int c = s.von; c <= s.bis; ++c) {
                                oder |= gross[static_cast<size_t>(c)];
                                *p++ = static_cast<uint16_t>(gross[static_cast<size_t>(c)] ^ maske);
                            }
                        for (int c = s.von; c <= s.bis; ++c) {
                            oder |= t[c];
                            *p++ = static_cast<uint16_t>(t[c] ^ maske);
                        }
                    }
                }
                if (schmal && oder > 0xFF) {
                    breit = true;
                    return false;
                }
                SortEintrag& e = eintraege.emplace_back();
                Packen(e, zeile.data(), breite, schmal, static_cast<uint32_t>(i));
                zeilen.insert(zeilen.end(), zeile.data() + gepackt, zeile.data() + gepackt + rest);
                return true;
            });
        if (breit) {
            schmal = false;
            continue;
        }
        if (!kurz) return SORT_KEINSPEICHER;
        if (!gelesen) return SORT_KEINSPEICHER;
        break;
    }
    // Without a rest the entries order as 16-byte numbers; with one, the bytes
    // order up to the index and the rows decide after them.
    if (rest == 0) {
        Radix_Sortieren(eintraege.data(), eintraege.size(), 0, 16,
                        [](const SortEintrag& x, const SortEintrag& y) {
                            return x.hi != y.hi ? x.hi < y.hi : x.lo < y.lo;
                        });
    } else {
        const uint16_t* basis = zeilen.data();
        Radix_Sortieren(eintraege.data(), eintraege.size(), 0, 12,
                        [&](const SortEintrag& x, const SortEintrag& y) {
                            if (x.hi != y.hi) return x.hi < y.hi;
                            if (x.lo >> 32 != y.lo >> 32) return x.lo >> 32 < y.lo >> 32;
                            const uint16_t* a = basis + size_t{x.Nr()} * rest;
                            const uint16_t* c = basis + size_t{y.Nr()} * rest;
                            for (size_t i = 0; i < rest; ++i)
                                if (a[i] != c[i]) return a[i] < c[i];
                            return x.Nr() < y.Nr();
                        });
    }
    zeilen = GrossFeld<uint16_t>();
    const bool ok = Inhalte_Setzen(z, b, inhalt.data(), [&](size_t i) { return eintraege[i].Nr(); });
    return ok ? SORT_FERTIG : SORT_KEINSPEICHER;
}

SortWeg Sortieren_Schluessel(SortZustand& z, const SortBereich& b) {
    bool kurz = true;
    const SortWeg weg = Schluessel_Sortieren<KurzInhalt>(z, b, kurz);
    if (kurz) return weg;
    kurz = true; // the full form holds every record
    return Schluessel_Sortieren<SatzInhalt>(z, b, kurz);
}

// Whole texts: all texts (and their case-folded copies) in one pool, compared
// over the shorter length, caseless first, then exactly, then by length.
SortWeg Sortieren_Texte(SortZustand& z, const SortBereich& b) {
    const size_t anzahl = static_cast<size_t>(b.anzahl);
    GrossFeld<char16_t> pool;
    std::vector<char16_t> text;
    GrossFeld<uint32_t> anfang, laenge, ordnung;
    GrossFeld<SatzInhalt> inhalt;
    const size_t kopien = z.ohnecase ? 2 : 1;
    bool zugross = false;
    try {
        anfang.resize(anzahl);
        laenge.resize(anzahl);
        ordnung.resize(anzahl);
        inhalt.reserve(anzahl);
        text.assign(SORT_TEXTMAX, u'\0');
        bool kurz = true;
        const bool gelesen =
            Bereich_Lesen(z, b, inhalt, text.data(), 0, false, kurz,
                          [&](int32_t i, const char16_t* t, int n, const uint8_t*) {
                              if ((pool.size() + kopien * static_cast<size_t>(n)) * sizeof(char16_t) >
                                  SORT_SPEICHERGRENZE) {
                                  zugross = true;
                                  return false;
                              }
                              anfang[static_cast<size_t>(i)] = static_cast<uint32_t>(pool.size());
                              laenge[static_cast<size_t>(i)] = static_cast<uint32_t>(n);
                              pool.insert(pool.end(), t, t + n);
                              if (z.ohnecase) {
                                  pool.resize(pool.size() + static_cast<size_t>(n));
                                  Conv_UpperCode(pool.data() + pool.size() - n, t, n, z.code);
                              }
                              return true;
                          });
        if (zugross) return SORT_QUICKSORT;
        if (!gelesen) return SORT_KEINSPEICHER;
    } catch (const std::bad_alloc&) {
        return SORT_KEINSPEICHER;
    }
    const char16_t* p = pool.data();
    const auto vergleich = [&](uint32_t x, uint32_t y) {
        const size_t lx = laenge[x], ly = laenge[y], n = std::min(lx, ly);
        const char16_t* a = p + anfang[x];
        const char16_t* c = p + anfang[y];
        int r = z.ohnecase ? Einheiten_Vergleich(a + lx, c + ly, n) : 0;
        if (r == 0) r = Einheiten_Vergleich(a, c, n);
        if (r == 0 && lx != ly) r = lx < ly ? -1 : 1;
        if (z.absteigend) r = -r;
        return r < 0 || (r == 0 && x < y);
    };
    for (size_t i = 0; i < anzahl; ++i)
        ordnung[i] = static_cast<uint32_t>(i);
    // On several threads each sorts its part of the indices, and the parts are
    // merged: with case, vergleich is a total order (the texts' units, then the
    // length, then the index), so the order is that of the one sort over all.
    // Caseless it is not transitive: over the shorter length "AAAAAAca" comes
    // before "AAAAaA" (exactly), that before "AAAaAAbc", and that before the
    // first (caseless). The order then follows the sort's course, and only the
    // one sort over all keeps it.
    const int faeden = z.ohnecase ? 1 : kalw::Arbeiter_Anzahl(anzahl, SORT_PARALLEL_AB);
    if (faeden < 2) {
        std::sort(ordnung.begin(), ordnung.end(), vergleich);
        return Inhalte_Setzen(z, b, inhalt.data(), [&](size_t i) { return ordnung[i]; }) ? SORT_FERTIG
                                                                                         : SORT_KEINSPEICHER;
    }
    std::vector<size_t> grenze;
    std::optional<RohFeld<uint32_t>> folge;
    try {
        grenze.resize(static_cast<size_t>(faeden) + 1);
        folge.emplace(anzahl);
    } catch (const std::bad_alloc&) {
        return SORT_KEINSPEICHER;
    }
    for (size_t t = 0; t <= static_cast<size_t>(faeden); ++t)
        grenze[t] = anzahl * t / static_cast<size_t>(faeden);
    kalw::Arbeiter_Alle(faeden, [&](int t) {
        std::sort(ordnung.begin() + static_cast<ptrdiff_t>(grenze[static_cast<size_t>(t)]),
                  ordnung.begin() + static_cast<ptrdiff_t>(grenze[static_cast<size_t>(t) + 1]), vergleich);
    });
    uint32_t* f = folge->data();
    const auto schreiber = [f](size_t, size_t von) {
        return [p = f + von](const uint32_t* x, const uint32_t*) mutable { *p++ = *x; };
    };
    if (!Laeufe_Mischen(ordnung.data(), grenze, vergleich, schreiber)) return SORT_KEINSPEICHER;
    return Inhalte_Setzen(z, b, inhalt.data(), [f](size_t i) { return f[i]; }) ? SORT_FERTIG
                                                                               : SORT_KEINSPEICHER;
}

// ---- the quicksort over the records ---------------------------------------------

// The quicksort over the index range (letzter -1: to the end) with its buffers;
// false without memory.
bool Sortieren_Quick(SortZustand& z, int32_t erster, int32_t letzter) {
    CKalDoc* doc = z.area;
    if (SortIndex_Fuellen(doc) != 0) return false;
    try {
        for (SortBlock* b = Erster_Block(doc); b; b = b->naechster)
            z.bloecke.push_back(b);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int32_t anzahl = static_cast<int32_t>(
        z.bloecke.empty() ? 0 : (z.bloecke.size() - 1) * SORTBLOCK_ANZ + z.bloecke.back()->belegt);
    if (letzter < 0 || letzter >= anzahl) letzter = anzahl - 1;
    if (erster >= letzter) return true;
    const size_t bytes = sizeof(char16_t) * static_cast<size_t>(maxsatzlen + 5);
    char16_t* puffer[4];
    bool ok = true;
    for (char16_t*& p : puffer) {
        p = static_cast<char16_t*>(Mem_Alloc(bytes));
        if (p)
            std::memset(p, 0, bytes);
        else
            ok = false;
    }
    if (ok) {
        z.text[0] = puffer[0];
        z.text[1] = puffer[1];
        z.gross[0] = puffer[2];
        z.gross[1] = puffer[3];
        Sort_Mischen(erster, letzter, Sort_Adresse, Sort_Tausch, &z);
        Sort_Quick(erster, letzter, Sort_Vergleich, Sort_Adresse, Sort_Tausch, &z);
    }
    for (char16_t* p : puffer)
        Mem_Free(p);
    return ok;
}

// What SORT does after the sort: 3014 when it ran out of memory, else the area
// is modified and nothing of it can be taken back.
int Sort_Abschluss(CKalDoc* doc, bool ok) {
    if (!ok) {
        Meld_ERRNr(3014);
        return 1;
    }
    // The items of both stacks name records by place and would put old texts
    // onto the moved contents.
    Clear_Undo(doc, 1);
    Clear_Redo(doc, 1);
    doc->Set_Modif();
    return 0;
}

// Notes record r, the i-th of the range, in the anchors. The threads walk
// from an anchor by Naechster_Kopf: each record must be in memory and be the
// one that walk comes to from the record before.
void Anker_Nehmen(SortAnker& a, size_t i, const FarRef& r) {
    if (!a.gueltig) return;
    SatzKopf* k = Kopf_ImSpeicher(r);
    if (!k || k->laenge < 0 || (i > 0 && Naechster_Kopf(a.letzter) != k)) {
        a.gueltig = false;
        return;
    }
    a.letzter = k;
    if (i % a.schritt != 0) return;
    if (a.koepfe.size() == SortAnker::ANKERMAX) {
        for (size_t j = 0; j < SortAnker::ANKERMAX / 2; ++j)
            a.koepfe[j] = a.koepfe[2 * j];
        a.koepfe.resize(SortAnker::ANKERMAX / 2);
        a.schritt *= 2;
        if (i % a.schritt != 0) return;
    }
    a.koepfe.push_back(k);
}

} // namespace

// The records erster..letzter (indices among the records with text; letzter -1:
// to the end); false without memory.
bool Sortieren(SortZustand& z, int32_t erster, int32_t letzter) {
    int32_t anzahl = 0;
    FarRef start = nullref;
    int32_t i = 0;
    // Anchors only where the key sort may spread (the area holds at least the range).
    SortAnker anker;
    anker.gueltig = z.schluesselanz > 0 &&
                    kalw::Arbeiter_Anzahl(static_cast<size_t>(z.area->m_liste.satzanz), SORT_PARALLEL_AB) > 1;
    try {
        if (anker.gueltig) anker.koepfe.reserve(SortAnker::ANKERMAX);
    } catch (const std::bad_alloc&) {
        anker.gueltig = false;
    }
    for (FarRef r = Get_ErsterSatz(z.area); !Ref_Null(r); r = Naechster_MitText(r, z.area, true), ++i) {
        if (i == erster) start = r;
        if (i >= erster && (letzter < 0 || i <= letzter))
            Anker_Nehmen(anker, static_cast<size_t>(anzahl++), r);
    }
    if (anzahl < 2) return true;
    const SortBereich b{start, anzahl, &anker};
    const SortWeg weg = z.schluesselanz > 0 ? Sortieren_Schluessel(z, b) : Sortieren_Texte(z, b);
    if (weg == SORT_QUICKSORT) return Sortieren_Quick(z, erster, letzter);
    return weg == SORT_FERTIG;
}

// ---- the handler ------------------------------------------------------------------

int Kdo_Sort(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!doc) return 1;
    if (doc->m_liste.satzanz <= 1) return 0;
    const std::u16string arg(text ? text : u"", text ? static_cast<size_t>(std::max(laenge, 0)) : 0);
    const char16_t* p = arg.c_str();
    SortZustand z;
    z.area = doc;
    z.code = doc->m_format.code;

    FarRef rerster = Get_ErsterSatz(doc), rletzter = Get_LetzterSatz(doc);
    int32_t erster = 0, letzter = -1; // -1: up to the last record
    const bool umkehren = *p == u'R' || *p == u'r';
    if (!umkehren) {
        if (Ist_Ziffer(*p) || *p == variablesign[0]) {
            const char16_t* ende = p;
            const int32_t von = Ausw_Zeilennummer(p, nullptr, &ende, doc, 0);
            p = ende;
            if (*p == u'.') ++p;
            if (von == 0 || *p != u'-') return Parameter_Fehler();
            ++p;
            if (*p == u'.') ++p;
            const int32_t bis = Ausw_Zeilennummer(p, nullptr, &ende, doc, 0);
            p = ende;
            if (bis == 0 || static_cast<uint32_t>(bis) < static_cast<uint32_t>(von))
                return Parameter_Fehler();
            if (bis == von) {
                doc->Set_Modif();
                return 0;
            }
            if (!Zeilen_Bereich(doc, static_cast<uint32_t>(von), static_cast<uint32_t>(bis), erster, letzter,
                                rerster, rletzter))
                return Parameter_Fehler();
        } else if (*p == wholearea[0]) {
            ++p;
        } else if (*p == markarea[0]) {
            ++p;
            const int rc = Auswahl_Bereich(doc, view, erster, letzter, rerster, rletzter);
            if (rc != 0) {
                Meld_ERRNr(rc);
                return 1;
            }
        }
        if (*p == u':') {
            if (!Lies_Schluessel(p, z)) return Parameter_Fehler();
        } else {
            for (char16_t c : arg) {
                if (c == u'D' || c == u'd') z.absteigend = true;
                if (c == u'I' || c == u'i') z.ohnecase = true;
            }
        }
    }

    bool ok = true;
    if (umkehren) {
        Sort_Umkehren(doc);
    } else {
        ok = Sortieren(z, erster, letzter);
        SortIndex_Frei(doc);
    }
    return Sort_Abschluss(doc, ok);
}

int Sort_Arb(CKalDoc* area) {
    if (!area) return 1;
    if (area->m_liste.satzanz <= 1) return 0;
    SortZustand z;
    z.area = area;
    z.code = area->m_format.code;
    const bool ok = Sortieren(z, 0, -1);
    SortIndex_Frei(area);
    return Sort_Abschluss(area, ok);
}
