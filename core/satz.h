// The record store: every record of every work area, and the objects of no
// work area, live here. A record is a 40-byte header (SatzKopf) in a doubly
// linked list; its text lies apart in text cells, in one memory block, or still
// in the file the area was read from. Headers and cells live in the store's
// memory arena or in its page file; either way they are addressed by FarRef and
// turned into a pointer only for the moment of use.
//
// Memory objects are addressed by 32-bit arena handles (core/speicher.h), so a
// header is the same 40 bytes in memory and in the page file.
//
// Calling order for a new record: Mem_AllocSatz, store its text and set its
// length (Mem_StoreText), Einf_Satz, then set its line number and record-end
// type. To delete one: Unlink_Satz, then Mem_FreeSatz with its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/speicher.h"

class CKalDoc;

// ---------------------------------------------------------------------------
// References

// A reference in 8 bytes: the kind (one byte), bits 32..39 of a file offset
// (one byte) and adr, an arena handle (kinds 1, 2 of texts) or the low 32 bits
// of a 40-bit file offset. FarRef{art, adr, hoch} keeps the order of the three
// values; art and hoch keep only their low byte.
struct FarRef {
    uint8_t art;
    uint8_t hoch;
    uint16_t res;
    uint32_t adr;

    FarRef() = default; // FarRef{} is the null reference
    constexpr FarRef(uint32_t a, uint32_t ad, uint32_t h)
        : art(static_cast<uint8_t>(a)), hoch(static_cast<uint8_t>(h)), res(0), adr(ad) {}
};
static_assert(sizeof(FarRef) == 8);
static_assert(std::is_trivial_v<FarRef>);

inline bool operator==(const FarRef& a, const FarRef& b) {
    return a.art == b.art && a.adr == b.adr && a.hoch == b.hoch;
}
inline bool operator!=(const FarRef& a, const FarRef& b) {
    return !(a == b);
}

extern const FarRef nullref;

inline int Ref_Art(const FarRef& r) {
    return static_cast<int>(r.art & 0xFF);
}
inline bool Ref_Null(const FarRef& r) {
    return (r.art & 0xFF) == 0;
}
inline uint64_t Ref_Offset(const FarRef& r) {
    return r.adr | (static_cast<uint64_t>(r.hoch & 0xFF) << 32);
}
inline FarRef Ref_Datei(uint32_t art, uint64_t offset) {
    return FarRef{art, static_cast<uint32_t>(offset), static_cast<uint32_t>(offset >> 32) & 0xFF};
}
inline FarRef Ref_Speicher(uint32_t art, uint32_t handle) {
    return FarRef{art, handle, 0};
}

// Kinds of a header reference
constexpr int SATZ_MEM = 1;
constexpr int SATZ_PAG = 2;
// Kinds of a text reference (and of the next link of a cell)
constexpr int TEXT_KEINER = 0;
constexpr int TEXT_ZELLEN = 1; // chain of memory cells
constexpr int TEXT_BLOCK = 2;  // one memory block, no cell header
constexpr int TEXT_DATEI = 3;  // still in the source file
constexpr int TEXT_PAGZELLEN = 4;
constexpr int TEXT_BLOCK8 = 5; // one memory block of one byte a character (all below 256)

// Data locations (m_datenort, openmode)
constexpr int DATENORT_M = 1;
constexpr int DATENORT_P = 2;
constexpr int DATENORT_D = 3;

// Record-end types
constexpr int SATZEND_AREA = 0;
constexpr int SATZEND_CONT = 1;
constexpr int SATZEND_DOS = 2;
constexpr int SATZEND_UNIX = 3;
constexpr int SATZEND_MAC = 4;

