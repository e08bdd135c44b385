// File helpers shared by the commands. Deleting never follows a symbolic link:
// the name given is what goes, so deleting a link to a folder or file elsewhere
// leaves that folder or file alone.
#include "interp/dateihilfen.h"

#include "core/arbhilf.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "core/codeconv.h"
#include "fileio/kdoread.h"
#include "fileio/leser.h"
#include "interp/numerierung.h"
#include "platform/datei.h"
#include "platform/format.h"
#include "platform/verzeichnis.h"

#include <algorithm>
#include <cerrno>

// Deletes files and empty directories, notes modification times, and brings files chosen in a
// dialog into a work area. Names from FileDialog_DoModal can go to Oeffne_MehrfachDateien, which
// opens a single name as the document and reads several in turn through Lese_MehrfachDatei. That
// reader only returns its result; the loop around it reports failures. The shared flag dateilauf
// is 1 while the loop runs, and clearing it elsewhere stops the loop before the next file.
void (*weiterefilesdialog)(unsigned char flag) = nullptr;

int Loesche_DateiVerz(std::u16string_view pfad, int flags) {
    kalw::DateiInfo info;
    // A link to a directory counts as a file here and so goes to Datei_Delete. So does a path
    // whose status cannot be read; the delete call then supplies the error code.
    const bool verz = kalw::Datei_GetInfo(pfad, info) == 0 && (info.attribute & kalw::ATTR_VERZEICHNIS) &&
                      !(info.attribute & kalw::ATTR_LINK);
    if (flags & LOESCH_FRAGEN) {
        const std::u16string frage = kalw::Str_Format(Get_ResString(verz ? MELD_3332 : MELD_3133), pfad);
        if (Frage_Box(frage) != kalw::ID_YES) return 1;
    }
    const int rc = verz ? kalw::Verz_Remove(pfad) : kalw::Datei_Delete(pfad);
    if (rc == 0) return 0;
    // ENOTDIR means that a part of the path is no directory, so the target cannot exist either.
    // With ENOENT, flags 1 returns 1 silently, while flags 5 (1 + 4) also reports it and sets
    // dmsflag.
    const bool fehlt = rc == ENOENT || rc == ENOTDIR;
    if ((flags & LOESCH_MELDEN) && (!fehlt || (flags & LOESCH_FEHLTMELDEN))) {
        std::u16string systext;
        Get_SysFehlerText(rc, systext);
        Meld_ERR(kalw::Str_Format(Get_ResString(verz ? MELD_3333 : MELD_3054), pfad, systext));
        dmsflag = 1;
    }
    return 1;
}

int Merke_DateiZeit(std::u16string_view pfad, CKalDoc* doc) {
    kalw::DateiInfo info;
    int64_t zeit = 0;
    if (!fernzugriff && kalw::Datei_GetInfo(pfad, info) == 0) zeit = kalw::Zeit_ZuFiletime(info.aenderung);
    doc->m_dateistand.dateizeit = doc->m_dateizeitgefragt = zeit;
    return zeit == 0 ? 1 : 0;
}

std::vector<std::u16string> FileDialog_DoModal(kalw::FileDialogRequest anfrage) {
    std::u16string gemerkt;
    const bool hatverz = kalw::Verz_GetAktuell(gemerkt) == 0;
    if (!letztoeffnenverz.empty()) {
        kalw::Verz_SetAktuell(letztoeffnenverz);
        // The request is passed by value, so the caller's copy keeps its empty initialDir.
        if (anfrage.initialDir.empty()) anfrage.initialDir = letztoeffnenverz;
    }
    std::vector<std::u16string> namen = kalw::Ui().FileDialog(anfrage);
    if (hatverz) kalw::Verz_SetAktuell(gemerkt);
    return namen;
}

short Lese_MehrfachDatei(std::u16string_view pfad, CKalDoc* doc) {
    ReadFileParams p;
    p.name = pfad;
    p.doc = doc;
    p.modus = u'M';
    p.multi = 1;
    return Read_FileData(p);
}

int Oeffne_MehrfachDateien(const std::vector<std::u16string>& namen, CKalDoc* doc, bool nurlesen) {
    if (!doc || namen.empty()) return -1;
    if (namen.size() == 1) {
        if (!doc->OnOpenDocument(namen[0].c_str())) return -1;
        doc->m_dateistand.nurlesen = nurlesen ? 1 : 0;
        doc->m_dateiname = namen[0];
        doc->SetPathName(namen[0]);
        Arb_NeuNumerieren(doc, 0, 0);
        doc->UpdateViews();
        return 1;
    }
    std::vector<std::u16string> sortiert = namen;
    std::sort(sortiert.begin(), sortiert.end());
    // Must be taken before the first read fills the area: records already present keep the area's
    // code.
    const bool leervorher = doc->m_liste.satzanz == 0;
    Erm_AutoCode(doc, 0, AUTOCODE_START);
    dateilauf = 1;
    int gelesen = 0;
    for (size_t i = 0; i < sortiert.size() && dateilauf; ++i) {
        const short rc = Lese_MehrfachDatei(sortiert[i], doc);
        if (rc != 0 && rc != MELD_ZULANG) {
            std::u16string systext;
            // errno is fetched before the message is built and shown, since those calls may
            // overwrite it.
            Get_SysFehlerText(errno, systext);
            Meld_ERR(kalw::Str_Format(u"%s\n%s\n\n%s", Get_ResString(rc), Kuerz_Pfad(sortiert[i]), systext));
            // Files read before the failure stay in doc, although their count is lost.
            gelesen = -1;
            break;
        }
        ++gelesen;
        if (i + 1 < sortiert.size()) {
            Arb_NeuNumerieren(doc, 0, 0);
            doc->UpdateViews();
        }
    }
    // Reached after a full run, a cancel or a failure alike, so the flag never stays set.
    dateilauf = 0;
    // The bytes stay as read; the code chosen from all the files names their meaning.
    const int code = Erm_AutoCode(doc, 0, AUTOCODE_WAHLMULTI);
    if (leervorher && code >= 0 && code != doc->m_format.code) {
        doc->m_format.code = static_cast<unsigned char>(code);
        doc->m_format.subcode = 0;
        doc->Set_CodeBlank();
    }
    return gelesen;
}

bool Is_FernDatei(std::u16string_view name) {
    // The blank is part of the match: "a.txt R=x" is remote, "R=x" alone is not.
    return name.find(u" R=") != std::u16string_view::npos || name.find(u" r=") != std::u16string_view::npos;
}

void Show_WeitereFiles(unsigned char flag) {
    if (weiterefilesdialog) weiterefilesdialog(flag);
    Set_FocusView(nullptr);
}
