// File helpers of the interpreter and the commands: deleting with the program's
// messages, remembering a file's modification time, the file dialog in the
// last-used directory, the further-files dialog, and the test for remote names.
#pragma once

#include "platform/uihost.h"

#include <string>
#include <string_view>
#include <vector>

class CKalDoc;

// Flags of Loesche_DateiVerz.
constexpr int LOESCH_MELDEN = 1;      // report failures (3333 directory, 3054 file) and set dmsflag
constexpr int LOESCH_FRAGEN = 2;      // ask first (3332 directory, 3133 file); anything but Yes keeps it
constexpr int LOESCH_FEHLTMELDEN = 4; // with LOESCH_MELDEN: a missing file or path is reported too

// Deletes a file, or an empty directory. A symbolic link is deleted itself, never
// what it points to. Returns 0 deleted, 1 not deleted.
int Loesche_DateiVerz(std::u16string_view pfad, int flags);

// Stores the file's modification time (100-ns file-time ticks, the scale of every
// stored time) in both time members of doc: m_dateizeit and m_dateizeitgefragt.
// While a remote access works through a temporary file (fernzugriff), or when the
// file's status cannot be read, 0 is stored. Returns 1 when 0 was stored, else 0.
int Merke_DateiZeit(std::u16string_view pfad, CKalDoc* doc);

// Runs a file dialog in the directory of the last file chosen in a dialog
// (letztoeffnenverz; the request's own initialDir wins when it has one): the
// process's current directory is set there for the dialog and restored after it.
// Returns the chosen names, empty when cancelled.
std::vector<std::u16string> FileDialog_DoModal(kalw::FileDialogRequest anfrage);

// Reads one file into a multi-file area, framed by its open-header records (the
// reader with mode 'M'). Returns the reader's result: 0, MELD_ZULANG (read whole,
// records split) or the message number of a failure, errno holding the system's
// error; nothing is reported.
short Lese_MehrfachDatei(std::u16string_view pfad, CKalDoc* doc);

// Opens what a file dialog returned into doc. One name: doc opens it as its
// document (File Open), read-only when nurlesen; its name becomes the area's file
// name; result 1. Several names: they are read in name order into doc as a
// multi-file area (dateilauf set meanwhile, the code chosen from all of them at
// the end); the area is renumbered when needed and its views updated after each
// file. A file that cannot be read is reported ("%s\n%s\n\n%s": message, name,
// system error) and ends the loop with -1; the cancel entry (dateilauf cleared)
// ends it after the current file. Result: the number of files read; -1 also for
// an empty list or a null area.
int Oeffne_MehrfachDateien(const std::vector<std::u16string>& namen, CKalDoc* doc, bool nurlesen);

// True when the name carries a transfer-profile suffix (" R=" or " r=").
bool Is_FernDatei(std::u16string_view name);

// The further-files dialog over the last-used files (installed by the dialogs;
// null shows nothing). flag is the caller's open-mode flag.
extern void (*weiterefilesdialog)(unsigned char flag);
// Shows the further-files dialog and gives the keyboard focus back (plug-in mode).
void Show_WeitereFiles(unsigned char flag);
