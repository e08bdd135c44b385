// Backup copies before a file is overwritten. The copy goes through the core's
// file copy, which replaces an older backup in one step, so a failed copy never
// leaves a half backup where a whole one was.
#include "fileio/sicherungskopie.h"

#include "core/dateidienst.h"
#include "core/dateihilf.h"
#include "core/kalglobals.h"
#include "platform/datei.h"
#include "platform/fehler.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

constexpr size_t ENDUNG_MAX = 3;

// name with its extension made of bext and its own extension.
std::u16string Name_MitEndung(std::u16string_view name, std::u16string_view ext) {
    // A leading dot (".profile") starts no extension.
    const size_t punkt = name.rfind(u'.');
    const bool hatEndung = punkt != std::u16string_view::npos && punkt > 0;
    std::u16string endung(ext);
    if (hatEndung) endung += name.substr(punkt + 1);
    endung.resize(std::min(endung.size(), ENDUNG_MAX));
    return std::u16string(hatEndung ? name.substr(0, punkt) : name) + u'.' + endung;
}

} // namespace

int Make_Backup(std::u16string_view datei, std::u16string& backup) {
    backup.clear();
    if (bmode != 1 && bmode != 2) return 0;
    kalw::DateiInfo info;
    if (kalw::Datei_GetInfo(datei, info) != 0 || !S_ISREG(info.modus)) return 0;
    PfadTeile teile;
    Split_PathName(datei, teile);
    if (bmode == 2) {
        // Without a folder the name would land in the root.
        if (bdir.empty()) return 0;
        backup = Expand_EnvVars(bdir) + u'/' + teile.name;
    } else {
        const std::u16string_view ext = std::u16string_view(bext).substr(0, bext.find(u' '));
        if (ext.empty()) return 0;
        if (teile.hatVerz) backup = teile.verz == u"/" ? u"/" : teile.verz + u'/';
        backup += Name_MitEndung(teile.name, ext);
    }
    if (File_Copy(datei, backup, false) != 0) {
        dmsflag = 1;
        kalw::Fehler_Set(errno ? errno : EIO);
        return 1;
    }
    return 0;
}
