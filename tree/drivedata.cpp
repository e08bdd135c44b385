/*
 * Keeps the records of the four trees, the rows shown for them and an optional view in step.
 * Neu_Kind appends a numbered record, Zeige_Items turns records into rows of a shown parent, and
 * Sortiere_Items reorders those rows without touching the records. Row changes run between a Vor_
 * and a Nach_ call to the view, with the affected rows renumbered before the Nach_ call. Deletion
 * takes the rows away first, then lets Vergiss clear the tree's pointers to the subtree, and frees
 * the records last.
 */
#include "tree/drivedata.h"

#include <algorithm>

namespace {

// Shared by all four trees and raised before use, so the first node gets 1 and 0 never names a
// node. The roots keep 0 and stand in no map.
uint64_t naechstenummer = 0;

bool Art_In(int art, std::initializer_list<int> arten) {
    return std::find(arten.begin(), arten.end(), art) != arten.end();
}

} // namespace

const std::u16string& CDriveData::Name() const {
    return Lokal() ? m_such.name : m_name;
}

bool CDriveData::Lokal() const {
    // Both ranges rest on the numbers in KnotenArt: a new kind numbered inside 1 to 4 or 30 to 32
    // would count as local and take its name from m_such.
    return (m_art >= KN_LAUFWERK && m_art <= KN_ZIP) || (m_art >= KN_MY_VERZ && m_art <= KN_MY_ZIP);
}

bool CDriveData::Zip() const {
    return Art_In(m_art, {KN_ZIPVERZ, KN_ZIPELEM, KN_MY_ZIPVERZ, KN_MY_ZIPELEM});
}

bool CDriveData::Fern() const {
    return Art_In(m_art, {KN_FERNDATEI, KN_FERNVERZ, KN_FERNDATEI_NEU, KN_FERNVERZ_NEU, KN_MY_FERNDATEI,
                          KN_MY_FERNVERZ, KN_MY_FERNDATEI_NEU, KN_MY_FERNVERZ_NEU});
}

int DriveData_AddChild(std::unique_ptr<CDriveData> kind, CDriveData* vater) {
    const int hatte = vater->m_kinder.empty() ? 0 : 1;
    kind->m_vater = vater;
    vater->m_kinder.push_back(std::move(kind));
    return hatte;
}

CEigTree::CEigTree(unsigned char modus) : m_modus(modus) {
    m_wurzel.m_zeile = 0; // the root counts as shown: its children can be items
}

CEigTree::~CEigTree() = default;

void CEigTree::Set_Sicht(BaumSicht* sicht) {
    // Installing the same view again must change nothing; otherwise a locked view would be freed
    // and locked again in the middle of a change.
    if (sicht == m_sicht) return;
    if (m_sperren > 0 && m_sicht) m_sicht->Freigeben();
    m_sicht = sicht;
    if (m_sperren > 0 && m_sicht) m_sicht->Sperren();
}

CDriveData* CEigTree::Neu_Kind(CDriveData* vater, int art) {
    if (!vater) vater = &m_wurzel;
    auto kind = std::make_unique<CDriveData>(art);
    // The plain pointer is taken before the move empties kind; it stays valid because m_kinder
    // moves only the owning pointers when it grows, not the records.
    CDriveData* k = kind.get();
    k->m_nummer = ++naechstenummer;
    m_nachnummer[k->m_nummer] = k;
    DriveData_AddChild(std::move(kind), vater);
    return k;
}

CDriveData* CEigTree::Neu_Item(CDriveData* vater, int art, std::u16string_view text, int bild) {
    CDriveData* k = Neu_Kind(vater, art);
    k->m_text.assign(text);
    k->m_bild = bild;
    // Text and image are set first, so the view finds them when the row appears. k->m_vater
    // replaces a null vater by the root; below a hidden parent only the record is made.
    Zeige_Items(k->m_vater, {k});
    return k;
}

void CEigTree::Zeilen(CDriveData* vater, size_t ab) {
    for (size_t i = ab; i < vater->m_items.size(); ++i)
        vater->m_items[i]->m_zeile = static_cast<int>(i);
}

void CEigTree::Zeige_Items(CDriveData* vater, const std::vector<CDriveData*>& kinder) {
    if (!vater) vater = &m_wurzel;
    // A hidden parent takes no rows, its records just wait in m_kinder. An empty list would
    // announce a range that ends before it begins.
    if (kinder.empty() || !vater->Gezeigt()) return;
    const size_t erste = vater->m_items.size();
    const int letzte = static_cast<int>(erste + kinder.size()) - 1;
    if (m_sicht) m_sicht->Vor_Einfuegen(vater, static_cast<int>(erste), letzte);
    vater->m_items.insert(vater->m_items.end(), kinder.begin(), kinder.end());
    Zeilen(vater, erste);
    if (m_sicht) m_sicht->Nach_Einfuegen();
}