constexpr int32_t ZEILNUM_LETZTE = 2000000000; // searches the last record that carries text
constexpr int32_t ZEILNUM_UNLINKED = 199999999;
constexpr int16_t LAENGE_OHNETEXT = -1; // placeholder record, not counted
constexpr int16_t LAENGE_UNLINKED = -2;
constexpr uint8_t BESITZER_KEINER = 255;
constexpr int POSRING_MAX = 25;
constexpr uint8_t BEWEG_LOESCHEN = 2;   // copied by MOVE: deleted when the copying is done
constexpr uint8_t BEWEG_ZIEL = 1;       // written by MOVE as a target: never deleted by it
static_assert(BEWEG_LOESCHEN < 4 && BEWEG_ZIEL < 4, "SatzKopf::bewegmark holds two bits");

// ---------------------------------------------------------------------------
// Fixed images

// A reference as a header holds it: the kind, the high byte and adr in 6
// bytes, without the two unused bytes of a FarRef. It reads as a FarRef and is
// set from one; adr is unaligned in the header and moved as 4 bytes.
struct KopfRef {
    uint8_t art;
    uint8_t hoch;
    uint8_t adrbytes[4]; // adr in the machine's byte order

    KopfRef() = default; // KopfRef{} is the null reference
    explicit KopfRef(const FarRef& r) { *this = r; }
    KopfRef& operator=(const FarRef& r) {
        art = r.art;
        hoch = r.hoch;
        std::memcpy(adrbytes, &r.adr, 4);
        return *this;
    }
    operator FarRef() const { return FarRef{art, Adr(), hoch}; }
    uint32_t Adr() const {
        uint32_t a;
        std::memcpy(&a, adrbytes, 4);
        return a;
    }
};
static_assert(sizeof(KopfRef) == 6 && alignof(KopfRef) == 1);
static_assert(std::is_trivial_v<KopfRef>);

// Record header: the same 40 bytes in memory and in the page file. What every
// walk reads stands here; the fields few records ever carry are in the record's
// side block (SatzZusatz), which it has only while one of them is set. The size
// is a multiple of 8: a record's text that follows its header in one chunk
// (Mem_AllocSatzMitText8) stays aligned.
struct SatzKopf {
    uint8_t kennung;        // 'S'
    uint8_t frei : 2;       // SATZ_INARB, SATZ_FREI (on a free list), SATZ_BEHALTEN (core/undo.h)
    uint8_t bewegmark : 2;  // MOVE while it runs: BEWEG_LOESCHEN or BEWEG_ZIEL; 0 otherwise
    uint8_t zusatzkurz : 1; // 1: zusatz holds only a protocol line's back-reference (a FarRef)
    uint8_t : 3;
    uint8_t besitzer;  // low byte of the area number; 255 released or new
    uint8_t anzeige;   // display state (view)
    KopfRef vorher;    // previous record, null for the first
    KopfRef naechster; // next record, null for the last
    KopfRef text;
    int16_t laenge;       // characters; -1 placeholder, -2 unlinked
    int32_t zeilnum;      // 1/10000 units, compared unsigned
    uint32_t zusatz;      // arena handle of the side block, 0 none
    char16_t markzeichen; // line command typed into the mark column; blank when none
    uint8_t satzende;     // SATZEND_*
    uint8_t listart;      // nonzero for directory and ZIP listing entries
    uint8_t markbits;     // bit 0 = mark 1
    uint8_t markerbits;   // MARK command; nonzero = the record has markers
    uint8_t selebits;     // one bit per view
    uint8_t viewflag;
};
static_assert(sizeof(SatzKopf) == 40 && sizeof(SatzKopf) % 8 == 0);
static_assert(std::is_trivial_v<SatzKopf>);
static_assert(offsetof(SatzKopf, vorher) == 4 && offsetof(SatzKopf, naechster) == 10);
static_assert(offsetof(SatzKopf, text) == 16 && offsetof(SatzKopf, laenge) == 22);
static_assert(offsetof(SatzKopf, zeilnum) == 24 && offsetof(SatzKopf, zusatz) == 28);
static_assert(offsetof(SatzKopf, markzeichen) == 32 && offsetof(SatzKopf, satzende) == 34);
static_assert(offsetof(SatzKopf, selebits) == 38);

