// The copy buffer of the mark-column line commands C, M and R, and what A, B
// and O do with it. Its nodes (core/satzliste.h) name records of any work area
// by area number, line number and reference and live for the whole process, so
// a node is used only after its reference is checked against its area's store.
#include "view/kopierpuffer.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/modulreset.h"
#include "core/satzliste.h"
#include "core/speicher.h"
#include "core/textschreiber.h"
#include "core/undo.h"
#include "interp/numerierung.h"
#include "view/kalview.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t ZEILNUM_TEMP = 100; // line number of a new record until the insertion is numbered

// Takes the node's text (converted to the target's code) into puf; its length,
// or -1 when the node's record is gone.
int Quelltext(const CopyNode* node, CKalDoc* ziel, char16_t* puf, uint8_t* satzende) {
    CKalDoc* q = nullptr;
    const SatzKopf* k = Copy_QuellSatz(node, &q);
    if (!k) return -1;
    const int n = k->laenge;
    *satzende = k->satzende;
    if (n > 0 && Get_SatzText(node->satz, q, puf) != 0) return -1;
    if (n > 0 && !ziel->m_dateistand.keinconv && !q->m_dateistand.keinconv)
        Conv_Code(puf, n, ziel->m_format.code, q->m_format.code);
    return n;
}

} // namespace

char16_t* Satzpuffer_Holen() {
    return static_cast<char16_t*>(Mem_AllocTab(sizeof(char16_t) * static_cast<size_t>(satzpuflen + 1)));
}

namespace {

bool Im_Speicher(const SatzSpeicher* sp, const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (const auto& [stueck, bytes] : sp->m_memstuecke) {
        const auto* s = static_cast<const uint8_t*>(stueck);
        if (b >= s && b + sizeof(SatzKopf) <= s + bytes) return true;
    }
    return false;
}

} // namespace

int Copy_PufferAnzahl() {
    int n = 0;
    for (uint32_t h = copyliste.kopf; h; h = CopyNode_Zeiger(h)->naechster)
        ++n;
    return n;
}

int Copy_PufferMerken(CKalDoc* doc, const FarRef& satz, char16_t zeichen) {
    CopyNode* node = CopyNode_Neu();
    if (!node) return 3014;
    const SatzKopf* k = Get_Satz(satz, doc);
    node->arbnr = doc->m_doknum;
    node->zeichen = zeichen;
    node->zeilnum = k ? k->zeilnum : 0;
    node->satz = satz;
    CopyNode_Anh(node);
    return 0;
}

int Copy_PufferLeeren(bool c, bool m, bool r) {
    int n = 0;
    for (uint32_t h = copyliste.kopf; h;) {
        CopyNode* node = CopyNode_Zeiger(h);
        h = node->naechster;
        const char16_t z = node->zeichen;
        if ((z == u'C' && c) || (z == u'M' && m) || (z == u'R' && r)) {
            CopyNode_Aush(node);
            CopyNode_Frei(node);
            ++n;
        }
    }
    return n;
}

const SatzKopf* Copy_QuellSatz(const CopyNode* node, CKalDoc** quelle) {
    if (!node || node->arbnr < 0 || node->arbnr >= DOKTAB_SLOTS) return nullptr;
    CKalDoc* q = doktab[node->arbnr];
    if (!q || q->m_doknum != node->arbnr) return nullptr;
    // The area may have been emptied since C: its old handles and offsets then
    // name nothing, so they are checked against its store before use.
    const FarRef& r = node->satz;
    if (Ref_Art(r) == SATZ_MEM) {
        if (!memblocktab[r.adr >> 16] || !Im_Speicher(q, Mem_Adresse(r.adr))) return nullptr;
    } else if (Ref_Art(r) == SATZ_PAG) {
        const uint64_t off = Ref_Offset(r);
        if (q->m_pagehandle < 0 || off < static_cast<uint64_t>(q->m_pagbasis) ||
            off + sizeof(SatzKopf) > static_cast<uint64_t>(q->m_pagende))
            return nullptr;
    } else {
        return nullptr;
    }
    const SatzKopf* k = Get_Satz(r, q);
    if (!k || k->kennung != 'S' || k->frei != 0 || k->besitzer != static_cast<uint8_t>(q->m_doknum & 0xFF) ||
        k->laenge < 0 || k->zeilnum != node->zeilnum)
        return nullptr;
    if (quelle) *quelle = q;
    return k;
}

