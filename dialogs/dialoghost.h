// The one way engine code runs a modal dialog. A dialog model (its fields, checks
// and the command line it composes; Qt-free, in dialogs/) runs through DoModal,
// which hands the model to the DialogHost installed at start-up. The program with
// windows installs the Qt forms (dialogs/qt); runs without a display and tests
// have HeadlessDialogHost, which answers from a script or with the model's
// default, records what was asked and never blocks.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kalw {

// The dialogs the engine runs, one per model class.
enum class DialogKind {
    CmdMem,           // CCmdMem: the command memory
    PrtWeiter,        // CPrtWeiter: the page question of the output protocol
    UnicodeFrage,     // CUnicodeFrage: the encoding of a file with another Unicode format
    UndoMem,          // CUndoMem: the list of an undo or redo stack
    OpenFtPass,       // COpenFtPass: the file password of a remote file
    CheckModify,      // CCheckModify: a work area's file was changed outside the editor
    RewrFrag,         // CRewrFrag: REWRITE of a multi-file area
    RewrList,         // CRewrList: the files of a multi-file area
    RewrOvr,          // CRewrOvr: REWRITE may overwrite an existing file
    FrageVerzeichnis, // CFrageVerzeichnis: a directory to be created and used
    FragDragDrop,     // CFragDragDrop: carry out a drag-and-drop change of a view's data?
    TextBauEinf,      // CTextBauEinf: the list of text elements (dialogs/textbaustein.h)
    // The command dialogs of the Functions and Edit menus (dialogs/kdodialoge.h)
    CmdCodeums,    // CCmdCodeums: CODE
    CmdKleinGross, // CCmdKleinGross: UPPER, LOWER
    CmdSortieren,  // CCmdSortieren: SORT
    CmdVergleich,  // CCmdVergleich: COMPARE
    CmdFormat,     // CCmdFormat: REFORMAT, UNFORMAT
    CmdPrefSuffix, // CCmdPrefSuffix: PREFIX, SUFFIX
    CmdNumer,      // CCmdNumer: RENUMBER, SEQUENCE
    CmdSpalten,    // CCmdSpalten: COLUMN
    CmdCopyMove,   // CCmdCopyMove: COPY, MOVE
    CmdDelete,     // CCmdDelete: DELETE MULTIPLE
    GeheZu,        // CGeheZu: "# n"
    // The search dialogs (dialogs/suchdialoge.h)
    CmdSuchen,         // CCmdSuchen: ON ... Find
    CmdErsetzen,       // CCmdErsetzen: ON ... Change
    CmdSuchKopieren,   // CCmdSuchKopieren: ON ... Copy
    CmdSuchLoeschen,   // CCmdSuchLoeschen: ON ... Delete
    CmdSuchWeitereBed, // CCmdSuchWeitereBed: the Multi-String conditions
    // Program keys and the dialogs of commands and procedures
    ProgTast,  // CProgTast: the program-key list
    Progtaend, // CProgtaend: the text of one program key
    Creafrag,  // CCreafrag: CREATE's question to the user
    PrWaAbr,   // CPrWaAbr: what the cancel entry interrupts
    DebugOpt,  // CDebugOpt: the trace functions
    // File questions
    WeitereFiles, // CWeitereFiles: the last-used files
    TreeFilter,   // CTreeFilter: the filter or search of tree elements
    // Dialogs that procedures build or fill at run time
    EigDial,      // CEigDial: a dialog defined with WINGEN (modal; modeless below as well)
    DefineDialog, // CDefineDialog: the question form of WINDEF and WINOUT, and INPUT's parameters
    // Modeless dialogs (ModelessModel)
    ZeichNsa, // CZeichNsa: the character table (dialogs/zeichentabelle.h)
    // Language support
    SyhiliDialog, // CWSyhili3: the highlighting settings (dialogs/syhilidialog.h)
    // Remote files (fern)
    ExecPass,   // CExecPassDlg: the execute password of a transfer profile (dialogs/ftpassdlg.h)
    LogFilPass, // CLogFilPassDlg: logon values a transfer leaves open
    // Remote files (profil)
    FtProf,    // CFtProfDlg: one transfer profile (dialogs/ftprofdialog.h)
    FileTrans, // CFileTrans: the transfer settings and the list of profiles (dialogs/filetrans.h)
    KeyDatei,  // CKeyDatei: the PEM key file to import (dialogs/filetrans.h)
    // Remote files (wart)
    FtWartPan,  // CFtWartPan: the maintenance passwords of the settings levels (dialogs/ftwartpan.h)
    FtPwFehl,   // CFtPwFehl: correct the panel's entries or go on with them
    FtWartPass, // CFtWartPass: set, change or remove one level's maintenance password
    // Options
    OptNeu,  // COptNeu: the options sheet (dialogs/optneu.h)
    Filtern, // CFiltern: a new entry of the file-type filters (dialogs/optfilter.h)
    Filterm, // CFilterm: change an entry
    Filterd, // CFilterd: confirm the deletion of an entry
    // Forms above dialogs/qt, registered with Qt_FormAnmelden (dialogs/qt/dialoghost_qt.h)
    MyProfile2, // CMyProfile2: the MY profiles and their file profiles (tree/)
    Custowa,    // Custowa: the buttons of the user toolbar
};

