// The recent-file part of the File menu, as a model of its items: the first nine
// entries of the last-used-files list (fileio/letztedateien.h), newest first. The
// Qt side (shell/qt/zuletzt_qt.h) turns them into menu items.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr int ID_DATEI_ZULETZT1 = 57616; // command of the first recent-file item
constexpr int ZULETZT_MENUE_MAX = 9;     // items the menu shows; the further-files dialog has the rest
constexpr int ID_DATEI_WEITERE = 32794;  // File > Further files...

struct ZuletztEintrag {
    int kdo;             // ID_DATEI_ZULETZT1 + index
    std::u16string text; // "&1 " followed by the file name
};

// The items of the menu; empty when the list is empty.
std::vector<ZuletztEintrag> Zuletzt_MenueEintraege();

// A recent-file command (57616..57631) opens that entry; Further files (32794)
// runs the further-files dialog while the list is not empty. False for any other id.
bool Zuletzt_Befehl(int kdo);
