// "Eigenschaften" of a tree item. Files, archive elements, remote files and
// drives get a text in a box; a profile its own dialog on its level (or, on a
// level with a maintenance password, the panel of that password); a MY profile
// or file profile the MY-profile editor; a work area its limits. On Linux the
// drive text leaves out the device geometry (no equivalent without root) and the
// file attributes "System" and "Archive", which Linux file systems do not keep.
#include "tree/eigenschaften.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "dialogs/ftwartpan.h"
#include "interp/kdoausf.h"
#include "interp/kdoziel.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "transfer/ftprofil.h"
#include "tree/klick.h"
#include "tree/myprofil.h"
#include "tree/operand.h"
#include "tree/profilbaum.h"

#include <utility>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using kalw::Str_Format;

namespace {

// Columns of a listing line from attribute column von to bis (inclusive);
// shorter lines give what they have.
std::u16string Spalten(const CDriveData& k, size_t von, size_t bis) {
    // substr throws when von lies behind the end. A line of 15 characters gives 2 for columns 13
    // to 17.
    if (k.m_attr.size() <= von) return {};
    return k.m_attr.substr(von, bis - von + 1);
}

std::u16string Ohne_Fuehrende(std::u16string s) {
    s.erase(0, s.find_first_not_of(u' ') == std::u16string::npos ? s.size() : s.find_first_not_of(u' '));
    return s;
}

// The mount point that holds pfad and its file system type, from the mount table.
std::u16string Dateisystem(const std::string& pfad) {
    std::ifstream ein("/proc/self/mounts");
    std::string zeile, typ;
    size_t laengster = 0;
    while (std::getline(ein, zeile)) {
        std::istringstream z(zeile);
        std::string geraet, punkt, art;
        if (!(z >> geraet >> punkt >> art)) continue;
        // The prefix must end at a path component: /home holds /home/x but not /homework. The root
        // has no further slash to test, hence its own case.
        const bool passt = pfad.starts_with(punkt) &&
                           (punkt == "/" || pfad.size() == punkt.size() || pfad[punkt.size()] == '/');
        // The longest fitting mount point wins. With equal length the later line does, since a
        // file system mounted over another hides the earlier one.
        if (passt && punkt.size() >= laengster) laengster = punkt.size(), typ = art;
    }
    return kalw::NameFromNative(typ);
}

LaufwerkInfo Statvfs_Info(const std::string& nativ) {
    LaufwerkInfo info;
    struct statvfs s {};
    if (::statvfs(nativ.c_str(), &s) != 0) return info;
    info.gelesen = true;
    info.typ = Dateisystem(nativ);
    info.platz = true;
    // f_bavail leaves out the blocks reserved for root, which f_bfree counts, so the user's share
    // can be smaller. Counts are in units of f_frsize; the cast keeps the product in 64 bits.
    info.frei_benutzer = static_cast<uint64_t>(s.f_bavail) * s.f_frsize;
    info.gesamt = static_cast<uint64_t>(s.f_blocks) * s.f_frsize;
    info.frei = static_cast<uint64_t>(s.f_bfree) * s.f_frsize;
    return info;
}

LaufwerkInfoDienst laufwerkinfo = nullptr;

std::u16string Groesse(const char16_t* kopf, uint64_t bytes) {
    const auto b = static_cast<int64_t>(bytes);
    // The divisions cut off the remainder: 5000000 bytes show as 4 (Mb) and 0 (Gb).
    return Str_Format(u"%s%I64d (Bytes) = %I64d (Mb) = %I64d (Gb)\n", kopf, b, b / 1048576, b / 1073741824);
}

std::u16string Zeit(const char16_t* kopf, int64_t sekunden) {
    std::tm t{};
    const auto z = static_cast<std::time_t>(sekunden);
    // A time that cannot be converted prints day 0, month 0 and year 1900: tm_mon -1 cancels the +
    // 1 below.
    if (!localtime_r(&z, &t)) t = std::tm{}, t.tm_year = 0, t.tm_mon = -1;
    return Str_Format(u"%s%.2d.%.2d.%.4d %.2d:%.2d:%.2d\n", kopf, t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                      t.tm_hour, t.tm_min, t.tm_sec);
}

void Box(std::u16string_view text) {
    kalw::BoxRequest r;
    r.text.assign(text);
    r.caption = u"Eigenschaften";
    r.buttons = kalw::BOX_OK;
    kalw::Ui().MessageBox(r);
}

// The area or view of a work-area node as a command target.
KdoZiel* Arb_Ziel(const CDriveData& k, kalw::CViewBase*& basis) {
    // m_objekt may be an area or a view; it is only compared with the entries of doktab and their
    // views, never dereferenced, so it need not point to a live object. An area stands for its
    // first view.
    for (CKalDoc* doc : doktab) {
        if (!doc) continue;
        if (doc == k.m_objekt && !doc->Views().empty()) basis = doc->Views().front();
        for (kalw::CViewBase* v : doc->Views())
            if (v == k.m_objekt) basis = v;
        // The cast gives null for a view that is no KdoZiel; basis is then set all the same, so
        // the caller tests the result and not basis.
        if (basis) return dynamic_cast<KdoZiel*>(basis);
    }
    return nullptr;
}

void Arb_Eigenschaften(const CDriveData& k) {
    kalw::CViewBase* basis = nullptr;
    KdoZiel* ziel = Arb_Ziel(k, basis);
    if (!ziel) {
        Tree_Fehler();
        return;
    }
    kalw::Ui().ShowFrame(basis, kalw::FrameShow::Top);
    Ausf_KdoZeile(*ziel, u"LIMS", KDOMODUS_INTERN, nullptr);
}

void Profil_Eigenschaften(const CDriveData& k) {
    // m_ebene holds a digit character: u'2' gives 2, anything outside u'1' to u'3' gives 0.
    const int ebene = k.m_ebene >= u'1' && k.m_ebene <= u'3' ? k.m_ebene - u'0' : 0;
    const std::u16string name = k.Name().empty() ? k.m_text : k.Name();
    // On a protected level this shows the password panel and never the profile.
    if (FtProf_EbeneDialog(name, ebene)) Update_FtProfil(ebene, 1, name);
}

} // namespace

