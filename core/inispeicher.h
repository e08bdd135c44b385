// The layered settings store: every persistent setting is a key in up to four
// INI files, read in a fixed order so that a private file (-p) overrides the
// user's standard file, which overrides the system files beside the program.
// Failed writes are counted per file and reported together by Ini_MeldFehler.
// The limit check Check_Grenzwerte lives here too.
#pragma once

#include <string>

// Levels of the store (IniEbene). Level 0 means any level when reading and
// "the private file when there is one, else the standard file" when writing.
enum IniEbene { INI_ALLE = 0, INI_PRIVAT = 1, INI_STANDARD = 2, INI_SYSTEM = 3, INI_SYSTEM_ZUB = 4 };

// Absent markers: a missing integer reads as 12345, a missing string as "@@__~~";
// stored values equal to them are taken for missing.
constexpr int INI_FEHLT_INT = 12345;
inline constexpr char16_t INI_FEHLT_STRING[] = u"@@__~~";
// Ini_LeseString returns at most INI_PUFLEN - 1 characters.
constexpr int INI_PUFLEN = 512;

inline constexpr char16_t INI_PROFILNAME[] = u"KALW.INI";
inline constexpr char16_t INI_PROFILNAME_ZUB[] = u"KALW-ZUB.INI";

// Full paths of the four files; an empty path means the file is not in use
// (prvinifile without -p). Set at start-up by Ini_SetzePfade or Ini_InitPfade.
extern std::u16string prvinifile;
extern std::u16string standardinifile;
extern std::u16string systeminifile;
extern std::u16string systeminifile_zub;

// Failed writes per level 0..3 (0: writes for which no file was chosen; 4 unused)
// and the errno value of the last failure per level.
extern int inifehler[5];
extern int inifehlercode[5];

// Sets the four paths; relative paths are made absolute against the current
// directory, so a later change of directory does not move the files.
void Ini_SetzePfade(const std::u16string& privat, const std::u16string& standard,
                    const std::u16string& system, const std::u16string& systemZub);

// The user's standard file: $APPDATA/ZUB/KALW.INI when APPDATA is set, else
// ${XDG_CONFIG_HOME:-$HOME/.config}/ZUB/KALW.INI. Empty when no base is known.
std::u16string Ini_StandardPfad();

// Sets the standard and both system files from the environment and the program
// directory (the private file is left as it is) and creates the standard file's
// folder when missing (mode 0700). A failure to create it is ignored: writes
// then fail and are reported.
void Ini_InitPfade(const std::u16string& programmverz);

// Reports (a warning, Meld_MSG) when the standard file's folder lets anyone but
// its owner in (any group or other permission bit), as settings hold command
// lines and transfer profiles; the folder is left as it is, the user decides.
// Returns 1 when reported, else 0.
int Ini_PruefeOrdner();

// Reports (an error, Meld_ERR, naming the file) each settings file of the levels
// that is a folder, a named pipe, a device or larger than the profile functions
// read: its settings are not read, and a save into it fails. Returns the count.
int Ini_PruefeDateien();

// Integer value of [sektion] schluessel. Level 0 searches private, standard,
// system and second system file and takes the first value that is not 12345;
// levels 1 to 4 read only that file. *ebeneaus (when given) gets 1, 2 or 3 (the
// second system file reports 3), or 0 with the default when nothing was found.
int Ini_LeseInt(const char16_t* sektion, const char16_t* schluessel, int vorgabe, int ebene,
                int* ebeneaus = nullptr);

// The same for strings. Returns a shared buffer (overwritten by the next call)
// with the first value that differs from "@@__~~", cut to 511 characters; when
// none is found, the caller's vorgabe pointer itself and level 0.
const char16_t* Ini_LeseString(const char16_t* sektion, const char16_t* schluessel, const char16_t* vorgabe,
                               int ebene, int* ebeneaus = nullptr);

// Writes the value as "%d". Levels 0 and 1 write the private file when there is
// one; else levels 0 and 2 the standard file; level 3 the system file; anything
// else writes nothing and counts a failure at index 0. Returns nonzero on success,
// 0 on failure (counted in inifehler / inifehlercode at the file's level).
int Ini_SchreibInt(const char16_t* sektion, const char16_t* schluessel, int wert, int ebene);

// The same for strings. A value that begins with a quote is written enclosed in
// apostrophes, because reading removes one pair of enclosing quotes. A null value
// deletes the key; a null key deletes the whole section (with a null value the
// message queue is drained before and after).
int Ini_SchreibString(const char16_t* sektion, const char16_t* schluessel, const char16_t* wert, int ebene);

// The level-0 write file: the private file when there is one, else the standard file.
int Ini_SchreibEbene();

// A save of many keys (the end of a run): between Ini_SicherungBeginn and
// Ini_SicherungEnde the level-0 write file is one batch of the profile functions:
// locked against other instances, read once and written once, so a killed save
// leaves the old file and two instances saving at once keep each other's changes.
// Inside a save, a level-0 write of the value this process last read (level 0) or
// wrote for that key is skipped when the file already holds the key: the stored
// value is then the same or newer, from another instance. Failures to lock, read
// or write count at the file's level like failed writes. Saves nest by count.
void Ini_SicherungBeginn();
void Ini_SicherungEnde();
bool Ini_InSicherung();

// A change of many keys in one level's file (a level's MY profiles or user-toolbar
// buttons: a section deleted and written anew): from Ini_EbeneBeginn to the matching
// Ini_EbeneEnde the file that writes of that level go to is one batch of the profile
// functions, locked against other instances and written once at its end, so a
// killed save leaves the old file and nobody reads the section half written. Both
// return 0 or an errno value, which counts at the file's level like a failed write;
// after a failed begin the writes inside fail without touching the file, and the
// end must still be called. Batches of one file nest by count.
int Ini_EbeneBeginn(int ebene);
int Ini_EbeneEnde(int ebene);

// Level-0 writes into a file that is not the run's own for a while (the settings
// saved under another name): Ini_UmleitenBeginn makes pfad the private file;
// Ini_UmleitenEnde gives the run its own private file back (none when it had none)
// and forgets what the writes in between took for stored, so the next save into
// the run's own file still writes every change. Not nested.
void Ini_UmleitenBeginn(const std::u16string& pfad);
void Ini_UmleitenEnde();

// Reports the failed writes of the private, standard and system file (message
// 3418 per file) and resets their counters. Returns 0 when there were none. With
// frage set, failures in the private or system file and none in the standard file,
// asks (3470) whether to save into the standard file instead: 1 for Yes, 0 for No.
// Otherwise the report is an error message and the result is the failure count of
// the last file (private, standard, system) that had failures.
int Ini_MeldFehler(int frage);

// Clamps the limits taken from settings and options: maxsatzlen to 1024..32767,
// zellmin to 32..2048 and at most maxsatzlen, then at least 36 and up to a multiple
// of 8; satzpuflen and zellslotlen follow from the clamped maxsatzlen.
void Check_Grenzwerte();
