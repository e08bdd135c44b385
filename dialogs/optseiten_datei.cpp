// The pages "Sicherung", "Drucken", "Code / Shell", "Protokoll" and "Sichern INI"
// of the options sheet. Their fields come from the one key table (Opt_Zahl,
// Opt_Text) and go back through it, so a default lives only there. Two values
// are set at once instead of on apply, as users rely on: the standard code when
// "Code / Shell" is left, and the trace settings when the trace dialog ends with
// OK. "Sichern INI" is the one page that writes settings files itself; its writes
// run as one batch of the file, so a failed save leaves the old file whole and
// Ini_MeldFehler names it.
#include "dialogs/optseiten_datei.h"

#include "core/arbhilf.h"
#include "core/arbverz.h"
#include "core/codeconv.h"
#include "core/codetab.h"
#include "core/dateihilf.h"
#include "core/einstlisten.h"
#include "core/fensterlage.h"
#include "core/inisektionen.h"
#include "core/inispeicher.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "dialogs/kdofragen.h"
#include "platform/uihost.h"

// A setting a page's field holds: loaded and applied through the key table.
struct OptDateiWert {
    const char16_t* sektion;
    const char16_t* schluessel;
    int* zahl = nullptr;
    std::u16string* text = nullptr;
};

// The helpers have a namespace of their own: the unity build joins this source
// with the other pages' sources.
namespace optdatei {

constexpr int INTERVALL_MAX = 30000; // seconds of the autosave and changed-on-disk intervals
constexpr int VERZ_MAX = 128;        // characters of a folder field
constexpr int RAND_MAX_MM = 80;      // a print margin

std::u16string Res(int id) {
    return Get_ResString(id);
}

// Builders of the bindings; the designated form would have to name every member.
OptBindung Feld(int id, OptFeldArt art, std::u16string text, std::u16string gruppe) {
    OptBindung b;
    b.id = id;
    b.art = art;
    b.text = std::move(text);
    b.gruppe = std::move(gruppe);
    return b;
}
OptBindung Check(int id, std::u16string text, std::u16string gruppe, int* wert, bool* aktiv = nullptr,
                 std::function<void()> aktion = {}) {
    OptBindung b = Feld(id, OptFeldArt::Check, std::move(text), std::move(gruppe));
    b.wert = wert;
    b.aktiv = aktiv;
    b.aktion = std::move(aktion);
    return b;
}
OptBindung Radio(std::vector<int> ids, std::vector<std::u16string> texte, std::u16string gruppe, int* wert,
                 std::function<void()> aktion = {}, bool* aktiv = nullptr) {
    OptBindung b = Feld(ids.front(), OptFeldArt::Radio, u"", std::move(gruppe));
    b.ids = std::move(ids);
    b.texte = std::move(texte);
    b.wert = wert;
    b.aktion = std::move(aktion);
    b.aktiv = aktiv;
    return b;
}
OptBindung Zahl(int id, std::u16string text, std::u16string gruppe, int* wert, int min, int max) {
    OptBindung b = Feld(id, OptFeldArt::Zahl, std::move(text), std::move(gruppe));
    b.wert = wert;
    b.min = min;
    b.max = max;
    return b;
}
OptBindung Text(int id, std::u16string text, std::u16string gruppe, std::u16string* wert, int max,
                bool* aktiv = nullptr) {
    OptBindung b = Feld(id, OptFeldArt::Text, std::move(text), std::move(gruppe));
    b.textwert = wert;
    b.max = max;
    b.aktiv = aktiv;
    return b;
}
OptBindung Knopf(int id, std::u16string text, std::function<void()> aktion) {
    OptBindung b = Feld(id, OptFeldArt::Knopf, std::move(text), u"");
    b.aktion = std::move(aktion);
    return b;
}

// An action that changes enabled states: the controls go into the fields first, so
// showing the fields afterwards loses no input.
std::function<void()> Mit_Zeigen(OptSeite& seite, std::function<void()> tun) {
    return [&seite, tun = std::move(tun)] {
        if (seite.m_nehmen) seite.m_nehmen();
        tun();
        seite.Felder_Zeigen();
    };
}

// The settings of a page into its fields, and back.
void Werte_Laden(const std::vector<OptDateiWert>& werte) {
    for (const OptDateiWert& w : werte) {
        if (w.zahl)
            *w.zahl = Opt_Zahl(w.sektion, w.schluessel);
        else
            *w.text = Opt_Text(w.sektion, w.schluessel);
    }
}

void Werte_Anwenden(const std::vector<OptDateiWert>& werte) {
    for (const OptDateiWert& w : werte) {
        if (w.zahl)
            Opt_SetzeZahl(w.sektion, w.schluessel, *w.zahl);
        else
            Opt_SetzeText(w.sektion, w.schluessel, *w.text);
    }
}

} // namespace optdatei

