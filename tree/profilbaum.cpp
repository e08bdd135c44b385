// The trees built from the system and the settings: the drive tree (the roots
// of the file systems the user works on), the transfer-profile tree (a head per
// settings level, a profile below it that lists its remote catalogue when
// expanded) and the MY-profile tree (MY profiles and their file profiles).
// Profile and MY-profile lists come from the same readers the dialogs use, so
// the trees show exactly what the dialogs offer.
#include "tree/profilbaum.h"

#include "core/inispeicher.h"
#include "core/optionen.h" // drivelist
#include "dialogs/ftprofdialog.h"
#include "platform/format.h"
#include "platform/umgebung.h"
#include "platform/ustring.h"
#include "transfer/ftprofil.h"
#include "tree/baumsort.h"
#include "tree/listen.h"

#include <utility>
#include <array>
#include <functional>

namespace {

constexpr int BILD_EBENE = 27;
constexpr int BILD_PROFIL_FILTER = 34;
constexpr int BILD_PROFIL = 35;
constexpr int BILD_MYEBENE = 59;
constexpr int BILD_MYPROFIL = 75;
constexpr int BILD_LAUFWERK = 3;

LaufwerkeDienst laufwerkedienst = nullptr;

// Without a display: the root and the home folder.
std::vector<Laufwerk> Laufwerke_Vorgabe() {
    std::vector<Laufwerk> l{{u"/", "/"}};
    const std::u16string home = kalw::Umg_GetWert(u"HOME");
    if (!home.empty() && home != u"/") l.push_back({home, kalw::NameToNative(home)});
    return l;
}

// A head line of the profile lists has a blank as its second character.
bool IstKopf(std::u16string_view zeile) {
    return zeile.size() > 1 && zeile[1] == u' ';
}

std::u16string_view AbViertem(std::u16string_view zeile) {
    return zeile.size() > 3 ? zeile.substr(3) : std::u16string_view();
}

// A key of the MY profile's section, or null when the section lacks it.
const char16_t* MyKey(const std::u16string& sektion, const std::u16string& key, int ebene) {
    static const char16_t fehlt[] = u"";
    const char16_t* wert = Ini_LeseString(sektion.c_str(), key.c_str(), fehlt, ebene);
    return wert == fehlt ? nullptr : wert;
}

std::u16string MyWert(const std::u16string& sektion, const std::u16string& key, int ebene) {
    const char16_t* w = MyKey(sektion, key, ebene);
    return w ? std::u16string(w) : std::u16string();
}

// The profile lists unscramble names with the key table: it holds the levels'
// keys while the list is read and what it held before afterwards.
class SchluesselGeladen {
  public:
    SchluesselGeladen() {
        for (int e = 1; e <= 3; ++e)
            m_vorher[static_cast<size_t>(e - 1)] = FtProf_Schluessel(e);
        FtProf_LadeSchluessel(0);
    }
    ~SchluesselGeladen() {
        for (int e = 1; e <= 3; ++e) {
            FtProfSchluessel& s = FtProf_Schluessel(e);
            s.aktuell.assign(s.aktuell.size(), u'\0');
            s = std::move(m_vorher[static_cast<size_t>(e - 1)]);
        }
    }
    SchluesselGeladen(const SchluesselGeladen&) = delete;
    SchluesselGeladen& operator=(const SchluesselGeladen&) = delete;

