// The transfer profile dialog: one profile's fields (the profile object itself),
// which controls the profile's type enables, the defaults a type change brings,
// and the checks of OK, which writes or deletes the profile on the dialog's level.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h"
#include "transfer/ftprofil.h"

#include <string>
#include <vector>

// Controls of the form, by the ids of their fields.
enum FtProfSteuer {
    FTPROF_ID_PARTNER = 1229,
    FTPROF_ID_FTNAME = 1230,
    FTPROF_ID_HOST = 1231,
    FTPROF_ID_USERID = 1232,
    FTPROF_ID_ACCOUNT = 1233,
    FTPROF_ID_LOGONPASS = 1234,
    FTPROF_ID_FILEPASS = 1235,
    FTPROF_ID_REMSUCC = 1236,
    FTPROF_ID_REMFAIL = 1237,
    FTPROF_ID_LOCSUCC = 1238,
    FTPROF_ID_LOCFAIL = 1239,
    FTPROF_ID_NAME = 1240,
    FTPROF_ID_TRFILE = 1242,
    FTPROF_ID_TRANSADM = 1243,
    FTPROF_ID_EXECPASS = 1262,
    FTPROF_ID_PORT = 1278,
    FTPROF_ID_PREFIX = 1372,
    FTPROF_ID_CODE = 1442,
    FTPROF_ID_TYP = 1445,
    FTPROF_ID_LEERERSATZ = 1450,
    FTPROF_ID_CCS = 1512,
    // The button groups (no ids of their own in the stored form)
    FTPROF_ID_UEBMODUS = 1,    // "Text" / "Binär"
    FTPROF_ID_CRYPT = 2,       // "Nie" / "Wenn möglich" / "Immer"
    FTPROF_ID_PASSIV = 3,      // "Passiv" and its group
    FTPROF_ID_EXECPASSUSE = 4, // "einmalig" / "immer"
    FTPROF_ID_SICHER = 5,      // "Sicher überschreiben"
};

class CFtProfDlg : public kalw::DialogModel, public CFtProf {
  public:
    kalw::DialogKind Kind() const override { return kalw::DialogKind::FtProf; }
    // Without a user nothing is written.
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    // The profile's name: its logon data never reach a record or a log.
    std::u16string Question() const override { return m_profilname; }

    // The window title by mode (new, change, delete).
    std::u16string Titel() const;
    // Whether a control is enabled for the profile's type (and mode: the name
    // only for a new profile).
    bool Frei(int id) const;
    // The type chosen in the type box: the port, CCS, mode, code and safe
    // overwrite it brings.
    void Typ_Waehlen(int typ);
    // The capacity of a text field, 0 for other controls.
    static int Kapazitaet(int id);
    // OK: checks, asks (delete) and writes or deletes the profile. True when
    // the dialog may close; false after a message, the dialog stays open.
    bool OnOK();
    // The check of new and changed profiles: replacement empty or two
    // hexadecimal digits; openFT needs FT name, FT partner and host, the others
    // host and user id.
    bool Pruefen() const;

  private:
    // The level a written profile stands on: a new profile of level 0 went to the
    // store's write file, a write the store refused to the standard file.
    int Geschrieben_Ebene() const;
};

// Called after a profile was written or deleted in the dialog with its name, so
// that logon data remembered for it in this run are forgotten (installed by the
// transfer runs; nothing without).
using FtProfVergessen = void (*)(std::u16string_view name);
FtProfVergessen Set_FtProfVergessen(FtProfVergessen neu);

// Called after the dialog wrote (FTPROF_NEU, FTPROF_AENDERN) or deleted a
// profile, with the level that now holds it, the mode and its name, so that the
// profile tree shows it (installed by the tree; nothing without, nor for a
// plug-in host).
using FtProfGeaendert = void (*)(int ebene, int modus, std::u16string_view name);
FtProfGeaendert Set_FtProfGeaendert(FtProfGeaendert neu);
