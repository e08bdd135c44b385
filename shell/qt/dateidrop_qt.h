// Files dropped on the main window from a file manager (text/uri-list): each
// local file opens as File > Open opens a name, into a work area of its own, one
// after another once the drop has returned (the file manager is not held while
// files are read). A URL that is no local file and a folder are refused, each
// with a message naming it.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <string>
#include <vector>

class QMimeData;

// What a dropped URL is.
enum class DropArt { Datei, NichtLokal, Verzeichnis };
struct DropEintrag {
    DropArt art;
    std::u16string name; // the local path, or the URL as given
};
// The URLs of a drop in their order, each classified.
std::vector<DropEintrag> Drop_Eintraege(const QList<QUrl>& urls);
// Whether a drop offers URLs (a file manager's drag).
bool Drop_HatDateien(const QMimeData* daten);

// Opens the files of a drop, or refuses them; while a procedure or command runs
// the whole drop is refused (3024). The number of areas opened.
int Drop_Oeffnen(const std::vector<DropEintrag>& eintraege);