// ---- "Sicherung" ----

// The settings of the page but the backup mode, which is written as a byte.
std::vector<OptDateiWert> COptSicherung::Werte() {
    return {{SEK_BACKUP, u"Ext", nullptr, &m_ext},      {SEK_BACKUP, u"BDir", nullptr, &m_bdir},
            {SEK_BACKUP, u"AutoSaveTime", &m_autosave}, {SEK_BACKUP, u"ADir", nullptr, &m_adir},
            {SEK_BACKUP, u"TDir", nullptr, &m_tdir},    {SEK_BACKUP, u"CheckModifyTime", &m_checkmodify},
            {SEK_BACKUP, u"WrTemp", &m_wrtemp}};
}

void COptSicherung::Laden() {
    m_bmode = Opt_Zahl(SEK_BACKUP, u"BMode");
    optdatei::Werte_Laden(Werte());
}

void COptSicherung::Vorbereiten() {
    Modus_Aktiv();
}

// A mode outside 0..2 (none chosen, or stored as 255) leaves the states as they are.
void COptSicherung::Modus_Aktiv() {
    if (m_bmode < 0 || m_bmode > 2) return;
    m_extaktiv = m_bmode == 1;
    m_bdiraktiv = m_bmode == 2;
}

int COptSicherung::Pruefen() {
    if (!Felder_Nehmen()) return 0;
    if (!Check_BackupVerz(m_bdir, m_ext, m_bmode)) return 0;
    if (!Check_AutosaveVerz(m_adir, 1, m_autosave)) return 0;
    // An empty temporary folder is the setting's default: the fall-back chain of
    // the environment, which needs no check of a text.
    if (!m_tdir.empty() && !Get_TempVerz(m_tdir, TEMP_OPTION)) return 0;
    return 1;
}

void COptSicherung::Anwenden() {
    // Stored as the radio index's low byte, so "none chosen" is kept as 255.
    Opt_SetzeZahl(SEK_BACKUP, u"BMode", m_bmode & 0xFF);
    optdatei::Werte_Anwenden(Werte());
}

std::vector<OptBindung> COptSicherung::Bindungen() {
    using namespace optdatei;
    const std::u16string backup = u"Backup vor dem Schreiben";
    const std::u16string autosave = Res(MELD_3356);
    return {
        Radio({IDC_OPT_BKEIN, IDC_OPT_BMITEXT, IDC_OPT_BINVERZ},
              {u"Kein", u"mit Datei-Erweiterung:", Res(MELD_3352)}, backup, &m_bmode,
              Mit_Zeigen(*this, [this] { Modus_Aktiv(); })),
        Text(IDC_OPT_BEXT, u"", backup, &m_ext, 3, &m_extaktiv),
        Text(IDC_OPT_BDIR, u"", backup, &m_bdir, VERZ_MAX, &m_bdiraktiv),
        Zahl(IDC_OPT_AUTOSAVE, u"Sekundenintervall für autom. Sicherung, 0=keine", autosave, &m_autosave, 0,
             INTERVALL_MAX),
        Text(IDC_OPT_ADIR, u"", autosave, &m_adir, VERZ_MAX),
        Text(IDC_OPT_TDIR, u"", Res(MELD_3357), &m_tdir, VERZ_MAX),
        Zahl(IDC_OPT_CHECKMODIFY,
             u"Sekundenintervall für Prüfung auf Änderung ausserhalb KALW/Arbeitsbereich, 0=keine", u"",
             &m_checkmodify, 0, INTERVALL_MAX),
        Check(IDC_OPT_WRTEMP, u"Original-Datei überschreiben ohne Temp-Datei", u"", &m_wrtemp),
    };
}

std::unique_ptr<OptSeite> Neu_OptSicherung() {
    return std::make_unique<COptSicherung>();
}

// ---- "Drucken" ----

