// File services that the store, the reader, the writer, the interpreter and the
// file-system commands share: the expansion of %NAME% in paths, the progress
// display of the reader and writer, the multi-file test and the current file of
// multi-file areas, the key of indexed files, the report after an OPEN-mode file
// could not be replaced, and the replacement of a file by its temporary file.
// The backup copy before a file is overwritten is Make_Backup
// (fileio/sicherungskopie.h); the new text positions of OPEN-mode records after
// a write are Update_OpenPositions (fileio/schreiber.h).
#pragma once

#include "core/satz.h"

#include <cstdint>
#include <string>
#include <string_view>

class CKalDoc;

// Longest expanded text and longest variable name of Expand_EnvVars.
inline constexpr size_t UMGTEXT_MAX = 2000;
inline constexpr size_t UMGNAME_MAX = 39;

// Replaces every %NAME% (a name of 1 to 39 characters naming an environment variable) by its
// value; other '%' stay as written and the scan goes on behind them. The result stops before
// it would pass 2,000 characters; a trailing '/' is removed unless the result is the root alone.
std::u16string Expand_EnvVars(std::u16string_view text);
// The same in a static buffer that the next call overwrites; null reads as empty.
const char16_t* Expand_EnvVars(const char16_t* text);

// Progress of reading (modus 0) and writing (1) as "RD: nn%" or "WR: nn%" in the first
// pane of the status line, each percentage once; modus 2 forgets the last one shown.
// Silent below 100,000 (reading) or 2,000 (writing) units of total, and while a command
// file (-i) or the start command file (-c) runs. Drains the message queue once per step.
// Nothing is shown until `fortschrittverzug` milliseconds have passed since the last
// modus 2: a read or write that ends sooner neither paints the window in between
// nor waits for its events.
void Show_Progress(int modus, int64_t fertig, int64_t gesamt);
extern int fortschrittverzug; // milliseconds, 500; 0 shows progress from the start

// 1 when the area is a multi-file area: its first record with text (placeholders passed
// over) is held in memory and begins with the begin marker, its last one with the end
// marker. Otherwise 0, and the area's current-file name is dropped.
int Check_MultiFile(CKalDoc* area);

constexpr int AKTDATEI_LEN = 261; // characters of a current-file name buffer, with the NUL

// The file path of an open-header record of a multi-file area. With ziel (of
// AKTDATEI_LEN characters) the path goes there and the result is 1 (begin record)
// or 2 (end record); without it the path becomes the area's current-file name,
// the status line follows, and the result is 0. Otherwise: 11 no record, 12 the
// text is not at hand, 13 no open-header record, 14 no multi-file area, 15 no
// working buffer, 16 the closing marker is missing.
int Get_OpenHeaderName(CKalDoc* area, const FarRef& satz, char16_t* ziel);
// The current-file name of a multi-file area into puffer (AKTDATEI_LEN
// characters); empty for other areas.
void Get_AktDateiName(CKalDoc* area, char16_t* puffer);
// Stores a non-empty name as the current-file name of a multi-file area and
// refreshes the status line.
void Set_AktDateiName(CKalDoc* area, const char16_t* name);

// The key of an indexed-file record: its first 8 characters as a decimal line number
// (1/10000 units). A non-digit among them or the value 0 adds 1 to *fehler and gives 0.
int32_t Get_IsamKey(const char16_t* text, int* fehler);

// After a file of an OPEN-mode area could not be replaced (kind 1: the data are in the
// temporary file) or reopened (any other kind): marks the area to be closed and reports
// ERR 3376 or 3377 with the file name in front.
void Show_WriteTempError(CKalDoc* doc, std::u16string_view dateiname, int art);

// Puts the finished temporary file temp in the place of ziel in one step (ziel need not
// exist; its permissions and symlinks are kept). Returns 0, or 3070 after ERR 3371 with
// both names and the system's text; temp then stays and dmsflag is set.
int Replace_FileByTemp(std::u16string_view temp, std::u16string_view ziel);
