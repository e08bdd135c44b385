// Entry of the kalw program. Without a display (no DISPLAY or WAYLAND_DISPLAY, or
// the offscreen platform) only a run with a command file makes sense: -c or -i run
// headless, the messages go to standard error, and the exit code is the one the
// command language set. With a display the program loads its window part
// (kalw-fenster.so, shell/qt/kalw_fenster_main.cpp) and hands over to it. Qt's
// window libraries come with that part only: loading them took about 20 ms, a
// third of a headless run's start.
#include "shell/cmdzeile.h"
#include "shell/kalapp.h"
#include "shell/pfade.h"
#include "platform/ustring.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <strings.h>
#include <string>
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

// Loads the window part from the program's own folder (never through the
// library search path, nor from the working folder) and runs it.
int Fenster_Lauf(int& argc, char** argv) {
    const std::u16string programm = Pfad_ProgrammDatei();
    if (programm.empty() || programm.front() != u'/') {
        std::fprintf(stderr, "KALW: the program's own file is unknown, so is its window part.\n");
        return 1;
    }
    const std::string teil = kalw::NameToNative(Pfad_FensterTeil(programm));
    void* modul = dlopen(teil.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!modul) {
        std::fprintf(stderr, "KALW: the window part cannot be loaded: %s\n", dlerror());
        return 1;
    }
    using Lauf = int (*)(int*, char**);
    const auto lauf = reinterpret_cast<Lauf>(dlsym(modul, "kalw_fenster_lauf"));
    if (!lauf) {
        std::fprintf(stderr, "KALW: %s is no window part of this program.\n", teil.c_str());
        return 1;
    }
    // The part stays loaded: objects it made may be destroyed at exit.
    return lauf(&argc, argv);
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
    return Fenster_Lauf(argc, argv);
}
