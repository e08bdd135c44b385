// Remote catalogues, libraries and directories below a node of the profile and
// MY-profile trees. The remote service lists into work area 33, one record per
// entry: the profile, " R=" and the listing line, whose name column is 256
// characters wide and whose attribute columns follow it (size at 0 to 11,
// attributes 13 to 17, date 20 to 29, time 32 to 39, the host's own columns from
// 41 on); a directory's record carries the view's mark. The service pumps
// messages while it runs, so the tree is busy meanwhile and every node is looked
// up again by its number afterwards.
#include "tree/listen.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "core/satzliste.h"
#include "interp/arbfenster.h"
#include "interp/kdoziel.h"
#include "interp/msgpump.h"
#include "transfer/fernzugriff.h"
#include "transfer/ftpliste.h"
#include "tree/baumsort.h"
#include "tree/oeffnen.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

constexpr int FERN_ARB = 33;        // the work area of the tree's listings
constexpr size_t NAMENSPALTE = 256; // the listing line's name column; the attribute columns follow
constexpr size_t ATTRLAENGE = 144;  // attribute columns 0 to 143
constexpr size_t PFADMAX = 256;     // longest path a path line may name

// The listings running (they may nest while the service pumps messages).
struct FernLauf {
    CEigTree* baum;
    uint64_t nummer;
};
std::vector<FernLauf> fernlaeufe;

// While one listing's lines are taken: the children of the nodes a path line
// reached, by name, so that a folder of many entries is not searched once per
// line. Nothing is deleted while it lives (no messages are pumped then).
using KinderIndex =
    std::unordered_map<const CDriveData*, std::unordered_map<std::u16string_view, CDriveData*>>;
KinderIndex* pfadindex = nullptr;

// Tree_FindeKind mode 2, through the index while there is one.
CDriveData* Finde_Teil(CDriveData* vater, std::u16string_view name) {
    if (!pfadindex) return Tree_FindeKind(vater, name, 2);
    auto [it, neu] = pfadindex->try_emplace(vater);
    if (neu)
        for (const auto& k : vater->m_kinder)
            it->second.try_emplace(k->m_name, k.get()); // the first of a name, as Tree_FindeKind
    const auto k = it->second.find(name);
    return k == it->second.end() ? nullptr : k->second;
}

void Merke_Teil(CDriveData* vater, CDriveData* kind) {
    if (!pfadindex) return;
    if (auto it = pfadindex->find(vater); it != pfadindex->end()) it->second.try_emplace(kind->m_name, kind);
}

struct FernZeile {
    std::u16string name, attr;
    bool container = false;
};

// A record of area 33 taken apart; false for one without a name.
bool Zeile_Zerlegen(std::u16string_view satz, bool mark, FernZeile& z) {
    const size_t blank = satz.find(u' ');
    if (blank == std::u16string_view::npos || blank + 3 > satz.size()) return false;
    std::u16string_view zeile = satz.substr(blank + 3);
    // The end mark of the UNIX and MVS forms: byte 2 and the type letter.
    if (zeile.size() >= 2 && zeile[zeile.size() - 2] == 0x02) zeile.remove_suffix(2);
    std::u16string_view name = zeile.substr(0, std::min(zeile.size(), NAMENSPALTE));
    while (!name.empty() && (name.back() == u' ' || name.back() == u'\t'))
        name.remove_suffix(1);
    z.name.assign(name);
    z.attr.assign(zeile.size() > NAMENSPALTE ? zeile.substr(NAMENSPALTE, ATTRLAENGE) : std::u16string_view());
    z.container = mark;
    return !z.name.empty();
}

char16_t Attr(const std::u16string& a, size_t c) {
    return c < a.size() ? a[c] : u' ';
}

bool Attr_Ist(const std::u16string& a, size_t c, std::u16string_view wort) {
    return c + wort.size() <= a.size() && std::u16string_view(a).substr(c, wort.size()) == wort;
}

bool Punktende(std::u16string_view n) {
    return n.ends_with(u"/.") || n.ends_with(u"/..");
}

std::u16string Hinter_Schraeg(std::u16string_view n) {
    const size_t s = n.rfind(u'/');
    return std::u16string(s == std::u16string_view::npos ? n : n.substr(s + 1));
}

// "lib(elem)": true with both parts.
bool Bib_Element(std::u16string_view n, std::u16string& bib, std::u16string& element) {
    const size_t auf = n.find(u'(');
    if (auf == std::u16string_view::npos || auf == 0) return false;
    const size_t zu = n.find(u')', auf + 1);
    if (zu == std::u16string_view::npos) return false;
    bib.assign(n.substr(0, auf));
    element.assign(n.substr(auf + 1, zu - auf - 1));
    return true;
}

