// Applying undo and redo entries: each item brings one record back (text
// exchanged, record removed and kept, kept record inserted again), newest
// change first, and leaves its mirror item in an entry on the other stack.
//
// - While an entry of an area is applied, emptying the area (the last record
//   removed) resets it but leaves both stacks alone: they hold the entry being
//   walked and the mirror entry being built.
// - The command that asked for the undo runs inside its own open entry; that
//   entry is set aside meanwhile, so the mirror entry of a redo gets a slot of
//   its own and the command's entry comes back on top.
// - A record inserted again takes the line number it had when it was removed
//   whenever that still lies between its neighbours, so UNDO and REDO give the
//   area back exactly; otherwise the run is numbered between its neighbours.
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/undo.h"
#include "dialogs/undomem.h"
#include "core/undointern.h"
#include "interp/kdotext.h"
#include "interp/numerierung.h"
#include "platform/format.h"
#include "platform/uihost.h"

#include <algorithm>

namespace {

// Marks the area as being applied and sets the open command entry aside.
class Ausfuehrung {
  public:
    explicit Ausfuehrung(CKalDoc* doc) : m_doc(doc), m_alt(doc->m_undo.undoausf) {
        doc->m_undo.undoausf = 1;
        const size_t i = static_cast<size_t>(doc->m_undo.undoanz);
        if (doc->m_undo.undoein && doc->m_undo.undotab.size() > i) {
            m_geparkt = std::move(doc->m_undo.undotab[i]);
            doc->m_undo.undotab[i] = UndoEintrag{};
            m_posten = doc->m_undo.undoposten;
            doc->m_undo.undoposten = 0;
            m_park = true;
        }
    }
    ~Ausfuehrung() {
        if (m_park) {
            const size_t i = static_cast<size_t>(m_doc->m_undo.undoanz);
            bool platz = true;
            try {
                if (m_doc->m_undo.undotab.size() <= i) m_doc->m_undo.undotab.resize(i + 1);
            } catch (...) {
                platz = false;
            }
            if (platz) {
                m_doc->m_undo.undotab[i] = std::move(m_geparkt);
                m_doc->m_undo.undoposten = m_posten;
            } else { // no slot: the command goes on without an entry
                Free_UndoEintrag(&m_geparkt, 0, m_doc);
                m_doc->m_undo.undoein = 0;
                m_doc->m_undo.undoposten = 0;
            }
        }
        m_doc->m_undo.undoausf = m_alt;
    }
    Ausfuehrung(const Ausfuehrung&) = delete;
    Ausfuehrung& operator=(const Ausfuehrung&) = delete;

  private:
    CKalDoc* m_doc;
    unsigned char m_alt;
    UndoEintrag m_geparkt;
    unsigned char m_posten = 0;
    bool m_park = false;
};

// Upper bound of a walk over items or kept records: each exists at most once.
int64_t Schritt_Grenze(CKalDoc* doc) {
    return static_cast<int64_t>(doc->m_undo.undomem.erzeugt) + doc->m_undo.undopag.erzeugt +
           doc->m_liste.satzanz + 16;
}

bool Im_Bereich(const SatzKopf* k) {
    return k->laenge != LAENGE_UNLINKED && k->besitzer != BESITZER_KEINER;
}

// Records inserted again after one anchor (null: at the start of the area),
// numbered together when the next anchor comes or before a record is removed.
class EinfLauf {
  public:
    explicit EinfLauf(CKalDoc* doc) : m_doc(doc) {}
    ~EinfLauf() { Ende(); }
    void Neu(const FarRef& anker) {
        if (m_aktiv && anker == m_anker) return;
        Ende();
        m_aktiv = true;
        m_anker = anker;
        m_anzahl = 0;
    }
    void Gezaehlt() { ++m_anzahl; }
    void Ende();

