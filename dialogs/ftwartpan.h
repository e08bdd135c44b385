// The maintenance passwords of the settings levels: the panel that asks for
// them before transfer profiles or transfer settings may be edited (CFtWartPan,
// with its question CFtPwFehl), and the editor that sets, changes or removes
// the password of one level (CFtWartPass). Typed passwords are compared and
// wiped at once; they are never shown, logged or kept.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h"

#include <string>
#include <string_view>
#include <vector>

class CFileTrans;

// Longest maintenance password.
constexpr size_t FTWART_MAX = 40;

// "Korrigieren" (ID_CANCEL, the default) or "Fortsetzen" (ID_OK) after some
// passwords of the panel did not match.
class CFtPwFehl : public kalw::DialogModel {
  public:
    kalw::DialogKind Kind() const override { return kalw::DialogKind::FtPwFehl; }
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    std::u16string Question() const override;
};

// The panel: one entry per settings level 1 to 3, enabled where the level has
// a settings file (its path shown); OK grants the settings dialog the levels
// whose password was given.
class CFtWartPan : public kalw::DialogModel {
  public:
    std::u16string m_pass[4];    // typed, levels 1 to 3 (wiped by OnOK)
    std::u16string m_pfad[4];    // the settings file of levels 1 to 3, empty: none
    CFileTrans* m_dlg = nullptr; // whose level permissions the panel sets
    bool m_erlaubt[4] = {};      // without a settings dialog: the permissions
    bool m_bestaetigt = false;   // OnOK has closed the panel with OK

    ~CFtWartPan() override;
    bool Frei(int ebene) const { return ebene >= 1 && ebene <= 3 && !m_pfad[ebene].empty(); }
    // Compares each entry with its level's password (same length, at most 40,
    // same characters, case counts; a level without one takes only an empty
    // entry) and sets the permissions. True closes the panel with OK: every
    // entry matched, or some did not but the user chose to go on; false keeps
    // it open (3165 when no level is permitted). The entries are wiped.
    bool OnOK();
    bool Erlaubt(int ebene) const;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::FtWartPan; }
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    // The paths of the levels, never an entry.
    std::u16string Question() const override;

  private:
    void Setze(int ebene, bool erlaubt);
};

// Runs the panel until it is confirmed or cancelled: true when it closed with
// OK and some level is permitted.
bool FtWartPan_Frage(CFtWartPan& pan);

// The settings file of level 1 (private, empty when none is in use), 2
// (standard) or 3 (system).
std::u16string FtWart_Pfad(int ebene);

// True when any of the settings levels 1 to 3 has a maintenance password.
bool FtWart_Geschuetzt(bool ebenen[4]);

// The editor of one level's maintenance password, for the entry selected in
// the settings dialog's lists.
class CFtWartPass : public kalw::DialogModel {
  public:
    std::u16string m_alt;    // the present password
    std::u16string m_neu;    // the new password
    std::u16string m_wdh;    // its repetition
    bool m_loeschen = false; // "Löschen": remove the password
    const std::vector<std::u16string>* m_sichtbar = nullptr;
    const std::vector<std::u16string>* m_versteckt = nullptr;
    int m_auswahl = -1;
    bool m_geaendert = false;  // OnOK stored a password (or removed it)
    bool m_bestaetigt = false; // OnOK has closed the dialog with OK

    ~CFtWartPass() override;
    // The selected entry's level, 0 none; the path its static shows.
    int Ebene() const;
    std::u16string Pfad() const;
    // "Löschen": asks 3232; Yes sets the delete request and runs OnOK.
    bool Loeschen();
    // Checks (3225, 3226) and stores the new password, re-storing the level's
    // profiles under it. True closes the dialog with OK. The entries are wiped.
    bool OnOK();

    kalw::DialogKind Kind() const override { return kalw::DialogKind::FtWartPass; }
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    std::u16string Question() const override { return Pfad(); }

  private:
    void Wischen();
};

// The settings dialog's "Passwort..." (installed through Set_FtWartPassLauf):
// the editor for the selected level; the lists are rebuilt after a change.
void FtWartPass_Lauf(CFileTrans& dlg);

// The properties of one profile of a level: without a maintenance password the
// profile is read and its dialog runs (change); with one the panel runs with
// that level's settings file instead and nothing else changes. True after OK
// of the profile dialog.
bool FtProf_EbeneDialog(std::u16string_view name, int ebene);
