// Record lists of the global store, copy nodes, and the reset and clearing of
// work areas. List records are headers of the global store, in memory or the
// page file as openmode says when they are made; closing the global page file
// (Free_SatzListe) discards every paged object of the global store at once.
#include "core/satzliste.h"

#include "core/kaldoc.h"
#include "core/shelldienste.h"
#include "core/meldung.h"
#include "core/satzintern.h"
#include "core/speicher.h"
#include "core/satz.h"
#include "core/dateidienst.h"
#include "core/kalglobals.h"
#include "interp/satzhilf.h"
#include "core/undo.h"
#include "fileio/leser.h"
#include "openft/fsend.h"
#include "platform/format.h"
#include "platform/ustring.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

SatzListe satzlisten[SATZLISTEN] = {};
CopyListe copyliste;
CopyListe copyfrei;

// Hands out list n emptied: whatever it still held is freed first, so a caller must be done with
// the old records. An n out of range gives null.
SatzListe* Get_SatzListe(int n) {
    if (n < 0 || n >= SATZLISTEN) return nullptr;
    Free_SatzKette(&satzlisten[n]);
    return &satzlisten[n];
}

// The list is freed while its paged records can still be resolved, then the global page file is
// closed. An n out of range frees no list but still closes the file.
int Free_SatzListe(int n) {
    if (n >= 0 && n < SATZLISTEN) Free_SatzKette(&satzlisten[n]);
    Pag_Close(nullptr);
    return 0;
}

void Free_SatzKette(SatzListe* liste) {
    FarRef akt = liste->erstsatz;
    while (!Ref_Null(akt)) {
        SatzKopf* k = Get_Satz(akt, nullptr);
        if (!k) break;
        // Copied out before the header is freed, since the link is gone afterwards.
        const FarRef next = k->naechster;
        Mem_FreeSatz(akt, 1, nullptr);
        akt = next;
    }
    liste->erstsatz = liste->letztsatz = nullref;
    liste->anzahl = 0;
}

// Appends the record as the new tail and clears marks, note and selection it may carry from
// earlier use. The text, length and line number stay as the caller set them.
void Einf_SatzListe(SatzListe* liste, const FarRef& ref, SatzKopf* kopf) {
    kopf->markbits = 0;
    kopf->markerbits = 0;
    // Only an existing side block is cleared; none is created just to hold zeros.
    if (SatzZusatz* z = Zusatz_Vorhanden(kopf)) z->notiz = z->markerpos = 0;
    kopf->listart = 0;
    kopf->selebits = 0;
    kopf->kennung = 'S';
    kopf->naechster = nullref;
    if (!Ref_Null(liste->erstsatz) || !Ref_Null(liste->letztsatz)) {
        const FarRef alt = liste->letztsatz;
        kopf->vorher = alt;
        if (SatzKopf* k = Get_Satz(alt, nullptr)) k->naechster = ref; // kopf is not used after this
        liste->letztsatz = ref;
    } else {
        kopf->vorher = nullref;
        liste->erstsatz = liste->letztsatz = ref;
    }
    liste->anzahl++;
}

// Returns 0, or 1 when text or header could not be allocated; the list is then unchanged. Text
// longer than maxsatzlen is cut.
int Append_SatzListe(SatzListe* liste, const char16_t* text, int laenge, int satzende, FarRef* ref) {
    if (laenge > maxsatzlen) laenge = maxsatzlen;
    const FarRef t = Mem_StoreText(text, laenge, nullptr);
    if (Ref_Null(t)) return 1;
    SatzKopf* k = nullptr;
    const FarRef r = Mem_AllocSatz(nullptr, &k);
    if (Ref_Null(r)) {
        // The cells belong to no record yet, so they must be given back here.
        Mem_FreeZellen(t, laenge, nullptr);
        return 1;
    }
    k->laenge = static_cast<int16_t>(laenge);
    k->text = t; // a new header has no side block
    k->zeilnum = 0;
    Einf_SatzListe(liste, r, k);
    // Linking may have resolved the old tail's header, after which k must not be used, so the
    // header is fetched again through its reference.
    if ((k = Get_Satz(r, nullptr))) k->satzende = static_cast<uint8_t>(satzende);
    if (ref) *ref = r;
    return 0;
}

