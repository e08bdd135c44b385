// CKalDoc: the File menu's bodies (Open, Append, Close, Save, Save As) and the
// framework's saves they use.
//
// They call the document's open and save directly, not the interpreter, and
// leave the equivalent READ or WRITE line in the command memory so the user
// can repeat it from there. Dialogs and questions go through UiHost.
#include "core/dokdatei.h"
#include "fileio/dateimenue.h"
#include "fileio/leser.h"
#include "core/satz.h"
#include "interp/dateihilfen.h"
#include "fileio/zipzugriff.h"
#include "core/kaldoc.h"

#include "core/arbhilf.h"
#include "core/dateihilf.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/puffertab.h"
#include "fileio/kdoread.h"
#include "interp/arbfenster.h"
#include "interp/kdomem.h"
#include "interp/numerierung.h"
#include "platform/datei.h"
#include "platform/format.h"
#include "platform/uihost.h"

#include <algorithm>

using kalw::Str_Format;

namespace {

constexpr unsigned char ARBART_ZIP = 10;

std::u16string Name_Von(std::u16string_view name) {
    const size_t schnitt = name.find_last_of(u'/');
    return std::u16string(schnitt == std::u16string_view::npos ? name : name.substr(schnitt + 1));
}

// The filter list of the settings ("name|pattern|...|" ended by one more '|') as the dialog takes it.
std::u16string Dialog_Filter() {
    std::u16string f = dateifilter ? dateifilter : u"";
    while (!f.empty() && f.back() == u'|')
        f.pop_back();
    return f;
}

void Merke_Kdo(const char16_t* format, std::u16string_view name) {
    const std::u16string zeile = Str_Format(format, name);
    CmdMem_Eintragen(static_cast<int>(zeile.size()), zeile.c_str());
}

// The Save As dialog, repeated while the chosen folder fails the directory
// check. False when cancelled.
bool Frage_SichernAlsName(CKalDoc* doc, std::u16string& name) {
    kalw::FileDialogRequest r;
    r.save = true;
    std::u16string vorschlag;
    if (multisichern) {
        vorschlag = multidateiname ? multidateiname : u"";
        r.title = Get_ResString(MELD_3302);
    } else {
        if (doc->m_dateiname2.empty()) doc->m_dateiname2 = doc->GetPathName();
        vorschlag = doc->m_dateiname2;
        r.title = Get_ResString(MELD_3087);
    }
    r.filter = Dialog_Filter();
    for (;;) {
        r.initialDir = Dok_Verzeichnis(vorschlag);
        if (r.initialDir.empty()) r.initialDir = letztoeffnenverz;
        r.initialName = Name_Von(vorschlag);
        const std::vector<std::u16string> namen = kalw::Ui().FileDialog(r);
        if (namen.empty() || namen.front().empty()) return false;
        name = namen.front();
        if (Check_Verzeichnis(name, true, VERZ_FRAGEN | VERZ_MELDEN) == 0) return true;
        vorschlag = name;
    }
}

} // namespace

bool CKalDoc::DoSave(const char16_t* name, bool ersetzen) {
    std::u16string neu = name ? name : u"";
    if (neu.empty() && !Frage_SichernAlsName(this, neu)) return false;
    // A failed save leaves whatever was on disk: the writer never puts a partial file in its place.
    if (!OnSaveDocument(neu.c_str())) return false;
    if (ersetzen) SetPathName(neu, true);
    Reset_Modif();
    return true;
}

void CKalDoc::OnFileOpen() {
    if (m_satzanz == 0 && m_dateiname.empty()) leerarb = this;
    File_OpenAllg();
}

void CKalDoc::OnFileAppend() {
    kalw::FileDialogRequest r;
    r.title = Get_ResString(MELD_3046);
    r.multiSelect = true;
    r.filter = Dialog_Filter();
    r.initialDir = letztoeffnenverz;
    const std::vector<std::u16string> namen = kalw::Ui().FileDialog(r);
    if (namen.empty()) return;

    const bool hatteSaetze = m_satzanz > 0;
    const short nummer = m_doknum;
    vorwahldoknum = nummer;
    m_anhaengen = 1;
    dateiwahl = DATEIWAHL_DIALOG;
    bool ok = true;
    size_t gelesen = 0;
    for (const std::u16string& name : namen) {
        if (!(ok = OnOpenDocument(name.c_str()))) break;
        ++gelesen;
    }
    vorwahldoknum = -1;
    m_anhaengen = 0;

    const bool einzeln = namen.size() == 1;
    if (einzeln && !ok) return;
    if (einzeln) Merke_Kdo(u"READ '%s'", namen.front());
    if (einzeln && !hatteSaetze) {
        m_dateiname = namen.front();
        SetPathName(namen.front(), true);
        Merke_DateiZeit(namen.front(), this);
    } else if (gelesen > 0) {
        // Records of several files: no one file may be overwritten by a later Save.
        if (!einzeln) Arb_NeuNumerieren(this, 0, 0);
        m_dateiname.clear();
        SetPathName(Str_Format(u"%s.%.3d", Get_ResString(MELD_3080), nummer), false);
        Set_Modif();
        m_dateizeit = 0;
    }
    UpdateViews();
    if (embeddingmodus) Set_FocusView(this);
}

