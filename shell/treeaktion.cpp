// The tree-action dispatcher: the tab order of the top strip, the per-area view
// counts, the switches of the left and bottom bars, and the work-area tree: one
// root item per visible area, a "View" child per view while an area has two or
// more. An area names its item by the node's number, so an item deleted first
// (the tree rebuilt) leaves no dangling pointer behind. The drive, profile and
// MY-profile trees are built and opened by tree/.
#include "shell/treeaktion.h"

#include "core/kaldoc.h"
#include "core/modulreset.h"
#include "core/kalglobals.h"
#include "core/fensterlage.h" // tleftbar
#include "platform/ustring.h"
#include "tree/drivedata.h"
#include "tree/oeffnen.h"
#include "tree/outlinebaum.h"
#include "tree/profilbaum.h"
#include "shell/outlinedienst.h"
#include "view/kalview.h"
#include "view/outlinegoto.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// Areas report until the very end of the program, also from objects destroyed
// after this file's statics would be: the bookkeeping is never destroyed.
struct Buchhaltung {
    std::vector<CKalView*> views; // reiterviews
    // The area of each view in reiterviews, kept beside it: the order compares areas
    // without touching a view, and an area that goes takes any tab it left behind.
    std::vector<const CKalDoc*> docs;
    // The views of each area the tree shows, and the areas that have an item (action
    // 1 ran: hidden internal areas have none, so their first view gets no tab).
    std::map<const CKalDoc*, int> viewzahl;
    std::set<const CKalDoc*> mititem;
};
Buchhaltung& Buch() {
    static Buchhaltung* b = new Buchhaltung;
    return *b;
}

} // namespace

std::vector<CKalView*>& reiterviews = Buch().views;
unsigned char reiterklick = 0;