int Copy_PufferEinf(CKalDoc* doc, const FarRef& nach, FarRef* erster, int* fehlend) {
    if (erster) *erster = nullref;
    if (fehlend) *fehlend = 0;
    char16_t* puf = Satzpuffer_Holen();
    if (!puf) return 1;
    const FarRef folge = Ref_Null(nach) ? doc->m_liste.erstsatz : Get_NextSatz(nach, doc, nullptr);
    Init_EinfNumer(doc, nach);
    FarRef letzt = nach;
    int rc = 0;
    for (uint32_t h = copyliste.kopf; h; h = CopyNode_Zeiger(h)->naechster) {
        uint8_t satzende = SATZEND_AREA;
        const int n = Quelltext(CopyNode_Zeiger(h), doc, puf, &satzende);
        if (n < 0) {
            if (fehlend) ++*fehlend;
            continue;
        }
        const SatzAenderung a = Satz_Einfuegen(doc, {puf, n, ZEILNUM_TEMP, satzende}, Ref_Null(letzt) ? 1 : 4,
                                               letzt, SCHREIB_MODIF);
        if (a.rc) {
            rc = 3014;
            break;
        }
        if (erster && Ref_Null(*erster)) *erster = a.satz;
        letzt = a.satz;
    }
    if (letzt != nach) Numer_EingefSaetze(doc, folge, 0);
    Mem_FreeTab(puf);
    return rc;
}

int Copy_PufferUeberschreib(CKalView* view, const FarRef& ab, int* fehlend) {
    if (fehlend) *fehlend = 0;
    CKalDoc* doc = view->GetDocument();
    char16_t* puf = Satzpuffer_Holen();
    if (!puf) return 1;
    FarRef ziel = ab;
    bool angehaengt = false;
    int rc = 0;
    for (uint32_t h = copyliste.kopf; h && rc == 0; h = CopyNode_Zeiger(h)->naechster) {
        uint8_t satzende = SATZEND_AREA;
        // The text is copied out before the target changes: the source stays as it is,
        // whatever area it lies in.
        const int n = Quelltext(CopyNode_Zeiger(h), doc, puf, &satzende);
        if (n < 0) {
            if (fehlend) ++*fehlend;
            continue;
        }
        SatzKopf* k = Get_Satz(ziel, doc);
        if (k) {
            if (k->laenge < 0) k->laenge = LAENGE_OHNETEXT; // a placeholder target becomes a record
            k->markbits = static_cast<uint8_t>(k->markbits & ~view->m_viewbit);
            // The target's own per-character marks do not fit the new text: they go.
            if (Satztext_Ersetzen(doc, ziel, puf, n, SCHREIB_MODIF | SCHREIB_MARKENWEG, satzende)) {
                rc = 3014;
                break;
            }
            ziel = Get_NextSatz(ziel, doc, nullptr);
        } else {
            if (!angehaengt) {
                Init_EinfNumer(doc, doc->m_liste.letztsatz);
                angehaengt = true;
            }
            if (Satz_Einfuegen(doc, {puf, n, ZEILNUM_TEMP, satzende}, 5, nullref, SCHREIB_MODIF).rc) {
                rc = 3014;
                break;
            }
        }
    }
    if (angehaengt) Numer_EingefSaetze(doc, nullref, 0);
    Mem_FreeTab(puf);
    return rc;
}

int Copy_QuellenLoeschen(CKalDoc* ziel) {
    int n = 0;
    std::vector<CKalDoc*> geoeffnet;
    for (uint32_t h = copyliste.kopf; h; h = CopyNode_Zeiger(h)->naechster) {
        const CopyNode* node = CopyNode_Zeiger(h);
        if (node->zeichen != u'M') continue;
        CKalDoc* q = nullptr;
        if (!Copy_QuellSatz(node, &q)) continue;
        if (q != ziel && std::find(geoeffnet.begin(), geoeffnet.end(), q) == geoeffnet.end()) {
            Open_UndoKdo(q);
            geoeffnet.push_back(q);
        }
        if (Satz_Loeschen(q, node->satz, SCHREIB_MODIF).rc == 0) ++n;
    }
    for (CKalDoc* q : geoeffnet) {
        Close_Undo(q, 1);
        q->UpdateViews();
    }
    return n;
}

void Reset_Kopierpuffer() {
    Copy_PufferLeeren(true, true, true);
}
KALW_MODULRESET(RESET_KOPIERPUFFER, Reset_Kopierpuffer)
