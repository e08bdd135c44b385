// Record texts: chains of text cells (memory or page file), single memory
// blocks (written while the reader fills a memory area), and texts still in the
// source file of an area read in OPEN mode. A block whose characters are all
// below 256 holds one byte a character: most files read are such texts, and
// half the bytes are half the pages the system must hand over and clear. Free
// cells are reused first in, first out and never given back singly.
//
// A page cell is a cache slot; every change of one marks its slot changed, and
// a cell is resolved again after another cell was resolved.
#include "core/kaldoc.h"
#include "core/meldung.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "core/satzintern.h"
#include "core/satztext8.h"
#include "core/textschreiber.h"
#include "core/kalglobals.h"
#include "interp/kdotext.h"
#include "core/undo.h"
#include "platform/format.h"
#include "platform/ustring.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Memory cells stay far below the arena block size; a longer text simply takes more cells.
constexpr int32_t MEMZELLE_MAX = 65536;

void Zelle_Anhaengen(CKalDoc* area, const FarRef& ref) {
    SatzSpeicher* sp = Speicher_Von(area);
    if (Ref_Art(ref) == TEXT_PAGZELLEN) {
        PagFreiListe& l = sp->m_pagzellfrei;
        if (l.kopf == 0) {
            l.kopf = l.ende = Ref_Offset(ref);
            return;
        }
        if (TextZelle* t = Pag_HoleZelle(sp, l.ende, true)) t->naechste = ref;
        l.ende = Ref_Offset(ref);
    } else {
        MemFreiListe& l = sp->m_zellfrei;
        if (l.kopf == 0) {
            l.kopf = l.ende = ref.adr;
            return;
        }
        reinterpret_cast<TextZelle*>(Mem_Adresse(l.ende))->naechste = ref;
        l.ende = ref.adr;
    }
}

void Neue_Zelle(TextZelle* z, int32_t kapazitaet) {
    z->kennung = 'Z';
    z->frei = 0;
    z->res[0] = z->res[1] = 0;
    z->naechste = nullref;
    z->kapazitaet = kapazitaet;
}

} // namespace

FarRef Mem_AllocZelle(int32_t bytes, CKalDoc* area, void** zeiger, int32_t* kapazitaet) {
    if (zeiger) *zeiger = nullptr;
    if (kapazitaet) *kapazitaet = 0;
    if (bytes < 0) return nullref;
    SatzSpeicher* sp = Speicher_Von(area);
    int32_t c = bytes < zellmin ? zellmin : bytes;
    const int ort = Speicher_Ort(area);
    if (ort == DATENORT_P || ort == DATENORT_D) {
        c = std::min(c, Pag_ZellRaum());
        PagFreiListe& l = sp->m_pagzellfrei;
        if (l.kopf != 0 && !leseaktiv) {
            const uint64_t off = l.kopf;
            TextZelle* z = Pag_HoleZelle(sp, off, true);
            if (!z) {
                l.kopf = l.ende = 0; // an unreadable list cannot be trusted: place the cell at the end
            } else if (z->frei == 0) {
                Satz_MeldIntern(3026);
                return nullref;
            } else {
                if (Ref_Null(z->naechste))
                    l.kopf = l.ende = 0;
                else
                    l.kopf = Ref_Offset(z->naechste);
                z->frei = 0;
                if (zeiger) *zeiger = z;
                if (kapazitaet) *kapazitaet = z->kapazitaet;
                return Ref_Datei(TEXT_PAGZELLEN, off);
            }
        }
        const uint64_t off = static_cast<uint64_t>(sp->m_pagende);
        TextZelle* z = Pag_ZellSlot(area, off);
        if (!z) return nullref;
        Neue_Zelle(z, c);
        sp->m_pagende += c + ZELLKOPF;
        sp->m_pagzellanz++;
        if (zeiger) *zeiger = z;
        if (kapazitaet) *kapazitaet = c;
        return Ref_Datei(TEXT_PAGZELLEN, off);
    }
    if (leseaktiv) {
        int32_t g = 0;
        uint32_t h = Mem_AllocTeil(area ? bytes : c, sp, &g);
        if (!h) return nullref;
        if (zeiger) *zeiger = Mem_Adresse(h);
        if (kapazitaet) *kapazitaet = c;
        return Ref_Speicher(TEXT_BLOCK, h);
    }
    MemFreiListe& l = sp->m_zellfrei;
    if (l.kopf != 0) {
        const uint32_t h = l.kopf;
        auto* z = reinterpret_cast<TextZelle*>(Mem_Adresse(h));
        if (z->frei == 0) {
            Satz_MeldIntern(3026);
            return nullref;
        }
        if (Ref_Null(z->naechste))
            l.kopf = l.ende = 0;
        else
            l.kopf = z->naechste.adr;
        z->frei = 0;
        if (zeiger) *zeiger = z;
        if (kapazitaet) *kapazitaet = z->kapazitaet;
        return Ref_Speicher(TEXT_ZELLEN, h);
    }
    c = std::min(c, MEMZELLE_MAX);
    int32_t g = 0;
    uint32_t h = Mem_AllocTeil(c + ZELLKOPF, sp, &g);
    if (!h) return nullref;
    auto* z = reinterpret_cast<TextZelle*>(Mem_Adresse(h));
    Neue_Zelle(z, c);
    if (zeiger) *zeiger = z;
    if (kapazitaet) *kapazitaet = c;
    return Ref_Speicher(TEXT_ZELLEN, h);
}

