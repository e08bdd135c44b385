// Context help. Every dialog, menu command, command keyword and field of the edit
// view has a numeric help context; a request shows the help page of the context in
// the program's own help window, or a short popup text where the popup table has
// one. The pages are HTML files in the help folder of the data directory
// (standardhelpfile); the window that shows them is the Qt side's (shell/qt/hilfe_qt.h).
#pragma once

#include <cstdint>
#include <string>

class CKalView;

// Ranges of the help contexts.
constexpr uint32_t HILFE_MENUE = 0x10000;   // + command id of a menu command
constexpr uint32_t HILFE_DIALOG = 0x20000;  // + resource id of a dialog or frame
constexpr uint32_t HILFE_KDOWORT = 0x28000; // command keywords and the fields of the edit view from here
constexpr uint32_t HILFE_STEUER = 0x55000;  // + control id of a dialog control
// Contexts with a meaning of their own.
constexpr uint32_t HILFE_ANSICHT = 0x20017;     // the document frame: the generic view context
constexpr uint32_t HILFE_HAUPTRAHMEN = 0x20018; // the main frame
constexpr uint32_t HILFE_OPTIONEN = 0x200A9;    // the options dialog (169)
constexpr uint32_t HILFE_KDOFELD = 0x28006;     // the command field
constexpr uint32_t HILFE_INHALT_ID = 167001;    // the contents page
constexpr uint32_t HILFE_BENUTZEN_ID = 123205;  // help on help
constexpr uint32_t HILFE_AENDERFRAGE = 0x200B3; // the changed-file question (dialog 179)
constexpr uint32_t HILFE_INFO = 0x20064;        // the about box (dialog 100)

// Help commands of a request.
enum HilfeBefehl : int { HILFE_SEITE = 1, HILFE_INHALT = 3, HILFE_BENUTZEN = 4, HILFE_POPUP = 8 };

// Menu commands of the application that ask for help.
constexpr int ID_HILFE_INHALT = 32922;   // Help > Contents
constexpr int ID_HILFE_BENUTZEN = 33044; // Help > Using help
constexpr int ID_HILFE_F1 = 33043;       // F1 in the application
constexpr int ID_HILFE_MODUS = 57669;    // context-help mode (Shift+F1)
constexpr int ID_HILFE_RAHMEN = 57670;   // the frame's own help command

// Where help is shown. The Qt side installs its window; without one (a run
// without a display) a request is only traced.
class HilfeAnzeige {
  public:
    virtual ~HilfeAnzeige() = default;
    // Shows the page: a file with an optional "#anchor".
    virtual void Seite(const std::u16string& seite) = 0;
    // Shows a short text beside the mouse pointer.
    virtual void Popup(const std::u16string& text) = 0;
};
void Set_HilfeAnzeige(HilfeAnzeige* anzeige); // not owned; nullptr removes it

// Set by F1 (33043) so that the frame's help command that follows it is skipped once.
extern unsigned char hilfeverschluckt;
// 1 once help was shown.
extern int hilfebenutzt;

// The popup text of a context, or null when the popup table has none.
const char16_t* Hilfe_PopupText(uint32_t id);

// The context of a field kind of the edit view (the segment kinds of CKalView).
uint32_t Hilfe_FeldKontext(int feldart);

// The context of the view's cursor: the command word in the command field, the
// mark column, or the kind of the segment that holds the cursor.
uint32_t Hilfe_ViewKontext(CKalView* view);

// The context of the view field at the pixel position (the view's help hit test).
uint32_t Hilfe_HitTest(CKalView* view, int x, int y);

// The page of a context, relative to the help folder, with an anchor where the
// page has a section for it: "index.html" for the contents.
std::u16string Hilfe_Seite(uint32_t id, int befehl);

// Shows a page or popup: the trace line, then the installed window.
void Help_Zeigen(const std::u16string& datei, int befehl, uint32_t id, int popupart);

// WM_HELP of a dialog control: the popup of the context 0x55000 + control id. Returns 1.
int Help_CtrlPopup(int steuerid);

// The application's help commands (ID_HILFE_*); false for any other id.
bool Hilfe_Befehl(int kdo);