std::vector<OptDateiWert> COptDrucken::Werte() {
    return {{SEK_SETTINGS, u"UsePicForPrn", &m_format}, {SEK_PRINT, u"PrintHexa", &m_hexa},
            {SEK_PRINT, u"PrintHexaArt", &m_hexaart},   {SEK_PRINT, u"PrintLong", &m_long},
            {SEK_PRINT, u"PrintLineNr", &m_linenr},     {SEK_PRINT, u"PrintScale", &m_scale},
            {SEK_PRINT, u"PrintTop", &m_top},           {SEK_PRINT, u"PrintBottom", &m_bottom},
            {SEK_PRINT, u"PrintLeft", &m_left},         {SEK_PRINT, u"PrintRight", &m_right},
            {SEK_PRINT, u"PrintHeadFoot", &m_headfoot}};
}

void COptDrucken::Laden() {
    optdatei::Werte_Laden(Werte());
}

void COptDrucken::Vorbereiten() {
    Format_Aktiv();
}

void COptDrucken::Format_Aktiv() {
    m_hieraktiv = m_format != 0;
    if (m_hieraktiv)
        Hexa_Aktiv();
    else
        m_hexaartaktiv = false;
}

void COptDrucken::Hexa_Aktiv() {
    m_hexaartaktiv = m_hexa != 0;
}

void COptDrucken::Anwenden() {
    optdatei::Werte_Anwenden(Werte());
}

std::vector<OptBindung> COptDrucken::Bindungen() {
    using namespace optdatei;
    const std::u16string format = u"Aufbereitungs-Format";
    const std::u16string raender = u"Seitenränder in Millimeter";
    return {
        Radio({IDC_OPT_PWIEEDITOR, IDC_OPT_PWIEHIER}, {u"Wie im &Editor-Fenster", u"Wie &hier angegeben:"},
              format, &m_format, Mit_Zeigen(*this, [this] { Format_Aktiv(); })),
        Check(IDC_OPT_PHEXA, u"He&xadezimal", format, &m_hexa, &m_hieraktiv,
              Mit_Zeigen(*this, [this] { Hexa_Aktiv(); })),
        Radio({IDC_OPT_PHEXA2, IDC_OPT_PHEXA4}, {u"2 Zeilen", u"4 Zeilen"}, format, &m_hexaart, {},
              &m_hexaartaktiv),
        Check(IDC_OPT_PLONG, u"Zeilenu&mbruch", format, &m_long, &m_hieraktiv),
        Check(IDC_OPT_PLINENR, u"Zeilen&nummer", format, &m_linenr, &m_hieraktiv),
        Check(IDC_OPT_PSCALE, u"Zei&lenlineal", format, &m_scale, &m_hieraktiv),
        Zahl(IDC_OPT_PTOP, u"O&ben", raender, &m_top, 0, RAND_MAX_MM),
        Zahl(IDC_OPT_PBOTTOM, u"&Unten", raender, &m_bottom, 0, RAND_MAX_MM),
        Zahl(IDC_OPT_PLEFT, u"&Links", raender, &m_left, 0, RAND_MAX_MM),
        Zahl(IDC_OPT_PRIGHT, u"&Rechts", raender, &m_right, 0, RAND_MAX_MM),
        Check(IDC_OPT_PHEADFOOT, u"Kopf/&Fußzeile mit Dateiname, Datum und Seitenzahl", u"Kopf/Fußzeile",
              &m_headfoot),
    };
}

std::unique_ptr<OptSeite> Neu_OptDrucken() {
    return std::make_unique<COptDrucken>();
}

// ---- "Code / Shell" ----

// The settings of the page but the standard code: the key table holds it as a
// name, the page as its number, which is the line of the code list.
std::vector<OptDateiWert> COptCodeShell::Werte() {
    return {{SEK_SHELL, u"UtfHeadLes", &m_utf},
            {SEK_SHELL, u"SysCommand", nullptr, &m_syscommand},
            {SEK_SHELL, u"SysCommandParam", nullptr, &m_sysparam}};
}

void COptCodeShell::Laden() {
    m_code = stdcode;
    optdatei::Werte_Laden(Werte());
}

void COptCodeShell::Vorbereiten() {
    m_codes = Get_CodeComboZeilen(true);
}

int COptCodeShell::Pruefen() {
    Felder_Nehmen();
    if (m_code >= 0 && m_code <= anzcodes) stdcode = static_cast<unsigned char>(m_code);
    return 1;
}

