// Start-up of the program with its Qt main window, through the real start-up
// (CKalApp::InitInstance) on the offscreen platform (or the display named by
// QT_QPA_PLATFORM): from the start to the idle main window without a file, and
// from the start to the first paint of the view of a file of 2,000,000 records
// of 80 characters. For comparison the same file is opened without windows
// (the application's READ alone). Settings, state and temporary files go into a
// private folder that is removed afterwards.
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "platform/qt/uihost_qt.h"
#include "platform/ustring.h"
#include "shell/kalapp.h"
#include "shell/qt/hauptfenster_qt.h"
#include "view/qt/kalviewwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Uhr = std::chrono::steady_clock;
namespace fs = std::filesystem;
constexpr int SAETZE = 2000000;
constexpr int SATZLAENGE = 80;
constexpr int RUNDEN = 3;

// Boxes answer with their first button: nothing waits for a user.
class BenchHost : public kalw::QtUiHost {
  public:
    int MessageBox(const kalw::BoxRequest& r) override {
        return r.buttons == kalw::BOX_YESNOCANCEL || r.buttons == kalw::BOX_YESNO ? kalw::ID_YES
                                                                                  : kalw::ID_OK;
    }
};

// Notes the first paint of an edit view.
class Maler : public QObject {
  public:
    bool gemalt = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && dynamic_cast<KalViewFlaeche*>(o)) gemalt = true;
        return false;
    }
};

bool Erzeuge(const std::string& pfad) {
    std::FILE* f = std::fopen(pfad.c_str(), "wb");
    if (!f) return false;
    std::string zeile(SATZLAENGE + 1, 'x');
    zeile[SATZLAENGE] = '\n';
    bool ok = true;
    for (int i = 0; i < SAETZE && ok; ++i) {
        std::snprintf(zeile.data(), 11, "%09d ", i);
        zeile[10] = static_cast<char>('a' + i % 26);
        ok = std::fwrite(zeile.data(), 1, zeile.size(), f) == zeile.size();
    }
    return std::fclose(f) == 0 && ok;
}

void Aufraeumen() {
    theApp.ExitInstance();
    Prog_Objekte().dokumente.CloseAllDocuments();
    beendenlaeuft = 0;
    Reset_ProgKontext();
    Handle_Areas(0);
    hauptfenster = nullptr;
}

// Seconds from the start with the command line to the idle main window whose
// views (when it opens a file) have painted once.
double Start_Fenster(const std::u16string& zeile, bool mitdatei, BenchHost& host) {
    Maler maler;
    qApp->installEventFilter(&maler);
    const auto t0 = Uhr::now();
    double s = -1;
    {
        QtHauptFenster fenster;
        host.SetMainWindow(&fenster);
        hauptfenster = &fenster;
        theApp.m_cmdzeile = zeile;
        if (theApp.InitInstance()) {
            while (mitdatei && !maler.gemalt)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            QApplication::processEvents(); // what the first paint left to do
            s = std::chrono::duration<double>(Uhr::now() - t0).count();
        }
        Aufraeumen();
        host.SetMainWindow(nullptr);
    }
    qApp->removeEventFilter(&maler);
    return s;
}

// Seconds the application takes to open the file into an area, without windows.
double Nur_Lesen(const std::u16string& pfad) {
    HauptFensterStumm stumm;
    hauptfenster = &stumm;
    theApp.m_cmdzeile = u"-e";
    double s = -1;
    if (theApp.InitInstance()) {
        const auto t0 = Uhr::now();
        CKalDoc* doc = theApp.OpenDocumentFile(pfad);
        s = std::chrono::duration<double>(Uhr::now() - t0).count();
        if (!doc || doc->m_liste.satzanz != SAETZE) s = -1;
    }
    Aufraeumen();
    return s;
}

void Zeige(const char* was, double s) {
    std::printf("%-44s %8.3f s\n", was, s);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string muster = "/tmp/kalw-start-bench-XXXXXX";
    if (!::mkdtemp(muster.data())) return 1;
    const fs::path verz = muster;
    for (const char* v : {"home", "cfg", "state", "run", "tmp"})
        fs::create_directories(verz / v);
    ::setenv("HOME", (verz / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (verz / "cfg").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (verz / "state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (verz / "run").c_str(), 1);
    ::setenv("TMPDIR", (verz / "tmp").c_str(), 1);
    for (const char* v : {"TMP", "TEMP", "APPDATA"})
        ::unsetenv(v);

    const auto a0 = Uhr::now();
    QApplication app(argc, argv);
    Zeige("Qt application object", std::chrono::duration<double>(Uhr::now() - a0).count());
    BenchHost host;
    kalw::SetUi(&host);

    const std::string datei = (verz / "gross.txt").string();
    int rc = 0;
    if (!Erzeuge(datei)) {
        std::fprintf(stderr, "cannot write %s\n", datei.c_str());
        rc = 1;
    }
    const std::u16string pfad = kalw::NameFromNative(datei);
    for (int r = 0; r < RUNDEN && rc == 0; ++r) {
        const double leer = Start_Fenster(u"", false, host);
        const double lesen = Nur_Lesen(pfad);
        const double fenster = Start_Fenster(pfad, true, host);
        if (leer < 0 || lesen < 0 || fenster < 0) {
            std::fprintf(stderr, "a start failed\n");
            rc = 1;
            break;
        }
        std::printf("round %d\n", r + 1);
        Zeige("  start, no file, to the idle main window", leer);
        Zeige("  open 2,000,000 records without windows", lesen);
        Zeige("  start with them to the first painted view", fenster);
        Zeige("  difference", fenster - lesen);
    }
    kalw::SetUi(nullptr);
    std::error_code ec;
    fs::remove_all(verz, ec);
    return rc;
}