namespace {

TreeEmpfaenger* empfaenger = nullptr;

CKalDoc* DocVon(CKalView* view) {
    return view ? view->GetDocument() : nullptr;
}

constexpr int BILD_ARB = 0;
constexpr int BILD_VIEW = 1;

CEigTree& Arbbaum() {
    return Tree_Baum(BAUM_ARB);
}

// The area's item; null for a hidden area or once the item went.
CDriveData* Arb_Knoten(const CKalDoc* doc) {
    return doc && doc->m_treeknoten ? Arbbaum().Knoten(doc->m_treeknoten) : nullptr;
}

// The item that stands for the view: its "View" child, else the area's item.
CDriveData* View_Knoten(CKalView* view) {
    CDriveData* arb = Arb_Knoten(DocVon(view));
    if (!arb) return nullptr;
    for (CDriveData* k : arb->m_items)
        if (k->m_art == KN_ARB && k->m_objekt == view) return k;
    return arb;
}

void Neues_ViewItem(CDriveData* arb, CKalView* view) {
    CDriveData* k = Arbbaum().Neu_Item(arb, KN_ARB, u"View", BILD_VIEW);
    k->m_objekt = view;
}

// The "View" children of the area's item; only the one of view when given.
void ViewItems_Weg(CDriveData* arb, CKalView* view) {
    std::vector<CDriveData*> weg;
    for (CDriveData* k : arb->m_items)
        if (k->m_art == KN_ARB && (!view || k->m_objekt == view)) weg.push_back(k);
    for (CDriveData* k : weg)
        Arbbaum().Loesche_Knoten(k);
}

CKalView* Andere_View(const CKalDoc* doc, const CKalView* ohne) {
    for (kalw::CViewBase* v : doc->Views())
        if (auto* kv = dynamic_cast<CKalView*>(v); kv && kv != ohne) return kv;
    return nullptr;
}

// The outline head below the area's item (kind 40), null without one.
CDriveData* Outline_Kopf(CDriveData* arb) {
    if (!arb) return nullptr;
    for (CDriveData* k : arb->m_items)
        if (k->m_art == KN_OUTLINE) return k;
    return nullptr;
}

// The view's item, or the outline entry selected in the area's outline.
void View_Waehlen(CKalView* view) {
    CKalDoc* doc = DocVon(view);
    CDriveData* kopf = Outline_Kopf(Arb_Knoten(doc));
    if (kopf && doc->m_outline.m_outlinesel)
        if (CDriveData* sel = Arbbaum().Knoten(doc->m_outline.m_outlinesel);
            sel && sel->m_art == KN_OUTLINEEIN) {
            Arbbaum().Waehlen(sel);
            return;
        }
    CDriveData* gewaehlt = Arbbaum().m_gewaehlt;
    if (kopf && gewaehlt && gewaehlt->m_art == KN_OUTLINEEIN) {
        for (CDriveData* k = gewaehlt->m_vater; k; k = k->m_vater)
            if (k == kopf) return;
    }
    if (CDriveData* k = View_Knoten(view)) Arbbaum().Waehlen(k);
}

// The area's outline goes with its item: the head, its entries and the numbers
// the area keeps of them.
void Outline_Weg(CKalDoc* doc) {
    if (!doc) return;
    if (CDriveData* kopf = Outline_Kopf(Arb_Knoten(doc))) Arbbaum().Loesche_Knoten(kopf);
    doc->m_outline.m_outlineitem = 0;
    doc->m_outline.m_outlinesel = 0;
}

// The area's records went: the entries of its outline point to nothing now.
// The head stays for the next build. False when there was nothing to delete.
bool Outline_Leeren(CKalDoc* doc) {
    if (!doc) return false;
    doc->m_outline.m_outlinesel = 0;
    CDriveData* kopf = Outline_Kopf(Arb_Knoten(doc));
    if (!kopf || kopf->m_kinder.empty()) return false;
    Arbbaum().Loesche_Kinder(kopf, true);
    return true;
}

void Reiter_Weg(int pos) {
    Buch().views.erase(Buch().views.begin() + pos);
    Buch().docs.erase(Buch().docs.begin() + pos);
    if (empfaenger) empfaenger->Reiter_Entfernen(pos);
}

void Reiter_Neu(CKalView* view) {
    const int pos = Reiter_ViewIndex(REITER_EINFUEGEN, view);
    if (empfaenger) empfaenger->Reiter_Einfuegen(view, pos);
}

// The view on the active tab gets its frame brought up (action 9 without the tree).
void Aktiven_Hoch() {
    if (!empfaenger) return;
    const int aktiv = empfaenger->Reiter_Aktiv();
    if (aktiv < 0 || aktiv >= static_cast<int>(Buch().views.size())) return;
    CKalView* view = Buch().views[static_cast<size_t>(aktiv)];
    View_Waehlen(view);
    empfaenger->Rahmen_Hoch(view);
}

void View_Neu(CKalView* view) {
    const CKalDoc* doc = DocVon(view);
    if (!doc) return;
    const int n = Buch().viewzahl[doc]++;
    if (CDriveData* arb = Arb_Knoten(doc)) {
        if (n == 0) {
            arb->m_objekt = view;
        } else {
            if (n == 1)
                if (CKalView* andere = Andere_View(doc, view)) Neues_ViewItem(arb, andere);
            Neues_ViewItem(arb, view);
        }
    }
    if (n > 0 || Buch().mititem.count(doc)) Reiter_Neu(view);
}

void View_Weg(CKalView* view) {
    CKalDoc* doc = DocVon(view);
    if (!doc) return;
    auto it = Buch().viewzahl.find(doc);
    const int m = it != Buch().viewzahl.end() ? it->second : 0;
    if (it != Buch().viewzahl.end() && it->second > 0) --it->second;
    if (CDriveData* arb = Arb_Knoten(doc)) {
        if (m == 2) {
            // The one view left: the area's item stands for it again.
            ViewItems_Weg(arb, nullptr);
            CKalView* rest = Andere_View(doc, view);
            arb->m_objekt = rest ? static_cast<void*>(rest) : static_cast<void*>(doc);
        } else if (m > 2) {
            ViewItems_Weg(arb, view);
        } else {
            // The item must not keep the view that goes.
            arb->m_objekt = doc;
        }
    }
    // The tab goes even while the main window closes: the list must not keep a view
    // that is being destroyed.
    const int pos = Reiter_ViewIndex(REITER_SUCHEN, view);
    if (pos < 0) return;
    Reiter_Weg(pos);
    if (beendenlaeuft || !empfaenger || empfaenger->Reiter_Aktiv() < 0) return;
    empfaenger->Reiter_Faerben();
    Aktiven_Hoch();
}

void Reiter_Titel(CKalView* view) {
    CKalDoc* doc = DocVon(view);
    if (!doc) return;
    const int pos = Reiter_ViewIndex(REITER_SUCHEN, view);
    ReiterQuelle q;
    q.fenstertext = Reiter_Fenstertext(view);
    q.titel = doc->GetTitle();
    q.fernobjekt = doc->m_fernname;
    q.fernprofil = doc->m_fernprofil;
    q.mylokal = doc->m_herkunft == 2 && doc->m_myprofil.lokalzuerst;
    q.geaendert = doc->IsModified();
    const ReiterTexte t = Reiter_Texte(q);
    if (pos >= 0) empfaenger->Reiter_Beschriften(pos, t.reiter);
    if (CDriveData* k = View_Knoten(view)) {
        Arbbaum().Setze_Text(k, t.view);
        if (k->m_vater && k->m_vater != &Arbbaum().Wurzel()) Arbbaum().Setze_Text(k->m_vater, t.arb);
    }
}

// Every pane of the frame gets its label, not only the active one: a split frame
// would otherwise keep "View" or an old title (without the modified mark) on the others.
void Titel_Neu(void* rahmen) {
    if (!rahmen || beendenlaeuft || !empfaenger) return;
    for (CKalView* view : empfaenger->Rahmen_Views(rahmen))
        Reiter_Titel(view);
}

void Fokus(CKalView* view) {
    if (beendenlaeuft) return;
    const int pos = Reiter_ViewIndex(REITER_SUCHEN, view);
    if (pos >= 0 && empfaenger) empfaenger->Reiter_Aktivieren(pos);
    View_Waehlen(view);
}

// Builds the trees the selected tab asks for (every one for LEFTBAR_ALLE).
void Baeume_Bauen() {
    const int t = tleftbar;
    const bool alle = t == LEFTBAR_ALLE;
    if (t == LINKS_LAUFWERKE || alle) Baue_Laufwerke();
    if (t == LINKS_FTPROFILE || alle) Baue_FtBaum();
    if (t == LINKS_MYPROFILE || alle) Baue_MyBaum();
    if (t == LINKS_LAUFWERKE || alle) {
        CEigTree& lw = Tree_Baum(BAUM_LAUFWERKE);
        const auto& erste = lw.Wurzel().m_items;
        lw.Waehlen(erste.empty() ? nullptr : erste.front());
    }
}

// An item of the work-area tree was chosen: an outline entry is shown, its head
// builds the outline anew, an area or view item brings its view up.
void Gehe_Zu() {
    CDriveData* k = Arbbaum().m_gewaehlt;
    if (!k) return;
    if (k->m_art == KN_OUTLINEEIN) {
        Outline_Baum().Goto(k, 1);
        return;
    }
    if (k->m_art == KN_OUTLINE) {
        Outline_Baum().Aufbau(Outline_Dok(k), 0);
        return;
    }
    // The object is a view while it has a tab; an area without a view has none.
    const int pos = Reiter_ViewIndex(REITER_SUCHEN, static_cast<CKalView*>(k->m_objekt));
    if (pos < 0 || !empfaenger) return;
    if (!beendenlaeuft) empfaenger->Reiter_Aktivieren(pos);
    empfaenger->Rahmen_Hoch(Buch().views[static_cast<size_t>(pos)]);
}

// Whether p is a node of the subtree; compares addresses only, so a pointer
// to anything else is never read.
bool Hat_Knoten(const CDriveData& k, const void* p) {
    for (const auto& kind : k.m_kinder)
        if (kind.get() == p || Hat_Knoten(*kind, p)) return true;
    return false;
}

int Oeffnen(int code, void* objekt) {
    const int modus = code == TREE_AUFKLAPP_ARB                             ? BAUM_ARB
                      : code == TREE_OEFFNEN_LW || code == TREE_AUFKLAPP_LW ? BAUM_LAUFWERKE
                      : code == TREE_OEFFNEN_FT || code == TREE_AUFKLAPP_FT ? BAUM_PROFILE
                                                                            : BAUM_MY;
    // Only a node of the action's tree is opened: a stale or foreign item does nothing.
    auto* item = static_cast<CDriveData*>(objekt);
    if (item && !Hat_Knoten(Tree_Baum(modus).Wurzel(), item)) return 0;
    const bool oeffnen = code == TREE_OEFFNEN_LW || code == TREE_OEFFNEN_FT || code == TREE_OEFFNEN_MY;
    if (!oeffnen) return item ? Tree_OeffneItem(code, item) : 0;
    treeoeffnen = static_cast<unsigned char>((code - TREE_OEFFNEN_LW) / 2 + 1);
    const int rc = Tree_OeffneItem(code, item);
    treeoeffnen = 0;
    return rc;
}

void Links_Bauen() {
    Baeume_Bauen();
    if (!empfaenger) return;
    // The trees themselves are filled by the tree window; here only which one shows.
    const int t = tleftbar;
    if (t == LINKS_MYPROFILE) {
        empfaenger->Links_BaumZeigen(LINKS_MYPROFILE);
        empfaenger->Links_TabWaehlen(LINKS_MYPROFILE);
    } else {
        empfaenger->Links_BaumZeigen(t == LINKS_LAUFWERKE   ? LINKS_LAUFWERKE
                                     : t == LINKS_FTPROFILE ? LINKS_FTPROFILE
                                                            : LINKS_FENSTER);
        empfaenger->Links_TabWaehlen(t == LINKS_FTPROFILE || t == LINKS_LAUFWERKE ? t : LINKS_FENSTER);
    }
}

void Links_Tabwechsel() {
    treemodus = 1;
    if (!empfaenger) return;
    const int tab = empfaenger->Links_Tab();
    if (tab == LINKS_MYPROFILE) treemodus = 2;
    const int baum = tab >= LINKS_LAUFWERKE && tab <= LINKS_MYPROFILE ? tab : LINKS_FENSTER;
    empfaenger->Links_BaumZeigen(baum);
    tleftbar = static_cast<unsigned char>(baum);
}

void Unten_Tabwechsel() {
    if (!empfaenger) return;
    const int tab = empfaenger->Unten_Tab();
    if (tab >= 0 && tab < 4) empfaenger->Unten_PaneZeigen(tab);
}

// Position of the last c in s, npos when there is none or only at position 0.
size_t Letztes(std::u16string_view s, char16_t c) {
    const size_t p = s.rfind(c);
    return p == std::u16string_view::npos || p < 1 ? std::u16string_view::npos : p;
}

// The short name of a remote object: a library element in parentheses, else the
// last part of a path.
std::u16string Kurzname(std::u16string_view name) {
    const size_t auf = Letztes(name, u'(');
    const size_t zu = Letztes(name, u')');
    if (auf != std::u16string_view::npos && zu != std::u16string_view::npos && auf < zu) {
        const std::u16string_view innen = name.substr(auf + 1, zu - auf - 1);
        if (!innen.empty() && innen[0] == u'*') return std::u16string(name);
        if (innen.size() == 5) return std::u16string(name);
        return std::u16string(innen);
    }
    for (char16_t c : {u'/', u'\\'}) {
        const size_t p = Letztes(name, c);
        if (p != std::u16string_view::npos) return std::u16string(name.substr(p + 1));
    }
    return std::u16string(name);
}

int Zahl_Ab(std::u16string_view s) {
    int n = 0;
    for (char16_t c : s) {
        if (c < u'0' || c > u'9') break;
        n = n * 10 + (c - u'0');
    }
    return n;
}

std::u16string Viewmarke(int v) {
    std::u16string s = u":";
    for (char c : std::to_string(v))
        s += static_cast<char16_t>(c);
    return s + u"> ";
}

} // namespace

