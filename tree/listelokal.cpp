// Local directories below a node of the drive or MY-profile tree, and the small
// look-ups all listers share. A directory of 100,000 entries takes a while to
// read, so the window reads it on a worker (the VerzLeseDienst): the node shows
// "…", and the result is applied on the window's thread after the node has been
// looked up again by its number. Each listing of a node gets a generation; a
// result whose node was listed again meanwhile, or deleted, is dropped.
#include "tree/listen.h"

#include "commands/selefilter.h"
#include "core/codetab.h"
#include "fileio/dateimenue.h"
#include "fileio/zipzugriff.h"
#include "platform/fehler.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "tree/baumsort.h"
#include "tree/oeffnen.h"

#include <utility>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace {

VerzLeseDienst verzlesedienst = nullptr;
// Node number -> generation of its newest local listing still running.
std::unordered_map<uint64_t, uint64_t> lokallaeufe;
uint64_t lokalgeneration = 0;

bool Punktname(const char* n) {
    return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0));
}

// A cheap look into a subdirectory: one readdir until the first entry besides "." and "..".
bool Hat_Eintrag(int verzfd, const char* name) {
    const int fd = ::openat(verzfd, name, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return false;
    }
    bool hat = false;
    while (const dirent* e = ::readdir(d))
        if (!Punktname(e->d_name)) {
            hat = true;
            break;
        }
    ::closedir(d);
    return hat;
}

// The directory part of a listing operand: "/a/b/*" -> "/a/b", "/*" -> "/".
std::u16string Verz_AusOperand(std::u16string_view operand) {
    std::u16string verz(operand);
    if (!verz.empty() && verz.back() == u'*') verz.pop_back();
    if (verz.size() > 1 && verz.back() == u'/') verz.pop_back();
    return verz;
}

struct LokalSort {
    int key = 0, ab = 0;
};

// Step 1: the node's sort, or its parent's when the item has a parent node.
LokalSort Sort_Fuer(CEigTree& baum, const CDriveData* item) {
    const CDriveData* quelle = item->m_vater && item->m_vater != &baum.Wurzel() ? item->m_vater : item;
    return {quelle->m_sortkey, quelle->m_sortab};
}

// Step 4: the items of the records, sorted, the first marked one remembered.
void Lokal_Zeigen(CEigTree& baum, CDriveData* item, LokalSort sort) {
    Tree_ZeigeKinder(baum, item);
    baum.m_rechtsitem = item;
    Sort_TreeKinder(baum, sort.key, sort.ab);
    Tree_ErsterTreffer(baum, item);
}

// The files a look into their contents made containers become ZIP nodes.
void Lokal_Container(CEigTree& baum, CDriveData* item, const std::vector<std::string>& namen) {
    if (namen.empty()) return;
    const std::unordered_set<std::string> zip(namen.begin(), namen.end());
    for (const auto& k : item->m_kinder) {
        if ((k->m_art != KN_DATEI && k->m_art != KN_MY_DATEI) || !zip.count(k->m_such.nativ)) continue;
        k->m_art = k->m_art == KN_DATEI ? KN_ZIP : KN_MY_ZIP;
        if (k->Gezeigt()) Set_TreeItemImage(baum, k.get());
    }
}

// The records of a directory read. 1 for a directory that could not be searched.
int Lokal_Fertig(CEigTree& baum, uint64_t nummer, uint64_t generation, const std::u16string& operand,
                 VerzErgebnis ergebnis, LokalSort sort, bool my, bool spaeter) {
    const auto lauf = lokallaeufe.find(nummer);
    if (lauf == lokallaeufe.end() || lauf->second != generation) return 0; // listed anew meanwhile
    if (ergebnis.phase != 1) lokallaeufe.erase(lauf);
    CDriveData* item = baum.Knoten(nummer);
    if (!item) return 0; // deleted meanwhile
    if (ergebnis.phase == 2) {
        Lokal_Container(baum, item, ergebnis.zipsignatur);
        return 0;
    }
    baum.Setze_Laeuft(item, false);
    if (ergebnis.fehler) {
        item->m_neulesen = 1; // the next open tries again
        Show_StatusText(
            kalw::Str_Format(u"%s\n%s", Verz_AusOperand(operand), kalw::Fehler_GetText(ergebnis.fehler)));
        return 1;
    }
    const bool verzpasst = Tree_NamePasst(operand);
    for (VerzEintrag& e : ergebnis.eintraege) {
        int art;
        if (e.such.verzeichnis) {
            if (!verzpasst) continue;
            art = my ? KN_MY_VERZ : KN_VERZ;
        } else {
            if (!Tree_NamePasst(e.such.name)) continue;
            art = e.container ? (my ? KN_MY_ZIP : KN_ZIP) : (my ? KN_MY_DATEI : KN_DATEI);
        }
        CDriveData* k = baum.Neu_Kind(item, art);
        k->m_such = std::move(e.such);
        k->m_hatunterverz = e.hatunterverz ? 1 : 0;
        k->m_fpknoten = item->m_fpknoten;
    }
    // A result that comes later keeps what the user did meanwhile: the item the
    // context menu works on, and the expansion of the item.
    CDriveData* rechts = baum.m_rechtsitem;
    const bool auf = item->m_auf;
    Lokal_Zeigen(baum, item, sort);
    if (spaeter) {
        baum.m_rechtsitem = rechts;
        if (auf && !item->m_items.empty()) baum.Aufklappen(item, true);
    }
    return 0;
}

} // namespace