void COptCodeShell::Anwenden() {
    if (m_code >= 0 && m_code <= anzcodes) stdcode = static_cast<unsigned char>(m_code);
    optdatei::Werte_Anwenden(Werte());
}

std::vector<OptBindung> COptCodeShell::Bindungen() {
    using namespace optdatei;
    const std::u16string shell = u"Shell";
    OptBindung code =
        Feld(IDC_OPT_STDCODE, OptFeldArt::Auswahl, u"", u"Code-Darstellung für neue Arbeitsbereiche");
    code.wert = &m_code;
    code.eintraege = &m_codes;
    return {
        std::move(code),
        // The radio index is the stored value: 1525 stands for 1, 1524 for 2.
        Radio({IDC_OPT_UTFCHAR, IDC_OPT_UTFIMMER, IDC_OPT_UTFWENN},
              {u"Immer als Char-Datei (1 Byte pro Zeichen) einlesen", u"Immer als UTF8-Datei einlesen",
               u"Als UTF8-Datei einlesen, falls UTF8-Zeichenfolgen enthalten sind"},
              u"Dateien ohne Unicode-Header", &m_utf),
        Text(IDC_OPT_SYSCOMMAND, u"Kommando zum Starten", shell, &m_syscommand, VERZ_MAX),
        Text(IDC_OPT_SYSPARAM, u"Parameter-Einleitung des Benutzerkommandos", shell, &m_sysparam, 16),
    };
}

std::unique_ptr<OptSeite> Neu_OptCodeShell() {
    return std::make_unique<COptCodeShell>();
}

// ---- "Protokoll" ----

std::vector<OptDateiWert> COptProtokoll::Werte() {
    return {{SEK_PROTOCOLL, u"Lines", &m_lines}, {SEK_PROTOCOLL, u"Erase", &m_erase},
            {SEK_PROTOCOLL, u"Ack", &m_ack},     {SEK_PROTOCOLL, u"File", nullptr, &m_file},
            {SEK_PROTOCOLL, u"Write", &m_write}, {SEK_PROTOCOLL, u"Ovr", &m_ovr}};
}

void COptProtokoll::Laden() {
    optdatei::Werte_Laden(Werte());
}

// "Ack" sets only the stored value; the one in force follows at the next start.
void COptProtokoll::Anwenden() {
    optdatei::Werte_Anwenden(Werte());
}

void COptProtokoll::Trace() {
    std::u16string arten = Opt_Text(SEK_PROTOCOLL, u"DebugArt");
    CDebugOpt dlg;
    dlg.m_datei = Opt_Text(SEK_PROTOCOLL, u"DebugFile");
    dlg.m_aktiv = Opt_Zahl(SEK_PROTOCOLL, u"DebugWrite");
    dlg.m_modus = Opt_Zahl(SEK_PROTOCOLL, u"DebugOvr");
    dlg.m_trace = &arten;
    if (dlg.DoModal() != kalw::ID_OK) return;
    Opt_SetzeText(SEK_PROTOCOLL, u"DebugFile", dlg.m_datei);
    Opt_SetzeZahl(SEK_PROTOCOLL, u"DebugWrite", dlg.m_aktiv);
    if (dlg.m_modus >= 0) Opt_SetzeZahl(SEK_PROTOCOLL, u"DebugOvr", dlg.m_modus);
    // The categories are in force from now on, as the ones read at start.
    Opt_SetzeText(SEK_PROTOCOLL, u"DebugArt", arten);
    Set_DebugArt(arten);
    Set_FocusView(nullptr);
}

std::vector<OptBindung> COptProtokoll::Bindungen() {
    using namespace optdatei;
    const std::u16string steuerung = u"Protokoll-Steuerung";
    const std::u16string datei = u"Protokoll-Ausgabe in Datei";
    return {
        Zahl(IDC_OPT_PROTLINES, u"Max. Zeilenzahl in Protokollbereich", steuerung, &m_lines, 20, 200000000),
        Check(IDC_OPT_PROTERASE, u"Löschen Bereich vor neuer Ausgabe", steuerung, &m_erase),
        Check(IDC_OPT_PROTACK, u"Bestätigung bei voller Seite", steuerung, &m_ack),
        Text(IDC_OPT_PROTFILE, u"", datei, &m_file, 256),
        Check(IDC_OPT_PROTWRITE, u"Ausgabe in Datei aktivieren", datei, &m_write),
        Radio({IDC_OPT_PROTUEBER, IDC_OPT_PROTERW}, {u"Überschreiben", u"Erweitern"}, datei, &m_ovr),
        Knopf(IDC_OPT_TRACE, u"Trace-Funktionen", [this] { Trace(); }),
    };
}

