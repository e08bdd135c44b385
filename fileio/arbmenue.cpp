// The File menu's bodies on one area: Open, Append and Close.
//
// They call the area's open directly, not the interpreter, and leave the
// equivalent READ line in the command memory so the user can repeat it from
// there. Dialogs and questions go through UiHost.
#include "fileio/arbmenue.h"

#include "core/arbhilf.h"
#include "core/dokdatei.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/puffertab.h"
#include "fileio/dateimenue.h"
#include "fileio/sichern.h"
#include "interp/dateihilfen.h"
#include "interp/kdomem.h"
#include "interp/numerierung.h"
#include "platform/format.h"
#include "platform/uihost.h"

using kalw::Str_Format;

namespace {

void Merke_Lesen(std::u16string_view name) {
    const std::u16string zeile = Str_Format(u"READ '%s'", name);
    CmdMem_Eintragen(static_cast<int>(zeile.size()), zeile.c_str());
}

} // namespace

std::u16string Dateidialog_Filter() {
    std::u16string f = dateifilter ? dateifilter : u"";
    while (!f.empty() && f.back() == u'|')
        f.pop_back();
    return f;
}

void Menue_Oeffnen(CKalDoc* doc) {
    if (doc->m_liste.satzanz == 0 && doc->m_dateiname.empty()) leerarb = doc;
    File_OpenAllg();
}

void Menue_Anhaengen(CKalDoc* doc) {
    kalw::FileDialogRequest r;
    r.title = Get_ResString(MELD_3046);
    r.multiSelect = true;
    r.filter = Dateidialog_Filter();
    r.initialDir = letztoeffnenverz;
    const std::vector<std::u16string> namen = kalw::Ui().FileDialog(r);
    if (namen.empty()) return;

    const bool hatteSaetze = doc->m_liste.satzanz > 0;
    const short nummer = doc->m_doknum;
    vorwahldoknum = nummer;
    doc->m_anhaengen = 1;
    bool ok = true;
    size_t gelesen = 0;
    for (const std::u16string& name : namen) {
        if (!(ok = doc->OnOpenDocument(name.c_str()))) break;
        // Files chosen in the dialog: the next dialog starts in their folder.
        letztoeffnenverz = Dok_Verzeichnis(doc->m_dateiname);
        ++gelesen;
    }
    vorwahldoknum = -1;
    doc->m_anhaengen = 0;

    const bool einzeln = namen.size() == 1;
    if (einzeln && !ok) return;
    if (einzeln) Merke_Lesen(namen.front());
    if (einzeln && !hatteSaetze) {
        doc->m_dateiname = namen.front();
        doc->SetPathName(namen.front(), true);
        Merke_DateiZeit(namen.front(), doc);
    } else if (gelesen > 0) {
        // Records of several files: no one file may be overwritten by a later Save.
        if (!einzeln) Arb_NeuNumerieren(doc, 0, 0);
        doc->m_dateiname.clear();
        doc->SetPathName(Str_Format(u"%s.%.3d", Get_ResString(MELD_3080), nummer), false);
        doc->Set_Modif();
        doc->m_dateistand.dateizeit = 0;
    }
    doc->UpdateViews();
    if (embeddingmodus) Set_FocusView(doc);
}

void Menue_Schliessen(CKalDoc* doc) {
    // OnCloseDocument may destroy the area: nothing may follow it.
    if (Sichern_VorSchliessen(doc)) doc->OnCloseDocument();
}
