// CKalApp: the start-up and the end of the program. The order of the start-up is
// fixed by what each step needs: the file locations before any setting, the
// private settings file (-p) before the first setting is read, the language
// before the first text, the instance name before the instance count, the limits
// (-r, -s, -d) before the buffers that depend on them, the main window before any
// work area, and the files of the command line before the command files run.
//
// Windows of any kind are requests to the main window (HauptFenster), so a run
// without a display takes the same path with a main window that shows nothing.
// OLE, sockets and the registration with the desktop have no counterpart here.
#include "shell/kalapp.h"
#include "shell/usertoolbar.h"

#include "core/arbverz.h"
#include "core/autosave.h"
#include "core/codetab.h"
#include "core/einstlisten.h"
#include "core/fensterlage.h"
#include "core/inispeicher.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/progobjekte.h"
#include "core/protokoll.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "core/shelldienste.h"
#include "dialogs/frageverzeichnis.h"
#include "dialogs/systemversion.h"
#include "interp/satzhilf.h"
#include "lang/syhilidaten.h"
#include "core/undo.h"
#include "interp/kdomem.h"
#include "interp/arbfenster.h"
#include "interp/cmddatei.h"
#include "interp/eigdial.h"
#include "interp/kdohandler.h"
#include "interp/kdotab.h"
#include "interp/prozedur.h"
#include "openft/sslroutinen.h"
#include "platform/format.h"
#include "platform/signalende.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "platform/verzeichnis.h"
#include "shell/cmdzeile.h"
#include "shell/hauptfenster.h"
#include "core/instanzen.h"
#include "shell/leerlauf.h"
#include "shell/pfade.h"
#include "shell/programminfo.h"
#include "shell/treeaktion.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

// Set at start-up; the values at load serve modules that run without a start-up (tests).
int prozessnr = static_cast<int>(::getpid());
std::u16string rechnername = [] {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) std::strcpy(name, "localhost");
    return kalw::NameFromNative(name);
}();
std::u16string benutzername;
std::u16string programmdatei;

unsigned char initfertig = 0;
std::u16string stationsname;
std::u16string startverz;
char16_t plattform = u'N';
std::u16string tmpvorlage1 = u"KALW_xxxxxxxxxx_@1yy.TMP";
std::u16string tmpvorlage2 = u"KALW_xxxxxxxxxx_@2yy.TMP";
std::u16string batvorlage = u"KALW_xxxxxxxxxx_@4yy.BAT";

namespace {

constexpr size_t BENUTZERNAME_MAX = 32;
constexpr size_t RECHNERNAME_MAX = 47;
constexpr size_t VORLAGE_IDPOS = 5; // the ten x of a name template begin here

std::u16string Benutzer() {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return kalw::NameFromNative(pw->pw_name);
    const char* n = std::getenv("USER");
    return n ? kalw::NameFromNative(n) : std::u16string();
}

void Setze_ProzessId(std::u16string& vorlage) {
    char id[16];
    std::snprintf(id, sizeof id, "%.10d", prozessnr);
    vorlage.replace(VORLAGE_IDPOS, 10, kalw::AsciiToU16(id));
}

// The document template: each new work area gets its frame and view from the main
// window; INPUT and internal areas stay hidden while InputSilentMode is 1. Files
// opened go to the application's recent-file list.
void Setze_DokVorlage() {
    kalw::CDocManager& dm = Prog_Objekte().dokumente;
    dm.onNewFrame = [](kalw::CDocBase* d) {
        auto* doc = static_cast<CKalDoc*>(d);
        const bool versteckt = vorwahldoknum > ARB_PROTOKOLL && inputsilentmode == 1;
        doc->m_sichtbar = versteckt ? 0 : 1;
        return hauptfenster != nullptr && hauptfenster->ArbFenster_Erstellen(doc, !versteckt);
    };
    dm.onAddToRecent = [](std::u16string_view pfad) { theApp.AddToRecentFileList(std::u16string(pfad)); };
    dm.onCloseView = [](kalw::CViewBase* v) {
        if (hauptfenster)
            hauptfenster->ArbFenster_Schliessen(v);
        else
            v->DetachDocument();
    };
}

// Lines the output protocol holds, for a run whose messages nobody sees on a screen.
void Prot_NachStderr() {
    Prot_Ausgeben(stderr);
}

void Zeige_Nochaktiv() {
    kalw::BoxRequest r;
    r.text = Get_ResString(MELD_3336);
    r.buttons = kalw::BOX_OK;
    kalw::Ui().MessageBox(r);
}

bool Laeuft_Etwas() {
    return batchmodus != 0 || prozstufe != 0 || kdolaeuft == 1;
}

} // namespace

int Check_Verzeichnisse() {
    Ini_PruefeOrdner();
    Ini_PruefeDateien();
    Check_BackupVerz(std::nullopt, std::nullopt, bmode);
    Check_AutosaveVerz(std::nullopt, 0, 0);
    Get_TempVerz(std::nullopt, TEMP_START);
    return 0;
}

