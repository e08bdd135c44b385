// What core code asks of the shell above it: the dispatcher of the tree window
// and tab strip (MainFrame_TreeAktion, shell/treeaktion.h), the orderly end of
// the program (Post_ProgEnde, shell/kalapp.h) and the dialog that asks for a
// directory to be created (Frage_Verzeichnis, dialogs/frageverzeichnis.h), and
// the application's file services (CKalApp: save all, open a recent file, open
// a file). Each shell source installs its
// function when it is part of the program (at static initialisation, so before
// the first work area exists); a test that lacks it may install its own. Without
// one the calls do nothing, as the shell's functions do without a main window.
#pragma once

#include <string>
#include <string_view>

class CKalDoc;

// Action codes of the dispatcher.
enum TreeAktion {
    TREE_NEU = 1,         // CKalDoc constructed (not for hidden internal areas)
    TREE_WEG = 2,         // CKalDoc destroyed
    TREE_VIEWNEU = 3,     // edit view created
    TREE_VIEWWEG = 4,     // edit view of a visible area destroyed
    TREE_TITEL = 5,       // a frame's title or panes changed; the object is the frame window
    TREE_FOKUS = 6,       // edit view got the focus
    TREE_BAUEN = 7,       // build the trees of the left bar
    TREE_LINKSTAB = 8,    // the left bar's tab changed
    TREE_REITERKLICK = 9, // a tab of the top strip was clicked
    TREE_BOTTOMPANE = 10, // show the pane of the selected bottom tab
    TREE_GEHEZU = 11,     // an item of the work-area tree was clicked
    TREE_AUFKLAPP_ARB = 12,
    TREE_OEFFNEN_LW = 13,
    TREE_AUFKLAPP_LW = 14,
    TREE_OEFFNEN_FT = 15,
    TREE_AUFKLAPP_FT = 16,
    TREE_OEFFNEN_MY = 17,
    TREE_AUFKLAPP_MY = 18,
    TREE_INHALTWEG = 19, // the area's records went (contents deleted, area reset)
};

using TreeAktionDienst = int (*)(int code, void* objekt);
using ProgEndeDienst = void (*)();
// Asks for a directory (label: what it is for; verz: the proposal, and the
// answer): 1 answered, 0 cancelled.
using VerzFrageDienst = int (*)(std::u16string_view label, std::u16string& verz);
// The application's file services: save every modified area (false when the
// user kept one open or a run refuses it), open entry index of the
// last-used-files list (0 nothing opened), open a file into a work area (null
// after the failure was reported).
using AlleSichernDienst = bool (*)();
using WeitDateiDienst = int (*)(int oeffnen, int index);
using DateiOeffnenDienst = CKalDoc* (*)(const std::u16string& pfad);

// Installs (null: removes) a service; the previous one is returned, so a test
// can put it back.
TreeAktionDienst Set_TreeAktionDienst(TreeAktionDienst dienst);
ProgEndeDienst Set_ProgEndeDienst(ProgEndeDienst dienst);
VerzFrageDienst Set_VerzFrageDienst(VerzFrageDienst dienst);
AlleSichernDienst Set_AlleSichernDienst(AlleSichernDienst dienst);
WeitDateiDienst Set_WeitDateiDienst(WeitDateiDienst dienst);
DateiOeffnenDienst Set_DateiOeffnenDienst(DateiOeffnenDienst dienst);

// Calls the installed dispatcher; 0 without one.
int Dienst_TreeAktion(int code, void* objekt);
// Asks the installed shell to end the program; nothing without one.
void Dienst_ProgEnde();
// Asks the installed dialog for a directory: 1 answered (in verz), 0 cancelled,
// -1 without one.
int Dienst_VerzFrage(std::u16string_view label, std::u16string& verz);
// The file services; without them: false, 0 and null.
bool Dienst_AlleSichern();
int Dienst_WeitDatei(int oeffnen, int index);
CKalDoc* Dienst_DateiOeffnen(const std::u16string& pfad);
