// The command line of kalw: the state the scanner (CKalApp::Ausw_CmdZeile)
// leaves for the start-up, the text built from the program's arguments, and the
// hand-over of a command line to a running instance.
//
// Options begin with '-' only, so "kalw /home/u/x.txt" opens that file; the one
// slash word kept is the whole token "/dde".
#pragma once

#include "interp/kdodatei.h" // startkdo, batchdatei, inputparams

#include <string>
#include <string_view>

// Longest value of -c, -i and -p: their buffers hold 256 characters with the end mark.
constexpr size_t CMD_PFADMAX = 255;

extern std::u16string prviniverz;  // -p: folder of the private settings file, with its trailing '/'
extern short batchindex;           // -i: index of the token holding the command file's name, 0 none
extern unsigned char ddestart;     // started with /dde
extern int geoeffnet;              // some token opened or started something; never reset
// Folder against which relative names of a handed-over command line are taken
// (the sender's current directory); empty: the current directory.
extern std::u16string cmdbasisverz;

// The command line as the scanner reads it, from the program's arguments (argv[1]
// on): arguments joined by one blank; one that holds a blank, is empty or begins
// with a quote is enclosed in apostrophes, or in double quotes when it holds an
// apostrophe. An option argument (-pname) with a blank in its value is written
// -p'name'. Names convert losslessly from their bytes.
std::u16string Bilde_CmdZeile(int argc, const char* const* argv);

// Runs the start-command file (-c) and then the command file (-i) when they were
// given, each followed by Post_ProgEnde when HALT asked for the end meanwhile.
// Returns 1 when one of them could not be run (reported), else 0.
int Ausf_StartDateien();

// Hand-over to a running instance. The bytes a second instance sends: the command
// line as UTF-16LE with its terminating zero, then the sender's current directory,
// also UTF-16LE and zero-terminated, so that the receiver finds relative names.
std::string Bilde_Uebergabe(std::u16string_view cmdzeile, std::u16string_view verz);
// The receiving instance evaluates those bytes with CKalApp::Empf_Uebergabe.