  private:
    CKalDoc* m_doc;
    bool m_aktiv = false;
    FarRef m_anker{};
    int32_t m_anzahl = 0;
};

// The records of the run follow the anchor in list order; they carry the line
// numbers they had when removed. Those stay when they ascend strictly between
// the anchor and the record after the run; else the run is numbered anew.
void EinfLauf::Ende() {
    if (!m_aktiv) return;
    m_aktiv = false;
    if (m_anzahl <= 0) return;
    CKalDoc* d = m_doc;
    uint32_t unten = 0;
    FarRef r = d->m_liste.erstsatz;
    if (!Ref_Null(m_anker)) {
        SatzKopf* a = Get_Satz(m_anker, d);
        if (!a) return;
        unten = static_cast<uint32_t>(a->zeilnum);
        r = a->naechster;
    }
    bool passt = true;
    for (int32_t i = 0; i < m_anzahl; ++i) {
        SatzKopf* k = Get_Satz(r, d);
        if (!k) return;
        const uint32_t z = static_cast<uint32_t>(k->zeilnum);
        if (z <= unten || k->zeilnum == ZEILNUM_UNLINKED) passt = false;
        unten = z;
        r = k->naechster;
    }
    const FarRef folge = r;
    // Placeholders (negative lengths: the rows a view appends below the end, an
    // emptied area's rows from the first step on) bound nothing: they carry only
    // the step grid's numbers, and the tidy after undo removes them.
    const SatzKopf* f = Get_Satz(folge, d);
    while (f && f->laenge < 0)
        f = Get_Satz(f->naechster, d);
    if (f && static_cast<uint32_t>(f->zeilnum) <= unten) passt = false;
    if (passt) return;
    Init_EinfNumer(d, m_anker);
    d->m_liste.einfanz = m_anzahl;
    Numer_EingefSaetze(d, folge, 0);
}

// One application: the entry walked, the mirror entry built, what could not be applied.
struct UndoLauf {
    CKalDoc* doc;
    kalw::CViewBase* view;
    bool redo;     // walking the redo stack; mirrors go to the undo stack
    bool spiegel;  // a mirror entry is open
    int nicht = 0; // items not applied
    bool positioniert = false;
    EinfLauf einf;
    UndoLauf(CKalDoc* d, kalw::CViewBase* v, bool r, bool s)
        : doc(d), view(v), redo(r), spiegel(s), einf(d) {}
};

// Appends a mirror item to the entry open on the other stack. False when there
// is no such entry or no item could be had.
bool Spiegel_Anhaengen(UndoLauf& l, UndoPosten q, uint8_t art) {
    if (!l.spiegel) return false;
    UndoPosten* p = nullptr;
    const FarRef ref = Undo_AllocPosten(l.doc, &p);
    if (!p) return false;
    q.kennung = 'U';
    q.frei = 0;
    q.vorher = q.naechster = nullref;
    q.art = art;
    q.arbnr = l.doc->m_doknum;
    *p = q;
    CKalDoc* d = l.doc;
    if (l.redo) {
        Undo_Anhaengen(d->m_undo.undotab[static_cast<size_t>(d->m_undo.undoanz)], ref, d);
        d->m_undo.undoposten = 1;
    } else {
        Undo_Anhaengen(d->m_undo.redotab[static_cast<size_t>(d->m_undo.redoanz)], ref, d);
        d->m_undo.redoposten = 1;
    }
    return true;
}

void Positionieren(UndoLauf& l, const FarRef& satz) {
    if (l.positioniert || !l.view || l.view->GetDocumentBase() != l.doc) return;
    l.positioniert = true;
    FarRef ziel = satz;
    l.view->OnUpdate(nullptr, HINT_UNDOPOS, &ziel);
}

// M (undo) or N (redo): the record takes the old text back; its current text
// goes to the mirror item.
bool Text_Tauschen(UndoLauf& l, const UndoPosten& n, uint8_t spiegelart) {
    CKalDoc* d = l.doc;
    SatzKopf* k = Get_Satz(n.satz, d);
    if (!k || k->frei != SATZ_INARB) return false;
    UndoPosten q = n;
    q.alttext = k->text;
    q.laenge = k->laenge;
    q.satzende = k->satzende;
    q.zeilnum = k->zeilnum;
    if (!Spiegel_Anhaengen(l, q, spiegelart)) Mem_FreeZellen(q.alttext, q.laenge, d);
    if (!(k = Get_Satz(n.satz, d))) return false;
    // A placeholder given text, or the reverse, changes the count of records.
    if (Im_Bereich(k) && (k->laenge >= 0) != (n.laenge >= 0)) d->m_liste.satzanz += n.laenge >= 0 ? 1 : -1;
    k->text = n.alttext;
    k->laenge = n.laenge;
    k->satzende = n.satzende;
    Positionieren(l, n.satz);
    return true;
}

// I (undo) or E (redo): the record leaves the area and is kept by the mirror
// item (state SATZ_BEHALTEN), or freed when there is none.
bool Satz_Entfernen(UndoLauf& l, const UndoPosten& n, uint8_t spiegelart) {
    CKalDoc* d = l.doc;
    SatzKopf* k = Get_Satz(n.satz, d);
    if (!k || k->frei != SATZ_INARB || !Im_Bereich(k)) return false;
    l.einf.Ende(); // the run's anchor may be the record that goes
    if (!(k = Get_Satz(n.satz, d))) return false;
    const FarRef naechster = k->naechster;
    UndoPosten q = n;
    q.alttext = k->text;
    q.laenge = k->laenge;
    q.satzende = k->satzende;
    q.zeilnum = k->zeilnum;
    q.satzvor = k->vorher;
    q.satznach = k->naechster;
    const bool behalten = Spiegel_Anhaengen(l, q, spiegelart);
    Unlink_Satz(d, n.satz);
    if (behalten) {
        if ((k = Get_Satz(n.satz, d))) k->frei = SATZ_BEHALTEN;
    } else {
        Mem_FreeSatz(n.satz, 1, d);
    }
    Positionieren(l, naechster);
    return true;
}

// D (undo) or J (redo): the kept record is inserted again after the nearest
// record before it that is still in the area, or at the start.
bool Satz_Einfuegen(UndoLauf& l, const UndoPosten& n, uint8_t spiegelart) {
    CKalDoc* d = l.doc;
    SatzKopf* k = Get_Satz(n.satz, d);
    if (!k || k->frei != SATZ_BEHALTEN) return false;
    FarRef anker = n.satzvor;
    for (int64_t grenze = Schritt_Grenze(d); !Ref_Null(anker); --grenze) {
        SatzKopf* a = Get_Satz(anker, d);
        if (!a || grenze <= 0) return false;
        if (a->frei == SATZ_INARB && Im_Bereich(a)) break;
        if (a->frei != SATZ_BEHALTEN) return false; // freed, or taken out by other means
        anker = a->vorher;
    }
    if (!(k = Get_Satz(n.satz, d))) return false;
    // Linking resets the marks of a new record; these are the record's own.
    const uint8_t markbits = k->markbits, markerbits = k->markerbits, selebits = k->selebits,
                  listart = k->listart;
    k->frei = SATZ_INARB;
    k->text = n.alttext;
    k->laenge = n.laenge;
    l.einf.Neu(anker);
    Einf_Satz(d, Ref_Null(anker) ? 1 : 4, n.satz, anker);
    if ((k = Get_Satz(n.satz, d))) {
        k->satzende = n.satzende;
        k->markbits = markbits;
        k->markerbits = markerbits;
        k->selebits = selebits;
        k->listart = listart;
        k->zeilnum = n.zeilnum;
    }
    l.einf.Gezaehlt();
    UndoPosten q = n;
    q.alttext = nullref; // the text is the record's again
    Spiegel_Anhaengen(l, q, spiegelart);
    Positionieren(l, n.satz);
    return true;
}

bool Posten_Anwenden(UndoLauf& l, const UndoPosten& n) {
    if (!l.redo) {
        switch (n.art) {
        case UNDO_MODIF:
            return Text_Tauschen(l, n, REDO_MODIF);
        case UNDO_EINF:
            return Satz_Entfernen(l, n, REDO_EINF);
        case UNDO_LOESCH:
            return Satz_Einfuegen(l, n, REDO_LOESCH);
        default:
            Meld_InternError(Get_ResString(3240));
            return false;
        }
    }
    switch (n.art) {
    case REDO_MODIF:
        return Text_Tauschen(l, n, UNDO_MODIF);
    case REDO_EINF:
        return Satz_Einfuegen(l, n, UNDO_EINF);
    case REDO_LOESCH:
        return Satz_Entfernen(l, n, UNDO_LOESCH);
    default:
        Meld_InternError(Get_ResString(3241));
        return false;
    }
}

// Applies entry K of a stack (index from the oldest) and removes it.
int Eintrag_Ausfuehren(CKalDoc* doc, kalw::CViewBase* view, int a, bool redo) {
    Ausfuehrung ausf(doc);
    std::vector<UndoEintrag>& tab = redo ? doc->m_undo.redotab : doc->m_undo.undotab;
    short& anz = redo ? doc->m_undo.redoanz : doc->m_undo.undoanz;
    const int idx = anz - 1 - a;
    int nicht = 0;
    {
        UndoEintrag& k = tab[static_cast<size_t>(idx)];
        if (k.text) {
            const std::u16string text = k.text.get();
            const bool spiegel =
                (redo ? Open_UndoFuerRedo(text.c_str(), doc) : Open_RedoFuerUndo(text.c_str(), doc)) == 0;
            UndoLauf l(doc, view, redo, spiegel);
            bool angewendet = false;
            FarRef r = tab[static_cast<size_t>(idx)].letzt;
            const FarRef erst = tab[static_cast<size_t>(idx)].erst;
            for (int64_t grenze = Schritt_Grenze(doc); !Ref_Null(r); --grenze) {
                UndoPosten* p = Get_Undo(r, doc);
                if (!p || p->frei != 0 || grenze <= 0) { // the chain cannot be followed further
                    ++l.nicht;
                    break;
                }
                const UndoPosten n = *p;
                bool ok = false;
                if (n.status == 0) {
                    doc->m_arbstand.updatefaellig = 1;
                    doc->m_neumessen = 1;
                    ok = Posten_Anwenden(l, n);
                }
                if (ok) {
                    angewendet = true;
                } else {
                    ++l.nicht;
                    Undo_DatenFrei(n, doc); // nobody else will ever apply it
                }
                if (r == erst) break;
                r = n.vorher;
            }
            l.einf.Ende();
            if (redo)
                Close_UndoFuerRedo(doc);
            else
                Close_RedoFuerUndo(doc);
            if (angewendet) doc->m_arbstand.updatefaellig = 1; // emptying the area on the way clears it
            nicht = l.nicht;
        }
    }
    // Item data now belong to the area or to the mirror items.
    Free_UndoEintrag(&tab[static_cast<size_t>(idx)], 0, doc);
    std::rotate(tab.begin() + idx, tab.begin() + idx + 1, tab.begin() + anz);
    --anz;
    doc->Set_Modif();
    if (nicht) {
        Meld_ERR(kalw::Str_Format(Get_ResString(redo ? 3239 : 3153), nicht));
        return 1;
    }
    return 0;
}

} // namespace

