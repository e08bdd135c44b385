// The page file of a store and its three caches (record headers, text cells,
// undo items). Facts that shaped it:
// - Objects are appended at the page end and recycled through free lists; the
//   first 64 bytes hold "kalw.pagefile", so offset 0 is never an object.
// - Twelve slots per cache, least recently used first; a slot is written back
//   only when it changed (headers and undo items by their shadow copy, cells by
//   an explicit mark, their data part being large).
// - The file lives in the user's private temporary folder, is created
//   exclusively (0600) and held with an exclusive flock while it is open. Linux
//   lets anyone delete an open file, so clean-up deletes only files it can lock.
// - After a failed write or read the file's state is uncertain: it takes no
//   more writes (m_pagfehler), changed objects that cannot be written stay in
//   memory, and new objects are refused.
// - Debug builds move a slot's image to fresh memory whenever the slot is
//   reused, so a pointer kept past its moment reads freed memory in the tests.
// - Beneath the caches, new objects evicted behind the file's end are
//   collected (up to 1 MiB) and written in one go, and reads take 64 KiB pages
//   of the file (16 kept): reading or walking a file of millions of records
//   with paged headers otherwise makes a system call per header. An object
//   that changed after it was read back is still written at once. Pages
//   fetched in turn ask the kernel to read the next 4 MiB ahead (a hint only).
// - A walk resolves the same header several times a record: the slot and the
//   page used last are looked at first, and the newest slot is not stamped again.
#include "core/arbverz.h"
#include "core/kaldoc.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "core/satzintern.h"
#include "core/kalglobals.h"
#include "core/undo.h"
#include "platform/sperre.h"
#include "platform/format.h"
#include "platform/ustring.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

#ifndef NDEBUG
constexpr bool SLOTGIFT = true;
#else
constexpr bool SLOTGIFT = false;
#endif

constexpr uint32_t STEMPEL_GRENZE = 2000000000u;
constexpr int PAGSLOTS_MAX = 64;
constexpr char16_t PAGKENNUNG[] = u"kalw.pagefile"; // with its terminator: 28 bytes at offset 0

int32_t Schritt(int32_t bildlen) {
    return (bildlen + 7) & ~7;
}

// ---- file primitives ------------------------------------------------------

int Lies_Genau(int fd, uint64_t off, void* ziel, size_t n) {
    size_t gelesen = 0;
    while (gelesen < n) {
        ssize_t r = ::pread(fd, static_cast<uint8_t*>(ziel) + gelesen, n - gelesen,
                            static_cast<off_t>(off + gelesen));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return errno ? errno : EIO;
        if (r == 0) return EIO; // short: the object is not in the file
        gelesen += static_cast<size_t>(r);
    }
    return 0;
}

int Schreib_Genau(int fd, uint64_t off, const void* quelle, size_t n) {
    size_t geschrieben = 0;
    while (geschrieben < n) {
        ssize_t r = ::pwrite(fd, static_cast<const uint8_t*>(quelle) + geschrieben, n - geschrieben,
                             static_cast<off_t>(off + geschrieben));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return errno ? errno : EIO;
        if (r == 0) return ENOSPC;
        geschrieben += static_cast<size_t>(r);
    }
    return 0;
}

// ---- caches ---------------------------------------------------------------

void Cache_Freigeben(PagCache& c) {
    if (c.slots) {
        if (SLOTGIFT) {
            for (int i = 0; i < c.kapazitaet; ++i)
                std::free(c.slots[i].bild);
        }
        for (int i = 0; i < c.kapazitaet; ++i)
            c.slots[i].~PagSlot();
    }
    Mem_Free(c.slots);
    Mem_Free(c.bilder);
    Mem_Free(c.schatten);
    c.slots = nullptr;
    c.bilder = c.schatten = nullptr;
    c.kapazitaet = c.anzahl = 0;
    c.zaehler = 0;
    c.zuletzt = 0;
    std::memset(c.verzeichnis, 0, sizeof c.verzeichnis);
    c.gerettet.clear();
}

