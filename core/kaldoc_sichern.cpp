// CKalDoc: writing a work area back (to a remote file, over a file-send
// connection or to a local file) and the question before it closes.
//
// The writer core replaces a local file atomically and makes its backup copy,
// so nothing here writes bytes itself. A save refused by a question returns
// false without a message and leaves the area modified; a failed write has been
// reported once, with the file name and the system's reason.
#include "core/autosave.h"
#include "core/dokdatei.h"
#include "fileio/dateimenue.h"
#include "fileio/leser.h"
#include "interp/dateihilfen.h"
#include "fileio/schreiber.h"
#include "core/kaldoc.h"

#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "interp/kdotext.h"
#include "core/undo.h"
#include "interp/kdomem.h"
#include "core/strhilf.h"
#include "dialogs/openftpass.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "openft/fsend.h"
#include "platform/datei.h"
#include "platform/fehler.h"
#include "platform/format.h"
#include "platform/uihost.h"

using kalw::Str_Format;

namespace {

constexpr int CHECK_NEIN = 2; // Check_FileNewer / Check_RemoteNewer: do not overwrite

struct WarteCursor {
    WarteCursor() { kalw::Ui().WaitCursor(true); }
    ~WarteCursor() { kalw::Ui().WaitCursor(false); }
    WarteCursor(const WarteCursor&) = delete;
    WarteCursor& operator=(const WarteCursor&) = delete;
};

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

bool Sichern_Lokal(CKalDoc* doc, const std::u16string& name) {
    if (Frage_FormatGeaendert(doc, name) != kalw::ID_YES) return false;
    if (Check_FileNewer(name, doc->m_dateizeit, doc) == CHECK_NEIN) return false;
    bool ok;
    {
        WarteCursor warte;
        ok = doc->Write_Datei(name.c_str());
    }
    // Only a file that was written becomes the area's: a failed first save must
    // not leave the area claiming a file that does not hold its records.
    if (!ok) return false;
    if (doc->m_dateiname.empty() || namechangesaveas) doc->m_dateiname = name;
    Merke_DateiZeit(name, doc);
    if (dateiwahl == DATEIWAHL_SICHERNALS) {
        letztoeffnenverz = Dok_Verzeichnis(name);
        doc->m_dateiname2 = name;
    }
    return true;
}

} // namespace

bool CKalDoc::Write_Datei(const char16_t* name) {
    const std::u16string n = name ? name : u"";
    if (embeddingmodus && n.empty()) return true;
    int64_t saetze = 0, bytes = 0;
    WriteFileParams p;
    p.name = n;
    p.doc = this;
    p.outrecords = &saetze;
    p.outbytes = &bytes;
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

bool CKalDoc::OnSaveDocument(const char16_t* name) {
    bool ok = false;
    if (embeddingmodus && !name) {
        if (folgekdo[0]) return true;
        ok = Write_Datei(m_dateiname.c_str());
        if (ok) Merke_DateiZeit(m_dateiname, this);
    } else if (multisichern == MULTI_SICHERN) {
        return Write_Datei(multidateiname);
    } else if (multisichern == MULTI_SICHERNALS) {
        return Write_Datei(name);
    } else if (!m_fernname.empty() && !m_fernprofil.empty() && m_fernsichern == 1) {
        ok = Sichern_Fern(this);
    } else if (Fsend_Aktiv(this) && menusichern) {
        ok = Fsend_Schreiben(this) == 0;
    } else {
        ok = Sichern_Lokal(this, name ? name : u"");
    }
    if (ok) Loesche_AutosaveArb(this);
    m_sicherergebnis = ok ? 0 : 3;
    return ok;
}

bool CKalDoc::DoFileSave() {
    // An area without a file, or whose file may not be written, is saved under a new name.
    kalw::DateiInfo info;
    const bool nurlesen = !m_dateiname.empty() && kalw::Datei_GetInfo(m_dateiname, info) == 0 &&
                          (info.attribute & kalw::ATTR_NURLESEN);
    if (m_dateiname.empty() || nurlesen) return DoSave(nullptr);
    return DoSave(m_dateiname.c_str());
}

bool CKalDoc::SaveModified() {
    if (prozstufe || batchmodus || kdolaeuft) {
        // A box even inside procedures: it guards the user's close.
        Box_Warnung(Get_ResString(MELD_3337));
        return false;
    }
    if (m_fernname.empty() && IsModified() && m_dateizeit != 0) {
        kalw::DateiInfo info;
        if (kalw::Datei_GetInfo(GetPathName(), info) != 0)
            Meld_ERR(Str_Format(Get_ResString(MELD_3560), GetPathName()));
    }
    if (!IsModified()) return true;
    m_fernsichern = 1;
    const std::u16string frage = Str_Format(Get_ResString(MELD_3561), GetPathName());
    const int antwort = Frage_Box(frage, kalw::BOX_YESNOCANCEL, kalw::BoxIcon::Question, 0);
    bool ok = antwort == kalw::ID_NO;
    if (antwort == kalw::ID_YES) ok = DoFileSave();
    m_fernsichern = 0;
    return ok;
}
