// Services that opening, saving and closing a work area call, declared in the
// least form they need until their owners' code is in the tree (stand-ins in
// dokdatei_seam.cpp): the reader and writer cores, the file helpers of the
// interpreter, the File Open body, the remote file access, ZIP elements, the
// file-send connection and the autosave.
#pragma once

#include "fileio/zipname.h"

#include <cstdint>
#include <string>
#include <string_view>

class CKalDoc;
class CKalView;

// ---- Reader core ----

constexpr short MELD_ZULANG = 3060; // lines were split into pieces (the read is complete)
struct ReadFileParams {
    std::u16string_view name;
    CKalDoc* doc = nullptr;
    unsigned char encoding = 0;
    char16_t modus = u'M';
    unsigned char multi = 0;
    unsigned char bereich = 0;
    unsigned char lenkind = 0;
    short fixlen = 0;
    char16_t inputkind = u' ';
    unsigned char key = 0;
    unsigned char keycharflag = 0;
    unsigned char keychar = 0;
    unsigned char location = 1;
    const char16_t* display = nullptr;
};
// Reads the file into p.doc: 0 or a message number; errno says why.
short Read_FileData(const ReadFileParams& p);
// 1 while one file of a multi-file area is saved (1) or saved under a new name (2).
extern unsigned char multisichern;

// ---- Writer core ----

struct WriteFileParams {
    std::u16string_view name;
    CKalDoc* doc = nullptr;
    unsigned char intern = 0;
    unsigned char nomark = 0;
    unsigned char append = 0;
    unsigned char range = 0;
    unsigned char recmode = 0;
    unsigned char key = 0;
    int64_t* outrecords = nullptr;
    int64_t* outbytes = nullptr;
    short fixlen = 0;
    unsigned char reopen = 0;
};
// Writes p.doc (atomically for a regular file): 0 or a message number; the last
// error (kalw::Fehler_GetLetzter) says why.
short Write_FileData(const WriteFileParams& p);
// 0 nothing to ask, 1 overwrite the remote file anyway, 2 not.
int Check_RemoteNewer(CKalDoc* doc, std::u16string_view name, const unsigned char gelesen[8],
                      const unsigned char aktuell[8]);

// ---- File helpers of the interpreter, File menu, autosave ----

extern unsigned char kdoaktiv;          // a command line runs
extern std::u16string letztoeffnenverz; // directory of the last file chosen in a dialog
// Remembers the file's modification time in doc (0 when it cannot be read).
int Merke_DateiZeit(std::u16string_view pfad, CKalDoc* doc);
// True when the name carries a transfer-profile suffix (" R=" or " r=").
bool Is_FernDatei(std::u16string_view name);
// 0 the file on disk is not newer than remembered, 1 overwrite it anyway, 2 not.
int Check_FileNewer(std::u16string_view name, int64_t zeit, CKalDoc* doc);
// A short result in the status line.
void Show_StatusText(std::u16string_view text);
// The File Open body: chooses files and opens them (into leerarb when set).
void File_OpenAllg();
// Deletes the area's autosave file.
void Loesche_AutosaveArb(CKalDoc* doc);

// ---- Remote file access ----

// Runs a remote file operation; 0, 3344 when a file password is wanted, or a
// failure it has reported.
int FernCall(CKalDoc* doc, CKalView* view, const char16_t* operation, const char16_t* text, int laenge,
             char16_t modus, int prefixgeaendert, int bereich, int key);
// The remote file's status: its modification time and the one stored at reading.
int Get_RemoteStatus(CKalDoc* doc, CKalView* view, std::u16string_view name, unsigned char zeit[8],
                     unsigned char gelesen[8]);
// The MY-profile follow-up after a menu save.
void Run_ProfileAfterWrite(CKalDoc* doc);
// The file-password prompt of a remote write: true with the password entered.
bool Frage_FernPasswort(CKalDoc* doc, std::u16string& passwort);

// ---- ZIP elements ----

int Zip_SplitName(std::u16string_view name, ZipName* split);
int Zip_WriteElement(const ZipName& split, CKalDoc* doc, int anhaengen, int bereich, int key,
                     int ueberschreiben);
void Tab_UmsetzArb(CKalDoc* doc, CKalView* view, int richtung);

// ---- File-send connection ----

// Sends the area back to the peer: 0 sent, anything else failed (reported).
int Fsend_Schreiben(CKalDoc* doc);
// Sends a command over the area's connection (modus 2: at once) and, for
// "$CLOSEPORT$", closes its socket.
void Fsend_Kommando(CKalDoc* doc, const char16_t* kdo, int modus);
