// "Eigenschaften" of a tree item: a text for files, archive elements, remote
// files and drives; the profile's own dialog for a profile; LIMS for a work area.
#pragma once

#include "tree/drivedata.h"

void Tree_Eigenschaften(CEigTree& baum);
