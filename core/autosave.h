// Autosave, recovery and the clean-up of temporary files.
//
// Temporary and batch files of an instance are named from the templates of the
// start-up, "KALW_" + the ten-digit process id + "_@" + three characters + an
// extension beginning with TMP or BAT. A file is left by an ended instance when no
// running instance has that process id and nobody holds a lock on the file.
#pragma once

#include <string>
#include <string_view>

class CKalDoc;

// Name patterns of the temporary and batch files of every instance.
inline constexpr char16_t TEMPMUSTER_TMP[] = u"KALW_??????????_@???.TMP*";
inline constexpr char16_t TEMPMUSTER_BAT[] = u"KALW_??????????_@???.BAT*";

// Deletes the files matching muster in the private temporary folder
// (Get_TempPrivat) that belong to this user and were left by an instance that no
// longer runs. A file that cannot be deleted is reported (3054, dmsflag).
void Loesche_TempDateien(std::u16string_view muster);
// Deletes this instance's temporary and batch files in every folder they went to
// in this run, and closes its journal of temporary files (at the end of the program).
void Loesche_EigTempDateien();
// The start-up clean-up of what ended runs of this user left, each thing only when
// nobody holds a lock on it: the temporary files beside their targets that the
// journals of ended runs name (platform/tempjournal.h), the staging folders of
// ZIP elements of instances that no longer run, the lock files of such instances,
// and the settings writer's temporary files (".<name>.XXXXXX" beside the settings
// files, older than a minute). Then it opens this instance's own journal.
void Loesche_Hinterlassenes();

// Autosave copies live in the autosave folder (adir, the default one private to
// the user): "KALW_<process id>_<area number>_<computer>.ASV" holds the area's
// records as a save would write them, the info file beside it (last letter 'N')
// the area's file name, remote name and profile, file time, code and number. Both
// are 0600 and replace their previous versions in one step, so a crash during an
// autosave leaves the previous copy. From its first copy to its end an instance
// holds an flock on "KALW_<process id>_<computer>.ASL" there: copies whose lock
// nobody holds are orphaned.

// Writes the area's autosave copy and its info file. 0 when written; 1 when
// nothing was written (refused in this state, or failed: ERR 3117).
int Autosave_Arb(CKalDoc* doc);
// Deletes the area's autosave and info file of this instance (after a save).
void Loesche_AutosaveArb(CKalDoc* doc);
// Deletes this instance's autosave and info files and then its lock file (at the
// end of the program).
void Loesche_EigAutosave();
// Writes the copies of every modified user area whose copy is missing or older
// than its last change (when the program is asked by a signal to end). Returns
// the number of copies written.
int Autosave_Alle();
// The recovery at start-up: reads the autosave files of ended instances back after
// asking. 1 when autosave files were looked at, else 0. An autosave copy older
// than the last change of its file on disk is read back only after a question
// that shows both times; declined, it is deleted.
int Autosave_Wiederherst();
// The autosave folder in use: adir with its variables expanded and a trailing
// '/'; empty when autosave is off or the folder was refused in this run.
std::u16string Autosave_Verz();
// Checks that the autosave folder verz (variables not yet expanded) is the user's
// own, as the private temporary folder must be: a symbolic link, another user's
// folder or one others may write is refused, never repaired; the first refusal of
// a folder is reported (MSG 3590 with its reason) and switches autosave and
// recovery off for the run. 0 when it may be used (or cannot be looked at: then
// the copy reports), 1 when refused.
int Autosave_VerzPruefen(std::u16string_view verz);
// The name of the autosave copy of area number doknum of the instance pid.
std::u16string Autosave_Name(int pid, int doknum);
// True for a name of an autosave copy ("KALW_*.ASV" in the autosave folder): an
// internal file, never a recent file.
bool Ist_AutosaveKopie(std::u16string_view name);
