// FTPROFILE: opens a transfer profile of the profile tree as if the user had
// chosen it there: the node gets a name pattern (filter or search) and a sort
// order, then its remote directory is listed (or, with EXPAND, the node is
// refreshed and expanded).
// Operands: [level]name[,SORT=N|D|S[,A|D]][,TYPE=F|S][,EXPAND][,TEXT=pattern]
//
// The operand is read (transfer/kdoftprofile.cpp) before the tree is touched,
// so a wrong operand changes nothing. The trees exist without windows: a run
// without a display builds the profile tree when it is still empty.
#include "core/meldung.h"
#include "interp/kdohandler.h"
#include "platform/format.h"
#include "transfer/ftprofil.h"
#include "tree/baumsort.h"
#include "tree/klick.h"
#include "tree/oeffnen.h"
#include "tree/profilbaum.h"

namespace {

constexpr size_t FILTER_MAX = 256;

// The profile's node: below a head of its level, the first with the name's text.
CDriveData* Finde_Profil(CEigTree& baum, int ebene, std::u16string_view name) {
    for (CDriveData* kopf : baum.Wurzel().m_items) {
        if (kopf->m_art != KN_EBENE || kopf->m_ebene != u'0' + ebene) continue;
        for (CDriveData* k : kopf->m_items)
            if (k->m_art == KN_PROFIL && k->m_text == name) return k;
    }
    return nullptr;
}

} // namespace

int Kdo_FtProfile(KdoZiel&, const char16_t*, char16_t* text, int laenge) {
    if (FtProfil_Waehlen(std::u16string_view(text, static_cast<size_t>(laenge))) != 0) return 1;
    const FtProfilWahl wahl = ftprofilwahl;
    CEigTree& baum = Tree_Baum(BAUM_PROFILE);
    CDriveData* knoten = Finde_Profil(baum, wahl.ebene, wahl.name);
    if (!knoten) {
        // Not built yet (no window), or built before the profile was written.
        Baue_FtBaum();
        knoten = Finde_Profil(baum, wahl.ebene, wahl.name);
    }
    if (!knoten) {
        Meld_ERR(kalw::Str_Format(Get_ResString(3705), wahl.name));
        return 1;
    }

    knoten->m_kdoeinst = 1;
    if (!wahl.expandieren) {
        if (CDriveData* neu = Update_FtProfil(wahl.ebene, 1, wahl.name)) knoten = neu;
        // The stored tree settings must not replace the command's.
        knoten->m_kdoeinst = 1;
    }
    if (!knoten->m_filter) knoten->m_filter = std::make_unique<CDriveFilter>();
    knoten->m_filter->m_text = wahl.filter.substr(0, FILTER_MAX);
    knoten->m_filter->m_filtermodus = wahl.art == 1 || wahl.art == 2 ? wahl.art : 0;
    if (wahl.sortierung >= 0 && wahl.sortierung <= 2)
        knoten->m_sortkey = static_cast<uint16_t>(wahl.sortierung);
    knoten->m_sortab = wahl.absteigend ? 1 : 0;

    baum.Waehlen(knoten);
    baum.m_knoten = knoten;
    baum.m_rechtsitem = knoten;
    ftprofilmodus = wahl.expandieren ? 2 : 1;
    if (wahl.expandieren) {
        Refresh_TreeItem(baum, true);
    } else {
        // As the user's open: listed, then expanded (the listing pumps messages).
        const uint64_t nummer = knoten->m_nummer;
        Tree_OeffneItem(TREE_AUFKLAPP_FT, knoten);
        if (CDriveData* k = baum.Knoten(nummer)) baum.Aufklappen(k, true);
    }
    ftprofilmodus = 0;
    return 0;
}
