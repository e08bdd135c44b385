// Record headers and the record list of an area: allocation and release with
// first-in-first-out free lists, linking and unlinking, the ring of remembered
// positions and the search by line number.
//
// A paged header is a cache slot that the next resolutions may reuse, so the
// code here holds one resolved header at a time and resolves again after
// touching another.
//
// The search by line number starts, as the ring does, from a record near the
// goal. Large areas also keep checkpoints (every 32nd record), verified at each
// use; in a list in line-number order the walk gives the same record from any
// start, so they only shorten the walk.
#include "core/satz.h"

#include "core/anfangswert.h"
#include "core/kaldoc.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/satzanker.h"
#include "core/satzintern.h"
#include "core/satzliste.h"
#include "core/dateidienst.h"
#include "core/kalglobals.h"
#include "core/undo.h"
#include "platform/format.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

const FarRef nullref = {0, 0, 0};
const SatzZusatz zusatzleer{};
SatzSpeicher globspeicher;
int pagcacheslots = 12;
int satzinternnr = 0;

namespace {
// Start values of this file's globals, taken right after their definitions above.
const auto anfangswerte_satz = std::make_tuple(Anfangswert(pagcacheslots), Anfangswert(satzinternnr));
} // namespace

void Reset_SatzZaehler() {
    Anfangswerte_Zurueck(anfangswerte_satz);
}
KALW_MODULRESET(RESET_SATZZAEHLER, Reset_SatzZaehler)