int Mem_FreeZelle(const FarRef& zelle, CKalDoc* area) {
    TextZelle* z = Zelle_Aendern(zelle, area);
    if (!z) return 1;
    if (z->frei == 1) {
        Satz_MeldIntern(3025);
        return 1;
    }
    z->frei = 1;
    z->naechste = nullref;
    Zelle_Anhaengen(area, zelle);
    return 0;
}

namespace {

// True when every character is below 256 (an OR over the text; no early exit,
// so the loop runs wide).
bool Ist_Schmal(const char16_t* text, int32_t n) {
    char16_t oder = 0;
    for (int32_t i = 0; i < n; ++i)
        oder = static_cast<char16_t>(oder | text[i]);
    return oder < 0x100;
}

// A text of one byte a character in a block of its own, in a memory area;
// null when the text is not such a text or no block can be had.
// A block for n > 0 bytes of a text kept one byte a character, in an area held
// in memory; null where there is none (paged or disk areas, no memory). *ziel
// receives where the bytes go.
FarRef Block8_Holen(int32_t n, CKalDoc* area, uint8_t** ziel) {
    if (!area || n <= 0) return nullref;
    const int ort = Speicher_Ort(area);
    if (ort == DATENORT_P || ort == DATENORT_D) return nullref;
    int32_t g = 0;
    const uint32_t h = Mem_AllocTeil(n, Speicher_Von(area), &g);
    if (!h) return nullref;
    *ziel = Mem_Adresse(h);
    return Ref_Speicher(TEXT_BLOCK8, h);
}

FarRef Schmal_Speichern(const char16_t* text, int32_t n, CKalDoc* area) {
    if (!Ist_Schmal(text, n)) return nullref;
    uint8_t* ziel = nullptr;
    const FarRef ref = Block8_Holen(n, area, &ziel);
    for (int32_t i = 0; !Ref_Null(ref) && i < n; ++i)
        ziel[i] = static_cast<uint8_t>(text[i]);
    return ref;
}

constexpr int32_t KOPF = sizeof(SatzKopf); // a multiple of 4: what follows a header starts on a handle
static_assert(KOPF % 4 == 0 && sizeof(FarRef) % 4 == 0);

// Whether a new header with anhang bytes behind it can take one chunk of the
// arena: not where the area keeps its headers in the page file or has a freed
// header to reuse.
bool Kopf_MitAnhangMoeglich(CKalDoc* area, int32_t anhang) {
    const int ort = Speicher_Ort(area);
    const SatzSpeicher* sp = Speicher_Von(area);
    return ort != DATENORT_P && ort != DATENORT_D && sp->m_satzfrei.kopf == 0 &&
           anhang <= sp->m_memblockgr - 64 - KOPF;
}

// That header as Mem_AllocSatz gives it, and its handle; 0 when no chunk can be had.
uint32_t Kopf_MitAnhang(CKalDoc* area, int32_t anhang, SatzKopf** kopf) {
    int32_t g = 0;
    const uint32_t h = Mem_AllocTeil(KOPF + anhang, Speicher_Von(area), &g);
    if (!h) return 0;
    auto* k = reinterpret_cast<SatzKopf*>(Mem_Adresse(h));
    *k = SatzKopf{};
    k->kennung = 'S';
    k->besitzer = BESITZER_KEINER;
    k->markerbits = 0x20;
    k->markzeichen = u' ';
    *kopf = k;
    return h;
}

} // namespace