void CEigTree::Vergiss(CDriveData* knoten) {
    for (auto& kind : knoten->m_kinder)
        Vergiss(kind.get());
    // The callback runs while the number still finds the node and the tree's pointers still name
    // it; children come before their parent.
    if (m_vorloeschen) m_vorloeschen(*this, knoten);
    // m_oben needs no entry here: it holds a number, which Knoten no longer finds once the map has
    // lost it.
    for (CDriveData** p : {&m_rechtsitem, &m_klickitem, &m_suchknoten, &m_knoten, &m_gewaehlt})
        if (*p == knoten) *p = nullptr;
    m_nachnummer.erase(knoten->m_nummer);
}

// Items of a subtree that lose their rows keep no stale row number.
static void Zeilen_Weg(CDriveData* knoten) {
    knoten->m_zeile = -1;
    for (CDriveData* k : knoten->m_items)
        Zeilen_Weg(k);
    knoten->m_items.clear();
}

void CEigTree::Loesche_Kinder(CDriveData* item, bool mitdaten) {
    if (!item) return;
    if (!item->m_items.empty()) {
        if (m_sicht && item->Gezeigt())
            m_sicht->Vor_Entfernen(item, 0, static_cast<int>(item->m_items.size()) - 1);
        for (CDriveData* k : item->m_items)
            Zeilen_Weg(k);
        item->m_items.clear();
        if (m_sicht && item->Gezeigt()) m_sicht->Nach_Entfernen();
    }
    // Without mitdaten Vergiss does not run, so m_gewaehlt, m_knoten and the others may go on
    // naming a record that has no row.
    if (mitdaten) {
        for (auto& kind : item->m_kinder)
            Vergiss(kind.get());
        item->m_kinder.clear();
    }
    if (item->m_auf && m_sicht && item->Gezeigt()) m_sicht->Aufklappen(item, false);
    item->m_auf = false;
    item->m_einmalauf = false;
}

void CEigTree::Loesche_Knoten(CDriveData* knoten) {
    if (!knoten || knoten == &m_wurzel || !knoten->m_vater) return;
    CDriveData* vater = knoten->m_vater;
    if (knoten->Gezeigt() && vater->Gezeigt()) {
        // Zeilen_Weg sets m_zeile to -1, so the row is kept first. Removing row 1 of 4 moves the
        // old rows 2 and 3 to 1 and 2.
        const int zeile = knoten->m_zeile;
        if (m_sicht) m_sicht->Vor_Entfernen(vater, zeile, zeile);
        vater->m_items.erase(vater->m_items.begin() + zeile);
        Zeilen_Weg(knoten);
        Zeilen(vater, static_cast<size_t>(zeile));
        if (m_sicht) m_sicht->Nach_Entfernen();
    }
    Vergiss(knoten);
    auto& kinder = vater->m_kinder;
    kinder.erase(
        std::find_if(kinder.begin(), kinder.end(), [&](const auto& k) { return k.get() == knoten; }));
}

void CEigTree::Alles_Loeschen() {
    Loesche_Kinder(&m_wurzel, true);
}

void CEigTree::Setze_Text(CDriveData* knoten, std::u16string_view text) {
    if (!knoten || knoten->m_text == text) return;
    knoten->m_text.assign(text);
    if (m_sicht && knoten->Gezeigt()) m_sicht->Geaendert(knoten);
}

void CEigTree::Setze_Bild(CDriveData* knoten, int bild) {
    if (!knoten || knoten->m_bild == bild) return;
    knoten->m_bild = bild;
    if (m_sicht && knoten->Gezeigt()) m_sicht->Geaendert(knoten);
}

void CEigTree::Setze_Pseudo(CDriveData* knoten, bool pseudo) {
    if (!knoten || knoten->m_pseudo == pseudo) return;
    knoten->m_pseudo = pseudo;
    if (m_sicht && knoten->Gezeigt()) m_sicht->Geaendert(knoten);
}

void CEigTree::Setze_Laeuft(CDriveData* knoten, bool laeuft) {
    if (!knoten || knoten->m_laeuft == laeuft) return;
    knoten->m_laeuft = laeuft;
    if (m_sicht && knoten->Gezeigt()) m_sicht->Geaendert(knoten);
}

void CEigTree::Aufklappen(CDriveData* knoten, bool auf) {
    if (!knoten || knoten == &m_wurzel) return;
    knoten->m_auf = auf;
    if (auf) knoten->m_einmalauf = true;
    if (m_sicht && knoten->Gezeigt()) m_sicht->Aufklappen(knoten, auf);
}

