// Entry of the kalw program. Without a display the program runs headless;
// with one it starts the Qt application and its main window.
#include "platform/qt/uihost_qt.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <cstdio>
#include <cstdlib>

static bool HaveDisplay() {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    if (qpa && *qpa) return std::string_view(qpa) != "offscreen" && std::string_view(qpa) != "minimal";
    return (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) ||
           (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
}

int main(int argc, char** argv) {
    if (!HaveDisplay()) {
        std::fprintf(stderr, "KALW: no display found; the editor needs a window system to start.\n");
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KALW"));
    QMainWindow win;
    win.setWindowTitle(QStringLiteral("KALW"));
    auto* host = new kalw::QtUiHost(&win);
    host->SetStatusBar(win.statusBar());
    kalw::SetUi(host);
    win.setCentralWidget(new QLabel(QStringLiteral("KALW")));
    win.resize(900, 600);
    win.show();
    const int rc = app.exec();
    kalw::SetUi(nullptr);
    delete host;
    return rc;
}
