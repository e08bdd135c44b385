// The insides of a ZIP archive below its node: the archive's directory listed
// into record list 0 (one fixed-column line per entry, "archive(element)" in a
// name column of at least 256 characters), each element's path split into ZIP
// directories and the element. Parts already below the node are found again,
// so an archive listed twice keeps one node per part.
#include "tree/listen.h"

#include "core/satz.h"
#include "core/satzliste.h"
#include "fileio/zipzugriff.h"
#include "tree/baumsort.h"
#include "tree/klick.h"
#include "tree/oeffnen.h"

#include <algorithm>

namespace {

constexpr size_t ZIP_NAMENSPALTE = 256; // the name column of a listing line; the columns follow it
constexpr int SPALTENWORTE = 5;         // size, attributes, date, time, packed size

// Splits a listing line of the archive into its element name and its columns.
// False for a line that does not name an element of archiv.
bool Zip_Zeile(std::u16string_view zeile, std::u16string_view archiv, std::u16string& element,
               std::u16string& spalten) {
    if (zeile.size() <= archiv.size() + 1 || zeile.substr(0, archiv.size()) != archiv ||
        zeile[archiv.size()] != u'(')
        return false;
    // The columns are the last five words; the name column ends before them,
    // however long the name (names may hold blanks).
    size_t ende = zeile.size();
    for (int w = 0; w < SPALTENWORTE; ++w) {
        while (ende > 0 && zeile[ende - 1] == u' ')
            --ende;
        while (ende > 0 && zeile[ende - 1] != u' ')
            --ende;
    }
    size_t name = ende;
    while (name > 0 && zeile[name - 1] == u' ')
        --name;
    if (name < archiv.size() + 2 || zeile[name - 1] != u')') return false;
    element.assign(zeile.substr(archiv.size() + 1, name - archiv.size() - 2));
    spalten.assign(zeile.substr(std::min(zeile.size(), std::max(name, ZIP_NAMENSPALTE))));
    return !element.empty();
}

// One part of an element's path below vater, found or made.
CDriveData* Zip_Teil(CEigTree& baum, CDriveData* item, CDriveData* vater, std::u16string_view teil, bool verz,
                     const std::u16string& spalten, bool my) {
    if (CDriveData* k = Tree_FindeKind(vater, teil, 3)) return k;
    CDriveData* k =
        baum.Neu_Kind(vater, verz ? (my ? KN_MY_ZIPVERZ : KN_ZIPVERZ) : (my ? KN_MY_ZIPELEM : KN_ZIPELEM));
    k->m_unterart = verz ? 8 : 27;
    k->m_name.assign(teil);
    k->m_ebene = item->m_ebene;
    k->m_binaer = item->m_binaer;
    k->m_proftyp = item->m_proftyp;
    k->m_fpknoten = item->m_fpknoten;
    k->m_attr = spalten;
    Tree_Datumkey(k);
    return k;
}

} // namespace

void Tree_ListeZip(CEigTree& baum, std::u16string_view archiv, CDriveData* item, bool frisch) {
    if (!item) return;
    if (!frisch) {
        baum.Loesche_Kinder(item, false);
    } else {
        baum.Loesche_Kinder(item, true);
        SatzListe* liste = Get_SatzListe(0);
        int anzahl = 0;
        if (!liste || Zip_ListDir(archiv, liste, &anzahl, u'F') != 0 || anzahl == 0) {
            Free_SatzListe(0);
            Tree_Fehler();
            return; // the node stays the file it was
        }
        const bool my = treemodus == 2;
        std::u16string zeile, element, spalten;
        for (FarRef r = liste->erstsatz; !Ref_Null(r);) {
            SatzKopf* k = Get_Satz(r, nullptr);
            if (!k) break;
            zeile.assign(static_cast<size_t>(std::max<int16_t>(k->laenge, 0)), u' ');
            if (!zeile.empty()) Get_SatzText(r, nullptr, zeile.data());
            r = Get_NextSatz(r, nullptr, nullptr);
            if (!Zip_Zeile(zeile, archiv, element, spalten) || !Tree_NamePasst(element)) continue;
            CDriveData* vater = item;
            size_t von = 0;
            for (size_t bis; (bis = element.find(u'/', von)) != std::u16string::npos; von = bis + 1)
                if (bis > von)
                    vater = Zip_Teil(baum, item, vater, std::u16string_view(element).substr(von, bis - von),
                                     true, spalten, my);
            if (von < element.size())
                Zip_Teil(baum, item, vater, std::u16string_view(element).substr(von), false, spalten, my);
        }
        Free_SatzListe(0);
    }
    Tree_ZeigeKinder(baum, item);
    baum.m_rechtsitem = item;
    Sort_TreeKinder(baum, item->m_sortkey, item->m_sortab);
}

void Tree_Datumkey(CDriveData* knoten) {
    if (!knoten) return;
    // yyyy mm dd hh mm ss from the date (dd.mm.yyyy at 20) and time (hh:mm:ss at 32) columns.
    static constexpr size_t spalten[] = {26, 27, 28, 29, 23, 24, 20, 21, 32, 33, 35, 36, 38, 39};
    std::u16string& key = knoten->m_datumkey;
    key.clear();
    for (size_t s : spalten) {
        const char16_t c = s < knoten->m_attr.size() ? knoten->m_attr[s] : u'0';
        key += c >= u'0' && c <= u'9' ? c : u'0';
    }
}