namespace {

constexpr int32_t HINWEIS_MIN = 256;    // smaller areas walk from the ring or an end
constexpr int32_t HINWEIS_ABSTAND = 32; // records between two checkpoints
constexpr int32_t HINWEIS_VERSUCHE = 4; // searches without checkpoints before they are taken again

uint8_t Eigner(CKalDoc* area) {
    return static_cast<uint8_t>(area->m_doknum & 0xFF);
}

// The free list of a store that takes headers of this kind.
void Frei_Anhaengen(CKalDoc* area, const FarRef& ref) {
    SatzSpeicher* sp = Speicher_Von(area);
    if (Ref_Art(ref) == SATZ_PAG) {
        PagFreiListe& l = sp->m_pagsatzfrei;
        if (l.kopf == 0) {
            l.kopf = l.ende = Ref_Offset(ref);
            return;
        }
        FarRef alt = Ref_Datei(SATZ_PAG, l.ende);
        if (SatzKopf* k = Get_Satz(alt, area)) k->naechster = ref;
        l.ende = Ref_Offset(ref);
    } else {
        MemFreiListe& l = sp->m_satzfrei;
        if (l.kopf == 0) {
            l.kopf = l.ende = ref.adr;
            return;
        }
        reinterpret_cast<SatzKopf*>(Mem_Adresse(l.ende))->naechster = ref;
        l.ende = ref.adr;
    }
}

// Sets a's next and b's previous link (either may be null: then the area's end).
void Verbinde(CKalDoc* area, const FarRef& a, const FarRef& b) {
    if (Ref_Null(a)) {
        area->m_liste.erstsatz = b;
    } else if (SatzKopf* k = Get_Satz(a, area)) {
        k->naechster = b;
    }
    if (Ref_Null(b)) {
        area->m_liste.letztsatz = a;
    } else if (SatzKopf* k = Get_Satz(b, area)) {
        k->vorher = a;
    }
}

void Zwischen(CKalDoc* area, const FarRef& a, const FarRef& neu, const FarRef& b) {
    if (SatzKopf* k = Get_Satz(neu, area)) {
        k->vorher = a;
        k->naechster = b;
    }
    Verbinde(area, a, neu);
    Verbinde(area, neu, b);
}

FarRef Nachfolger(CKalDoc* area, const FarRef& ref) {
    SatzKopf* k = Get_Satz(ref, area);
    return k ? k->naechster : nullref;
}

// ---- checkpoints ----------------------------------------------------------

bool Hinweis_Gueltig(CKalDoc* area, SatzKopf* k) {
    return k && k->besitzer == Eigner(area) && k->frei == 0 && k->laenge >= 0;
}

void Hinweis_Aufbauen(CKalDoc* area) {
    auto& v = area->m_zeilhinweise;
    v.clear();
    area->m_zeilhinwok = 0;
    area->m_zeilhinwaend = 0;
    try {
        v.reserve(static_cast<size_t>(area->m_liste.satzanz / HINWEIS_ABSTAND + 1));
        int32_t n = 0;
        SatzKopf* k = Get_Satz(area->m_liste.erstsatz, area);
        FarRef ref = area->m_liste.erstsatz;
        while (k) {
            if (k->laenge >= 0 && n++ % HINWEIS_ABSTAND == 0) {
                uint32_t z = static_cast<uint32_t>(k->zeilnum);
                if (!v.empty() && z <= v.back().zeilnum) {
                    // Not in line-number order: search as the ring says, and try again only after
                    // work in proportion to the area, since every try walks it all.
                    v.clear();
                    area->m_zeilhinwaend = -(area->m_liste.satzanz / 16);
                    return;
                }
                v.push_back({z, ref});
            }
            FarRef next = k->naechster;
            k = Get_Satz(next, area);
            ref = next;
        }
    } catch (...) { // no memory for them: search without
        v.clear();
        return;
    }
    area->m_zeilhinwok = 1;
}

// A verified checkpoint near zeilnum; false when there is none to trust.
bool Hinweis_Start(CKalDoc* area, uint32_t zeilnum, FarRef* start, uint32_t* startzeil) {
    if (area->m_liste.satzanz < HINWEIS_MIN) return false;
    if (area->m_zeilhinwok ? area->m_zeilhinwaend > area->m_liste.satzanz / 2 + 256
                           : ++area->m_zeilhinwaend >= HINWEIS_VERSUCHE)
        Hinweis_Aufbauen(area);
    if (!area->m_zeilhinwok) return false;
    auto& v = area->m_zeilhinweise;
    auto p = std::upper_bound(v.begin(), v.end(), zeilnum,
                              [](uint32_t z, const CKalDoc::ZeilHinweis& e) { return z < e.zeilnum; });
    const ptrdiff_t oben = p - v.begin();
    // Tries entry i; -1: stop (index no longer trustworthy), 0: skip, 1: found.
    auto pruefe = [&](ptrdiff_t i) -> int {
        CKalDoc::ZeilHinweis& e = v[static_cast<size_t>(i)];
        if (Ref_Null(e.ref)) return 0;
        SatzKopf* k = Get_Satz(e.ref, area);
        if (!Hinweis_Gueltig(area, k)) {
            e.ref = nullref;
            return 0;
        }
        if (static_cast<uint32_t>(k->zeilnum) != e.zeilnum) { // renumbered since: take them again
            area->m_zeilhinwok = 0;
            area->m_zeilhinwaend = HINWEIS_VERSUCHE;
            return -1;
        }
        return 1;
    };
    ptrdiff_t unten = -1, drueber = -1;
    for (ptrdiff_t i = oben - 1, n = 0; i >= 0 && n < 8; --i, ++n) {
        int r = pruefe(i);
        if (r < 0) return false;
        if (r > 0) {
            unten = i;
            break;
        }
    }
    for (ptrdiff_t i = oben, n = 0; i < static_cast<ptrdiff_t>(v.size()) && n < 8; ++i, ++n) {
        int r = pruefe(i);
        if (r < 0) return false;
        if (r > 0) {
            drueber = i;
            break;
        }
    }
    if (unten < 0 && drueber < 0) return false;
    ptrdiff_t wahl = unten;
    if (unten < 0 ||
        (drueber >= 0 && v[size_t(drueber)].zeilnum - zeilnum < zeilnum - v[size_t(unten)].zeilnum))
        wahl = drueber;
    *start = v[static_cast<size_t>(wahl)].ref;
    *startzeil = v[static_cast<size_t>(wahl)].zeilnum;
    return true;
}

} // namespace