std::u16string In_Klammern(std::u16string_view n) {
    std::u16string bib, element;
    return Bib_Element(n, bib, element) ? element : std::u16string(n);
}

int Datei_Art(bool my, bool neu) {
    return my ? (neu ? KN_MY_FERNDATEI_NEU : KN_MY_FERNDATEI) : (neu ? KN_FERNDATEI_NEU : KN_FERNDATEI);
}

int Verz_Art(bool my, bool neu) {
    return my ? (neu ? KN_MY_FERNVERZ_NEU : KN_MY_FERNVERZ) : (neu ? KN_FERNVERZ_NEU : KN_FERNVERZ);
}

bool Ist_FernVerz(const CDriveData* k) {
    return k->m_art == KN_FERNVERZ || k->m_art == KN_FERNVERZ_NEU || k->m_art == KN_MY_FERNVERZ ||
           k->m_art == KN_MY_FERNVERZ_NEU;
}

// A node of the listing below vater with what it inherits from the listed node (or the profile node).
CDriveData* Fern_Knoten(CEigTree& baum, CDriveData* vater, const CDriveData* von, const CDriveData* item,
                        int art, int unterart, std::u16string_view name, const std::u16string& attr) {
    CDriveData* k = baum.Neu_Kind(vater, art);
    k->m_unterart = unterart;
    k->m_name.assign(name);
    k->m_ebene = von->m_ebene;
    k->m_binaer = von->m_binaer;
    k->m_proftyp = von->m_proftyp;
    k->m_attr = attr;
    Tree_Datumkey(k);
    k->m_fpknoten = item->m_fpknoten;
    k->m_listart = item->m_listart;
    return k;
}

struct Listung {
    CEigTree& baum;
    CDriveData* item;
    int listtyp;
    bool my;
    bool pfadliste;            // the listing named its entries by path
    CDriveData* bib = nullptr; // the library the last library line made
};

// The library node of "lib(elem)" lines, found again or made, with the element below it.
void Bib_Zeile(Listung& l, const FernZeile& z, std::u16string_view bibname, std::u16string_view element,
               int bibunterart) {
    CDriveData* bib = Tree_FindeKind(l.item, bibname, 2);
    if (!bib || !Ist_FernVerz(bib)) {
        bib = Fern_Knoten(l.baum, l.item, l.item, l.item, Verz_Art(l.my, Attr(z.attr, 78) == u'#'),
                          bibunterart, bibname, z.attr);
        bib->m_pfadliste = 1;
        // A file profile's filter and command after reading go with its libraries.
        const CDriveZusatz* fp = l.item->m_zusatz.get();
        if (fp && (!fp->m_fpfilter.empty() || !fp->m_postr.empty())) {
            bib->m_zusatz = std::make_unique<CDriveZusatz>();
            bib->m_zusatz->m_fpfilter = fp->m_fpfilter;
            bib->m_zusatz->m_postr = fp->m_postr;
            bib->m_fptyp = l.item->m_fptyp;
            bib->m_sortkey = l.item->m_sortkey;
            bib->m_sortab = l.item->m_sortab;
        }
    }
    l.bib = bib;
    std::u16string gross(element);
    std::transform(gross.begin(), gross.end(), gross.begin(),
                   [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; });
    const bool alt = gross.ends_with(u"/*OLD");
    Fern_Knoten(l.baum, bib, l.item, l.item, alt ? Verz_Art(l.my, false) : Datei_Art(l.my, false),
                alt ? 4 : 22, element, z.attr);
}

// One line of a listing that is not a path listing.
void Fern_Zeile(Listung& l, const FernZeile& z) {
    std::u16string name = z.name;
    if (l.listtyp == 7 || l.pfadliste) {
        const size_t s = name.rfind(u'/');
        name = s != std::u16string::npos ? name.substr(s + 1) : name.size() > 1 ? name.substr(1) : name;
    }
    const bool neu = Attr(z.attr, 78) == u'#';
    std::u16string bibname, element;
    int unterart = 0;
    if (z.container) {
        if (Attr_Ist(z.attr, 47, u"PLAM")) {
            if (l.listtyp == 1 || l.listtyp == 7) {
                if (Bib_Element(name, bibname, element))
                    return Bib_Zeile(l, z, bibname, element, l.listtyp == 1 && !l.pfadliste ? 3 : 10);
                unterart = l.listtyp == 1 && !l.pfadliste ? 3 : 10;
            } else if (l.listtyp == 3) {
                unterart = 4;
                name = In_Klammern(name);
            } else {
                Box_Fehler(u"Fehler 1");
            }
        } else if (Attr_Ist(z.attr, 88, u"PO")) {
            unterart = 6;
        } else if (l.item->m_proftyp == 1) {
            unterart = 10;
        } else if (name.find(u'/') != std::u16string::npos) {
            unterart = 5;
        }
        Fern_Knoten(l.baum, l.item, l.item, l.item, Verz_Art(l.my, neu), unterart ? unterart : 3, name,
                    z.attr);
        return;
    }
    switch (l.listtyp) {
    case 1:
        if (l.item->m_proftyp != 2 && Bib_Element(name, bibname, element))
            return Bib_Zeile(l, z, bibname, element, l.pfadliste ? 10 : 3);
        if (name.find(u'/') != std::u16string::npos) {
            name = Hinter_Schraeg(name);
            unterart = l.pfadliste ? 28 : 26;
        } else {
            unterart = 25;
        }
        break;
    case 3:
        unterart = 22;
        name = In_Klammern(name);
        break;
    case 4:
        unterart = 23;
        name = Hinter_Schraeg(In_Klammern(name));
        break;
    case 5:
        unterart = 26;
        name = Hinter_Schraeg(name);
        break;
    case 6:
        unterart = 24;
        name = In_Klammern(name);
        break;
    case 7:
        unterart = 28;
        break;
    default:
        unterart = 25;
        break;
    }
    Fern_Knoten(l.baum, l.item, l.item, l.item, Datei_Art(l.my, neu), unterart, name, z.attr);
}