int Exec_Undo(CKalDoc* doc, kalw::CViewBase* view, int a) {
    if (!doc || doc->m_undo.undoausf || a < 0 || a >= doc->m_undo.undoanz) return 1;
    doc->m_aendlog.aendstatus = 0; // the next keystroke starts a run of its own
    return Eintrag_Ausfuehren(doc, view, a, false);
}

int Exec_Redo(CKalDoc* doc, kalw::CViewBase* view, int a) {
    if (!doc || doc->m_undo.undoausf || a < 0 || a >= doc->m_undo.redoanz) return 1;
    doc->m_aendlog.aendstatus = 0;
    return Eintrag_Ausfuehren(doc, view, a, true);
}

int Undo_ZurueckZu(CKalDoc* doc, const UndoMarke& marke) {
    if (!marke.gilt || !Undo_Marke(doc).gilt) return 1;
    UndoEintrag& e = doc->m_undo.undotab[static_cast<size_t>(doc->m_undo.undoanz)];
    // Applied like an entry, but nothing is mirrored: the changes are gone as if
    // never made. The writers book nothing meanwhile.
    const unsigned char ausf = doc->m_undo.undoausf;
    doc->m_undo.undoausf = 1;
    int nicht = 0;
    {
        UndoLauf l(doc, nullptr, false, false);
        FarRef r = e.letzt;
        for (int64_t grenze = Schritt_Grenze(doc); !Ref_Null(r) && r != marke.letzt; --grenze) {
            UndoPosten* p = Get_Undo(r, doc);
            if (!p || p->frei != 0 || grenze <= 0) { // the chain cannot be followed further
                ++l.nicht;
                break;
            }
            const UndoPosten n = *p;
            doc->m_arbstand.updatefaellig = 1;
            doc->m_neumessen = 1;
            if (n.status != 0 || !Posten_Anwenden(l, n)) {
                ++l.nicht;
                Undo_DatenFrei(n, doc);
            }
            Free_Posten(r, doc);
            r = n.vorher;
        }
        l.einf.Ende();
        nicht = l.nicht;
    }
    doc->m_undo.undoausf = ausf;
    e.letzt = marke.letzt;
    if (Ref_Null(marke.letzt)) {
        e.erst = nullref;
        doc->m_undo.undoposten = 0; // an entry left without items is dropped when it closes
    } else if (UndoPosten* m = Get_Undo(marke.letzt, doc)) {
        m->naechster = nullref;
    }
    if (nicht) {
        Meld_ERR(kalw::Str_Format(Get_ResString(3153), nicht));
        return 1;
    }
    return 0;
}