void Hinweis_Leeren(CKalDoc* area) {
    area->m_zeilhinweise.clear();
    area->m_zeilhinwok = 0;
    area->m_zeilhinwaend = HINWEIS_VERSUCHE;
}

void Hinweis_Entfernen(CKalDoc* area, uint32_t zeilnum, const FarRef& ref) {
    auto& v = area->m_zeilhinweise;
    auto p = std::lower_bound(v.begin(), v.end(), zeilnum,
                              [](const CKalDoc::ZeilHinweis& e, uint32_t z) { return e.zeilnum < z; });
    for (; p != v.end() && p->zeilnum == zeilnum; ++p)
        if (p->ref == ref) p->ref = nullref;
}

void Satz_MeldIntern(int nr) {
    satzinternnr = nr;
    Meld_InternError(Get_ResString(nr));
}

void Satz_MeldIntern(int nr, int wert) {
    satzinternnr = nr;
    Meld_InternError(kalw::Str_Format(Get_ResString(nr), wert));
}

void Satz_MeldDatei(int nr, const std::u16string& name, int fehler) {
    std::u16string systext;
    Get_SysFehlerText(fehler, systext);
    Meld_ERR(std::u16string(Get_ResString(nr)) + u"\n" + name + u"\n\n" + systext);
}

SatzSpeicher::SatzSpeicher() = default;

SatzSpeicher::~SatzSpeicher() {
    Pag_Schliessen(this, this == &globspeicher);
    Mem_FreeArena(this);
}

// ---------------------------------------------------------------------------

FarRef Get_NextSatz(const FarRef& ref, CKalDoc* area, SatzKopf** kopf) {
    SatzKopf* k = Get_Satz(ref, area);
    FarRef n = k ? k->naechster : nullref;
    if (kopf) *kopf = Get_Satz(n, area);
    return n;
}

FarRef Get_PrevSatz(const FarRef& ref, CKalDoc* area, SatzKopf** kopf) {
    SatzKopf* k = Get_Satz(ref, area);
    FarRef n = k ? k->vorher : nullref;
    if (kopf) *kopf = Get_Satz(n, area);
    return n;
}

namespace {

// The first record from r on (forwards or backwards) whose length is not negative.
FarRef Satz_MitText(CKalDoc* area, FarRef r, bool vorwaerts) {
    while (!Ref_Null(r)) {
        const SatzKopf* k = Get_Satz(r, area);
        if (!k) return nullref;
        if (k->laenge >= 0) return r;
        r = vorwaerts ? k->naechster : k->vorher;
    }
    return nullref;
}

} // namespace

FarRef Get_ErsterSatz(CKalDoc* area) {
    return area && area->m_liste.satzanz ? Satz_MitText(area, area->m_liste.erstsatz, true) : nullref;
}

FarRef Get_LetzterSatz(CKalDoc* area) {
    return area ? Satz_MitText(area, area->m_liste.letztsatz, false) : nullref;
}