void Post_ProgEnde() {
    if (interrzaehler != 0) return; // the user is to read the internal error first
    if (hauptfenster) hauptfenster->Schliessen_Anfordern();
}

namespace {

// Core code asks for the end and for a directory through its services
// (core/shelldienste.h).
[[maybe_unused]] const bool dienstangemeldet =
    (Set_ProgEndeDienst(Post_ProgEnde), Set_VerzFrageDienst(Frage_Verzeichnis),
     Set_AlleSichernDienst([] { return theApp.SaveAllModified(); }),
     Set_WeitDateiDienst([](int oeffnen, int index) { return theApp.Open_WeitFile(oeffnen, index); }),
     Set_DateiOeffnenDienst([](const std::u16string& pfad) { return theApp.OpenDocumentFile(pfad); }), true);

} // namespace

// One function in the order of its steps: that order is what the start-up is about.
bool CKalApp::InitInstance() {
    const std::u16string& text = m_cmdzeile;
    m_startdateifehler = 0;
    m_uebergeben = false;

    Init_Pfade();
    programmdatei = Pfad_ProgrammDatei();
    Get_SystemVersion(0); // the system kind; the trace gets the line with the start block
    for (std::u16string& p : inputpfadtab)
        p.clear();
    bildschirmbreite = bildschirmhoehe = 0;
    if (hauptfenster) hauptfenster->Bildschirm(bildschirmbreite, bildschirmhoehe);
    if (Get_CodePageFile() != 0) return false;

    Ausw_CmdZeile(text, 1, 6);
    // The languages of the highlighting, before the first area chooses one.
    Syhili_HandleFile(0, 0);
    Ini_LeseVersion();
    const bool englischwahl = Ausw_CmdZeile(text, 1, 5) == 3 ? englisch != 0 : sprache != 0;
    if (englischwahl) {
        if (Set_ResSprache(SPRACHE_ENG, loadpath + RES_ENG_DATEI) != 0) return false;
    } else {
        Set_ResSprache(SPRACHE_DEU, {});
    }
    plattform = u'N';
    Init_EigDialGdi(0);

    prozessnr = std::abs(static_cast<int>(::getpid()));
    benutzername = Benutzer().substr(0, BENUTZERNAME_MAX);
    char rechner[256] = {};
    if (::gethostname(rechner, sizeof rechner - 1) != 0) rechner[0] = 0;
    rechnername = kalw::NameFromNative(rechner).substr(0, RECHNERNAME_MAX);
    stationsname = rechnername;

    Ausw_CmdZeile(text, 1, 2);
    const int laufende = Count_Instanzen(1, instanzname);
    if (rechnername.empty()) rechnername = stationsname = benutzername.substr(0, RECHNERNAME_MAX);

    for (std::u16string* v : {&tmpvorlage1, &tmpvorlage2, &batvorlage})
        Setze_ProzessId(*v);
    startverz.clear();
    kalw::Verz_GetAktuell(startverz);
    KdoTab_Suchen(u"ON", &onzeile);

    Ini_Bars(BARS_UNDOCK);
    Ini_Einstellungen(OPT_START);

    Ausw_CmdZeile(text, 1, 4);
    Ausw_CmdZeile(text, 1, 1);
    const int ergebnis3 = Ausw_CmdZeile(text, 1, 3);

    Setze_DokVorlage();
    if (!hauptfenster || !hauptfenster->Erstellen(u"KALW")) return false;
    hauptrahmen = hauptfenster->Lage();

    // A hand-over that cannot be delivered leaves the command line to this
    // instance rather than losing it.
    if (laufende >= 1 && !ohneuebergabe &&
        hauptfenster->Uebergabe_Senden(uebergabeziel, Bilde_Uebergabe(text, startverz)) == 0) {
        hauptrahmen = nullptr;
        m_uebergeben = true;
        return false;
    }
    Instanz_Anmelden(instanzname);
    // Only now: a sender waiting for its hand-over's answer ends on a signal at once.
    if (m_signalefangen) kalw::Signal_Einrichten();

    if (Handle_Areas(1) != 1) {
        Instanz_Abmelden();
        hauptrahmen = nullptr;
        return false;
    }
    UserToolbar_Erstellen();
    Ini_Bars(BARS_LESEN);
    Ini_Einstellungen(OPT_LESEN);
    undoanz_aktiv = numberofundos;
    hauptfenster->Zeigen(wintyp);

    Check_Verzeichnisse();
    {
        // The openFT key files live beside the settings files of each level.
        const auto verz = [](const std::u16string& datei) { return datei.substr(0, datei.rfind(u'/') + 1); };
        FtNeu_SetPfade(verz(standardinifile), loadpath, verz(prvinifile));
    }
    Pag_DeleteOld();
    hauptfenster->Schriften_Erstellen();
    Loesche_TempDateien(TEMPMUSTER_TMP);
    Loesche_TempDateien(TEMPMUSTER_BAT);
    Loesche_Hinterlassenes();
    if (!startkdomodus && !batchmodus && splash) {
        Splash_Ein(1);
        hauptfenster->Splash_Zeigen();
    }

    Trace_StartBlock({text, systeminifile, systeminifile_zub, standardinifile, codepagefile, loadpath,
                      standardhelpfile, helpfilehlp, helpfilechm});
    Get_SystemVersion(1);

    Ausw_CmdZeile(text, 0, 0);
    if (ergebnis3 == 0) Autosave_Wiederherst();
    hauptfenster->Clipformate_Registrieren();

    const unsigned char gespeichert = tleftbar;
    tleftbar = LEFTBAR_ALLE;
    MainFrame_TreeAktion(TREE_BAUEN, nullptr);
    tleftbar = gespeichert;
    MainFrame_TreeAktion(TREE_BAUEN, nullptr);

    if (!embeddingmodus) Ausf_InitShutDateien(0);
    m_startdateifehler = Ausf_StartDateien();
    erstdoknum = -1;

    hauptfenster->Dateien_Annehmen();
    initfertig = 1;
    return true;
}

