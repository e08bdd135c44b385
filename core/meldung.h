// The message service: numbered texts of the message table, MSG/ERR/INF reports
// (a box when interactive, a protocol line while a procedure or batch runs), the
// internal-error report, system error texts and the overwrite questions.
//
// Interactive means prozstufe == 0 and batchmodus == 0. While a procedure or
// batch runs, MSG and INF go to the output protocol when meldausgabe is on, ERR
// when fehlerausgabe is on; every ERR there sets fehlerflag. An internal error is
// shown once per run as a plain box in every mode and then only counted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CKalDoc;

// ---- Texts by number ----

// Languages of the user interface.
enum ResSprache { SPRACHE_DEU = 0, SPRACHE_ENG = 1 };
// File name of the English table beside the program.
inline constexpr char16_t RES_ENG_DATEI[] = u"kalw_en.txt";

// Makes the built-in German table (SPRACHE_DEU) or the English table file
// engdatei (SPRACHE_ENG) the source of every Get_ResString; there is no fallback
// from one to the other. Returns 0, or 1 when the English file cannot be read or
// is malformed: "Cannot load resource-DLL\n%s" naming the file has then been
// shown as an error box and the previous language stays in force.
int Set_ResSprache(int sprache, std::u16string_view engdatei);
int Get_ResSprache();

// Text of string resource id from the current table, in a buffer owned by this
// module that the next call overwrites; callers use it at once or copy it. An id
// without text yields the id and a missing-text marker ("[3999: Text fehlt]",
// English "[3999: text missing]"), never an earlier text.
char16_t* Get_ResString(int id);

// ---- Messages ----

// Report text as warning, error or information (routing above). Each returns
// the box's result when a box was shown, else 0. An error (also Box_Fehler and
// an internal error) sets fehlergemeldet.
int Meld_MSG(std::u16string_view text);
int Meld_ERR(std::u16string_view text);
int Meld_INF(std::u16string_view text);
// The same with Get_ResString(id) as text. Callers with inserts format the
// table text first and use the text forms.
int Meld_MSGNr(int id);
int Meld_ERRNr(int id);
// Reports message id as an error and gives 1, the result of a command that failed.
inline int Meld_Fehler(int id) {
    Meld_ERRNr(id);
    return 1;
}
int Meld_INFNr(int id);

// Longest location text "%s(%d) %s"; a longer one is cut.
inline constexpr size_t MELD_STELLE_MAX = 2047;
// Where in the procedure the current line stands. Does nothing interactively.
// With text: an error box of text immediately followed by the location text,
// shown in procedure and batch mode too. Without (nullptr): the protocol line
// "   >>> " + location text, then the STATUS listing "FLSIP" when meldstufe > 1.
void Meld_Stelle(const char16_t* text);

// Internal error: the first of a run is shown with the interpreter's command
// record in a plain OK box (every mode); each one counts in interrzaehler.
void Meld_InternError(std::u16string_view text);

// Longest text of message 3488; a longer one is cut.
inline constexpr size_t MELD_3488_MAX = 511;
// A command exceeded the maximum record length in doc: sets m_satzueberlauf,
// clears the modified mark and reports ERR 3488 with keyword and arguments.
void Meld_SatzlaengeUeber(CKalDoc* doc, std::u16string_view keyword, std::u16string_view args);

// ---- Boxes and beeps ----

// OK boxes with the information, stop and exclamation icons; each returns the box's result.
int Box_Info(std::u16string_view text);
int Box_Fehler(std::u16string_view text);
int Box_Warnung(std::u16string_view text);
// The information and exclamation sounds, only while the setting beep is on.
void Beep_Info();
void Beep_Warn();

// ---- System error texts ----

// Longest system error text; a longer one is cut.
inline constexpr size_t SYSFEHLER_MAX = 2100;
// dest := the system's text for errno value code, in German while the interface
// is German and the system has a German locale, else in English; empty for 0;
// "Message not found for errorcode = %ld" when the system has none.
void Get_SysFehlerText(int code, std::u16string& dest);
// The text of the current errno in a buffer the next call overwrites; one blank when errno is 0.
const char16_t* Get_ErrnoText();

// ---- Questions before data is overwritten (6 Yes, 7 No) ----

// Yes at once when doc is unmodified or empty, else question 3015.
int Frage_ArbUeberschreib(CKalDoc* doc);
// Yes at once when the file cannot be opened for reading (missing, a directory,
// no right), else question 3067 with the name shortened to 70 characters.
int Frage_DateiUeberschreib(std::u16string_view filename);
// Yes at once in procedure or batch mode and in a run without a display. Otherwise 3368 when doc was read
// with range data (No returns 7 and keeps the flag, Yes clears it), then 3068 when a command changed the
// record format since reading.
int Frage_FormatGeaendert(CKalDoc* doc, std::u16string_view filename);

// ---- Small helpers ----

// Appends text and one blank to s; returns s.
std::u16string& String_CatBlank(std::u16string& s, std::u16string_view text);
// Number operands without the float-notation output (see Ausw_ZahlInt, Ausw_ZahlFloat).
int64_t Get_ZahlInt(const char16_t* text, const char16_t** ende, int* fehler);
double Get_ZahlFloat(const char16_t* text, const char16_t** ende, int* fehler);
