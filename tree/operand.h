// The texts an item of the drive, profile or MY-profile tree stands for: its
// profile, its file name, and the operand of its listing or READ.
#pragma once

#include "tree/drivedata.h"

#include <string>

// Fills profil, datei and operand for the node (proftyp, when given, gets its
// profile type) and returns the listing type of a remote directory (3 to 7), 0
// for the other kinds, or -1 when no name could be formed (after the box "No
// filename from tree created").
int Tree_Operand(CEigTree& baum, CDriveData* knoten, std::u16string& profil, std::u16string& datei,
                 std::u16string& operand, int* proftyp = nullptr);
