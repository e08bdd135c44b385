// The desktop side of the trees. The drive tree shows "/", the home folder and
// the mounted volumes a user keeps files on: the kernel's and the container's
// own file systems (proc, sysfs, cgroups, overlay roots, snap images, runtime
// tmpfs) are left out. Files start through QDesktopServices with a file URL,
// never through a command line a shell would read.
#include "tree/qt/dienste_qt.h"

#include "platform/qt/uihost_qt.h" // FromQ
#include "platform/ustring.h"
#include "tree/eigenschaften.h"
#include "tree/oeffnen.h"
#include "tree/profilbaum.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QUrl>

#include <algorithm>

namespace {

bool Pseudo_Dateisystem(const QByteArray& typ) {
    static const char* const typen[] = {
        "proc",     "sysfs",   "devtmpfs",   "devpts",     "tmpfs",       "ramfs",          "cgroup",
        "cgroup2",  "overlay", "squashfs",   "securityfs", "debugfs",     "tracefs",        "pstore",
        "bpf",      "autofs",  "mqueue",     "hugetlbfs",  "fusectl",     "configfs",       "binfmt_misc",
        "efivarfs", "nsfs",    "rpc_pipefs", "nfsd",       "fuse.portal", "fuse.gvfsd-fuse"};
    return std::any_of(std::begin(typen), std::end(typen), [&](const char* t) { return typ == t; });
}

// Mount points below the system's own folders hold nothing a user edits
// (removable media under /run/media excepted).
bool Systemort(const QString& wurzel) {
    if (wurzel.startsWith(QLatin1String("/run/media/"))) return false;
    for (const char* ort : {"/proc", "/sys", "/dev", "/run", "/snap", "/var/lib/docker"})
        if (wurzel == QLatin1String(ort) || wurzel.startsWith(QLatin1String(ort) + QLatin1Char('/')))
            return true;
    return false;
}

std::vector<Laufwerk> Laufwerke_Qt() {
    std::vector<Laufwerk> l;
    const auto dazu = [&l](const QString& pfad) {
        const QByteArray nativ = QFile::encodeName(pfad);
        const std::string n(nativ.constData(), static_cast<size_t>(nativ.size()));
        if (std::any_of(l.begin(), l.end(), [&](const Laufwerk& w) { return w.nativ == n; })) return;
        l.push_back({kalw::NameFromNative(n), n});
    };
    dazu(QStringLiteral("/"));
    if (QDir::homePath() != QLatin1String("/")) dazu(QDir::homePath());
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady() || Pseudo_Dateisystem(v.fileSystemType()) || Systemort(v.rootPath()))
            continue;
        dazu(v.rootPath());
    }
    return l;
}

bool Starte_Standard(const std::string& nativ) {
    const QString pfad = QFile::decodeName(QByteArray(nativ.data(), static_cast<qsizetype>(nativ.size())));
    return QDesktopServices::openUrl(QUrl::fromLocalFile(pfad));
}

// What the properties of a drive show of its volume: label, type and space.
LaufwerkInfo Laufwerk_Qt(const std::string& nativ) {
    LaufwerkInfo info;
    QStorageInfo v(QFile::decodeName(QByteArray(nativ.data(), static_cast<qsizetype>(nativ.size()))));
    if (!v.isValid()) return info;
    info.gelesen = true;
    info.name = kalw::FromQ(v.name());
    info.typ = kalw::FromQ(QString::fromLatin1(v.fileSystemType()));
    if (v.isReady() && v.bytesTotal() >= 0) {
        info.platz = true;
        info.frei_benutzer = static_cast<uint64_t>(std::max<qint64>(v.bytesAvailable(), 0));
        info.gesamt = static_cast<uint64_t>(v.bytesTotal());
        info.frei = static_cast<uint64_t>(std::max<qint64>(v.bytesFree(), 0));
    }
    return info;
}

} // namespace

void Installiere_TreeDienste() {
    Set_LaufwerkeDienst(Laufwerke_Qt);
    Set_StandardProgrammDienst(Starte_Standard);
    Set_LaufwerkInfoDienst(Laufwerk_Qt);
}
