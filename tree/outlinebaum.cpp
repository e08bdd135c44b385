// The outline of a work area as the work-area tree sees it. Until the language
// support installs its outline, every outline item answers with the
// information beep and shows nothing. The outline's items are put into the
// tree here, with the state the user left them in.
#include "tree/outlinebaum.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/meldung.h"
#include "lang/syhilidaten.h"
#include "platform/format.h"

#include <algorithm>

namespace {
// Null until an outline is installed, and again after Set_OutlineBaum(nullptr). The object is not
// owned: nothing here deletes it, so it must live for as long as it is installed.
OutlineBaum* installiert = nullptr;
} // namespace

void OutlineBaum::Goto(CDriveData*, int) {
    Beep_Info();
}

void OutlineBaum::NachDoppelklick(CDriveData*) {}

int OutlineBaum::Aufbau(CKalDoc*, int) {
    Beep_Info();
    return 0;
}

std::u16string OutlineBaum::TipText(CDriveData*) {
    return {};
}

bool OutlineBaum::Markieren(CDriveData*) {
    return false;
}

bool OutlineBaum::Referenz(CDriveData*) {
    return false;
}

bool OutlineBaum::ReferenzenAn() {
    return false;
}

bool OutlineBaum::DoppelklickWaehlt() {
    return false;
}

// Gives a usable object in either case, so callers need no null test. A reference kept across
// Set_OutlineBaum still points to the former outline; fetch it again instead.
OutlineBaum& Outline_Baum() {
    static OutlineBaum ohne;
    return installiert ? *installiert : ohne;
}

void Set_OutlineBaum(OutlineBaum* outline) {
    installiert = outline;
}

// ---- the saved state ----

bool OutlineZustand::Neu(std::u16string schluessel) {
    // A key is five state characters followed by the part that identifies the item; only that
    // part, from position 5 on, is indexed. Shorter keys are refused, as substr would throw on
    // them.
    if (schluessel.size() < 5) return false;
    std::u16string teil = schluessel.substr(5);
    // The first key for an item wins; a second with the same part is dropped even when its state
    // characters differ.
    if (m_nachteil.count(teil)) return false;
    // The size before push_back is the position the key is about to get, so the index entry has to
    // be made first.
    m_nachteil.emplace(std::move(teil), m_schluessel.size());
    m_schluessel.push_back(std::move(schluessel));
    return true;
}

// The result points into the stored keys: use it before the next Neu or Leeren.
const std::u16string* OutlineZustand::Suchen(std::u16string_view teil) const {
    const auto it = m_nachteil.find(std::u16string(teil));
    return it == m_nachteil.end() ? nullptr : &m_schluessel[it->second];
}

void OutlineZustand::Leeren() {
    m_schluessel.clear();
    m_nachteil.clear();
}

std::u16string Outline_Schluesselteil(const CDriveData* item, std::u16string_view pfad) {
    const int32_t zeile = item->m_art == KN_OUTLINEEIN ? item->m_zeilnum : 0;
    return kalw::Str_Format(u"%.10d*%s", zeile, pfad);
}

namespace {

// Walks the descendants of vater, not vater itself. pfad is one buffer shared by the whole
// recursion: each item appends its text and a '*', and cuts it back to the old length before the
// next sibling.
void Sichere(const CEigTree& baum, const CDriveData* vater, const CDriveData* erste, std::u16string& pfad,
             OutlineZustand& zustand) {
    for (const CDriveData* k : vater->m_items) {
        const size_t laenge = pfad.size();
        pfad += k->m_text;
        pfad += u'*';
        const bool istserste = k == erste, gewaehlt = k == baum.m_gewaehlt;
        const bool kinder = !k->m_items.empty();
        // Items that are neither at the top, selected nor expanded get no key; after a rebuild
        // they stay as the insertion left them.
        if (istserste || gewaehlt || (kinder && k->m_auf)) {
            std::u16string s;
            // Setze reads these characters by position: 0 expanded, 1 selected, 2 topmost. With
            // the blank and the '*' they make up the five that Neu cuts off. An expanded, selected
            // item that is not topmost gives "ESN *0000000012*Main*".
            s += k->m_auf ? u'E' : u'C';
            s += gewaehlt ? u'S' : u'R';
            s += istserste ? u'F' : u'N';
            s += u' ';
            s += u'*';
            s += Outline_Schluesselteil(k, pfad);
            zustand.Neu(std::move(s));
        }
        if (kinder) Sichere(baum, k, erste, pfad, zustand);
        pfad.resize(laenge);
    }
}

// Must build pfad exactly as Sichere does, or no key matches. It descends only below items that
// have a key; the ancestors of a visible item are expanded and so have one.
void Setze(CEigTree& baum, CDriveData* vater, std::u16string& pfad, const OutlineZustand& zustand,
           OutlineGefunden& gefunden) {
    for (CDriveData* k : vater->m_items) {
        const size_t laenge = pfad.size();
        pfad += k->m_text;
        pfad += u'*';
        if (const std::u16string* s = zustand.Suchen(Outline_Schluesselteil(k, pfad))) {
            if ((*s)[2] == u'F') gefunden.erste = k;
            if ((*s)[1] == u'S') gefunden.gewaehlt = k;
            if (!k->m_items.empty()) {
                // The insertion may already have expanded the item. A saved 'C' does not collapse
                // anything.
                if ((*s)[0] == u'E' && !k->m_auf) baum.Aufklappen(k, true);
                Setze(baum, k, pfad, zustand, gefunden);
            }
        }
        pfad.resize(laenge);
    }
}

} // namespace

