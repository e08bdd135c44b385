// Least forms of the services in dokdatei_seam.h until their owners' code is in
// the tree. The reader reads UTF-8 text lines, the writer writes them through
// the platform's safe save; remote files, ZIP elements and file-send
// connections answer that they are not available yet.
#include "core/dokdatei_seam.h"

#include "core/dokdatei.h"
#include "core/kaldoc.h"
#include "core/meldung.h"
#include "interp/satzhilf.h"
#include "platform/datei.h"
#include "platform/fehler.h"
#include "platform/format.h"
#include "platform/sicherspeichern.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include <cerrno>
#include <string>

unsigned char multisichern = 0;
unsigned char kdoaktiv = 0;
std::u16string letztoeffnenverz;

namespace {
constexpr int MELD_FERNFEHLT = 3562; // remote write-back not available yet
constexpr int MELD_ZIPFEHLT = 3563;  // ZIP element write-back not available yet
constexpr int32_t SCHRITT = 10000;   // line numbers 1, 2, 3 ... in 1/10000
} // namespace

short Read_FileData(const ReadFileParams& p) {
    kalw::Datei d;
    if (int rc = d.Open(p.name, kalw::DM_LESEN); rc != 0) {
        errno = rc;
        return 3061;
    }
    std::string inhalt;
    char puf[65536];
    for (;;) {
        size_t n = 0;
        if (int rc = d.Read(puf, sizeof puf, n); rc != 0) {
            errno = rc;
            return 3062;
        }
        if (n == 0) break;
        inhalt.append(puf, n);
    }
    const bool leer = p.doc->m_satzanz == 0;
    int32_t zeilnum = leer ? 0 : Get_Satz(p.doc->m_letztsatz, p.doc)->zeilnum;
    size_t pos = 0;
    while (pos < inhalt.size()) {
        size_t ende = inhalt.find('\n', pos);
        if (ende == std::string::npos) ende = inhalt.size();
        const std::u16string zeile = kalw::Utf8ToU16(std::string_view(inhalt).substr(pos, ende - pos));
        zeilnum += SCHRITT;
        if (Einf_SatzMitNummer(zeilnum, zeile.c_str(), static_cast<int>(zeile.size()), p.doc, 0, nullptr, 0,
                               nullptr) != 0)
            return 3014;
        pos = ende + 1;
    }
    return 0;
}

short Write_FileData(const WriteFileParams& p) {
    std::string inhalt;
    int64_t saetze = 0;
    std::u16string puf(static_cast<size_t>(satzpuflen) + 1, u'\0');
    for (FarRef r = p.doc->m_erstsatz; !Ref_Null(r);) {
        const SatzKopf* kopf = Get_Satz(r, p.doc);
        const size_t n = kopf && kopf->laenge > 0 ? static_cast<size_t>(kopf->laenge) : 0;
        Get_SatzText(r, p.doc, puf.data());
        inhalt += kalw::U16ToUtf8(std::u16string_view(puf.data(), n));
        inhalt += '\n';
        ++saetze;
        r = Get_NextSatz(r, p.doc, nullptr);
    }
    kalw::SicherSpeichern s;
    int rc = s.Begin(p.name);
    if (rc == 0) rc = s.GetDatei().Write(inhalt.data(), inhalt.size());
    if (rc == 0) rc = s.Commit(true);
    if (rc != 0) {
        errno = rc;
        kalw::Fehler_Set(rc);
        return 3070;
    }
    if (p.outrecords) *p.outrecords = saetze;
    if (p.outbytes) *p.outbytes = static_cast<int64_t>(inhalt.size());
    p.doc->Reset_Modif();
    return 0;
}

int Check_RemoteNewer(CKalDoc*, std::u16string_view, const unsigned char*, const unsigned char*) {
    return 0;
}

int Merke_DateiZeit(std::u16string_view pfad, CKalDoc* doc) {
    kalw::DateiInfo info;
    if (kalw::Datei_GetInfo(pfad, info) != 0) {
        doc->m_dateizeit = 0;
        return 1;
    }
    doc->m_dateizeit =
        info.aenderung.sek * 10000000 + info.aenderung.nsek / 100 + 1; // never 0 for a file that exists
    return 0;
}

bool Is_FernDatei(std::u16string_view name) {
    return name.find(u" R=") != std::u16string_view::npos || name.find(u" r=") != std::u16string_view::npos;
}

int Check_FileNewer(std::u16string_view, int64_t, CKalDoc*) {
    return 0;
}

void Show_StatusText(std::u16string_view text) {
    kalw::Ui().SetStatusText(text);
}

void File_OpenAllg() {
    leerarb = nullptr;
}

void Loesche_AutosaveArb(CKalDoc*) {}

int FernCall(CKalDoc*, CKalView*, const char16_t*, const char16_t*, int, char16_t, int, int, int) {
    Meld_ERRNr(MELD_FERNFEHLT);
    return 1;
}

int Get_RemoteStatus(CKalDoc*, CKalView*, std::u16string_view, unsigned char zeit[8],
                     unsigned char gelesen[8]) {
    for (int i = 0; i < 8; ++i)
        zeit[i] = gelesen[i] = 0;
    return 0;
}

void Run_ProfileAfterWrite(CKalDoc*) {}

bool Frage_FernPasswort(CKalDoc*, std::u16string&) {
    return false;
}

int Zip_SplitName(std::u16string_view, ZipName*) {
    return 0;
}

int Zip_WriteElement(const ZipName&, CKalDoc*, int, int, int, int) {
    Meld_ERRNr(MELD_ZIPFEHLT);
    return 1;
}

void Tab_UmsetzArb(CKalDoc*, CKalView*, int) {}

int Fsend_Schreiben(CKalDoc*) {
    Meld_ERRNr(MELD_FERNFEHLT);
    return 1;
}

void Fsend_Kommando(CKalDoc*, const char16_t*, int) {}