FarRef Mem_AllocSatzMitText8(const char16_t* text, int32_t n, CKalDoc* area, SatzKopf** kopf) {
    *kopf = nullptr;
    if (!leseaktiv || !area || n <= 0 || !Kopf_MitAnhangMoeglich(area, n) || !Ist_Schmal(text, n))
        return nullref;
    SatzKopf* k = nullptr;
    const uint32_t h = Kopf_MitAnhang(area, n, &k);
    if (!h) return nullref;
    const uint32_t th = h + KOPF / 4;
    uint8_t* ziel = Mem_Adresse(th);
    for (int32_t i = 0; i < n; ++i)
        ziel[i] = static_cast<uint8_t>(text[i]);
    k->text = Ref_Speicher(TEXT_BLOCK8, th);
    k->laenge = static_cast<int16_t>(n);
    *kopf = k;
    return Ref_Speicher(SATZ_MEM, h);
}

FarRef Mem_AllocSatzMitBytes(const uint8_t* text, int32_t n, CKalDoc* area, bool mitverweis,
                             SatzKopf** kopf) {
    *kopf = nullptr;
    if (!area || n <= 0) return nullref;
    SatzSpeicher* sp = Speicher_Von(area);
    const int32_t kurz = mitverweis ? static_cast<int32_t>(sizeof(FarRef)) : 0;
    if (sp->m_zellfrei.kopf != 0 || (mitverweis && sp->m_kurzfrei != 0) ||
        !Kopf_MitAnhangMoeglich(area, kurz + n))
        return nullref;
    SatzKopf* k = nullptr;
    const uint32_t h = Kopf_MitAnhang(area, kurz + n, &k);
    if (!h) return nullref;
    if (kurz) Block_Zurueck(sp->m_kurzfrei, h + KOPF / 4, sizeof(FarRef)); // as Zusatz_Frei leaves one
    const uint32_t th = h + (KOPF + kurz) / 4;
    std::memcpy(Mem_Adresse(th), text, static_cast<size_t>(n));
    k->text = Ref_Speicher(TEXT_BLOCK8, th);
    k->laenge = static_cast<int16_t>(n);
    *kopf = k;
    return Ref_Speicher(SATZ_MEM, h);
}

FarRef Mem_StoreText(const char16_t* text, int32_t n, CKalDoc* area) {
    if (n < 0) return nullref;
    if (leseaktiv)
        if (const FarRef schmal = Schmal_Speichern(text, n, area); !Ref_Null(schmal)) return schmal;
    void* p = nullptr;
    int32_t kap = 0;
    const FarRef erste = Mem_AllocZelle(2 * n, area, &p, &kap);
    if (Ref_Null(erste)) return nullref;
    if (Ref_Art(erste) == TEXT_BLOCK) {
        if (n > 0) std::memcpy(p, text, 2 * static_cast<size_t>(n));
        return erste;
    }
    auto* z = static_cast<TextZelle*>(p);
    z->naechste = nullref;
    FarRef akt = erste;
    int32_t pos = 0;
    for (;;) {
        const int32_t k = std::min(n - pos, kap / 2);
        if (k > 0) std::memcpy(Zelle_Daten(z), text + pos, 2 * static_cast<size_t>(k));
        pos += k;
        if (pos == n) return erste;
        void* p2 = nullptr;
        int32_t kap2 = 0;
        const FarRef neu = Mem_AllocZelle(2 * (n - pos), area, &p2, &kap2);
        if (Ref_Null(neu)) {
            Mem_FreeZellen(erste, n, area);
            return nullref;
        }
        z = Zelle_Aendern(akt, area); // the new cell may have taken the slot of this one
        if (!z) {
            Mem_FreeZelle(neu, area);
            Mem_FreeZellen(erste, n, area);
            return nullref;
        }
        z->naechste = neu;
        z = Zelle_Aendern(neu, area);
        if (!z) {
            Mem_FreeZellen(erste, n, area);
            return nullref;
        }
        z->naechste = nullref;
        kap = z->kapazitaet;
        akt = neu;
    }
}