FarRef Mem_AllocSatz(CKalDoc* area, SatzKopf** kopf) {
    SatzSpeicher* sp = Speicher_Von(area);
    if (kopf) *kopf = nullptr;
    FarRef ref = nullref;
    SatzKopf* k = nullptr;
    if (Speicher_Ort(area) == DATENORT_D) {
        PagFreiListe& l = sp->m_pagsatzfrei;
        if (l.kopf != 0) {
            ref = Ref_Datei(SATZ_PAG, l.kopf);
            k = Get_Satz(ref, area);
            if (!k) { // an unreadable list cannot be trusted: place new headers at the end
                l.kopf = l.ende = 0;
            } else if (k->frei == 0) {
                Satz_MeldIntern(3030, k->frei);
                return nullref;
            } else {
                FarRef next = k->naechster;
                k->frei = 0;
                if (Ref_Null(next)) {
                    l.kopf = l.ende = 0;
                } else {
                    l.kopf = Ref_Offset(next);
                    if (SatzKopf* n = Get_Satz(next, area)) n->vorher = nullref;
                }
                k = Get_Satz(ref, area);
                if (kopf) *kopf = k;
                return k ? ref : nullref;
            }
        }
        const uint64_t off = static_cast<uint64_t>(sp->m_pagende);
        k = Pag_SatzSlot(area, off);
        if (!k) return nullref;
        k->kennung = 'S';
        k->frei = 0;
        k->besitzer = BESITZER_KEINER;
        k->markzeichen = u' ';
        k->markerbits = 0x20;
        sp->m_pagende += sizeof(SatzKopf);
        sp->m_pagsatzanz++;
        if (kopf) *kopf = k;
        return Ref_Datei(SATZ_PAG, off);
    }
    MemFreiListe& l = sp->m_satzfrei;
    if (l.kopf != 0) {
        ref = Ref_Speicher(SATZ_MEM, l.kopf);
        k = reinterpret_cast<SatzKopf*>(Mem_Adresse(l.kopf));
        if (k->frei == 0) {
            Satz_MeldIntern(3030, k->frei);
            return nullref;
        }
        if (Ref_Null(k->naechster))
            l.kopf = l.ende = 0;
        else
            l.kopf = k->naechster.Adr();
    } else {
        int32_t g = 0;
        uint32_t h = Mem_AllocTeil(sizeof(SatzKopf), sp, &g);
        if (!h) return nullref;
        ref = Ref_Speicher(SATZ_MEM, h);
        k = reinterpret_cast<SatzKopf*>(Mem_Adresse(h));
        *k = SatzKopf{};
        k->kennung = 'S';
        k->besitzer = BESITZER_KEINER;
    }
    k->markerbits = 0x20;
    k->markzeichen = u' ';
    k->zusatz = 0; // released with the record before
    k->zusatzkurz = 0;
    k->frei = 0;
    if (kopf) *kopf = k;
    return ref;
}

namespace {

// A block of n bytes from the free list frei of the store, or from its arena; 0
// when no memory can be had.
uint32_t Block_Holen(SatzSpeicher* sp, uint32_t& frei, size_t n) {
    uint32_t h = frei;
    if (h) {
        std::memcpy(&frei, Mem_Adresse(h), sizeof(uint32_t));
        return h;
    }
    int32_t g = 0;
    return Mem_AllocTeil(static_cast<int32_t>(n), sp, &g);
}

} // namespace

void Block_Zurueck(uint32_t& frei, uint32_t h, size_t n) {
    auto* b = static_cast<uint8_t*>(Mem_Adresse(h));
    std::memset(b, 0, n);
    std::memcpy(b, &frei, sizeof(uint32_t));
    frei = h;
}

SatzZusatz* Zusatz_Schreiben(SatzKopf* k, CKalDoc* area) {
    if (k->zusatz && !k->zusatzkurz) return reinterpret_cast<SatzZusatz*>(Mem_Adresse(k->zusatz));
    SatzSpeicher* sp = Speicher_Von(area);
    const uint32_t h = Block_Holen(sp, sp->m_zusatzfrei, sizeof(SatzZusatz));
    if (!h) return nullptr;
    auto* z = reinterpret_cast<SatzZusatz*>(Mem_Adresse(h));
    *z = SatzZusatz{};
    if (k->zusatz) { // the short block's back-reference moves into the whole one
        std::memcpy(&z->verweis, Mem_Adresse(k->zusatz), sizeof z->verweis);
        Block_Zurueck(sp->m_kurzfrei, k->zusatz, sizeof(FarRef));
        k->zusatzkurz = 0;
    }
    k->zusatz = h;
    return z;
}