VerzLeseDienst Set_VerzLeseDienst(VerzLeseDienst dienst) {
    return std::exchange(verzlesedienst, dienst);
}

VerzErgebnis Lies_Verzeichnis(const std::string& nativ, std::vector<std::string>* pruefen) {
    VerzErgebnis ergebnis;
    const int fd = ::open(nativ.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!d) {
        ergebnis.fehler = errno ? errno : EIO;
        if (fd >= 0) ::close(fd);
        return ergebnis;
    }
    while (const dirent* e = ::readdir(d)) {
        if (Punktname(e->d_name)) continue;
        struct stat st {};
        // A link that leads nowhere is still listed, as the link itself.
        if (::fstatat(fd, e->d_name, &st, 0) != 0 && ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        VerzEintrag v;
        SuchSatz& s = v.such;
        s.verzeichnis = S_ISDIR(st.st_mode);
        s.modus = st.st_mode;
        s.erstellt = st.st_ctim.tv_sec;
        s.zugriff = st.st_atim.tv_sec;
        s.geschrieben = st.st_mtim.tv_sec;
        s.groesse = st.st_size;
        s.links = static_cast<uint32_t>(st.st_nlink);
        s.nativ = e->d_name;
        s.name = kalw::NameFromNative(s.nativ);
        if (s.verzeichnis)
            v.hatunterverz = Hat_Eintrag(fd, e->d_name);
        else if (Zip_EndungTyp(s.name) > 0)
            v.container = true;
        else if (pruefen && S_ISREG(st.st_mode) && st.st_size >= 4)
            pruefen->push_back(s.nativ);
        else if (!pruefen)
            v.container = Zip_IsPkFileAt(fd, e->d_name, st);
        ergebnis.eintraege.push_back(std::move(v));
    }
    ::closedir(d);
    return ergebnis;
}

std::vector<std::string> Pruefe_ZipSignatur(const std::string& nativ, const std::vector<std::string>& namen) {
    std::vector<std::string> zip;
    const int fd = ::open(nativ.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return zip;
    for (const std::string& n : namen) {
        struct stat st {};
        if (::fstatat(fd, n.c_str(), &st, 0) == 0 && Zip_IsPkFileAt(fd, n.c_str(), st)) zip.push_back(n);
    }
    ::close(fd);
    return zip;
}

int Tree_ListeLokal(CEigTree& baum, std::u16string_view operand, CDriveData* item) {
    if (!item) return 1;
    const LokalSort sort = Sort_Fuer(baum, item);
    if (!item->m_neulesen) {
        baum.Loesche_Kinder(item, false);
        Lokal_Zeigen(baum, item, sort);
        return 0;
    }
    item->m_neulesen = 0;
    baum.Loesche_Kinder(item, true);
    baum.Setze_Pseudo(item, false); // the expand button goes with the children
    const uint64_t nummer = item->m_nummer;
    const uint64_t generation = ++lokalgeneration;
    lokallaeufe[nummer] = generation;
    const std::u16string op(operand);
    const bool my = treemodus == 2;
    std::string nativ = kalw::NameToNative(Verz_AusOperand(operand));
    if (!verzlesedienst)
        return Lokal_Fertig(baum, nummer, generation, op, Lies_Verzeichnis(nativ), sort, my, false);
    baum.Setze_Laeuft(item, true);
    const int modus = baum.m_modus;
    verzlesedienst(std::move(nativ), [modus, nummer, generation, op, sort, my](VerzErgebnis ergebnis) {
        Lokal_Fertig(Tree_Baum(modus), nummer, generation, op, std::move(ergebnis), sort, my, true);
    });
    return 0;
}

bool Tree_NamePasst(std::u16string_view name) {
    // For "lib(elem)" only the element decides.
    const size_t auf = name.find(u'(');
    if (auf != std::u16string_view::npos) {
        const size_t zu = name.find(u')', auf + 1);
        if (zu != std::u16string_view::npos) name = name.substr(auf + 1, zu - auf - 1);
    }
    const std::u16string text(name);
    return Check_Sele(text.c_str(), static_cast<int>(text.size()), 4, 0, codeunicode) != -1;
}

CDriveData* Tree_FindeKind(CDriveData* vater, std::u16string_view name, int modus) {
    if (!vater) return nullptr;
    for (const auto& k : vater->m_kinder)
        if ((modus == 1 ? k->m_such.name : k->m_name) == name) return k.get();
    return nullptr;
}

CDriveData* Tree_FindeItem(CEigTree& baum, CDriveData* item, std::u16string_view text) {
    if (!item) item = &baum.Wurzel();
    for (CDriveData* k : item->m_items)
        if (k->m_text == text) return k;
    return nullptr;
}
