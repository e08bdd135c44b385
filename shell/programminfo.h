// The texts that name this build of the program, as the splash window and the
// about box show them.
#pragma once

#include <string>

// Version of the plug-in interface while serving a plug-in host; set by the host side.
extern std::u16string pluginversion;

// "Version 0.1 (0) - 64-Bit": version, build number and the word size.
std::u16string Programm_Version();
// The date and time of the build followed by " Unicode".
std::u16string Programm_Build();
// The about box's version text: in plug-in mode "KALW " + version + "\nPLUGIN Version " + pluginversion.
std::u16string Programm_InfoVersion();
// The three lines of the splash window below the version: user, computer, instance group.
std::u16string Programm_Benutzer();
std::u16string Programm_Rechner();
std::u16string Programm_Gruppe();

// The splash window's switch and display time in seconds (0 or 1: 3.5 seconds).
extern int splashein;
extern short splashzeit;
// Allows the splash window (flag 1) or not (0).
void Splash_Ein(int flag);