bool Verweis_Setzen(SatzKopf* k, CKalDoc* area, const FarRef& verweis) {
    if (k->zusatz && !k->zusatzkurz) {
        reinterpret_cast<SatzZusatz*>(Mem_Adresse(k->zusatz))->verweis = verweis;
        return true;
    }
    if (Ref_Null(verweis)) { // a short block holds nothing else
        Zusatz_Frei(k, area);
        return true;
    }
    if (!k->zusatz) {
        SatzSpeicher* sp = Speicher_Von(area);
        const uint32_t h = Block_Holen(sp, sp->m_kurzfrei, sizeof(FarRef));
        if (!h) return false;
        k->zusatz = h;
        k->zusatzkurz = 1;
    }
    std::memcpy(Mem_Adresse(k->zusatz), &verweis, sizeof verweis);
    return true;
}

void Satz_NotizFrei(SatzKopf* k) {
    SatzZusatz* z = Zusatz_Vorhanden(k);
    if (!z || !z->notiz) return;
    Mem_Free(Mem_HandleZeiger(z->notiz));
    Mem_HandleFrei(z->notiz);
    z->notiz = 0;
}

void Zusatz_Frei(SatzKopf* k, CKalDoc* area) {
    const uint32_t h = k->zusatz;
    if (!h) return;
    const bool kurz = k->zusatzkurz != 0;
    k->zusatz = 0;
    k->zusatzkurz = 0;
    SatzSpeicher* sp = Speicher_Von(area);
    if (kurz)
        Block_Zurueck(sp->m_kurzfrei, h, sizeof(FarRef));
    else
        Block_Zurueck(sp->m_zusatzfrei, h, sizeof(SatzZusatz));
}

int Mem_FreeSatz(const FarRef& ref, int mittext, CKalDoc* area) {
    SatzKopf* k = Get_Satz(ref, area);
    if (!k) return 1;
    if (k->frei == 1) {
        Satz_MeldIntern(3029);
        return 1;
    }
    k->besitzer = BESITZER_KEINER;
    Zusatz_Frei(k, area);
    if (mittext) {
        const FarRef text = k->text;
        const int32_t laenge = k->laenge;
        Mem_FreeZellen(text, laenge, area);
        k = Get_Satz(ref, area);
        if (!k) return 1;
        k->text = nullref; // a reused header must not name cells that went back to a free list
    }
    k->frei = 1;
    k->naechster = nullref;
    const bool leer = Ref_Art(ref) == SATZ_PAG ? Speicher_Von(area)->m_pagsatzfrei.kopf == 0
                                               : Speicher_Von(area)->m_satzfrei.kopf == 0;
    if (leer) {
        k->vorher = nullref;
    } else {
        const SatzSpeicher* sp = Speicher_Von(area);
        k->vorher = Ref_Art(ref) == SATZ_PAG ? Ref_Datei(SATZ_PAG, sp->m_pagsatzfrei.ende)
                                             : Ref_Speicher(SATZ_MEM, sp->m_satzfrei.ende);
    }
    Frei_Anhaengen(area, ref);
    return 0;
}

