// The program's global objects: built before the application starts, in the
// order of their members below, and destroyed in the reverse order after it has
// ended. Reset_ProgKontext gives tests (and a restart) a clean program.
#pragma once

#include "platform/docview.h"

#include <list>
#include <string>
#include <vector>

constexpr int PROGTAST_ANZ = 37;     // program keys F7, F8+A..Z, F8+0..9
constexpr int SUCHBEGRIFF_ANZ = 5;   // search kinds that keep a term (0..4)
constexpr int ERSETZBEGRIFF_ANZ = 2; // replace kinds (0, 1)
constexpr int OUTLINETEXT_ANZ = 100;

// Objects whose type is not built yet join at their place in this order:
// the FTP control socket and the two data sockets after ftarbtext; the seven
// record lists before suchbegriff; the two procedure windows (WINDEF, WINOUT)
// after umgebliste; the screen font after clipliste; the application object
// before dokumente, which holds its list of work areas.
struct ProgObjekte {
    std::u16string ftarbtext;                        // transfer work text (remote file access)
    std::u16string suchbegriff[SUCHBEGRIFF_ANZ];     // remembered search terms by kind
    std::u16string ersetzbegriff[ERSETZBEGRIFF_ANZ]; // remembered replace terms by kind
    std::u16string letztsuchtext;                    // last search text
    std::u16string progtasttexte[PROGTAST_ANZ];      // program-key texts
    std::u16string apptext;                          // application text
    std::list<std::u16string> letztedateien;         // last-used files, newest first
    std::vector<void*> treearbliste;                 // tree work list; elements owned by the tree
    std::vector<void*> umgebliste;                   // environment list of SETENV; elements owned there
    std::vector<void*> druckliste;                   // print list; elements owned by printing
    std::list<void*> clipliste;                      // clipboard source list; elements owned there
    kalw::CDocManager dokumente;                     // the work areas; closes those left at the end
    std::u16string outlinetexte[OUTLINETEXT_ANZ];    // texts of the outline parsers

    ProgObjekte();
};

// The objects of this run.
ProgObjekte& Prog_Objekte();

// A clean program context, as before start-up: closes every work area, destroys
// the global objects in reverse order and builds them anew, and puts the state of
// every module back to its start values (the resets the modules register,
// core/modulreset.h: the program-wide variables of core/kalglobals.h, the
// options, the variables, the packer, the TLS session cache ...). What
// start-up loads (code tables, settings) is not loaded again: a test that needs
// it loads it after the reset. The hooks of the old document list (frames,
// recent files) are gone with it.
void Reset_ProgKontext();
