// The clean-up of the temporary files of instances. The temporary directory may
// be shared with other users and other instances, so a file is deleted only when
// it is a plain file of this user, its instance (the process id in its name) no
// longer runs, and nobody holds a lock on it: the lock is taken on the very file
// that is unlinked, so a file that an instance is just creating or using is never
// taken from under it. What lies outside the private folder (temporary files
// beside their targets) is found through the journals of ended runs.
#include "core/autosave.h"

#include "core/arbverz.h"
#include "core/inispeicher.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "platform/format.h"
#include "platform/sperre.h"
#include "platform/tempjournal.h"
#include "platform/tempverz.h"
#include "platform/ustring.h"
#include "platform/verzeichnis.h"
#include "core/instanzen.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::u16string_view MUSTER_STAGING = u"KALW_??????????_@Z*";
constexpr std::u16string_view MUSTER_LOCK = u"KALW_??????????_*.lock";
constexpr std::u16string_view MUSTER_SOCKET = u"KALW_??????????_*.sock";
constexpr time_t INI_TEMP_ALTER = 60; // seconds a settings save is given before its file counts as left

void Melde_NichtGeloescht(const std::u16string& pfad, int rc) {
    std::u16string systext;
    Get_SysFehlerText(rc, systext);
    Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3054), pfad, systext));
    dmsflag = 1;
}

// The clean-up over one pattern in one folder; eigene: the pattern names this
// instance's files, which are taken whatever the instance count says.
void Loesche_MusterIn(std::u16string verz, std::u16string_view muster, bool eigene) {
    std::vector<kalw::DateiInfo> eintraege;
    if (verz.empty() || kalw::Verz_List(verz, muster, eintraege) != 0) return;
    if (verz.back() != u'/') verz += u'/';
    for (const kalw::DateiInfo& e : eintraege) {
        if (!eigene && Count_Instanzen(2, e.name) != 0) continue;
        const std::u16string pfad = verz + e.name;
        if (const int rc = kalw::Sperre_LoescheWennFrei(kalw::NameToNative(pfad)))
            Melde_NichtGeloescht(pfad, rc);
    }
}

// Staging folders of ZIP elements whose instance ended and that nobody holds.
void Loesche_Staging(std::u16string verz) {
    std::vector<kalw::DateiInfo> eintraege;
    if (kalw::Verz_List(verz, MUSTER_STAGING, eintraege) != 0) return;
    verz += u'/';
    for (const kalw::DateiInfo& e : eintraege) {
        if (Count_Instanzen(2, e.name) != 0) continue;
        const std::u16string pfad = verz + e.name;
        if (const int rc = kalw::TempOrdner_LoescheWennFrei(kalw::NameToNative(pfad)))
            Melde_NichtGeloescht(pfad, rc);
    }
}

// Lock files of instances that no longer run: nobody holds them any more.
void Loesche_AlteSperren() {
    std::u16string verz;
    std::vector<kalw::DateiInfo> eintraege;
    if (kalw::Sperre_GetLaufzeitVerz(verz) != 0 || kalw::Verz_List(verz, MUSTER_LOCK, eintraege) != 0) return;
    for (const kalw::DateiInfo& e : eintraege)
        kalw::Sperre_LoescheWennFrei(kalw::NameToNative(verz + u'/' + e.name));
    // Hand-over sockets of killed instances (a closed instance removes its own).
    if (kalw::Verz_List(verz, MUSTER_SOCKET, eintraege) != 0) return;
    for (const kalw::DateiInfo& e : eintraege) {
        if (Count_Instanzen(2, e.name) != 0) continue;
        const std::string pfad = kalw::NameToNative(verz + u'/' + e.name);
        struct stat st {};
        if (::lstat(pfad.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(pfad.c_str());
    }
}

// The temporary files of the settings writer, ".<name>.XXXXXX" beside a settings
// file, that nobody holds and that are older than any save takes.
void Loesche_IniTemp(const std::u16string& inidatei) {
    const size_t schnitt = inidatei.rfind(u'/');
    if (inidatei.empty() || schnitt == std::u16string::npos) return;
    const std::u16string verz = inidatei.substr(0, schnitt == 0 ? 1 : schnitt);
    // Appended piece by piece: GCC 12 warns (-Wrestrict) about the inlined operator+ chain.
    std::u16string muster = u".";
    muster += std::u16string_view(inidatei).substr(schnitt + 1);
    muster += u".??????";
    std::vector<kalw::DateiInfo> eintraege;
    if (kalw::Verz_List(verz, muster, eintraege) != 0) return;
    const time_t jetzt = std::time(nullptr);
    for (const kalw::DateiInfo& e : eintraege) {
        if (jetzt - static_cast<time_t>(e.aenderung.sek) < INI_TEMP_ALTER) continue;
        kalw::Sperre_LoescheWennFrei(kalw::NameToNative(verz + u'/' + e.name));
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
    if (const std::optional<std::u16string> verz = Get_TempPrivat(TEMP_AUFRAEUM))
        Loesche_MusterIn(*verz, muster, false);
}

void Loesche_EigTempDateien() {
    // Every folder files went to in this run, not only the one that serves now.
    std::vector<std::u16string> ordner = Get_TempPrivatListe();
    if (const std::optional<std::u16string> verz = Get_TempPrivat(TEMP_AUFRAEUM)) ordner.push_back(*verz);
    for (const std::u16string& verz : ordner)
        for (const char16_t* muster : {TEMPMUSTER_TMP, TEMPMUSTER_BAT})
            Loesche_MusterIn(verz, EigenesMuster(muster), true);
    kalw::TempJournal_Schliessen();
}

void Loesche_Hinterlassenes() {
    if (const std::optional<std::u16string> verz = Get_TempPrivat(TEMP_NORMAL)) {
        kalw::TempJournal_Aufraeumen(*verz);
        Loesche_Staging(*verz);
        kalw::TempJournal_Oeffnen(*verz, prozessnr);
    }
    Loesche_AlteSperren();
    for (const std::u16string* ini : {&standardinifile, &prvinifile})
        Loesche_IniTemp(*ini);
}