bool Cache_Einrichten(PagCache& c, int kapazitaet, int32_t bildlen, int32_t vergleichlen, uint8_t objart) {
    Cache_Freigeben(c);
    const size_t schritt = static_cast<size_t>(Schritt(bildlen));
    c.slots = static_cast<PagSlot*>(Mem_Alloc(sizeof(PagSlot) * static_cast<size_t>(kapazitaet)));
    if (!c.slots) return false;
    for (int i = 0; i < kapazitaet; ++i)
        new (&c.slots[i]) PagSlot();
    c.kapazitaet = kapazitaet;
    c.bildlen = bildlen;
    c.vergleichlen = vergleichlen;
    c.objart = objart;
    bool ok = true;
    if (SLOTGIFT) {
        for (int i = 0; i < kapazitaet; ++i)
            ok = ok && (c.slots[i].bild = static_cast<uint8_t*>(std::calloc(1, schritt)));
    } else {
        c.bilder = static_cast<uint8_t*>(Mem_Alloc(schritt * static_cast<size_t>(kapazitaet)));
        ok = c.bilder != nullptr;
        for (int i = 0; ok && i < kapazitaet; ++i)
            c.slots[i].bild = c.bilder + schritt * static_cast<size_t>(i);
    }
    if (ok && vergleichlen) {
        c.schatten = static_cast<uint8_t*>(Mem_Alloc(schritt * static_cast<size_t>(kapazitaet)));
        ok = c.schatten != nullptr;
        for (int i = 0; ok && i < kapazitaet; ++i)
            c.slots[i].schatten = c.schatten + schritt * static_cast<size_t>(i);
    }
    if (!ok) Cache_Freigeben(c);
    return ok;
}

// Bytes of the object a slot holds, as it goes to the file.
size_t Slot_Laenge(const PagCache& c, const PagSlot& s) {
    if (c.vergleichlen) return static_cast<size_t>(c.vergleichlen);
    int32_t kap = reinterpret_cast<const TextZelle*>(s.bild)->kapazitaet;
    kap = std::clamp<int32_t>(kap, 0, c.bildlen - ZELLKOPF);
    return static_cast<size_t>(ZELLKOPF + kap);
}

bool Slot_Geaendert(const PagCache& c, const PagSlot& s) {
    if (!s.art) return false;
    if (s.geaendert) return true;
    return c.vergleichlen && std::memcmp(s.bild, s.schatten, static_cast<size_t>(c.vergleichlen)) != 0;
}

// Renumbers the stamps by age so that the order survives the counter's wrap.
[[gnu::noinline, gnu::cold]] void Stempel_Neu(PagCache& c) {
    int reihe[PAGSLOTS_MAX];
    for (int i = 0; i < c.anzahl; ++i)
        reihe[i] = i;
    std::sort(reihe, reihe + c.anzahl, [&](int a, int b) { return c.slots[a].stempel < c.slots[b].stempel; });
    for (int rang = 0; rang < c.anzahl; ++rang)
        c.slots[reihe[rang]].stempel = static_cast<uint32_t>(rang);
    c.zaehler = static_cast<uint32_t>(c.anzahl);
}

inline void Stempeln(PagCache& c, PagSlot& s) {
    if (c.zaehler >= STEMPEL_GRENZE) [[unlikely]]
        Stempel_Neu(c);
    s.stempel = c.zaehler++;
}

void Pag_Fehler(SatzSpeicher* sp, int meldnr, int fehler) {
    dmsflag = 1;
    if (sp->m_pagfehler) return; // reported once; the file takes no more writes from now on
    sp->m_pagfehler = fehler ? fehler : EIO;
    Satz_MeldDatei(meldnr, sp->m_pagename, fehler);
}

// ---- collected writes and read pages ---------------------------------------

constexpr size_t SAMMEL_MAX = size_t{1} << 20;
constexpr size_t SEITE = size_t{64} << 10;
constexpr size_t SEITEN_MAX = 16;
constexpr uint64_t VORLAUF = uint64_t{4} << 20;

// Brings the file's pages held for reading up to date with bytes written at off.
void Seiten_Nachfuehren(SatzSpeicher* sp, uint64_t off, const uint8_t* p, size_t n) {
    for (PagSeite& s : sp->m_pagseiten) {
        if (s.daten.empty() || off >= s.offset + SEITE || off + n <= s.offset) continue;
        if (off > s.offset + s.daten.size()) { // a hole the page never saw: read it again when needed
            s.daten.clear();
            continue;
        }
        const uint64_t von = std::max(off, s.offset), bis = std::min(off + n, s.offset + SEITE);
        if (bis - s.offset > s.daten.size()) s.daten.resize(static_cast<size_t>(bis - s.offset));
        std::memcpy(s.daten.data() + (von - s.offset), p + (von - off), static_cast<size_t>(bis - von));
    }
}

void Seiten_Vergessen(SatzSpeicher* sp) {
    sp->m_pagseiten.clear();
    sp->m_pagseitenzaehler = 0;
    sp->m_pagseitezuletzt = 0;
    sp->m_pagvorlaufbis = 0;
    sp->m_pagseitevorher = 0;
}