// Copies the list's records into the area and leaves the list itself as it is. On a failure it
// returns 1, and records inserted so far stay in the area. puffer must hold the longest text of
// the list.
int Copy_SatzListeInArb(CKalDoc* area, uint8_t markwert, SatzListe* liste, int32_t zeilnum, int32_t schritt,
                        char16_t* puffer) {
    FarRef akt = liste->erstsatz;
    while (!Ref_Null(akt)) {
        SatzKopf* k = Get_Satz(akt, nullptr);
        if (!k) return 1;
        // All header fields needed later are copied now, because the calls below resolve other
        // records and k may not outlast them.
        const FarRef next = k->naechster;
        const int32_t laenge = k->laenge;
        const uint8_t listart = k->listart, markbits = k->markbits, markerbits = k->markerbits;
        const uint8_t satzende = k->satzende;
        const uint32_t notiz = Satz_Zusatz(*k).notiz;
        // Skipped records use up no number: from 100 in steps of 10, three records with an empty
        // second one get 100 and 110.
        if (laenge > 0 && listart != 3) {
            Get_SatzText(akt, nullptr, puffer);
            FarRef neu = nullref;
            if (Einf_SatzMitNummer(zeilnum, puffer, laenge, area, satzende, &neu, 0, nullptr)) return 1;
            if (SatzKopf* n = Get_Satz(neu, area)) {
                n->markbits = markbits;
                n->markerbits = markerbits;
                if (notiz) // the note now belongs to the area's record
                    if (SatzZusatz* z = Zusatz_Schreiben(n, area)) z->notiz = notiz;
                n->listart = listart;
                if (listart) n->markbits |= markwert;
            }
            zeilnum += schritt;
        }
        akt = next;
    }
    return 0;
}

// ---- copy nodes -----------------------------------------------------------

namespace {
// Links nodes by handle, with 0 for no neighbour. The node's old links are overwritten, so it must
// not be in another list.
void Knoten_Anhaengen(CopyListe& l, CopyNode* node) {
    node->vorher = l.ende;
    node->naechster = 0;
    if (l.ende)
        CopyNode_Zeiger(l.ende)->naechster = node->selbst;
    else
        l.kopf = node->selbst;
    l.ende = node->selbst;
}
} // namespace

CopyNode* CopyNode_Neu() {
    // Released nodes are appended at the tail and taken from the head, so the one freed longest
    // ago is reused first.
    if (copyfrei.kopf) {
        CopyNode* n = CopyNode_Zeiger(copyfrei.kopf);
        // A node on the free list must carry frei 1; otherwise the error is reported and the list
        // stays untouched.
        if (n->frei == 0) {
            Satz_MeldIntern(3028);
            return nullptr;
        }
        if (n->naechster) {
            copyfrei.kopf = n->naechster;
            CopyNode_Zeiger(n->naechster)->vorher = 0;
        } else {
            // The last free node is leaving, so both ends are reset; ende would otherwise still
            // name a node in use.
            copyfrei = CopyListe{};
        }
        // A reused node keeps its other old contents, unlike a new one, which is zeroed.
        n->frei = 0;
        return n;
    }
    int32_t g = 0;
    const uint32_t h = Mem_AllocTeil(sizeof(CopyNode), nullptr, &g);
    if (!h) return nullptr;
    CopyNode* n = CopyNode_Zeiger(h);
    std::memset(n, 0, sizeof *n);
    n->kennung = 'C';
    // The node stores its own handle, so the list functions can link it when given only a pointer.
    n->selbst = h;
    return n;
}

// Take the node out of copyliste first, as joining the free list overwrites its links. A second
// release is reported and refused with 1.
int CopyNode_Frei(CopyNode* node) {
    if (node->frei == 1) {
        Satz_MeldIntern(3027);
        return 1;
    }
    node->frei = 1;
    Knoten_Anhaengen(copyfrei, node);
    return 0;
}

void CopyNode_Anh(CopyNode* node) {
    Knoten_Anhaengen(copyliste, node);
}

// A missing neighbour means the node is an end of the list, so kopf or ende changes instead; for a
// sole node both become 0.
void CopyNode_Aush(CopyNode* node) {
    if (node->vorher)
        CopyNode_Zeiger(node->vorher)->naechster = node->naechster;
    else
        copyliste.kopf = node->naechster;
    if (node->naechster)
        CopyNode_Zeiger(node->naechster)->vorher = node->vorher;
    else
        copyliste.ende = node->vorher;
}

// ---- work areas -----------------------------------------------------------