// Shows the item's children, sorted, the first marked one remembered.
void Fern_Zeigen(CEigTree& baum, CDriveData* item, int key, int ab) {
    baum.m_rechtsitem = item;
    Sort_TreeKinder(baum, key, ab);
    Tree_ErsterTreffer(baum, item);
}

// Area 33 after a listing: emptied and closed at idle time, unless the trace keeps it for reading.
void Fern_Aufraeumen(CKalDoc* arb, bool trace) {
    if (trace || !arb) return;
    Clear_Arb(arb);
    arb->m_schliessen = 1;
}

// While one lives the tree is busy, and the cancel entry stops the remote listing.
struct FernBeschaeftigt {
    CEigTree& baum;
    unsigned char fernlesenvorher = fernlesen;
    FernBeschaeftigt(CEigTree& b, uint64_t nummer) : baum(b) {
        baum.m_beschaeftigt = true;
        fernlaeufe.push_back({&baum, nummer});
        fernlesen = 1;
    }
    ~FernBeschaeftigt() {
        fernlesen = fernlesenvorher;
        fernlaeufe.pop_back();
        baum.m_beschaeftigt = false;
    }
    FernBeschaeftigt(const FernBeschaeftigt&) = delete;
    FernBeschaeftigt& operator=(const FernBeschaeftigt&) = delete;
};

} // namespace

bool Tree_ListeLaeuft(const CDriveData* knoten) {
    for (const FernLauf& f : fernlaeufe)
        for (const CDriveData* k = f.baum->Knoten(f.nummer); k; k = k->m_vater)
            if (k == knoten) return true;
    return false;
}

void Tree_ListePfad(CEigTree& baum, int listtyp, int proftyp, bool container, std::u16string_view pfad,
                    std::u16string_view attr, CDriveData* item, char16_t typ) {
    (void)listtyp;
    (void)proftyp;
    CDriveData* prof = item;
    while (prof && prof->m_unterart != 2)
        prof = prof->m_vater;
    if (!prof || prof == &baum.Wurzel() || pfad.empty() || pfad[0] != u'/') return;
    std::u16string p(pfad.substr(0, PFADMAX));
    // A path climbing above its root names nothing the tree could show.
    if (Norm_FtpPfad(p) != 0) return;
    const bool my = treemodus == 2;
    const std::u16string spalten(attr);
    std::vector<std::u16string_view> teile;
    for (size_t von = 0; von < p.size();) {
        size_t bis = p.find(u'/', von);
        if (bis == std::u16string::npos) bis = p.size();
        const std::u16string_view t = std::u16string_view(p).substr(von, bis - von);
        if (t == u"..") return;
        if (!t.empty() && t != u".") teile.push_back(t);
        von = bis + 1;
    }
    CDriveData* vater = prof;
    for (size_t i = 0; i < teile.size(); ++i) {
        if (CDriveData* k = Finde_Teil(vater, teile[i])) {
            vater = k;
            continue;
        }
        const bool letzter = i + 1 == teile.size();
        int art = Verz_Art(my, false), unterart = 5;
        if (letzter && typ == u'l') {
            unterart = 9;
        } else if (letzter && !container) {
            art = Datei_Art(my, false);
            unterart = 26;
        }
        CDriveData* k = Fern_Knoten(baum, vater, prof, item, art, unterart, teile[i], spalten);
        Merke_Teil(vater, k);
        vater = k;
    }
}