void Einf_Satz(CKalDoc* area, int modus, const FarRef& neu, const FarRef& pos) {
    if (!area) return;
    SatzKopf* k = Get_Satz(neu, area);
    if (!k) return;
    const bool leer = Ref_Null(area->m_liste.erstsatz);
    if (!leer && (modus < 1 || modus > 5)) return; // links nothing, so counts nothing
    if (k->laenge >= 0) {
        area->m_liste.einfanz++;
        area->m_liste.satzanz++;
    } else if (k->laenge == LAENGE_OHNETEXT) {
        area->m_liste.einfanz++;
    }
    k->markbits = 0;
    k->markerbits = 0;
    k->selebits = 0;
    k->viewflag = 0;
    k->anzeige = 0;
    k->listart = 0;
    k->satzende = SATZEND_AREA;
    Zusatz_Frei(k, area); // character marks, note, markers and DEBUG state start empty
    k->bewegmark = 0;
    k->kennung = 'S';
    k->markzeichen = u' ';
    k->besitzer = Eigner(area);
    area->m_zeilhinwaend++;
    if (leer) {
        k->vorher = k->naechster = nullref;
        area->m_liste.erstsatz = area->m_liste.letztsatz = neu;
        Anker_Einf(area, neu, nullref, nullref);
        return;
    }
    FarRef a = nullref, b = nullref; // insert between a and b
    switch (modus) {
    case 1:
        b = area->m_liste.erstsatz;
        break;
    case 5:
        a = area->m_liste.letztsatz;
        break;
    case 2: {
        FarRef p = Get_LetzterSatz(area);
        if (Ref_Null(p)) {
            b = area->m_liste.erstsatz;
        } else {
            a = p;
            b = Nachfolger(area, p);
        }
        break;
    }
    case 3: {
        SatzKopf* p = Get_Satz(pos, area);
        if (!p || Ref_Null(p->vorher)) {
            b = area->m_liste.erstsatz;
        } else {
            a = p->vorher;
            b = pos;
        }
        break;
    }
    case 4: {
        SatzKopf* p = Get_Satz(pos, area);
        if (!p) {
            b = area->m_liste.erstsatz;
        } else if (!Ref_Null(p->naechster)) {
            a = pos;
            b = p->naechster;
        } else if (!Ref_Null(Get_LetzterSatz(area))) {
            a = area->m_liste.letztsatz;
        } else {
            b = area->m_liste.erstsatz;
        }
        break;
    }
    }
    Zwischen(area, a, neu, b);
    Anker_Einf(area, neu, a, b);
}

void Unlink_Satz(CKalDoc* area, FarRef ref, bool behalten) {
    if (!area) return;
    SatzKopf* k = Get_Satz(ref, area);
    if (!k) return;
    if (embeddingmodus && k->markerbits) area->Plugin_DelMarkerZeile(Satz_Zusatz(*k).markerpos);
    bool geleert = false;
    if (k->laenge >= 0) {
        area->m_liste.satzanz--;
        geleert = area->m_liste.satzanz == 0;
    }
    if (!area->m_zeilhinweise.empty()) Hinweis_Entfernen(area, static_cast<uint32_t>(k->zeilnum), ref);
    Free_SatzText2(ref, area);
    k = Get_Satz(ref, area);
    if (!k) return;
    Satz_NotizFrei(k);
    k->laenge = LAENGE_UNLINKED;
    k->besitzer = BESITZER_KEINER;
    k->markzeichen = u' ';
    k->zeilnum = ZEILNUM_UNLINKED;
    const FarRef p = k->vorher, n = k->naechster;
    Anker_Unlink(area, ref, p, n);
    Verbinde(area, p, n);
    area->m_zeilhinwaend++;
    if (behalten) {
        if (Ref_Null(p) && Ref_Null(n)) {
            // The area is still the user's file: a save writes it empty, undo brings
            // the records back into the format and code they came from.
            area->m_liste.einfanz = 0;
            area->m_posanz = 0;
            Hinweis_Leeren(area);
            area->UpdateAllViews(nullptr, HINT_ARBLEER);
        }
        return;
    }
    if (geleert) area->m_format.zeilschritt[0] = area->m_format.zeilschritt[1] = 10000;
    if (Ref_Null(p) && Ref_Null(n)) {
        Reset_Arb(area, geleert, geleert);
        if (geleert) area->m_posanz = 0;
        if (area->m_exklusiv) {
            if (::close(area->m_datei.m_exklhandle) != 0) dmsflag = 1;
            area->m_datei.m_exklhandle = -1;
            area->m_exklusiv = 0;
        }
        area->m_datenort = stdopenmode;
        Hinweis_Leeren(area);
    }
}

