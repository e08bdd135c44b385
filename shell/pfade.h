// Where kalw finds its settings, code-page, highlighting and help files, and where
// the user's own files live. Init_Pfade runs first at start-up, before anything
// reads a setting; the store's four settings files, codepagefile, loadpath,
// benutzerverz and shlinifile (core/kalglobals.h) are set with the help paths below.
//
// The data directory is the program's own folder, where the build copies the data
// files; an installed program (.../bin/kalw) finds them in .../share/kalw instead.
#pragma once

#include <string>

extern std::u16string standardhelpfile; // start page of the HTML help: data directory + "help/index.html"
extern std::u16string helpfilehlp;      // help of the plain help mode; the same pages
extern std::u16string helpfilechm;      // help of the HTML help mode (HelpMode); the same pages

// Fills every location from the running program's file (/proc/self/exe).
void Init_Pfade();

// The same for a given program file (an absolute path).
void Init_PfadeFuer(const std::u16string& programmdatei);

// Full path of the running program's file; empty when the system does not tell.
std::u16string Pfad_ProgrammDatei();

// The data directory of the program file, with a trailing '/'.
std::u16string Pfad_DatenVerz(const std::u16string& programmdatei);

// The program's window part, the module it loads to open a window: kalw-fenster.so
// beside the program, or for an installed program (.../bin/kalw) in
// .../libexec/kalw when it is there.
std::u16string Pfad_FensterTeil(const std::u16string& programmdatei);