  private:
    std::array<FtProfSchluessel, 3> m_vorher;
};

// The profile's item image by the filter kind of its tree settings.
int Profil_Bild(std::u16string_view name, int ebene) {
    CFtProf p;
    p.m_profilname.assign(name);
    p.LeseTreeEinst(ebene);
    return p.m_treefiltyp == 1 ? BILD_PROFIL_FILTER : BILD_PROFIL;
}

CDriveData* Neues_Profil(CEigTree& baum, CDriveData* kopf, std::u16string_view name, int bild) {
    CDriveData* k = baum.Neu_Item(kopf, KN_PROFIL, name, bild);
    k->m_unterart = 2;
    k->m_ebene = kopf->m_ebene;
    k->m_name.assign(name);
    baum.Setze_Pseudo(k, true);
    return k;
}

CDriveData* Neuer_Kopf(CEigTree& baum, std::u16string_view zeile, int art, int bild) {
    CDriveData* k = baum.Neu_Item(nullptr, art, AbViertem(zeile), bild);
    k->m_unterart = 1;
    k->m_ebene = zeile[0];
    return k;
}

// Builds a tree anew from the lines of a profile list: a head item per level,
// below it what eintrag makes of each profile line; heads are expanded.
void Baue_Liste(CEigTree& baum, const std::vector<std::u16string>& liste, int kopfart, int kopfbild,
                const std::function<void(CEigTree&, CDriveData*, std::u16string_view)>& eintrag) {
    baum.Alles_Loeschen();
    CDriveData* kopf = nullptr;
    for (const std::u16string& zeile : liste) {
        if (zeile.empty()) continue;
        if (IstKopf(zeile))
            kopf = Neuer_Kopf(baum, zeile, kopfart, kopfbild);
        else if (kopf)
            eintrag(baum, kopf, AbViertem(zeile));
        if (kopf) baum.Aufklappen(kopf, true);
    }
}

// Tells the profile tree about profiles the profile dialog wrote or deleted.
void Profil_Geaendert(int ebene, int modus, std::u16string_view name) {
    Update_FtProfil(ebene, modus, name);
}
[[maybe_unused]] const bool dialoghaken = (Set_FtProfGeaendert(Profil_Geaendert), true);

} // namespace

LaufwerkeDienst Set_LaufwerkeDienst(LaufwerkeDienst dienst) {
    return std::exchange(laufwerkedienst, dienst);
}

void Baue_Laufwerke() {
    CEigTree& baum = Tree_Baum(BAUM_LAUFWERKE);
    baum.Alles_Loeschen();
    drivelist.clear();
    const std::vector<Laufwerk> laufwerke = laufwerkedienst ? laufwerkedienst() : Laufwerke_Vorgabe();
    for (const Laufwerk& l : laufwerke) {
        if (!drivelist.empty()) drivelist += u'|';
        drivelist += l.wurzel;
        CDriveData* k = baum.Neu_Item(nullptr, KN_LAUFWERK, l.wurzel, BILD_LAUFWERK);
        k->m_name = l.wurzel;
        k->m_such.verzeichnis = true;
        k->m_such.name = l.wurzel;
        k->m_such.nativ = l.nativ;
        baum.Setze_Pseudo(k, true);
    }
}

void Baue_FtBaum() {
    std::vector<std::u16string> liste;
    {
        SchluesselGeladen schluessel;
        FuellListe_FtProfile(liste, true, true, true);
    }
    Baue_Liste(Tree_Baum(BAUM_PROFILE), liste, KN_EBENE, BILD_EBENE,
               [](CEigTree& baum, CDriveData* kopf, std::u16string_view name) {
                   Neues_Profil(baum, kopf, name, Profil_Bild(name, kopf->m_ebene - u'0'));
               });
}

void Baue_MyBaum() {
    std::vector<std::u16string> liste;
    FuellListe_MyProfile(liste, true, true, true);
    Baue_Liste(Tree_Baum(BAUM_MY), liste, KN_MYEBENE, BILD_MYEBENE,
               [](CEigTree& baum, CDriveData* kopf, std::u16string_view n) {
                   const std::u16string name(n);
                   const int ebene = kopf->m_ebene - u'0';
                   const char16_t* text = MyKey(u"MY_" + name, u"Text", ebene);
                   CDriveData* my =
                       baum.Neu_Item(kopf, KN_MYPROFIL, text ? std::u16string_view(text) : n, BILD_MYPROFIL);
                   my->m_unterart = 2;
                   my->m_ebene = kopf->m_ebene;
                   my->m_name = name;
                   Baue_FileProfile(my, name, ebene);
               });
}