void Outline_SichereZustand(const CEigTree& baum, const CDriveData* kopf, const CDriveData* erste,
                            OutlineZustand& zustand) {
    if (!kopf) return;
    std::u16string pfad;
    Sichere(baum, kopf, erste, pfad, zustand);
}

// Expands items but only reports the selected and the topmost one, null when not found; selecting
// and scrolling are left to the caller.
OutlineGefunden Outline_SetzeZustand(CEigTree& baum, CDriveData* kopf, const OutlineZustand& zustand) {
    OutlineGefunden gefunden;
    if (!kopf || zustand.Leer()) return gefunden;
    std::u16string pfad;
    Setze(baum, kopf, pfad, zustand, gefunden);
    return gefunden;
}

// ---- insertion ----

namespace {

// Item texts in the order of the tree's alphabetical sort: ignoring case.
bool Vor(const CDriveData* a, const CDriveData* b) {
    const std::u16string& x = a->m_text;
    const std::u16string& y = b->m_text;
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t p = Gross_Ascii(Gross_Uni(x[i])), q = Gross_Ascii(Gross_Uni(y[i]));
        if (p != q) return p < q;
    }
    // With an equal beginning the shorter text comes first: "Ab" before "abc". Texts differing
    // only in case count as equal, and the stable sort leaves them in source order.
    return x.size() < y.size();
}

struct Einfueger {
    CEigTree& baum;
    const OutlineModell& modell;
    CKalDoc* doc;
    bool ohneleere; // depth-1 groups without children are left out

    // Creates the items for the children of model node mvater below vater, then recurses. tiefe is
    // the depth of the items being created, 1 directly below the head. neu and quelle run in
    // parallel, so sorting is done on a copy.
    void Kinder(CDriveData* vater, int32_t mvater, int tiefe) {
        const Outline_Knoten& mv = modell.knoten[static_cast<size_t>(mvater)];
        std::vector<CDriveData*> neu;
        std::vector<int32_t> quelle;
        modell.Kinder(mvater, [&](int32_t m) {
            const Outline_Knoten& mk = modell.knoten[static_cast<size_t>(m)];
            if (tiefe == 1 && ohneleere && mk.erstes < 0) return;
            CDriveData* d = baum.Neu_Kind(vater, KN_OUTLINEEIN);
            d->m_text.assign(modell.Name(m));
            d->m_bild = mk.bild;
            d->m_objekt = doc;
            d->m_zeilnum = mk.zeile;
            d->m_outlinetyp = mk.unterart;
            d->m_nosort = mk.nosort;
            d->m_refname.assign(modell.Extra(m));
            d->m_satzref = mk.satz;
            // The field has 16 bits, so the column is limited instead of wrapping: 70000 becomes
            // 65535, not 4464.
            d->m_fptyp = static_cast<uint16_t>(std::clamp<int32_t>(mk.spalte, 0, UINT16_MAX));
            neu.push_back(d);
            quelle.push_back(m);
        });
        if (neu.empty()) return;
        // The children of a depth-1 group are shown sorted, unless it keeps source order.
        std::vector<CDriveData*> gezeigt = neu;
        if (tiefe == 2 && mv.nosort != OUTLINE_KEINSORT)
            std::stable_sort(gezeigt.begin(), gezeigt.end(), Vor);
        baum.Zeige_Items(vater, gezeigt);
        for (size_t i = 0; i < neu.size(); ++i) {
            CDriveData* d = neu[i];
            const Outline_Knoten& mk = modell.knoten[static_cast<size_t>(quelle[i])];
            // The recursion comes first because the test for expanding looks at the children it
            // creates.
            if (mk.erstes >= 0) Kinder(d, quelle[i], tiefe + 1);
            // Only an item with children can be expanded.
            if (!d->m_items.empty() && ((tiefe == 1 && modell.art == SHLART_COBOL) || mk.einmalauf))
                baum.Aufklappen(d, true);
        }
    }
};

} // namespace

// Model node 0 is the root; kopf stands for it, so only its descendants become items.
void Outline_InsBaum(CEigTree& baum, CDriveData* kopf, const OutlineModell& modell, CKalDoc* doc) {
    if (!kopf || modell.knoten.empty()) return;
    Einfueger e{baum, modell, doc, modell.art == SHLART_ASS || modell.art == SHLART_SDF};
    e.Kinder(kopf, 0, 1);
}