class DialogModel {
  public:
    virtual ~DialogModel() = default;
    virtual DialogKind Kind() const = 0;
    // The result of a run without a user, the fields as the model holds them: what
    // the program takes when nobody can be asked.
    virtual int DefaultResult() const = 0;
    // What the dialog asks, as one text (the record of the headless host, logs).
    virtual std::u16string Question() const { return {}; }
    // Runs the dialog modally through the installed host and returns the result of
    // the button that ended it; the user's input is left in the model's fields.
    int DoModal();
};

class DialogHost;

// A dialog that stays open while the program goes on. Its host owns it from
// ShowModeless on and destroys it when its window goes, whoever closes it (the
// form, Schliessen, the end of the program): Geschlossen runs once just before,
// so whoever keeps a pointer to the model clears it there.
class ModelessModel : public DialogModel {
  public:
    // A modeless dialog has no result; a run without a user shows nothing.
    int DefaultResult() const override;
    // Closes the window; the model may be gone when this returns.
    void Schliessen();
    // Brings the window to the front.
    void Aktivieren();
    // For the hosts: runs Geschlossen the first time only.
    void Zu_Melden();

  protected:
    // The window goes; the last call before the model is destroyed.
    virtual void Geschlossen() {}

  private:
    friend class DialogHost;
    DialogHost* m_host = nullptr;
    bool m_zu = false;
};

class DialogHost {
  public:
    virtual ~DialogHost() = default;
    // Shows the form of dlg.Kind() for the model and returns the result of the
    // button that ended it, the fields filled in.
    virtual int RunModal(DialogModel& dlg) = 0;
    // Shows the form of dlg->Kind() without waiting and takes the model over
    // until the window closes. A host without a form for the kind closes it at once.
    void ShowModeless(std::unique_ptr<ModelessModel> dlg);
    // What the model's Schliessen and Aktivieren ask of the host that shows it.
    virtual void CloseModeless(ModelessModel& dlg) { (void)dlg; }
    virtual void ActivateModeless(ModelessModel& dlg) { (void)dlg; }

  protected:
    virtual void Modeless_Zeigen(std::unique_ptr<ModelessModel> dlg);
};

// The program's dialog host; the built-in headless one until the GUI installs its own.
DialogHost& Dialogs();
// Installs a host (not owned); nullptr returns to the built-in headless host.
void SetDialogs(DialogHost* host);

class HeadlessDialogHost : public DialogHost {
  public:
    // A scripted answer: the result, and what the user typed or chose, written into
    // the model (may be empty).
    struct Answer {
        int result = 0;
        std::function<void(DialogModel&)> fill;
    };
    struct Shown {
        DialogKind kind;
        std::u16string question;
    };
    std::deque<Answer> answers; // taken in order; without one the model's default answers
    std::vector<Shown> shown;   // what was asked (modeless dialogs too), for tests
    // The modeless dialogs open (shown nowhere) and how often one was activated.
    std::vector<std::unique_ptr<ModelessModel>> modeless;
    int activated = 0;

    int RunModal(DialogModel& dlg) override;
    void CloseModeless(ModelessModel& dlg) override;
    void ActivateModeless(ModelessModel& dlg) override;

  protected:
    void Modeless_Zeigen(std::unique_ptr<ModelessModel> dlg) override;
};

} // namespace kalw
