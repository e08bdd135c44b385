// The section names of the settings store (KALW.INI), one place for every
// reader and writer (core/inispeicher.h). The names are the file's own and stay
// as they are, spelling included, so settings files remain interchangeable.
#pragma once

inline constexpr char16_t SEK_BACKUP[] = u"Backup";
inline constexpr char16_t SEK_BARS[] = u"Bars";
inline constexpr char16_t SEK_COLORS[] = u"Colors";
inline constexpr char16_t SEK_COMMANDS[] = u"Commands";
inline constexpr char16_t SEK_CURSOR[] = u"Cursor";
inline constexpr char16_t SEK_FILETRANSFER[] = u"Filetransfer";
inline constexpr char16_t SEK_FILTER[] = u"Filter";
inline constexpr char16_t SEK_FIND[] = u"Find";
inline constexpr char16_t SEK_FONTS[] = u"Fonts";
inline constexpr char16_t SEK_FTP[] = u"FTP";
inline constexpr char16_t SEK_LASTUSEDFILES[] = u"LastUsedFiles";
inline constexpr char16_t SEK_POSITIONS[] = u"Positions";
inline constexpr char16_t SEK_PRINT[] = u"Print";
inline constexpr char16_t SEK_PROGRAMKEYS[] = u"ProgramKeys";
inline constexpr char16_t SEK_PROTOCOLL[] = u"Protocoll";
inline constexpr char16_t SEK_SETTINGS[] = u"Settings";
inline constexpr char16_t SEK_SHELL[] = u"Shell";
inline constexpr char16_t SEK_SINGLECHARS[] = u"SingleChars";
inline constexpr char16_t SEK_TABULATOR[] = u"Tabulator";