void Set_TreeEmpfaenger(TreeEmpfaenger* e) {
    empfaenger = e;
}

void MainFrame_SetTreeItemImage(int baum, void* item) {
    if (empfaenger && item && baum >= 0 && baum <= 2) empfaenger->Baum_BildSetzen(baum, item);
}

void Reset_TreeAktion() {
    Buchhaltung& b = Buch();
    b.views.clear();
    b.docs.clear();
    b.viewzahl.clear();
    b.mititem.clear();
    reiterklick = 0;
    treemodus = 1;
}
KALW_MODULRESET(RESET_TREEAKTION, Reset_TreeAktion)

void Reiter_Leeren() {
    Buch().views.clear();
    Buch().docs.clear();
}

int MainFrame_TreeAktion(int code, void* objekt) {
    if (embeddingmodus) return 0;
    switch (code) {
    case TREE_NEU:
        if (objekt) {
            auto* doc = static_cast<CKalDoc*>(objekt);
            Buch().mititem.insert(doc);
            Buch().viewzahl[doc] = 0;
            CDriveData* k = Arbbaum().Neu_Item(nullptr, KN_ARB, u"Doc", BILD_ARB);
            k->m_objekt = doc;
            doc->m_treeknoten = k->m_nummer;
        }
        break;
    case TREE_WEG: {
        auto* doc = static_cast<CKalDoc*>(objekt);
        Outline_Weg(doc);
        if (CDriveData* arb = Arb_Knoten(doc)) Arbbaum().Loesche_Knoten(arb);
        if (doc) doc->m_treeknoten = 0;
        Buch().mititem.erase(doc);
        Buch().viewzahl.erase(doc);
        // Tabs of views the area no longer holds (views of a hidden area are not
        // reported when they go); the area's living views keep theirs.
        for (size_t i = Buch().docs.size(); i-- > 0;) {
            if (Buch().docs[i] != doc) continue;
            const auto& views = doc->Views();
            if (std::find(views.begin(), views.end(), Buch().views[i]) == views.end())
                Reiter_Weg(static_cast<int>(i));
        }
        break;
    }
    case TREE_INHALTWEG:
        if (!Outline_Leeren(static_cast<CKalDoc*>(objekt))) return 0;
        break;
    case TREE_VIEWNEU:
        View_Neu(static_cast<CKalView*>(objekt));
        break;
    case TREE_VIEWWEG:
        View_Weg(static_cast<CKalView*>(objekt));
        break;
    case TREE_TITEL:
        Titel_Neu(objekt);
        return 0; // no repaint of the left bar after a title
    case TREE_FOKUS:
        Fokus(static_cast<CKalView*>(objekt));
        break;
    case TREE_BAUEN:
        Links_Bauen();
        break;
    case TREE_LINKSTAB:
        Links_Tabwechsel();
        break;
    case TREE_REITERKLICK:
        Aktiven_Hoch();
        break;
    case TREE_BOTTOMPANE:
        Unten_Tabwechsel();
        break;
    case TREE_GEHEZU:
        Gehe_Zu();
        break;
    case TREE_AUFKLAPP_ARB:
    case TREE_OEFFNEN_LW:
    case TREE_AUFKLAPP_LW:
    case TREE_OEFFNEN_FT:
    case TREE_AUFKLAPP_FT:
    case TREE_OEFFNEN_MY:
    case TREE_AUFKLAPP_MY: {
        const int rc = Oeffnen(code, objekt);
        if (empfaenger) empfaenger->Links_Neuzeichnen();
        return rc;
    }
    default:
        break;
    }
    if (empfaenger) empfaenger->Links_Neuzeichnen();
    return 0;
}

