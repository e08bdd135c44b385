// The file locations of the start-up. The settings store already knows where the
// user's standard file lives ($APPDATA/ZUB, else the XDG configuration folder /ZUB);
// the user base directory is that file's folder, so the user's own command files,
// highlighting files and keys sit beside the settings as they always did.
// The help's local copy and the settings migration from a Windows folder have no
// counterpart here: the help window reads from any mounted folder.
#include "shell/pfade.h"

#include "core/inispeicher.h"
#include "core/kalglobals.h"
#include "platform/datei.h"
#include "platform/ustring.h"

#include <climits>
#include <string>
#include <unistd.h>

std::u16string standardhelpfile;
std::u16string helpfilehlp;
std::u16string helpfilechm;

namespace {

bool IstVerz(const std::u16string& pfad) {
    kalw::DateiInfo info;
    return kalw::Datei_GetInfo(pfad, info) == 0 && (info.attribute & kalw::ATTR_VERZEICHNIS);
}

// The program's folder, with a trailing '/'.
std::u16string ProgrammVerz(const std::u16string& programmdatei) {
    std::u16string verz = programmdatei.substr(0, programmdatei.rfind(u'/') + 1);
    return verz.empty() ? u"./" : verz;
}

// For a program folder .../bin/ the installation's prefix .../; empty otherwise.
std::u16string InstallPraefix(const std::u16string& verz) {
    constexpr std::u16string_view BIN = u"/bin/";
    if (verz.size() < BIN.size() || verz.compare(verz.size() - BIN.size(), BIN.size(), BIN) != 0) return {};
    return verz.substr(0, verz.size() - BIN.size() + 1);
}

} // namespace

std::u16string Pfad_ProgrammDatei() {
    std::string puf(PATH_MAX, '\0');
    const ssize_t n = readlink("/proc/self/exe", puf.data(), puf.size());
    if (n <= 0 || static_cast<size_t>(n) >= puf.size()) return {};
    puf.resize(static_cast<size_t>(n));
    return kalw::NameFromNative(puf);
}

std::u16string Pfad_DatenVerz(const std::u16string& programmdatei) {
    const std::u16string verz = ProgrammVerz(programmdatei);
    // .../bin/ -> .../share/kalw/ when that folder exists
    if (const std::u16string praefix = InstallPraefix(verz); !praefix.empty()) {
        const std::u16string geteilt = praefix + u"share/kalw/";
        if (IstVerz(geteilt)) return geteilt;
    }
    return verz;
}

std::u16string Pfad_FensterTeil(const std::u16string& programmdatei) {
    const std::u16string verz = ProgrammVerz(programmdatei);
    if (const std::u16string praefix = InstallPraefix(verz); !praefix.empty()) {
        const std::u16string installiert = praefix + u"libexec/kalw/kalw-fenster.so";
        kalw::DateiInfo info;
        if (kalw::Datei_GetInfo(installiert, info) == 0) return installiert;
    }
    return verz + u"kalw-fenster.so";
}

void Init_PfadeFuer(const std::u16string& programmdatei) {
    const std::u16string verz = Pfad_DatenVerz(programmdatei);
    standardhelpfile = verz + u"help/index.html";
    helpfilehlp = standardhelpfile;
    helpfilechm = standardhelpfile;
    codepagefile = verz + u"codepage.txt";
    shlinifile = u"shl.ini";
    loadpath = verz;
    Ini_InitPfade(verz);
    benutzerverz = standardinifile.substr(0, standardinifile.rfind(u'/') + 1);
}

void Init_Pfade() {
    Init_PfadeFuer(Pfad_ProgrammDatei());
}