// Writes straight to the file; 0 or an errno value.
int Direkt_Schreiben(SatzSpeicher* sp, uint64_t off, const uint8_t* p, size_t n) {
    const int rc = Schreib_Genau(sp->m_pagehandle, off, p, n);
    if (rc == 0) {
        sp->m_pagdateiende = std::max<uint64_t>(sp->m_pagdateiende, off + n);
        Seiten_Nachfuehren(sp, off, p, n);
    }
    return rc;
}

// Writes what was collected; 0 or an errno value. After a failure the
// collected objects stay in memory, readable as before.
int Sammel_Schreiben(SatzSpeicher* sp) {
    PagSammel& g = sp->m_pagsammel;
    if (g.daten.empty()) return 0;
    if (sp->m_pagfehler) return sp->m_pagfehler;
    const int rc = Direkt_Schreiben(sp, g.anfang, g.daten.data(), g.daten.size());
    if (rc == 0) g.daten.clear();
    return rc;
}

// Writes n bytes of an object at off; 0 or an errno value. A new object (neu)
// behind the file's end joins the collected ones. Every write that falls in
// the collecting window is copied there, so the collected image never writes
// old bytes over newer ones; a changed object is written at once as well.
int Pag_Schreiben(SatzSpeicher* sp, uint64_t off, const uint8_t* p, size_t n, bool neu) {
    PagSammel& g = sp->m_pagsammel;
    const bool aktiv = !g.daten.empty();
    const bool drin = aktiv && off >= g.anfang && off + n <= g.anfang + SAMMEL_MAX;
    const bool dahinter = neu && off >= sp->m_pagdateiende;
    if (aktiv && !drin && (dahinter || (off < g.anfang + SAMMEL_MAX && off + n > g.anfang))) {
        if (int rc = Sammel_Schreiben(sp)) return rc;
        return Pag_Schreiben(sp, off, p, n, neu);
    }
    if (!drin && !dahinter) return Direkt_Schreiben(sp, off, p, n);
    if (!aktiv) // from the file's end when the object lies near it: objects evicted out of order join too
        g.anfang = off + n <= sp->m_pagdateiende + SAMMEL_MAX ? sp->m_pagdateiende : off;
    try {
        const size_t ende = static_cast<size_t>(off + n - g.anfang);
        if (g.daten.size() < ende) g.daten.resize(ende);
    } catch (const std::bad_alloc&) {
        if (int rc = Sammel_Schreiben(sp)) return rc;
        return Direkt_Schreiben(sp, off, p, n);
    }
    std::memcpy(g.daten.data() + (off - g.anfang), p, n);
    if (!neu)
        if (int rc = Direkt_Schreiben(sp, off, p, n)) return rc;
    return g.daten.size() >= SAMMEL_MAX ? Sammel_Schreiben(sp) : 0;
}

// Asks the kernel to read ahead of a walk through the file: when the page
// fetched follows the one fetched before, the next VORLAUF bytes behind it are
// read into the page cache while the walk works on the pages it holds. Only a
// hint: nothing is read into memory of ours and no failure is reported.
void Vorlauf(SatzSpeicher* sp, uint64_t seite) {
    const bool folgt = seite == sp->m_pagseitevorher + SEITE;
    sp->m_pagseitevorher = seite;
    if (!folgt || seite + SEITE + VORLAUF / 2 < sp->m_pagvorlaufbis) return;
    const uint64_t von = std::max(seite + SEITE, sp->m_pagvorlaufbis);
    const uint64_t bis = seite + SEITE + VORLAUF;
    sp->m_pagvorlaufbis = bis;
    ::posix_fadvise(sp->m_pagehandle, static_cast<off_t>(von), static_cast<off_t>(bis - von),
                    POSIX_FADV_WILLNEED);
}