void Baue_FileProfile(CDriveData* myknoten, std::u16string_view name, int ebene) {
    if (!myknoten) return;
    CEigTree* baum = Tree_VonKnoten(myknoten);
    if (!baum) return;
    const std::u16string sektion = u"MY_" + std::u16string(name);
    for (int n = 1;; ++n) {
        const std::u16string fp = kalw::Str_Format(u"FP%d", n);
        const char16_t* fpname = MyKey(sektion, fp, ebene);
        if (!fpname) break;
        auto zusatz = std::make_unique<CDriveZusatz>();
        zusatz->m_valuer = MyWert(sektion, fp + u"ValueR", ebene);
        zusatz->m_valuew = MyWert(sektion, fp + u"ValueW", ebene);
        zusatz->m_prefixw = MyWert(sektion, fp + u"PrefixW", ebene);
        zusatz->m_fpfilter = MyWert(sektion, fp + u"Filter", ebene);
        zusatz->m_remsucc = MyWert(sektion, fp + u"RemSucc", ebene);
        zusatz->m_locsucc = MyWert(sektion, fp + u"LocSucc", ebene);
        zusatz->m_postr = MyWert(sektion, fp + u"PostR", ebene);
        const std::u16string typ = MyWert(sektion, fp + u"Typ", ebene);
        const std::u16string sort = MyWert(sektion, fp + u"Sort", ebene);
        const std::u16string text = MyWert(sektion, fp, ebene);

        // An unknown type letter keeps kind 0: opening it names the kind as unknown.
        int art = 0, fptyp = 0, bild = -1;
        switch (typ.empty() ? u' ' : typ[0]) {
        case u'L':
            art = KN_FP_LOKAL, fptyp = 0, bild = 91;
            break;
        case u'R':
            art = KN_FP_FERN, fptyp = 1, bild = 83;
            break;
        case u'M':
            art = KN_FP_BEIDE, fptyp = 2, bild = 99;
            break;
        default:
            break;
        }
        CDriveData* k = baum->Neu_Item(myknoten, art, text, bild);
        baum->Setze_Pseudo(k, true);
        baum->Aufklappen(myknoten, true);
        k->m_fptyp = static_cast<uint16_t>(fptyp);
        k->m_unterart = 2;
        k->m_ebene = myknoten->m_ebene;
        k->m_binaer = myknoten->m_binaer;
        k->m_zusatz = std::move(zusatz);
        k->m_fpknoten = k;
        int key = 0, ab = 0;
        if (!sort.empty() && Get_TreeSortArt(key, ab, sort[0]) == 0) {
            k->m_sortkey = static_cast<uint16_t>(key);
            k->m_sortab = static_cast<uint16_t>(ab);
        }
        k->m_name = text;
    }
}

CDriveData* Update_FtProfil(int ebene, int modus, std::u16string_view name) {
    CEigTree& baum = Tree_Baum(BAUM_PROFILE);
    const char16_t ziffer = static_cast<char16_t>(u'0' + ebene);
    for (CDriveData* kopf : baum.Wurzel().m_items) {
        if (kopf->m_ebene != ziffer) continue;
        if (modus == 1 || modus == 2) {
            if (CDriveData* alt = Tree_FindeItem(baum, kopf, name)) baum.Loesche_Knoten(alt);
        }
        if (modus != 0 && modus != 1) return nullptr;
        CDriveData* neu = Neues_Profil(baum, kopf, name, BILD_PROFIL);
        baum.Sortiere_Items(
            kopf, [&baum](const CDriveData* a, const CDriveData* b) { return Tree_Vergleich(baum, a, b); });
        baum.Waehlen(neu);
        return neu;
    }
    return nullptr;
}
