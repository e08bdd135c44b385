// Saving a work area: the routes (remote file, file-send connection, ZIP
// element, one file of a multi-file area, local file), the choice among them by
// the request and the area, the Save As dialog and the question before an area
// closes.
//
// The writer core replaces a local file atomically and makes its backup copy,
// so nothing here writes bytes itself. A save refused by a question returns
// false without a message and leaves the area modified; a failed write has been
// reported once, with the file name and the system's reason.
#include "fileio/sichern.h"

#include "core/arbhilf.h"
#include "core/autosave.h"
#include "core/dateihilf.h"
#include "core/dokdatei.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/puffertab.h"
#include "core/strhilf.h"
#include "dialogs/openftpass.h"
#include "fileio/arbmenue.h"
#include "fileio/dateimenue.h"
#include "fileio/kdoread.h"
#include "fileio/schreiber.h"
#include "fileio/zipzugriff.h"
#include "interp/arbfenster.h"
#include "interp/dateihilfen.h"
#include "interp/kdoausf.h"
#include "interp/kdomem.h"
#include "openft/fsend.h"
#include "platform/datei.h"
#include "platform/fehler.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "transfer/fernzugriff.h"

using kalw::Str_Format;

namespace {

constexpr int CHECK_NEIN = 2;            // Check_FileNewer / Check_RemoteNewer: do not overwrite
constexpr unsigned char ARBART_ZIP = 10; // the area holds a ZIP element
constexpr size_t MEHRNAME_MAX = 260;     // a multi-file area's file name is cut here, as it is shown

struct WarteCursor {
    WarteCursor() { kalw::Ui().WaitCursor(true); }
    ~WarteCursor() { kalw::Ui().WaitCursor(false); }
    WarteCursor(const WarteCursor&) = delete;
    WarteCursor& operator=(const WarteCursor&) = delete;
};

bool Ist_Mehrdatei(const SichernAuftrag& a) {
    return a.herkunft == SichernHerkunft::Mehrdatei || a.herkunft == SichernHerkunft::MehrdateiAls;
}

std::u16string Mehr_Name(const SichernAuftrag& a) {
    return a.name.substr(0, MEHRNAME_MAX);
}

std::u16string Name_Von(std::u16string_view name) {
    const size_t schnitt = name.find_last_of(u'/');
    return std::u16string(schnitt == std::u16string_view::npos ? name : name.substr(schnitt + 1));
}

// The Save As dialog, repeated while the chosen folder fails the directory
// check. False when cancelled.
bool Frage_SichernAlsName(CKalDoc* doc, const SichernAuftrag& a, std::u16string& name) {
    kalw::FileDialogRequest r;
    r.save = true;
    std::u16string vorschlag;
    if (Ist_Mehrdatei(a)) {
        vorschlag = Mehr_Name(a);
        r.title = Get_ResString(MELD_3302);
    } else {
        if (doc->m_dateiname2.empty()) doc->m_dateiname2 = doc->GetPathName();
        vorschlag = doc->m_dateiname2;
        r.title = Get_ResString(MELD_3087);
    }
    r.filter = Dateidialog_Filter();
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

// Writes the area (a multi-file request: its file's records) to name with the
// writer core; success goes to the status line, failure is reported. With als
// the file's folder becomes the one dialogs start in.
bool Write_Datei(CKalDoc* doc, const std::u16string& n, const SichernAuftrag& a, bool als) {
    if (a.einbettung && n.empty()) return true;
    int64_t saetze = 0, bytes = 0;
    WriteFileParams p;
    p.name = n;
    p.doc = doc;
    p.outrecords = &saetze;
    p.outbytes = &bytes;
    p.merkeverz = als ? 1 : 0;
    if (Ist_Mehrdatei(a)) {
        p.mehrdatei = 1;
        p.mehrbeg = a.mehrbeg;
        p.mehrend = a.mehrend;
    }
    const short r = Write_FileData(p);
    if (r == 0) {
        const std::u16string datei = Get_ResString(MELD_3064);
        const std::u16string geschrieben = Str_Format(Get_ResString(MELD_3066), saetze, bytes);
        Show_StatusText(Str_Format(u"%s\n%s\n%s", datei, Kuerz_Pfad(n, 70), geschrieben));
        return true;
    }
    const std::u16string text = Get_ResString(r);
    Meld_ERR(Str_Format(u"%s\n%s\n\n%s", text, Kuerz_Pfad(n, 70), kalw::Fehler_GetLetzterText()));
    return false;
}

// Remote write-back: asks, checks the remote time, writes; a file password the
// remote side wants is asked for and the write repeated. The password is
// cleared whatever the outcome, so it never outlives this save.
bool Sichern_Fern(CKalDoc* doc) {
    if (Frage_FormatGeaendert(doc, Str_Format(u"%s R=%s", doc->m_fernname, doc->m_fernprofil)) !=
        kalw::ID_YES)
        return false;
    KdoZiel* view = Get_ErstesZiel(doc);
    bool ok = false;
    for (;;) {
        WarteCursor warte;
        unsigned char zeit[8] = {}, gelesen[8] = {};
        if (Get_RemoteStatus(doc, view, doc->m_fernname, zeit, gelesen) == 0 &&
            Check_RemoteNewer(doc, doc->m_fernname, gelesen, zeit) == CHECK_NEIN)
            break;
        const int r = FernCall(doc, view, u"WRITE", u"", 0, u'O', 0, 0, 0);
        if (r == 0) {
            ok = true;
            break;
        }
        if (r != MELD_3344) break;
        COpenFtPass frage;
        frage.m_fernname = doc->m_fernname;
        if (frage.DoModal() != kalw::ID_OK) break;
        fernpasswort = std::move(frage.m_passwort);
    }
    fernpasswort.assign(fernpasswort.size(), u'\0');
    fernpasswort.clear();
    return ok;
}

bool Sichern_Lokal(CKalDoc* doc, const std::u16string& name, const SichernAuftrag& a, bool als) {
    if (Frage_FormatGeaendert(doc, name) != kalw::ID_YES) return false;
    if (Check_FileNewer(name, doc->m_dateistand.dateizeit, doc) == CHECK_NEIN) return false;
    bool ok;
    {
        WarteCursor warte;
        ok = Write_Datei(doc, name, a, als);
    }
    // Only a file that was written becomes the area's: a failed first save must
    // not leave the area claiming a file that does not hold its records.
    if (!ok) return false;
    if (doc->m_dateiname.empty() || namechangesaveas) doc->m_dateiname = name;
    Merke_DateiZeit(name, doc);
    if (als) {
        letztoeffnenverz = Dok_Verzeichnis(name);
        doc->m_dateiname2 = name;
    }
    return true;
}

// The route for one write. name null: the area's own target (remote, or the
// file its plug-in host named). als: the Save As dialog chose name.
// A multi-file range is written alone: no autosave clean-up, no result.
bool Schreiben(CKalDoc* doc, const char16_t* name, const SichernAuftrag& a, bool als) {
    bool ok = false;
    const bool fern = !doc->m_fernname.empty() && !doc->m_fernprofil.empty();
    if (a.einbettung && !name) {
        if (folgekdo[0]) return true;
        ok = Write_Datei(doc, doc->m_dateiname, a, false);
        if (ok) Merke_DateiZeit(doc->m_dateiname, doc);
    } else if (a.herkunft == SichernHerkunft::MehrdateiAls) {
        return Write_Datei(doc, name, a, als);
    } else if (fern && !als &&
               (a.herkunft == SichernHerkunft::Menue || a.herkunft == SichernHerkunft::Eigene)) {
        ok = Sichern_Fern(doc);
    } else if (Fsend_Aktiv(doc) && a.herkunft == SichernHerkunft::Menue) {
        ok = Fsend_Schreiben(doc) == 0;
    } else {
        ok = Sichern_Lokal(doc, name ? name : u"", a, als);
    }
    if (ok) Loesche_AutosaveArb(doc);
    doc->m_sicherergebnis = ok ? 0 : 3;
    return ok;
}

// To name, or for an empty one to a name chosen in the Save As dialog; the
// name then becomes the area's.
bool Sichern_Unter(CKalDoc* doc, std::u16string neu, const SichernAuftrag& a) {
    if (neu.empty() && !Frage_SichernAlsName(doc, a, neu)) return false;
    // A failed save leaves whatever was on disk: the writer never puts a partial file in its place.
    if (!Schreiben(doc, neu.c_str(), a, false)) return false;
    doc->SetPathName(neu, true);
    doc->Reset_Modif();
    return true;
}

// An area without a file, or whose file may not be written, is saved under a new name.
bool Sichern_EigeneDatei(CKalDoc* doc, const SichernAuftrag& a) {
    kalw::DateiInfo info;
    const bool nurlesen = !doc->m_dateiname.empty() && kalw::Datei_GetInfo(doc->m_dateiname, info) == 0 &&
                          (info.attribute & kalw::ATTR_NURLESEN);
    if (doc->m_dateiname.empty() || nurlesen) return Sichern_Unter(doc, {}, a);
    return Sichern_Unter(doc, doc->m_dateiname, a);
}

int Sichern_Als(CKalDoc* doc, const SichernAuftrag& a) {
    int rc = 1;
    std::u16string name;
    if (Frage_SichernAlsName(doc, a, name)) {
        const bool hatteName = !doc->m_dateiname.empty();
        if (Schreiben(doc, name.c_str(), a, true)) {
            const std::u16string zeile = Str_Format(u"WRITE '%s'", name);
            CmdMem_Eintragen(static_cast<int>(zeile.size()), zeile.c_str());
            doc->m_sicherergebnis = 0;
            rc = 0;
            if (!Ist_Mehrdatei(a)) {
                if (hatteName && !namechangesaveas) {
                    // The area keeps its own file; the copy is only remembered.
                    if (kalw::CDocManager* m = doc->GetDocManager(); m && m->onAddToRecent)
                        m->onAddToRecent(name);
                } else {
                    doc->SetPathName(name, true);
                    doc->m_fernname.clear();
                    doc->m_fernprofil.clear();
                    doc->m_herkunft = 1;
                }
                doc->Reset_Modif();
            }
        } else {
            doc->m_sicherergebnis = 2;
        }
    }
    if (a.einbettung) Set_FocusView(doc);
    return rc;
}

int Sichern_Menue(CKalDoc* doc, const SichernAuftrag& a) {
    if (!doc->m_fernname.empty() && !doc->m_fernprofil.empty()) {
        const bool ok = Schreiben(doc, nullptr, a, false);
        Run_ProfileAfterWrite(doc);
        doc->m_sicherergebnis = ok ? 0 : 1;
        return ok ? 0 : 1;
    }
    if (doc->m_arbstand.arbart == ARBART_ZIP && doc->m_ferninfo->archiv[0] && doc->m_ferninfo->element[0]) {
        KdoZiel* view = Get_ErstesZiel(doc);
        Tab_UmsetzArb(doc, view, 0);
        const int rc = Zip_WriteElement(*doc->m_ferninfo, doc, 0, 0, 0, 1);
        Tab_UmsetzArb(doc, view, 1);
        return rc == 0 ? 0 : 1;
    }
    if (doc->m_dateiname.empty()) return Sichern_Als(doc, a);
    kalw::DateiInfo info;
    if (doc->IsModified() && doc->m_dateistand.dateizeit != 0 &&
        kalw::Datei_GetInfo(doc->GetPathName(), info) != 0)
        Meld_ERR(Str_Format(Get_ResString(MELD_3560), doc->GetPathName())); // the save still goes on
    const bool ok = Sichern_EigeneDatei(doc, a);
    Run_ProfileAfterWrite(doc);
    return ok ? 0 : 1;
}

} // namespace

namespace {

int Sichern_Route(CKalDoc* doc, const SichernAuftrag& auftrag) {
    switch (auftrag.herkunft) {
    case SichernHerkunft::Menue:
        return Sichern_Menue(doc, auftrag);
    case SichernHerkunft::MenueAls:
        return Sichern_Als(doc, auftrag);
    case SichernHerkunft::MehrdateiAls:
        doc->m_sicherergebnis = -1;
        return Sichern_Als(doc, auftrag);
    case SichernHerkunft::Eigene:
        return Sichern_EigeneDatei(doc, auftrag) ? 0 : 1;
    case SichernHerkunft::Datei:
        return Write_Datei(doc, auftrag.name, auftrag, false) ? 0 : 1;
    case SichernHerkunft::Mehrdatei:
        if (auftrag.name.empty()) return 1;
        return Write_Datei(doc, Mehr_Name(auftrag), auftrag, false) ? 0 : 1;
    }
    return 1;
}

} // namespace

int Sichern(CKalDoc* doc, const SichernAuftrag& auftrag) {
    const int rc = Sichern_Route(doc, auftrag);
    // Only a save that wrote: the host's lines of the markers follow the file.
    if (rc == 0) doc->Plugin_KorrZeilennr();
    return rc;
}

void Menue_Sichern(CKalDoc* doc) {
    SichernAuftrag a;
    a.einbettung = embeddingmodus != 0;
    Sichern(doc, a);
}

void Menue_SichernAls(CKalDoc* doc) {
    SichernAuftrag a;
    a.herkunft = SichernHerkunft::MenueAls;
    a.einbettung = embeddingmodus != 0;
    Sichern(doc, a);
}

bool Sichern_VorSchliessen(CKalDoc* doc) {
    if (prozstufe || batchmodus || kdolaeuft) {
        // A box even inside procedures: it guards the user's close.
        Box_Warnung(Get_ResString(MELD_3337));
        return false;
    }
    if (doc->m_fernname.empty() && doc->IsModified() && doc->m_dateistand.dateizeit != 0) {
        kalw::DateiInfo info;
        if (kalw::Datei_GetInfo(doc->GetPathName(), info) != 0)
            Meld_ERR(Str_Format(Get_ResString(MELD_3560), doc->GetPathName()));
    }
    if (!doc->IsModified()) return true;
    const std::u16string frage = Str_Format(Get_ResString(MELD_3561), doc->GetPathName());
    const int antwort = Frage_Box(frage, kalw::BOX_YESNOCANCEL, kalw::BoxIcon::Question, 0);
    bool ok = antwort == kalw::ID_NO;
    if (antwort == kalw::ID_YES) {
        SichernAuftrag a;
        a.herkunft = SichernHerkunft::Eigene;
        a.einbettung = embeddingmodus != 0;
        ok = Sichern(doc, a) == 0;
    }
    return ok;
}
