// The window part of the kalw program, a module the program (shell/kalw_main.cpp)
// loads only when it opens a window: it starts the Qt application and its main
// window. Its code calls the engine in the program, which exports its symbols for
// it. SIGTERM, SIGHUP and SIGINT first write the autosave copies of modified areas
// (interp/signalende.h).
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "dialogs/qt/dialoghost_qt.h"
#include "dialogs/weiterefiles.h"
#include "interp/dateihilfen.h"
#include "platform/qt/uihost_qt.h"
#include "shell/qt/uebergabe_qt.h"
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

// The program's main hands over here once it has taken the command line and found
// a display (or a plug-in host on the offscreen platform). argc lives in main, as
// QApplication needs.
extern "C" __attribute__((visibility("default"))) int kalw_fenster_lauf(int* argc, char** argv) {
    QApplication app(*argc, argv);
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