// The held page of the file at seite (a multiple of SEITE), read when missing;
// null with *fehler (errno value) when it cannot be had.
PagSeite* Seite_Holen(SatzSpeicher* sp, uint64_t seite, int* fehler) {
    *fehler = 0;
    std::vector<PagSeite>& seiten = sp->m_pagseiten;
    if (sp->m_pagseitezuletzt < seiten.size()) {
        PagSeite& t = seiten[sp->m_pagseitezuletzt];
        if (t.offset == seite && !t.daten.empty()) return &t;
    }
    for (size_t i = 0; i < seiten.size(); ++i) {
        if (seiten[i].offset == seite && !seiten[i].daten.empty()) {
            sp->m_pagseitezuletzt = i;
            return &seiten[i];
        }
    }
    PagSeite* s = nullptr;
    try {
        if (seiten.size() < SEITEN_MAX) {
            s = &seiten.emplace_back();
        } else {
            s = &*std::min_element(seiten.begin(), seiten.end(), [](const PagSeite& a, const PagSeite& b) {
                return a.stempel < b.stempel;
            });
        }
        s->daten.resize(SEITE);
    } catch (const std::bad_alloc&) {
        *fehler = ENOMEM;
        return nullptr;
    }
    sp->m_pagseitezuletzt = static_cast<size_t>(s - seiten.data());
    s->offset = seite;
    Vorlauf(sp, seite);
    size_t r = 0;
    while (r < SEITE) {
        const ssize_t k =
            ::pread(sp->m_pagehandle, s->daten.data() + r, SEITE - r, static_cast<off_t>(seite + r));
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) *fehler = errno ? errno : EIO;
        if (k <= 0) break;
        r += static_cast<size_t>(k);
    }
    s->daten.resize(*fehler ? 0 : r);
    return *fehler ? nullptr : s;
}

// Reads [off, off + n): collected bytes from memory, the rest from the file's
// pages; *gelesen fewer when the file ends. 0 or an errno value.
int Pag_Lesen(SatzSpeicher* sp, uint64_t off, uint8_t* ziel, size_t n, size_t* gelesen) {
    const PagSammel& g = sp->m_pagsammel;
    const uint64_t sende = g.anfang + g.daten.size();
    *gelesen = 0;
    while (*gelesen < n) {
        const uint64_t pos = off + *gelesen;
        size_t k;
        if (!g.daten.empty() && pos >= g.anfang && pos < sende) {
            k = static_cast<size_t>(std::min<uint64_t>(n - *gelesen, sende - pos));
            std::memcpy(ziel + *gelesen, g.daten.data() + (pos - g.anfang), k);
        } else {
            const uint64_t seite = pos - pos % SEITE;
            int rc = 0;
            PagSeite* s = Seite_Holen(sp, seite, &rc);
            if (!s) return rc;
            if (pos >= seite + s->daten.size()) return 0; // the file ends here
            uint64_t bis = std::min<uint64_t>(off + n, seite + s->daten.size());
            if (!g.daten.empty() && pos < g.anfang) bis = std::min(bis, g.anfang);
            k = static_cast<size_t>(bis - pos);
            std::memcpy(ziel + *gelesen, s->daten.data() + (pos - seite), k);
            s->stempel = sp->m_pagseitenzaehler++;
        }
        *gelesen += k;
    }
    return 0;
}

int Pag_LesenGenau(SatzSpeicher* sp, uint64_t off, uint8_t* ziel, size_t n) {
    size_t gelesen = 0;
    if (int rc = Pag_Lesen(sp, off, ziel, n, &gelesen)) return rc;
    return gelesen == n ? 0 : EIO; // short: the object is not in the file
}

// A cell, header and data, as Pag_LiesZelle reads it.
int Pag_ZelleLesen(SatzSpeicher* sp, uint64_t off, TextZelle* zelle, int32_t maxkapazitaet) {
    auto* ziel = reinterpret_cast<uint8_t*>(zelle);
    size_t gelesen = 0;
    if (int rc = Pag_Lesen(sp, off, ziel, ZELLKOPF, &gelesen)) return rc;
    if (gelesen < ZELLKOPF || zelle->kennung != 'Z' || zelle->kapazitaet < 0 ||
        zelle->kapazitaet > maxkapazitaet)
        return EIO;
    const size_t daten = static_cast<size_t>(zelle->kapazitaet);
    if (int rc = Pag_Lesen(sp, off + ZELLKOPF, ziel + ZELLKOPF, daten, &gelesen)) return rc;
    return gelesen < daten ? EIO : 0;
}

// Makes the object of a slot safe before the slot is reused: written to the
// file, or kept in memory once the file takes no more writes. False: neither.
bool Slot_Sichern(SatzSpeicher* sp, PagCache& c, PagSlot& s) {
    if (!Slot_Geaendert(c, s)) return true;
    const size_t len = Slot_Laenge(c, s);
    if (!sp->m_pagfehler) {
        int rc = Pag_Schreiben(sp, s.schluessel, s.bild, len, s.neu != 0);
        if (rc == 0) {
            if (c.vergleichlen) std::memcpy(s.schatten, s.bild, len);
            s.geaendert = 0;
            return true;
        }
        Pag_Fehler(sp, 3070, rc);
    }
    try {
        c.gerettet[s.schluessel].assign(s.bild, s.bild + len);
    } catch (...) {
        return false;
    }
    s.geaendert = 0;
    return true;
}

