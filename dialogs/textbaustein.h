// Text elements: a text inserted before the cursor and one after it, stored in
// ".ete" files in the folders "TextElements" beside the settings files, and the
// list dialog that shows, edits, saves and picks them (CTextBauEinf).
//
// The file is single-byte text with CR LF line ends, one byte a character
// (code points 0..255, so the Windows program reads the same files):
//   ">>>OVRY<<<" or ">>>OVRN<<<"   the "Markierung überschreiben" flag
//   ">>>B<<<"                       the text before the cursor follows
//   its lines, then ">>>ENDY<<<" when the text ends with a line break, else a
//   line break and ">>>ENDN<<<"
//   ">>>A<<<", the text after the cursor, its end line as above.
// Reading ignores other lines beginning ">>>". A text that would not read back
// as it is (a character above U+00FF, a line beginning ">>>", a line break other
// than CR LF) is never saved: the file stays as it was.
#pragma once

#include "dialogs/dialoghost.h"

#include <string>
#include <string_view>
#include <vector>

// The two texts of an element (line breaks as CR LF) and its overwrite flag.
struct TextBaustein {
    std::u16string vor;  // inserted before the cursor
    std::u16string nach; // inserted after it; the cursor stays in front
    bool ueberschreiben = false;
};

// Results of reading and writing.
enum : int {
    TEXTBAU_OK = 0,
    TEXTBAU_NICHTLESBAR = 1,     // the file cannot be opened for reading
    TEXTBAU_FALSCH = 2,          // the content is no text element ("Wrong file content")
    TEXTBAU_NICHTSCHREIBBAR = 3, // the file cannot be written
    TEXTBAU_ZEICHEN = 4,         // a character above U+00FF: refused
    TEXTBAU_ZEILE = 5,           // a line beginning ">>>" or a bare CR or LF: refused
};

// Longest first line and longest further line read; a longer line is read on
// as the next line, as the file has always been read.
constexpr size_t TEXTBAU_ERSTZEILE_MAX = 40;
constexpr size_t TEXTBAU_ZEILE_MAX = 32000;
// Largest file read; a larger one, and any file that is no regular file (a named
// pipe, a device), counts as one that cannot be read.
constexpr size_t TEXTBAU_DATEI_MAX = 16 << 20;

// The element stored in the bytes of a file: TEXTBAU_OK or TEXTBAU_FALSCH (el
// is then unspecified).
int TextBau_Zerlegen(std::string_view bytes, TextBaustein& el);
// The bytes of the file for el: TEXTBAU_OK, or TEXTBAU_ZEICHEN / TEXTBAU_ZEILE
// with *stelle (when given) the offending character's index in the text before
// the cursor followed by the text after it.
int TextBau_Bytes(const TextBaustein& el, std::string& bytes, size_t* stelle = nullptr);

// Reads the file: TEXTBAU_OK, TEXTBAU_NICHTLESBAR (also a file that is no regular
// file or larger than TEXTBAU_DATEI_MAX), TEXTBAU_FALSCH.
int TextBau_Lesen(std::u16string_view pfad, TextBaustein& el);
// Replaces the file whole (it is the old or the new file at every moment):
// TEXTBAU_OK, TEXTBAU_ZEICHEN, TEXTBAU_ZEILE (nothing written), or
// TEXTBAU_NICHTSCHREIBBAR (the file left as it was).
int TextBau_Schreiben(std::u16string_view pfad, const TextBaustein& el);

// The ".ete" files of the folder "TextElements" beside the settings file
// inipfad, as full paths sorted by name; folders are left out. Empty when the
// path has no folder part or the folder is missing.
std::vector<std::u16string> TextBau_Dateien(std::u16string_view inipfad);

// Dialog 395 "Liste der Textbausteine zur Einfügung in den Datenbereich": the
// list of element files, the two texts and the overwrite flag of the selected
// one, and the buttons Einfügen (OK), Abbrechen, Hilfe and Sichern. The form
// calls Waehlen when the selection changes and Sichern for its button; both
// report failures in message boxes and leave the dialog open.
class CTextBauEinf : public kalw::DialogModel {
  public:
    std::vector<std::u16string> m_dateien; // full paths, as the caller found them
    int m_wahl = -1;                       // the selected entry, -1 none
    TextBaustein m_baustein;               // the fields Text vor / nach Cursor, Markierung überschreiben
    std::u16string m_pfad;                 // out after OK: the path of the selected entry

    // The start: the first entry selected and loaded.
    void Oeffnen();
    // Selects entry i and loads it; a file that cannot be read or holds no
    // element is reported ("Cannot open the file for reading \n%s", "Wrong file
    // content") and the fields stay as they were. 0 loaded, else the TEXTBAU_ code.
    int Waehlen(int i);
    // "&Sichern": writes the fields to the selected entry's file. A failure is
    // reported ("Cannot open the file for writing \n%s", or a text the file
    // cannot hold) and the file stays as it was. 0 saved, else the TEXTBAU_ code.
    int Sichern();
    // "&Einfügen" or a double click: m_pfad takes the selected entry. False
    // when nothing is selected (the dialog then stays open).
    bool Einfuegen();

    kalw::DialogKind Kind() const override { return kalw::DialogKind::TextBauEinf; }
    // Nobody to ask: nothing is inserted.
    int DefaultResult() const override;
    std::u16string Question() const override;
};