namespace {

// Core code reaches the dispatcher through its service (core/shelldienste.h).
[[maybe_unused]] const bool dienstangemeldet = (Set_TreeAktionDienst(MainFrame_TreeAktion), true);
// The outline of an area shows below the area's item of the work-area tree.
[[maybe_unused]] const bool outlineangemeldet = (Outline_DienstAnmelden(Arbbaum(), Arb_Knoten), true);

} // namespace

int Reiter_ViewIndex(int modus, CKalView* view) {
    if (modus == REITER_EINFUEGEN) {
        const CKalDoc* doc = DocVon(view);
        auto letzte = doc ? std::find(Buch().docs.rbegin(), Buch().docs.rend(), doc) : Buch().docs.rend();
        const auto pos = static_cast<size_t>(letzte.base() - Buch().docs.begin());
        const size_t ziel = letzte != Buch().docs.rend() ? pos : Buch().docs.size();
        Buch().views.insert(Buch().views.begin() + static_cast<ptrdiff_t>(ziel), view);
        Buch().docs.insert(Buch().docs.begin() + static_cast<ptrdiff_t>(ziel), doc);
        return static_cast<int>(ziel);
    }
    if (modus == REITER_SUCHEN) {
        auto it = std::find(Buch().views.begin(), Buch().views.end(), view);
        return it == Buch().views.end() ? -1 : static_cast<int>(it - Buch().views.begin());
    }
    return 0;
}