int Pag_Erstellen(SatzSpeicher* sp);

// A slot for an object: an unused one, or the least recently used one after
// its object was made safe. Null when the file cannot be had, or for a new
// object (neu) when the file takes no more writes.
PagSlot* Slot_Nehmen(SatzSpeicher* sp, PagCache& c, bool neu) {
    if (sp->m_pagehandle < 0 && Pag_Erstellen(sp) != 0) return nullptr;
    if (neu && sp->m_pagfehler) return nullptr;
    PagSlot* s;
    if (c.anzahl < c.kapazitaet) {
        s = &c.slots[c.anzahl++];
    } else {
        s = &c.slots[0];
        uint32_t bester = STEMPEL_GRENZE;
        for (int i = 0; i < c.anzahl; ++i) {
            if (c.slots[i].stempel < bester) {
                bester = c.slots[i].stempel;
                s = &c.slots[i];
            }
        }
        if (!Slot_Sichern(sp, c, *s)) return nullptr;
        if (SLOTGIFT) {
            const size_t schritt = static_cast<size_t>(Schritt(c.bildlen));
            if (auto* frisch = static_cast<uint8_t*>(std::malloc(schritt))) {
                std::memset(s->bild, 0xDB, schritt);
                std::free(s->bild);
                s->bild = frisch;
            }
        }
    }
    if (c.vergleichlen) {
        std::memset(s->bild, 0, static_cast<size_t>(c.bildlen));
        std::memset(s->schatten, 0, static_cast<size_t>(c.bildlen));
    } else {
        std::memset(s->bild, 0, ZELLKOPF);
    }
    s->art = 0;
    s->schluessel = 0;
    s->geaendert = 0;
    s->neu = 0;
    Stempeln(c, *s);
    c.zuletzt = static_cast<int>(s - c.slots);
    return s;
}

size_t Verzeichnis_Platz(uint64_t off) {
    return static_cast<size_t>((off * 0x9E3779B97F4A7C15ull) >> 58); // 64 places
}

PagSlot* Slot_Suchen(PagCache& c, uint64_t off) {
    if (c.zuletzt < c.anzahl) {
        PagSlot& z = c.slots[c.zuletzt];
        if (z.art && z.schluessel == off) return &z;
    }
    uint8_t& platz = c.verzeichnis[Verzeichnis_Platz(off)];
    if (platz < c.anzahl) {
        PagSlot& z = c.slots[platz];
        if (z.art && z.schluessel == off) return &z;
    }
    for (int i = 0; i < c.anzahl; ++i) {
        if (c.slots[i].art && c.slots[i].schluessel == off) {
            platz = static_cast<uint8_t>(i);
            return &c.slots[i];
        }
    }
    return nullptr;
}

// The slot s now holds the object at its key.
void Slot_Verzeichnen(PagCache& c, const PagSlot& s) {
    c.verzeichnis[Verzeichnis_Platz(s.schluessel)] = static_cast<uint8_t>(&s - c.slots);
}

// Resolution of an existing object at off through cache c; null when it cannot be had.
uint8_t* Cache_Holen(SatzSpeicher* sp, PagCache& c, uint64_t off, int32_t minlen, bool aendern) {
    if (PagSlot* s = Slot_Suchen(c, off)) {
        // The newest slot keeps its place in the order without a new stamp.
        if (s->stempel + 1 != c.zaehler) Stempeln(c, *s);
        c.zuletzt = static_cast<int>(s - c.slots);
        if (aendern) s->geaendert = 1;
        return s->bild;
    }
    if (sp->m_pagehandle < 0 || !c.slots) return nullptr;
    if (off < static_cast<uint64_t>(sp->m_pagbasis) ||
        off + static_cast<uint64_t>(minlen) > static_cast<uint64_t>(sp->m_pagende))
        return nullptr; // no object of this file starts there
    PagSlot* s = Slot_Nehmen(sp, c, false);
    if (!s) return nullptr;
    // Objects are kept in memory only after a failed write: mostly none, and no hash is computed then.
    auto gerettet = c.gerettet.empty() ? c.gerettet.end() : c.gerettet.find(off);
    if (gerettet != c.gerettet.end()) {
        std::memcpy(s->bild, gerettet->second.data(), gerettet->second.size());
        if (c.vergleichlen) std::memcpy(s->schatten, s->bild, static_cast<size_t>(c.vergleichlen));
        c.gerettet.erase(gerettet);
        s->geaendert = 1; // still not in the file
    } else if (c.vergleichlen) {
        int rc = Pag_LesenGenau(sp, off, s->bild, static_cast<size_t>(c.bildlen));
        if (rc) {
            Pag_Fehler(sp, 3062, rc);
            return nullptr;
        }
        std::memcpy(s->schatten, s->bild, static_cast<size_t>(c.vergleichlen));
    } else {
        int rc = Pag_ZelleLesen(sp, off, reinterpret_cast<TextZelle*>(s->bild), c.bildlen - ZELLKOPF);
        if (rc) {
            Pag_Fehler(sp, 3062, rc);
            return nullptr;
        }
    }
    s->art = c.objart;
    s->schluessel = off;
    Slot_Verzeichnen(c, *s);
    if (aendern) s->geaendert = 1;
    return s->bild;
}

