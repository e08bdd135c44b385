// Sorting and selection of the children of a directory, archive, library or
// profile node. The sort changes the order of the items (the records keep their
// listing order) and the texts the items show: with a date or size sort the
// value stands in front of the name, so the order can be read. A selection
// (a term compiled into selection filter 3) hides or marks children when their
// items are made. A profile node keeps its sort and selection in the profile's
// tree settings, except while a command (FTPROFILE) set them. The idle handler
// carries out what the trees deferred; nodes are named by number, so a node
// deleted meanwhile is skipped.
#include "tree/baumsort.h"

#include "commands/selefilter.h"
#include "core/codetab.h"
#include "core/meldung.h"
#include "dialogs/treefilter.h"
#include "platform/format.h"
#include "transfer/ftprofil.h"
#include "tree/klick.h"

#include <algorithm>
#include <ctime>
#include <optional>

int treesortkey = 0;
int treesortab = 0;
TreeMerk treenachlist;
TreeMerk treeaufklapp;
unsigned char ftprofilmodus = 0;

namespace {

constexpr char16_t sortbuchstaben[2][3] = {{u'N', u'D', u'S'}, {u'n', u'd', u's'}};

// Columns of a remote or ZIP node's listing entry (m_attr).
constexpr size_t SP_GROESSE = 0, SP_GROESSE_LEN = 12, SP_GROESSE_VERGL = 11;
constexpr size_t SP_DATUM = 20, SP_DATUM_LEN = 21;
constexpr size_t SP_MIGRIERT = 41;
constexpr std::u16string_view MIGRIERT = u"Migrated";

char16_t Klein(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Case-insensitive for A to Z only, as the listings' names are compared.
int Vergl_Text(std::u16string_view a, std::u16string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = Klein(a[i]), y = Klein(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A column of the listing entry, padded with blanks when the entry is short.
std::u16string Spalte(const CDriveData* k, size_t von, size_t laenge) {
    std::u16string s = von < k->m_attr.size() ? k->m_attr.substr(von, laenge) : std::u16string();
    s.resize(laenge, u' ');
    return s;
}

bool Migriert(const CDriveData* k) {
    return k->m_attr.size() >= SP_MIGRIERT + MIGRIERT.size() &&
           std::u16string_view(k->m_attr).substr(SP_MIGRIERT, MIGRIERT.size()) == MIGRIERT;
}

// The size column with its leading blanks as '0', so it reads in order.
std::u16string Groesse_Text(const CDriveData* k) {
    std::u16string s = Spalte(k, SP_GROESSE, SP_GROESSE_LEN);
    for (char16_t& c : s) {
        if (c != u' ') break;
        c = u'0';
    }
    return s;
}

int Vorzeichen(int r, int ab) {
    return ab ? -r : r;
}

// Names, date keys or size columns; a tie of date or size goes by name, ascending.
int Vergl_Spalten(const CDriveData* a, const CDriveData* b, int key, int ab) {
    int r = 0;
    if (key == 1)
        r = Vergl_Text(a->m_datumkey.substr(0, 14), b->m_datumkey.substr(0, 14));
    else if (key == 2)
        r = Vergl_Text(Spalte(a, SP_GROESSE, SP_GROESSE_VERGL), Spalte(b, SP_GROESSE, SP_GROESSE_VERGL));
    else
        return Vorzeichen(Vergl_Text(a->Name(), b->Name()), ab);
    return r ? Vorzeichen(r, ab) : Vergl_Text(a->Name(), b->Name());
}

bool Ist_Verz(const CDriveData* k) {
    return k->m_art == KN_VERZ || k->m_art == KN_MY_VERZ;
}

int Vergl_Lokal(const CDriveData* a, const CDriveData* b, int key, int ab) {
    // Directories first, whatever the direction.
    if (Ist_Verz(a) != Ist_Verz(b)) return Ist_Verz(a) ? -1 : 1;
    int r = 0;
    if (key == 1)
        r = a->m_such.geschrieben == b->m_such.geschrieben
                ? 0
                : (a->m_such.geschrieben < b->m_such.geschrieben ? -1 : 1);
    else if (key == 2)
        r = a->m_such.groesse == b->m_such.groesse ? 0 : (a->m_such.groesse < b->m_such.groesse ? -1 : 1);
    else
        return Vorzeichen(Vergl_Text(a->Name(), b->Name()), ab);
    return r ? Vorzeichen(r, ab) : Vergl_Text(a->Name(), b->Name());
}

// Remote comparison in the MY-profile tree: below a remote file profile.
bool My_Fern(const CDriveData* k) {
    return k->m_fpknoten && k->m_fpknoten->m_fptyp == 1;
}

std::u16string Datum_Text(int64_t zeit) {
    std::tm t{};
    const std::time_t tt = static_cast<std::time_t>(zeit);
    if (!localtime_r(&tt, &t)) {
        t = std::tm{};
        t.tm_mon = -1; // shows as month 0 of the year 1900
    }
    return kalw::Str_Format(u"%.2d.%.2d.%.4d  %.2d:%.2d:%.2d  ", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                            t.tm_hour, t.tm_min, t.tm_sec);
}

// The text a child shows under the sort key; false when it keeps its text.
bool Sort_Text(const CEigTree& baum, const CDriveData* k, int key, std::u16string& text) {
    if (k->Zip()) {
        text = key == 1 ? Spalte(k, SP_DATUM, SP_DATUM_LEN) + u' ' : key == 2 ? Groesse_Text(k) : u"";
        text += k->m_name;
        return true;
    }
    if (k->Fern() && baum.m_modus != BAUM_LAUFWERKE) {
        text = key == 1 ? Spalte(k, SP_DATUM, SP_DATUM_LEN) + u' ' : key == 2 ? Groesse_Text(k) : u"";
        text += k->m_name;
        if (Migriert(k)) text += u" **Migrated";
        return true;
    }
    if (k->Lokal() && (baum.m_modus == BAUM_LAUFWERKE || baum.m_modus == BAUM_MY)) {
        text = key == 1   ? Datum_Text(k->m_such.geschrieben)
               : key == 2 ? kalw::Str_Format(u"%.10lld ", k->m_such.groesse)
                          : u"";
        text += k->m_such.name;
        return true;
    }
    return false;
}

// The profile behind a profile node, with its tree settings read.
struct ProfilEinst {
    CFtProf prof;
    int ebene = 0;
};

bool Ist_Profil(const CDriveData* k) {
    return k && k->m_art == KN_PROFIL;
}

ProfilEinst Lies_Einst(const CDriveData* k) {
    ProfilEinst p;
    p.prof.m_profilname = k->m_name;
    p.ebene = k->m_ebene >= u'0' ? k->m_ebene - u'0' : 0;
    p.prof.LeseTreeEinst(p.ebene);
    return p;
}

// Settings set by a command stay out of the files.
void Schreib_Einst(ProfilEinst& p, const CDriveData* k) {
    if (!k->m_kdoeinst) p.prof.SchreibTreeEinst(p.ebene);
}

void Merke(TreeMerk& merk, const CEigTree& baum, const CDriveData* k) {
    merk.modus = baum.m_modus;
    merk.nummer = k->m_nummer;
    merk.ftmodus = ftprofilmodus;
}

// The node the selection commands work on, which the refresh then lists again.
CDriveData* Auswahl_Knoten(CEigTree& baum) {
    CDriveData* k = baum.m_knoten ? baum.m_knoten : baum.m_rechtsitem;
    if (k) baum.m_rechtsitem = k;
    return k;
}

void Auswahl_Neu(CEigTree& baum, CDriveData* k) {
    const uint64_t nummer = k->m_nummer;
    Refresh_TreeItem(baum, true);
    // The refresh may have deleted the node (its profile is gone): it is named by number.
    treeaufklapp = {baum.m_modus, nummer, ftprofilmodus};
}

void Auswahl_Ab(CEigTree& baum, CDriveData* k, ProfilEinst* p) {
    if (k->m_filter) k->m_filter->m_filtermodus = 0;
    baum.m_suchknoten = nullptr;
    k->m_kdoeinst = 0;
    if (p) {
        p->prof.m_treefiltyp = 0;
        Schreib_Einst(*p, k);
    }
    Auswahl_Neu(baum, k);
}

// Selection filter 3 holds the node's term; false when it has none in force.
bool Auswahl_Laden(const CDriveData* item) {
    const CDriveFilter* f = item->m_filter.get();
    if (!f || f->m_filtermodus == 0 || f->m_text.empty()) return false;
    // A term that does not compile would leave the previous one in the slot.
    return Save_Sele(f->m_text.c_str(), TREEFILTER_SELE, codeunicode, nullptr) == 0;
}

// The text of an item made from a child record; false for a kind the tree does not show.
bool Item_Text(const CEigTree& baum, const CDriveData* k, std::u16string& text) {
    switch (baum.m_modus) {
    case BAUM_PROFILE:
        if (k->m_art != KN_FERNDATEI && k->m_art != KN_FERNVERZ && k->m_art != KN_FERNDATEI_NEU &&
            k->m_art != KN_FERNVERZ_NEU)
            return false;
        text = k->m_name;
        if (Migriert(k)) text += u" **Migrated";
        return true;
    default:
        text = k->Name();
        return true;
    }
}

} // namespace

int Get_TreeSortChar(int key, int ab, char16_t& buchstabe) {
    if (key < 0 || key > 2 || ab < 0 || ab > 1) return 1;
    buchstabe = sortbuchstaben[ab][key];
    return 0;
}

int Get_TreeSortArt(int& key, int& ab, char16_t buchstabe) {
    for (int a = 0; a < 2; ++a)
        for (int k = 0; k < 3; ++k)
            if (sortbuchstaben[a][k] == buchstabe) {
                key = k;
                ab = a;
                return 0;
            }
    return 1;
}

void Copy_Wort8(std::u16string& ziel, std::u16string_view quelle) {
    ziel.assign(quelle.substr(0, std::min<size_t>({quelle.find(u' '), quelle.size(), 8})));
}

int Tree_Vergleich(const CEigTree& baum, const CDriveData* a, const CDriveData* b) {
    const int key = treesortkey, ab = treesortab;
    if (a->Zip()) return Vergl_Spalten(a, b, key, ab);
    switch (baum.m_modus) {
    case BAUM_PROFILE:
        return Vergl_Spalten(a, b, key, ab);
    case BAUM_MY:
        return My_Fern(a) ? Vergl_Spalten(a, b, key, ab) : Vergl_Lokal(a, b, key, ab);
    case BAUM_LAUFWERKE:
        return Vergl_Lokal(a, b, key, ab);
    default:
        return 0;
    }
}

void Sort_TreeKinder(CEigTree& baum, int key, int ab) {
    if (key < 0 || ab < 0) {
        if (key < 0) key = treesortkey;
        if (ab < 0) ab = treesortab;
    }
    treesortkey = key;
    treesortab = ab;
    CDriveData* item = baum.m_rechtsitem;
    if (!item) return;
    item->m_sortkey = static_cast<uint16_t>(key);
    item->m_sortab = static_cast<uint16_t>(ab);
    if (Ist_Profil(item)) {
        ProfilEinst p = Lies_Einst(item);
        Get_TreeSortChar(key, ab, p.prof.m_treesort);
        Schreib_Einst(p, item);
    }
    if (item->m_items.empty()) return;
    for (CDriveData* k : item->m_items) {
        k->m_sortkey = static_cast<uint16_t>(key);
        k->m_sortab = static_cast<uint16_t>(ab);
        std::u16string text;
        if (Sort_Text(baum, k, key, text)) baum.Setze_Text(k, text);
    }
    baum.Sortiere_Items(
        item, [&baum](const CDriveData* a, const CDriveData* b) { return Tree_Vergleich(baum, a, b); });
}

void Tree_ErsterTreffer(CEigTree& baum, CDriveData* item) {
    if (!item || !item->m_filter || item->m_filter->m_filtermodus != 2) return;
    for (CDriveData* k : item->m_items)
        if (k->m_treffer) {
            Merke(Tree_Treffer(baum.m_modus), baum, k);
            return;
        }
}

void Tree_ZeigeKinder(CEigTree& baum, CDriveData* item) {
    if (!item || item->m_kinder.empty()) return;
    const bool auswahl = Auswahl_Laden(item);
    const int modus = auswahl ? item->m_filter->m_filtermodus : 0;
    Set_TreeItemImage(baum, item);
    const bool profilbaum = baum.m_modus == BAUM_PROFILE;
    CDriveData* treffer = nullptr;
    bool unbekannt = false;
    std::vector<CDriveData*> neu;
    for (auto& kind : item->m_kinder) {
        CDriveData* k = kind.get();
        if (k->Gezeigt()) continue;
        std::u16string text;
        if (!Item_Text(baum, k, text)) {
            unbekannt = true;
            continue;
        }
        int wert = 0; // what the selection says: negative rejects
        if (auswahl) {
            const std::u16string& name = k->Name();
            wert = Check_Sele(name.c_str(), static_cast<int>(name.size()), TREEFILTER_SELE, 0, codeunicode);
        }
        if (modus == 1 && wert < 0) continue;
        k->m_treffer = modus == 2 && wert >= 0 ? 1 : 0;
        baum.Setze_Text(k, text);
        if ((k->m_art == KN_VERZ || k->m_art == KN_MY_VERZ) && k->m_hatunterverz) baum.Setze_Pseudo(k, true);
        Set_TreeItemImage(baum, k);
        if (!treffer && (k->m_treffer || (profilbaum && ftprofilmodus == 2))) treffer = k;
        neu.push_back(k);
    }
    if (unbekannt) Box_Fehler(u"Tree-Item unknown 1");
    baum.Zeige_Items(item, neu);
    if (treffer && !(profilbaum && ftprofilmodus == 1)) Merke(Tree_Treffer(baum.m_modus), baum, treffer);
}

int Tree_SortBefehl(CEigTree& baum, int befehl) {
    constexpr int ERSTER = 32925; // "Name aufsteigend"; then name down, date up and down, size up and down
    if (befehl < ERSTER || befehl > ERSTER + 5) return 1;
    // A sort chosen in the menu is the user's: from now on it goes to the settings.
    for (CDriveData* k : {baum.m_knoten, baum.m_rechtsitem})
        if (k) k->m_kdoeinst = 0;
    Sort_TreeKinder(baum, (befehl - ERSTER) / 2, (befehl - ERSTER) % 2);
    return 0;
}

void Tree_AuswahlDialog(CEigTree& baum) {
    CDriveData* k = Auswahl_Knoten(baum);
    if (!k) return;
    std::optional<ProfilEinst> p;
    if (Ist_Profil(k)) p = Lies_Einst(k);
    CTreeFilter dlg;
    if (p && !p->prof.m_treefilstring.empty()) {
        if (!k->m_filter) k->m_filter = std::make_unique<CDriveFilter>();
        k->m_filter->m_text = p->prof.m_treefilstring;
    }
    if (k->m_filter) dlg.m_ausdruck = k->m_filter->m_text;
    const int antwort = dlg.DoModal();
    if (antwort == TREEFILTER_AUS) {
        Auswahl_Ab(baum, k, p ? &*p : nullptr);
        return;
    }
    if (antwort != TREEFILTER_FILTER && antwort != TREEFILTER_SUCHEN) return;
    // Compiled again here: the form checked it, a script did not. A term that
    // does not compile is reported and the old selection stays.
    if (!dlg.Pruefen()) return;
    if (!k->m_filter) k->m_filter = std::make_unique<CDriveFilter>();
    k->m_filter->m_text = dlg.m_ausdruck;
    k->m_kdoeinst = 0;
    const int modus = antwort == TREEFILTER_FILTER ? 1 : 2;
    k->m_filter->m_filtermodus = modus;
    if (modus == 1) baum.m_suchknoten = nullptr;
    if (p) {
        p->prof.m_treefilstring = dlg.m_ausdruck;
        p->prof.m_treefiltyp = modus;
        Schreib_Einst(*p, k);
    }
    Auswahl_Neu(baum, k);
}

void Tree_AuswahlAus(CEigTree& baum) {
    CDriveData* k = Auswahl_Knoten(baum);
    if (!k) return;
    std::optional<ProfilEinst> p;
    if (Ist_Profil(k)) p = Lies_Einst(k);
    Auswahl_Ab(baum, k, p ? &*p : nullptr);
}

TreeMerk& Tree_Treffer(int modus) {
    static TreeMerk treffer[BAUM_MY + 1];
    return treffer[modus >= BAUM_ARB && modus <= BAUM_MY ? modus : 0];
}

void Tree_Leerlauf() {
    // Each is taken before it is carried out: the tree's notifications may set it anew.
    const auto nimm = [](TreeMerk& merk) {
        const TreeMerk m = merk;
        merk = {};
        return m;
    };
    if (const TreeMerk m = nimm(treenachlist); m.modus) {
        CEigTree& baum = Tree_Baum(m.modus);
        if (CDriveData* k = baum.Knoten(m.nummer)) {
            // An expand button without rows; expanding it lists anew.
            baum.Setze_Pseudo(k, true);
            baum.Aufklappen(k, false);
            k->m_einmalauf = false;
        }
    }
    if (const TreeMerk m = nimm(treeaufklapp); m.modus) {
        CEigTree& baum = Tree_Baum(m.modus);
        if (CDriveData* k = baum.Knoten(m.nummer)) baum.Aufklappen(k, true);
    }
    for (int modus : {BAUM_LAUFWERKE, BAUM_PROFILE, BAUM_MY}) {
        const TreeMerk m = nimm(Tree_Treffer(modus));
        if (!m.modus) continue;
        CEigTree& baum = Tree_Baum(m.modus);
        CDriveData* k = baum.Knoten(m.nummer);
        if (!k) continue;
        CDriveData* vater = k->m_vater;
        if (modus == BAUM_PROFILE && m.ftmodus != 2 && ftprofilmodus != 2 && vater && !vater->m_auf)
            baum.Aufklappen(vater, true);
        baum.NachOben(k);
        baum.m_suchknoten = k;
    }
}