LaufwerkInfoDienst Set_LaufwerkInfoDienst(LaufwerkInfoDienst dienst) {
    // Hands back the service installed before, so a caller can restore it; null brings back
    // Statvfs_Info.
    return std::exchange(laufwerkinfo, dienst);
}

LaufwerkInfo Laufwerk_Info(const std::string& nativ) {
    return laufwerkinfo ? laufwerkinfo(nativ) : Statvfs_Info(nativ);
}

std::u16string Eigen_ZipText(const CDriveData& k, std::u16string_view datei) {
    const bool verz = k.m_art == KN_ZIPVERZ || k.m_art == KN_MY_ZIPVERZ;
    // The numbers are zero-based columns of m_attr, both ends included. A line ending before
    // column 40 leaves the compressed size blank and still shows the rest.
    return Str_Format(
        u"%s: \t%s\n\nSize uncompressed: \t%-11s\nSize compressed: \t%-11s\nAttr: \t\t%-5s\nDate: "
        u"\t\t%-10s\nTime: \t\t%-8s",
        verz ? u"ZIP-Directory" : u"ZIP-Element", datei, Spalten(k, 0, 10), Spalten(k, 40, 50),
        Spalten(k, 13, 17), Spalten(k, 20, 29), Spalten(k, 32, 39));
}

std::u16string Eigen_FernText(const CDriveData& k, std::u16string_view profil, std::u16string_view datei,
                              int proftyp) {
    std::u16string t = Str_Format(u"Profil: \t\t%s\n", profil);
    t += Str_Format(u"File: \t\t%s\nSize: \t\t%-11s\nAttr: \t\t%-5s\nDate: \t\t%-10s\nTime: \t\t%-8s", datei,
                    Ohne_Fuehrende(Spalten(k, 0, 11)), Spalten(k, 13, 17), Spalten(k, 20, 29),
                    Spalten(k, 32, 39));
    // From column 41 on the profile type decides what the columns mean: 60 to 67 are the CCSName
    // here and the user in the FTP branch. Other types end with the common lines.
    if (proftyp == FTTYP_OPENFT_BS2) {
        t += Str_Format(u"\nPSWord Share: \t%s\nFcbType: \t\t%s\nRecForm: \t%s\nRecSize: \t\t%s\nCCSName: "
                        u"\t%s\nUserId: \t\t%s",
                        Spalten(k, 41, 44), Ohne_Fuehrende(Spalten(k, 46, 50)), Spalten(k, 52, 52),
                        Ohne_Fuehrende(Spalten(k, 54, 58)), Spalten(k, 60, 67), Spalten(k, 69, 76));
        if (k.m_art == KN_FERNDATEI_NEU || k.m_art == KN_FERNVERZ_NEU || k.m_art == KN_MY_FERNDATEI_NEU ||
            k.m_art == KN_MY_FERNVERZ_NEU)
            t += u"\n\n\t\t*** Migrated ***";
    } else if (proftyp == FTTYP_FTP_UNIX || proftyp == FTTYP_FTP_SSH) {
        t += Str_Format(u"\nAttributes: \t%s\nLinkCount: \t%s\nUser: \t\t%s\nGroup: \t\t%s",
                        Spalten(k, 41, 50), Ohne_Fuehrende(Spalten(k, 52, 58)), Spalten(k, 60, 67),
                        Spalten(k, 69, 76));
    }
    return t;
}