// A record's side block: the fields of character marks, markers, DEBUG and a
// listing line's link. It lives in the arena of the record's store (also for a
// paged header), belongs to the header, and goes when the record is linked anew
// or released. Zeros and no block mean the same.
struct SatzZusatz {
    FarRef text2;       // one 16-bit companion word per character (character marks)
    FarRef verweis;     // protocol line: the record it reports on (Prot_Verweis), null none
    int32_t markerpos;  // line position last reported to the plug-in host
    uint32_t notiz;     // handle of the markers' note text (Mem_HandleNeu), 0 none
    int32_t debugpos;   // DEBUG: position value of the breakpoint
    uint8_t debughalt;  // DEBUG: breakpoint kind 0..4
    uint8_t debugzeile; // DEBUG: current-line kind 0..4
    uint8_t markerflag; // plug-in line-position correction
    uint8_t dblklick;   // double click into the mark column: 0 off, 2 on (told to the plug-in host)
    int32_t dblpos;     // while dblklick is 2: the record's character offset in the area's text
};
static_assert(sizeof(SatzZusatz) == 36);

extern const SatzZusatz zusatzleer; // all zeros

// The side block of a header, or zeros when it has none. A listing line whose
// only side field is its back-reference keeps a short block of that field alone
// (zusatzkurz): half a million listed lines of an area whose headers are in the
// page file would otherwise hold a full block each in memory.
inline SatzZusatz Satz_Zusatz(const SatzKopf& k) {
    if (!k.zusatz) return SatzZusatz{};
    if (k.zusatzkurz) {
        SatzZusatz z{};
        std::memcpy(&z.verweis, Mem_Adresse(k.zusatz), sizeof z.verweis);
        return z;
    }
    return *reinterpret_cast<const SatzZusatz*>(Mem_Adresse(k.zusatz));
}
// The side block for a change, or null when the header has none (for clearing
// a field without creating one). A short block counts as none: its other fields
// are zero; the back-reference is changed through Zusatz_Setzen.
inline SatzZusatz* Zusatz_Vorhanden(SatzKopf* k) {
    return k->zusatz && !k->zusatzkurz ? reinterpret_cast<SatzZusatz*>(Mem_Adresse(k->zusatz)) : nullptr;
}
// The side block for a change, created (zeroed) when the header has none, made
// whole from a short one; null when no memory can be had. The header is changed
// (a paged header's slot is written back as any changed header), no cache slot
// is reused.
SatzZusatz* Zusatz_Schreiben(SatzKopf* k, CKalDoc* area);
// Sets the back-reference of a listing line: in the side block where the header
// has a whole one, else in a short block. False when no memory could be had.
bool Verweis_Setzen(SatzKopf* k, CKalDoc* area, const FarRef& verweis);
// Sets one field of the side block; a zero needs no block. False when no
// memory could be had for one (the field then keeps reading its old value).
template <class T> bool Zusatz_Setzen(SatzKopf* k, CKalDoc* area, T SatzZusatz::*feld, T wert) {
    if constexpr (std::is_same_v<T, FarRef>)
        if (feld == &SatzZusatz::verweis) return Verweis_Setzen(k, area, wert);
    SatzZusatz* z = wert != T{} ? Zusatz_Schreiben(k, area) : Zusatz_Vorhanden(k);
    if (z) z->*feld = wert;
    return z || wert == T{};
}
// Gives the header's side block back to its store; its fields read zero again.
void Zusatz_Frei(SatzKopf* k, CKalDoc* area);
// Releases the markers' note text of the record, if it has one.
void Satz_NotizFrei(SatzKopf* k);

// Text cell: 16 bytes, then kapazitaet bytes of UTF-16 text.
struct TextZelle {
    uint8_t kennung; // 'Z'
    uint8_t frei;
    uint8_t res[2];
    FarRef naechste; // kind 1 or 4, null at the end
    int32_t kapazitaet;
};
static_assert(sizeof(TextZelle) == 16);
constexpr int ZELLKOPF = 16;