FarRef Mem_StoreTextMenge(const char16_t* text, int32_t n, CKalDoc* area) {
    if (area && Speicher_Von(area)->m_zellfrei.kopf == 0)
        if (const FarRef schmal = Schmal_Speichern(text, n, area); !Ref_Null(schmal)) return schmal;
    return Mem_StoreText(text, n, area);
}

FarRef Mem_StoreTextMenge8(const uint8_t* text, int32_t n, CKalDoc* area) {
    if (area && Speicher_Von(area)->m_zellfrei.kopf == 0) {
        uint8_t* ziel = nullptr;
        if (const FarRef ref = Block8_Holen(n, area, &ziel); !Ref_Null(ref)) {
            std::memcpy(ziel, text, static_cast<size_t>(n));
            return ref;
        }
    }
    const std::u16string breit(text, text + std::max(n, 0));
    return Mem_StoreText(breit.data(), n, area);
}

FarRef Mem_StoreText2(const char16_t* worte, int32_t n, CKalDoc* area) {
    if (const FarRef schmal = Schmal_Speichern(worte, n, area); !Ref_Null(schmal)) return schmal;
    return Mem_StoreText(worte, n, area);
}

void Mem_FreeZellen(const FarRef& text, int32_t laenge, CKalDoc* area) {
    switch (Ref_Art(text)) {
    case TEXT_BLOCK:
    case TEXT_BLOCK8: {
        const int32_t bytes = Ref_Art(text) == TEXT_BLOCK ? 2 * laenge : laenge;
        if (laenge > 0 &&
            bytes > ZELLKOPF) { // the block becomes a cell; a smaller one returns with the arena
            auto* z = reinterpret_cast<TextZelle*>(Mem_Adresse(text.adr));
            Neue_Zelle(z, (bytes - ZELLKOPF) & ~1); // whole characters
            Mem_FreeZelle(Ref_Speicher(TEXT_ZELLEN, text.adr), area);
        }
        break;
    }
    case TEXT_ZELLEN:
    case TEXT_PAGZELLEN: {
        FarRef akt = text;
        while (!Ref_Null(akt)) {
            TextZelle* z = Get_Zelle(akt, area);
            if (!z) break;
            const FarRef next = z->naechste;
            if (Mem_FreeZelle(akt, area)) break;
            akt = next;
        }
        break;
    }
    default:
        break;
    }
}

namespace {

// Copies laenge characters of a cell chain; false when the chain ends or
// breaks before.
bool Kette_Lesen(FarRef akt, int32_t laenge, CKalDoc* area, char16_t* puffer) {
    int32_t pos = 0;
    while (pos < laenge) {
        TextZelle* z = Get_Zelle(akt, area);
        if (!z) return false;
        const int32_t k = std::min(laenge - pos, z->kapazitaet / 2);
        if (k <= 0 && Ref_Null(z->naechste)) return false;
        if (k > 0) std::memcpy(puffer + pos, Zelle_Daten(z), 2 * static_cast<size_t>(k));
        pos += k;
        akt = z->naechste;
    }
    return true;
}

// Copies laenge characters of a memory text of any kind but the file's; false
// when the text cannot be read so.
bool Speicher_Lesen(const FarRef& text, int32_t laenge, CKalDoc* area, char16_t* puffer) {
    switch (Ref_Art(text)) {
    case TEXT_BLOCK:
        std::memcpy(puffer, Mem_Adresse(text.adr), 2 * static_cast<size_t>(laenge));
        return true;
    case TEXT_BLOCK8: {
        const uint8_t* q = Mem_Adresse(text.adr);
        for (int32_t i = 0; i < laenge; ++i)
            puffer[i] = q[i];
        return true;
    }
    case TEXT_ZELLEN:
    case TEXT_PAGZELLEN:
        return Kette_Lesen(text, laenge, area, puffer);
    default:
        return false;
    }
}

} // namespace