std::u16string Reiter_Fenstertext(CKalView* view) {
    const CKalDoc* doc = DocVon(view);
    if (!doc) return {};
    std::u16string t = doc->GetTitle();
    if (doc->Views().size() > 1) t += u":" + kalw::AsciiToU16(std::to_string(view->m_viewnr));
    return t;
}

ReiterTexte Reiter_Texte(const ReiterQuelle& q) {
    ReiterTexte r;
    r.arb = q.titel;
    const std::u16string& t = q.fenstertext;
    const size_t gross = t.find(u'>');
    const bool mitd = gross != std::u16string::npos && gross > 0;
    const size_t d = mitd ? gross : 0;
    const size_t doppel = t.rfind(u':');
    const int v = doppel == std::u16string::npos ? 0 : Zahl_Ab(std::u16string_view(t).substr(doppel + 1));
    const std::u16string s = Viewmarke(v);

    if (!q.fernobjekt.empty() && !q.fernprofil.empty() && !q.mylokal) {
        const std::u16string kurz = Kurzname(q.fernobjekt);
        if (v != 0) {
            if (mitd) {
                r.view = t.substr(0, d) + s;
                r.reiter = v == 1 ? r.view + kurz : r.view;
            } else {
                r.view = r.reiter = t;
            }
        } else {
            r.view = t;
            r.reiter = mitd ? t.substr(0, d + 2) + kurz : t;
        }
        if (q.geaendert) r.reiter += u" *";
        return r;
    }

    // A local file: its name behind the last path separator.
    const size_t strich = Letztes(t, u'/');
    if (v != 0) {
        r.view = mitd ? t.substr(0, d) + s : t;
        if (!mitd || strich == std::u16string::npos) {
            r.reiter = t;
        } else {
            r.reiter = t.substr(0, d) + s;
            if (v == 1 && doppel > strich) r.reiter += t.substr(strich + 1, doppel - strich - 1);
        }
    } else {
        r.view = t;
        r.reiter = mitd && strich != std::u16string::npos ? t.substr(0, d + 2) + t.substr(strich + 1) : t;
    }
    const size_t rmarke = r.reiter.find(u"R=", 1);
    if (rmarke != std::u16string::npos) r.reiter.erase(rmarke);
    return r;
}