inline char16_t* Zelle_Daten(TextZelle* z) {
    return reinterpret_cast<char16_t*>(reinterpret_cast<uint8_t*>(z) + ZELLKOPF);
}

constexpr int UNDOPOSTEN_LEN = 68; // image of an undo change item (prev at 4, next at 12)
struct UndoPosten;                 // laid out by the undo store

// ---------------------------------------------------------------------------
// The store of one area, or of the objects of no area (globspeicher)

struct MemFreiListe {
    uint32_t kopf = 0, ende = 0; // arena handles, 0 = empty
};
struct PagFreiListe {
    uint64_t kopf = 0, ende = 0; // 40-bit page-file offsets, head 0 = empty
};

// One slot of a page cache. The image is what a resolution hands out.
struct PagSlot {
    uint8_t* bild = nullptr;     // header 40 / undo item 68 / cell 16 + data
    uint8_t* schatten = nullptr; // image as read (headers, undo items)
    uint64_t schluessel = 0;     // page-file offset of the object held
    uint32_t stempel = 0;        // use stamp; the smallest is evicted
    uint8_t art = 0;             // kind of the object held, 0 = none
    uint8_t geaendert = 0;       // cells: changed mark
    uint8_t neu = 0;             // a new object, never read back: it may wait for its neighbours
};

struct PagCache {
    PagSlot* slots = nullptr;
    uint8_t* bilder = nullptr;   // images of all slots in one block
    uint8_t* schatten = nullptr; // shadows of all slots in one block
    int kapazitaet = 0;          // slots; fixed while the page file is open
    int anzahl = 0;              // slots in use, grows to kapazitaet
    uint32_t zaehler = 0;        // next use stamp
    int zuletzt = 0;             // slot of the last resolution, asked first: walks resolve one header often
    // Slot by a hash of the object's offset, checked against the slot's key: a
    // hit needs no search of the slots. A stale entry only costs the search.
    uint8_t verzeichnis[64] = {};
    int32_t bildlen = 0;         // bytes of one image
    int32_t vergleichlen = 0;    // bytes compared with the shadow; 0 = cells (changed mark)
    uint8_t objart = 0;          // kind a slot takes when it holds an object
    // Objects whose write-back failed: kept here, in memory, so that nothing
    // is lost while the page file refuses writes.
    std::unordered_map<uint64_t, std::vector<uint8_t>> gerettet;
};

// Below the caches (pagdatei.cpp): new objects evicted at the page end are
// collected and reach the file in one write; reads take whole pages of the
// file. A walk over millions of paged records otherwise costs a system call
// per header.
struct PagSammel {
    std::vector<uint8_t> daten; // image of the file from anfang on; never-written gaps are 0
    uint64_t anfang = 0;        // at or behind the file's end when collecting began
};
struct PagSeite {
    std::vector<uint8_t> daten; // the file's bytes from offset on, as many as it held
    uint64_t offset = 0;
    uint32_t stempel = 0; // use stamp; the smallest is reused
};

struct SatzSpeicher {
    SatzSpeicher();
    ~SatzSpeicher(); // closes the page file and frees the arena
    SatzSpeicher(const SatzSpeicher&) = delete;
    SatzSpeicher& operator=(const SatzSpeicher&) = delete;

    // Arena (configuration: block size; state: the rest)
    int32_t m_memblockgr = 0x40000; // bytes of one block
    uint32_t m_memkette = 0;        // oldest block (block number, 0 none)
    uint32_t m_memaktblock = 0;     // newest block
    uint32_t m_memnext = 0;         // offset of the next free byte in the newest block
    int32_t m_memfrei = 0;          // free bytes left there
    int32_t m_memblockanz = 0;
    // Blocks are carved from chunks that double up to 32 MiB, so a large area
    // costs few mappings and can use huge pages.
    uint8_t* m_memstueck = nullptr;                     // next unused block of the newest chunk
    int32_t m_memstueckrest = 0;                        // blocks left there
    int32_t m_memstueckanz = 0;                         // chunks taken since the arena was emptied
    bool m_memstueckgross = false;                      // the newest chunk has huge pages
    std::vector<std::pair<void*, size_t>> m_memstuecke; // every chunk, for the release
    // End of the pages of the newest chunk handed to the helpers that fault them in.
    uint8_t* m_vorlaufbis = nullptr;
    // Bytes the arena will grow by for sure (Mem_Vorlauf).
    int64_t m_vorlaufrest = 0;

