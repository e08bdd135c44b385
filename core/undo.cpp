// The undo store: opening and closing an entry around a command, the three
// writers the editing code calls for every record it changes, and the change
// items with their free lists.
//
// - Items are fixed 68-byte images: from the area's arena for memory areas, from
//   the page file (its undo cache) for areas whose data live there, so that a
//   command changing thousands of records allocates no heap blocks.
// - An item owns its old text, and for a deleted record the record's header,
//   which stays allocated in state SATZ_BEHALTEN until the item is freed with
//   its data.
// - The arrays of a stack grow on demand: the capacity in force may be raised
//   while areas already hold entries, and a lowered one trims at the next open.
#include "core/undo.h"
#include "core/anfangswert.h"
#include "core/modulreset.h"
#include "core/undointern.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/speicher.h"

#include <algorithm>
#include <cstring>

unsigned char undoaus = 0;
std::u16string letztkdo;

namespace {
// Start values of this file's globals, taken right after their definitions above.
const auto anfangswerte_undo = std::make_tuple(Anfangswert(undoaus), Anfangswert(letztkdo));
} // namespace

void Reset_Undo() {
    Anfangswerte_Zurueck(anfangswerte_undo);
}
KALW_MODULRESET(RESET_UNDO, Reset_Undo)

void UndoTextFrei::operator()(char16_t* p) const {
    Mem_Free(p);
}

namespace {

bool Undo_Aktiv() {
    return undoanz_aktiv != 0 && prozstufe == 0 && batchmodus == 0;
}

struct Stapel {
    std::vector<UndoEintrag>& tab;
    short& anz;
};
Stapel Undo_Stapel(CKalDoc* doc) {
    return {doc->m_undo.undotab, doc->m_undo.undoanz};
}
Stapel Redo_Stapel(CKalDoc* doc) {
    return {doc->m_undo.redotab, doc->m_undo.redoanz};
}

// Room for every entry, the open slot and the capacity in force.
bool Stapel_Platz(Stapel s) {
    const size_t noetig = static_cast<size_t>(std::max<int>(s.anz, undoanz_aktiv)) + 1;
    if (s.tab.size() >= noetig) return true;
    try {
        s.tab.resize(noetig);
    } catch (...) {
        return false;
    }
    return true;
}

// Drops the oldest entries with their data while the stack is full; the slot
// at the count must be free. True when one was dropped.
bool Stapel_Kuerzen(Stapel s, CKalDoc* doc) {
    bool gekuerzt = false;
    while (s.anz > 0 && s.anz >= undoanz_aktiv) {
        Free_UndoEintrag(&s.tab[0], 1, doc);
        std::rotate(s.tab.begin(), s.tab.begin() + 1, s.tab.begin() + s.anz);
        --s.anz;
        gekuerzt = true;
    }
    return gekuerzt;
}

// A copy of n characters in a block of n * 2 + 500 bytes.
UndoText Text_Kopie(const char16_t* text, size_t n) {
    auto* p = static_cast<char16_t*>(Mem_Alloc(n * 2 + 500));
    if (!p) return UndoText();
    if (n) std::memcpy(p, text, n * sizeof(char16_t));
    p[n] = 0;
    return UndoText(p);
}

size_t Text_Laenge(const char16_t* text) {
    return text ? std::char_traits<char16_t>::length(text) : 0;
}

// Opens the slot at the count of a stack with a copy of the text: 0, or 1.
int Stapel_Oeffnen(Stapel s, CKalDoc* doc, const char16_t* text, size_t n, bool* gekuerzt) {
    if (!Stapel_Platz(s)) return 1;
    const bool k = Stapel_Kuerzen(s, doc);
    if (gekuerzt) *gekuerzt = k;
    UndoText t = Text_Kopie(text ? text : u"", n);
    if (!t) return 1;
    UndoEintrag& e = s.tab[static_cast<size_t>(s.anz)];
    e.text = std::move(t);
    e.erst = e.letzt = nullref;
    e.status = 255;
    return 0;
}

// Closes the slot at the count: counted when it received an item, else freed.
void Stapel_Schliessen(Stapel s, unsigned char& posten) {
    if (s.tab.size() <= static_cast<size_t>(s.anz)) return;
    UndoEintrag& e = s.tab[static_cast<size_t>(s.anz)];
    if (posten && e.text) {
        ++s.anz;
    } else {
        e.text.reset();
        e.erst = e.letzt = nullref;
        e.status = 0;
    }
    posten = 0;
}

UndoBuchung& Buchung(CKalDoc* doc, const FarRef& ref) {
    return Ref_Art(ref) == SATZ_PAG ? doc->m_undo.undopag : doc->m_undo.undomem;
}

void Posten_Leeren(UndoPosten* p) {
    std::memset(p, 0, sizeof *p);
    p->kennung = 'U';
}

} // namespace