std::unique_ptr<OptSeite> Neu_OptProtokoll() {
    return std::make_unique<COptProtokoll>();
}

// ---- "Sichern INI" ----

namespace optdatei {

std::u16string letzteinidatei; // the file "Sichern unter ..." chose last in this run

// What "&Jetzt sichern" writes, in this order, as one batch of the write file.
void Alles_Schreiben() {
    Ini_EbeneBeginn(INI_ALLE);
    Ini_Bars(BARS_SCHREIBEN);
    Ini_Einstellungen(OPT_SCHREIBEN);
    Ini_Einstellungen(OPT_SPLITWND);
    Ini_KdoMem(EINST_SCHREIBEN);
    Ini_ProgTasten(EINST_SCHREIBEN);
    Ini_EbeneEnde(INI_ALLE);
    Ini_MeldFehler(0);
}

// The save dialog's default extension: a name without one gets ".INI".
std::u16string Mit_Endung(std::u16string name) {
    const size_t schnitt = name.find_last_of(u'/');
    const size_t punkt = name.find_last_of(u'.');
    if (punkt == std::u16string::npos || (schnitt != std::u16string::npos && punkt < schnitt))
        name += u".INI";
    return name;
}

} // namespace optdatei

std::vector<OptDateiWert> COptSichern::Werte() {
    return {{SEK_SETTINGS, u"SaveIniAtEnd", &m_ini},
            {SEK_SETTINGS, u"SaveKeyAtEnd", &m_key},
            {SEK_SETTINGS, u"SaveCmdAtEnd", &m_cmd}};
}

void COptSichern::Laden() {
    optdatei::Werte_Laden(Werte());
}

void COptSichern::Vorbereiten() {
    m_geaendert = false;
}

void COptSichern::Anwenden() {
    optdatei::Werte_Anwenden(Werte());
    if (!m_geaendert) return;
    Ini_Einstellungen(OPT_SICHERN);
    Ini_MeldFehler(0);
    m_geaendert = false;
}

void COptSichern::Jetzt_Sichern() {
    using namespace optdatei;
    Alles_Schreiben();
}

void COptSichern::Sichern_Unter() {
    using namespace optdatei;
    kalw::FileDialogRequest r;
    r.save = true;
    r.title = Res(MELD_3255);
    r.filter = Res(MELD_3256);
    r.filterIndex = 1;
    r.initialName = letzteinidatei;
    for (;;) {
        const std::vector<std::u16string> namen = kalw::Ui().FileDialog(r);
        if (namen.empty() || namen.front().empty()) return;
        const std::u16string name = Mit_Endung(namen.front());
        if (Check_Verzeichnis(name, true, VERZ_FRAGEN | VERZ_MELDEN) != 0) {
            r.initialName = name;
            continue;
        }
        letzteinidatei = name;
        Einst_UmleitenBeginn(name);
        Alles_Schreiben();
        Einst_UmleitenEnde();
        Set_FocusView(nullptr);
        return;
    }
}

std::vector<OptBindung> COptSichern::Bindungen() {
    using namespace optdatei;
    const std::u16string ende = u"Sichern bei Programm-Ende";
    const auto geklickt = [this] { m_geaendert = true; };
    return {
        Check(IDC_OPT_SAVEINI, u"Allgemeine Einstellungen", ende, &m_ini, nullptr, geklickt),
        Check(IDC_OPT_SAVEKEY, u"Programmtasten", ende, &m_key, nullptr, geklickt),
        Check(IDC_OPT_SAVECMD, u"Kommandogedächtnis", ende, &m_cmd, nullptr, geklickt),
        Knopf(IDC_OPT_JETZTSICHERN, u"&Jetzt sichern", [this] { Jetzt_Sichern(); }),
        Knopf(IDC_OPT_SICHERNUNTER, u"Sichern unter ...", [this] { Sichern_Unter(); }),
    };
}

std::unique_ptr<OptSeite> Neu_OptSichern() {
    return std::make_unique<COptSichern>();
}
