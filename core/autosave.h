// Autosave, recovery and the clean-up of temporary files.
//
// Temporary and batch files of an instance are named from the templates of the
// start-up, "KALW_" + the ten-digit process id + "_@" + three characters + an
// extension beginning with TMP or BAT. A file is left by an ended instance when no
// running instance has that process id and nobody holds a lock on the file.
#pragma once

#include <string_view>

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

// Deletes this instance's autosave and info files (at the end of the program).
void Loesche_EigAutosave();
// The recovery at start-up: reads the autosave files of ended instances back after
// asking. 1 when autosave files were looked at, else 0.
int Autosave_Wiederherst();