void Undo_DatenFrei(const UndoPosten& p, CKalDoc* doc) {
    if (p.art == UNDO_MODIF || p.art == REDO_MODIF) {
        if (!Ref_Null(p.alttext)) Mem_FreeZellen(p.alttext, p.laenge, doc);
        return;
    }
    if (p.art != UNDO_LOESCH && p.art != REDO_EINF) return;
    // A removed record belongs to the item only while it is still kept; one that
    // went its own way (linked again, freed) keeps its text.
    SatzKopf* k = Get_Satz(p.satz, doc);
    if (!k || k->frei != SATZ_BEHALTEN) return;
    if (!Ref_Null(p.alttext)) Mem_FreeZellen(p.alttext, p.laenge, doc);
    if (!(k = Get_Satz(p.satz, doc))) return;
    k->text = nullref; // its cells went back above
    Mem_FreeSatz(p.satz, 0, doc);
}

void Undo_Anhaengen(UndoEintrag& e, const FarRef& ref, CKalDoc* doc) {
    if (Ref_Null(e.erst)) {
        e.erst = e.letzt = ref;
        return;
    }
    if (UndoPosten* l = Get_Undo(e.letzt, doc)) l->naechster = ref;
    if (UndoPosten* p = Get_Undo(ref, doc)) p->vorher = e.letzt;
    e.letzt = ref;
}