std::u16string Eigen_LokalText(const std::string& nativ) {
    struct stat s {};
    // stat follows symbolic links, so the target is described; a dangling link fails, and the
    // empty text makes Tree_Eigenschaften report an error.
    if (::stat(nativ.c_str(), &s) != 0) return {};
    std::u16string t = Str_Format(u"Size\t\t%I64d\n", static_cast<int64_t>(s.st_size));
    t += Str_Format(u"Links\t\t%d\n", static_cast<int>(s.st_nlink));
    t += Zeit(u"Last Modification\t", s.st_mtime);
    // struct stat has no creation time: the value under this heading is the last status change.
    t += Zeit(u"Creation\t\t", s.st_ctime);
    t += Zeit(u"Last Access\t", s.st_atime);
    std::u16string w;
    if (S_ISDIR(s.st_mode)) w += u"Directory ";
    // access asks for the rights of the running process, while ReadOnly below looks at the mode
    // bits alone. For root a file of mode 0444 can show both WriteAccess and ReadOnly.
    if (::access(nativ.c_str(), R_OK) == 0) w += u"ReadAccess ";
    if (::access(nativ.c_str(), W_OK) == 0) w += u"WriteAccess ";
    if (::access(nativ.c_str(), X_OK) == 0) w += u"ExecAccess ";
    const size_t schraeg = nativ.find_last_of('/');
    const std::string name = schraeg == std::string::npos ? nativ : nativ.substr(schraeg + 1);
    // The directory entries "." and ".." do not count as hidden; a path ending in a slash gives an
    // empty name and does not either.
    if (name.size() > 1 && name[0] == '.' && name != "..") w += u"Hidden ";
    // 0222 joins the write bits of user, group and others: 0444 is read-only, 0644 is not.
    if ((s.st_mode & 0222) == 0) w += u"ReadOnly ";
    t += Str_Format(u"Attributes\t\t%s\n", w);
    return t;
}

std::u16string Eigen_LaufwerkText(const LaufwerkInfo& info) {
    std::u16string t;
    if (info.gelesen) {
        if (!info.name.empty()) t += Str_Format(u"Volume-Name\t%s\n", info.name);
        t += Str_Format(u"File-System-Type\t%s\n", info.typ);
    }
    if (info.platz) {
        t += u"Logical Information\n";
        t += Groesse(u"Free for User\t", info.frei_benutzer);
        t += Groesse(u"Total on Disk\t", info.gesamt);
        t += Groesse(u"Free on Disk\t", info.frei);
    }
    return t;
}

void Tree_Eigenschaften(CEigTree& baum) {
    CDriveData* k = baum.m_knoten;
    if (!k) {
        Tree_Fehler();
        return;
    }
    const int a = k->m_art;
    std::u16string profil, datei, operand;
    int proftyp = 0;
    // Fills profil, datei and proftyp for the branches that show them, so it must run before their
    // texts are built; a negative result counts as failure.
    const auto name = [&] { return Tree_Operand(baum, k, profil, datei, operand, &proftyp) >= 0; };
    if (k->Zip()) {
        if (!name()) return Tree_Fehler();
        Box(Eigen_ZipText(*k, datei));
    } else if (k->Fern()) {
        if (!name()) return Tree_Fehler();
        Box(Eigen_FernText(*k, profil, datei, proftyp));
    } else if (a == KN_LAUFWERK) {
        // Kind 1 is also Lokal(), so drives must be tested before the local branch. The item's
        // text serves as the path.
        Box(Eigen_LaufwerkText(Laufwerk_Info(kalw::NameToNative(k->m_text))));
    } else if (k->Lokal()) {
        if (!name()) return Tree_Fehler();
        const std::u16string text = Eigen_LokalText(kalw::NameToNative(datei));
        if (text.empty()) return Tree_Fehler();
        Box(text);
    } else if (a == KN_PROFIL) {
        Profil_Eigenschaften(*k);
    } else if (a >= KN_MYPROFIL && a <= KN_FP_BEIDE) {
        MyProfil_Dialog(k);
    } else if (a == KN_ARB) {
        Arb_Eigenschaften(*k);
    } else {
        // Reached by levels and outline nodes, among others (kinds 11, 21, 40 and 41).
        Tree_Fehler();
    }
}
