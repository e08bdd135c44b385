// Five pages of the options sheet that deal with files: "Sicherung" (backup,
// autosave and temporary folders), "Drucken" (how a print is laid out), "Code /
// Shell" (standard code, reading files without a Unicode header, the shell),
// "Protokoll" (the output protocol and the trace) and "Sichern INI" (what the end
// of the run saves, and saving the settings now or into another file).
#pragma once

#include "dialogs/optneu.h"

#include <string>
#include <vector>

struct OptDateiWert; // a setting and the field that holds it (optseiten_datei.cpp)

// ---- "Sicherung" ----
constexpr int IDC_OPT_BKEIN = 1514;       // "Kein"
constexpr int IDC_OPT_BMITEXT = 1516;     // "mit Datei-Erweiterung:"
constexpr int IDC_OPT_BINVERZ = 1515;     // into the backup folder
constexpr int IDC_OPT_BEXT = 1045;        // the extension
constexpr int IDC_OPT_BDIR = 1048;        // the backup folder
constexpr int IDC_OPT_AUTOSAVE = 1046;    // autosave interval, seconds
constexpr int IDC_OPT_ADIR = 1051;        // the autosave folder
constexpr int IDC_OPT_TDIR = 1050;        // the temporary folder
constexpr int IDC_OPT_CHECKMODIFY = 1464; // interval of the changed-on-disk check, seconds
constexpr int IDC_OPT_WRTEMP = 1517;      // overwrite the original without a temporary file

class COptSicherung : public OptSeite {
  public:
    COptSicherung() : OptSeite(OPTS_SICHERUNG) {}
    int m_bmode = -1; // 0 none, 1 with extension, 2 into the folder, -1 none chosen
    std::u16string m_ext, m_bdir, m_adir, m_tdir;
    int m_autosave = 0, m_checkmodify = 0, m_wrtemp = 0;
    bool m_extaktiv = true, m_bdiraktiv = true;

    void Laden() override;
    void Vorbereiten() override;
    // The backup, autosave and temporary folders must pass their checks, which
    // report and may create a missing folder after asking.
    int Pruefen() override;
    void Anwenden() override;
    std::vector<OptBindung> Bindungen() override;
    // The extension and the folder are enabled as the backup mode needs them.
    void Modus_Aktiv();

  private:
    std::vector<OptDateiWert> Werte();
};

// ---- "Drucken" ----
constexpr int IDC_OPT_PWIEEDITOR = 1191; // "Wie im &Editor-Fenster"
constexpr int IDC_OPT_PWIEHIER = 1192;   // "Wie &hier angegeben:"
constexpr int IDC_OPT_PHEXA = 1193;
constexpr int IDC_OPT_PHEXA2 = 1495; // "2 Zeilen"
constexpr int IDC_OPT_PHEXA4 = 1496; // "4 Zeilen"
constexpr int IDC_OPT_PLONG = 1194;
constexpr int IDC_OPT_PSCALE = 1195;
constexpr int IDC_OPT_PLINENR = 1196;
constexpr int IDC_OPT_PHEADFOOT = 1197;
constexpr int IDC_OPT_PTOP = 1198;
constexpr int IDC_OPT_PBOTTOM = 1199;
constexpr int IDC_OPT_PLEFT = 1200;
constexpr int IDC_OPT_PRIGHT = 1201;

class COptDrucken : public OptSeite {
  public:
    COptDrucken() : OptSeite(OPTS_DRUCKEN) {}
    int m_format = 1; // 0 as in the edit window, 1 as given here
    int m_hexa = 0, m_hexaart = 0, m_long = 0, m_linenr = 0, m_scale = 0, m_headfoot = 0;
    int m_top = 0, m_bottom = 0, m_left = 0, m_right = 0; // margins, mm
    bool m_hieraktiv = true, m_hexaartaktiv = true;