// Writes every changed slot; false when one could not be written.
bool Cache_Schreiben(SatzSpeicher* sp, PagCache& c) {
    bool ok = true;
    for (int i = 0; i < c.anzahl; ++i) {
        PagSlot& s = c.slots[i];
        if (!Slot_Geaendert(c, s)) continue;
        if (sp->m_pagfehler) {
            ok = false;
            continue;
        }
        const size_t len = Slot_Laenge(c, s);
        int rc = Pag_Schreiben(sp, s.schluessel, s.bild, len, s.neu != 0);
        if (rc) {
            Pag_Fehler(sp, 3070, rc);
            ok = false;
            continue;
        }
        s.neu = 0;
        if (c.vergleichlen) std::memcpy(s.schatten, s.bild, len);
        s.geaendert = 0;
    }
    return ok;
}

std::string Native(const std::u16string& name) {
    return kalw::NameToNative(name);
}

// The page file directory: the private temporary folder of every temporary file.
bool Pag_Verzeichnis(std::u16string* verz) {
    const std::optional<std::u16string> t = Get_TempPrivat(TEMP_NORMAL);
    if (!t) return false;
    *verz = *t;
    while (verz->size() > 1 && verz->back() == u'/')
        verz->pop_back();
    return !verz->empty();
}

// Creates the page file of a store: 0, 1 failed, 4 no temporary directory.
int Pag_Erstellen(SatzSpeicher* sp) {
    CKalDoc* doc = Speicher_Doc(sp);
    std::u16string verz;
    if (!Pag_Verzeichnis(&verz)) return 4;
    const int nummer = doc ? doc->m_doknum : 99;
    char zahlen[40]; // "KALW_%.10d_%.2d_%s.PAG" with the process id, the area number and the computer name
    std::snprintf(zahlen, sizeof zahlen, "KALW_%.10d_%.2d_", prozessnr, nummer);
    const std::u16string name = verz + u"/" + kalw::AsciiToU16(zahlen) + rechnername + u".PAG";
    const std::string pfad = Native(name);
    int fd = -1;
    for (int versuch = 0; versuch < 3 && fd < 0; ++versuch) {
        kalw::Sperre_LoescheWennFrei(pfad);
        fd = ::open(pfad.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) continue;
        struct stat st;
        // Another instance's clean-up may have taken the file between creation and lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
            ::close(fd);
            fd = -1;
        }
    }
    bool ok = fd >= 0 && Schreib_Genau(fd, 0, PAGKENNUNG, sizeof PAGKENNUNG) == 0;
    const int kap = std::clamp(pagcacheslots, 3, PAGSLOTS_MAX);
    const int32_t zellbild = ZELLKOPF + Pag_ZellRaum();
    ok = ok && Cache_Einrichten(sp->m_satzcache, kap, sizeof(SatzKopf), sizeof(SatzKopf), SATZ_PAG) &&
         Cache_Einrichten(sp->m_zellcache, kap, zellbild, 0, TEXT_PAGZELLEN) &&
         Cache_Einrichten(sp->m_undocache, kap, UNDOPOSTEN_LEN, UNDOPOSTEN_LEN, SATZ_PAG);
    if (!ok) {
        if (fd >= 0) {
            ::unlink(pfad.c_str());
            ::close(fd);
        }
        Cache_Freigeben(sp->m_satzcache);
        Cache_Freigeben(sp->m_zellcache);
        Cache_Freigeben(sp->m_undocache);
        if (doc) Meld_ERR(kalw::Str_Format(Get_ResString(3050), name));
        dmsflag = 1;
        return 1;
    }
    sp->m_pagehandle = fd;
    sp->m_pagename = name;
    sp->m_pagfehler = 0;
    sp->m_pagbasis = sp->m_pagende;
    sp->m_pagdateiende = static_cast<uint64_t>(sp->m_pagbasis); // below it nothing is ever collected
    sp->m_pagsammel.daten.clear();
    Seiten_Vergessen(sp);
    return 0;
}

} // namespace