void CEigTree::Aufgeklappt(CDriveData* knoten, bool auf) {
    if (!knoten) return;
    knoten->m_auf = auf;
    if (auf) knoten->m_einmalauf = true;
}

void CEigTree::Waehlen(CDriveData* knoten) {
    m_gewaehlt = knoten;
    if (m_sicht) m_sicht->Waehlen(knoten);
}

void CEigTree::NachOben(CDriveData* knoten) {
    if (!knoten || !knoten->Gezeigt()) return;
    m_oben = knoten->m_nummer;
    if (m_sicht) m_sicht->NachOben(knoten);
}

CDriveData* CEigTree::ErsteSichtbar() const {
    // An engaged optional holding null is an answer too, meaning no item, and is returned; only
    // nullopt falls through to m_oben.
    if (m_sicht)
        if (const std::optional<CDriveData*> k = m_sicht->ErsteSichtbar()) return *k;
    CDriveData* k = Knoten(m_oben);
    return k && k->Gezeigt() ? k : nullptr;
}

void CEigTree::Sperren() {
    if (m_sperren++ == 0 && m_sicht) m_sicht->Sperren();
}

void CEigTree::Freigeben() {
    if (m_sperren <= 0) return;
    if (--m_sperren == 0 && m_sicht) m_sicht->Freigeben();
}

void CEigTree::Sortiere_Items(CDriveData* vater,
                              const std::function<int(const CDriveData*, const CDriveData*)>& vergleich) {
    if (!vater) vater = &m_wurzel;
    if (vater->m_items.size() < 2) return;
    if (m_sicht && vater->Gezeigt()) m_sicht->Vor_Umordnen(vater);
    // stable_sort needs a strict order, so equal nodes must give 0 in both directions; they then
    // keep their current order.
    std::stable_sort(vater->m_items.begin(), vater->m_items.end(),
                     [&](const CDriveData* a, const CDriveData* b) { return vergleich(a, b) < 0; });
    Zeilen(vater, 0);
    if (m_sicht && vater->Gezeigt()) m_sicht->Nach_Umordnen(vater);
}

CDriveData* CEigTree::Knoten(uint64_t nummer) const {
    const auto it = m_nachnummer.find(nummer);
    return it == m_nachnummer.end() ? nullptr : it->second;
}

CEigTree& Tree_Baum(int modus) {
    // Never destroyed: areas report to the work-area tree until the very end.
    static CEigTree* baeume[4] = {new CEigTree(BAUM_ARB), new CEigTree(BAUM_LAUFWERKE),
                                  new CEigTree(BAUM_PROFILE), new CEigTree(BAUM_MY)};
    // Values outside 1 to 4 are clamped: 0 yields the work-area tree, 9 the MY tree.
    return *baeume[std::clamp(modus, 1, 4) - 1];
}

CEigTree* Tree_VonKnoten(const CDriveData* knoten) {
    if (!knoten) return nullptr;
    while (knoten->m_vater)
        knoten = knoten->m_vater;
    for (int m = BAUM_ARB; m <= BAUM_MY; ++m)
        if (&Tree_Baum(m).Wurzel() == knoten) return &Tree_Baum(m);
    return nullptr;
}

int Baum_BildNummer(int art, bool aufgeklappt, bool treffer, bool nurtreffer) {
    // First image of each node kind's block.
    static constexpr struct {
        int art, erstes;
    } bloecke[] = {{1, 2},    {2, 10},   {3, 18},   {4, 146},  {5, 178},  {6, 162},  {11, 26},
                   {12, 34},  {13, 42},  {14, 50},  {21, 58},  {22, 74},  {23, 90},  {24, 82},
                   {25, 98},  {26, 66},  {27, 106}, {28, 114}, {29, 122}, {30, 130}, {31, 138},
                   {32, 154}, {33, 186}, {34, 170}, {35, 202}, {36, 194}, {37, 218}, {38, 210}};
    // A marked, expanded node of kind 2 without a filter gets 10 + 4 + 2 + 1 = 17; kind 12,
    // collapsed, unmarked and showing only matches, gets 34.
    for (const auto& b : bloecke)
        if (b.art == art) return b.erstes + 4 * aufgeklappt + 2 * treffer + (nurtreffer ? 0 : 1);
    return -1;
}

void Set_TreeItemImage(CEigTree& baum, CDriveData* item) {
    if (!item) return;
    const bool nurtreffer = item->m_filter && item->m_filter->m_filtermodus == 1;
    const int bild = Baum_BildNummer(item->m_art, item->m_auf, item->m_treffer != 0, nurtreffer);
    if (bild >= 0) baum.Setze_Bild(item, bild);
}
