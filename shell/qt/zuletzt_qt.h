// The recent-file items of the File menu on Qt. The main window's File menu holds
// one item with the command 57616 (ID_DATEI_ZULETZT1) where the recent files go,
// its text shown while the list is empty; it calls Zuletzt_MenueFuellen when the
// menu is about to show.
#pragma once

class QMenu;

// Replaces the recent-file items of the menu by the first nine entries of the
// last-used-files list ("&1 name" ...; each opens its file through
// CKalApp::Open_WeitFile), or by the placeholder while the list is empty; the
// placeholder and the further-files item (32794) are enabled as the menu table
// (shell/menue.h) says.
// Without a placeholder item the entries are appended.
void Zuletzt_MenueFuellen(QMenu* menue);
