// The clean-up of the temporary and batch files of instances. The temporary
// directory may be shared with other users and other instances, so a file is
// deleted only when it is a plain file of this user, its instance (the process id
// in its name) no longer runs, and nobody holds a lock on it: the lock is taken
// on the very file that is unlinked, so a file that an instance is just creating
// or using is never taken from under it.
#include "core/autosave.h"

#include "commands/dateidienst.h"
#include "core/arbverz.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "platform/sperre.h"
#include "platform/format.h"
#include "platform/tempverz.h"
#include "platform/ustring.h"
#include "platform/verzeichnis.h"
#include "shell/instanzen.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The configured temporary directory when there is one (tested, never created or
// asked for), else the private folder the program's files go to by default.
bool Hole_TempVerz(std::u16string& verz) {
    if (!tdir.empty()) {
        const std::optional<std::u16string> t = Get_TempVerz(std::nullopt, TEMP_AUFRAEUM);
        if (!t) return false;
        verz = Expand_EnvVars(*t);
        return !verz.empty();
    }
    return kalw::Temp_GetPrivatVerz(verz) == 0;
}

// The clean-up over one pattern; eigene: the pattern names this instance's files,
// which are taken whatever the instance count says.
void Loesche_Muster(std::u16string_view muster, bool eigene) {
    std::u16string verz;
    std::vector<kalw::DateiInfo> eintraege;
    if (!Hole_TempVerz(verz) || kalw::Verz_List(verz, muster, eintraege) != 0) return;
    if (verz.back() != u'/') verz += u'/';
    for (const kalw::DateiInfo& e : eintraege) {
        if (!eigene && Count_Instanzen(2, e.name) != 0) continue;
        const std::u16string pfad = verz + e.name;
        if (const int rc = kalw::Sperre_LoescheWennFrei(kalw::NameToNative(pfad))) {
            std::u16string systext;
            Get_SysFehlerText(rc, systext);
            Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3054), pfad, systext));
            dmsflag = 1;
        }
    }
}

// A pattern with the ten question marks of the process id replaced by this one's.
std::u16string EigenesMuster(std::u16string_view muster) {
    char id[16];
    std::snprintf(id, sizeof id, "%.10d", prozessnr);
    std::u16string m(muster);
    return m.replace(m.find(u"??????????"), 10, kalw::AsciiToU16(id));
}

} // namespace

void Loesche_TempDateien(std::u16string_view muster) {
    Loesche_Muster(muster, false);
}

void Loesche_EigTempDateien() {
    for (const char16_t* muster : {TEMPMUSTER_TMP, TEMPMUSTER_BAT})
        Loesche_Muster(EigenesMuster(muster), true);
}