void CKalDoc::OnFileClose() {
    // OnCloseDocument may destroy this area: nothing may follow it.
    if (SaveModified()) OnCloseDocument();
}

void CKalDoc::OnFileSave() {
    menusichern = 1;
    dateiwahl = DATEIWAHL_SICHERN;
    if (!m_fernname.empty() && !m_fernprofil.empty()) {
        m_fernsichern = 1;
        const bool ok = OnSaveDocument(nullptr);
        Run_ProfileAfterWrite(this);
        m_fernsichern = 0;
        m_sicherergebnis = ok ? 0 : 1;
    } else if (m_arbart == ARBART_ZIP && m_ferninfo->archiv[0] && m_ferninfo->element[0]) {
        KdoZiel* view = Get_ErstesZiel(this);
        Tab_UmsetzArb(this, view, 0);
        Zip_WriteElement(*m_ferninfo, this, 0, 0, 0, 1);
        Tab_UmsetzArb(this, view, 1);
    } else if (!m_dateiname.empty()) {
        kalw::DateiInfo info;
        if (IsModified() && m_dateizeit != 0 && kalw::Datei_GetInfo(GetPathName(), info) != 0)
            Meld_ERR(Str_Format(Get_ResString(MELD_3560), GetPathName())); // the save still goes on
        DoFileSave();
        Run_ProfileAfterWrite(this);
    } else {
        OnFileSaveAs();
    }
    menusichern = 0;
}

void CKalDoc::OnFileSaveAs() {
    std::u16string name;
    if (Frage_SichernAlsName(this, name)) {
        const bool hatteName = !m_dateiname.empty();
        dateiwahl = DATEIWAHL_SICHERNALS;
        m_fernsichern = 0;
        if (OnSaveDocument(name.c_str())) {
            Merke_Kdo(u"WRITE '%s'", name);
            m_sicherergebnis = 0;
            if (!multisichern) {
                if (hatteName && !namechangesaveas) {
                    // The area keeps its own file; the copy is only remembered.
                    if (kalw::CDocManager* m = GetDocManager(); m && m->onAddToRecent) m->onAddToRecent(name);
                } else {
                    SetPathName(name, true);
                    m_fernname.clear();
                    m_fernprofil.clear();
                    m_herkunft = 1;
                }
                Reset_Modif();
            }
        } else {
            m_sicherergebnis = 2;
        }
    }
    if (embeddingmodus) Set_FocusView(this);
}

void CKalDoc::SaveWithStatus() {
    m_sicherergebnis = -1;
    OnFileSave();
}

namespace {

// The writer and the Save As dialog take the file from these while a multi-file
// save runs; they are put back whatever happens.
class MultiSichern {
  public:
    MultiSichern(unsigned char art, const FarRef& anf, const FarRef& ende, std::u16string_view name) {
        multisichern = art;
        multidateibeg = anf;
        multidateiend = ende;
        if (multidateiname) {
            const size_t n = std::min<size_t>(name.size(), 260);
            std::copy_n(name.begin(), n, multidateiname);
            multidateiname[n] = 0;
        }
    }
    ~MultiSichern() {
        multisichern = 0;
        multidateibeg = multidateiend = FarRef{};
    }
    MultiSichern(const MultiSichern&) = delete;
    MultiSichern& operator=(const MultiSichern&) = delete;
};

} // namespace

bool CKalDoc::SaveMultiArb(const FarRef& anf, const FarRef& ende, std::u16string_view name) {
    if (name.empty() || !multidateiname) return false;
    const MultiSichern lauf(MULTI_SICHERN, anf, ende, name);
    dateiwahl = DATEIWAHL_SICHERN;
    return OnSaveDocument(multidateiname);
}

bool CKalDoc::SaveAsMultiArb(const FarRef& anf, const FarRef& ende, std::u16string_view name) {
    const MultiSichern lauf(MULTI_SICHERNALS, anf, ende, name);
    m_sicherergebnis = -1;
    OnFileSaveAs();
    return m_sicherergebnis == 0;
}
