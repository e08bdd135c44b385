// The working directories of the program: checks of the backup, autosave and
// temporary directories with their messages, and the lookup of the temporary
// directory with its fall-back chain.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Checks dir (null: bdir), asking before it is created; the default folder
// (Opt_StatusVerz) is created without a question, mode 0700. With mode 2 an empty directory is
// refused; with mode 1 an extension that is given but empty is refused. Returns the directory,
// or nullopt after a failed check or a refusal (reported).
std::optional<std::u16string> Check_BackupVerz(std::optional<std::u16string_view> dir,
                                               std::optional<std::u16string_view> ext, int mode);
// Checks dir (null: adir), asking before it is created (the default folder as
// for Check_BackupVerz). With flag 1 and a non-zero check word
// an empty directory is refused (reported); so is a folder that is not the
// user's own (Autosave_VerzPruefen, which then switches autosave off for the
// run). Returns the directory, or nullopt.
std::optional<std::u16string> Check_AutosaveVerz(std::optional<std::u16string_view> dir, unsigned char flag,
                                                 int check);

// Modes of Get_TempVerz.
constexpr int TEMP_START = 0;    // start-up check
constexpr int TEMP_NORMAL = 1;   // normal use
constexpr int TEMP_AUFRAEUM = 2; // removal of stale temporary files
constexpr int TEMP_OPTION = 4;   // the options page checks its own text

// The temporary directory to use. dir (null: tdir) is checked, and created after asking in
// modes 1 and 4 (only tested in the others); a usable non-empty one is returned as written.
// Otherwise, in modes 1 and 4 only: a given dir fails (an empty one with a message); without
// one the first usable of $TMP, $TEMP, $TMPDIR and /tmp (unset variables are passed over) is
// taken, and the program's private per-user folder in it is returned; tdir is not changed, so
// every call searches again. When none serves, the user is asked for a directory, which then
// becomes tdir. nullopt when nothing serves.
std::optional<std::u16string> Get_TempVerz(std::optional<std::u16string_view> dir, int mode);

// The folder every temporary file of the program goes to (page files, batch files,
// staged ZIP elements, the journal): the private per-user folder (mode 0700,
// platform/tempverz.h) below the configured directory tdir when that passes the
// check of mode, else below the first of the fall-back chain; a shared directory is
// never written into directly. A private folder that is refused (a link, another
// user's, open to others) is passed over for the next candidate, and the first
// refusal of each folder in a run is reported (MSG 3582 naming where the files go
// instead). Modes 1 and 4 may ask as Get_TempVerz does; modes 0 and 2 only test.
// Every folder handed out is remembered for the clean-up (Get_TempPrivatListe).
std::optional<std::u16string> Get_TempPrivat(int mode);
// The folders Get_TempPrivat has handed out in this run, oldest first.
const std::vector<std::u16string>& Get_TempPrivatListe();