int Merk_SatzPos(CKalDoc* area, const FarRef& ref) {
    if (!area) return -1;
    SatzKopf* k = Get_Satz(ref, area);
    if (!k) return -1;
    const int32_t zeilnum = k->zeilnum;
    const uint8_t eigner = Eigner(area);
    int i = 0;
    for (; i < area->m_posanz; ++i) {
        SatzKopf* e = Get_Satz(area->m_posring[i], area);
        if (e && e->besitzer == eigner && e->frei == 0 && e->zeilnum == zeilnum) break;
    }
    const bool gefunden = i < area->m_posanz;
    if (!gefunden) i = std::min<int>(area->m_posanz, POSRING_MAX - 1);
    for (int j = i; j > 0; --j)
        area->m_posring[j] = area->m_posring[j - 1];
    area->m_posring[0] = ref;
    if (gefunden) return 1;
    if (area->m_posanz < POSRING_MAX) area->m_posanz++;
    return 0;
}

namespace {

// Offers the result and the records before it to the open-header lookup,
// backwards, up to the first record that is not an open-header record.
void Kopf_Rueckwaerts(CKalDoc* area, FarRef ref) {
    while (!Ref_Null(ref)) {
        if (Get_OpenHeaderName(area, ref, nullptr) != 0) return;
        SatzKopf* k = Get_Satz(ref, area);
        if (!k) return;
        ref = k->vorher;
    }
}

// Start of the walk from the ring: the entry with the line number (*treffer),
// else the nearest. False when no entry is usable.
bool Ring_Start(CKalDoc* area, uint32_t zeilnum, FarRef* start, uint32_t* startzeil, bool* treffer) {
    const uint8_t eigner = Eigner(area);
    bool gefunden = false;
    uint32_t bestabst = 0;
    for (int i = 0; i < area->m_posanz; ++i) {
        SatzKopf* e = Get_Satz(area->m_posring[i], area);
        if (!e || e->besitzer != eigner || e->frei != 0) continue;
        const uint32_t z = static_cast<uint32_t>(e->zeilnum);
        if (z == zeilnum) {
            *start = area->m_posring[i];
            *startzeil = z;
            *treffer = true;
            return true;
        }
        const uint32_t abst = z > zeilnum ? z - zeilnum : zeilnum - z;
        if (!gefunden || abst < bestabst) {
            gefunden = true;
            bestabst = abst;
            *start = area->m_posring[i];
            *startzeil = z;
        }
    }
    return gefunden;
}

} // namespace

namespace {

// Start when neither checkpoints nor the ring help: the nearer end of the records with text.
bool Ende_Start(CKalDoc* area, uint32_t L, FarRef* start, uint32_t* startzeil) {
    const FarRef erst = Get_ErsterSatz(area), letzt = Get_LetzterSatz(area);
    SatzKopf* ke = Get_Satz(erst, area);
    const uint32_t ze = ke ? static_cast<uint32_t>(ke->zeilnum) : 0;
    SatzKopf* kl = Get_Satz(letzt, area);
    const uint32_t zl = kl ? static_cast<uint32_t>(kl->zeilnum) : 0;
    if (!ke || !kl) return false;
    const bool vorn = L < ze + (zl - ze) / 2;
    *start = vorn ? erst : letzt;
    *startzeil = vorn ? ze : zl;
    return true;
}

// The walk from start towards L. Placeholders are passed over; the walk turns
// where it crosses L and ends by the mode. *nurkoepfe: every record stepped
// onto was an open-header record (only asked while kopfflag is set).
FarRef Wandern(CKalDoc* area, FarRef r, uint32_t startzeil, uint32_t L, int modus, int kopfflag,
               bool* nurkoepfe) {
    bool rueck = L < startzeil;
    bool ueber = false, unter = false;
    FarRef letztueber = r, letztunter = r;
    for (;;) {
        SatzKopf* k = Get_Satz(r, area);
        if (!k) return nullref; // unreadable: nothing found
        if (kopfflag && *nurkoepfe) {
            if (Get_OpenHeaderName(area, r, nullptr) != 0) *nurkoepfe = false;
            if (!(k = Get_Satz(r, area))) return nullref;
        }
        const uint32_t z = static_cast<uint32_t>(k->zeilnum);
        if (z == L) return r;
        if (k->laenge >= 0) {
            if (z > L) {
                rueck = ueber = true;
                if (unter && modus == 0) return nullref;
                if (unter && modus == 2) return letztunter;
                letztueber = r;
            } else {
                rueck = false;
                unter = true;
                if (ueber && modus == 0) return nullref;
                if (ueber && modus == 1) return letztueber;
                letztunter = r;
            }
        }
        r = rueck ? k->vorher : k->naechster;
        if (Ref_Null(r)) { // ran off the list
            if (!rueck && modus == 2) return letztunter;
            if (rueck && modus == 1) return letztueber;
            return nullref;
        }
    }
}

} // namespace