int32_t Pag_ZellRaum() {
    return 2 * std::max(maxsatzlen, 1);
}

int Pag_Open(CKalDoc* area, int schliessen) {
    SatzSpeicher* sp = Speicher_Von(area);
    if (sp->m_pagehandle >= 0) {
        if (schliessen) Pag_Close(area);
        return 0;
    }
    if (schliessen) return 0; // nothing open: clearing an area creates no file
    return Pag_Erstellen(sp);
}

void Pag_Schliessen(SatzSpeicher* sp, bool global) {
    if (sp->m_pagehandle >= 0) {
        if (!removepagefile) {
            Cache_Schreiben(sp, sp->m_satzcache);
            Cache_Schreiben(sp, sp->m_zellcache);
            Cache_Schreiben(sp, sp->m_undocache);
            if (int rc = Sammel_Schreiben(sp)) Pag_Fehler(sp, 3070, rc);
        } else {
            ::unlink(Native(sp->m_pagename).c_str()); // still locked by us: nobody else removes it meanwhile
        }
        ::close(sp->m_pagehandle);
        sp->m_pagehandle = -1;
    }
    Cache_Freigeben(sp->m_satzcache);
    Cache_Freigeben(sp->m_zellcache);
    Cache_Freigeben(sp->m_undocache);
    sp->m_pagsammel = PagSammel{};
    Seiten_Vergessen(sp);
    sp->m_pagdateiende = 0;
    sp->m_pagfehler = 0;
    if (global) { // its page end stays, so old references cannot name objects of the next file
        sp->m_pagsatzfrei = sp->m_pagzellfrei = sp->m_pagundofrei = PagFreiListe{};
    }
}

void Pag_Close(CKalDoc* area) {
    Pag_Schliessen(Speicher_Von(area), area == nullptr);
}

void Pag_Flush(CKalDoc* area) {
    SatzSpeicher* sp = Speicher_Von(area);
    if (sp->m_pagehandle < 0) return;
    Cache_Schreiben(sp, sp->m_satzcache);
    Cache_Schreiben(sp, sp->m_zellcache);
    Cache_Schreiben(sp, sp->m_undocache);
    if (int rc = Sammel_Schreiben(sp)) Pag_Fehler(sp, 3070, rc);
    Seiten_Vergessen(sp); // what is read next comes from the file as it is now
}

void Pag_DeleteOld() {
    std::u16string verz;
    if (!Pag_Verzeichnis(&verz)) return;
    const std::string dir = Native(verz);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (struct dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n.size() >= 9 && n.compare(0, 5, "KALW_") == 0 && n.compare(n.size() - 4, 4, ".PAG") == 0)
            kalw::Sperre_LoescheWennFrei(dir + "/" + n);
    }
    ::closedir(d);
}

SatzKopf* Pag_HoleSatzOff(SatzSpeicher* sp, uint64_t offset) {
    return reinterpret_cast<SatzKopf*>(Cache_Holen(sp, sp->m_satzcache, offset, sizeof(SatzKopf), false));
}

SatzKopf* Pag_HoleSatz(const FarRef& ref, CKalDoc* area) {
    return Pag_HoleSatzOff(Speicher_Von(area), Ref_Offset(ref));
}

TextZelle* Pag_HoleZelle(SatzSpeicher* sp, uint64_t offset, bool aendern) {
    return reinterpret_cast<TextZelle*>(Cache_Holen(sp, sp->m_zellcache, offset, ZELLKOPF, aendern));
}

TextZelle* Get_Zelle(const FarRef& ref, CKalDoc* area) {
    switch (Ref_Art(ref)) {
    case TEXT_ZELLEN:
        return reinterpret_cast<TextZelle*>(Mem_Adresse(ref.adr));
    case TEXT_PAGZELLEN:
        return Pag_HoleZelle(Speicher_Von(area), Ref_Offset(ref), false);
    default:
        return nullptr;
    }
}

void Pag_ZelleGeaendert(const FarRef& ref, CKalDoc* area) {
    if (Ref_Art(ref) != TEXT_PAGZELLEN) return;
    if (PagSlot* s = Slot_Suchen(Speicher_Von(area)->m_zellcache, Ref_Offset(ref))) s->geaendert = 1;
}

UndoPosten* Get_Undo(const FarRef& ref, CKalDoc* area) {
    switch (Ref_Art(ref)) {
    case 1:
        return reinterpret_cast<UndoPosten*>(Mem_Adresse(ref.adr));
    case 2: {
        SatzSpeicher* sp = Speicher_Von(area);
        return reinterpret_cast<UndoPosten*>(
            Cache_Holen(sp, sp->m_undocache, Ref_Offset(ref), UNDOPOSTEN_LEN, false));
    }
    default:
        return nullptr;
    }
}