bool CKalApp::SaveAllModified() {
    if (Laeuft_Etwas()) {
        Zeige_Nochaktiv();
        beendenlaeuft = 0;
        return false;
    }
    // The framework's part: every modified area is offered for saving. A run
    // without a display has nobody to ask and leaves the areas as they are.
    if (kalw::Ui().IsInteractive() && !Alle_Speichern_Fragen()) {
        beendenlaeuft = 0;
        return false;
    }
    return true;
}

bool CKalApp::Schliesse_Hauptfenster() {
    beendenlaeuft = 1;
    if (Laeuft_Etwas()) {
        Zeige_Nochaktiv();
        beendenlaeuft = 0;
        return false;
    }
    if (!embeddingmodus && Ausf_InitShutDateien(2) > 0) {
        if (!SaveAllModified()) return false;
        // The areas go before the shutdown files run: all that serve no procedure, then
        // area 0. A run without a display keeps them: its protocol still goes to stderr.
        if (CKalDoc* null = doktab[0]; null && kalw::Ui().IsInteractive()) {
            for (const char16_t* arg : {u"A", u"0"}) {
                std::u16string text(arg);
                Kdo_Aufruf(Kdo_Drop, null, Get_ErstesZiel(null), u"DROP", text.data(),
                           static_cast<int>(text.size()));
            }
        }
        // The areas the drops marked for closing close now.
        Idle_ArbPflege();
        if (hauptfenster) hauptfenster->Zeigen(ZEIGE_MINIMIERT);
        Ausf_InitShutDateien(1);
    }
    // Written with everything else by ExitInstance, in the one save of the run.
    if (saveiniatend) Ini_Bars(BARS_HOLEN);
    return true;
}

bool CKalApp::Sitzungsende_Erlaubt() {
    if (Laeuft_Etwas()) {
        kalw::BoxRequest r;
        r.text = Get_ResString(MELD_3207);
        r.buttons = kalw::BOX_OKCANCEL;
        r.icon = kalw::BoxIcon::Error;
        if (kalw::Ui().MessageBox(r) != kalw::ID_OK) return false;
    }
    return Alle_Speichern_Fragen();
}

int CKalApp::ExitInstance() {
    if (!initfertig) return 0;
    Trace_EndeBlock(exitcode);
    // One save: the settings file is rewritten once, under its lock.
    Ini_SicherungBeginn();
    if (saveiniatend) {
        Ini_Bars(BARS_SICHERN);
        Ini_Einstellungen(OPT_SCHREIBEN);
        Ini_Einstellungen(OPT_SPLITWND);
    }
    if (savecmdatend) Ini_KdoMem(EINST_SCHREIBEN);
    if (savekeyatend) Ini_ProgTasten(EINST_SCHREIBEN);
    Ini_SicherungEnde();
    // The old file stays when the save fails (a full disk); the run must not end
    // as if the settings were kept.
    if (Ini_MeldFehler(0) != 0 && exitcode == 0) exitcode = 1;
    // The instance is gone before its own files go, so no one counts it meanwhile.
    Instanz_Abmelden();
    Loesche_EigTempDateien();
    Loesche_EigAutosave();
    Pag_Close(nullptr);
    Exit_SSLRoutinen();
    hauptrahmen = nullptr;
    initfertig = 0;
    return exitcode;
}

int CKalApp::Lauf_OhneAnzeige() {
    HauptFensterStumm fenster;
    hauptfenster = &fenster;
    unbeaufsichtigt = 1;
    const bool gestartet = InitInstance();
    // Nobody can answer the refusal; the run ends all the same.
    if (gestartet) Schliesse_Hauptfenster();
    Prot_NachStderr();
    Prog_Objekte().dokumente.CloseAllDocuments();
    beendenlaeuft = 0;
    // Nobody stays to read an error on a screen, so the exit code tells of it.
    if (initfertig && fehlergemeldet && !haltcodegesetzt && exitcode == 0) exitcode = 1;
    const int rc = ExitInstance();
    hauptfenster = nullptr;
    unbeaufsichtigt = 0;
    if (!gestartet) return m_uebergeben ? 0 : 1;
    return rc != 0 ? rc : m_startdateifehler;
}