    // Free lists, first in first out
    MemFreiListe m_satzfrei, m_zellfrei;
    uint32_t m_zusatzfrei = 0; // free side blocks, each naming the next in its first word
    uint32_t m_kurzfrei = 0;   // free short blocks (a back-reference alone), the same way
    PagFreiListe m_pagsatzfrei, m_pagzellfrei, m_pagundofrei;

    // Page file
    int64_t m_pagende = 64;   // where the next paged object goes
    int64_t m_pagbasis = 64;  // offsets below this belong to no object of the open file
    int32_t m_pagsatzanz = 0; // headers placed at the page end since the contents were deleted
    int32_t m_pagzellanz = 0; // cells likewise
    int m_pagehandle = -1;
    std::u16string m_pagename;
    int m_pagfehler = 0;         // sticky: after an I/O failure the file takes no more writes
    uint64_t m_pagdateiende = 0; // bytes written to the file (collected ones not counted)
    PagSammel m_pagsammel;
    std::vector<PagSeite> m_pagseiten;
    uint32_t m_pagseitenzaehler = 0;
    size_t m_pagseitezuletzt = 0; // index of the page read from last, looked at first
    uint64_t m_pagvorlaufbis = 0; // the kernel was asked to read the page file ahead up to here
    uint64_t m_pagseitevorher =
        0; // page fetched from the file before the newest: a walk fetches them in turn
    PagCache m_satzcache, m_zellcache, m_undocache;
};

extern SatzSpeicher globspeicher; // objects of no work area; its page file has the number 99
extern int pagcacheslots;         // slots of each cache of a page file opened from now on (12)
extern int satzinternnr;          // number of the last internal error the store reported (diagnosis)

// ---------------------------------------------------------------------------
// Record headers and lists (the area is last; null = the global store)

// Resolves a header reference. A paged header is a cache slot: valid only until
// that slot is reused (the least recently used of 12 is reused first).
SatzKopf* Pag_HoleSatz(const FarRef& ref, CKalDoc* area);
inline SatzKopf* Get_Satz(const FarRef& ref, CKalDoc* area) {
    switch (ref.art & 0xFF) {
    case SATZ_MEM:
        return reinterpret_cast<SatzKopf*>(Mem_Adresse(ref.adr));
    case SATZ_PAG:
        return Pag_HoleSatz(ref, area);
    default:
        return nullptr;
    }
}
// Next (previous) record of ref; null at the end or when ref does not resolve.
// *kopf receives the resolved neighbour or null.
FarRef Get_NextSatz(const FarRef& ref, CKalDoc* area, SatzKopf** kopf);
FarRef Get_PrevSatz(const FarRef& ref, CKalDoc* area, SatzKopf** kopf);
// The first (last) record whose length is not negative; the null reference when
// there is none or the area is null or empty.
FarRef Get_ErsterSatz(CKalDoc* area);
FarRef Get_LetzterSatz(CKalDoc* area);

// Walks an area's records from start on; each step hands the record's
// reference and a copy of its header. The copy stays valid whatever the caller
// resolves meanwhile (a paged header is a cache slot that the next resolution
// may reuse), and the next reference is taken before the caller may delete the
// record.
class SatzGang {
  public:
    SatzGang(CKalDoc* area, const FarRef& start) : m_area(area), m_naechster(start) {}
    // Steps to the next record; false at the end or where a header does not resolve.
    bool Weiter() {
        const SatzKopf* k = Get_Satz(m_naechster, m_area);
        if (!k) return false;
        m_satz = m_naechster;
        m_kopf = *k;
        m_naechster = k->naechster;
        return true;
    }
    const FarRef& Satz() const { return m_satz; }
    const SatzKopf& Kopf() const { return m_kopf; }