void Refresh_NachUndo(CKalDoc* doc, kalw::CViewBase* view, int redo) {
    if (view) view->OnUpdate(nullptr, HINT_WINSAETZE, nullptr);
    if (!redo) Korr_Zeilennummern(doc);
    alleupdate = 1;
}

void Ausf_UndoListe(CKalDoc* doc, kalw::CViewBase* view, int redo, const std::vector<int>& auswahl, int bis) {
    auto ausfuehren = [&](int a) { return redo ? Exec_Redo(doc, view, a) : Exec_Undo(doc, view, a); };
    const short& anz = redo ? doc->m_undo.redoanz : doc->m_undo.undoanz;
    if (bis >= 0) {
        for (int i = 0; i <= bis && anz > 0; ++i)
            ausfuehren(0);
        return;
    }
    std::vector<int> liste = auswahl;
    std::sort(liste.begin(), liste.end());
    int entfernt = 0;
    for (int index : liste) {
        const int pos = index - entfernt;
        if (pos < 0 || pos >= anz) continue;
        ausfuehren(pos);
        ++entfernt;
    }
}

void List_UndoRedo(CKalDoc* doc, kalw::CViewBase* view, int redo) {
    if (!doc) return;
    std::vector<int> auswahl;
    int bis = -1;
    const int rc = Dlg_Undomem(redo ? doc->m_undo.redotab : doc->m_undo.undotab,
                               redo ? doc->m_undo.redoanz : doc->m_undo.undoanz, redo, &auswahl, &bis);
    if (rc == 2 && bis >= 0)
        Ausf_UndoListe(doc, view, redo, {}, bis);
    else if (rc == 1)
        Ausf_UndoListe(doc, view, redo, auswahl, -1);
    if (embeddingmodus && view) kalw::Ui().FocusView(view);
}