namespace {

// The old text, for the item: a text still in the source file is read and
// stored as a text of the area. False when it cannot be secured.
bool Text_Sichern(FarRef* text, int laenge, CKalDoc* doc) {
    if (Ref_Art(*text) != TEXT_DATEI) return true;
    const size_t n = static_cast<size_t>(std::max(laenge, 1));
    auto* puf = static_cast<char16_t*>(Mem_AllocTab(n * sizeof(char16_t)));
    if (!puf) return false;
    FarRef neu = nullref;
    if (GetSatzFromZelle(*text, puf, laenge, doc) == 0) neu = Mem_StoreText(puf, laenge, doc);
    Mem_FreeTab(puf);
    if (Ref_Null(neu)) return false;
    *text = neu;
    return true;
}

// The common road of the three writers.
int Posten_Schreiben(uint8_t art, FarRef alttext, int laenge, int32_t wert, const FarRef& satz, CKalDoc* doc,
                     int satzende) {
    const bool mittext = art != UNDO_EINF;
    auto nicht = [&](const FarRef& text) {
        if (mittext) {
            Mem_FreeZellen(text, laenge, doc);
            // A caller that frees the deleted record with its text must not free it twice.
            SatzKopf* k = art == UNDO_LOESCH ? Get_Satz(satz, doc) : nullptr;
            if (k && k->text == text) k->text = nullref;
        }
        return 1;
    };
    if (!doc || !Undo_Aktiv() || undoaus || !doc->m_undo.undoein || doc->m_undo.undoausf)
        return nicht(alttext);
    const FarRef original = alttext;
    if (mittext && !Text_Sichern(&alttext, laenge, doc)) return nicht(original);
    SatzKopf* k = Get_Satz(satz, doc);
    if (!k) return nicht(alttext);
    Clear_Redo(doc, 1); // a new change makes the redone history unreachable
    UndoPosten* p = nullptr;
    const FarRef ref = Undo_AllocPosten(doc, &p);
    if (!p) return nicht(alttext);
    if (!(k = Get_Satz(satz, doc))) {
        Free_Posten(ref, doc);
        return nicht(alttext);
    }
    p->art = art;
    p->laenge = static_cast<int16_t>(laenge);
    p->zeilnum = k->zeilnum != ZEILNUM_UNLINKED ? k->zeilnum : wert;
    p->satz = satz;
    p->satzvor = k->vorher;
    p->satznach = k->naechster;
    p->alttext = mittext ? alttext : nullref;
    p->arbnr = doc->m_doknum;
    p->satzende = static_cast<uint8_t>(mittext ? satzende : 0);
    p->status = 0;
    if (art == UNDO_LOESCH) k->frei = SATZ_BEHALTEN;
    Undo_Anhaengen(doc->m_undo.undotab[static_cast<size_t>(doc->m_undo.undoanz)], ref, doc);
    doc->m_undo.undoposten = 1;
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Entries

int Open_Undo(int laenge, const char16_t* text, CKalDoc* doc, int textbehalten) {
    if (!doc || !Undo_Aktiv() || doc->m_undo.undoein || doc->m_undo.undoausf) return 0;
    const size_t n = laenge > 0 ? static_cast<size_t>(laenge) : Text_Laenge(text);
    bool gekuerzt = false;
    if (Stapel_Oeffnen(Undo_Stapel(doc), doc, text, n, &gekuerzt) != 0) return 1;
    if (gekuerzt) doc->m_arbstand.undoverloren = 1;
    if (!textbehalten) {
        try {
            letztkdo.assign(text ? text : u"", n);
        } catch (...) {
            letztkdo.clear();
        }
    }
    doc->m_undo.undoposten = 0;
    doc->m_undo.undoein = 1;
    return 0;
}

int Open_UndoText(int laenge, const char16_t* text, CKalDoc* doc) {
    return Open_Undo(laenge, text, doc, 0);
}

int Open_UndoKdo(CKalDoc* doc) {
    const std::u16string text = letztkdo; // Open_Undo must not read the text it may be writing
    return Open_Undo(0, text.c_str(), doc, 1);
}

// Closes whenever an entry is open, also when recording was switched off
// meanwhile (UNDO OFF inside the bracket), so that no slot stays half open.
void Close_Undo(CKalDoc* doc, int /*flag*/) {
    if (!doc || !doc->m_undo.undoein || doc->m_undo.undoausf) return;
    doc->m_undo.undoein = 0;
    Stapel_Schliessen(Undo_Stapel(doc), doc->m_undo.undoposten);
}

UndoMarke Undo_Marke(CKalDoc* doc) {
    UndoMarke m;
    if (!doc || !Undo_Aktiv() || undoaus || !doc->m_undo.undoein || doc->m_undo.undoausf) return m;
    const size_t i = static_cast<size_t>(doc->m_undo.undoanz);
    if (doc->m_undo.undotab.size() <= i || !doc->m_undo.undotab[i].text) return m;
    m.gilt = true;
    m.letzt = doc->m_undo.undotab[i].letzt;
    return m;
}

int Open_UndoFuerRedo(const char16_t* text, CKalDoc* doc) {
    if (!doc || undoanz_aktiv == 0) return 1;
    if (Stapel_Oeffnen(Undo_Stapel(doc), doc, text, Text_Laenge(text), nullptr) != 0) return 1;
    doc->m_undo.undoposten = 0;
    return 0;
}

int Open_RedoFuerUndo(const char16_t* text, CKalDoc* doc) {
    if (!doc || undoanz_aktiv == 0) return 1;
    if (Stapel_Oeffnen(Redo_Stapel(doc), doc, text, Text_Laenge(text), nullptr) != 0) return 1;
    doc->m_undo.redoposten = 0;
    doc->m_undo.redoein = 1;
    return 0;
}

void Close_UndoFuerRedo(CKalDoc* doc) {
    if (doc) Stapel_Schliessen(Undo_Stapel(doc), doc->m_undo.undoposten);
}

void Close_RedoFuerUndo(CKalDoc* doc) {
    if (!doc || !doc->m_undo.redoein) return;
    doc->m_undo.redoein = 0;
    Stapel_Schliessen(Redo_Stapel(doc), doc->m_undo.redoposten);
}

void Free_UndoEintrag(UndoEintrag* e, int modus, CKalDoc* doc) {
    if (!e) return;
    if (modus != 2 && doc) {
        FarRef r = e->erst;
        while (!Ref_Null(r)) {
            UndoPosten* p = Get_Undo(r, doc);
            if (!p) break;
            if (p->frei == 1) { // the chain ran into the free list: stop before walking it
                Free_Posten(r, doc);
                break;
            }
            const UndoPosten kopie = *p;
            if (modus == 1) Undo_DatenFrei(kopie, doc);
            Free_Posten(r, doc);
            if (r == e->letzt) break;
            r = kopie.naechster;
        }
    }
    e->text.reset();
    e->erst = e->letzt = nullref;
    e->status = 0;
}

namespace {

void Stapel_Leeren(Stapel s, CKalDoc* doc, int modus, bool offen, unsigned char& posten) {
    UndoEintrag offener;
    offen = offen && s.tab.size() > static_cast<size_t>(s.anz);
    if (offen) offener = std::move(s.tab[static_cast<size_t>(s.anz)]);
    for (short i = 0; i < s.anz; ++i)
        Free_UndoEintrag(&s.tab[static_cast<size_t>(i)], modus, doc);
    s.anz = 0;
    if (!offen) return;
    // The entry of the command in progress stays open at the bottom, so that its
    // items still describe what that command did.
    if (modus == 2) { // its items vanish with the record store
        offener.erst = offener.letzt = nullref;
        posten = 0;
    }
    s.tab[0] = std::move(offener);
}

// Once no entry holds an item, forgets the item free lists: after mode 2 the
// record store is deleted and its arena with them.
void Buchung_Leeren(CKalDoc* doc) {
    if (doc->m_undo.undoanz || doc->m_undo.redoanz) return;
    if (doc->m_undo.undoein && doc->m_undo.undoposten) return;
    doc->m_undo.undofrei = MemFreiListe{};
    doc->m_pagundofrei = PagFreiListe{};
    doc->m_undo.undomem = doc->m_undo.undopag = UndoBuchung{};
}

} // namespace

void Clear_Undo(CKalDoc* doc, int modus) {
    if (!doc || doc->m_undo.undoausf) return;
    Stapel_Leeren(Undo_Stapel(doc), doc, modus, doc->m_undo.undoein, doc->m_undo.undoposten);
    if (modus == 2) Buchung_Leeren(doc);
}

void Clear_Redo(CKalDoc* doc, int modus) {
    if (!doc || doc->m_undo.undoausf) return;
    Stapel_Leeren(Redo_Stapel(doc), doc, modus, false, doc->m_undo.redoposten);
    if (modus == 2) Buchung_Leeren(doc);
}

// ---------------------------------------------------------------------------
// Writers

int Undo_EintrModif(const FarRef& alttext, int16_t altlaenge, int32_t wert, const FarRef& satz, CKalDoc* doc,
                    uint8_t altsatzende) {
    return Posten_Schreiben(UNDO_MODIF, alttext, altlaenge, wert, satz, doc, altsatzende);
}

int Undo_EintrEinf(int16_t laenge, int32_t wert, const FarRef& satz, CKalDoc* doc) {
    return Posten_Schreiben(UNDO_EINF, nullref, laenge, wert, satz, doc, 0);
}

int Undo_EintrLoesch(const FarRef& alttext, int16_t laenge, int32_t wert, const FarRef& satz, CKalDoc* doc,
                     uint8_t satzende) {
    return Posten_Schreiben(UNDO_LOESCH, alttext, laenge, wert, satz, doc, satzende);
}

// ---------------------------------------------------------------------------
// Items

FarRef Undo_AllocPosten(CKalDoc* doc, UndoPosten** posten) {
    if (posten) *posten = nullptr;
    if (!doc) return nullref;
    UndoPosten* p = nullptr;
    FarRef ref = nullref;
    if (doc->m_datenort == DATENORT_D) {
        PagFreiListe& l = doc->m_pagundofrei;
        if (l.kopf != 0) {
            ref = Ref_Datei(SATZ_PAG, l.kopf);
            p = Get_Undo(ref, doc);
            if (!p) {
                l = PagFreiListe{}; // an unreadable list cannot be trusted: new items go to the end
            } else if (p->frei != 1) {
                Meld_InternError(Get_ResString(3032));
                l = PagFreiListe{}; // the item in question is not reused; later ones go to the end
                return nullref;
            } else {
                const FarRef next = p->naechster;
                if (Ref_Null(next)) {
                    l = PagFreiListe{};
                } else {
                    l.kopf = Ref_Offset(next);
                    if (UndoPosten* n = Get_Undo(next, doc)) n->vorher = nullref;
                }
                if (!(p = Get_Undo(ref, doc))) return nullref;
                Posten_Leeren(p);
                doc->m_undo.undopag.belegt++;
                doc->m_undo.undopag.frei--;
                if (posten) *posten = p;
                return ref;
            }
        }
        const uint64_t off = static_cast<uint64_t>(doc->m_pagende);
        p = Pag_UndoSlot(doc, off);
        if (!p) return nullref;
        doc->m_pagende += UNDOPOSTEN_LEN;
        Posten_Leeren(p);
        doc->m_undo.undopag.erzeugt++;
        doc->m_undo.undopag.belegt++;
        if (posten) *posten = p;
        return Ref_Datei(SATZ_PAG, off);
    }
    MemFreiListe& l = doc->m_undo.undofrei;
    if (l.kopf != 0) {
        p = reinterpret_cast<UndoPosten*>(Mem_Adresse(l.kopf));
        if (p->frei != 1) {
            Meld_InternError(Get_ResString(3032));
            l = MemFreiListe{};
            return nullref;
        }
        ref = Ref_Speicher(SATZ_MEM, l.kopf);
        if (Ref_Null(p->naechster)) {
            l = MemFreiListe{};
        } else {
            l.kopf = p->naechster.adr;
            reinterpret_cast<UndoPosten*>(Mem_Adresse(l.kopf))->vorher = nullref;
        }
        doc->m_undo.undomem.frei--;
    } else {
        int32_t g = 0;
        const uint32_t h = Mem_AllocTeil(UNDOPOSTEN_LEN, doc, &g);
        if (!h) return nullref;
        ref = Ref_Speicher(SATZ_MEM, h);
        p = reinterpret_cast<UndoPosten*>(Mem_Adresse(h));
        doc->m_undo.undomem.erzeugt++;
    }
    Posten_Leeren(p);
    doc->m_undo.undomem.belegt++;
    if (posten) *posten = p;
    return ref;
}

void Free_Posten(const FarRef& ref, CKalDoc* doc) {
    UndoPosten* p = Get_Undo(ref, doc);
    if (!p) return;
    if (p->frei == 1) {
        Meld_InternError(Get_ResString(3031));
        return;
    }
    const bool pag = Ref_Art(ref) == SATZ_PAG;
    p->frei = 1;
    p->naechster = nullref;
    UndoBuchung& b = Buchung(doc, ref);
    b.belegt--;
    b.frei++;
    if (pag) {
        PagFreiListe& l = doc->m_pagundofrei;
        const uint64_t off = Ref_Offset(ref);
        if (l.kopf == 0) {
            p->vorher = nullref;
            l.kopf = l.ende = off;
            return;
        }
        const FarRef ende = Ref_Datei(SATZ_PAG, l.ende);
        p->vorher = ende;
        if (UndoPosten* e = Get_Undo(ende, doc)) e->naechster = ref;
        l.ende = off;
        return;
    }
    MemFreiListe& l = doc->m_undo.undofrei;
    if (l.kopf == 0) {
        p->vorher = nullref;
        l.kopf = l.ende = ref.adr;
        return;
    }
    p->vorher = Ref_Speicher(SATZ_MEM, l.ende);
    reinterpret_cast<UndoPosten*>(Mem_Adresse(l.ende))->naechster = ref;
    l.ende = ref.adr;
}
