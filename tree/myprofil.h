// The MY profiles of the MY-profile tree: their writer into the settings files
// ("MY_<name>" sections of each level's file) and the editor CMyProfile2
// (dialog 185), which edits the tree's nodes directly. The tree is the one store
// of MY profiles between reading and writing: the editor keeps no copy.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h"
#include "tree/drivedata.h"

#include <functional>
#include <string>
#include <vector>

// Control ids of dialog 185.
enum MyProfilId : int {
    IDC_MY_LISTE = 1542,
    IDC_MY_NEU = 1530,
    IDC_MY_LOESCHEN = 1601,
    IDC_MY_AENDERN = 1603,
    IDC_FP_LISTE = 1594,
    IDC_FP_NEU = 1598,
    IDC_FP_AENDERN = 1600,
    IDC_FP_LOESCHEN = 1606,
    IDC_MY_NAME = 1570,
    IDC_FP_NAME = 1583,
    IDC_FP_LOKAL = 1595, // the type radios 1595 to 1597
    IDC_FP_VALUER = 1555,
    IDC_FP_VALUER_LABEL = 1607,
    IDC_FP_FILTER = 1533,
    IDC_FP_POSTR = 1567,
    IDC_FP_SORTNAME = 1609,    // the sort-key radios 1609 to 1611
    IDC_FP_AUFSTEIGEND = 1612, // the direction radios 1612, 1613
    IDC_FP_LOCSUCC = 1605,
    IDC_FP_PREFIXW = 1564,
    IDC_FP_VALUEW = 1558,
    IDC_FP_REMSUCC = 1561,
    IDC_MY_SICHERN = 1604,
    IDC_MY_UEBERNEHMEN = 1602,
    IDC_MY_HILFE = 57670,
};
constexpr int DIALOG_MYPROFIL = 185;

// Capacities of the file-profile attributes in characters, terminator included:
// the editor's fields accept one less.
constexpr int MYFP_FILTER_MAX = 260;
constexpr int MYFP_VALUER_MAX = 261;
constexpr int MYFP_VALUEW_MAX = 261;
constexpr int MYFP_PREFIXW_MAX = 60;
constexpr int MYFP_POSTR_MAX = 260;
constexpr int MYFP_REMSUCC_MAX = 520;
constexpr int MYFP_LOCSUCC_MAX = 520;

// Writes every MY profile of the MY tree into the settings file of its root's
// level. Per level, in one locked batch of that file: every "MY_" section of the
// file is deleted, then each MY profile with file profiles is written as the
// section "MY_" + its item text, its file profiles numbered from 1 in tree order
// (ten keys each). A killed save leaves each level's file as it was or as written.
// Write failures count in the settings store (Ini_MeldFehler reports them).
void Save_MyProfile();

// The local date and time as "DDMMYYYY-hhmmss": the name of a new MY or file profile.
std::u16string Get_ZeitName();

// Dialog 185 "MY- und File-Profile" over the nodes of the MY tree. The form
// installs m_nehmen (its widgets into the fields) and shows the fields, lists and
// states after every handler; a run without a form works the fields directly.
class CMyProfile2 : public kalw::DialogModel {
  public:
    struct Zeile {
        std::u16string text;
        CDriveData* knoten = nullptr; // a MY root (head line), a MY profile or a file profile
    };

    // The fields of the form.
    std::u16string m_myname, m_fpname;
    std::u16string m_valuer, m_filter, m_postr, m_locsucc, m_prefixw, m_valuew, m_remsucc;
    int m_typ = 0;     // 0 local, 1 remote, 2 both; -1 none checked
    int m_sortkey = 0; // 0 name, 1 date, 2 size
    int m_sortab = 0;  // 0 ascending, 1 descending
    // What Set_Typ made of the type: the read-source label, the write fields enabled.
    std::u16string m_valuerlabel = u"Path";
    bool m_valuew_an = false, m_prefixw_an = false, m_remsucc_an = false;

    // The two lists, the selected line of each (-1 none) and the line whose
    // node the fields belong to (-1 none).
    std::vector<Zeile> m_myliste, m_fpliste;
    int m_mywahl = -1, m_fpwahl = -1;
    int m_myakt = -1, m_fpakt = -1;

    CDriveData* m_start = nullptr; // the tree item the dialog was opened for, or null
    bool m_fragen = true;          // deleting a MY profile asks first
    bool m_ueberspringen = false;  // the next store of file-profile fields is skipped

    // The form's widgets into the fields ("the fields are taken"); null without a form.
    std::function<void()> m_nehmen;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::MyProfile2; }
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    std::u16string Question() const override { return m_myname; }

    // Fills the lists from the tree and loads the start item's file profile (the
    // first MY profile's first without one).
    void OnInitDialog();

    // Loads the node's attributes into the fields, or (speichern) stores the
    // fields into the current lines, the node and its MY profile. Nothing for a
    // null node or one without file-profile data.
    void Transfer_Fp(bool speichern, CDriveData* knoten);
    // Type 0, 1 or 2: the read-source label and which write fields are enabled;
    // other values change nothing.
    void Set_Typ(int t);
    // Lists the MY roots with their MY profiles; the line of knoten (without one:
    // the first MY profile's), -1 when none.
    int Fill_MyListe(const CDriveData* knoten);
    // Lists the file profiles of myitem; the line of knoten (without one: 0), -1 when none.
    int Fill_FpListe(CDriveData* myitem, const CDriveData* knoten);
    // 0 when no root holds two MY profiles of one name and no MY profile two file
    // profiles of one name; else 1 (message 3466) or 3 (message 3459) for the first double.
    int Check_Doppelt();
    // The two names into the current lines of both lists.
    void Update_ListenText();

    // The handlers: a line chosen in the MY list or the file-profile list; the
    // buttons "Neu" and "Löschen" of both lists; "Übernehmen"; "OK" (true: the
    // dialog closes); "Sichern INI".
    void OnSelMy(int zeile);
    void OnSelFp(int zeile);
    void OnNeuMy();
    void OnNeuFp();
    void OnLoeschenMy();
    void OnLoeschenFp();
    void OnUebernehmen();
    bool OnOK();
    void OnSichernIni();

    // The MY line of a row: a MY profile (not a head line) or null.
    CDriveData* My_Knoten(int zeile) const;
    CDriveData* Fp_Knoten(int zeile) const;

  private:
    void Nehmen();
    void Felder_Leeren();
    void Fp_Speichern(); // stores the fields into the current file profile
    void Sichern();      // Save_MyProfile and its failures reported
};

// Opens the editor modally for a MY-profile or file-profile node of the MY
// tree, or for none (the menu). Returns the dialog's result.
int MyProfil_Dialog(CDriveData* start);
