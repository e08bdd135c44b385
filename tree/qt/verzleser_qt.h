// The window's reader of local directories for the drive and MY-profile trees.
#pragma once

// Installs the reading service of the tree's local listings: a thread of Qt's
// pool reads the directory, and the result is applied on the GUI thread through
// its event loop, so a folder of many thousand entries never stops the window.
// Call once the application object exists (where the left bar is made).
void Installiere_VerzLeser();
