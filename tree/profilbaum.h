// The drive, transfer-profile and MY-profile trees built from the system and the settings.
#pragma once

#include "tree/drivedata.h"

#include <string>
#include <string_view>
#include <vector>

// A root of the drive tree: "/", the home folder, a mounted volume.
struct Laufwerk {
    std::u16string wurzel; // its path, the item's text
    std::string nativ;
};
// The volumes the drive tree shows; without one installed: "/" and the home folder.
using LaufwerkeDienst = std::vector<Laufwerk> (*)();
LaufwerkeDienst Set_LaufwerkeDienst(LaufwerkeDienst dienst);

// Builds the drive tree anew (its roots, "DriveList" in the settings).
void Baue_Laufwerke();
void Baue_FtBaum();
void Baue_MyBaum();
void Baue_FileProfile(CDriveData* myknoten, std::u16string_view name, int ebene);
// Brings one profile of the profile tree up to date: mode 0 inserts, 1 replaces,
// 2 deletes. The inserted profile's node, or null.
CDriveData* Update_FtProfil(int ebene, int modus, std::u16string_view name);