int Get_SatzText(const FarRef& satz, CKalDoc* area, char16_t* puffer) {
    SatzKopf* k = Get_Satz(satz, area);
    if (!k) {
        Satz_MeldIntern(3374);
        return 1;
    }
    const int32_t laenge = k->laenge;
    const FarRef text = k->text;
    if (laenge <= 0) return 0;
    if (Ref_Art(text) == TEXT_DATEI) return GetSatzFromZelle(text, puffer, laenge, area);
    if (Speicher_Lesen(text, laenge, area, puffer)) return 0;
    Satz_MeldIntern(3374);
    return 1;
}

const uint8_t* Get_SatzText8(const SatzKopf* k) {
    return k && k->laenge > 0 && Ref_Art(k->text) == TEXT_BLOCK8 ? Mem_Adresse(k->text.Adr()) : nullptr;
}

int Get_SatzText2(const FarRef& satz, CKalDoc* area, char16_t* puffer) {
    SatzKopf* k = Get_Satz(satz, area);
    if (!k) return 1;
    const int32_t laenge = k->laenge;
    const FarRef text2 = Satz_Zusatz(*k).text2;
    if (laenge <= 0) return 0;
    return Speicher_Lesen(text2, laenge, area, puffer) ? 0 : 1;
}

void Free_SatzText2(const FarRef& satz, CKalDoc* area) {
    SatzKopf* k = Get_Satz(satz, area);
    if (!k || Ref_Null(Satz_Zusatz(*k).text2)) return;
    const FarRef text2 = Satz_Zusatz(*k).text2;
    const int32_t laenge = k->laenge;
    Mem_FreeZellen(text2, laenge, area);
    if ((k = Get_Satz(satz, area)))
        if (SatzZusatz* z = Zusatz_Vorhanden(k)) z->text2 = nullref;
}

int Text2_Setzen(const FarRef& satz, CKalDoc* area, const FarRef& text2, int32_t laenge) {
    SatzKopf* k = Get_Satz(satz, area);
    if (SatzZusatz* z = k ? Zusatz_Schreiben(k, area) : nullptr) {
        z->text2 = text2;
        return 0;
    }
    Mem_FreeZellen(text2, laenge, area);
    return 1;
}

namespace {

// Reads exactly n bytes at off, or as many as the file has; errno value or 0.
int Lies_Datei(int fd, uint64_t off, uint8_t* ziel, size_t n, size_t* gelesen) {
    *gelesen = 0;
    while (*gelesen < n) {
        ssize_t r = ::pread(fd, ziel + *gelesen, n - *gelesen, static_cast<off_t>(off + *gelesen));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return errno ? errno : EIO;
        if (r == 0) break;
        *gelesen += static_cast<size_t>(r);
    }
    return 0;
}

constexpr size_t VORLESE_BYTES = size_t{64} << 10;

// Up to n bytes of the area's file from off, out of what was read ahead;
// refilled around them when they are not all there (behind them when the walk
// goes backwards). *gelesen is below n only at the file's end. 0 or an errno value.
int Vorgelesen(CKalDoc* area, uint64_t off, size_t n, const unsigned char** daten, size_t* gelesen) {
    CDatei& f = area->m_datei;
    const int fd = f.m_exklhandle;
    if (f.m_vorlesefd != fd || off < f.m_vorleseab || off + n > f.m_vorleseab + f.m_vorlese.size()) {
        const size_t groesse = std::max(n, VORLESE_BYTES);
        uint64_t ab = off;
        if (f.m_vorlesefd == fd && off < f.m_vorleseab && off + n > groesse) ab = off + n - groesse;
        f.m_vorlesefd = DATEI_KEINHANDLE;
        f.m_vorlese.resize(groesse);
        size_t r = 0;
        if (int fehler = Lies_Datei(fd, ab, f.m_vorlese.data(), groesse, &r)) return fehler;
        f.m_vorlese.resize(r);
        f.m_vorleseab = ab;
        f.m_vorlesefd = fd;
    }
    const uint64_t ende = std::min<uint64_t>(off + n, f.m_vorleseab + f.m_vorlese.size());
    *daten = f.m_vorlese.data() + (off - f.m_vorleseab);
    *gelesen = off < ende ? static_cast<size_t>(ende - off) : 0;
    return 0;
}

// The text of kind 3 in the file; false with *fehler (errno value, or 0 when
// the file no longer holds what was read from it).
bool Datei_Text(CKalDoc* area, uint64_t off, int32_t laenge, char16_t* puffer, int* fehler) {
    *fehler = 0;
    const int enc = area->m_datei.m_att.m_encoding;
    const unsigned char* bytes = nullptr;
    size_t gelesen = 0;
    try {
        switch (enc) {
        case ENCODING_CHAR: {
            const auto n = static_cast<size_t>(laenge);
            *fehler = Vorgelesen(area, off, n, &bytes, &gelesen);
            if (*fehler || gelesen != n) return false;
            for (size_t i = 0; i < n; ++i)
                puffer[i] = bytes[i];
            return true;
        }
        case ENCODING_UCB:
        case ENCODING_UCL: {
            const size_t n = 2 * static_cast<size_t>(laenge);
            *fehler = Vorgelesen(area, off, n, &bytes, &gelesen);
            if (*fehler || gelesen != n) return false;
            const int hi = enc == ENCODING_UCB ? 0 : 1;
            for (int32_t i = 0; i < laenge; ++i) {
                const unsigned char a = bytes[2 * size_t(i) + size_t(hi)];
                const unsigned char b = bytes[2 * size_t(i) + size_t(1 - hi)];
                puffer[i] = static_cast<char16_t>((a << 8) | b);
            }
            return true;
        }
        case ENCODING_UTF: {
            const size_t n = 3 * static_cast<size_t>(laenge) + 200;
            *fehler = Vorgelesen(area, off, n, &bytes, &gelesen);
            if (*fehler) return false;
            const auto* lf = static_cast<const unsigned char*>(std::memchr(bytes, '\n', gelesen));
            size_t ende;
            if (!lf) {
                // The last line of a file may have no line end; within the file a missing one is an error.
                if (gelesen == n) return false;
                ende = gelesen;
            } else {
                ende = static_cast<size_t>(lf - bytes);
                if (ende > 0 && bytes[ende - 1] == '\r') --ende;
            }
            const std::u16string t =
                kalw::Utf8ToU16(std::string_view(reinterpret_cast<const char*>(bytes), ende));
            if (t.size() < static_cast<size_t>(laenge)) return false;
            std::memcpy(puffer, t.data(), 2 * static_cast<size_t>(laenge));
            return true;
        }
        default:
            return false;
        }
    } catch (...) {
        *fehler = ENOMEM;
        return false;
    }
}

} // namespace

