// The tree's services that need the desktop: the volumes of the drive tree and
// starting a file with the program the desktop associates with it.
#pragma once

// Installs both services (tree/profilbaum.h, tree/oeffnen.h); the main window
// calls it where it creates the left bar.
void Installiere_TreeDienste();
