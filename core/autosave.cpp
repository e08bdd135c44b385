// Autosave copies of modified work areas and their recovery after an abnormal end.
//
// The copies are the user's unsaved work, so they are private: the default folder
// is made 0700, each copy is written by the writer core through a temporary file
// renamed over the previous copy (a crash during an autosave leaves the previous
// copy whole), and the first copy of an area is created 0600 so every later
// replacement keeps that mode. The recovery reads back only plain files of this
// user whose instance no longer runs: each instance holds an flock on its lock
// file "KALW_<pid>_<computer>.ASL" in the folder from before its first copy to its
// end, so a copy whose lock nobody holds is orphaned, whatever another instance's
// runtime folder shows. The folder itself must be the user's own, as the private
// temporary folder must. While a copy is written (eingabesperre) the message pump
// lets the window repaint but starts nothing, so the copy is one state of its area.
#include "core/shelldienste.h"
#include "core/autosave.h"

#include "core/codetab.h"
#include "core/dateidienst.h"
#include "core/dateihilf.h"
#include "core/dokdatei.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "fileio/dateiatt.h"
#include "fileio/kdoread.h"
#include "fileio/leser.h"
#include "fileio/schreiber.h"
#include "interp/dateihilfen.h"
#include "platform/format.h"
#include "platform/tempverz.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "platform/verzeichnis.h"
#include "platform/zeit.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using kalw::Str_Format;

