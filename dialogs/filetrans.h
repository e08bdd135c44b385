// The transfer settings dialog: the transfer message settings, the list of the
// transfer profiles of the permitted settings levels with new, change and delete,
// and the import of a PEM key file (CKeyDatei).
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h"

#include <string>
#include <vector>

// The PEM key file to import: the file, its pass phrase, the identification of
// the key files and whether they take the base name alone.
class CKeyDatei : public kalw::DialogModel {
  public:
    ~CKeyDatei() override;
    std::u16string m_pemdatei;
    std::u16string m_passphrase;
    std::u16string m_ident;
    bool m_basisname = true;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::KeyDatei; }
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    std::u16string Question() const override { return m_pemdatei; }
};

class CFileTrans : public kalw::DialogModel {
  public:
    std::vector<std::u16string> m_versteckt;       // the entries of FuellListe_FtProfile
    std::vector<std::u16string> m_sichtbar;        // what the list shows of them
    int m_auswahl = -1;                            // the selected entry, -1 none
    int m_meldstufe = 1;                           // transfer message level 0 to 11
    int m_ausgabe = 1;                             // 0 message box, 1 status line, 2 output protocol
    int m_translate = 0;                           // 0 international, 1 German
    bool m_erlaubt[4] = {false, true, true, true}; // levels 1 to 3 may be edited

    kalw::DialogKind Kind() const override { return kalw::DialogKind::FileTrans; }
    int DefaultResult() const override { return kalw::ID_CANCEL; }

    // Reads the maintenance-password state and fills the lists of the permitted
    // levels; the first entry is selected.
    void OnInitDialog();
    // The message level is 0 to 11.
    bool Pruefen() const;
    // The selected entry's level (1 to 3, 0 none) and whether it is a profile
    // (not a level's head line); its profile name.
    int Ebene() const;
    bool IstProfil() const;
    std::u16string ProfilName() const;

    // The buttons. Each runs its dialogs and refreshes the lists where they
    // changed; true when something was written.
    bool Neu();
    bool Aendern();
    bool Loeschen();
    // Runs the key import for the selected entry until it succeeds or is cancelled.
    bool Key();

  private:
    bool Profil_Dialog(int modus);
};

// Runs the maintenance-password editor for the dialog's selected level (the
// editor of dialogs/ftwartpan.h unless another is installed; null: nothing).
using FtWartPassLauf = void (*)(CFileTrans& dlg);
FtWartPassLauf Set_FtWartPassLauf(FtWartPassLauf neu);
void FileTrans_Passwort(CFileTrans& dlg);

// The menu's transfer settings: when a settings level has a maintenance
// password, the maintenance panel first (nothing more when it is not confirmed
// or grants no level); then the dialog with the three message settings and the
// profiles of the permitted levels, and on OK the settings kept and written to
// the settings file. True after OK.
bool FileTrans_Einstellungen();