// ---- the port of the builder ----

OutlineBaumAnzeige::OutlineBaumAnzeige(CEigTree& baum, ArbKnoten arbknoten)
    : m_baum(baum), m_arbknoten(std::move(arbknoten)) {}

// Gives back locks whose run never ended, so the tree must outlive this object.
OutlineBaumAnzeige::~OutlineBaumAnzeige() {
    while (m_sperren > 0)
        Freigeben();
}

// Releases only locks taken by Beginnen; without one it does nothing, which lets Entfernen call it
// unconditionally.
void OutlineBaumAnzeige::Freigeben() {
    if (m_sperren <= 0) return;
    --m_sperren;
    m_baum.Freigeben();
}

// The stored number is checked on each use: the node must still exist, be an outline head and hang
// below the area's current node.
CDriveData* OutlineBaumAnzeige::Kopf(CKalDoc* doc) const {
    if (!doc || !doc->m_outline.m_outlineitem) return nullptr;
    CDriveData* k = m_baum.Knoten(doc->m_outline.m_outlineitem);
    if (!k || k->m_art != KN_OUTLINE) return nullptr;
    CDriveData* arb = m_arbknoten ? m_arbknoten(doc) : nullptr;
    return arb && k->m_vater == arb ? k : nullptr;
}

// True means one tree lock is held, to be ended by Einsetzen, Abbrechen or Entfernen; false means
// none was taken.
bool OutlineBaumAnzeige::Beginnen(CKalDoc* doc) {
    CDriveData* arb = doc && m_arbknoten ? m_arbknoten(doc) : nullptr;
    if (!arb) return false;
    m_baum.Sperren();
    ++m_sperren;
    m_zustand.Leeren();
    m_zustanddoc = doc;
    m_erste = 0;
    if (CDriveData* kopf = Kopf(doc)) {
        const CDriveData* erste = m_baum.ErsteSichtbar();
        // Kept as a number, not a pointer, since the item may be deleted before Einsetzen looks it
        // up.
        m_erste = erste ? erste->m_nummer : 0;
        Outline_SichereZustand(m_baum, kopf, erste, m_zustand);
        return true;
    }
    CDriveData* kopf = m_baum.Neu_Kind(arb, KN_OUTLINE);
    kopf->m_text = u"Outline";
    kopf->m_bild = OUTLINE_BILD_KOPF;
    kopf->m_objekt = doc;
    m_baum.Zeige_Items(arb, {kopf});
    doc->m_outline.m_outlineitem = kopf->m_nummer;
    doc->m_outline.m_outlinesel = 0;
    return true;
}

void OutlineBaumAnzeige::Einsetzen(CKalDoc* doc, OutlineModell& modell, bool) {
    CDriveData* kopf = Kopf(doc);
    if (!kopf) {
        // The area or its head went while the parse ran.
        m_zustand.Leeren();
        Freigeben();
        return;
    }
    // Another area's Beginnen may have replaced the saved state in the meantime; it must not be
    // applied to this outline.
    if (m_zustanddoc != doc) m_zustand.Leeren();
    m_baum.Loesche_Kinder(kopf, true);
    Outline_InsBaum(m_baum, kopf, modell, doc);
    m_baum.Aufklappen(kopf, true);
    const OutlineGefunden gefunden = Outline_SetzeZustand(m_baum, kopf, m_zustand);
    m_zustand.Leeren();
    m_zustanddoc = nullptr;
    if (CDriveData* arb = kopf->m_vater; arb && !arb->m_auf) m_baum.Aufklappen(arb, true);
    Freigeben();
    // The old number belonged to a deleted item; it stays 0 unless the selected item is found
    // again.
    doc->m_outline.m_outlinesel = 0;
    if (gefunden.gewaehlt) {
        m_baum.Waehlen(gefunden.gewaehlt);
        doc->m_outline.m_outlinesel = gefunden.gewaehlt->m_nummer;
    }
    // The item that was at the top stays there: found again in the new outline,
    // or the same item when it lies outside the outline.
    CDriveData* erste = gefunden.erste ? gefunden.erste : m_baum.Knoten(m_erste);
    m_erste = 0;
    if (erste) m_baum.NachOben(erste);
}

// The outline in the tree stays as it was, including a head that Beginnen has just created.
void OutlineBaumAnzeige::Abbrechen(CKalDoc*) {
    m_zustand.Leeren();
    m_zustanddoc = nullptr;
    m_erste = 0;
    Freigeben();
}

void OutlineBaumAnzeige::Entfernen(CKalDoc* doc) {
    m_zustand.Leeren();
    m_zustanddoc = nullptr;
    m_erste = 0;
    // Kopf finds the head through m_outlineitem, so the node has to be deleted before the number
    // is cleared.
    if (CDriveData* kopf = Kopf(doc)) m_baum.Loesche_Knoten(kopf);
    if (doc) {
        doc->m_outline.m_outlineitem = 0;
        doc->m_outline.m_outlinesel = 0;
    }
    Freigeben();
}
