// Elements of ZIP archives and of the office containers that are ZIP archives:
// the element name "archive(element)" and its split form, the container kind of
// a name, and the four element operations (list, read, write, delete). Reading
// and writing go through a file in the temporary directory; the archive itself
// is changed only by platform/ziparchiv.h, which replaces it as a whole.
#pragma once

#include "fileio/zipname.h"
#include "platform/ziparchiv.h"

#include <string>
#include <sys/stat.h>
#include <string_view>

class CKalDoc;
struct SatzListe;

// Container kinds of a name.
enum ZipKind {
    ZIPKIND_NONE = 0,
    ZIPKIND_ZIP = 1,
    ZIPKIND_DOCX = 2,
    ZIPKIND_XLSX = 3,
    ZIPKIND_PPTX = 4, // also any other file that begins with the ZIP signature
    ZIPKIND_DOCM = 5,
    ZIPKIND_XLSM = 6,
    ZIPKIND_PPTM = 7,
};

// art 1: the ZipKind of a file name by its extension (case ignored); without
// one of them 4 when the file begins with the ZIP signature, else 0.
// art 2: parses "archive(element)": -2 no '(', -3 no ')' after it; else the kind
// of the last marker found in the order .ZIP( .DOCX( .XLSX( .PPTX( .DOCM( .XLSM(
// .PPTM(, or 4 when none is found and the archive begins with the ZIP signature,
// else 0 (nothing copied); archive and element receive the parts when given.
// Any other art: -1.
int Zip_NameTyp(std::u16string_view name, int art, std::u16string* archiv, std::u16string* element);
// 1 when name is an element name (Zip_NameTyp art 2 above 0) whose parts fit the
// split form: split receives them, the element with '/' separators. 0 otherwise.
int Zip_SplitName(std::u16string_view name, ZipName* split);
// A plain file that can be opened and begins with the four bytes 50 4B 03 04
// (a named pipe or a device is none, and is not waited for).
bool Zip_IsPkFile(std::u16string_view pfad);
// The same for the entry name of the open directory verzfd, whose status st the
// caller has: only a plain file of at least four bytes is opened.
bool Zip_IsPkFileAt(int verzfd, const char* name, const struct stat& st);
// The kind of container a file name's ending names (Zip_NameTyp art 1 without
// looking into the file), else 0.
int Zip_EndungTyp(std::u16string_view name);
// Turn every '/' into '\' (or every '\' into '/') in place; return the end of the text.
char16_t* Zip_ToBackslash(char16_t* text);
char16_t* Zip_ToSlash(char16_t* text);

// The archive and entry information of the current operation, made by Zip_Init
// and deleted by Zip_Exit. An operation started while another one runs (from a
// question of that one) gets its own, and Zip_Exit gives the other one its own back.
extern kalw::ZipArchiv* ziparchiv;
extern kalw::ZipEintrag* zipheader;
int Zip_Init();
int Zip_Exit();
// Opens pfad into archiv in the given mode: 0, or 1 with dmsflag set.
int Zip_Open(std::u16string_view pfad, kalw::ZipModus modus, kalw::ZipArchiv* archiv);

// Cuts the last component off pfad (in place) and removes the directories that
// became empty upward, up to but not including root. 1 (dmsflag set) when a
// directory could not be removed because it is not empty, else 0.
int Remove_EmptyDirs(std::u16string& pfad, std::u16string_view root);

// Lists the archive's entries into liste: with art 'L' as "%s(%s)" lines, else as
// fixed-column lines with sizes, attributes, date and time. Sets fstatanz and
// fstatbytes and *anzahl. 0; 1 the archive cannot be opened or has no entries
// (reported); 2 the list took no more lines.
int Zip_ListDir(std::u16string_view archiv, SatzListe* liste, int* anzahl, char16_t art);

// Reads the element into doc through a temporary file. With tempname and
// tempverz given the element is only extracted: they receive the temporary file
// and directory, which the caller removes. With nurnamen only the names are formed.
// 0, or 2 no temporary directory, 1 archive not opened, 3 element not found,
// 4 not extracted, 3014 no memory while reading, 5 the read failed; with
// fehlerzeigen the failures are reported.
int Zip_ReadElement(const ZipName& split, CKalDoc* doc, char16_t modus, int multi, int bereich, int key,
                    std::u16string* tempname = nullptr, std::u16string* tempverz = nullptr,
                    bool fehlerzeigen = true, bool nurnamen = false);
// Writes doc (or its ranges) as the element, creating the archive when there is
// none; with anhaengen after the element's records. An existing element is
// replaced after question 3067 unless ueberschreiben. 0; 1 a failure (reported)
// or the question was not answered Yes; or the writer's result (not reported).
int Zip_WriteElement(const ZipName& split, CKalDoc* doc, int anhaengen, int bereich, int key,
                     int ueberschreiben);
// Deletes the element: 0 (also when it is not there, reported), 1 a failure (reported).
int Zip_DeleteElement(std::u16string_view archiv, std::u16string_view element);