  private:
    CKalDoc* m_area;
    FarRef m_naechster;
    FarRef m_satz{};
    SatzKopf m_kopf{};
};

// A new header (memory or paged by the data location); null reference and null
// pointer on failure.
FarRef Mem_AllocSatz(CKalDoc* area, SatzKopf** kopf);
// Releases a header (and with mittext its text). 0 done, 1 already free or unresolvable.
int Mem_FreeSatz(const FarRef& ref, int mittext, CKalDoc* area);

// Links an allocated header: mode 1 at the start, 2 after the last record that
// carries text, 3 before pos, 4 after pos, 5 at the end. Other modes link nothing.
void Einf_Satz(CKalDoc* area, int modus, const FarRef& neu, const FarRef& pos);
// Takes a record out of the area's list; header and text stay allocated. An
// area this empties is reset (Reset_Arb: name, format, undo, modified mark),
// unless behalten is set (a deletion by the user, Satz_Loeschen): then it keeps
// its file, format, attributes, undo and mark, and only what names its records
// (the position ring, the line-number hints) is dropped. ref is a copy: it may
// name one of the area's own fields (m_erstsatz) that the unlink moves on.
void Unlink_Satz(CKalDoc* area, FarRef ref, bool behalten = false);

// Ring of remembered positions: 1 already there (moved to the front), 0 new, -1 unresolvable.
int Merk_SatzPos(CKalDoc* area, const FarRef& ref);
// Record by line number. Mode 0 exactly, 1 this or the next higher, 2 this or
// the next lower. With kopfflag in a multi-file area the open-header records
// passed are offered to Get_OpenHeaderName.
FarRef Find_SatzZeilnum(CKalDoc* area, int32_t zeilnum, int modus, int kopfflag);
// Line number n records after ('+') or before the record with zeilnum; 0 when
// there is none. Records of every length count.
int32_t Get_ZeilnumRelativ(int32_t zeilnum, char16_t richtung, int n, CKalDoc* area);

// The record store's part of deleting an area's contents: frees its arena and
// closes its page file; every reference into the area becomes meaningless.
void Speicher_Loeschen(CKalDoc* area);

// ---------------------------------------------------------------------------
// Record texts