void Reset_Arb(CKalDoc* area, int clearundo, int resetformat) {
    if (area->m_hostverb) area->m_hostverb->verbunden = area->m_hostverb->aktiv = 0;
    // Only forgets the list and frees no record; Clear_Arb deletes the contents before it comes
    // here.
    area->m_liste = {};
    area->m_formstand = {};
    area->m_dateistand = {};
    area->m_arbstand = {};
    area->m_aendlog = {};
    area->m_datei.m_att.Init();
    area->m_dateiatt.Init();
    // While the reader fills the area it reads the file by these attributes.
    if (!area->m_liest) area->m_fernatt = {};
    if (resetformat) {
        area->m_format = {};
        // The code of a new area is a setting, not a constant.
        area->m_format.code = Get_NeuArbCode();
        // Runs after the new code is set in the format just cleared.
        area->Set_CodeBlank();
    }
    if (clearundo) {
        Clear_Undo(area, 1);
        Clear_Redo(area, 1);
    }
    // Area 32 and areas with m_namebehalten set keep their names even when the format is reset.
    if (resetformat && area->m_doknum != 32 && !area->m_namebehalten) {
        area->m_fernname.clear();
        area->m_fernprofil.clear();
        area->m_dateiname.clear();
        char nummer[16]; // "%s.%.3d": DATEI.005
        std::snprintf(nummer, sizeof nummer, ".%.3d", static_cast<int>(area->m_doknum));
        area->SetPathName(std::u16string(Get_ResString(3080)) + kalw::AsciiToU16(nummer));
    }
    area->Reset_Modif();
    // Sent after the state is reset, so views that read the area now find it empty.
    area->UpdateAllViews(nullptr, HINT_ARBLEER);
    // The entries of the area's outline named records that are gone.
    Dienst_TreeAktion(TREE_INHALTWEG, area);
}

void Clear_Arb(CKalDoc* area) {
    Close_Undo(area, 0);
    Clear_Undo(area, 2);
    Clear_Redo(area, 2);
    area->DeleteContents();
    Reset_Arb(area, 1, 1);
    area->Reset_Modif();
}

// Looks for records that begin with openheaderend and changes the record before each: an empty one
// is removed, a non-empty one gets the continuation record end. Returns 1 only when the buffer
// cannot be allocated.
int Loesche_OpenHeaderEnde(CKalDoc* area) {
    if (!Check_MultiFile(area)) return 0;
    auto* puf = static_cast<char16_t*>(Mem_AllocTab(2 * static_cast<size_t>(satzpuflen)));
    if (!puf) return 1;
    FarRef akt = Get_ErsterSatz(area);
    while (!Ref_Null(akt)) {
        SatzKopf* k = Get_Satz(akt, area);
        if (!k) break;
        const FarRef next = k->naechster, vorher = k->vorher;
        const int32_t laenge = k->laenge;
        // The length is checked against the buffer before the text is fetched, and against the
        // marker before memcmp reads that many characters.
        if (laenge > 0 && laenge <= satzpuflen && Get_SatzText(akt, area, puf) == 0 &&
            laenge >= openheaderendlen &&
            std::memcmp(puf, openheaderend, sizeof(char16_t) * static_cast<size_t>(openheaderendlen)) == 0) {
            SatzKopf* p = Get_Satz(vorher, area);
            if (p && p->laenge == 0) {
                // Unlinked before it is freed, so the neighbours no longer refer to it. Only the
                // predecessor goes, so akt and the saved next stay usable.
                Unlink_Satz(area, vorher);
                Mem_FreeSatz(vorher, 1, area);
            } else if (p && p->laenge > 0) {
                p->satzende = SATZEND_CONT;
            }
        }
        akt = next;
    }
    Mem_FreeTab(puf);
    return 0;
}

// Finds the largest power of ten up to 10000 that divides n: 1500 gives 100, 1505 gives 1, and 0
// gives 10000.
int32_t Get_ZehnerPotenz(int32_t n) {
    for (int32_t p : {10000, 1000, 100, 10})
        if (n % p == 0) return p;
    return 1;
}

int Check_ArbSele(int n) {
    if (n < 0 || n >= DOKTAB_SLOTS || !doktab[n] || doktab[n]->Views().empty()) return 0;
    ViewLage lage;
    // The update call serves as a query: the first view fills lage before it returns.
    doktab[n]->Views().front()->OnUpdate(nullptr, HINT_LAGE, &lage);
    return lage.sele;
}
