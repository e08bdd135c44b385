// CKalDoc: opening a file into a work area, and closing it.
//
// The File menu reaches these directly, never through the interpreter. A
// remote name or a ZIP element is read by the READ handler, which knows those
// roads; every other name by the reader core. The area takes its number only
// after the read succeeded, so a failed open leaves doktab as it was.
#include "core/dokdatei.h"
#include "core/anfangswert.h"
#include "fileio/leser.h"
#include "interp/dateihilfen.h"
#include "fileio/zipzugriff.h"
#include "fileio/zipname.h"
#include "core/kaldoc.h"

#include "core/arbhilf.h"
#include "core/codeconv.h"
#include "core/dateihilf.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/satzliste.h"
#include "core/satz.h"
#include "core/undo.h"
#include "core/strhilf.h"
#include "fileio/letztedateien.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "interp/kdohandler.h"
#include "interp/numerierung.h"
#include "core/outlinehaken.h"
#include "openft/fsend.h"
#include "platform/format.h"
#include "platform/uihost.h"

#include <algorithm>
#include <cerrno>

using kalw::Str_Format;

std::u16string oeffnedateiname;
CKalDoc* leerarb = nullptr;
std::u16string fernpasswort;
std::u16string ccsname;
unsigned char internlesen = 0;
unsigned char weitfileoeffnen = 0;

namespace {
// Start values of this file's globals, taken right after their definitions above.
const auto anfangswerte_kaldoc_oeffnen =
    std::make_tuple(Anfangswert(oeffnedateiname), Anfangswert(leerarb), Anfangswert(fernpasswort),
                    Anfangswert(ccsname), Anfangswert(internlesen), Anfangswert(weitfileoeffnen));
} // namespace

void Reset_Oeffnen() {
    Anfangswerte_Zurueck(anfangswerte_kaldoc_oeffnen);
}
KALW_MODULRESET(RESET_OEFFNEN, Reset_Oeffnen)

namespace {

constexpr uint32_t ZEILNUM_GRENZE = 99999999; // 9999.9999: above it the area is renumbered

// The READ handler on "'text'" with the keyword kw (remote names and ZIP elements).
int Lies_UeberRead(CKalDoc* doc, const char16_t* kw, const std::u16string& arg) {
    std::u16string text = arg;
    return Kdo_Aufruf(Kdo_Read, doc, Get_ErstesZiel(doc), kw, text.data(), static_cast<int>(text.size()));
}

} // namespace

std::u16string Dok_Verzeichnis(std::u16string_view name) {
    const size_t schnitt = name.find_last_of(u'/');
    if (schnitt == std::u16string_view::npos) return {};
    return std::u16string(name.substr(0, schnitt == 0 ? 1 : schnitt));
}

bool CKalDoc::Read_Datei(const char16_t* name) {
    const std::u16string_view n = name ? name : u"";
    if (embeddingmodus && n.empty()) return true;

    ZipName zip;
    const bool fern = Is_FernDatei(n);
    if (fern || Zip_SplitName(n, &zip)) {
        std::u16string arg;
        if (fern) {
            // The application's name up to its first blank keeps the remote part the
            // framework may have cut; the profile suffix comes from the given name.
            const std::u16string_view oeffne =
                std::u16string_view(oeffnedateiname)
                    .substr(0, std::min(oeffnedateiname.find(u' '), oeffnedateiname.size()));
            const size_t blank = n.find(u' ');
            arg = Str_Format(u"'%s%s'", oeffne, blank == std::u16string_view::npos ? u"" : n.substr(blank));
        } else {
            arg = Str_Format(u"'%s'", n);
        }
        if (Lies_UeberRead(this, fern ? u"REAX" : u"READ", arg) != 0) {
            Update_LastUsedFiles(std::u16string(n).c_str(), 0);
            return false;
        }
        return true;
    }

    ReadFileParams p;
    p.name = n;
    p.doc = this;
    p.encoding = 0;
    p.modus = u'M';
    p.inputkind = u' ';
    p.location = 1;
    errno = 0;
    const short r = Read_FileData(p);
    const int fehler = errno;
    if (r == 0) {
        Loesche_OpenHeaderEnde(this);
        Ausw_LenFieldHeader(this, Get_ErstesZiel(this));
        return true;
    }
    Update_LastUsedFiles(std::u16string(n).c_str(), 0);
    const std::u16string text = Get_ResString(r);
    if (r == MELD_ZULANG) {
        // Complete, only split: the area keeps what was read.
        Meld_ERR(Str_Format(u"%s\n%s", text, Kuerz_Pfad(n, 80)));
        return true;
    }
    std::u16string systext;
    Get_SysFehlerText(fehler, systext);
    Meld_ERR(Str_Format(u"%s\n%s\n\n%s", text, Kuerz_Pfad(n, 70), systext));
    return false;
}

bool CKalDoc::OnOpenDocument(const char16_t* name) {
    SetModifiedFlag(false);
    if (embeddingmodus) {
        if (!name) {
            // The host named the file before the area existed; it is taken over unread.
            m_dateiname = folgekdo;
            folgekdo[0] = u'\0';
            return true;
        }
        const size_t n = std::min(std::char_traits<char16_t>::length(name), size_t{KDOTEXT_LEN - 1});
        std::copy(name, name + n, folgekdo);
        folgekdo[n] = u'\0';
    }
    const bool vorgewaehlt = vorwahldoknum != -1;
    // An area that holds a number already keeps it: under a second one it would be
    // left in that slot when it closes.
    const bool gehalten =
        !vorgewaehlt && m_doknum >= 0 && m_doknum < DOKTAB_SLOTS && doktab[m_doknum] == this;
    const int n = vorgewaehlt ? vorwahldoknum
                  : gehalten  ? m_doknum
                              : Get_ArbNr(embeddingmodus ? this : nullptr);
    if (n < 0) {
        Meld_ERRNr(MELD_3008);
        return false;
    }

    const std::u16string echt = Get_EchtFilename(name ? name : u"");
    m_opendateiname = echt.c_str();
    const bool ok = Read_Datei(echt.c_str());
    m_opendateiname = nullptr;
    if (!ok) {
        // Only a number this open took is given back, never one another area holds.
        if (!vorgewaehlt && !gehalten && n < DOKTAB_SLOTS && doktab[n] == this) Free_ArbNr(n);
        return false;
    }

    m_doknum = static_cast<short>(n);
    Init_ArbFlags();
    if (m_liste.satzanz > 0) {
        const SatzKopf* letzter = Get_Satz(m_liste.letztsatz, this);
        if (letzter && static_cast<uint32_t>(letzter->zeilnum) > ZEILNUM_GRENZE)
            Arb_NeuNumerieren(this, 1, 0);
    }
    // With a window the outline of a large area waits for the idle work, after
    // the first paint; a run without one builds it at once.
    if (!embeddingmodus) {
        if (kalw::Ui().IsInteractive() && !prozstufe && !batchmodus && m_liste.satzanz >= OUTLINE_LEERLAUF_AB)
            m_outline.m_refoffen = 2;
        else
            Outline_Neubau(this, 0);
    }
    doktab[n] = this;
    m_dateiname = echt;
    Merke_DateiZeit(echt, this);
    SetModifiedFlag(false);
    return true;
}

void CKalDoc::OnCloseDocument() {
    if (m_hostverb && m_hostverb->verbunden && m_hostverb->aktiv) {
        Fsend_Kommando(this, u"$CLOSEPORT$", 2);
        m_hostverb->verbunden = 0;
        m_hostverb->aktiv = 0;
        m_hostverb->crypt = 0;
    }
    CDocBase::OnCloseDocument();
}