    void Laden() override;
    void Vorbereiten() override;
    void Anwenden() override;
    std::vector<OptBindung> Bindungen() override;
    // The layout choice changed: only "as given here" offers the layout fields.
    void Format_Aktiv();
    // "He&xadezimal" changed: the two line counts are offered only with it.
    void Hexa_Aktiv();

  private:
    std::vector<OptDateiWert> Werte();
};

// ---- "Code / Shell" ----
constexpr int IDC_OPT_STDCODE = 1470;
constexpr int IDC_OPT_UTFCHAR = 1522;  // always one byte per character
constexpr int IDC_OPT_UTFIMMER = 1525; // always UTF-8
constexpr int IDC_OPT_UTFWENN = 1524;  // UTF-8 when UTF-8 sequences occur
constexpr int IDC_OPT_SYSCOMMAND = 1062;
constexpr int IDC_OPT_SYSPARAM = 1061;

class COptCodeShell : public OptSeite {
  public:
    COptCodeShell() : OptSeite(OPTS_CODESHELL) {}
    int m_code = 0; // line of the code list: the code's number; the number of codes is "Auto"
    std::vector<std::u16string> m_codes; // the lines of the code list
    int m_utf = 0;
    std::u16string m_syscommand, m_sysparam;

    void Laden() override;
    void Vorbereiten() override;
    // Leaving the page sets the standard code of new work areas at once, even
    // when the sheet is cancelled afterwards; always accepts.
    int Pruefen() override;
    void Anwenden() override;
    std::vector<OptBindung> Bindungen() override;

  private:
    std::vector<OptDateiWert> Werte();
};

// ---- "Protokoll" ----
constexpr int IDC_OPT_PROTLINES = 1059;
constexpr int IDC_OPT_PROTERASE = 1060;
constexpr int IDC_OPT_PROTACK = 1030;
constexpr int IDC_OPT_PROTFILE = 1246;
constexpr int IDC_OPT_PROTWRITE = 1247;
constexpr int IDC_OPT_PROTUEBER = 1248; // "Überschreiben"
constexpr int IDC_OPT_PROTERW = 1249;   // "Erweitern"
constexpr int IDC_OPT_TRACE = 1456;     // "Trace-Funktionen"

class COptProtokoll : public OptSeite {
  public:
    COptProtokoll() : OptSeite(OPTS_PROTOKOLL) {}
    int m_lines = 0, m_erase = 0, m_ack = 0, m_write = 0, m_ovr = 0;
    std::u16string m_file;

    void Laden() override;
    void Anwenden() override;
    std::vector<OptBindung> Bindungen() override;
    // "Trace-Funktionen": the trace dialog; its OK sets the trace settings at
    // once, outside the sheet's apply, so cancelling the sheet keeps them.
    void Trace();

  private:
    std::vector<OptDateiWert> Werte();
};

// ---- "Sichern INI" ----
constexpr int IDC_OPT_SAVEINI = 1038;
constexpr int IDC_OPT_SAVEKEY = 1054;
constexpr int IDC_OPT_SAVECMD = 1108;
constexpr int IDC_OPT_JETZTSICHERN = 1039;
constexpr int IDC_OPT_SICHERNUNTER = 1299;

class COptSichern : public OptSeite {
  public:
    COptSichern() : OptSeite(OPTS_SICHERN) {}
    int m_ini = 0, m_key = 0, m_cmd = 0; // what the end of the run saves
    bool m_geaendert = false;            // one of the three was clicked since the sheet opened

    void Laden() override;
    void Vorbereiten() override;
    // Sets the three flags; when they were clicked, writes them into the
    // settings file at once.
    void Anwenden() override;
    std::vector<OptBindung> Bindungen() override;
    // "&Jetzt sichern": the settings in force (not what the sheet holds
    // unapplied), the bars, the command memory and the program keys.
    void Jetzt_Sichern();
    // "Sichern unter ...": the same into a file the user chooses; the run's own
    // settings file stays the one it was.
    void Sichern_Unter();

  private:
    std::vector<OptDateiWert> Werte();
};
