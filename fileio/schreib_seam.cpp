// Least forms of the services the writer and WRITE call, until their own
// modules are in the tree. The range parser knows explicit line ranges and
// column lists only; the remote, ZIP and file-send entries refuse.
#include "fileio/schreib_seam.h"

#include "core/kaldoc.h"
#include "core/meldung.h"
#include "core/store_seam.h"
#include "fileio/schreiber.h"
#include "interp/kdokontext.h"
#include "interp/zeilnum.h"
#include "platform/uihost.h"
#include "view/kalview.h"

#include <cerrno>

// ---- Range list ----

BereichEintrag bereichtab[BEREICH_MAX];
SpaltenPaar spaltentab[SPALTEN_MAX];
unsigned char bereichart = 0;
short bereichanz = 0, spaltenanz = 0;

namespace {

constexpr uint32_t BEREICH_ALLES = 2000000000;

const char16_t* Spalten(const char16_t* p, BereichEintrag& e) {
    e.spalten = spaltentab + spaltenanz;
    while (*p && *p != u':') {
        int von = 0, bis = 0;
        while (*p >= u'0' && *p <= u'9')
            von = von * 10 + (*p++ - u'0');
        if (von < 1) return nullptr;
        bis = maxsatzlen;
        if (*p == u'-') {
            ++p;
            bis = 0;
            while (*p >= u'0' && *p <= u'9')
                bis = bis * 10 + (*p++ - u'0');
            if (bis < von) return nullptr;
        }
        if (spaltenanz >= SPALTEN_MAX) return nullptr;
        spaltentab[spaltenanz++] = {static_cast<int16_t>(von - 1), static_cast<int16_t>(bis - 1)};
        ++e.spaltenanz;
        if (*p == u',') ++p;
    }
    return *p == u':' ? p + 1 : p;
}

} // namespace

int Ausw_Bereich(const char16_t* text, int spaltenerlaubt, CKalView*, int) {
    bereichanz = spaltenanz = 0;
    bereichart = 0;
    if (!text || !*text) {
        bereichtab[0] = {0, 0, 0, BEREICH_ALLES, nullptr, 0, 0, 1};
        bereichanz = 1;
        return 0;
    }
    bereichart = 2;
    const char16_t* p = text;
    while (*p) {
        if (bereichanz >= BEREICH_MAX) return 2;
        BereichEintrag& e = bereichtab[bereichanz++];
        e = {};
        const char16_t* ende = nullptr;
        const int32_t von = Ausw_Zeilennummer(p, nullptr, &ende, kdokontext->doc, 1);
        if (von <= 0) return 1;
        e.zeilvon = e.zeilbis = static_cast<uint32_t>(von);
        p = ende;
        if (*p == u'-' || *p == u'.') {
            const int32_t bis = Ausw_Zeilennummer(p + 1, nullptr, &ende, kdokontext->doc, 1);
            if (bis <= 0 || bis < von) return 1;
            e.zeilbis = static_cast<uint32_t>(bis);
            e.begrenzt = 1;
            p = ende;
        }
        if (*p == u':') {
            if (!spaltenerlaubt || !(p = Spalten(p + 1, e))) return 1;
        }
        if (*p == u',')
            ++p;
        else if (*p)
            return 1;
    }
    return 0;
}

int Check_SatzImBereich(int32_t zeilnum, BereichEintrag** treffer, CKalView*) {
    *treffer = nullptr;
    if (bereichart != 2) return 1;
    for (int i = 0; i < bereichanz; ++i) {
        const auto n = static_cast<uint32_t>(zeilnum);
        if (n >= bereichtab[i].zeilvon && n <= bereichtab[i].zeilbis) {
            *treffer = &bereichtab[i];
            return 1;
        }
    }
    return 0;
}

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
