// Entry of the kalw program. With a display it starts the Qt application and its
// main window. Without one (no DISPLAY or WAYLAND_DISPLAY, or the offscreen
// platform) only a run with a command file makes sense: -c or -i run headless on
// the same start-up path, the messages go to standard error, and the exit code is
// the one the command language set. SIGTERM, SIGHUP and SIGINT first write the
// autosave copies of modified areas (interp/signalende.h).
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "dialogs/qt/dialoghost_qt.h"
#include "dialogs/weiterefiles.h"
#include "interp/dateihilfen.h"
#include "platform/qt/uihost_qt.h"
#include "shell/qt/uebergabe_qt.h"
#include "shell/cmdzeile.h"
#include "shell/kalapp.h"
#include "shell/qt/custowa_qt.h"
#include "shell/qt/hauptfenster_qt.h"
#include "shell/qt/hilfe_qt.h"
#include "shell/qt/leerlauf_qt.h"
#include "shell/qt/pluginserver_qt.h"
#include "shell/qt/signalende_qt.h"
#include "tree/qt/myprofil_qt.h"
#include "view/qt/druck_qt.h"

#include <QApplication>
#include <QStatusBar>

#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <string_view>

namespace {

bool HatAnzeige() {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    if (qpa && *qpa) return std::string_view(qpa) != "offscreen" && std::string_view(qpa) != "minimal";
    return (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) ||
           (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
}

// A host that drives the editor through its socket (-Embedding=NAME) needs the
// event loop, so such a start runs on Qt's offscreen platform too.
bool HatPluginHost(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (strncasecmp(argv[i], "-Embedding=", 11) == 0) return true;
    return false;
}

bool IstOffscreen() {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    return qpa && (std::string_view(qpa) == "offscreen" || std::string_view(qpa) == "minimal");
}

// Options begin with '-', so a file name never looks like -c or -i.
bool HatKdoDatei(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a.starts_with("-c") || a.starts_with("-i")) return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    theApp.m_cmdzeile = Bilde_CmdZeile(argc, argv);
    if (!HatAnzeige() && !(IstOffscreen() && HatPluginHost(argc, argv))) {
        if (!HatKdoDatei(argc, argv)) {
            std::fprintf(stderr, "KALW: no display found; without one KALW only runs a command file "
                                 "(-c file or -i file).\n");
            return 0;
        }
        theApp.m_signalefangen = true;
        return theApp.Lauf_OhneAnzeige();
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KALW"));
    int rc = 0;
    {
        QtHauptFenster fenster;
        kalw::QtUiHost host(&fenster);
        host.SetStatusBar(fenster.statusBar());
        kalw::SetUi(&host);
        host.SetLanguage(false); // until the settings choose: boxes before that speak German too
        kalw::QtDialogHost dialoge;
        kalw::SetDialogs(&dialoge);
        kalw::Qt_FormAnmelden(kalw::DialogKind::Custowa, Custowa_Form);
        MyProfil_FormAnmelden();
        weiterefilesdialog = WeitereFiles_Zeigen;
        QtDruckPort drucker(&fenster);
        Set_DruckPort(&drucker);
        // A second instance hands its command line over once the start-up is done.
        QtUebergabeServer uebergabe(&fenster);
        uebergabe.Starten_NachStart();
        // The socket of a host named by -Embedding=NAME, once the start-up is done.
        QtPluginServer plugin;
        plugin.Starten_NachStart();
        hauptfenster = &fenster;
        Hilfe_QtEinrichten(&fenster);
        theApp.m_signalefangen = true;
        const bool gestartet = theApp.InitInstance();
        if (gestartet) {
            Signal_QtEinrichten(&fenster);
            Leerlauf_Einrichten();
            app.exec();
            Leerlauf_Beenden();
        }
        Hilfe_QtBeenden();
        Prog_Objekte().dokumente.CloseAllDocuments();
        beendenlaeuft = 0;
        rc = theApp.ExitInstance();
        if (!gestartet && !theApp.Uebergeben()) rc = 1;
        hauptfenster = nullptr;
        Set_DruckPort(nullptr);
        weiterefilesdialog = nullptr;
        kalw::SetDialogs(nullptr);
        kalw::SetUi(nullptr);
    }
    return rc;
}