int GetSatzFromZelle(const FarRef& text, char16_t* puffer, int32_t laenge, CKalDoc* area) {
    int fehler = 0;
    if (area && area->m_exklusiv && area->m_datei.m_exklhandle >= 0 && !area->m_liest &&
        Datei_Text(area, Ref_Offset(text), laenge, puffer, &fehler))
        return 0;
    // Never hand back bytes that are not the record: the text says what happened.
    static constexpr char16_t meldung[] = u"Error GetSatzFromZelle";
    constexpr int32_t mlen = static_cast<int32_t>(sizeof meldung / sizeof(char16_t)) - 1;
    for (int32_t i = 0; i < laenge; ++i)
        puffer[i] = i < mlen ? meldung[i] : u' ';
    if (area && !area->m_schliessen) {
        Satz_MeldDatei(3062, area->m_dateiname, fehler);
    } else if (!area) {
        Meld_InternError(meldung);
    }
    if (area) area->m_schliessen = 1;
    return 1;
}

FarRef Mem_StoreTabText(const char16_t* anzeige, int32_t anzlaenge, CKalDoc* area, int tabweite,
                        char16_t* arbpuf, int32_t* laenge) {
    const int32_t n =
        Compress_Tabs(arbpuf, anzeige, anzlaenge, tabweite, area->m_format.fuellzeichen, nullptr, area);
    if (laenge) *laenge = n;
    return Mem_StoreText(arbpuf, n, area);
}

int32_t Get_SatzTextTab(const FarRef& satz, char16_t* anzeige, CKalDoc* area, int tabweite, char* arten,
                        char16_t* text, int32_t* laenge) {
    SatzKopf* k = Get_Satz(satz, area);
    const int32_t n = k ? k->laenge : LAENGE_UNLINKED;
    if (laenge) *laenge = n;
    if (n < 0) return n;
    Get_SatzText(satz, area, text);
    return Expand_Tabs(anzeige, text, arten, tabpuffer, n, maxsatzlen, tabweite, area->m_format.fuellzeichen,
                       nullptr, area);
}