// A cell of at least bytes (or, while reading into a memory area, one block);
// *zeiger gets the cell (or block), *kapazitaet its capacity in bytes.
FarRef Mem_AllocZelle(int32_t bytes, CKalDoc* area, void** zeiger, int32_t* kapazitaet);
// 0 released; 1 already free or unresolvable.
int Mem_FreeZelle(const FarRef& zelle, CKalDoc* area);
// A new copy of n characters; n < 0 or no memory: the null reference.
FarRef Mem_StoreText(const char16_t* text, int32_t n, CKalDoc* area);
// While the reader fills a memory area with no free header to reuse: a new
// header and the text of n characters, all below 256, in one chunk of the
// arena, the header first and the text of a byte a character right behind it
// (fewer calls, and one walk over the records reads memory in order). The
// header is as Mem_AllocSatz gives it with text and laenge set; *kopf gets it.
// The null reference when the record cannot be stored so (the caller takes the
// two steps) or no memory can be had.
FarRef Mem_AllocSatzMitText8(const char16_t* text, int32_t n, CKalDoc* area, SatzKopf** kopf);
// The same for a listing line of n bytes (kept as they are) while the area
// holds no freed header, cell or short block to reuse: one chunk of the arena
// holds the header, with mitverweis the short block of a back-reference (put
// on the store's free short blocks, where the line's Verweis_Setzen takes it
// back), and the text. Not only while reading; null as there.
FarRef Mem_AllocSatzMitBytes(const uint8_t* text, int32_t n, CKalDoc* area, bool mitverweis, SatzKopf** kopf);
// Stores a second text (the mark words of a record's characters). In a memory
// area words all below 256 take one block of a byte a word: a search that marks
// half a million records stores as many second texts.
FarRef Mem_StoreText2(const char16_t* worte, int32_t n, CKalDoc* area);
// Releases what a text of laenge characters occupies.
void Mem_FreeZellen(const FarRef& text, int32_t laenge, CKalDoc* area);
// Copies the record's text (its length) into puffer. 0 done; 1 the text could
// not be read completely (reported), puffer then holds what could be had.
int Get_SatzText(const FarRef& satz, CKalDoc* area, char16_t* puffer);
// Copies the record's second text (kinds 1, 2, 4 and 5).
int Get_SatzText2(const FarRef& satz, CKalDoc* area, char16_t* puffer);
void Free_SatzText2(const FarRef& satz, CKalDoc* area);
// Gives the record the second text text2 of laenge words (its old one released
// first by the caller). 0 done; 1 the header did not resolve or no side block
// could be had: text2 is released.
int Text2_Setzen(const FarRef& satz, CKalDoc* area, const FarRef& text2, int32_t laenge);
// Reads a text of kind 3 of laenge characters from the area's source file: 0, or 1 (reported).
int GetSatzFromZelle(const FarRef& text, char16_t* puffer, int32_t laenge, CKalDoc* area);
// Display text -> tabs compressed -> stored in the area. tabweite is the
// view's tab width; 0 leaves tabs as they stand (hexadecimal display).
FarRef Mem_StoreTabText(const char16_t* anzeige, int32_t anzlaenge, CKalDoc* area, int tabweite,
                        char16_t* arbpuf, int32_t* laenge);
// Record text -> tabs expanded for display with tabweite as above; returns the
// display length (*laenge the record length).
int32_t Get_SatzTextTab(const FarRef& satz, char16_t* anzeige, CKalDoc* area, int tabweite, char* arten,
                        char16_t* text, int32_t* laenge);

// ---------------------------------------------------------------------------
// Page file and caches (area last; null = the global store)

// 0 done, 1 could not be created (message 3050 for areas), 4 no temporary directory.
// With schliessen and an open file: closes it like Pag_Close.
int Pag_Open(CKalDoc* area, int schliessen);
void Pag_Close(CKalDoc* area);
void Pag_Flush(CKalDoc* area);
// Deletes page files left in the temporary directory by instances that no longer run.
void Pag_DeleteOld();
TextZelle* Get_Zelle(const FarRef& ref, CKalDoc* area);
UndoPosten* Get_Undo(const FarRef& ref, CKalDoc* area);
FarRef Get_NextUndo(const FarRef& ref, CKalDoc* area, UndoPosten** posten);
FarRef Get_PrevUndo(const FarRef& ref, CKalDoc* area, UndoPosten** posten);
// A slot for a new object placed at offset (the caller takes the page end). Null
// when the page file cannot be had or takes no more writes.
SatzKopf* Pag_SatzSlot(CKalDoc* area, uint64_t offset);
TextZelle* Pag_ZellSlot(CKalDoc* area, uint64_t offset);
UndoPosten* Pag_UndoSlot(CKalDoc* area, uint64_t offset);
// Marks a resolved page cell as changed (every change of a paged cell must).
void Pag_ZelleGeaendert(const FarRef& ref, CKalDoc* area);
// File primitives: 0, or an errno value.
int Pag_Seek(int handle, int64_t offset);
int Pag_LiesSatz(int handle, uint64_t offset, SatzKopf* kopf);
int Pag_SchreibSatz(int handle, uint64_t offset, const SatzKopf* kopf);
int Pag_LiesZelle(int handle, uint64_t offset, TextZelle* zelle, int32_t maxkapazitaet);
int Pag_SchreibZelle(int handle, uint64_t offset, const TextZelle* zelle);
int Pag_LiesUndo(int handle, uint64_t offset, UndoPosten* posten);
int Pag_SchreibUndo(int handle, uint64_t offset, const UndoPosten* posten);