int Tree_ListeRemote(CEigTree& baum, int listtyp, std::u16string_view operand, CDriveData* item) {
    if (!item) return 1;
    // Every listing goes through area 33: one inside another's message pump would
    // empty it, or have it closed, under the running one.
    if (baum.m_beschaeftigt || !fernlaeufe.empty()) {
        Beep_Warn();
        return 1;
    }
    const CDriveData* vater = item->m_vater;
    const CDriveData* sortquelle =
        vater && vater != &baum.Wurzel() && vater->m_art != KN_EBENE ? vater : item;
    const int key = sortquelle->m_sortkey, ab = sortquelle->m_sortab;
    const bool my = treemodus == 2;
    const bool trace = debugart[7] == u'1';
    int ergebnis = 0;

    if (item->m_neulesen) {
        if (Create_Arb(FERN_ARB) < 0 || !doktab[FERN_ARB]) return 1;
        const uint64_t nummer = item->m_nummer;
        CKalDoc* arb = doktab[FERN_ARB];
        const std::u16string op(operand);
        const int namegegeben = listtyp == 1 || (listtyp == 3 && item->m_pfadliste) ? 0 : 1;
        int rc;
        {
            FernBeschaeftigt beschaeftigt(baum, nummer);
            Clear_Arb(arb);
            if (!trace) {
                Hide_ArbFenster(arb, 1);
                Msg_Pump(0);
            }
            rc = FernCall(arb, Get_ErstesZiel(arb), u"TIC", op.c_str(), static_cast<int>(op.size()), 0,
                          namegegeben, 0, 0);
            arb = doktab[FERN_ARB];
            if (trace && arb) {
                arb->UpdateViews();
                Msg_Pump(0);
            }
        }
        // The messages pumped meanwhile may have deleted the node or emptied the tree.
        item = baum.Knoten(nummer);
        if (!item || !arb) {
            Fern_Aufraeumen(arb, trace);
            return 1;
        }
        // A failed or cancelled listing, or one without lines, keeps what was listed before.
        if (rc != 0 || arb->m_liste.satzanz == 0) {
            Fern_Aufraeumen(arb, trace);
            return -1;
        }
        item->m_neulesen = 0;
        baum.Loesche_Kinder(item, true);
        baum.Setze_Pseudo(item, false);
        item->m_listart = fernlistpfad;

        const unsigned char viewbit = Get_ErstesZiel(arb) ? Get_ErstesZiel(arb)->m_viewbit : 1;
        const bool pfadtyp =
            item->m_proftyp == 3 || item->m_proftyp == 4 || item->m_proftyp == 6 || item->m_proftyp == 7;
        Listung l{baum, item, listtyp, my, item->m_listart != 0};
        KinderIndex index;
        pfadindex = &index;
        bool verarbeitet = false, punkte = false;
        std::u16string satz;
        FernZeile z;
        for (SatzGang g(arb, arb->m_liste.erstsatz); g.Weiter();) {
            const SatzKopf& kopf = g.Kopf();
            if (kopf.laenge <= 0) continue;
            satz.resize(static_cast<size_t>(kopf.laenge));
            Get_SatzText(g.Satz(), arb, satz.data());
            if (!Zeile_Zerlegen(satz, (kopf.markbits & viewbit) != 0, z)) continue;
            if (Punktende(z.name)) {
                punkte = true;
                continue;
            }
            verarbeitet = true;
            if (pfadtyp) {
                if (Tree_NamePasst(z.name))
                    Tree_ListePfad(baum, listtyp, item->m_proftyp, z.container, z.name, z.attr, item,
                                   Attr(z.attr, 41));
                continue;
            }
            const bool filtern = l.bib || listtyp == 1 || (listtyp == 3 && item->m_pfadliste);
            if (filtern && !Tree_NamePasst(z.name)) continue;
            Fern_Zeile(l, z);
        }
        pfadindex = nullptr;
        Fern_Aufraeumen(arb, trace);
        if (listtyp == 1 && item->m_kinder.empty()) treenachlist = {baum.m_modus, item->m_nummer};
        ergebnis = verarbeitet ? 0 : punkte ? -2 : -1;
    } else {
        baum.Loesche_Kinder(item, false);
    }

    if (!item->m_kinder.empty()) {
        Tree_ZeigeKinder(baum, item);
        std::vector<CDriveData*> ebenen;
        if (listtyp == 1) {
            CDriveData* k = item;
            for (int e = 0; e < 2 && !k->m_items.empty(); ++e) {
                k = k->m_items.front();
                Tree_ZeigeKinder(baum, k);
                if (!k->m_items.empty()) baum.Aufklappen(k, true);
                ebenen.push_back(k);
            }
        }
        if (listtyp == 3 && item->m_pfadliste && item->m_auf) baum.Aufklappen(item, false);
        Fern_Zeigen(baum, item, key, ab);
        for (CDriveData* k : ebenen)
            Fern_Zeigen(baum, k, key, ab);
        baum.m_rechtsitem = item;
    }
    return ergebnis;
}