namespace {
FarRef Undo_Nachbar(const FarRef& ref, CKalDoc* area, UndoPosten** posten, size_t feld) {
    UndoPosten* p = Get_Undo(ref, area);
    FarRef n = nullref;
    if (p) std::memcpy(&n, reinterpret_cast<uint8_t*>(p) + feld, sizeof n);
    if (posten) *posten = Get_Undo(n, area);
    return n;
}
} // namespace

FarRef Get_NextUndo(const FarRef& ref, CKalDoc* area, UndoPosten** posten) {
    return Undo_Nachbar(ref, area, posten, offsetof(UndoPosten, naechster));
}
FarRef Get_PrevUndo(const FarRef& ref, CKalDoc* area, UndoPosten** posten) {
    return Undo_Nachbar(ref, area, posten, offsetof(UndoPosten, vorher));
}

namespace {
uint8_t* Neues_Objekt(SatzSpeicher* sp, PagCache& c, uint64_t offset) {
    PagSlot* s = Slot_Nehmen(sp, c, true);
    if (!s) return nullptr;
    s->art = c.objart;
    s->schluessel = offset;
    Slot_Verzeichnen(c, *s);
    s->geaendert = 1; // a new object must reach the file
    s->neu = 1;
    return s->bild;
}
} // namespace

SatzKopf* Pag_SatzSlot(CKalDoc* area, uint64_t offset) {
    SatzSpeicher* sp = Speicher_Von(area);
    return reinterpret_cast<SatzKopf*>(Neues_Objekt(sp, sp->m_satzcache, offset));
}

TextZelle* Pag_ZellSlot(CKalDoc* area, uint64_t offset) {
    SatzSpeicher* sp = Speicher_Von(area);
    return reinterpret_cast<TextZelle*>(Neues_Objekt(sp, sp->m_zellcache, offset));
}

UndoPosten* Pag_UndoSlot(CKalDoc* area, uint64_t offset) {
    SatzSpeicher* sp = Speicher_Von(area);
    return reinterpret_cast<UndoPosten*>(Neues_Objekt(sp, sp->m_undocache, offset));
}

int Pag_Seek(int handle, int64_t offset) {
    return ::lseek(handle, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset) ? 0 : -1;
}

int Pag_LiesSatz(int handle, uint64_t offset, SatzKopf* kopf) {
    return Lies_Genau(handle, offset, kopf, sizeof *kopf);
}
int Pag_SchreibSatz(int handle, uint64_t offset, const SatzKopf* kopf) {
    return Schreib_Genau(handle, offset, kopf, sizeof *kopf);
}

int Pag_LiesZelle(int handle, uint64_t offset, TextZelle* zelle, int32_t maxkapazitaet) {
    // One read for header and data: cells are small, and a read past the cell costs no more.
    const size_t max = ZELLKOPF + static_cast<size_t>(maxkapazitaet);
    size_t gelesen = 0;
    auto* ziel = reinterpret_cast<uint8_t*>(zelle);
    while (gelesen < max) {
        ssize_t r = ::pread(handle, ziel + gelesen, max - gelesen, static_cast<off_t>(offset + gelesen));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return errno ? errno : EIO;
        if (r == 0) break;
        gelesen += static_cast<size_t>(r);
        if (gelesen >= ZELLKOPF && gelesen >= ZELLKOPF + static_cast<size_t>(std::max(zelle->kapazitaet, 0)))
            break;
    }
    if (gelesen < ZELLKOPF || zelle->kennung != 'Z' || zelle->kapazitaet < 0 ||
        zelle->kapazitaet > maxkapazitaet || gelesen < ZELLKOPF + static_cast<size_t>(zelle->kapazitaet))
        return EIO;
    return 0;
}

int Pag_SchreibZelle(int handle, uint64_t offset, const TextZelle* zelle) {
    return Schreib_Genau(handle, offset, zelle,
                         ZELLKOPF + static_cast<size_t>(std::max(zelle->kapazitaet, 0)));
}

int Pag_LiesUndo(int handle, uint64_t offset, UndoPosten* posten) {
    return Lies_Genau(handle, offset, posten, UNDOPOSTEN_LEN);
}
int Pag_SchreibUndo(int handle, uint64_t offset, const UndoPosten* posten) {
    return Schreib_Genau(handle, offset, posten, UNDOPOSTEN_LEN);
}