namespace {

constexpr size_t PRAEFIXLEN = 16;      // "KALW_" + ten digits + "_": names the instance
constexpr size_t INFOZEILE_MAX = 4096; // bytes of one line of an info file

int sperrfd = -1;         // this instance's lock file in the autosave folder, held to its end
std::u16string sperrname; // its name

// The computer name as part of a file name: a '/' would name a folder.
std::u16string RechnerTeil() {
    std::u16string r = rechnername;
    for (char16_t& c : r)
        if (c == u'/' || c == 0) c = u'_';
    return r;
}

std::u16string InfoName(std::u16string name) {
    if (!name.empty()) name.back() = u'N';
    return name;
}

// A plain file of this user (not a link): only such files are read back.
bool EigeneDatei(const std::u16string& pfad) {
    struct stat st {};
    return ::lstat(kalw::NameToNative(pfad).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid();
}

// The open file fd is the file the name pfad leads to (not removed or replaced).
bool DieselbeDatei(int fd, const std::u16string& pfad) {
    struct stat offen {}, benannt{};
    return ::fstat(fd, &offen) == 0 && ::lstat(kalw::NameToNative(pfad).c_str(), &benannt) == 0 &&
           offen.st_dev == benannt.st_dev && offen.st_ino == benannt.st_ino;
}

// The lock file of the instance that wrote the copy name ("KALW_<pid>_<nn>_<computer>.ASV"
// gives "KALW_<pid>_<computer>.ASL"); empty for a name of another form.
std::u16string SperreDerKopie(const std::u16string& name) {
    size_t p = PRAEFIXLEN;
    while (p < name.size() && name[p] >= u'0' && name[p] <= u'9')
        ++p;
    if (p == PRAEFIXLEN || p >= name.size() || name[p] != u'_' || name.size() < p + 1 + 4) return {};
    return name.substr(0, PRAEFIXLEN) + name.substr(p + 1, name.size() - 4 - (p + 1)) + u".ASL";
}

// True while some process holds the lock file pfad, i.e. its instance runs.
bool Gehalten(const std::u16string& pfad) {
    const int fd = ::open(kalw::NameToNative(pfad).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool gehalten = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return gehalten;
}

// Takes this instance's lock in verz before a copy goes there. The lock counts only
// on the file the name leads to: one removed by another instance's clean-up
// between open and flock is taken anew.
bool Sperre_Nehmen(const std::u16string& verz) {
    const std::u16string name = verz + Str_Format(u"KALW_%.10d_%s.ASL", prozessnr, RechnerTeil());
    if (sperrfd >= 0 && name == sperrname && DieselbeDatei(sperrfd, name)) return true;
    if (sperrfd >= 0) ::close(sperrfd);
    sperrfd = -1;
    for (int versuch = 0; versuch < 3; ++versuch) {
        // Without CLOEXEC a child process (SYSTEM) would keep the lock after a crash.
        const int fd = ::open(kalw::NameToNative(name).c_str(),
                              O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && DieselbeDatei(fd, name)) {
            sperrfd = fd;
            sperrname = name;
            return true;
        }
        ::close(fd);
    }
    return false;
}

// Removes the lock files in verz that nobody holds: their instances ended.
void Loesche_FreieSperren(const std::u16string& verz) {
    std::vector<kalw::DateiInfo> eintraege;
    if (kalw::Verz_List(verz, u"KALW_*.ASL", eintraege) != 0) return;
    for (const kalw::DateiInfo& e : eintraege) {
        const std::u16string pfad = verz + e.name;
        if (!EigeneDatei(pfad)) continue;
        const int fd = ::open(kalw::NameToNative(pfad).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && DieselbeDatei(fd, pfad))
            (void)::unlink(kalw::NameToNative(pfad).c_str());
        ::close(fd);
    }
}

int64_t AenderZeit(const std::u16string& pfad) {
    kalw::DateiInfo info;
    if (kalw::Datei_GetInfo(pfad, info) != 0) return 0;
    return kalw::Zeit_ZuFiletime(info.aenderung);
}

std::u16string ZeitText(int64_t ticks) {
    const time_t t = static_cast<time_t>(kalw::Zeit_AusFiletime(ticks).sek);
    std::tm lokal{};
    char puf[64] = {};
    if (localtime_r(&t, &lokal)) std::strftime(puf, sizeof puf, "%d.%m.%Y %H:%M:%S", &lokal);
    return kalw::AsciiToU16(puf);
}

// The first copy is created 0600: the writer's replacement takes the mode of the
// file it replaces.
bool Anlegen_Privat(const std::u16string& pfad) {
    const int fd =
        ::open(kalw::NameToNative(pfad).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return ::close(fd) == 0;
    return errno == EEXIST;
}

short Schreibe_Kopie(CKalDoc* doc, const std::u16string& name) {
    WriteFileParams p;
    p.name = name;
    p.doc = doc;
    p.intern = 1; // no backup copy, the area's marks and file time stay
    return Write_FileData(p);
}

// The info file, replaced in one step like the copy. File names go as their bytes
// on disk, so every name comes back exactly; a local name goes as an absolute one,
// since the recovery may run in any folder. The temporary file is created
// exclusively: whatever else stands under its name (a FIFO would block the open,
// a link would take the write elsewhere) is removed, never opened.
bool Schreibe_Info(CKalDoc* doc, const std::u16string& name) {
    std::u16string dateiname = Get_LokalVollPfad(doc->m_dateiname);
    std::string text;
    for (const std::u16string* t : {&dateiname, &doc->m_fernname, &doc->m_fernprofil})
        text += kalw::NameToNative(*t).substr(0, INFOZEILE_MAX - 1) + '\n';
    char zahlen[96];
    std::snprintf(zahlen, sizeof zahlen, "%lld\n%d\n%d\n",
                  static_cast<long long>(doc->m_dateistand.dateizeit), static_cast<int>(doc->m_format.code),
                  static_cast<int>(doc->m_doknum));
    text += zahlen;
    const std::string ziel = kalw::NameToNative(name);
    const std::string temp = ziel + ".tmp";
    constexpr int FLAGS = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(temp.c_str(), FLAGS, 0600);
    if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) fd = ::open(temp.c_str(), FLAGS, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), ziel.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

struct Info {
    std::u16string dateiname, fernname, fernprofil;
    std::u16string unsicher; // a relative name of an older copy that named no file here
    int64_t dateizeit = 0;
    int code = -1;
    int doknum = -1;
};

Info Lies_Info(const std::u16string& name) {
    Info info;
    if (!EigeneDatei(name)) return info;
    FILE* f = std::fopen(kalw::NameToNative(name).c_str(), "rb");
    if (!f) return info;
    std::vector<std::string> zeilen;
    std::string zeile;
    for (int c; (c = std::fgetc(f)) != EOF && zeilen.size() < 6;) {
        if (c == '\n') {
            zeilen.push_back(zeile);
            zeile.clear();
        } else if (zeile.size() < INFOZEILE_MAX) {
            zeile += static_cast<char>(c);
        }
    }
    std::fclose(f);
    const auto text = [&](size_t i) { return i < zeilen.size() ? kalw::NameFromNative(zeilen[i]) : u""; };
    const auto zahl = [&](size_t i, long long vorgabe) {
        if (i >= zeilen.size() || zeilen[i].empty()) return vorgabe;
        char* ende = nullptr;
        const long long n = std::strtoll(zeilen[i].c_str(), &ende, 10);
        return ende && *ende == 0 ? n : vorgabe;
    };
    info.dateiname = text(0);
    info.fernname = text(1);
    info.fernprofil = text(2);
    info.dateizeit = zahl(3, 0);
    info.code = static_cast<int>(zahl(4, -1));
    info.doknum = static_cast<int>(zahl(5, -1));
    // Copies of earlier versions hold the name as typed, relative to a folder they
    // did not note. It names the same file from here only when that file still
    // carries the recorded time; else the area comes back without a file, so a save
    // asks for a name instead of writing into whatever folder this run started in.
    if (!info.dateiname.empty() && info.dateiname.front() != u'/' && !Is_FernDatei(info.dateiname)) {
        const std::u16string voll = Get_VollPfad(info.dateiname);
        if (!voll.empty() && info.dateizeit != 0 && AenderZeit(voll) == info.dateizeit) {
            info.dateiname = voll;
        } else {
            info.unsicher = info.dateiname;
            info.dateiname.clear();
        }
    }
    return info;
}

// Autosave copies in the folder whose instance no longer runs (nobody holds its
// lock file), in name order.
std::vector<std::u16string> Verwaiste(const std::u16string& verz) {
    std::vector<kalw::DateiInfo> eintraege;
    std::vector<std::u16string> namen;
    if (kalw::Verz_List(verz, u"KALW_*.ASV", eintraege) != 0) return namen;
    for (const kalw::DateiInfo& e : eintraege) {
        const std::u16string sperre = SperreDerKopie(e.name);
        if (sperre.empty() || Gehalten(verz + sperre)) continue;
        if (EigeneDatei(verz + e.name)) namen.push_back(verz + e.name);
    }
    return namen;
}

// Held while a copy is written: the pump starts nothing meanwhile.
struct Eingabesperre {
    Eingabesperre() { ++eingabesperre; }
    ~Eingabesperre() { --eingabesperre; }
    Eingabesperre(const Eingabesperre&) = delete;
    Eingabesperre& operator=(const Eingabesperre&) = delete;
};

// The name of a temporary file of the dead instance, moved over to this instance.
std::u16string Eigener_TempName(const std::u16string& name) {
    const size_t marke = tmpvorlage2.find(u"KALW_");
    const size_t schnitt = name.rfind(u'/');
    const size_t anfang = schnitt == std::u16string::npos ? 0 : schnitt + 1;
    if (marke == std::u16string::npos || name.compare(anfang, 5, u"KALW_") != 0 || name.size() < anfang + 15)
        return name;
    char id[16];
    std::snprintf(id, sizeof id, "%.10d", prozessnr);
    std::u16string neu = name;
    return neu.replace(anfang + 5, 10, kalw::AsciiToU16(id));
}

// Reads one autosave copy back into a new area under this instance's name.
void Wiederherstellen(const std::u16string& asv, const Info& info) {
    // The copy is deleted once read: its texts must not stay in it.
    const unsigned char ort = stdopenmode;
    if (stdopenmode == DATENORT_D) stdopenmode = DATENORT_P;
    // An internal read: the copy's name goes neither to the command memory nor to
    // the recent files.
    internlesen = 1;
    CKalDoc* doc = Dienst_DateiOeffnen(asv);
    internlesen = 0;
    stdopenmode = ort;
    if (!doc) return;
    if (!info.unsicher.empty()) doc->m_dateiname2 = info.unsicher; // Save As proposes it
    doc->m_dateiname = info.dateiname.empty() ? std::u16string() : Eigener_TempName(info.dateiname);
    doc->m_dateistand.dateizeit = info.dateizeit;
    doc->m_fernname = info.fernname;
    doc->m_fernprofil = info.fernprofil;
    if (info.code >= 0 && info.code < 256) {
        doc->m_format.code = static_cast<unsigned char>(info.code);
        doc->Set_CodeBlank();
    }
    if (doc->m_dateiname.empty()) {
        doc->SetPathName(
            Str_Format(u"%s.%.3d", std::u16string(Get_ResString(MELD_3080)), static_cast<int>(doc->m_doknum)),
            false);
    } else {
        doc->SetPathName(doc->m_dateiname, true);
        doc->SetTitle(doc->GetTitle() + Get_ResString(MELD_3236));
    }
    // Marked after the title is complete, so a save finds its mark at the end.
    doc->Set_Modif();
    // The old copy goes only when the new one holds the area.
    if (Autosave_Arb(doc) == 0) Loesche_DateiVerz(asv, LOESCH_MELDEN);
}

} // namespace

std::u16string Autosave_Verz() {
    if (adir.empty()) return {};
    std::u16string verz = Expand_EnvVars(adir);
    if (!verz.empty() && verz.back() != u'/') verz += u'/';
    if (!autosaveverweigert.empty() && verz == autosaveverweigert) return {};
    return verz;
}

int Autosave_VerzPruefen(std::u16string_view verz) {
    std::u16string pfad = Expand_EnvVars(verz);
    if (pfad.empty()) return 0;
    while (pfad.size() > 1 && pfad.back() == u'/')
        pfad.pop_back();
    // A missing folder is made (or asked about) where it is checked or used, not here.
    struct stat st {};
    if (::lstat(kalw::NameToNative(pfad).c_str(), &st) != 0) return 0;
    kalw::VerzMangel mangel = kalw::VerzMangel::Keiner;
    // Other failures (no access) are the copy's to report.
    if (kalw::Temp_PruefeEigenesVerz(pfad, &mangel) == 0 || mangel == kalw::VerzMangel::Keiner) return 0;
    const std::u16string verweigert = pfad == u"/" ? pfad : pfad + u'/';
    if (autosaveverweigert != verweigert) {
        autosaveverweigert = verweigert;
        const int grund = mangel == kalw::VerzMangel::Link         ? MELD_3594
                          : mangel == kalw::VerzMangel::KeinOrdner ? MELD_3595
                          : mangel == kalw::VerzMangel::Fremd      ? MELD_3596
                                                                   : MELD_3597;
        Meld_MSG(Str_Format(Get_ResString(MELD_3593), pfad, std::u16string(Get_ResString(grund))));
    }
    return 1;
}

std::u16string Autosave_Name(int pid, int doknum) {
    return Autosave_Verz() + Str_Format(u"KALW_%.10d_%.2d_%s.ASV", pid, doknum, RechnerTeil());
}

bool Ist_AutosaveKopie(std::u16string_view name) {
    const size_t schnitt = name.rfind(u'/');
    const std::u16string_view datei = schnitt == std::u16string_view::npos ? name : name.substr(schnitt + 1);
    if (!datei.starts_with(u"KALW_") || !datei.ends_with(u".ASV")) return false;
    const std::u16string verz = Get_VollPfad(Autosave_Verz());
    const std::u16string_view ort = schnitt == std::u16string_view::npos ? u"." : name.substr(0, schnitt + 1);
    return !verz.empty() && Get_VollPfad(ort) == verz;
}

int Autosave_Arb(CKalDoc* doc) {
    if (!doc || doc->m_formstand.satzueberlauf || Autosave_Verz().empty() || batchmodus || startkdomodus ||
        dateilauf || embeddingmodus)
        return 1;
    if (doc->m_liest || doc->m_schreibt) return 1;
    if (doc->m_formstand.satzende == 0) doc->m_formstand.satzende = 1;
    const std::u16string verz = Autosave_Verz();
    const std::u16string name = Autosave_Name(prozessnr, doc->m_doknum);
    kalw::UiHost& ui = kalw::Ui();
    ui.SetStatusText(u"Autosave " + name);

    fernzugriff = 1;
    short rc = 1;
    if (Check_VerzeichnisText(verz, u"", false, VERZ_PRIVAT | VERZ_MELDEN) == 0 &&
        Autosave_VerzPruefen(verz) == 0 && Sperre_Nehmen(verz) && Anlegen_Privat(name)) {
        const Eingabesperre sperre;
        rc = Schreibe_Kopie(doc, name);
        if (rc == 0 && verlorenezeichen) {
            // A copy never loses characters: then it is written in UTF-8 with a
            // header, each unit as it stands (the recovery gives the area its code
            // back from the info file), so no conversion can cut a unit either.
            const CDateiAtt alt = doc->m_dateiatt;
            const unsigned char code = doc->m_format.code;
            doc->m_dateiatt.m_header = HEADER_ON;
            doc->m_dateiatt.m_encoding = ENCODING_UTF;
            doc->m_format.code = codeunicode;
            rc = Schreibe_Kopie(doc, name);
            doc->m_format.code = code;
            doc->m_dateiatt = alt;
        }
    }
    fernzugriff = 0;
    int ergebnis = 0;
    if (rc != 0) {
        Meld_ERR(Str_Format(Get_ResString(MELD_3117), name));
        ergebnis = 1;
    } else if (!Schreibe_Info(doc, InfoName(name))) {
        dmsflag = 1;
    }
    ui.SetStatusText(statustext);
    return ergebnis;
}

void Loesche_AutosaveArb(CKalDoc* doc) {
    if (!doc || Autosave_Verz().empty()) return;
    const std::u16string name = Autosave_Name(prozessnr, doc->m_doknum);
    // Most areas never had a copy: only an existing one is deleted (and reported).
    if (kalw::Datei_Exists(name)) Loesche_DateiVerz(name, LOESCH_MELDEN);
    const std::u16string info = InfoName(name);
    if (kalw::Datei_Exists(info)) Loesche_DateiVerz(info, LOESCH_MELDEN);
}

void Loesche_EigAutosave() {
    const std::u16string verz = Autosave_Verz();
    if (verz.empty()) return;
    std::vector<kalw::DateiInfo> eintraege;
    const std::u16string muster = Str_Format(u"KALW_%.10d_??_%s.AS?", prozessnr, RechnerTeil());
    if (kalw::Verz_List(verz, muster, eintraege) == 0)
        for (const kalw::DateiInfo& e : eintraege)
            Loesche_DateiVerz(verz + e.name, LOESCH_MELDEN);
    // The lock goes last: until then the copies count as this running instance's.
    if (sperrfd >= 0) {
        if (DieselbeDatei(sperrfd, sperrname)) (void)::unlink(kalw::NameToNative(sperrname).c_str());
        ::close(sperrfd);
        sperrfd = -1;
        sperrname.clear();
    }
}

int Autosave_Alle() {
    int geschrieben = 0;
    for (int i = 0; i < ARB_USERANZ; ++i) {
        CKalDoc* doc = doktab[i];
        if (!doc || !doc->IsModified() || doc->m_liste.satzanz == 0 || doc->m_liest || doc->m_schreibt)
            continue;
        // m_geaendert: changed since its last copy.
        if (!doc->m_geaendert && kalw::Datei_Exists(Autosave_Name(prozessnr, doc->m_doknum))) continue;
        if (Autosave_Arb(doc) != 0) continue;
        doc->m_geaendert = 0;
        ++geschrieben;
    }
    return geschrieben;
}

int Autosave_Wiederherst() {
    if (adir.empty() || batchmodus || startkdomodus || embeddingmodus) return 0;
    if (Autosave_VerzPruefen(adir) != 0) return 0;
    const std::u16string verz = Autosave_Verz();
    if (verz.empty()) return 0;
    const std::vector<std::u16string> dateien = Verwaiste(verz);
    Loesche_FreieSperren(verz);
    if (dateien.empty()) return 0;
    const bool lesen = Frage_Box(Str_Format(Get_ResString(MELD_3118), static_cast<int>(dateien.size())),
                                 kalw::BOX_YESNO, kalw::BoxIcon::Question, 0) == kalw::ID_YES;
    for (const std::u16string& asv : dateien) {
        const std::u16string infoname = InfoName(asv);
        Info info;
        if (kalw::Datei_Exists(infoname)) info = Lies_Info(infoname);
        bool nehmen = lesen;
        if (nehmen && !info.dateiname.empty()) {
            // A copy older than the file's last save on disk must not silently win.
            const int64_t datei = AenderZeit(info.dateiname), kopie = AenderZeit(asv);
            if (datei > kopie) {
                const std::u16string frage = Str_Format(
                    u"%s\n\nDatei:     %s\nAutosave: %s\n\nDie Datei wurde nach der Autosave-Kopie "
                    u"gespeichert.\nSoll die ältere Autosave-Kopie trotzdem eingelesen werden?",
                    Kuerz_Pfad(info.dateiname, 70), ZeitText(datei), ZeitText(kopie));
                nehmen = Frage_Box(frage, kalw::BOX_YESNO, kalw::BoxIcon::Question, 0) == kalw::ID_YES;
            }
        }
        if (kalw::Datei_Exists(infoname)) Loesche_DateiVerz(infoname, LOESCH_MELDEN);
        if (!nehmen) {
            Loesche_DateiVerz(asv, LOESCH_MELDEN);
            continue;
        }
        vorwahldoknum = static_cast<short>(info.doknum >= 0 && info.doknum < ARB_USERANZ ? info.doknum : -1);
        Wiederherstellen(asv, info);
        vorwahldoknum = -1;
    }
    return 1;
}