FarRef Find_SatzZeilnum(CKalDoc* area, int32_t zeilnum, int modus, int kopfflag) {
    if (!area || modus < 0 || modus > 2) return nullref;
    if (kopfflag && !Check_MultiFile(area)) kopfflag = 0;
    if (area->m_liste.satzanz == 0) return nullref;
    const uint32_t L = static_cast<uint32_t>(zeilnum);
    FarRef erg = nullref;
    bool nurkoepfe = true;
    if (L == 0 || L == static_cast<uint32_t>(ZEILNUM_LETZTE)) {
        erg = L == 0 ? Get_ErsterSatz(area) : Get_LetzterSatz(area);
    } else {
        FarRef start = nullref;
        uint32_t startzeil = 0;
        bool treffer = false;
        if (!Hinweis_Start(area, L, &start, &startzeil) &&
            !Ring_Start(area, L, &start, &startzeil, &treffer) && !Ende_Start(area, L, &start, &startzeil))
            return nullref;
        erg = treffer ? start : Wandern(area, start, startzeil, L, modus, kopfflag, &nurkoepfe);
        if (!Ref_Null(erg)) Merk_SatzPos(area, erg);
    }
    if (kopfflag && nurkoepfe) Kopf_Rueckwaerts(area, erg);
    return erg;
}

int32_t Get_ZeilnumRelativ(int32_t zeilnum, char16_t richtung, int n, CKalDoc* area) {
    if (!area || area->m_liste.satzanz == 0) return 0;
    FarRef r = Find_SatzZeilnum(area, zeilnum, 0, 0);
    if (Ref_Null(r)) return 0;
    for (int i = 0; i < n; ++i) {
        r = richtung == u'+' ? Get_NextSatz(r, area, nullptr) : Get_PrevSatz(r, area, nullptr);
        if (Ref_Null(r)) return 0;
    }
    SatzKopf* k = Get_Satz(r, area);
    return k ? k->zeilnum : 0;
}

void Speicher_Loeschen(CKalDoc* area) {
    if (!area) return;
    if (area->m_exklusiv) {
        if (::close(area->m_datei.m_exklhandle) != 0) dmsflag = 1;
        area->m_datei.m_exklhandle = -1;
        area->m_exklusiv = 0;
    }
    Pag_Schliessen(area, false);
    Mem_FreeArena(area);
    area->m_memblockgr = 0x40000;
    area->m_satzfrei = area->m_zellfrei = MemFreiListe{};
    area->m_pagsatzfrei = area->m_pagzellfrei = area->m_pagundofrei = PagFreiListe{};
    area->m_pagende = area->m_pagbasis = 64;
    area->m_pagsatzanz = area->m_pagzellanz = 0;
    area->m_liste.erstsatz = area->m_liste.letztsatz = area->m_aktsatz = nullref;
    area->m_liste.satzanz = 0;
    area->m_liste.einfanz = 0;
    area->m_posanz = 0;
    area->m_datenort = stdopenmode;
    Hinweis_Leeren(area);
    Anker_Leeren(area);
}
