// Least forms of the services the writer and WRITE call, until their own
// modules are in the tree. The remote, ZIP and file-send entries refuse.
#include "fileio/schreib_seam.h"

#include "core/kaldoc.h"
#include "core/meldung.h"
#include "core/store_seam.h"
#include "fileio/schreiber.h"
#include "platform/uihost.h"
#include "view/kalview.h"


// ---- Reader ----

unsigned char multisichern = 0;
FarRef multidateibeg{}, multidateiend{};
unsigned char fernzugriff = 0;

int Upd_LaengsterSatz(CKalDoc* doc, int len) {
    if (len <= doc->m_maxsatzlen) return 0;
    doc->m_maxsatzlen = static_cast<short>(len);
    doc->m_maxsatzgueltig = 2;
    return 1;
}

void Merke_DateiZeit(CKalDoc*, std::u16string_view) {}

// ---- Document save and the file menu ----

int dateiwahl = 0;
std::u16string letztoeffnenverz;

int Check_FileNewer(std::u16string_view, int64_t, CKalDoc*) {
    return 0;
}

void Show_StatusText(std::u16string_view text) {
    kalw::Ui().SetStatusText(text);
}

void Loesche_AutosaveArb(CKalDoc*) {}

// ---- Remote file access ----

bool Is_FernDatei(std::u16string_view name) {
    return name.find(u" R=") != std::u16string_view::npos || name.find(u" r=") != std::u16string_view::npos;
}

int Prefix_Dateiname(CKalDoc*, std::u16string_view name, std::u16string& ergebnis) {
    ergebnis.assign(name);
    return 0;
}

void Add_RecentQuoted(std::u16string_view) {}

int FernCall(CKalDoc*, CKalView*, const char16_t*, const char16_t*, int, char16_t, int, int, int) {
    Meld_ERR(u"Remote file access is not available");
    return 1;
}

int Get_RemoteStatus(CKalDoc*, CKalView*, std::u16string_view, unsigned char zeit[8],
                     unsigned char gelesen[8]) {
    for (int i = 0; i < 8; ++i)
        zeit[i] = gelesen[i] = 0;
    return 0;
}

void Tab_UmsetzArb(CKalDoc*, CKalView*, int) {}

// ---- ZIP elements ----

int Zip_SplitName(std::u16string_view, ZipName*) {
    return 0;
}

int Zip_WriteElement(const ZipName&, CKalDoc*, int, int, int, int) {
    Meld_ERR(u"ZIP elements are not available");
    return 1;
}

// ---- File-send connection ----

int Fsend_Verbunden(CKalDoc* doc) {
    return doc && doc->m_hostverb && doc->m_hostverb->verbunden ? 1 : 0;
}

int Fsend_Schreiben(CKalDoc*) {
    Meld_ERR(u"The file-send connection is not available");
    return 1;
}

// ---- Edit view ----

// Writes each modified user area that has a file name; areas without one are
// left (they need the Save As dialog).
void CKalView::Save_AllArb() {
    for (int i = 0; i < ARB_USERANZ; ++i) {
        CKalDoc* d = doktab[i];
        if (!d || !d->IsModified() || d->m_dateiname.empty()) continue;
        WriteFileParams p;
        p.name = d->m_dateiname;
        p.doc = d;
        Write_FileData(p);
    }
}
