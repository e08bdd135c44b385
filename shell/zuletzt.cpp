// The last-used-files list as the File menu and the application use it.
#include "shell/zuletzt.h"

#include "core/arbhilf.h"
#include "core/dokdatei.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/progobjekte.h"
#include "fileio/letztedateien.h"
#include "interp/arbfenster.h"
#include "interp/dateihilfen.h"
#include "interp/kdomem.h"
#include "interp/numerierung.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "shell/kalapp.h"

#include <iterator>

namespace {

constexpr int ZULETZT_KDO_MAX = 16; // commands 57616..57631 name entries 1..16

// The first existing empty area, else a new one at the first free number (neu set);
// null after message 3008.
CKalDoc* Leere_OderNeueArb(bool& neu) {
    neu = false;
    if (const int n = Get_LeereArb(); n >= 0) return doktab[n];
    const int n = Get_ArbNr(nullptr);
    if (n < 0) {
        Meld_ERRNr(MELD_3008);
        return nullptr;
    }
    vorwahldoknum = static_cast<short>(n);
    theApp.Open_NeueArb();
    vorwahldoknum = -1;
    neu = true;
    return doktab[n];
}


} // namespace

std::vector<ZuletztEintrag> Zuletzt_MenueEintraege() {
    std::vector<ZuletztEintrag> eintraege;
    int i = 0;
    for (const std::u16string& name : Prog_Objekte().letztedateien) {
        if (i == ZULETZT_MENUE_MAX) break;
        ++i;
        eintraege.push_back({ID_DATEI_ZULETZT1 + i - 1, kalw::Str_Format(u"&%d ", i) + name});
    }
    return eintraege;
}

bool Zuletzt_Befehl(int kdo) {
    if (kdo == ID_DATEI_WEITERE) {
        // Its menu item is enabled only while the list holds an entry.
        if (!Prog_Objekte().letztedateien.empty()) Show_WeitereFiles(0);
        return true;
    }
    if (kdo < ID_DATEI_ZULETZT1 || kdo >= ID_DATEI_ZULETZT1 + ZULETZT_KDO_MAX) return false;
    theApp.Open_WeitFile(1, kdo - ID_DATEI_ZULETZT1);
    return true;
}

void CKalApp::AddToRecentFileList(const std::u16string& pfad) {
    Add_LastUsedFile(pfad);
}

int CKalApp::Open_WeitFile(int oeffnen, int index) {
    std::list<std::u16string>& liste = Prog_Objekte().letztedateien;
    if (!oeffnen || index < 0 || static_cast<size_t>(index) >= liste.size()) return 0;
    // A copy: the list changes below.
    const std::u16string name = *std::next(liste.begin(), index);
    AddToRecentFileList(name);

    bool neu = false;
    CKalDoc* doc = Leere_OderNeueArb(neu);
    if (!doc) return 0;
    oeffnedateiname = name;
    kalw::Ui().WaitCursor(true);
    // The entry is at the head already; the open must not move it again.
    weitfileoeffnen = 1;
    vorwahldoknum = doc->m_doknum;
    const bool geoeffnet = doc->OnOpenDocument(name.c_str());
    vorwahldoknum = -1;
    weitfileoeffnen = 0;
    kalw::Ui().WaitCursor(false);
    if (!geoeffnet) {
        // An area made for this entry goes again (the idle work closes it).
        if (neu && doc->m_liste.satzanz == 0) doc->m_schliessen = 1;
        return 0;
    }

    if (!Is_FernDatei(name)) {
        const std::u16string kdo = kalw::Str_Format(u"READ '%s'", name);
        CmdMem_Eintragen(static_cast<int>(kdo.size()), kdo.c_str());
    }
    Zeige_ArbFenster(doc);
    Arb_NeuNumerieren(doc, 0, 0);
    doc->UpdateViews();
    return 1;
}
