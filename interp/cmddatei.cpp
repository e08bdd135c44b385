// Command files and the start-up and shut-down files. A command file is read as
// bytes, one line of at most 1024 bytes at a time, widened to UTF-16: the files
// are the users' own, written on any system, and a byte never fails to convert.
// The cancel request is consumed by the file it ends, so a request left over
// from an earlier run cannot cut the next file short.
#include "interp/cmddatei.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "interp/kdomem.h"
#include "interp/kdotext.h"
#include "interp/zeilenhilfen.h"
#include "platform/datei.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "interp/kdodatei.h"
#include "transfer/ftvariablen.h"
#include "interp/kdoziel.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// aktdoc only while it still names an existing area: a line may have closed it.
CKalDoc* GueltigeArb(CKalDoc* doc) {
    for (CKalDoc* d : doktab)
        if (d && d == doc) return doc;
    return nullptr;
}

// The area the next line runs in; area 0 is made available when there is none.
CKalDoc* ArbeitsArb() {
    if (CKalDoc* doc = GueltigeArb(aktdoc)) return doc;
    Create_Arb(0);
    aktdoc = doktab[0];
    return aktdoc;
}

// After the -c file: the focus area comes back, and the run is over even when
// the file could not be opened.
void Ende_StartDatei() {
    if (CKalDoc* fokus = GueltigeArb(lastfocusdoc)) Aktiv_Arb(fokus->m_doknum);
    startkdomodus = 0;
}

// One row per start-up or shut-down file, in the order they run.
struct StartShutDatei {
    int modus;            // 0 start-up, 1 shut-down
    const char16_t* name; // file name, without extension
    bool benutzerzuerst;  // the user's file runs before the installation's
    bool befehlsdatei;    // a command file; otherwise a procedure file
};
constexpr StartShutDatei startshutdateien[] = {
    {0, u"KALINITCMD", false, true},
    {0, u"KALINIT", false, false},
    {1, u"KALSHUT", true, false},
    {1, u"KALSHUTCMD", true, true},
};

bool IstDatei(const std::u16string& pfad) {
    kalw::DateiInfo info;
    return kalw::Datei_GetInfo(pfad, info) == 0 && !(info.attribute & kalw::ATTR_VERZEICHNIS);
}

} // namespace

short Ausf_CmdDatei(const char16_t* name) {
    const bool startdatei = name == nullptr;
    const std::u16string gegeben = startdatei ? startkdo : std::u16string(name);
    std::u16string pfad;
    std::unique_ptr<std::FILE, kalw::DateiZu> datei;
    if (SuchDateiPfad(gegeben, &pfad, nullptr))
        datei.reset(std::fopen(kalw::NameToNative(pfad).c_str(), "rb"));
    if (!datei) {
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3050), gegeben));
        dmsflag = 1;
        if (startdatei) Ende_StartDatei();
        return 1;
    }
    dateiabbruch = 0;
    char16_t zeile[CMDDATEI_ZEILEMAX + 1];
    while (File_GetLineUni(zeile, CMDDATEI_ZEILEMAX + 1, datei.get())) {
        Entf_CrLf(zeile);
        Entf_Kommentar(zeile);
        CKalDoc* doc = ArbeitsArb();
        if (!doc) {
            Meld_ERR(u"Cannot create workarea 0");
            break;
        }
        CmdMem_Eintragen(static_cast<int>(std::char_traits<char16_t>::length(zeile)), zeile);
        Ausf_CmdDateiZeile(doc, zeile);
        if (winupdmodus) {
            alleupdate = 1;
            Update_AlleArb();
        }
        if (dateiabbruch) break;
    }
    datei.reset();
    dateiabbruch = 0;
    if (startdatei) Ende_StartDatei();
    return 0;
}

short Ausf_CmdDateiZeile(CKalDoc* doc, const char16_t* zeile) {
    KdoZiel* view = Get_ErstesZiel(doc);
    if (!view) {
        // Every area the document list makes has its view; one without cannot run commands.
        Meld_InternError(kalw::Str_Format(u"Ausf_CmdDateiZeile: work area %d has no view", doc->m_doknum));
        return 1;
    }
    return Ausf_KdoZeile(*view, zeile, KDOMODUS_INTERN, nullptr);
}

short Ausf_InitShutDateien(int modus) {
    if (modus < 0 || modus > 2) return 0;
    const short batchalt = batchmodus;
    short ergebnis = 0;
    const int art = modus == 2 ? 1 : modus;
    for (const StartShutDatei& d : startshutdateien) {
        if (d.modus != art) continue;
        const std::u16string* verz[2] = {&loadpath, &benutzerverz};
        if (d.benutzerzuerst) std::swap(verz[0], verz[1]);
        for (const std::u16string* v : verz) {
            // An unknown user directory must not turn the name into one relative
            // to the current directory.
            if (v->empty()) continue;
            const std::u16string pfad = *v + d.name;
            if (!IstDatei(pfad)) continue;
            if (modus == 2)
                ++ergebnis;
            else if (d.befehlsdatei)
                ergebnis = static_cast<short>(ergebnis | Ausf_CmdDatei(pfad.c_str()));
            else
                ergebnis = static_cast<short>(ergebnis | Run_KdoDatei(0, pfad.c_str()));
        }
    }
    batchmodus = batchalt;
    return ergebnis;
}
