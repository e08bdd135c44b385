// The user toolbar: up to 32 command buttons and separators that the user
// defines per settings level in the section "ToolBarUser" (private file, standard
// file, system file). A button either starts a program on the active area's file
// (kind E) or runs a command line of the editor (kind I). The table lives here,
// Qt-free; the window shows the buttons through the UserToolLeiste port, and the
// commands 32980 to 33011 reach UserToolbar_Ausfuehren with the active view.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CKalDoc;
class CKalView;

inline constexpr int UTB_ERSTER_BEFEHL = 32980; // command of the first command button
inline constexpr int UTB_BEFEHLE_MAX = 32;      // command buttons (kinds E and I)
inline constexpr int UTB_KNOEPFE_MAX = 64;      // buttons with the separators
inline constexpr int UTB_KAPAZITAET = 69;       // entries with the three level markers
inline constexpr char16_t UTB_SEKTION[] = u"ToolBarUser";
inline constexpr char16_t UTB_TRENNERNAME[] = u"---------"; // a separator's name in the dialog

// One entry of the table. Kinds: 'E' external program, 'I' internal command line,
// 'S' separator, 'N' level marker (no button, opens the entries of m_ebene).
struct UserToolEintrag {
    std::u16string m_iconfile; // where the image comes from; empty for separators
    std::u16string m_aktion;   // E: the program, or "?" for the file's own program; I: the command line
    std::u16string m_name;     // tooltip and status prompt; the dialog's line text of separators and markers
    std::u16string m_param;    // E: the parameters; "*EXE ..." saves a modified area first
    int m_iconindex = 0;
    char16_t m_typ = u'N';
    unsigned char m_ebene = 0; // settings level 1, 2 or 3 it is read from and saved to

    bool Befehl() const { return m_typ == u'E' || m_typ == u'I'; }
    bool operator==(const UserToolEintrag&) const = default;
};

// The table in level order (marker, its entries, next marker ...); null until the
// first load, then kept for the program's life.
extern std::vector<UserToolEintrag>* utbtab;
extern int utbanz;     // entries, markers included
extern int utbknoepfe; // buttons: kinds E, I and S
extern int utbbefehle; // command buttons: kinds E and I
// The result of the load at start-up (Laden_ToolBarUser); not 0: the bar stays hidden.
extern int usertoolbarergebnis;

// The table, allocated when it is not yet.
std::vector<UserToolEintrag>& Utb_Tabelle();

// One button as the window shows it.
struct UserToolKnopf {
    int befehl = 0;          // UTB_ERSTER_BEFEHL + n; 0 for a separator
    std::u16string name;     // tooltip and status prompt
    std::u16string iconfile; // image file found along the search path; empty: a grey image
    int iconindex = 0;       // image number inside the file
    bool eigenes = false;    // the image is the editor's own number iconindex (kind I, "*EXE")
};

// The button of a command entry (its befehl left 0): the image file found along
// the search path (as written when not found).
UserToolKnopf Utb_Knopf(const UserToolEintrag& e);

// What the loader asks of the window's toolbar.
class UserToolLeiste {
  public:
    virtual ~UserToolLeiste() = default;
    // Replaces all buttons by these (empty: none).
    virtual void Knoepfe_Setzen(const std::vector<UserToolKnopf>& knoepfe) = 0;
    virtual void Zeigen(bool zeigen) = 0;
};

// The window's toolbar, installed by the main window (null: none); the previous one is returned.
UserToolLeiste* Set_UserToolLeiste(UserToolLeiste* leiste);
UserToolLeiste* UserToolLeiste_Aktiv();

// Load results.
enum UtbErgebnis {
    UTB_OK = 0,
    UTB_KEINKNOPF = 1,   // no button at all
    UTB_KEINFENSTER = 2, // the toolbar could not be created
    UTB_ARTFALSCH = 3,   // a kind letter other than E, I, S (and N)
    UTB_OHNEACTION = 4,  // "Action%d" missing
    UTB_OHNEICON = 5,    // "Icon%d" missing
    UTB_OHNENAME = 6,    // "Name%d" missing
};

// With neuzaehlen 0 reads the table from the settings (levels 1 (only with a
// private file), 2, 3, each from its own file; at most 32 command buttons and 64
// buttons, reading stops there for all later levels); with 1 keeps the table as
// the dialog left it and only counts it. Then hands the buttons to leiste (may be
// null). A faulty section (the last fault counts) or no button gives no button;
// each fault is written to the protocol naming level, entry and key.
int Laden_ToolBarUser(UserToolLeiste* leiste, int neuzaehlen);

// Start-up: loads the table into the installed toolbar, keeps the result in
// usertoolbarergebnis and hides the bar when it is not 0.
int UserToolbar_Erstellen();

// The extension of a remote name ("LIB(ELEM.COB)" .COB, "LIB(ELEM/1.0/X.COB)" .0,
// "A.B.C" .C) with its dot, at most five characters; false when it has none.
bool Get_FernExtension(std::u16string_view name, std::u16string& ext);

// A temporary copy of a remote element gets the element's extension, so the
// program started on it knows its type: 1 when renamed (the area follows), else 0.
int Umbenennen_TempDatei(CKalDoc* doc);

// The argument vector of an external button for the area (without "?" actions):
// the program (found along the search path), then the file name when there are no
// parameters, else the parameter words (blanks separate, double quotes group),
// each word with its special variables replaced by itself.
std::vector<std::u16string> UserToolbar_Argumente(const UserToolEintrag& e, CKalDoc* doc);

// The command UTB_ERSTER_BEFEHL + n in the view: kind I runs its command line on
// the view; kind E starts its program ("*EXE" saves a modified area first, a
// failed save starts nothing). Returns 0 done, 1 refused or failed (reported).
int UserToolbar_Ausfuehren(CKalView& view, int id);
