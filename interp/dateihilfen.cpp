// File helpers shared by the commands. Deleting never follows a symbolic link:
// the name given is what goes, so deleting a link to a folder or file elsewhere
// leaves that folder or file alone.
#include "interp/dateihilfen.h"

#include "core/arbhilf.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "fileio/leser.h"
#include "platform/datei.h"
#include "platform/format.h"
#include "platform/verzeichnis.h"

#include <cerrno>

namespace {

constexpr int FRAGE_VERZ = 3332;   // "Soll das Verzeichnis\n%s\ngelöscht werden?"
constexpr int FRAGE_DATEI = 3133;  // "Soll die Datei\n%s\ngelöscht werden?"
constexpr int FEHLER_VERZ = 3333;  // "Das Verzeichnis\n%s\nkonnte nicht gelöscht werden\n\n%s"
constexpr int FEHLER_DATEI = 3054; // "Die Datei\n%s\nkonnte nicht gelöscht werden\n\n%s"

} // namespace

void (*weiterefilesdialog)(unsigned char flag) = nullptr;

int Loesche_DateiVerz(std::u16string_view pfad, int flags) {
    kalw::DateiInfo info;
    const bool verz = kalw::Datei_GetInfo(pfad, info) == 0 && (info.attribute & kalw::ATTR_VERZEICHNIS) &&
                      !(info.attribute & kalw::ATTR_LINK);
    if (flags & LOESCH_FRAGEN) {
        const std::u16string frage = kalw::Str_Format(Get_ResString(verz ? FRAGE_VERZ : FRAGE_DATEI), pfad);
        if (Frage_Box(frage) != kalw::ID_YES) return 1;
    }
    const int rc = verz ? kalw::Verz_Remove(pfad) : kalw::Datei_Delete(pfad);
    if (rc == 0) return 0;
    const bool fehlt = rc == ENOENT || rc == ENOTDIR;
    if ((flags & LOESCH_MELDEN) && (!fehlt || (flags & LOESCH_FEHLTMELDEN))) {
        std::u16string systext;
        Get_SysFehlerText(rc, systext);
        Meld_ERR(kalw::Str_Format(Get_ResString(verz ? FEHLER_VERZ : FEHLER_DATEI), pfad, systext));
        dmsflag = 1;
    }
    return 1;
}

int Merke_DateiZeit(std::u16string_view pfad, CKalDoc* doc) {
    kalw::DateiInfo info;
    int64_t zeit = 0;
    if (!fernzugriff && kalw::Datei_GetInfo(pfad, info) == 0) zeit = kalw::Zeit_ZuFiletime(info.aenderung);
    doc->m_dateizeit = doc->m_dateizeitgefragt = zeit;
    return zeit == 0 ? 1 : 0;
}

std::vector<std::u16string> FileDialog_DoModal(kalw::FileDialogRequest anfrage) {
    std::u16string gemerkt;
    const bool hatverz = kalw::Verz_GetAktuell(gemerkt) == 0;
    if (!letztoeffnenverz.empty()) {
        kalw::Verz_SetAktuell(letztoeffnenverz);
        if (anfrage.initialDir.empty()) anfrage.initialDir = letztoeffnenverz;
    }
    std::vector<std::u16string> namen = kalw::Ui().FileDialog(anfrage);
    if (hatverz) kalw::Verz_SetAktuell(gemerkt);
    return namen;
}

bool Is_FernDatei(std::u16string_view name) {
    return name.find(u" R=") != std::u16string_view::npos || name.find(u" r=") != std::u16string_view::npos;
}

void Show_WeitereFiles(unsigned char flag) {
    if (weiterefilesdialog) weiterefilesdialog(flag);
    Set_FocusView(nullptr);
}
